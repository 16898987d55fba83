// SPDX-License-Identifier: Apache-2.0
// What dialog 600 asks, kept for the next time it opens, and the pattern it makes.
#ifndef TARVIN_FIND_SETTINGS_H
#define TARVIN_FIND_SETTINGS_H

#include <string>

#include "search_pattern.h"

struct FindSettings {
    std::string typed;  // code page 437, as the entry field holds it
    disksearch::PatternKind kind = disksearch::PatternKind::Text;
    bool matchCase = false;
    bool backward = false;
    bool wholeDisk = false;
    bool fromEdge = false;  // from the start, or backward from the end
};

// The values dialog 600 last took; the program's defaults until then.
extern FindSettings findSettings;

// The typed text (code page 437) compiled as the search's core wants it (UTF-8).
disksearch::CompiledPattern CompileSettings(const FindSettings &settings);

#endif
