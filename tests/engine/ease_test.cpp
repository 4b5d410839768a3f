/*
 * Checks the easing curves against numbers worked out apart from the code, and the lookup between
 * curves and their names. The reference table is matched to the engine's own table by count and by
 * name, so neither can grow alone. A curve is reached through easeByName, which gives a plain
 * function from time to progress, or null for a name it doesn't know. The later tests go the other
 * way as well, from function to name and back.
 */
#include "engine/ease.h"

#include <gtest/gtest.h>

#include <string>

using namespace sprinkle;

namespace {

// References written from the closed forms (computed in double), not from the code.
struct Curve {
    const char* name;
    float at[3];  // t = 0.25, 0.5, 0.75
};
const Curve kCurves[] = {
    {"Linear", {0.250000f, 0.500000f, 0.750000f}},
    {"InSine", {0.076120f, 0.292893f, 0.617317f}},
    {"OutSine", {0.382683f, 0.707107f, 0.923880f}},
    {"InOutSine", {0.146447f, 0.500000f, 0.853553f}},
    {"InQuad", {0.062500f, 0.250000f, 0.562500f}},
    {"OutQuad", {0.437500f, 0.750000f, 0.937500f}},
    {"InOutQuad", {0.125000f, 0.500000f, 0.875000f}},
    {"InCubic", {0.015625f, 0.125000f, 0.421875f}},
    {"OutCubic", {0.578125f, 0.875000f, 0.984375f}},
    {"InOutCubic", {0.062500f, 0.500000f, 0.937500f}},
    {"InQuart", {0.003906f, 0.062500f, 0.316406f}},
    {"OutQuart", {0.683594f, 0.937500f, 0.996094f}},
    {"InOutQuart", {0.031250f, 0.500000f, 0.968750f}},
    {"InQuint", {0.000977f, 0.031250f, 0.237305f}},
    {"OutQuint", {0.762695f, 0.968750f, 0.999023f}},
    {"InOutQuint", {0.015625f, 0.500000f, 0.984375f}},
    {"InExpo", {0.005524f, 0.031250f, 0.176777f}},
    {"OutExpo", {0.823223f, 0.968750f, 0.994476f}},
    {"InOutExpo", {0.015625f, 0.500000f, 0.984375f}},
    {"InCirc", {0.031754f, 0.133975f, 0.338562f}},
    {"OutCirc", {0.661438f, 0.866025f, 0.968246f}},
    {"InOutCirc", {0.066987f, 0.500000f, 0.933013f}},
    {"InBack", {-0.064137f, -0.087698f, 0.182590f}},
    {"OutBack", {0.817410f, 1.087697f, 1.064137f}},
    {"InOutBack", {-0.099682f, 0.500000f, 1.099682f}},
    {"InElastic", {-0.005524f, -0.015625f, 0.088388f}},
    {"OutElastic", {0.911612f, 1.015625f, 1.005524f}},
    {"InOutElastic", {0.011969f, 0.500000f, 0.988031f}},
    {"InBounce", {0.027344f, 0.234375f, 0.527344f}},
    {"OutBounce", {0.472656f, 0.765625f, 0.972656f}},
    {"InOutBounce", {0.117188f, 0.500000f, 0.882812f}},
    {"Spring", {0.663337f, 1.051016f, 0.986345f}},
};

TEST(Ease, EveryCurveMatchesItsFormulaAndEndsAtZeroAndOne) {
    int count = 0;
    easeTable(count);
    // A curve added to the engine fails here until it gets a row above.
    EXPECT_EQ(count, int(std::size(kCurves)));  // every table entry has references here
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        EaseFn f = easeByName(c.name);
        ASSERT_NE(f, nullptr);
        // The ends are checked more tightly than the middle. For InExpo the bare formula gives 2
        // to the power -10 at 0, about 0.001, which this would refuse: the curve has to start at 0
        // itself.
        EXPECT_NEAR(f(0.f), 0.f, 1e-5f);
        EXPECT_NEAR(f(1.f), 1.f, 1e-5f);
        EXPECT_NEAR(f(0.25f), c.at[0], 2e-5f);
        EXPECT_NEAR(f(0.5f), c.at[1], 2e-5f);
        EXPECT_NEAR(f(0.75f), c.at[2], 2e-5f);
    }
}

TEST(Ease, SpringAtMorePointsAndClamped) {
    const struct { float t, v; } cases[] = {
        {0.1f, 0.312877f}, {0.3f, 0.761420f}, {0.6f, 1.082105f}, {0.9f, 1.004218f},
        {-0.5f, 0.f}, {1.5f, 1.f},  // outside [0, 1] it holds the end values
    };
    for (auto c : cases) EXPECT_NEAR(ease::spring(c.t), c.v, 2e-5f) << "t=" << c.t;
}

TEST(Ease, NamesIgnoreCaseAndTheEasePrefix) {
    for (const char* n : {"OutQuad", "outquad", "easeOutQuad", "EaseOutQuad", "EASEOUTQUAD"})
        EXPECT_EQ(easeByName(n), ease::outQuad) << n;
    EXPECT_EQ(easeByName("linear"), ease::linear);
    EXPECT_EQ(easeByName("Spring"), ease::spring);
    EXPECT_EQ(easeByName("easeInOutSine"), ease::inOutSine);
    // Names that must not match: nothing at all, the prefix with nothing after it, one letter too
    // many, an unknown word, and a space inside.
    for (const char* n : {"", "ease", "OutQuadd", "punch", "Out Quad"}) EXPECT_EQ(easeByName(n), nullptr) << n;
}

TEST(Ease, NameOfEveryEntryRoundTrips) {
    int count = 0;
    const EaseEntry* table = easeTable(count);
    for (int i = 0; i < count; ++i) {
        // Two names for one function would fail here, since easeName can give back only one of
        // them.
        EXPECT_STREQ(easeName(table[i].fn), table[i].name);
        EXPECT_EQ(easeByName(std::string("ease") + table[i].name), table[i].fn);
    }
    EXPECT_STREQ(easeName(nullptr), "none");
    // A function that isn't in the table still gets a printable name.
    EXPECT_STREQ(easeName([](float t) { return t * 0.5f; }), "custom");
}

}  // namespace
