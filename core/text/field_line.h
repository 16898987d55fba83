// SPDX-License-Identifier: Apache-2.0
// The label-and-value lines of the structure views, in the boot sector view's style:
// the label right-aligned so its colon stands in character 50, two blanks, the value.
#ifndef TARVIN_FIELD_LINE_H
#define TARVIN_FIELD_LINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "view_lines.h"

inline constexpr int kFieldColumn = 50;

// `label` is code page 437 without the colon.
std::string FieldLine(const char *label, const std::string &value);

// printf into a std::string.
std::string Formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Stored text bytes for a view line: controls and NUL as '.', the rest as it is.
std::string StoredText(const unsigned char *bytes, size_t length);

// Appends lines 15 pels apart, the first `gap` pels below the last line there. A field's
// label is looked up before it is padded, so its colon stays in character 50 in English.
class LineStack {
public:
    LineStack(std::vector<ViewLine> *lines, TextLookup shown) : lines_(lines), shown_(shown) {}
    void Add(const std::string &text, int gap = 15, int x = 0);
    void Field(const char *label, const std::string &value, int gap = 15) { Add(FieldLine(shown_(label), value), gap); }
    const char *Shown(const char *german) const { return shown_(german); }

private:
    std::vector<ViewLine> *lines_;
    TextLookup shown_;
};

#endif
