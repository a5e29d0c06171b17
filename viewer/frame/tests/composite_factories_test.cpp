// The two-image view factories over views and over small raw files the test writes: what each
// makes, the ownership on failure (the leak checker watches), and a blend of a single view
// with a true-colour view checked pixel by pixel against the mix worked out from the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CompositeFactories.h"
#include "TempDir.h"
#include "ViewBlend.h"
#include "ViewRaster.h"
#include "ViewStereoPair.h"
#include "ViewSwipe.h"
#include "ViewTrueColor.h"
#include "ViewerEntry.h"

namespace {

// Width and height differ, so mixing them up would show in the pixel checks.
constexpr int W = 12, H = 9;

// The known value of each file's pixel, so expected results need no reading back. Seed 1 at (2, 3)
// gives 2 * 4 + 3 * 9 + 20 = 55; sums above 255 wrap as a byte does.
int Pixel(int seed, int x, int y) { return (x * (seed + 3) + y * (7 + 2 * seed) + 20 * seed) & 255; }

// Writes bare pixels without a header, row after row. An empty path is returned when the file
// cannot be opened.
std::string WriteRaw(const TempDir& dir, const std::string& name, int seed) {
    std::vector<unsigned char> px(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) px[static_cast<size_t>(y) * W + x] = static_cast<unsigned char>(Pixel(seed, x, y));
    const std::string path = dir.File(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    std::fwrite(px.data(), 1, px.size(), f);
    std::fclose(f);
    return path;
}

// A raw file says nothing about its layout, so the options do: one byte from pixel to pixel and W
// bytes from row to row. Fields not set here stay zero.
CreateViewStruct RawOptions() {
    CreateViewStruct o{};
    o.aiRawType[0] = 1;
    o.iWidth = W;
    o.iHeight = H;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = W;
    o.uOptions = CVS_NO_TEMP_FILE;
    return o;
}

struct Files {
    // Has to stay the first member: members are initialised in the order of declaration, and the
    // four paths are made inside this directory.
    TempDir dir;
    std::string a, r, g, b;
    CreateViewStruct o = RawOptions();
    Files() : a(WriteRaw(dir, "a.raw", 1)), r(WriteRaw(dir, "r.raw", 2)), g(WriteRaw(dir, "g.raw", 3)), b(WriteRaw(dir, "b.raw", 4)) {}
    // The caller owns the view until a factory accepts it.
    CViewVirtual* One(const std::string& p) { return CreateView(p.c_str(), &o); }
};

}  // namespace

TEST(CompositeFactories, OverViewsMakeTheirKindAndLeaveRefusedViewsToTheCaller) {
    Files f;
    struct Case {
        const char* name;
        // The factory names are overloaded for views and for files; this pointer type selects the
        // overload that takes views.
        CViewVirtual* (*make)(CViewVirtual*, CViewVirtual*);
        bool (*isKind)(CViewVirtual*);
        bool takesColour;  // accepts a true-colour component
    } cases[] = {
        {"anaglyph", CreateAnagliphView, [](CViewVirtual* v) { return dynamic_cast<CViewAnagliph*>(v) != nullptr; }, false},
        {"stereo", CreateStereoView, [](CViewVirtual* v) { return dynamic_cast<CViewStereo*>(v) != nullptr; }, false},
        {"blend", CreateBlendView, [](CViewVirtual* v) { return dynamic_cast<CViewBlend*>(v) != nullptr; }, true},
        {"swipe", CreateSwipeView, [](CViewVirtual* v) { return dynamic_cast<CViewSwipe*>(v) != nullptr; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Once the call succeeds, the new view owns both components, so neither is deleted here.
        CViewVirtual* made = c.make(f.One(f.a), f.One(f.r));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.isKind(made));
        delete made;  // its components with it

        CViewVirtual* kept = f.One(f.a);
        ASSERT_NE(kept, nullptr);
        // A refused call must not delete the view it was given. The same view is therefore passed
        // again and read afterwards.
        EXPECT_EQ(c.make(kept, nullptr), nullptr);
        EXPECT_EQ(c.make(nullptr, kept), nullptr);
        EXPECT_EQ(kept->ImageWidth(), W);  // still the caller's, still alive

        // A true-colour view takes three files, here as red, green and blue, with options for
        // each.
        CViewVirtual* colour = CreateTrueColorView(f.r.c_str(), f.g.c_str(), f.b.c_str(), &f.o, &f.o, &f.o);
        ASSERT_NE(colour, nullptr);
        CViewVirtual* mixed = c.make(kept, colour);
        EXPECT_EQ(mixed != nullptr, c.takesColour);
        // Who deletes depends on the outcome: an accepted pair goes with the mixed view, while a
        // refused pair is still the caller's. Deleting on both paths would free the views twice.
        if (mixed) {
            delete mixed;
        } else {
            delete kept;
            delete colour;
        }
    }
}

TEST(CompositeFactories, OverFilesDestroyEverythingMadeWhenAComponentFails) {
    Files f;
    const std::string missing = f.dir.File("missing.raw");
    // The casts select the overloads that take file paths, which a braced list could not deduce
    // from the bare names.
    for (auto make : {static_cast<CViewVirtual* (*)(const char*, const char*, CreateViewStruct*, CreateViewStruct*)>(CreateAnagliphView),
                      static_cast<CViewVirtual* (*)(const char*, const char*, CreateViewStruct*, CreateViewStruct*)>(CreateStereoView)}) {
        CViewVirtual* ok = make(f.a.c_str(), f.r.c_str(), &f.o, &f.o);
        EXPECT_NE(ok, nullptr);
        delete ok;
        // The first view can be opened and the second cannot, so the factory has to destroy the
        // first itself: the caller gets null and has nothing to delete.
        EXPECT_EQ(make(f.a.c_str(), missing.c_str(), &f.o, &f.o), nullptr);
        EXPECT_EQ(make(missing.c_str(), f.a.c_str(), &f.o, &f.o), nullptr);
        EXPECT_EQ(make(f.a.c_str(), nullptr, &f.o, &f.o), nullptr);
        // Both paths are good here; the missing options of the second file alone are enough to
        // fail.
        EXPECT_EQ(make(f.a.c_str(), f.r.c_str(), &f.o, nullptr), nullptr);
    }
    // A side of three paths with a missing blue file fails as a whole.
    EXPECT_EQ(CreateSwipeView(f.a.c_str(), "", "", f.r.c_str(), f.g.c_str(), missing.c_str(), &f.o, nullptr, nullptr,
                              &f.o, &f.o, &f.o),
              nullptr);
    EXPECT_EQ(CreateBlendView("", "", "", f.r.c_str(), "", "", &f.o, nullptr, nullptr, &f.o, nullptr, nullptr), nullptr);
}

TEST(CompositeFactories, BlendOverFilesMixesASingleViewWithATrueColourView) {
    Files f;
    // The first side has one path and becomes a grey view; the second has three and becomes a
    // true-colour view.
    CViewVirtual* made = CreateBlendView(f.a.c_str(), "", nullptr, f.r.c_str(), f.g.c_str(), f.b.c_str(), &f.o, nullptr,
                                         nullptr, &f.o, &f.o, &f.o);
    ASSERT_NE(made, nullptr);
    auto* blend = dynamic_cast<CViewBlend*>(made);
    ASSERT_NE(blend, nullptr);
    // The image is prepared and activated before it is drawn; the mix is set in between.
    ASSERT_EQ(blend->PrepareImage(nullptr, nullptr), 1);
    blend->ActiveView(1);
    // 96 is the share of the first side out of 128, which leaves 32 for the second, as in the sum
    // below.
    ASSERT_EQ(blend->ViewProc(17, nullptr, 96), 1);
    std::vector<unsigned char> dib(static_cast<size_t>(W) * H * 3, 0);
    blend->DrawRect(nullptr, dib.data(), W * 3, 0, 0, 0, 0, W, H, 1.0, 0, 1, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Bytes of a pixel are blue, green, red; the first side is grey.
            const int first = Pixel(1, x, y);
            // Seeds 4, 3 and 2 belong to the blue, green and red files, so the order here is that
            // of the bytes.
            const int second[3] = {Pixel(4, x, y), Pixel(3, x, y), Pixel(2, x, y)};
            // The weights add up to 128, so the shift by 7 brings the sum back to a byte. For blue
            // at (0, 0), first is 20 and second is 80: (96 * 20 + 32 * 80) >> 7 = 4480 >> 7 = 35.
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(dib[(static_cast<size_t>(y) * W + x) * 3 + k], (96 * first + 32 * second[k]) >> 7)
                    << x << "," << y << " byte " << k;
        }
    delete made;
}
