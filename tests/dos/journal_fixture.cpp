// SPDX-License-Identifier: Apache-2.0
#include "journal_fixture.h"

#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>

namespace dostest {

// Each path's c_str pointer stays valid because paths outlives the visit call. An empty paths
// passes a count of 0. Each visited entry is appended as a Shown, so the result lists entries in
// the order the visit gives them.
std::vector<Shown> History(const std::vector<std::string> &paths, uint32_t *code)
{
    std::vector<const char *> names;
    for (const std::string &p : paths)
        names.push_back(p.c_str());
    std::vector<Shown> shown;
    const uint32_t rc = MachineJournalVisit(
        names.data(), uint32_t(names.size()),
        [](const MachineJournalEntry *e, void *context) {
            static_cast<std::vector<Shown> *>(context)->push_back(
                {e->number, e->path, e->firstSector, e->sectorCount, e->state});
            return 0;
        },
        &shown);
    // When code is given, a failing visit, such as one refused for an unsafe folder, is left for
    // the caller to check. Without code, any nonzero result fails the test here.
    if (code)
        *code = rc;
    else
        EXPECT_EQ(rc, 0u);
    return shown;
}

// Collects each damaged span the visit reports, with its segment, byte range and number. A nonzero
// result from the visit fails the test.
std::vector<Damage> JournalDamage()
{
    std::vector<Damage> found;
    EXPECT_EQ(MachineJournalVisitDamage(
                  [](const MachineJournalDamage *d, void *context) {
                      static_cast<std::vector<Damage> *>(context)->push_back({d->segment, d->from, d->to, d->number});
                      return 0;
                  },
                  &found),
              0u);
    return found;
}

// Whole sectors of one value: Filled(2, 0xC5) is 2 * kSectorSize bytes, each 0xC5.
Bytes Filled(uint32_t sectors, unsigned char value) { return Bytes(sectors * kSectorSize, value); }

Bytes WholeFile(const std::string &path)
{
    struct stat st;
    // A file that cannot be stat'ed, such as a missing one, gives an empty vector rather than a
    // failure.
    if (stat(path.c_str(), &st) != 0)
        return {};
    return testimg::ReadFileBytes(path, 0, uint64_t(st.st_size));
}

void Journal::SetUp()
{
    MachineTest::SetUp();
    // The journal is configured before the floppy is attached and before any write of the test.
    MachineJournalConfigure(journal.c_str(), 0);
    testimg::MakeFloppyImage(image);
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
}

// Back to the default journal: a later test's write must not make this test's folder anew.
void Journal::TearDown()
{
    MachineTest::TearDown();
    MachineJournalConfigure("", 0);
}

// Opens A: for writing, seeks to sector * kSectorSize bytes and writes data. The first failing
// call's code is returned, and once the open succeeds the handle is closed either way.
APIRET Journal::WriteA(uint32_t sector, const Bytes &data)
{
    HFILE h = 0;
    if (APIRET rc = Open("A:", kWriteMode, &h))
        return rc;
    ULONG position = 0, moved = 0;
    APIRET rc = DosSetFilePtr(h, LONG(sector * kSectorSize), FILE_BEGIN, &position);
    if (rc == 0)
        rc = DosWrite(h, data.data(), ULONG(data.size()), &moved);
    DosClose(h);
    return rc;
}

Bytes Journal::ImageSectors(uint32_t sector, uint32_t count) const
{
    // Reads the image file directly, not through drive A:, with offsets widened to 64 bits.
    return testimg::ReadFileBytes(image, uint64_t(sector) * kSectorSize, uint64_t(count) * kSectorSize);
}

std::string Journal::Segment(uint64_t firstNumber) const
{
    char name[64];
    // Sixteen lowercase hex digits, so the first number 1 gives /segment-0000000000000001.tvj
    // under the journal folder.
    std::snprintf(name, sizeof name, "/segment-%016" PRIx64 ".tvj", firstNumber);
    return journal + name;
}

}  // namespace dostest
