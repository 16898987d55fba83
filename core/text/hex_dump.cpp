// The hex dump text. Formatting runs on lookup tables and a line template, since a
// run of 16 sectors is 43,520 characters and is rebuilt on every read; the result is
// byte for byte what the printf formats of the text layout give.
#include "hex_dump.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kBytesPerLine = 16;
constexpr uint32_t kDataLinesPerSector = kSectorBytes / kBytesPerLine;
constexpr unsigned char kNotHex = 0xFF;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Columns of the data line.
constexpr size_t kColonColumn = 8;
constexpr size_t kFirstGroupColumn = 11;   // pairs of bytes 0 to 7
constexpr size_t kDashColumn = 35;
constexpr size_t kSecondGroupColumn = 37;  // pairs of bytes 8 to 15
constexpr size_t kCharacterColumn = 63;
constexpr size_t kLineEndColumn = kHexLineLength - 1;

struct HexTables {
    char pair[256][2];
    char shown[256];            // the byte in the character column
    unsigned char nibble[256];  // a hex digit's value, kNotHex for any other character
    char dataLine[kHexLineLength];
    char blankLine[kHexLineLength];
};

constexpr HexTables MakeTables()
{
    HexTables t{};
    for (int b = 0; b < 256; ++b) {
        t.pair[b][0] = kHexDigits[b >> 4];
        t.pair[b][1] = kHexDigits[b & 15];
        t.shown[b] = (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
        t.nibble[b] = kNotHex;
    }
    for (int d = 0; d < 10; ++d)
        t.nibble[static_cast<unsigned char>('0' + d)] = static_cast<unsigned char>(d);
    for (int d = 0; d < 6; ++d) {
        t.nibble[static_cast<unsigned char>('A' + d)] = static_cast<unsigned char>(10 + d);
        t.nibble[static_cast<unsigned char>('a' + d)] = static_cast<unsigned char>(10 + d);
    }
    for (size_t c = 0; c < kHexLineLength; ++c) {
        t.dataLine[c] = ' ';
        t.blankLine[c] = ' ';
    }
    t.dataLine[kColonColumn] = ':';
    t.dataLine[kDashColumn] = '-';
    t.dataLine[kLineEndColumn] = '\n';
    t.blankLine[kLineEndColumn] = '\n';
    return t;
}

constexpr HexTables kTables = MakeTables();

char *AppendText(char *out, const char *text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

char *AppendDecimal(char *out, uint32_t value)
{
    char digits[10];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// "Sektor %ld von %ld Sektor(en):", blank up to column 78.
void WriteHeaderLine(char *line, uint32_t sector, uint32_t count)
{
    std::memcpy(line, kTables.blankLine, kHexLineLength);
    char *p = AppendText(line, "Sektor ");
    p = AppendDecimal(p, sector);
    p = AppendText(p, " von ");
    p = AppendDecimal(p, count);
    AppendText(p, " Sektor(en):");
}

inline unsigned char PairValue(const char *pair)
{
    return static_cast<unsigned char>(
        (kTables.nibble[static_cast<unsigned char>(pair[0])] << 4) |
        kTables.nibble[static_cast<unsigned char>(pair[1])]);
}

}  // namespace

int IsHexPair(const char *pair)
{
    return kTables.nibble[static_cast<unsigned char>(pair[0])] != kNotHex &&
           kTables.nibble[static_cast<unsigned char>(pair[1])] != kNotHex;
}

int FormatHexLine(char *line, const unsigned char *bytes, uint32_t offset)
{
    std::memcpy(line, kTables.dataLine, kHexLineLength);
    for (int shift = 28, c = 0; shift >= 0; shift -= 4, ++c)
        line[c] = kHexDigits[(offset >> shift) & 15];
    for (size_t i = 0; i < 8; ++i) {
        std::memcpy(line + kFirstGroupColumn + 3 * i, kTables.pair[bytes[i]], 2);
        std::memcpy(line + kSecondGroupColumn + 3 * i, kTables.pair[bytes[8 + i]], 2);
    }
    for (size_t i = 0; i < kBytesPerLine; ++i)
        line[kCharacterColumn + i] = kTables.shown[bytes[i]];
    return 1;
}

int ParseHexLine(unsigned char *bytes, const char *line)
{
    // Each byte is stored as soon as its pair is read: a failing line keeps the bytes
    // before its bad pair.
    for (size_t i = 0; i < 8; ++i) {
        const char *pair = line + kFirstGroupColumn + 3 * i;
        if (!IsHexPair(pair))
            return 0;
        bytes[i] = PairValue(pair);
    }
    for (size_t i = 0; i < 8; ++i) {
        const char *pair = line + kSecondGroupColumn + 3 * i;
        if (!IsHexPair(pair))
            return 0;
        bytes[8 + i] = PairValue(pair);
    }
    return 1;
}

void FormatRunText(const unsigned char *bytes, uint32_t count, char *text)
{
    char *p = text;
    for (uint32_t k = 0; k < count; ++k) {
        WriteHeaderLine(p, k + 1, count);
        p += kHexLineLength;
        for (uint32_t j = 0; j < kDataLinesPerSector; ++j) {
            const uint32_t offset = k * kSectorBytes + j * kBytesPerLine;
            FormatHexLine(p, bytes + offset, offset);
            p += kHexLineLength;
        }
        std::memcpy(p, kTables.blankLine, kHexLineLength);
        p += kHexLineLength;
    }
}

int ParseRunText(const char *text, uint32_t length, uint32_t count, unsigned char *bytes)
{
    // The pairs are found by position alone, so any change of length makes the text
    // unusable even where the pairs still stand in their columns.
    if (static_cast<uint64_t>(count) * kHexSectorTextLength != length)
        return 0;
    for (uint32_t k = 0; k < count; ++k) {
        const char *block = text + static_cast<size_t>(k) * kHexSectorTextLength;
        for (uint32_t j = 0; j < kDataLinesPerSector; ++j) {
            const char *line = block + (j + 1) * kHexLineLength;
            if (!ParseHexLine(bytes + static_cast<size_t>(k) * kSectorBytes + j * kBytesPerLine, line))
                return 0;
        }
    }
    return 1;
}
