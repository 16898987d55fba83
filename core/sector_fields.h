// Fields of a sector as the views read them: little-endian, byte by byte (no alignment
// needed), and the boot signature 55 AA at its end.
#ifndef TARVIN_CORE_SECTOR_FIELDS_H
#define TARVIN_CORE_SECTOR_FIELDS_H

#include <cstdint>

inline uint16_t ReadLe16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline bool HasBootSignature(const unsigned char *sector)
{
    return sector[510] == 0x55 && sector[511] == 0xAA;
}

#endif
