// SPDX-License-Identifier: Apache-2.0
// The line that shows how far --find got, updated in place on a terminal; nothing at
// all where standard error is a file or a pipe.
#ifndef TARVIN_FIND_PROGRESS_H
#define TARVIN_FIND_PROGRESS_H

#include <cstdint>
#include <cstdio>

class FindProgress {
public:
    explicit FindProgress(std::FILE *err);
    ~FindProgress() { Clear(); }
    FindProgress(const FindProgress &) = delete;
    FindProgress &operator=(const FindProgress &) = delete;

    void Show(uint64_t sector, uint64_t sectorCount, double bytesPerSecond);
    // Before any other line is printed, so that it does not run into this one.
    void Clear();

private:
    std::FILE *err_;
    bool terminal_;
    bool shown_ = false;
};

#endif
