// SPDX-License-Identifier: Apache-2.0
// GNU ddrescue's mapfile for a copy: which byte ranges of the device were copied ('+'),
// could not be read ('-') or were never tried ('?'), in the device's own byte positions,
// so that `ddrescue -i POS -o 0 DEVICE FILE FILE.map` takes up where the copy left off.
#ifndef TARVIN_RESCUE_MAP_H
#define TARVIN_RESCUE_MAP_H

#include <cstdint>
#include <string>
#include <vector>

namespace sectorrange {

class RescueMap {
public:
    // The copy covers `sectors` sectors from sector `first` of the device.
    RescueMap(std::uint64_t first, std::uint64_t sectors);

    // The next `count` sectors of the copy: read, or not.
    void Add(std::uint64_t count, bool read);

    // Writes the map: what was added, the rest of the range as never tried. 0 or an errno.
    int Write(const std::string &path) const;

private:
    struct Block {
        std::uint64_t pos;   // bytes
        std::uint64_t size;
        char status;
    };
    void Append(std::uint64_t bytes, char status);

    std::uint64_t start_;  // bytes
    std::uint64_t end_;
    std::uint64_t reached_;
    std::vector<Block> blocks_;
};

}  // namespace sectorrange

#endif
