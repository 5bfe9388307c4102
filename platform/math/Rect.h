#pragma once

#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// An axis-aligned 2-D rectangle: position (x, y) of its minimum corner and its size. A negative
/// width or height is kept as given; `Contains` and `Overlaps` can treat such rects as flipped.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    /// The rect spanning [xMin, xMax] x [yMin, yMax].
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    /// The setters move one edge and keep the opposite edge where it was.
    constexpr void SetXMin(float value) {
        const float oldMax = xMax();
        x = value;
        width = oldMax - x;
    }
    constexpr void SetYMin(float value) {
        const float oldMax = yMax();
        y = value;
        height = oldMax - y;
    }
    constexpr void SetXMax(float value) { width = value - x; }
    constexpr void SetYMax(float value) { height = value - y; }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr void SetPosition(const Vector2& value) {
        x = value.x;
        y = value.y;
    }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr void SetSize(const Vector2& value) {
        width = value.x;
        height = value.y;
    }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    /// Moves the rect so it is centred on `value`, keeping its size.
    constexpr void SetCenter(const Vector2& value) {
        x = value.x - width / 2.0f;
        y = value.y - height / 2.0f;
    }

    /// Half-open: the minimum edges are inside, the maximum edges are not, so rects that tile a
    /// plane claim each point exactly once.
    constexpr bool Contains(const Vector2& point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    /// Uses x and y only.
    constexpr bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }
    /// With `allowInverse`, a rect with negative width or height counts as its flipped equivalent.
    constexpr bool Contains(const Vector3& point, bool allowInverse) const {
        return allowInverse ? Normalized(*this).Contains(point) : Contains(point);
    }

    /// True when the interiors intersect; rects that only share an edge do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
               other.yMin() < yMax();
    }
    constexpr bool Overlaps(const Rect& other, bool allowInverse) const {
        return allowInverse ? Normalized(*this).Overlaps(Normalized(other)) : Overlaps(other);
    }

    /// Exact equality, as for the fields of any layout value.
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

private:
    static constexpr Rect Normalized(Rect r) {
        if (r.width < 0.0f) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0.0f) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

/// Prints "(x:…, y:…, width:…, height:…)".
std::ostream& operator<<(std::ostream& out, const Rect& r);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Rect, (), (x, y, width, height))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Rect);
