// SPDX-License-Identifier: Apache-2.0
// The journal tests' fixture: a floppy volume as drive A: (so byte offsets of the drive
// are those of the image), its journal in the test's own temporary folder, and short
// forms of writing, reading back and listing.
#ifndef TARVIN_JOURNAL_FIXTURE_H
#define TARVIN_JOURNAL_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "dos_test_support.h"
#include "machine_journal.h"
#include "sector_size.h"

namespace dostest {

using Bytes = std::vector<unsigned char>;

struct Shown {
    uint64_t number;
    std::string path;
    uint64_t firstSector;
    uint64_t sectorCount;
    uint32_t state;
};

// The entries of the journal in force, newest first; `code` gets the visit's result.
std::vector<Shown> History(const std::vector<std::string> &paths = {}, uint32_t *code = nullptr);

struct Damage {
    std::string segment;
    uint64_t from, to, number;
};

std::vector<Damage> JournalDamage();

Bytes Filled(uint32_t sectors, unsigned char value);

// The whole of a file, as it is now.
Bytes WholeFile(const std::string &path);

class Journal : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    APIRET WriteA(uint32_t sector, const Bytes &data);
    Bytes ImageSectors(uint32_t sector, uint32_t count) const;
    std::string Segment(uint64_t firstNumber = 1) const;

    std::string journal = dir.file("journal");
    std::string image = dir.file("floppy.img");
};

}  // namespace dostest

#endif
