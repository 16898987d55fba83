// SPDX-License-Identifier: Apache-2.0
// The two positions of a pattern whose bytes a scan looks for first: those least likely
// on a disk by a fixed guess (zeros, spaces, 0xFF and common letters are everywhere), so
// few places need the whole pattern compared.
#ifndef TARVIN_SCAN_ANCHORS_H
#define TARVIN_SCAN_ANCHORS_H

#include "byte_pattern.h"

#include <cstddef>
#include <cstdint>

namespace disksearch {

struct ScanAnchor {
    std::size_t offset = 0;  // in the pattern
    std::uint8_t value = 0;
    std::uint8_t otherCase = 0;  // equal to value for a single byte

    bool Single() const { return value == otherCase; }
    bool Accepts(std::uint8_t byte) const { return byte == value || byte == otherCase; }
};

struct ScanAnchors {
    ScanAnchor rare;    // a single byte whenever the pattern has one
    ScanAnchor second;  // another position; the same as rare when there is only one
};

// pattern has at least one position that is not a wildcard.
ScanAnchors ChooseScanAnchors(const BytePattern &pattern);

}  // namespace disksearch

#endif
