// The hex dump text. A run of 16 sectors is 43,520 characters and is rebuilt on every
// read, so a data line is written a word at a time: its hex pairs come from a table of
// 256 two-digit entries, its character column from arithmetic on eight bytes at once,
// with no branch per character. The result is byte for byte what the printf formats of
// the text layout give.
#include "hex_dump.h"

#include <bit>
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
    unsigned char nibble[256];  // a hex digit's value, kNotHex for any other character
    char blankLine[kHexLineLength];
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
    for (size_t c = 0; c < kHexLineLength; ++c)
        t.blankLine[c] = ' ';
    t.blankLine[kLineEndColumn] = '\n';
    return t;
}

constexpr HexTables kTables = MakeTables();

// Eight characters as one word: character k is byte k counted from the low end, on any
// host, so the words below read in the order the characters stand in the line.
inline uint64_t LoadWord(const unsigned char *p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

inline void StoreWord(char *p, uint64_t word)
{
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    std::memcpy(p, &word, sizeof word);
}

constexpr uint64_t EveryByte(unsigned char c)
{
    return 0x0101010101010101ull * c;
}

constexpr uint64_t kBlank = ' ';

// The two digits of byte `b` of `word` in the low 16 bits, the first one lowest.
inline uint64_t PairOf(uint64_t word, int b)
{
    const char *pair = kTables.pair[(word >> (8 * b)) & 0xFF];
    return static_cast<unsigned char>(pair[0]) | static_cast<uint64_t>(static_cast<unsigned char>(pair[1])) << 8;
}

// The eight bytes of `word` as "XX XX XX XX XX XX XX XX ": 24 characters, three words.
inline void WritePairGroup(char *out, uint64_t word)
{
    const uint64_t p0 = PairOf(word, 0), p1 = PairOf(word, 1), p2 = PairOf(word, 2), p3 = PairOf(word, 3);
    const uint64_t p4 = PairOf(word, 4), p5 = PairOf(word, 5), p6 = PairOf(word, 6), p7 = PairOf(word, 7);
    StoreWord(out, p0 | kBlank << 16 | p1 << 24 | kBlank << 40 | p2 << 48);
    StoreWord(out + 8, kBlank | p3 << 8 | kBlank << 24 | p4 << 32 | kBlank << 48 | p5 << 56);
    StoreWord(out + 16, p5 >> 8 | kBlank << 8 | p6 << 16 | kBlank << 32 | p7 << 40 | kBlank << 56);
}

// The character column: printable ASCII (20 to 7E) as itself, every other byte as '.'.
// Bit 7 of a byte of `printable` is set when the byte is at least 20, below 7F, and
// below 80; the additions stay inside each byte because bit 7 was cleared first.
inline uint64_t ShownCharacters(uint64_t word)
{
    const uint64_t low7 = word & EveryByte(0x7F);
    const uint64_t printable = (low7 + EveryByte(0x60)) & ~(low7 + EveryByte(0x01)) & ~word & EveryByte(0x80);
    const uint64_t keep = (printable >> 7) * 0xFF;
    return (word & keep) | (EveryByte('.') & ~keep);
}

// "OOOOOOOO:  " then the two pair groups around "- ", three blanks, the characters.
void WriteDataLine(char *line, const unsigned char *bytes, uint32_t offset)
{
    const uint64_t first = LoadWord(bytes);
    const uint64_t second = LoadWord(bytes + 8);
    const uint64_t offsetBytes = static_cast<uint64_t>(offset >> 24) | ((offset >> 16) & 0xFF) << 8 |
                                 ((offset >> 8) & 0xFF) << 16 | static_cast<uint64_t>(offset & 0xFF) << 24;
    StoreWord(line, PairOf(offsetBytes, 0) | PairOf(offsetBytes, 1) << 16 | PairOf(offsetBytes, 2) << 32 |
                        PairOf(offsetBytes, 3) << 48);
    std::memcpy(line + kColonColumn, ":  ", 3);
    WritePairGroup(line + kFirstGroupColumn, first);
    std::memcpy(line + kDashColumn, "- ", 2);
    WritePairGroup(line + kSecondGroupColumn, second);
    std::memcpy(line + kSecondGroupColumn + 24, "  ", 2);
    StoreWord(line + kCharacterColumn, ShownCharacters(first));
    StoreWord(line + kCharacterColumn + 8, ShownCharacters(second));
    line[kLineEndColumn] = '\n';
}

static_assert(kFirstGroupColumn + 24 == kDashColumn && kDashColumn + 2 == kSecondGroupColumn &&
                  kSecondGroupColumn + 26 == kCharacterColumn && kCharacterColumn + 16 == kLineEndColumn,
              "the data line's parts follow each other without a gap");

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
            const uint32_t offset = k * kSectorBytes + j * kBytesPerLine;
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
            if (!ParseHexLine(bytes + static_cast<size_t>(k) * kSectorBytes + j * kBytesPerLine, line))
                return 0;
        }
    }
    return 1;
}
