#pragma once
// Vectors in log lines, the way engines usually print them: "(1.0, -2.5, 0.0)",
// one decimal, halves rounded away from zero.
#include <cmath>
#include <cstdio>
#include <string>

#include "base/math.h"

namespace sprinkle {

inline std::string vecText(Vec3 v) {
    auto r = [](float f) {
        double d = std::round(double(f) * 10) / 10;
        return d == 0 ? 0.0 : d;  // no "-0.0"
    };
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", r(v.x), r(v.y), r(v.z));
    return buf;
}

}  // namespace sprinkle
