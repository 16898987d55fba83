// SPDX-License-Identifier: Apache-2.0
// Sums, products and overlaps of sector numbers from outside (partition tables, loop
// devices), held at the largest value instead of wrapping round to a small one.
#ifndef TARVIN_SATURATED_RANGES_H
#define TARVIN_SATURATED_RANGES_H

#include <cstdint>

namespace dos {

inline uint64_t SaturatedAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }
inline uint64_t SaturatedMul(uint64_t a, uint64_t b) { return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b; }

// Whether [startA, startA + lengthA) and [startB, startB + lengthB) share a unit.
inline bool RangesOverlap(uint64_t startA, uint64_t lengthA, uint64_t startB, uint64_t lengthB)
{
    return startA < SaturatedAdd(startB, lengthB) && startB < SaturatedAdd(startA, lengthA);
}

}  // namespace dos

#endif
