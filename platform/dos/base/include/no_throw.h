// SPDX-License-Identifier: Apache-2.0
// The exported calls return codes; no exception may leave the library.
#ifndef TARVIN_NO_THROW_H
#define TARVIN_NO_THROW_H

#include <new>

#include "doscalls.h"

namespace dos {

// Runs an exported call's body. The standard library can only fail here by running out
// of memory (or of the resources a mutex needs), so either becomes 8.
template <typename Body>
APIRET NoThrow(Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace dos

#endif
