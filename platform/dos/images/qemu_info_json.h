// SPDX-License-Identifier: Apache-2.0
// Reading what `qemu-img info --output=json` says of one image: its format and every
// file it names. The text comes from a program that read an image someone else may have
// made, so it is read as strict JSON, and anything else is no answer at all.
#ifndef TARVIN_QEMU_INFO_JSON_H
#define TARVIN_QEMU_INFO_JSON_H

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A member of some object in the text whose value is a string; `depth` 1 for the
// members of the outermost object.
struct JsonStringMember {
    std::string key;
    std::string value;
    int depth = 0;
    bool operator==(const JsonStringMember &) const = default;
};

// Every string-valued member in text order, escapes decoded (\u to UTF-8). False when
// the text is not one JSON object, nests deeper than 64, or has a lone surrogate.
bool ReadJsonStringMembers(std::string_view text, std::vector<JsonStringMember> *members);

struct QemuImageInfo {
    std::string format;         // "format" of the image itself
    std::string backing;        // "full-backing-filename": the parent as qemu opens it; "" for none
    std::string backingFormat;  // "backing-filename-format"; "" when the image leaves it to probing
    std::vector<std::string> dataFiles;  // "data-file" anywhere (qcow2's external data file)
    std::vector<std::string> parts;      // every nested "filename": VMDK extents, and children
    std::vector<std::string> names;      // every value of a key that names a file, anywhere
};

// False when the text cannot be read (as above) or says no format.
bool ReadQemuImageInfo(std::string_view text, QemuImageInfo *info);

}  // namespace dos

#endif
