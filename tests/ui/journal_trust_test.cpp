// SPDX-License-Identifier: Apache-2.0
// The real tarvin binary with a journal it cannot take at its word: `--history` names
// each damaged stretch, still lists every intact entry and ends with status 1, and each
// of those entries is still undone; a journal folder of another user, or open to
// others, stops `--history` and `--undo` with a line naming it, run as root and as an
// ordinary user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "other_user.h"
#include "sector_size.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Added to every RBA before the image file is read, so RBA 100 of drive C is read at byte (63 +
// 100) * kSectorSize of disk.img.
constexpr uint32_t kHiddenC = 63;
// The count of sectors that each write and each comparison in these tests covers.
constexpr uint32_t kRun = 4;

// Reads four bytes as a little-endian 32-bit number. p[3] is widened to uint32_t before its shift
// by 24, so the top bit never lands in a signed int.
uint32_t Le32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The first word of each line of a --history table after its header.
std::vector<std::string> ListedEntries(const std::string &table)
{
    std::vector<std::string> numbers;
    std::istringstream lines(table);
    std::string line;
    // Drops the header line before the entry rows are read.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string number;
        // A blank line yields no word, so it adds nothing to the list.
        if (words >> number)
            numbers.push_back(number);
    }
    return numbers;
}

class JournalTrustTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MachineReset();
        // The journal folder is set before the disk is attached, and the tests' LOG2_WriteBytes
        // calls run after SetUp, so their entries are expected in journal_.
        MachineJournalConfigure(journal_.c_str(), 0);
        testimg::MakeStandardDisk(image_);
        ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
    }
    void TearDown() override
    {
        MachineReset();
        // Clears the journal path so that machine state left over from this test does not point
        // into a folder that dir_ removes.
        MachineJournalConfigure("", 0);
    }

    CapturedRun Run(const std::string &arguments, const std::string &user = "")
    {
        // With no user given, the command runs as the test's own user; otherwise runuser switches
        // to that user first.
        const std::string as = user.empty() ? "" : "runuser -u " + user + " -- ";
        return RunCaptured(as + "env QT_QPA_PLATFORM=offscreen '" + std::string(TARVIN_BINARY) + "' --journal '" +
                               journal_ + "' " + arguments,
                           dir_.path());
    }

    Bytes Sectors(uint32_t rba) const
    {
        // The cast to uint64_t comes before the multiply, so a large RBA plus kHiddenC cannot wrap
        // in 32 bits.
        return testimg::ReadFileBytes(image_, uint64_t(kHiddenC + rba) * kSectorSize, kRun * kSectorSize);
    }

    // dir_ must stay declared before journal_ and image_: members are built in declaration order,
    // and their initializers call dir_.file.
    testimg::TempDir dir_;
    std::string journal_ = dir_.file("journal");
    std::string image_ = dir_.file("disk.img");
};

TEST_F(JournalTrustTest, HistoryNamesTheDamageListsEveryIntactEntryAndEachIsUndone)
{
    const uint32_t rbas[] = {100, 200, 300};
    std::vector<Bytes> originals;
    // Each original is saved before its write; entry i + 1 fills kRun sectors at its RBA with 0xA0
    // + i.
    for (unsigned i = 0; i < 3; ++i) {
        originals.push_back(Sectors(rbas[i]));
        const Bytes data(kRun * kSectorSize, uint8_t(0xA0 + i));
        ASSERT_EQ(LOG2_WriteBytes('C', rbas[i] * kSectorSize, kRun * kSectorSize, data.data()), 0u);
    }
    MachineReset();
    // One flipped byte in the middle of entry 2's record.
    const std::string segment = journal_ + "/segment-0000000000000001.tvj";
    const Bytes head = testimg::ReadFileBytes(segment, 0, 8);
    // This takes the word at bytes 4..7 of the first record as that record's length, so it gives
    // the second record's offset. For example, lengths of 40 and 60 give second = 40 and flipAt =
    // 40 + 30 = 70.
    const uint64_t second = Le32(head.data() + 4);
    const Bytes secondHead = testimg::ReadFileBytes(segment, second, 8);
    const uint64_t flipAt = second + Le32(secondHead.data() + 4) / 2;
    Bytes byte = testimg::ReadFileBytes(segment, flipAt, 1);
    byte[0] ^= 0x01;
    testimg::WriteFileBytes(segment, flipAt, byte);

    const CapturedRun history = Run("--history");
    EXPECT_EQ(history.status, 1) << history.err;
    // Only entries 3 and 1 are listed, newest first; entry 2 is reported on stderr instead.
    EXPECT_EQ(ListedEntries(history.out), (std::vector<std::string>{"3", "1"})) << history.out;
    EXPECT_NE(history.err.find("damaged"), std::string::npos) << history.err;
    EXPECT_NE(history.err.find(segment), std::string::npos) << history.err;
    EXPECT_NE(history.err.find("entry 2"), std::string::npos) << history.err;

    // Entries are undone newest first, 3 and then 1, with i + 1 as the entry number. Each undo
    // must bring back its RBA's saved bytes.
    for (unsigned i : {2u, 0u}) {
        const CapturedRun undo = Run("--undo " + std::to_string(i + 1));
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(Sectors(rbas[i]), originals[i]) << "entry " << i + 1;
    }
}

TEST_F(JournalTrustTest, FolderOfAnotherUserOrOpenToOthersStopsHistoryAndUndo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the folder to another user and to run as one";
    const Bytes data(kRun * kSectorSize, 0x5C);
    ASSERT_EQ(LOG2_WriteBytes('C', 400 * kSectorSize, kRun * kSectorSize, data.data()), 0u);
    MachineReset();
    // 0755 lets nobody traverse the temporary folder, and 0666 lets nobody open the image.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);  // so an ordinary user reaches the folder
    ASSERT_EQ(chmod(image_.c_str(), 0666), 0);

    struct Case {
        const char *what;
        const char *runAs;  // "" for root
        uid_t owner;
        mode_t mode;
    };
    const Case cases[] = {
        {"root, with nobody's folder", "", testimg::kNobody, 0700},
        {"root, with a world-writable folder", "", 0, 0777},
        {"nobody, with root's folder", "nobody", 0, 0755},
        {"nobody, with its own group-writable folder", "nobody", testimg::kNobody, 0770},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Group 0 is kept in every case, so only the owner and the mode vary.
        ASSERT_EQ(chown(journal_.c_str(), c.owner, 0), 0);
        ASSERT_EQ(chmod(journal_.c_str(), c.mode), 0);
        const Bytes before = Sectors(400);
        // --force is passed so that only the folder check can stop the undo.
        for (const char *arguments : {"--history", "--undo 1 --force"}) {
            const CapturedRun run = Run(arguments, c.runAs);
            EXPECT_EQ(run.status, 1) << arguments;
            EXPECT_EQ(run.out, "") << arguments;
            EXPECT_NE(run.err.find("journal folder " + journal_ + " is another user's"), std::string::npos)
                << arguments << ": " << run.err;
        }
        // The sectors at RBA 400 must be the same as before, so no refused undo wrote anything.
        EXPECT_EQ(Sectors(400), before) << "no undo went through";
    }
    // Root's own folder at 0700 must work again. This shows the refusals came from the folder's
    // owner and mode alone.
    ASSERT_EQ(chown(journal_.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(journal_.c_str(), 0700), 0);
    const CapturedRun own = Run("--history");
    EXPECT_EQ(own.status, 0) << "root's own private folder: " << own.err;
}

}  // namespace
