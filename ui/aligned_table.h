// The program's tables on a terminal (--list, --history): columns two spaces apart, each
// as wide as its widest cell; the last column is not padded, so a long path ends its line.
#ifndef TARVIN_ALIGNED_TABLE_H
#define TARVIN_ALIGNED_TABLE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

template <size_t Columns>
void PrintAlignedTable(std::FILE *out, const std::vector<std::array<std::string, Columns>> &rows)
{
    std::array<size_t, Columns> widths = {};
    for (const auto &row : rows)
        for (size_t c = 0; c < Columns; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    for (const auto &row : rows) {
        for (size_t c = 0; c + 1 < Columns; ++c)
            std::fprintf(out, "%-*s  ", static_cast<int>(widths[c]), row[c].c_str());
        std::fprintf(out, "%s\n", row[Columns - 1].c_str());
    }
}

#endif
