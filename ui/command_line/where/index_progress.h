// SPDX-License-Identifier: Apache-2.0
// The line that shows how far reading a file system got, in place on a terminal and
// nothing where standard error is a file or a pipe.
#ifndef TARVIN_INDEX_PROGRESS_H
#define TARVIN_INDEX_PROGRESS_H

#include <cstdio>

#include "device_file_systems.h"

class IndexProgress {
public:
    explicit IndexProgress(std::FILE *err);
    ~IndexProgress() { Clear(); }
    IndexProgress(const IndexProgress &) = delete;
    IndexProgress &operator=(const IndexProgress &) = delete;

    void Show(const filesystems::BuildProgress &reached);
    void Clear();
    filesystems::ProgressCallback Callback();

private:
    std::FILE *err_;
    bool terminal_;
    bool shown_ = false;
};

#endif
