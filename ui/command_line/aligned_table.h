// SPDX-License-Identifier: Apache-2.0
// The program's tables on a terminal (--list, --history): columns two spaces apart, each
// as wide as its widest cell; the last column is not padded, so a long path ends its line.
// Cells may hold outside text (paths, GPT type names): they are printed as TerminalText.
#ifndef TARVIN_ALIGNED_TABLE_H
#define TARVIN_ALIGNED_TABLE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "terminal_text.h"

template <size_t Columns>
void PrintAlignedTable(std::FILE *out, const std::vector<std::array<std::string, Columns>> &rows)
{
    std::vector<std::array<std::string, Columns>> shown;
    std::array<size_t, Columns> widths = {};
    for (const auto &row : rows) {
        auto &cells = shown.emplace_back();
        for (size_t c = 0; c < Columns; ++c) {
            cells[c] = TerminalText(row[c]);
            widths[c] = std::max(widths[c], TerminalWidth(cells[c]));
        }
    }
    for (const auto &cells : shown) {
        std::string line;
        for (size_t c = 0; c + 1 < Columns; ++c)
            line += cells[c] + std::string(widths[c] - TerminalWidth(cells[c]) + 2, ' ');
        line += cells[Columns - 1] + "\n";
        std::fputs(line.c_str(), out);
    }
}

#endif
