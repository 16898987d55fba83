// SPDX-License-Identifier: Apache-2.0
// The table a byte at a time everywhere, and the processor's CRC-32C instruction where it
// has one: a journal entry of a large import is summed several times over, and the table
// alone made that the larger part of its time.
#include "crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace dos {

namespace {

std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        table[i] = c;
    }
    return table;
}

uint32_t TableCrc(const unsigned char *p, size_t count, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    for (size_t i = 0; i < count; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t InstructionCrc(const unsigned char *p, size_t count, uint32_t crc)
{
    uint64_t wide = crc;
    for (; count >= 8; p += 8, count -= 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        wide = _mm_crc32_u64(wide, word);
    }
    crc = uint32_t(wide);
    for (; count > 0; ++p, --count)
        crc = _mm_crc32_u8(crc, *p);
    return crc;
}

bool HasCrcInstruction()
{
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

}  // namespace

uint32_t Crc32c(const void *data, size_t count)
{
    const unsigned char *p = static_cast<const unsigned char *>(data);
#if defined(__x86_64__)
    if (HasCrcInstruction())
        return ~InstructionCrc(p, count, 0xFFFFFFFFu);
#endif
    return ~TableCrc(p, count, 0xFFFFFFFFu);
}

}  // namespace dos
