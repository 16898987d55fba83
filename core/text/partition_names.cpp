// SPDX-License-Identifier: Apache-2.0
#include "partition_names.h"

// Maps a partition type byte to the name of at most six letters that a partition table row shows,
// and a boot indicator byte to its one-letter mark.
const char *PartitionTypeName(uint8_t systemId)
{
    switch (systemId) {
    case 0x00: return "UNUSED";
    case 0x01: return "DOS12";
    case 0x02:
    case 0x03: return "XENIX";
    case 0x04: return "DOS16";
    case 0x05: return "EXTEND";
    case 0x06: return "BIGDOS";
    case 0x07: return "IFS";
    case 0x08: return "SEVRAL";
    case 0x09: return "AIX";
    case 0x0A: return "BOTMGR";
    case 0x11:
    case 0x14:
    case 0x16:
    case 0x17: return "DOSSLP";
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0x68:
    case 0x69: return "NOVELL";
    case 0xD8: return "CPM";
    default: return "UNKNWN";
    }
}

char BootIndicatorCharacter(uint8_t bootIndicator)
{
    // Only the exact bytes 0x00 and 0x80 get a letter; 0x81, for one, shows '?'.
    switch (bootIndicator) {
    case 0x00: return 'n';
    case 0x80: return 'j';
    default: return '?';
    }
}
