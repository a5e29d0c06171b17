// Automatic binding: the integer pixel offset between two north-up georeferenced rasters of
// one scene, by voting over FFT-correlated patches of the second raster.
// Each patch and the window of the first raster around its predicted place are taken less
// their means and tapered at their edges, then matched by phase correlation (unit
// cross-power spectrum). A patch votes when the surface's peak stands out of the next
// peaks and holds a clear share of the surface's energy; the offset must win a majority of
// the votes. Scenes without texture (flat, or smooth like a plane) give no vote and fail.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MemoryMapRDP.h"

// Record of tag 302, "Frame geo coordinates" (72 bytes).
struct FrameGeoCoordinatesTag {
    int32_t length = 72;
    int32_t copy = 1;
    double leftUpLat = 0, leftUpLon = 0;
    double rightUpLat = 0, rightUpLon = 0;
    double leftDownLat = 0, leftDownLon = 0;
    double rightDownLat = 0, rightDownLon = 0;
};
static_assert(sizeof(FrameGeoCoordinatesTag) == 72);

constexpr int kTagFrameGeo = 302;

// Working set of one binding run. The two complex rasters are made once per run.
struct MFStructForAutomaticBindingPath {
    MFStructForAutomaticBindingPath(CMemoryMapRDP& firstRaster, CMemoryMapRDP& secondRaster)
        : first(&firstRaster), second(&secondRaster) {}
    MFStructForAutomaticBindingPath(const MFStructForAutomaticBindingPath&) = delete;
    MFStructForAutomaticBindingPath& operator=(const MFStructForAutomaticBindingPath&) = delete;

    CMemoryMapRDP* first;
    CMemoryMapRDP* second;
    int32_t patchWidth = 0, patchHeight = 0, stepX = 0, stepY = 0, marginX = 0, marginY = 0;
    FrameGeoCoordinatesTag firstCorners, secondCorners;
    int64_t fftOrderX = 0, fftOrderY = 0, fftWidth = 0, fftHeight = 0;
    CMemoryMapRDP window;  // type 9, fftWidth x fftHeight: the window of the first raster
    CMemoryMapRDP patch;   // the same: the patch of the second, then the surface
    int64_t patchRow = 0, patchColumn = 0;
};

// Votes for one offset: two ratios per vote (first / second peak, first / third peak).
class BStatBindingBlock {
public:
    BStatBindingBlock() = default;
    BStatBindingBlock(int x, int y) : dx(x), dy(y) {}
    void AddValue(float ratio1, float ratio2) {
        ratios.push_back(ratio1);
        ratios.push_back(ratio2);
    }
    int64_t Votes() const { return static_cast<int64_t>(ratios.size() / 2); }
    void Trace() const {}

    int32_t dx = 0, dy = 0;
    std::vector<float> ratios;
};

// The ballot; copies duplicate the blocks.
class BStatBinding {
public:
    BStatBinding() = default;
    BStatBinding(const BStatBinding& other) { *this = other; }
    BStatBinding& operator=(const BStatBinding& other);
    ~BStatBinding() = default;

    void AddValue(int dx, int dy, float ratio1, float ratio2);
    // 0 with the offset of the most votes; 1 no blocks; 2 the highest count is shared;
    // 3 no majority (see kBindNoMajority).
    int iGetOffset(int& dx, int& dy) const;
    void Clear();
    void Trace() const {}

    int32_t tried = 0;
    std::vector<std::unique_ptr<BStatBindingBlock>> blocks;
};

// Codes of iAutomaticBinding.
enum : int {
    kBindDone = 0,
    kBindNoPatch = 1,      // no patch was accepted
    kBindTie = 2,          // two or more offsets share the highest vote
    kBindNoMajority = 3,   // the leading offset holds no more than half of the votes, or it
                           // has one vote while more than one patch was tried
    kBindNoFrame = 10,     // either raster lacks tag 302
    kBindNotNorthUp = 20,  // either frame is not a north-up rectangle
    kBindPixelSize = 30,   // pixel sizes differ by more than 3 % on an axis
    kBindSettings = 40,    // rasters without pixels or below 2 x 2, patch larger than the
                           // second raster, step below 1, negative margin, transform side
                           // outside 64 .. 2^29
};

// dx, dy (second raster column / row minus first raster column / row of one ground point)
// are written only with result 0.
int iAutomaticBinding(CMemoryMapRDP& first, CMemoryMapRDP& second, int patchWidth, int patchHeight,
                      int stepX, int stepY, int marginX, int marginY, int threads, int& dx,
                      int& dy);

// One patch at (patchColumn, patchRow): 0 done (accepted or rejected), 10 correlation failed.
int iAutomaticBindingPath(MFStructForAutomaticBindingPath& path, BStatBinding& ballot, int threads);
