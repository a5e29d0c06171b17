// Window copies into an internal-format layer from another layer or from a file layer.
#include <algorithm>
#include <vector>

#include "FileLayer.h"
#include "LayerCopy.h"
#include "MeterInfo.h"
#include "MeterKeeper.h"
#include "PixelTypeTraits.h"
#include "RDPExceptConvert.h"
#include "RDPLayer.h"
#include "file_layer_internal.h"

namespace {

// Runs the copy under the guard of the window copies: anything raised becomes the
// CRDPExcept of its code, the progress keeping what the copy gave it.
template <class Body>
void Guarded(Body&& body) {
    RunAsRDPExcept(std::forward<Body>(body));
}

// The copies below test this before converting. A layer of another type is left as it is, and the
// copy still returns 1.
bool bValidType(int type) {
    return pixtype::IsPixelType(type);
}

}  // namespace

int RDPLayerReadData(CRDPLayer& layer, CRDPLayer* source, CPoint sourceOrigin,
                     CPoint destinationOrigin, CSize extent) {
    if (layer.m_bClosed || !source || source->m_bClosed) AfxThrowRDPExcept(kRdpLayerNotOpen);
    // Coordinates are widened to 64 bits before they are added, so large origins and extents do
    // not wrap before the clipping.
    const int64_t sx = sourceOrigin.x, sy = sourceOrigin.y;
    const int64_t dx = destinationOrigin.x, dy = destinationOrigin.y;
    int64_t lx = dx + extent.cx, ly = dy + extent.cy;
    // A width of -1 alone asks for the whole layer; the height passed is then ignored.
    if (extent.cx == -1) {
        lx = dx + layer.m_iWidth;
        ly = dy + layer.m_iHeight;
    }
    lx = std::min<int64_t>(lx, layer.m_iWidth - 1);
    ly = std::min<int64_t>(ly, layer.m_iHeight - 1);
    // The window is cut to the destination first and carried over to the source, then cut there.
    // With sx = 10, dx = 2 and lx = 7, lastX is 15; a source 14 wide lowers it to 13, leaving 4
    // columns.
    const int64_t lastX = std::min<int64_t>(sx + (lx - dx), source->m_iWidth - 1);
    const int64_t lastY = std::min<int64_t>(sy + (ly - dy), source->m_iHeight - 1);
    // The clamps above bound just the far edges, so negative origins are refused here, before a
    // pixel address is formed from them.
    if (sx < 0 || sy < 0 || dx < 0 || dy < 0) AfxThrowRDPExcept(kRdpBadArgument);

    CMeterInfoBase* meter = layer.m_pMeterInfo;
    Guarded([&] {
        // The keeper acts at Restore, not when it goes out of scope, so an exception from the loop
        // skips the restoring and leaves the meter where the copy had brought it.
        CMeterKeeper keep(meter, CMeterKeeper::kRange | CMeterKeeper::kPos,
                          CMeterKeeper::kAtRestoreOnly);
        if (meter && lastY != sy) meter->SetRange(static_cast<int>(sy), static_cast<int>(lastY));
        // lastX below sx means that clipping left no columns. An empty range of rows needs no
        // test, as the loop then does not run.
        if (bValidType(layer.m_iType) && bValidType(source->m_iType) && lastX >= sx) {
            const int64_t count = lastX - sx + 1;
            for (int64_t y = sy; y <= lastY; ++y) {
                const uint8_t* from =
                    source->m_pData + y * source->m_i64RowBytes + sx * source->m_iBytesPerPixel;
                // Source row y goes to row dy + (y - sy): with sy = 10 and dy = 3, row 12 goes to
                // row 5.
                uint8_t* to = layer.m_pData + (dy + y - sy) * layer.m_i64RowBytes +
                              dx * layer.m_iBytesPerPixel;
                ConvertPixelRow(to, layer.m_iType, from, source->m_iType, count);
                if (meter) meter->SetPos(static_cast<int>(y));
            }
        }
        keep.Restore();
    });
    return 1;
}

// Works with inclusive last positions on both sides, cuts them in step, and derives the row and
// column counts from the destination side. Rows are read one by one into a buffer in the type of
// the source and converted from there into the layer.
int RDPLayerReadFileLayerData(CRDPLayer& layer, CFileLayer* source, CPoint sourceOrigin,
                              CPoint destinationOrigin, CSize extent) {
    if (layer.m_bClosed || !source || !source->IsOpen()) AfxThrowRDPExcept(kRdpLayerNotOpen);
    const int64_t sx = sourceOrigin.x, sy = sourceOrigin.y;
    const int64_t dx = destinationOrigin.x, dy = destinationOrigin.y;
    int64_t ex = dx + extent.cx, ey = dy + extent.cy;
    if (extent.cx == -1) {
        ex = dx + layer.m_iWidth;
        ey = dy + layer.m_iHeight;
    }
    int64_t lx = ex - 1, ly = ey - 1;
    int64_t lastX = sx + (ex - dx) - 1, lastY = sy + (ey - dy) - 1;
    // What overhangs the layer is taken off both ends. In a layer 100 wide, dx = 90, sx = 0 and a
    // width of 20 give lx = 109 and lastX = 19; the overhang of 10 leaves 99 and 9.
    if (lx > layer.m_iWidth - 1) {
        lastX -= lx - (layer.m_iWidth - 1);
        lx = layer.m_iWidth - 1;
    }
    if (ly > layer.m_iHeight - 1) {
        lastY -= ly - (layer.m_iHeight - 1);
        ly = layer.m_iHeight - 1;
    }
    // Continuing with a source 6 wide, lastX = 9 is 4 too far, so lx drops to 95 and 6 columns
    // remain. lastX itself is not used again, while lastY is corrected because the meter test
    // below reads it.
    if (lastX > source->Width() - 1) lx -= lastX - (source->Width() - 1);
    if (lastY > source->Height() - 1) {
        ly -= lastY - (source->Height() - 1);
        lastY = source->Height() - 1;
    }
    if (sx < 0 || sy < 0 || dx < 0 || dy < 0) AfxThrowRDPExcept(kRdpBadArgument);

    const int64_t rows = ly - dy + 1, columns = lx - dx + 1;
    // An empty window counts as success. Leaving here also keeps a negative count from reaching
    // the buffer size below.
    if (rows <= 0 || columns <= 0 || !bValidType(layer.m_iType)) return 1;
    source->SetFreeReadMode(256, static_cast<int>(rows));
    std::vector<BYTE> buffer(static_cast<size_t>(columns) * source->PixelSize());
    CMeterInfoBase* meter = layer.m_pMeterInfo;
    Guarded([&] {
        CMeterKeeper keep(meter, CMeterKeeper::kRange | CMeterKeeper::kPos,
                          CMeterKeeper::kAtRestoreOnly);
        if (meter) {
            meter->SetPos(0);
            if (lastY != sy) meter->SetRange(static_cast<int>(dy), static_cast<int>(ly));
        }
        for (int64_t i = 0; i < rows; ++i) {
            // A failed read raises inside the guard and ends the copy; rows already converted stay
            // in the layer.
            if (!source->ReadRow(buffer.data(), static_cast<int>(sx), static_cast<int>(sy + i),
                                 static_cast<int>(columns)))
                AfxThrowRDPExcept(kFileLayerWriteError);
            auto* to = static_cast<uint8_t*>(layer.m_ppRows[dy + i]) + dx * layer.m_iBytesPerPixel;
            ConvertPixelRow(to, layer.m_iType, buffer.data(), source->Type(), columns);
            if (meter) meter->SetPos(static_cast<int>(i));
        }
        // Reached after the last row only, as in the copy between layers.
        keep.Restore();
    });
    return 1;
}

int CRDPLayer::ReadData(CRDPLayer* source, CPoint sourceOrigin, CPoint destinationOrigin,
                        CSize extent) {
    return RDPLayerReadData(*this, source, sourceOrigin, destinationOrigin, extent);
}

int CRDPLayer::ReadFileLayerData(CFileLayer* source, CPoint sourceOrigin, CPoint destinationOrigin,
                                 CSize extent) {
    return RDPLayerReadFileLayerData(*this, source, sourceOrigin, destinationOrigin, extent);
}
