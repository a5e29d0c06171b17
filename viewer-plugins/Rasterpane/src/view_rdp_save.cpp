// The view of an internal raster file: SaveBox, a box of the image as a new internal raster
// file with its georeferencing tags adjusted to the box.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "RdpRecords.h"
#include "ResourceStrings.h"
#include "ViewRasterRDP.h"
#include "plat/mfc/exceptions.h"
#include "plat/mfc/file.h"
#include "plat/ui/msgbox.h"

using namespace rasterpane;

namespace {

constexpr int kCreateErrorString = 201;
constexpr DWORD kSourceMode = 272;  // rows in order, read

// The quadratic through (0, s), ((W - 1) / 2, m) and (W - 1, e) at x.
double RowQuadratic(double s, double m, double e, double w1, double x) {
    if (w1 <= 0) return s;  // a one-pixel row: every position is its first pixel
    const double a = (2 * e - 4 * m + 2 * s) / (w1 * w1);
    const double b = (4 * m - 3 * s - e) / w1;
    return a * x * x + b * x + s;
}

template <class T>
T Field(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void SetField(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Columns or rows kept from a box side of n pixels at step s.
int SampledCount(int n, int s) { return (n + s - 1) / s; }

// The tag adjustments on the new file; sw, sh the source size, s the sampling step. The new
// file's pixel (x, y) is source pixel (left + x s, top + y s).
void AdjustTags(const char* path, const RECT& box, int sw, int sh, int s) {
    const int bw = SampledCount(box.right - box.left + 1, s), bh = SampledCount(box.bottom - box.top + 1, s);
    const int lastX = box.left + (bw - 1) * s, lastY = box.top + (bh - 1) * s;
    FrameCornersTag frame;
    if (GetTag(path, 0, kTagFrameCorners, sizeof frame, &frame) && frame.length >= static_cast<int>(sizeof frame)) {
        SPoint image[4] = {{0, 0}, {sw - 1.0, 0}, {0, sh - 1.0}, {sw - 1.0, sh - 1.0}};
        SPoint geo[4];
        for (int i = 0; i < 4; ++i) geo[i] = {frame.corner[i][1], frame.corner[i][0]};
        BilinearInterpMatrix b;
        BilinearInterpolationCoefficients(&geo[0], &geo[1], &geo[2], &geo[3], &image[0], &image[1], &image[2],
                                          &image[3], &b);
        SPoint corners[4] = {{double(box.left), double(box.top)}, {double(lastX), double(box.top)},
                             {double(box.left), double(lastY)}, {double(lastX), double(lastY)}};
        for (int i = 0; i < 4; ++i) {
            SPoint g;
            InverseTransformPoint2(&b, &corners[i], &g);
            frame.corner[i][0] = g.y;
            frame.corner[i][1] = g.x;
        }
        SetTag(path, 0, kTagFrameCorners, sizeof frame, &frame);
    }
    std::vector<unsigned char> geocoding(kGeocodingTagSize);
    if (GetTag(path, 0, kTagGeocoding, kGeocodingTagSize, geocoding.data()) &&
        Field<int32_t>(geocoding.data()) >= kGeocodingTagSize) {
        unsigned char* g = geocoding.data();
        const double rs = Field<double>(g + kGeoSubsetRangeStart), as = Field<double>(g + kGeoSubsetAzimuthStart);
        SetField<int32_t>(g + kGeoFlagImageSubset, 1);
        SetField<double>(g + kGeoSubsetRangeStart, rs + box.left);
        SetField<double>(g + kGeoSubsetRangeEnd, rs + lastX);
        SetField<double>(g + kGeoSubsetAzimuthStart, as + box.top);
        SetField<double>(g + kGeoSubsetAzimuthEnd, as + lastY);
        SetTag(path, 0, kTagGeocoding, kGeocodingTagSize, g);
    }
    TransformTagRecord identity;
    SetTag(path, 0, kTagTransform, sizeof identity, &identity);
    FrameSizeTag size;
    if (GetTag(path, 0, kTagFrameSize, sizeof size, &size) && size.length >= static_cast<int>(sizeof size)) {
        size.width = bw;
        size.height = bh;
        size.offset_x = size.offset_y = 0;
        SetTag(path, 0, kTagFrameSize, sizeof size, &size);
    }
    RDPImageTag image;
    if (GetTag(path, 0, kRDPTagImage, sizeof image, &image) && image.length >= static_cast<int>(sizeof image)) {
        image.width = bw;
        image.height = bh;
        SetTag(path, 0, kRDPTagImage, sizeof image, &image);
    }
    // Tie points in the control-point layout (12 + 48 n bytes; per point active, column, row,
    // longitude, latitude, height): their positions in the new file's pixels.
    int32_t tieHead[3] = {0, 0, 0};
    if (GetTag(path, 0, kTagTiePoints, sizeof tieHead, tieHead) && tieHead[2] > 0 &&
        tieHead[2] <= (INT32_MAX - 12) / 48 && tieHead[0] == 12 + 48 * tieHead[2] &&
        GetSizeTag(path, 0, kTagTiePoints) == tieHead[0]) {
        std::vector<unsigned char> ties(static_cast<size_t>(tieHead[0]));
        if (GetTag(path, 0, kTagTiePoints, tieHead[0], ties.data())) {
            for (int32_t i = 0; i < tieHead[2]; ++i) {
                unsigned char* p = ties.data() + 12 + 48 * size_t(i);
                SetField<double>(p + 8, (Field<double>(p + 8) - box.left) / s);
                SetField<double>(p + 16, (Field<double>(p + 16) - box.top) / s);
            }
            SetTag(path, 0, kTagTiePoints, tieHead[0], ties.data());
        }
    }
    // Row coordinates: the source table was copied; each box row is cut from its source row.
    RowTableHeader head;
    const int64_t need = 12 + int64_t{kRowTableRowBytes} * sh;
    if (!GetTag(path, 0, kTagRowCoordinates, sizeof head, &head) || head.rows != sh || head.length < need ||
        need > INT32_MAX)
        return;
    std::vector<unsigned char> table(static_cast<size_t>(need));
    if (!GetTag(path, 0, kTagRowCoordinates, static_cast<int>(need), table.data())) return;
    const int64_t outBytes = 12 + int64_t{kRowTableRowBytes} * bh;
    std::vector<unsigned char> out(static_cast<size_t>(outBytes));
    const RowTableHeader outHead{static_cast<int32_t>(outBytes), 1, bh};
    std::memcpy(out.data(), &outHead, sizeof outHead);
    const double w1 = sw - 1.0;
    const double xs[3] = {double(box.left), box.left + (lastX - box.left) * 0.5, double(lastX)};
    for (int k = 0; k < bh; ++k) {
        const unsigned char* src = table.data() + 12 + size_t(box.top + int64_t{k} * s) * kRowTableRowBytes;
        unsigned char* dst = out.data() + 12 + size_t(k) * kRowTableRowBytes;
        for (int t = 0; t < 2; ++t) {
            double v[3];
            std::memcpy(v, src + 24 * t, sizeof v);
            for (int i = 0; i < 3; ++i) SetField<double>(dst + 24 * t + 8 * i, RowQuadratic(v[0], v[1], v[2], w1, xs[i]));
        }
    }
    // SetTag rewrites the copied record in place: its stored length stays that of the source's
    // table, the rows behind the box's are zeros, and the row count says how many are used.
    SetTag(path, 0, kTagRowCoordinates, static_cast<int>(outBytes), out.data());
}

}  // namespace

int CViewRasterRDP::WriteBox(const char* path, const RECT& box, int channel, CMeterInfoBase* progress, int step) {
    if (channel != 0 || !path) return 0;
    const int s = std::max(1, step);
    const char* source = m_path.c_str();
    RDPImageTag image;
    if (m_path.empty() || !GetTag(source, 0, kRDPTagImage, sizeof image, &image)) return -1;
    const int sw = image.width, sh = image.height;
    if (box.left < 0 || box.top < 0 || box.right < box.left || box.bottom < box.top || box.right >= sw ||
        box.bottom >= sh)
        return 0;
    const int fullWidth = box.right - box.left + 1;
    const int bw = SampledCount(fullWidth, s), bh = SampledCount(box.bottom - box.top + 1, s);
    CRDPLayer in;
    CRDPLayer out(progress);
    // A file in the file layer's block layout has no rows to point at: its window is read
    // through the file layer instead.
    CFileLayer blocks;
    const auto closeBlocks = [&blocks] {
        if (!blocks.IsOpen()) return;
        try {
            blocks.Close();
        } catch (CException* e) {
            e->Delete();
        }
    };
    int result = 1;
    try {
        void** const sourceRows = in.OpenLayerEx(source, 0, 0);
        const bool rows = sourceRows != nullptr;
        if (!rows && !blocks.Open(source, kSourceMode, 0, GENERIC_READ)) return -1;
        void** target = out.CreateLayer(path, bw, bh, image.type_data, 7);
        if (!target) {
            if (rows) in.CloseLayer();
            closeBlocks();
            return -1;
        }
        if (s > 1) {
            // Every s-th pixel of every s-th row, read whole across the box.
            const int size = GetSize(image.type_data);
            std::vector<unsigned char> row(rows ? 0 : static_cast<size_t>(fullWidth) * size);
            if (progress) progress->SetRange(0, bh);
            for (int y = 0; y < bh && result > 0; ++y) {
                const int sy = box.top + y * s;
                const unsigned char* from = rows ? static_cast<const unsigned char*>(sourceRows[sy]) + int64_t{box.left} * size
                                                 : row.data();
                if (!rows && !blocks.ReadRow(row.data(), box.left, sy, fullWidth)) result = -1;
                auto* to = static_cast<unsigned char*>(target[y]);
                for (int x = 0; x < bw && result > 0; ++x)
                    std::memcpy(to + int64_t{x} * size, from + int64_t{x} * s * size, static_cast<size_t>(size));
                if (progress) progress->SetPos(y);
            }
            if (rows)
                in.CloseLayer();
            else
                closeBlocks();
        } else if (rows) {
            if (!out.ReadData(&in, CPoint(box.left, box.top), CPoint(0, 0), CSize(bw, bh))) result = -1;
            in.CloseLayer();
        } else {
            for (int y = 0; y < bh && result > 0; ++y)
                if (!blocks.ReadRow(target[y], box.left, box.top + y, bw)) result = -1;
            closeBlocks();
        }
        if (result < 0) {
            out.DestroyLayer();
            return -1;
        }
        out.CloseLayer();
    } catch (CException* e) {
        e->Delete();
        in.CloseLayer();
        closeBlocks();
        out.DestroyLayer();
        std::remove(path);
        return -2;
    }
    CopyTag(path, source);
    AdjustTags(path, box, sw, sh, s);
    return result;
}

void CViewRasterRDP::SaveBox(const char* path, RECT& box, int step, int channel, unsigned long,
                             CMeterInfoBase* progress) {
    if (WriteBox(path, box, channel, progress, step) == -1)
        RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(kCreateErrorString)), "",
                    MB_OK);
}
