// SPDX-License-Identifier: Apache-2.0
// The table follows the public code page 437 chart for 0x80..0xFF and 0x7F (the
// house sign); 0x00..0x1F stay ASCII controls so that LF, CR and tab keep their
// meaning in edit controls. Qt's own "IBM437" codec (ICU) maps 0x7F and 0x1A to
// swapped controls and substitutes 0x7F for unknown characters, so we keep our own.
#include "cp437.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace pmwin {
namespace {

constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};
constexpr char16_t kHouse = 0x2302;  // 0x7F

constexpr char16_t Decode(unsigned char byte)
{
    if (byte < 0x7F)
        return byte;
    if (byte == 0x7F)
        return kHouse;
    return kUpperHalf[byte - 0x80];
}

// One load per character on the way in, where a read converts 43,520 of them.
constexpr std::array<char16_t, 256> kDecoded = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<size_t>(b)] = Decode(static_cast<unsigned char>(b));
    return table;
}();

const std::unordered_map<char16_t, unsigned char> &EncodeTable()
{
    static const std::unordered_map<char16_t, unsigned char> table = [] {
        std::unordered_map<char16_t, unsigned char> t;
        for (int b = 0; b < 256; ++b)
            t.emplace(Decode(static_cast<unsigned char>(b)), static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

}  // namespace

QString FromCp437(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    // Written through one pointer: indexing the QString checks for sharing per character.
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = kDecoded[static_cast<unsigned char>(byte)];
    return text;
}

QString FromCp437(const char *text)
{
    return text ? FromCp437(std::string_view(text, std::strlen(text))) : QString();
}

int CharToCp437(QChar character)
{
    const auto &table = EncodeTable();
    const auto it = table.find(character.unicode());
    return it == table.end() ? -1 : it->second;
}

std::string ToCp437(const QString &text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = CharToCp437(text[i]);
        bytes.push_back(b < 0 ? '?' : static_cast<char>(b));
        // A character beyond the basic plane is one character: one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return bytes;
}

QString LimitToCp437(const QString &text)
{
    return FromCp437(ToCp437(text));
}

}  // namespace pmwin
