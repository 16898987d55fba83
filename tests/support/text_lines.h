// SPDX-License-Identifier: Apache-2.0
// A command's output as its lines, without their line ends, for the tests that run the
// program and compare what it printed.
#ifndef TARVIN_TEST_TEXT_LINES_H
#define TARVIN_TEST_TEXT_LINES_H

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

#endif
