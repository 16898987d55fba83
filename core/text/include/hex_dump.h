// SPDX-License-Identifier: Apache-2.0
// The hex dump text: 80-character lines, 34 lines (2,720 characters) per sector.
#ifndef TARVIN_HEX_DUMP_H
#define TARVIN_HEX_DUMP_H

#include <cstdint>

constexpr uint32_t kHexLineLength = 80;
constexpr uint32_t kHexSectorTextLength = 2720;

// bytes: count x 512; text: count x 2720 characters, not terminated.
void FormatRunText(const unsigned char *bytes, uint32_t count, char *text);
// 1 when the text has the run's length and every pair is hexadecimal; on failure the
// bytes before the bad pair are stored and the rest of `bytes` is untouched.
int ParseRunText(const char *text, uint32_t length, uint32_t count, unsigned char *bytes);

// line: 80 characters written. Always 1: a line cannot fail to format, and the answer
// keeps the shape of its pair ParseHexLine, which answers 1 or 0.
int FormatHexLine(char *line, const unsigned char *bytes, uint32_t offset);
// Reads columns 11 to 59 only; 1 when all 16 pairs are hexadecimal.
int ParseHexLine(unsigned char *bytes, const char *line);
int IsHexPair(const char *pair);

// Where a position of a run's text stands: on a digit of a byte's pair, on the byte's
// character, or on neither (header, offset, separators, line ends).
enum class HexDumpCell { None, HighDigit, LowDigit, Character };
struct HexDumpPlace {
    HexDumpCell cell;
    uint32_t pairPosition;       // the byte's pair, its first digit
    uint32_t characterPosition;  // the byte's character
};
HexDumpPlace HexDumpPlaceAt(uint32_t position);
// The first digit of the pair that shows byte `index` of a run.
uint32_t HexDumpPairPosition(uint32_t index);
// A byte as the character column shows it: printable ASCII as itself, else '.'.
char HexDumpCharacterOf(unsigned char value);

#endif
