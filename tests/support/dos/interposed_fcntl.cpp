// SPDX-License-Identifier: Apache-2.0
// The moment a write takes its range lock, for MachineTestBeforeRangeLock: the write
// guard's lock is an exclusive OFD lock over the write's bytes, taken with fcntl.
#include <cstdarg>
#include <fcntl.h>

#include "hook_state.h"
#include "next_definition.h"

namespace {

// The armed action when this lock is the range lock of the awaited write; disarmed then.
std::function<void()> TakeArmedAction(int cmd, const void *argument)
{
    if (cmd != F_OFD_SETLK || !argument)
        return nullptr;
    const auto *lock = static_cast<const struct flock *>(argument);
    dostesting::HookState &hooks = dostesting::Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    if (!hooks.beforeRangeLock || lock->l_type != F_WRLCK || uint64_t(lock->l_start) != hooks.rangeLockOffset)
        return nullptr;
    std::function<void()> action = std::move(hooks.beforeRangeLock);
    hooks.beforeRangeLock = nullptr;
    return action;
}

}  // namespace

// Every fcntl argument is an int or a pointer; the C library passes it on as a pointer too.
DOSTESTING_INTERPOSED int fcntl(int fd, int cmd, ...)
{
    static auto *real = dostesting::NextDefinition<int(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, cmd);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    if (const std::function<void()> action = TakeArmedAction(cmd, argument))
        action();
    return real(fd, cmd, argument);
}
