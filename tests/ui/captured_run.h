// SPDX-License-Identifier: Apache-2.0
// Commands run from a test through the shell, with what they print caught.
#ifndef TARVIN_TEST_CAPTURED_RUN_H
#define TARVIN_TEST_CAPTURED_RUN_H

#include <string>
#include <vector>

struct CapturedRun {
    int status;  // the exit status; -1 when the command did not exit
    std::string out;
    std::string err;
};

// Runs `command`, a shell command line whose words the caller has quoted, with standard
// input from /dev/null and its output kept in files in `folder`.
CapturedRun RunCaptured(const std::string &command, const std::string &folder);

// The environment, as words of a command line, that runs the program on the tests' copy
// of libdoscalls.so (in front of its own through the library path), listing this
// machine's disks from the fake sysfs tree at `root`.
std::string FakeSysfs(const std::string &root);

// A whole file's text; "" when it cannot be read.
std::string FileText(const std::string &path);

// The words of the row of `device` ("C:", "1:") in a `--list` table; none when it has none.
std::vector<std::string> ListRow(const std::string &table, const std::string &device);

#endif
