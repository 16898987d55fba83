// Little-endian field access for on-disk records (boot sectors, partition entries,
// device parameter records). Byte by byte, so alignment and host order never matter.
#ifndef TARVIN_LE_BYTES_H
#define TARVIN_LE_BYTES_H

#include <cstdint>

namespace dos {

inline uint16_t GetLe16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }

inline uint32_t GetLe32(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void PutLe16(unsigned char *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void PutLe32(unsigned char *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace dos

#endif
