// SPDX-License-Identifier: Apache-2.0
#include "candidate_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace disksearch {
namespace {

// The places among the 16 from at whose bytes under both anchors are accepted, one bit each.
class PairMask {
public:
    // Broadcasts each anchor's two accepted bytes into all 16 lanes once, so At only loads and
    // compares. For a single-byte anchor both registers of that anchor hold the same byte.
    // anchors_ is a reference, so the anchors must outlive the mask.
    explicit PairMask(const ScanAnchors &anchors)
        : anchors_(anchors),
          rareValue_(_mm_set1_epi8(static_cast<char>(anchors.rare.value))),
          rareOther_(_mm_set1_epi8(static_cast<char>(anchors.rare.otherCase))),
          secondValue_(_mm_set1_epi8(static_cast<char>(anchors.second.value))),
          secondOther_(_mm_set1_epi8(static_cast<char>(anchors.second.otherCase)))
    {
    }

    // Loads the 16 bytes under each anchor for places at to at+15. A lane is set where the rare
    // byte equals either case and the second byte equals either case. movemask turns lane i into
    // bit i. All 16 places must have the whole pattern inside data.
    unsigned At(const std::uint8_t *at) const
    {
        const __m128i rare = Load(at + anchors_.rare.offset);
        const __m128i second = Load(at + anchors_.second.offset);
        const __m128i hits =
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(rare, rareValue_), _mm_cmpeq_epi8(rare, rareOther_)),
                          _mm_or_si128(_mm_cmpeq_epi8(second, secondValue_), _mm_cmpeq_epi8(second, secondOther_)));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    }

private:
    // Uses an unaligned load because block buffers and anchor offsets give no 16-byte alignment.
    static __m128i Load(const std::uint8_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

    const ScanAnchors &anchors_;
    __m128i rareValue_, rareOther_, secondValue_, secondOther_;
};

}  // namespace

// Sixteen places at a time while sixteen are left; the few at the end the portable way.
std::size_t FirstCandidateSse2(const std::uint8_t *data, std::size_t from, std::size_t last,
                               const ScanAnchors &anchors)
{
    std::size_t i = from;
    const PairMask mask(anchors);
    // A round runs only while places i to i+15 all lie at or before last. The test is written as
    // last - i >= 15 so it cannot overflow. The lowest set bit is the earliest candidate: bits
    // 0b100 give i + 2.
    for (; i <= last && last - i >= 15; i += 16)
        if (const unsigned bits = mask.At(data + i))
            return i + static_cast<std::size_t>(__builtin_ctz(bits));
    // Fewer than 16 places are left here, or none once i has passed last.
    return i <= last ? FirstCandidatePortable(data, i, last, anchors) : kNoCandidate;
}

std::size_t LastCandidateSse2(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors)
{
    std::size_t end = last + 1;  // places [0, end) are left
    const PairMask mask(anchors);
    // Each round checks places end-16 to end-1, and the highest set bit is the latest candidate.
    // For example, bits 0x8001 give clz 16, so the result is end - 16 + 15, the last of the
    // sixteen.
    for (; end >= 16; end -= 16)
        if (const unsigned bits = mask.At(data + end - 16))
            return end - 16 + 31 - static_cast<std::size_t>(__builtin_clz(bits));
    // The remaining places [0, end) number fewer than 16.
    return end > 0 ? LastCandidatePortable(data, end - 1, anchors) : kNoCandidate;
}

}  // namespace disksearch

#endif
