// SPDX-License-Identifier: Apache-2.0
// Tests that check what another user may do: the user nobody, and running a piece of a
// test as nobody in a forked child. Header-only.
#ifndef TARVIN_TESTS_OTHER_USER_H
#define TARVIN_TESTS_OTHER_USER_H

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace testimg {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;
// The start of a shell command that runs the rest as nobody, without root's groups.
inline constexpr char kRunAsNobody[] = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Runs `body` in a forked child that has become nobody, and hands back what it filled
// into `outcome`. False, and `outcome` as it was, when the child could not become nobody
// or `body` returned false (it could not do its part there): the caller skips.
template <typename Outcome, typename Body>
bool RunAsNobody(Outcome *outcome, Body body)
{
    static_assert(std::is_trivially_copyable_v<Outcome>, "the outcome crosses a pipe");
    struct Result {
        bool ran;
        Outcome value;
    };
    int pipe[2];
    if (::pipe(pipe) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        Result result{false, *outcome};
        if (::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0)
            result.ran = body(&result.value);
        (void)!::write(pipe[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(pipe[1]);
    Result result{false, *outcome};
    const bool read = child > 0 && ::read(pipe[0], &result, sizeof result) == ssize_t(sizeof result);
    ::close(pipe[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    if (read && result.ran)
        *outcome = result.value;
    return read && result.ran;
}

}  // namespace testimg

#endif
