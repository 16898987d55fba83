// SPDX-License-Identifier: Apache-2.0
#include "device_text.h"

#include <cctype>
#include <cstring>

#include "machine.h"

// Accepts a letter, upper-cased, or a disk number from 1 to MACHINE_MAX_DISKS with no leading
// zero; a null text, one character or a missing final colon is refused before any character is
// looked at.
bool MachineDeviceName(const char *text, std::string *machineName)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length < 2 || text[length - 1] != ':')
        return false;
    if (length == 2 && std::isalpha(static_cast<unsigned char>(text[0]))) {
        *machineName = std::string(1, char(std::toupper(static_cast<unsigned char>(text[0])))) + ":";
        return true;
    }
    // Digits only, no leading zero: "1:" to "16:".
    if (length > 3 || text[0] < '1' || text[0] > '9' || (length == 3 && !std::isdigit(static_cast<unsigned char>(text[1]))))
        return false;
    // Two digits are read as tens and units, e.g. "12:" gives 1 * 10 + 2 = 12; "0:" and "05:" were
    // already refused by the first-digit test.
    const unsigned number = length == 2 ? unsigned(text[0] - '0') : unsigned(text[0] - '0') * 10 + unsigned(text[1] - '0');
    if (number > MACHINE_MAX_DISKS)
        return false;
    *machineName = std::string(1, char('0' + number)) + ":";
    return true;
}

std::string DeviceText(char machineName)
{
    // Characters from '1' up to '0' + MACHINE_MAX_DISKS are disks and print as their number, e.g.
    // ':' as "10:"; any other character prints as itself.
    const bool isDisk = machineName > '0' && machineName <= char('0' + MACHINE_MAX_DISKS);
    return (isDisk ? std::to_string(machineName - '0') : std::string(1, machineName)) + ":";
}
