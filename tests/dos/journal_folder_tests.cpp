// SPDX-License-Identifier: Apache-2.0
// A journal folder that someone else could have prepared: another user's, or open to
// group or others, or holding links and files under the journal's names that were not
// made by the journal. Every write, undo and reading is refused with the journal's own
// code, and nothing outside the folder is created or changed. Needs root to hand a
// folder or file to another user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "journal_fixture.h"
#include "other_user.h"

namespace {

using namespace dostest;


bool Exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string FolderNow()
{
    char folder[4096] = "?";
    MachineJournalCheckFolder(folder, sizeof folder);
    return folder;
}

class UntrustedJournal : public Journal {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to hand a folder to another user";
        Journal::SetUp();
    }

    // A write through A: is refused with the journal's code and leaves the image as it was.
    void ExpectWriteRefused(uint32_t sector)
    {
        const Bytes before = ImageSectors(sector, 2);
        EXPECT_EQ(WriteA(sector, Filled(2, 0x99)), MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER);
        EXPECT_EQ(ImageSectors(sector, 2), before);
    }

    void ExpectUndoRefused(uint64_t number)
    {
        MachineJournalUndoReport report{};
        EXPECT_EQ(MachineJournalUndo(number, MACHINE_UNDO_FORCE, &report), MACHINE_UNDO_FAILED);
        EXPECT_EQ(report.errorCode, MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER);
    }

    std::string outside = dir.file("outside");  // where a planted link points
};

TEST_F(UntrustedJournal, FolderOfAnotherUserOrOpenToOthersIsRefused)
{
    struct Case {
        const char *what;
        uid_t owner;
        mode_t mode;
    };
    const Case cases[] = {
        {"another user's", testimg::kNobody, 0700},
        {"world-writable", 0, 0777},
        {"group-writable", 0, 0770},
        {"world-writable with the sticky bit", 0, 01777},
    };
    ASSERT_EQ(WriteA(10, Filled(2, 0x11)), 0u);  // entry 1, while the folder is the user's own
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chown(journal.c_str(), c.owner, 0), 0);
        ASSERT_EQ(chmod(journal.c_str(), c.mode), 0);
        ExpectWriteRefused(20);
        ExpectUndoRefused(1);
        uint32_t code = 0;
        History({}, &code);
        EXPECT_EQ(code, MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER);
        EXPECT_EQ(MachineJournalCheckFolder(nullptr, 0), MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER);
        EXPECT_EQ(FolderNow(), journal) << "the refusal names the folder";
    }
    ASSERT_EQ(chown(journal.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(journal.c_str(), 0700), 0);
    EXPECT_EQ(MachineJournalCheckFolder(nullptr, 0), 0u);
    EXPECT_EQ(WriteA(20, Filled(2, 0x22)), 0u);
    EXPECT_EQ(History().size(), 2u);
}

// The default folder's parents that the journal makes in the state home count too.
TEST_F(UntrustedJournal, DefaultFoldersParentOfAnotherUserIsRefused)
{
    const std::string state = dir.file("state");
    const char *saved = std::getenv("XDG_STATE_HOME");
    const std::string savedState = saved ? saved : "";
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    MachineJournalConfigure("", 0);
    ASSERT_EQ(WriteA(10, Filled(2, 0x11)), 0u);
    ASSERT_TRUE(Exists(state + "/tarvin/journal"));
    ASSERT_EQ(chown((state + "/tarvin").c_str(), testimg::kNobody, 0), 0);
    ExpectWriteRefused(20);
    EXPECT_EQ(FolderNow(), state + "/tarvin/journal");
    ASSERT_EQ(chown((state + "/tarvin").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(state.c_str(), 0777), 0);  // above what the journal makes: the user's business
    EXPECT_EQ(WriteA(20, Filled(2, 0x22)), 0u);
    if (saved)
        setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

// Things planted in a folder of the user's own: links to elsewhere under the lock's and a
// segment's names, a segment others may write, a segment of another user, a FIFO as the
// lock. Neither a write nor an undo follows the link or fills the planted file.
TEST_F(UntrustedJournal, PlantedLinksAndFilesAreNeverWrittenThrough)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &folder, const std::string &outside)> plant;
    };
    const Bytes precious(100, 0x5A);
    const Case cases[] = {
        {"a link named lock to a file that does not exist",
         [](const std::string &f, const std::string &o) { ASSERT_EQ(symlink(o.c_str(), (f + "/lock").c_str()), 0); }},
        {"a link as the newest segment",
         [&](const std::string &f, const std::string &o) {
             testimg::WriteFileBytes(o, 0, precious);
             ASSERT_EQ(symlink(o.c_str(), (f + "/segment-0000000000000002.tvj").c_str()), 0);
         }},
        {"a segment others may write",
         [&](const std::string &f, const std::string &o) {
             const std::string planted = f + "/segment-0000000000000002.tvj";
             testimg::WriteFileBytes(planted, 0, {});
             ASSERT_EQ(chmod(planted.c_str(), 0666), 0);
             ASSERT_EQ(symlink(planted.c_str(), o.c_str()), 0);  // so the check below reads it
         }},
        {"a segment of another user",
         [&](const std::string &f, const std::string &o) {
             const std::string planted = f + "/segment-0000000000000002.tvj";
             testimg::WriteFileBytes(planted, 0, {});
             ASSERT_EQ(chown(planted.c_str(), testimg::kNobody, 0), 0);
             ASSERT_EQ(symlink(planted.c_str(), o.c_str()), 0);
         }},
        {"a FIFO as the lock", [](const std::string &f, const std::string &) { ASSERT_EQ(mkfifo((f + "/lock").c_str(), 0600), 0); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        journal = dir.file("journal-" + std::to_string(i));
        outside = dir.file("outside-" + std::to_string(i));
        MachineJournalConfigure(journal.c_str(), 0);
        ASSERT_EQ(WriteA(10, Filled(2, uint8_t(i))), 0u);  // entry 1 before the planting
        if (std::string(c.what).find("lock") != std::string::npos) {
            ASSERT_EQ(unlink((journal + "/lock").c_str()), 0);
        }
        c.plant(journal, outside);
        const bool existed = Exists(outside);
        const Bytes before = WholeFile(outside);

        ExpectWriteRefused(20);
        ExpectUndoRefused(1);
        EXPECT_EQ(Exists(outside), existed);
        if (existed) {
            EXPECT_EQ(WholeFile(outside), before) << "nothing went into it";
        }
    }
}

}  // namespace
