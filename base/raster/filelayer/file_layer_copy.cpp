// CFileLayer: copies of rectangles from another file layer, clipped and converted.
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

// Cuts a run of n positions from s in the source and d in the destination to both extents.
void ClipRun(int& s, int& d, int& n, int sourceExtent, int destinationExtent) {
    // A negative start moves the other start along by the same amount, so pixel pairs stay
    // matched: s = -3, d = 5, n = 10 becomes s = 0, d = 8, n = 7.
    if (s < 0) {
        n += s;
        d -= s;
        s = 0;
    }
    // Runs after the source cut because that cut can raise d. With s = -3, d = -5, n = 10 the
    // first step leaves d = -2, n = 7, and this one ends at s = 2, d = 0, n = 5.
    if (d < 0) {
        n += d;
        s -= d;
        d = 0;
    }
    // A start at or beyond its extent makes n zero or negative, which callers must test before
    // using it as a size.
    n = std::min({n, sourceExtent - s, destinationExtent - d});
}

}  // namespace

// Copies row by row through a one-row buffer. Callers have already checked that both layers are
// open, since m_pMgr is used here without a test.
void CFileLayer::CopyRows(CFileLayer* source, int sx, int sy, int dx, int dy, int columns,
                          int rows) {
    ClipRun(sx, dx, columns, source->Width(), m_iWidth);
    ClipRun(sy, dy, rows, source->Height(), m_iHeight);
    // Must precede the buffers: a negative count cast to size_t would ask for a huge allocation.
    if (columns <= 0 || rows <= 0) return;
    AddRunning(nullptr, dx, dy, columns, false, false);
    const bool convert = source->Type() != m_iType;
    std::vector<BYTE> in(static_cast<size_t>(columns) * source->PixelSize());
    std::vector<BYTE> out(convert ? static_cast<size_t>(columns) * m_iPixelBytes : 0);
    // With equal types the row read is written as it is, and out stays empty.
    BYTE* written = convert ? out.data() : in.data();
    CMeterKeeper keep(m_pMeterInfo, CMeterKeeper::kRange | CMeterKeeper::kPos,
                      CMeterKeeper::kAtRestoreOnly);
    try {
        if (m_pMeterInfo) {
            m_pMeterInfo->SetPos(0);
            m_pMeterInfo->SetRange(0, rows);
        }
        for (int i = 0; i < rows; ++i) {
            if (!source->ReadRow(in.data(), sx, sy + i, columns))
                AfxThrowRDPExcept(kFileLayerWriteError);
            if (convert) ConvertPixelRow(out.data(), m_iType, in.data(), source->Type(), columns);
            if (!m_pMgr->WriteRow(written, dx, dy + i, columns))
                AfxThrowRDPExcept(kFileLayerWriteError);
            if (m_pMeterInfo) m_pMeterInfo->SetPos(i);
        }
        keep.Restore();
    } catch (CException*) {
        // Rows written before the failure stay in the destination.
        ThrowCurrentAsRDPExcept();
    }
}

int CFileLayer::ReadData(CFileLayer* source, CPoint from, CPoint to, CSize size) {
    m_bRowSumsBroken = true;
    if (!IsOpen() || !source || !source->IsOpen()) AfxThrowRDPExcept(kRdpLayerNotOpen);
    // -1 means up to this layer's right edge: width 100 and to.x = 30 give 70 columns, which
    // CopyRows then cuts to what the source holds.
    const int columns = size.cx == -1 ? m_iWidth - to.x : size.cx;
    const int rows = size.cy == -1 ? m_iHeight - to.y : size.cy;
    CopyRows(source, from.x, from.y, to.x, to.y, columns, rows);
    return 1;
}

int CFileLayer::ReadData2(CFileLayer* source, CRect rect, CPoint to) {
    m_bRowSumsBroken = true;
    if (!IsOpen() || !source || !source->IsOpen()) AfxThrowRDPExcept(kRdpLayerNotOpen);
    // An empty rectangle selects the whole source.
    if (rect.IsRectEmpty()) rect.SetRect(0, 0, source->Width(), source->Height());
    CopyRows(source, rect.left, rect.top, to.x, to.y, rect.Width(), rect.Height());
    return 1;
}

int CFileLayer::ReadRDPLayerData(CRDPLayer* source, CPoint from, CPoint to, CSize size) {
    m_bRowSumsBroken = true;
    if (!IsOpen() || !source || source->m_bClosed) AfxThrowRDPExcept(kRdpLayerNotOpen);
    int sx = from.x, sy = from.y, dx = to.x, dy = to.y;
    int columns = size.cx == -1 ? m_iWidth - to.x : size.cx;
    int rows = size.cy == -1 ? m_iHeight - to.y : size.cy;
    // The source rows are read through plain pointers below, so this clipping is what keeps sx and
    // sy + i inside them.
    ClipRun(sx, dx, columns, source->m_iWidth, m_iWidth);
    ClipRun(sy, dy, rows, source->m_iHeight, m_iHeight);
    // No overlap counts as success, with nothing written.
    if (columns <= 0 || rows <= 0) return 1;
    if (!pixtype::IsPixelType(source->m_iType)) AfxThrowRDPExcept(kRdpBadArgument);
    // Also zeroes m_iWindowCount, so the window form of WriteRow adds nothing to the running
    // statistics until SetBlockMode sets a new row window.
    SetFreeReadMode(0x100, columns);
    AddRunning(nullptr, dx, dy, columns, false, false);
    std::vector<BYTE> out(static_cast<size_t>(columns) * m_iPixelBytes);
    CMeterKeeper keep(m_pMeterInfo, CMeterKeeper::kRange | CMeterKeeper::kPos,
                      CMeterKeeper::kAtRestoreOnly);
    try {
        if (m_pMeterInfo) {
            m_pMeterInfo->SetPos(0);
            m_pMeterInfo->SetRange(0, rows);
        }
        for (int i = 0; i < rows; ++i) {
            const auto* row = static_cast<const BYTE*>(source->m_ppRows[sy + i]) +
                              int64_t{sx} * source->m_iBytesPerPixel;
            // Converts even between equal types, so the manager is handed out and never the
            // source's own memory.
            ConvertPixelRow(out.data(), m_iType, row, source->m_iType, columns);
            if (!m_pMgr->WriteRow(out.data(), dx, dy + i, columns))
                AfxThrowRDPExcept(kFileLayerWriteError);
            if (m_pMeterInfo) m_pMeterInfo->SetPos(i);
        }
        keep.Restore();
    } catch (CException*) {
        ThrowCurrentAsRDPExcept();
    }
    return 1;
}
