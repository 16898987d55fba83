// SPDX-License-Identifier: Apache-2.0
// The hex dump text. A run of 16 sectors is 43,520 characters and is rebuilt on every
// read, so a data line is written whole: a template with its fixed characters, then the
// hex pairs and the character column of all 16 bytes at once, with no branch per
// character: on x86-64 in SSE2 registers, elsewhere from a table of 256 two-digit
// entries and arithmetic on eight bytes in a word. The result is byte for byte what the
// printf formats of the text layout give.
#include "hex_dump.h"

#include <cstddef>
#include <cstring>

#include "sector_size.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kBytesPerLine = 16;
constexpr uint32_t kDataLinesPerSector = kSectorSize / kBytesPerLine;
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
    char dataLine[kHexLineLength];  // the fixed characters of a data line
    char blankLine[kHexLineLength];
    char pair[256][2];
    unsigned char nibble[256];      // a hex digit's value, kNotHex for any other character
};

constexpr HexTables MakeTables()
{
    HexTables t{};
    for (int b = 0; b < 256; ++b) {
        t.pair[b][0] = kHexDigits[b >> 4];
        t.pair[b][1] = kHexDigits[b & 15];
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

#if defined(__SSE2__) && defined(__x86_64__)

// Sixteen values 0 to 15 as the hex digits '0' to 'F'.
inline __m128i HexDigits(__m128i nibbles)
{
    const __m128i letterStep = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '9' - 1));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letterStep);
}

// Four pairs of `digits` (two characters each, the first in the low byte) three columns apart.
inline void PutFourPairs(char *out, uint64_t digits)
{
    for (int pair = 0; pair < 4; ++pair) {
        const auto two = static_cast<uint16_t>(digits >> (16 * pair));
        std::memcpy(out + 3 * pair, &two, 2);
    }
}

// The eight pairs of `pairs` three columns apart.
inline void PutPairGroup(char *out, __m128i pairs)
{
    PutFourPairs(out, static_cast<uint64_t>(_mm_cvtsi128_si64(pairs)));
    PutFourPairs(out + 12, static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pairs, pairs))));
}

// The hex pairs and the character column of the line's 16 bytes.
inline void WriteLineBytes(char *line, const unsigned char *bytes)
{
    const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    const __m128i fifteen = _mm_set1_epi8(15);
    const __m128i high = HexDigits(_mm_and_si128(_mm_srli_epi16(values, 4), fifteen));
    const __m128i low = HexDigits(_mm_and_si128(values, fifteen));
    PutPairGroup(line + kFirstGroupColumn, _mm_unpacklo_epi8(high, low));
    PutPairGroup(line + kSecondGroupColumn, _mm_unpackhi_epi8(high, low));
    // Signed compares: bytes from 80 on are negative, so below 20 as well.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(0x1F)),
                                            _mm_cmplt_epi8(values, _mm_set1_epi8(0x7F)));
    const __m128i shown = _mm_or_si128(_mm_and_si128(printable, values), _mm_andnot_si128(printable, _mm_set1_epi8('.')));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(line + kCharacterColumn), shown);
}

#else

constexpr uint64_t EveryByte(unsigned char c)
{
    return 0x0101010101010101ull * c;
}

// The character column for eight bytes: printable ASCII (20 to 7E) as itself, every
// other byte as '.'. Bit 7 of a byte of `printable` is set when the byte is at least 20,
// below 7F and below 80; no addition carries into the next byte, since bit 7 was cleared
// first, so the bytes are independent and the host's byte order does not matter.
inline void WriteShownCharacters(char *out, const unsigned char *bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    const uint64_t low7 = word & EveryByte(0x7F);
    const uint64_t printable = (low7 + EveryByte(0x60)) & ~(low7 + EveryByte(0x01)) & ~word & EveryByte(0x80);
    const uint64_t keep = (printable >> 7) * 0xFF;
    const uint64_t shown = (word & keep) | (EveryByte('.') & ~keep);
    std::memcpy(out, &shown, sizeof shown);
}

// The hex pairs and the character column of the line's 16 bytes.
inline void WriteLineBytes(char *line, const unsigned char *bytes)
{
#pragma GCC unroll 8
    for (size_t i = 0; i < 8; ++i) {
        std::memcpy(line + kFirstGroupColumn + 3 * i, kTables.pair[bytes[i]], 2);
        std::memcpy(line + kSecondGroupColumn + 3 * i, kTables.pair[bytes[8 + i]], 2);
    }
    WriteShownCharacters(line + kCharacterColumn, bytes);
    WriteShownCharacters(line + kCharacterColumn + 8, bytes + 8);
}

#endif

[[gnu::always_inline]] inline void WriteDataLine(char *__restrict line, const unsigned char *__restrict bytes,
                                                 uint32_t offset)
{
    std::memcpy(line, kTables.dataLine, kHexLineLength);
#pragma GCC unroll 4
    for (size_t i = 0; i < 4; ++i)
        std::memcpy(line + 2 * i, kTables.pair[(offset >> (24 - 8 * i)) & 0xFF], 2);
    WriteLineBytes(line, bytes);
}

static_assert(kCharacterColumn + 16 == kLineEndColumn, "the character column ends the line");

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

HexDumpPlace HexDumpPlaceAt(uint32_t position)
{
    const uint32_t inSector = position % kHexSectorTextLength;
    const uint32_t line = inSector / kHexLineLength;
    const uint32_t lineStart = position - inSector % kHexLineLength;
    const size_t column = inSector % kHexLineLength;
    HexDumpPlace place{HexDumpCell::None, 0, 0};
    if (line == 0 || line > kDataLinesPerSector)
        return place;
    size_t byte;
    if (column >= kCharacterColumn && column < kLineEndColumn) {
        byte = column - kCharacterColumn;
        place.cell = HexDumpCell::Character;
    } else {
        const bool second = column >= kSecondGroupColumn;
        const size_t first = second ? kSecondGroupColumn : kFirstGroupColumn;
        if (column < first || column >= first + 3 * 8 || (column - first) % 3 == 2)
            return place;
        byte = (second ? 8 : 0) + (column - first) / 3;
        place.cell = (column - first) % 3 == 0 ? HexDumpCell::HighDigit : HexDumpCell::LowDigit;
    }
    const size_t pairColumn = byte < 8 ? kFirstGroupColumn + 3 * byte : kSecondGroupColumn + 3 * (byte - 8);
    place.pairPosition = lineStart + static_cast<uint32_t>(pairColumn);
    place.characterPosition = lineStart + static_cast<uint32_t>(kCharacterColumn + byte);
    return place;
}

uint32_t HexDumpPairPosition(uint32_t index)
{
    const uint32_t inSector = index % kSectorSize;
    const uint32_t byte = inSector % kBytesPerLine;
    const size_t column = byte < 8 ? kFirstGroupColumn + 3 * byte : kSecondGroupColumn + 3 * (byte - 8);
    return index / kSectorSize * kHexSectorTextLength + (inSector / kBytesPerLine + 1) * kHexLineLength +
           static_cast<uint32_t>(column);
}

char HexDumpCharacterOf(unsigned char value)
{
    return value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
}

int FormatHexLine(char *line, const unsigned char *bytes, uint32_t offset)
{
    WriteDataLine(line, bytes, offset);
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
            const uint32_t offset = k * kSectorSize + j * kBytesPerLine;
            WriteDataLine(p, bytes + offset, offset);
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
            if (!ParseHexLine(bytes + static_cast<size_t>(k) * kSectorSize + j * kBytesPerLine, line))
                return 0;
        }
    }
    return 1;
}
