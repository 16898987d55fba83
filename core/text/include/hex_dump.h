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

#endif
