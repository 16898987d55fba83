// SPDX-License-Identifier: Apache-2.0
// A journal damaged after it was written: a flipped byte in one record, on its own or
// with a torn tail behind it. The entries around the damage are still listed and undone,
// the damage is named, new entries land where a reader finds them, and no number is
// given twice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "journal_fixture.h"

namespace {

using namespace dostest;

constexpr int kEntries = 4;

struct Record {
    uint64_t from, to;
};

// The records of a segment by their length fields, as written.
std::vector<Record> Records(const std::string &segment)
{
    const Bytes bytes = WholeFile(segment);
    std::vector<Record> records;
    for (uint64_t at = 0; at + 8 <= bytes.size();) {
        const uint64_t length = Le32(bytes.data() + at + 4);
        records.push_back({at, at + length});
        at += length;
    }
    return records;
}

void FlipByteIn(const std::string &segment, const Record &record)
{
    const uint64_t at = record.from + (record.to - record.from) / 2;  // in the old contents
    Bytes byte = testimg::ReadFileBytes(segment, at, 1);
    byte[0] ^= 0x40;
    testimg::WriteFileBytes(segment, at, byte);
}

std::vector<uint64_t> Numbers(const std::vector<Shown> &shown)
{
    std::vector<uint64_t> numbers;
    for (const Shown &s : shown)
        numbers.push_back(s.number);
    return numbers;
}

constexpr uint32_t kNewSector = 300;

class DamagedJournal : public Journal {
protected:
    void SetUp() override
    {
        Journal::SetUp();
        MakeEntries();
    }

    // Entries 1 to 4 in the journal in force, each a different run of sectors, each
    // bringing bytes its run did not hold (a write that changes nothing is not journaled).
    void MakeEntries()
    {
        originals.clear();
        for (int e = 0; e < kEntries; ++e) {
            originals.push_back(ImageSectors(Sector(e), 2));
            ASSERT_EQ(WriteA(Sector(e), Filled(2, nextFill++)), 0u);
        }
        records = Records(Segment(1));
        ASSERT_EQ(records.size(), size_t(kEntries));
        newOriginal = ImageSectors(kNewSector, 1);
    }

    static uint32_t Sector(int entryIndex) { return 100 + 10 * uint32_t(entryIndex); }

    // Undoes the newest entry, the write after the damage, and each of the older ones,
    // and checks every run holds its old contents again.
    void ExpectEachUndone(const std::vector<uint64_t> &newestFirst)
    {
        for (size_t i = 0; i < newestFirst.size(); ++i) {
            const uint64_t number = newestFirst[i];
            MachineJournalUndoReport report{};
            EXPECT_EQ(MachineJournalUndo(number, 0, &report), MACHINE_UNDO_DONE) << number << ": " << report.errorCode;
            if (i == 0)
                EXPECT_EQ(ImageSectors(kNewSector, 1), newOriginal);
            else
                EXPECT_EQ(ImageSectors(Sector(int(number) - 1), 2), originals[number - 1]) << number;
        }
    }

    std::vector<Bytes> originals;
    uint8_t nextFill = 0x10;
    Bytes newOriginal;
    std::vector<Record> records;
};

TEST_F(DamagedJournal, EntriesAfterABadRecordAreListedAndTheDamageIsNamed)
{
    FlipByteIn(Segment(1), records[1]);
    EXPECT_EQ(Numbers(History()), (std::vector<uint64_t>{4, 3, 1}));
    const std::vector<Damage> damage = JournalDamage();
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].segment, Segment(1));
    EXPECT_EQ(damage[0].from, records[1].from);
    EXPECT_EQ(damage[0].to, records[1].to);
    EXPECT_EQ(damage[0].number, 2u) << "header and trailer still agree on the number";

    // A later write is found again and numbered after every number the segment holds.
    ASSERT_EQ(WriteA(kNewSector, Filled(1, 0x55)), 0u);
    EXPECT_EQ(Numbers(History()), (std::vector<uint64_t>{5, 4, 3, 1}));
    EXPECT_EQ(JournalDamage().size(), 1u) << "the damage stays for --history to name";
    ExpectEachUndone({5, 4, 3, 1});
    EXPECT_EQ(MachineJournalUndo(2, MACHINE_UNDO_FORCE, nullptr), MACHINE_UNDO_NO_ENTRY) << "nothing to trust in it";
}

// Each case damages a journal of its own, then writes once: which entries are listed
// after, and which number the new one gets.
TEST_F(DamagedJournal, RepairCutsOnlyATornTailAndNeverReusesANumber)
{
    struct Case {
        const char *what;
        int flipped;    // index of the record with a flipped byte, or -1
        bool tornLast;  // the last record cut short, as by a crash while appending it
        std::vector<uint64_t> after;  // the numbers listed after the next write, newest first
        size_t damageAfter;
    };
    const Case cases[] = {
        {"a bad record and a torn tail", 1, true, {4, 3, 1}, 1},
        {"the last record bad but whole", 3, false, {5, 3, 2, 1}, 1},
        {"a torn tail alone", -1, true, {4, 3, 2, 1}, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        journal = dir.file("journal-" + std::to_string(i));
        MachineJournalConfigure(journal.c_str(), 0);
        MakeEntries();

        if (c.flipped >= 0)
            FlipByteIn(Segment(1), records[size_t(c.flipped)]);
        if (c.tornLast) {
            ASSERT_EQ(truncate(Segment(1).c_str(), off_t(records.back().to - 100)), 0);
        }
        ASSERT_EQ(WriteA(kNewSector, Filled(1, 0x66)), 0u);

        const std::vector<uint64_t> numbers = Numbers(History());
        EXPECT_EQ(numbers, c.after);
        EXPECT_EQ(JournalDamage().size(), c.damageAfter);
        ExpectEachUndone(numbers);
    }
}

}  // namespace
