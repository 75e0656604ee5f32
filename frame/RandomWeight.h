#pragma once
// Weighted and uniform random choices drawn from the engine's random stream.

#include "engine/core/Random.h"

#include <cstddef>
#include <limits>
#include <span>
#include <utility>
#include <vector>

class RandomWeight {
public:
    // A key with probability weight / sum: r is drawn from [0, sum) and the first entry, in
    // order, whose running total exceeds r wins. No entries or a sum of 0 or less: T{}.
    template <class T, class Range>
    static T Randomize(const Range& weightedDictionary)
    {
        long long sum = 0;
        for (const auto& [key, weight] : weightedDictionary) sum += weight;
        if (sum <= 0 || sum > std::numeric_limits<int>::max()) return T{};
        const int r = engine::Random::Range(0, int(sum));
        long long total = 0;
        for (const auto& [key, weight] : weightedDictionary) {
            total += weight;
            if (r < total) return key;
        }
        return T{};
    }
    template <class T>
    static T Randomize(const std::vector<std::pair<T, int>>& weightedDictionary)
    {
        return Randomize<T, std::vector<std::pair<T, int>>>(weightedDictionary);
    }
    // A weighted index by the same rule; 0 when nothing is chosen.
    static int Randomize(std::span<const int> weights)
    {
        std::vector<std::pair<int, int>> indexed;
        indexed.reserve(weights.size());
        for (std::size_t i = 0; i < weights.size(); ++i) indexed.emplace_back(int(i), weights[i]);
        return Randomize<int>(indexed);
    }
};

class MathExtentions {
public:
    // r is drawn from [0, sum]; each weight in order is taken off r, and the first index at
    // which r is no more than the smallest positive float wins; 0 when none does.
    static int GetRandomIndexForWeights(std::span<const float> weights)
    {
        float sum = 0.f;
        for (float w : weights) sum += w;
        float r = engine::Random::Range(0.f, sum);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            r -= weights[i];
            if (r <= std::numeric_limits<float>::denorm_min()) return int(i);
        }
        return 0;
    }
};

class IListExtensions {
public:
    // In place: element i swaps with one drawn from [i, n), for i from 0 to n - 2.
    template <class List>
    static void Shuffle(List& list)
    {
        const int n = int(std::size(list));
        for (int i = 0; i + 1 < n; ++i) {
            const int j = engine::Random::Range(i, n);
            using std::swap;
            swap(list[std::size_t(i)], list[std::size_t(j)]);
        }
    }
};

class ListExtension {
public:
    // A uniformly drawn element; T{} for an empty list.
    template <class T>
    static T RandomObject(const std::vector<T>& list)
    {
        if (list.empty()) return T{};
        return list[std::size_t(engine::Random::Range(0, int(list.size())))];
    }
};
