// SPDX-License-Identifier: Apache-2.0
// Qt's own "IBM437" codec (ICU) maps 0x7F and 0x1A to swapped controls and substitutes
// 0x7F for unknown characters, so the layer converts with the project's table.
#include "cp437.h"

#include "cp437_table.h"

#include <cstring>
#include <unordered_map>

namespace pmwin {
namespace {

const std::unordered_map<char16_t, unsigned char> &EncodeTable()
{
    static const std::unordered_map<char16_t, unsigned char> table = [] {
        std::unordered_map<char16_t, unsigned char> t;
        for (int b = 0; b < 256; ++b)
            t.emplace(kCp437ToUnicode[static_cast<size_t>(b)], static_cast<unsigned char>(b));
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
        *out++ = kCp437ToUnicode[static_cast<unsigned char>(byte)];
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
