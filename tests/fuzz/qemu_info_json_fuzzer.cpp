// SPDX-License-Identifier: Apache-2.0
// The reader of `qemu-img info`'s JSON with any text at all: it never reads out of
// bounds, and whatever it accepts it reads back the same from a text written anew from
// what it found, so no escape can make a name come out other than the text said.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "qemu_info_json.h"

namespace {

std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One object per depth, nested, each holding the members found at that depth in text
// order: read back, the members come out sorted by depth.
std::string Written(const std::vector<dos::JsonStringMember> &members)
{
    int deepest = 1;
    for (const dos::JsonStringMember &m : members)
        deepest = m.depth > deepest ? m.depth : deepest;
    std::string text;
    for (int depth = 1; depth <= deepest; ++depth) {
        text += "{";
        for (const dos::JsonStringMember &m : members)
            if (m.depth == depth)
                text += Quoted(m.key) + ":" + Quoted(m.value) + ",";
        text += "\"\":";
    }
    text += "0";
    text.append(size_t(deepest), '}');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::vector<dos::JsonStringMember> members;
    if (!dos::ReadJsonStringMembers(text, &members))
        return 0;
    std::vector<dos::JsonStringMember> again;
    if (!dos::ReadJsonStringMembers(Written(members), &again))
        std::abort();
    const auto byDepth = [](const dos::JsonStringMember &a, const dos::JsonStringMember &b) { return a.depth < b.depth; };
    std::stable_sort(members.begin(), members.end(), byDepth);
    if (again != members)
        std::abort();
    dos::QemuImageInfo info;
    if (dos::ReadQemuImageInfo(text, &info) && info.format.empty())
        std::abort();
    return 0;
}
