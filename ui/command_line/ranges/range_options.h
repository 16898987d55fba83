// SPDX-License-Identifier: Apache-2.0
// --export, --import and --compare on the command line: what they were given.
#ifndef TARVIN_RANGE_OPTIONS_H
#define TARVIN_RANGE_OPTIONS_H

#include <cstdint>
#include <string>

struct RangeOptions {
    bool asked = false;        // one of them was given, so its errors are one line each
    std::string device;        // as the machine names it: "C:", or '0' + n and ':' for disk n
    std::string deviceText;    // as --list shows it: "C:", "1:"
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    bool toEnd = false;        // --export's COUNT `all`
    bool countGiven = false;   // --compare's FIRST COUNT
    std::string file;          // --export's FILE written, --import's FILE read
    std::string other;         // --compare's OTHER: a device as `device` says it, or a file
    std::string otherText;
    bool otherIsFile = false;
    bool yes = false;          // --yes: --import asks nobody
};

#endif
