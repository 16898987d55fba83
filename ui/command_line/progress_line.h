// SPDX-License-Identifier: Apache-2.0
// The line that shows how far a command got, updated in place on a terminal; nothing at
// all where standard error is a file or a pipe.
#ifndef TARVIN_PROGRESS_LINE_H
#define TARVIN_PROGRESS_LINE_H

#include <cstdint>
#include <cstdio>
#include <string>

class ProgressLine {
public:
    explicit ProgressLine(std::FILE *err);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void Show(const std::string &text);
    // "sector N of M, S MB/s"
    void ShowSectors(uint64_t sector, uint64_t sectorCount, double bytesPerSecond);
    // Before any other line is printed, so that it does not run into this one.
    void Clear();

private:
    std::FILE *err_;
    bool terminal_;
    bool shown_ = false;
};

#endif
