/*
 * Does the edge arithmetic for rectangles stored as a corner and a size, working out the maximum
 * edges on demand. Everything is constexpr, and a negative size is stored as given.
 */
#pragma once
// An axis-aligned rectangle (position = minimum corner, size) used for UI rectangles, screen areas,
// sprite regions and clip rectangles.

#include <glm/glm.hpp>

#include <algorithm>

namespace engine {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const glm::vec2& position, const glm::vec2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    // Edges 2, 3, 10, 7 give x 2, y 3, width 8, height 4.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr glm::vec2 Position() const { return {x, y}; }
    constexpr glm::vec2 Size() const { return {width, height}; }
    constexpr glm::vec2 Min() const { return {x, y}; }
    constexpr glm::vec2 Max() const { return {x + width, y + height}; }
    constexpr glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Minimum edges inclusive, maximum edges exclusive.
    constexpr bool Contains(const glm::vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
    }
    // The common part (zero-sized when they do not meet).
    constexpr Rect Intersect(const Rect& o) const
    {
        // Spans 0 to 10 and 6 to 20 give 6 with width 4. Spans 0 to 10 and 15 to 20 give 10 - 15 =
        // -5, clamped to width 0 at 15.
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(XMax(), o.XMax()), y1 = std::min(YMax(), o.YMax());
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
