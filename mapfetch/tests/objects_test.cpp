// Rectangles, rasters and the frame conversion of the exported factories.
#include <gtest/gtest.h>

#include "tf_objects.h"
#include "tilefetch/tilefetch.h"

namespace {

// Takes over the one reference a factory returns and drops it at scope end; T is deduced from the
// pointer. Keep one Ref per reference, since a second on the same pointer would release it twice.
template <class T>
struct Ref {
    T* p;
    explicit Ref(T* q) : p(q) {}
    ~Ref() {
        // FrameToRectangle wraps its result before asserting on it, so a null pointer can reach
        // this destructor.
        if (p) p->releaseRef();
    }
    T* operator->() const { return p; }
};

}  // namespace

TEST(TilefetchObjects, NullSourcesGiveEmptyObjects) {
    Ref rect(tfCreateRectangle(nullptr));
    ASSERT_TRUE(rect.p);
    EXPECT_EQ(rect->top(), 0);
    EXPECT_EQ(rect->bottom(), 0);
    EXPECT_EQ(rect->left(), 0);
    EXPECT_EQ(rect->right(), 0);
    Ref raster(tfCreateRaster(nullptr));
    EXPECT_EQ(raster->width(), 0);
    EXPECT_EQ(raster->height(), 0);
    Ref color(tfCreateColorRaster(nullptr));
    EXPECT_EQ(color->red(), nullptr);
    Ref height(tfCreateHeightRaster(nullptr));
    EXPECT_EQ(height->heights(), nullptr);
}

TEST(TilefetchObjects, EdgeSettersStoreUnchangedAndCopiesTakeThem) {
    Ref rect(tfCreateRectangle(nullptr));
    rect->setTop(-5);  // no ordering check
    rect->setBottom(7.25);
    // 190 is past 180 and left exceeds right; the setter neither wraps nor swaps, unlike the frame
    // factory, which turns 190 into -170.
    rect->setLeft(190);
    rect->setRight(-3);
    Ref copy(tfCreateRectangle(rect.p));
    EXPECT_EQ(copy->top(), -5);
    EXPECT_EQ(copy->bottom(), 7.25);
    EXPECT_EQ(copy->left(), 190);
    EXPECT_EQ(copy->right(), -3);
    // Extra references keep the object alive until the last release.
    copy->addRef();
    copy->releaseRef();
    EXPECT_EQ(copy->left(), 190);
}

TEST(TilefetchObjects, ColourRasterResizesAndKeepsPixelsOnSameSize) {
    Ref r(tfCreateColorRaster(nullptr));
    r->setWidth(-5);
    EXPECT_EQ(r->width(), 0);
    r->setHeight(100);
    EXPECT_EQ(r->red(), nullptr) << "0 x 100 has no planes";
    r->setWidth(100);
    ASSERT_TRUE(r->red() && r->green() && r->blue());
    EXPECT_EQ(r->red(), static_cast<const TfColorRaster*>(r.p)->red());
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(r->red()[i] | r->green()[i] | r->blue()[i], 0);
    // Index 9999 is the last pixel of 100 x 100; the value marks whether the plane was replaced.
    r->red()[9999] = 7;
    r->setWidth(100);  // unchanged: pixels stay
    EXPECT_EQ(r->red()[9999], 7);
    r->setWidth(200);  // changed: 20,000 zero bytes per plane
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(r->red()[i], 0);
    r->red()[19999] = 1;  // the whole plane is writable (ASan checks the size)
    r->setWidth(0);
    EXPECT_EQ(r->red(), nullptr);
}

TEST(TilefetchObjects, RasterTooLargeStaysWithoutPlanes) {
    Ref r(tfCreateColorRaster(nullptr));
    r->setWidth(1 << 20);
    r->setHeight(1 << 20);  // 2^40 pixels: refused, not overflowed
    EXPECT_EQ(r->red(), nullptr);
    Ref h(tfCreateHeightRaster(nullptr));
    h->setWidth(70000);
    // 70000 x 70000 is 4,900,000,000, which 32-bit arithmetic would wrap to 605,032,704, a size
    // that looks plausible.
    h->setHeight(70000);
    EXPECT_EQ(h->heights(), nullptr);
}

TEST(TilefetchObjects, CopiesOfColourAndHeightRasters) {
    Ref src(tfCreateColorRaster(nullptr));
    src->setLeft(1);
    src->setWidth(3);
    src->setHeight(2);
    // Index 5 is the last pixel of 3 x 2. Different values at different places show a swapped
    // plane or a short copy.
    src->red()[5] = 9;
    src->green()[0] = 8;
    src->blue()[1] = 7;
    Ref copy(tfCreateColorRaster(src.p));
    EXPECT_EQ(copy->left(), 1);
    ASSERT_EQ(copy->width(), 3);
    ASSERT_EQ(copy->height(), 2);
    EXPECT_NE(copy->red(), src->red());
    EXPECT_EQ(copy->red()[5], 9);
    EXPECT_EQ(copy->green()[0], 8);
    EXPECT_EQ(copy->blue()[1], 7);

    Ref hs(tfCreateHeightRaster(nullptr));
    hs->setWidth(2);
    hs->setHeight(2);
    hs->heights()[3] = -123;
    Ref hc(tfCreateHeightRaster(hs.p));
    EXPECT_EQ(hc->heights()[3], -123);
}

// A source that reports only two of its three planes.
class TwoPlanes : public tilefetch::ColorRasterImpl {
public:
    // Just the const accessor reports null; red() and green() still give real planes to fill.
    const uint8_t* blue() const override { return nullptr; }
};

TEST(TilefetchObjects, ColourCopyOfASourceWithTwoPlanesStaysZero) {
    auto* src = new TwoPlanes();
    src->setWidth(4);
    src->setHeight(4);
    src->red()[0] = 200;
    src->green()[0] = 100;
    Ref copy(tfCreateColorRaster(src));
    src->releaseRef();
    ASSERT_EQ(copy->width(), 4);
    ASSERT_TRUE(copy->red());
    // The copy gets its size and planes, but with one source plane missing none is filled: the 200
    // and 100 do not come across.
    EXPECT_EQ(copy->red()[0], 0);
    EXPECT_EQ(copy->green()[0], 0);
}

TEST(TilefetchObjects, NormalisedCoordinates) {
    struct Case {
        double in, lat, lon;
    } cases[] = {
        {0, 0, 0},        {90, 90, 90},      {100, 80, 100},    {-100, -80, -100}, {270, -90, -90},
        {180, 0, 180},    {-180, 0, -180},   {190, -10, -170},  {-190, 10, 170},   {540, 0, -180},
        {95, 85, 95},     {360, 0, 0},       {-270, 90, 90},
    };
    // Latitude folds back at a pole, so 100 gives 180 - 100 = 80; longitude wraps by 360, so 190
    // gives -170. Both 180 and -180 stay as they are, while 540 comes out as -180.
    for (const auto& c : cases) {
        EXPECT_NEAR(tilefetch::NormalizeLatitude(c.in), c.lat, 1e-12) << c.in;
        EXPECT_NEAR(tilefetch::NormalizeLongitude(c.in), c.lon, 1e-12) << c.in;
    }
}

TEST(TilefetchObjects, FrameToRectangle) {
    // A null frame gives no object, unlike a null source to tfCreateRectangle, which gives an
    // empty one.
    EXPECT_EQ(tfCreateRectangleFromFrame(nullptr), nullptr);
    struct Case {
        double frame[8];
        double left, right, top, bottom;
    } cases[] = {
        {{10, 44, 20, 44, 20, 46, 10, 46}, 10, 20, 46, 44},
        {{170, 10, -170, 10, -170, 12, 170, 12}, 170, -170, 12, 10},  // crosses 180
        {{10, 95, 11, 40, 11, 41, 10, 41}, 10, 11, 85, 40},           // 95 folds to 85
        {{190, 0, 200, 0, 200, 1, 190, 1}, -170, -160, 1, 0},         // wrapped longitudes
        {{-10, 0, 170, 0, 170, 1, -10, 1}, -10, 170, 1, 0},           // exactly 180 wide: no crossing
    };
    // The outer longitudes become left and right unless they lie more than 180 apart: 170 and -170
    // differ by 340, so left is 170 and right -170, while -10 and 170 differ by exactly 180 and
    // stay in order.
    for (const auto& c : cases) {
        Ref r(tfCreateRectangleFromFrame(c.frame));
        ASSERT_TRUE(r.p);
        EXPECT_EQ(r->left(), c.left);
        EXPECT_EQ(r->right(), c.right);
        EXPECT_EQ(r->top(), c.top);
        EXPECT_EQ(r->bottom(), c.bottom);
        EXPECT_EQ(r->width(), 0);
        EXPECT_EQ(r->height(), 0);
    }
}
