// SPDX-License-Identifier: Apache-2.0
// No exception may leave the library: each entry point runs its body through this
// and answers `failure` if anything throws (memory exhaustion inside Qt, mostly).
#ifndef TARVIN_PM_API_GUARD_H
#define TARVIN_PM_API_GUARD_H

#include <utility>

namespace pmwin {

template <typename Result, typename Body>
Result Guarded(Result failure, Body &&body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

}  // namespace pmwin

#endif
