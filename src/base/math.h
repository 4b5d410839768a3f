/*
 * Float arithmetic on small values passed and returned by copy, with no shared state, so calls may
 * come in any order. Equality compares each component exactly, with no tolerance, so results of
 * different calculations may differ by a rounding step and compare unequal.
 */
#pragma once
// Small value types shared by the whole game: world units, degrees, colours.
#include <cmath>

namespace sprinkle {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    // Leaving out z puts the point on the z = 0 plane.
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// t is not clamped: below 0 or above 1 the result runs past the ends. From 2 to 6, t = 0.25 gives
// 3 and t = 1.5 gives 8.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// x, y, width, height; for clip rectangles each is a fraction 0..1 of the picture.
struct Rect {
    // The default covers the whole picture, so an untouched clip rectangle cuts nothing off.
    float x = 0, y = 0, w = 1, h = 1;
    bool operator==(const Rect&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadToDeg = 57.29578f;

}  // namespace sprinkle
