// SPDX-License-Identifier: Apache-2.0
// What the NBD tests need around the machine: qemu's tools and nbdkit run as real
// programs, the qemu-nbd children a process has, and servers that end with the test.
#ifndef KELMOR_TEST_NBD_SUPPORT_H
#define KELMOR_TEST_NBD_SUPPORT_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelmortest {

// "" when every program is on PATH, else which is missing (for GTEST_SKIP).
std::string MissingPrograms(const std::vector<std::string> &programs);

// Runs a program to its end with stdout and stderr captured; its exit status, or -1.
int RunProgram(const std::vector<std::string> &argv, std::string *output = nullptr);

// qemu-img convert -O `format` (with `options` when not empty); true when it worked.
bool ConvertImage(const std::string &from, const std::string &to, const std::string &format,
                  const std::string &options = "");

// Processes whose parent is `parent` and whose command is `command`.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string &command);
std::string CommandLineOf(pid_t pid);  // its arguments joined by spaces
bool ProcessGone(pid_t pid);           // not there, or a zombie; waits up to 5 s
bool ProcessStopped(pid_t pid);        // stopped by a signal; waits up to 5 s

// A server program run in the background, killed and reaped when this goes. It is
// waited for by connecting to its Unix socket `readyPath`, or with "" there to `port`
// on 127.0.0.1.
class BackgroundServer {
public:
    BackgroundServer(const std::vector<std::string> &argv, const std::string &readyPath, int port = 0);
    ~BackgroundServer();
    BackgroundServer(const BackgroundServer &) = delete;
    BackgroundServer &operator=(const BackgroundServer &) = delete;
    bool running() const { return ready_; }
    void kill();  // SIGKILL, and reaped
    pid_t pid() const { return pid_; }
private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A TCP port on 127.0.0.1 that nothing listens on right now.
int FreePort();

}  // namespace kelmortest

#endif
