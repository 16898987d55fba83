// SPDX-License-Identifier: Apache-2.0
// The CRC-32 of GPT headers and entry arrays (IEEE polynomial, reflected, as zlib's).
// Here rather than in one library since attaching a disk and decoding its table must
// agree on which GPT is valid, and neither may depend on the other.
#ifndef TARVIN_CRC32_IEEE_H
#define TARVIN_CRC32_IEEE_H

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::array<uint32_t, 256> kCrc32IeeeTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// `crc` is a previous result, so an array read in pieces is checked piece by piece.
inline uint32_t Crc32(const unsigned char *data, size_t size, uint32_t crc = 0)
{
    crc ^= 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = kCrc32IeeeTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

#endif
