// SPDX-License-Identifier: Apache-2.0
#include "candidate_scan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace disksearch {
namespace {

// The scalar test of one start reads the byte at each anchor's offset from at, so at plus both
// offsets must lie in data.
bool BothAccept(const std::uint8_t *at, const ScanAnchors &anchors)
{
    return anchors.rare.Accepts(at[anchors.rare.offset]) && anchors.second.Accepts(at[anchors.second.offset]);
}

#if defined(__SSE2__)
// The places among the 16 from at whose bytes under both anchors are accepted, one bit each.
class PairMask {
public:
    // Each anchor's value and other case are copied into all 16 lanes, so one compare tests 16
    // starts.
    explicit PairMask(const ScanAnchors &anchors)
        : anchors_(anchors),
          rareValue_(_mm_set1_epi8(static_cast<char>(anchors.rare.value))),
          rareOther_(_mm_set1_epi8(static_cast<char>(anchors.rare.otherCase))),
          secondValue_(_mm_set1_epi8(static_cast<char>(anchors.second.value))),
          secondOther_(_mm_set1_epi8(static_cast<char>(anchors.second.otherCase)))
    {
    }

    unsigned At(const std::uint8_t *at) const
    {
        const __m128i rare = Load(at + anchors_.rare.offset);
        const __m128i second = Load(at + anchors_.second.offset);
        // A lane is set when the rare byte equals either of its cases and the second byte does
        // too. Where a byte has no other case, both compares test the same value.
        const __m128i hits =
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(rare, rareValue_), _mm_cmpeq_epi8(rare, rareOther_)),
                          _mm_or_si128(_mm_cmpeq_epi8(second, secondValue_), _mm_cmpeq_epi8(second, secondOther_)));
        // movemask keeps each lane's top bit, which a matching compare sets, so bit k stands for
        // the start at plus k.
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    }

private:
    static __m128i Load(const std::uint8_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

    const ScanAnchors &anchors_;
    __m128i rareValue_, rareOther_, secondValue_, secondOther_;
};
#endif

#if !defined(__SSE2__)
std::size_t FirstByMemchr(const std::uint8_t *data, std::size_t from, std::size_t last,
                          const ScanAnchors &anchors)
{
    const std::uint8_t *column = data + anchors.rare.offset;
    for (std::size_t i = from; i <= last;) {
        // The length last+1-i covers starts i through last in the rare anchor's column.
        const void *found = std::memchr(column + i, anchors.rare.value, last + 1 - i);
        if (!found)
            return kNoCandidate;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t *>(found) - column);
        if (anchors.second.Accepts(data[i + anchors.second.offset]))
            return i;
        // Step past a rare-byte hit whose second anchor fails, or memchr would find the same hit
        // again.
        ++i;
    }
    return kNoCandidate;
}

std::size_t LastByMemrchr(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors)
{
    const std::uint8_t *column = data + anchors.rare.offset;
    for (std::size_t count = last + 1; count > 0;) {
        const void *found = memrchr(column, anchors.rare.value, count);
        if (!found)
            return kNoCandidate;
        const auto i = static_cast<std::size_t>(static_cast<const std::uint8_t *>(found) - column);
        if (anchors.second.Accepts(data[i + anchors.second.offset]))
            return i;
        // Setting count to i drops the rejected hit and everything after it from the next backward
        // search.
        count = i;
    }
    return kNoCandidate;
}
#endif

}  // namespace

std::size_t FirstCandidate(const std::uint8_t *data, std::size_t from, std::size_t last,
                           const ScanAnchors &anchors)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const PairMask mask(anchors);
    // last - i >= 15 keeps start i+15 within last, and i <= last is tested first so the
    // subtraction cannot wrap. From 0 to 20, starts 0 to 15 go in one block and 16 to 20 go to the
    // loop below. ctz picks the lowest set bit, which is the earliest start.
    for (; i <= last && last - i >= 15; i += 16)
        if (const unsigned bits = mask.At(data + i))
            return i + static_cast<std::size_t>(__builtin_ctz(bits));
#else
    // memchr finds only one byte value, so only a rare anchor that accepts a single byte takes
    // this path.
    if (anchors.rare.Single())
        return FirstByMemchr(data, from, last, anchors);
#endif
    for (; i <= last; ++i)
        if (BothAccept(data + i, anchors))
            return i;
    return kNoCandidate;
}

std::size_t LastCandidate(const std::uint8_t *data, std::size_t last, const ScanAnchors &anchors)
{
    std::size_t end = last + 1;  // places [0, end) are left
#if defined(__SSE2__)
    const PairMask mask(anchors);
    // Blocks run backward over [end-16, end), and the highest set bit is the last start. With end
    // 21 and bits 8, 31 minus clz gives 3, so the result is 5 plus 3, that is 8.
    for (; end >= 16; end -= 16)
        if (const unsigned bits = mask.At(data + end - 16))
            return end - 16 + 31 - static_cast<std::size_t>(__builtin_clz(bits));
#else
    if (anchors.rare.Single())
        return LastByMemrchr(data, last, anchors);
#endif
    for (; end > 0; --end)
        if (BothAccept(data + end - 1, anchors))
            return end - 1;
    return kNoCandidate;
}

}  // namespace disksearch
