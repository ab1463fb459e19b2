/*
 * These tests check how resolvePixelFragments folds a pixel's fragment list into one premultiplied
 * colour, using a shader that looks colours up by element. Fragments live in one growable array
 * and are joined by index: next links fragments that share the pixel side by side, and behind
 * links a layer farther back. Resolving starts at a fragment index, where -1 means an empty pixel.
 * Holdout weight is added into a double passed by pointer, and a shadow flag and a first-opaque
 * output change what is visited and reported.
 */
#include "render/software/pixel_fragments.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Gives each element a fixed colour.
class TableShader : public FragmentShader {
public:
    // A negative element is mapped through -2 - element, so -3 reads element 1's colour. An
    // element of -1 maps to -1, which no table holds, so map::at would throw. The hidden-fill test
    // depends on -1 fragments never being shaded.
    ColorRGBA shade(SurfaceSample& sample, const FragmentPlanes&, double, double, bool, int mode,
                    int, int) override {
        seenElements.push_back(sample.element);
        lastMode = mode;
        int element = sample.element >= 0 ? sample.element : -2 - sample.element;
        return colors.at(element);
    }
    std::map<int, ColorRGBA> colors;
    std::vector<int> seenElements;
    int lastMode = -1;
};

struct Fixture {
    // The hit, sampler and object tables are sized to the element count, and no element has an
    // object.
    explicit Fixture(int elements) {
        tables.hits.resize(static_cast<size_t>(elements));
        tables.samplers.resize(static_cast<size_t>(elements));
        tables.objects.assign(static_cast<size_t>(elements), nullptr);
    }
    // A behind of -1 means there is no layer behind. The return value is the fragment's index in
    // the array, which link and resolve take.
    int add(int element, double weight, int behind = -1) {
        PixelFragment f;
        f.element = element;
        f.weight = weight;
        f.behind = behind;
        return fragments.append(f);
    }
    void link(int a, int b) { fragments[a].next = b; }
    // This forwards the fixture's arrays, tables and shader, with fixed flags and a zero pixel
    // position. The shaded flag it receives is discarded.
    ColorRGBA resolve(int first, double* holdout, bool shadow = false, int* firstOpaque = nullptr) {
        ColorRGBA result;
        bool shaded = false;
        return resolvePixelFragments(result, fragments, first, tables, shader, false, holdout,
                                     &shaded, shadow, firstOpaque, 0, 0);
    }
    GrowArray<PixelFragment> fragments;
    TileElementTables tables;
    TableShader shader;
};

void expectColor(const ColorRGBA& expected, const ColorRGBA& c) {
    EXPECT_NEAR(expected.r, c.r, 1e-6);
    EXPECT_NEAR(expected.g, c.g, 1e-6);
    EXPECT_NEAR(expected.b, c.b, 1e-6);
    EXPECT_NEAR(expected.a, c.a, 1e-6);
}

}  // namespace

TEST(ResolvePixelFragments, EmptyListAndHalfCoverage) {
    Fixture f(1);
    f.shader.colors[0] = ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f);
    double holdout = 0.25;
    // An empty list gives transparent black and leaves the holdout at its 0.25.
    expectColor(ColorRGBA(0, 0, 0, 0), f.resolve(-1, &holdout));
    EXPECT_EQ(0.25, holdout);
    int a = f.add(0, 0.5);
    // A weight of 0.5 scales the whole premultiplied colour, (0.2, 0.4, 0.6, 1) × 0.5.
    expectColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.5f), f.resolve(a, &holdout));
    EXPECT_EQ(0.25, holdout);
}

TEST(ResolvePixelFragments, HalfTransparentOverOpaque) {
    Fixture f(2);
    f.shader.colors[0] = ColorRGBA(0.5f, 0.0f, 0.0f, 0.5f);  // premultiplied red at half
    f.shader.colors[1] = ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f);
    int back = f.add(1, 1.0);
    int front = f.add(0, 1.0, back);
    double holdout = 0;
    // front + back x (1 - 0.5)
    expectColor(ColorRGBA(0.5f, 0.0f, 0.5f, 1.0f), f.resolve(front, &holdout));
    // In shadow mode the behind-list is not visited.
    double shadowHoldout = 0;
    int firstOpaque = -1;
    expectColor(ColorRGBA(0.5f, 0.0f, 0.0f, 0.5f),
                f.resolve(front, &shadowHoldout, true, &firstOpaque));
    // The first opaque fragment is reported by its element, 0 here, and the shader was called in
    // mode 8.
    EXPECT_EQ(0, firstOpaque);
    EXPECT_EQ(8, f.shader.lastMode);
}

TEST(ResolvePixelFragments, Holdouts) {
    Fixture f(2);
    f.shader.colors[0] = ColorRGBA(0, 0, 0, -1);  // a holdout material
    f.shader.colors[1] = ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f);
    double holdout = 0;
    int alone = f.add(0, 1.0);
    // A holdout's negative alpha leaves no colour and adds its full weight of 1 to the holdout.
    expectColor(ColorRGBA(0, 0, 0, 0), f.resolve(alone, &holdout));
    EXPECT_EQ(1.0, holdout);

    // Something opaque behind shows through; the share is the behind-list's.
    int back = f.add(1, 1.0);
    int over = f.add(0, 1.0, back);
    holdout = 0;
    expectColor(ColorRGBA(0, 1, 0, 1), f.resolve(over, &holdout));
    EXPECT_EQ(0.0, holdout);

    // A holdout beside an opaque fragment counts its own weight only.
    int left = f.add(0, 0.5);
    int right = f.add(1, 0.5);
    f.link(left, right);
    holdout = 0;
    // Only the green half shows, (0, 1, 0, 1) × 0.5, and the holdout gets its own 0.5.
    expectColor(ColorRGBA(0, 0.5f, 0, 0.5f), f.resolve(left, &holdout));
    EXPECT_EQ(0.5, holdout);
}

TEST(ResolvePixelFragments, HiddenFillAndEmptyInterior) {
    Fixture f(2);
    f.shader.colors[1] = ColorRGBA(1, 1, 1, 1);
    int fill = f.add(-3, 0.5);  // element 1 as its hidden fill
    int empty = f.add(-1, 0.5);
    f.link(fill, empty);
    double holdout = 0;
    int firstOpaque = -1;
    // White scaled by the fill's 0.5, while the empty -1 fragment adds nothing. firstOpaque holds
    // the fill's stored element, -3, not the mapped 1.
    expectColor(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), f.resolve(fill, &holdout, true, &firstOpaque));
    ASSERT_EQ(1u, f.shader.seenElements.size());
    EXPECT_EQ(-3, f.shader.seenElements[0]);
    EXPECT_EQ(-3, firstOpaque);
}
