// Device names: "X:" (either case) for a drive, "n:" ('0' + n) for disk n.
#ifndef TARVIN_DEVICE_NAME_H
#define TARVIN_DEVICE_NAME_H

namespace dos {

struct DeviceName {
    bool isDisk = false;
    char name = 0;  // upper-case letter, or the disk digit
};

// False for anything else, including longer strings; names never reach the file system.
inline bool ParseDeviceName(const char *text, DeviceName *out)
{
    if (!text || !text[0] || text[1] != ':' || text[2] != '\0')
        return false;
    const char c = text[0];
    if (c >= 'a' && c <= 'z') {
        *out = {false, char(c - 'a' + 'A')};
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *out = {false, c};
        return true;
    }
    if (c >= '1' && c <= '9') {
        *out = {true, c};
        return true;
    }
    return false;
}

}  // namespace dos

#endif
