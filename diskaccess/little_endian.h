// Little-endian field access for the device records; they are plain byte arrays, so
// nothing depends on the host's byte order or on structure padding.
#ifndef KELMOR_LITTLE_ENDIAN_H
#define KELMOR_LITTLE_ENDIAN_H

#include <cstdint>

namespace kelmor {

inline uint16_t ReadLe16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void WriteLe16(unsigned char *p, uint16_t value)
{
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace kelmor

#endif
