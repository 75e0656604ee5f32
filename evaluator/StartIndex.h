#pragma once
// Which matchers of a registration list may begin at a character, from their StartCharacters, in
// list order. The engine asks only those, so a token costs the matchers that could take it.

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "evaluator/Token.h"

namespace evaluator {

template <class Matcher>
class StartIndex {
public:
    using List = std::vector<std::shared_ptr<Matcher>>;

    // Builds the index again when `list` holds other objects than at the last build (a caller
    // may change a registration list at any time). The objects seen are kept alive, so a new
    // matcher can never take an old one's address and pass for it.
    void Refresh(const List& list)
    {
        if (Holds(list))
            return;
        _seen.assign(list.begin(), list.end());
        std::array<std::uint32_t, kBuckets + 1> counts{};
        std::array<CharacterSet, 64> kept;
        ForEachStart(list, kept, true, [&](std::size_t bucket, std::uint32_t) { ++counts[bucket + 1]; });
        for (std::size_t b = 0; b < kBuckets; ++b)
            counts[b + 1] += counts[b];
        _offsets = counts;
        _positions.resize(counts[kBuckets]);
        ForEachStart(list, kept, false,
            [&](std::size_t bucket, std::uint32_t position) { _positions[counts[bucket]++] = position; });
    }

    // Positions in the list of the matchers that may begin at `c`, ascending.
    std::span<const std::uint32_t> At(char16_t c) const
    {
        const std::size_t b = c < 128 ? c : kOtherBucket;
        return std::span<const std::uint32_t>(_positions.data() + _offsets[b], _offsets[b + 1] - _offsets[b]);
    }

private:
    static constexpr std::size_t kOtherBucket = 128; // every character beyond ASCII
    static constexpr std::size_t kBuckets = 129;

    bool Holds(const List& list) const
    {
        if (list.size() != _seen.size())
            return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] != _seen[i])
                return false;
        return true;
    }

    // Calls fn(bucket, position) for every character bucket of every matcher, position ascending.
    // The sets of the first matchers are kept from the first call, so each is asked once.
    template <class Fn>
    static void ForEachStart(const List& list, std::array<CharacterSet, 64>& kept, bool first, Fn&& fn)
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i])
                continue;
            const bool keep = i < kept.size();
            const CharacterSet set = keep && !first ? kept[i] : list[i]->StartCharacters();
            if (keep && first)
                kept[i] = set;
            const auto position = static_cast<std::uint32_t>(i);
            for (int w = 0; w < 2; ++w)
                for (std::uint64_t bits = set.AsciiWord(w); bits != 0; bits &= bits - 1)
                    fn(static_cast<std::size_t>(w * 64 + std::countr_zero(bits)), position);
            if (set.Other())
                fn(kOtherBucket, position);
        }
    }

    List _seen;
    std::vector<std::uint32_t> _positions;
    std::array<std::uint32_t, kBuckets + 1> _offsets{};
};

} // namespace evaluator
