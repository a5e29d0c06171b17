// GTOPO30 tile (or a window of it) to internal raster: raw samples through the view record's
// in-place read fields, voids to the raster's no-data value, then the georeference of the window.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "CreateViewStruct.h"
#include "DemTags.h"
#include "GeoReferenceData.h"
#include "Gtopo30.h"
#include "Gtopo30Plugin.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPLayer.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "plat/files.h"
#include "plat/ui/msgbox.h"

namespace gtopo30 {

namespace {

constexpr int kStrCreateError = 201;
constexpr int kStrError = 278;

// The window of the tile that a view record's in-place read fields select.
struct Window {
    int width = 0, height = 0;
    // Byte offset of the first sample in the data file; the two strides below are in bytes too,
    // while dx and dy count samples.
    int64_t offset = 0;
    int rowStride = 0, pixelStride = 0;
    bool swap = false;
    // Position in samples of the tile: first column and row, steps between output pixels.
    int64_t x0 = 0, y0 = 0;
    double dx = 1, dy = 1;
};

// False when the fields do not select 16-bit samples inside the grid and the data file.
bool TakeWindow(const CreateViewStruct& v, const Gtopo30Header& h, int64_t dataSize, Window& w) {
    w.width = v.iWidth;
    w.height = v.iHeight;
    w.offset = v.ai64RawOffset[0];
    w.rowStride = v.aiRawRowStride[0];
    w.pixelStride = v.aiRawPixelStride[0];
    w.swap = (v.uOptions & CVS_RAW_BIG_ENDIAN) != 0;
    // A sample is two bytes, so the offset and pixel stride must be even. A record still at zero
    // is refused here, because its width and strides fall under the minimums.
    if (v.aiRawType[0] != RDP_SINT16 || w.width < 1 || w.height < 1 || w.offset < 0 ||
        w.offset % 2 || w.pixelStride < 2 || w.pixelStride % 2 || w.rowStride < 2)
        return false;
    // A row ends with its last sample, not with a full pixel stride: two samples at stride 4 take
    // 6 bytes. Counting the stride would refuse a decimated window that ends at the last byte of
    // the file.
    const int64_t rowBytes = int64_t(w.width - 1) * w.pixelStride + 2;
    const int64_t last = w.offset + int64_t(w.height - 1) * w.rowStride + rowBytes;
    if (last > dataSize) return false;
    // The byte offset turns back into a grid position: with 5 columns, offset 12 is sample 6,
    // which is row 1, column 1. The division needs a column count above zero.
    w.y0 = (w.offset / 2) / h.ncols;
    w.x0 = (w.offset / 2) % h.ncols;
    w.dx = w.pixelStride / 2;
    w.dy = double(w.rowStride) / (2.0 * h.ncols);
    // A row of the window stays inside one row of the grid.
    return w.x0 + int64_t(w.width - 1) * (w.pixelStride / 2) < h.ncols;
}

void Message(int id, const CString& caption) {
    RMessageBox(static_cast<HWND>(nullptr), GetResourceString(id).GetString(),
                caption.GetString(), MB_OK);
}

bool WriteTags(const char* out, const Gtopo30Header& h, const Gtopo30Projection& p,
               const Window& w) {
    const bool geographic = p.Geographic();
    ProjectionParamTag projection{};
    projection.size = sizeof projection;
    projection.version = 1;
    const CString name = GetResourceString(geographic ? 839 : 844);
    // The record starts zeroed and its last byte is left alone, so a longer name is cut but stays
    // terminated.
    std::strncpy(projection.name, name.GetString(), sizeof projection.name - 1);
    projection.param2 = geographic ? 0.0 : -71.0;
    if (!SetTag(out, kProjectionParamTagId, sizeof projection, &projection)) return false;

    DatumParamTag datum{};
    datum.size = sizeof datum;
    datum.version = 1;
    std::strcpy(datum.datumName, "WGS 84");
    // The datum name goes in first as input for the lookup, which supplies fields not set here,
    // such as the axis. The ellipsoid name and the size are written after it, so they hold
    // whatever the call stores.
    CGeoReferenceData().GetDatumParam(&datum);
    std::strcpy(datum.ellipsName, "WGS 84");
    datum.size = sizeof datum;
    if (!SetTag(out, kDatumParamTagId, sizeof datum, &datum)) return false;

    // Corners are the positions of the first and last samples, hence width - 1 and height - 1
    // steps. With ulxmap 10, xdim 0.5, x0 1, dx 2 and width 2, left is 10.5 and right is 11.5.
    const double left = h.ulxmap + double(w.x0) * h.xdim;
    const double top = h.ulymap - double(w.y0) * h.ydim;
    double right = left + (w.width - 1) * w.dx * h.xdim;
    const double bottom = top - (w.height - 1) * w.dy * h.ydim;
    double west = left;
    // Only degrees wrap: a right edge of 181.5 becomes -178.5. Projected map coordinates must stay
    // as computed.
    if (geographic) {
        west = demtags::NormalLongitude(west);
        right = demtags::NormalLongitude(right);
    }
    const demtags::CornersTag corners = demtags::MakeCorners(top, bottom, west, right);
    if (!SetTag(out, demtags::kTagCorners, sizeof corners, &corners)) return false;

    demtags::FrameTag frame;
    frame.width = w.width;
    frame.height = w.height;
    return SetTag(out, demtags::kTagFrame, sizeof frame, &frame) != 0;
}

}  // namespace

int Gtopo30ToRdp(const char* outputPath, const char* inputPath, const CreateViewStruct* view,
                 CMeterInfoBase* progress) {
    // Null paths and an unreadable header end without a message box; the later failures on the
    // data or the georeference show one.
    if (!outputPath || !inputPath) return 0;
    Gtopo30Header h;
    Gtopo30Projection p;
    if (!ReadGtopo30Header(inputPath, h, p)) return 0;
    const CString caption = PlugString(kStrCaption).c_str();
    RDPFileSource data(inputPath);
    // Declared outside the branch because view may point to it until the copy ends.
    CreateViewStruct whole{};
    if (!view || !(view->uOptions & CVS_RAW_FILLED)) {
        // The result is not tested: a record left at zero is refused by TakeWindow below.
        FillRawRead(whole, 0, h);
        view = &whole;
    }
    Window w;
    // The order matters: the file size means something only once the file is open, and TakeWindow
    // divides by the column count, so GridFits goes first.
    if (!data.bIsOpen() || !GridFits(h, data.i64Size()) || !TakeWindow(*view, h, data.i64Size(), w)) {
        Message(kStrError, caption);
        if (progress) progress->DeleteOnClose();
        return 0;
    }
    if (!GeoreferenceFits(h, p)) {
        RMessageBox(static_cast<HWND>(nullptr), PlugString(kStrGeoreference).c_str(), caption.GetString(), MB_OK);
        if (progress) progress->DeleteOnClose();
        return 0;
    }

    CRDPLayer layer(progress);
    // Common exit once the layer exists: a message of 0 shows no box, an open layer is destroyed
    // before its file is removed, and the error_code form of remove does not throw if there is no
    // file. It returns 0 so that callers can return its result directly.
    auto fail = [&](int message, const CString& boxCaption) {
        if (message) Message(message, boxCaption);
        if (!layer.m_bClosed) layer.DestroyLayer();
        std::error_code ec;
        std::filesystem::remove(outputPath, ec);
        if (progress) progress->DeleteOnClose();
        return 0;
    };
    try {
        void** rows = layer.CreateLayer(outputPath, w.width, w.height, RDP_SINT16, 7);
        if (!rows) return fail(kStrCreateError, progress ? progress->GetText() : CString());
        if (progress) {
            progress->SetRange(0, w.height - 1);
            progress->SetText(PlugString(kStrRasterCopy).c_str());
        }
        // The same row length that TakeWindow checked, so reading the last row does not run past
        // the end of the data.
        const size_t rowBytes = size_t(w.width - 1) * size_t(w.pixelStride) + 2;
        std::vector<uint8_t> raw(rowBytes);
        const size_t step = size_t(w.pixelStride);
        for (int r = 0; r < w.height; ++r) {
            if (!data.bReadAt(w.offset + int64_t(r) * w.rowStride, raw.data(), rowBytes))
                return fail(kStrError, caption);
            auto* row = static_cast<int16_t*>(rows[r]);
            for (int c = 0; c < w.width; ++c) {
                const uint8_t* s = raw.data() + size_t(c) * step;
                // Building the value from bytes makes the result independent of the host's byte
                // order: bytes 1, 2 give 258 when swap is set and 513 otherwise.
                const uint16_t u = w.swap ? uint16_t(s[0] << 8 | s[1]) : uint16_t(s[1] << 8 | s[0]);
                // The sign must be restored before the void test: 0xD8F1 is 55537 unsigned but
                // -9999 signed. The test uses the fixed kVoid, not the header's nodata field.
                const auto v = static_cast<int16_t>(u);
                row[c] = v == kVoid ? kElevationNoData : v;
            }
            if (progress) progress->SetPos(r);
        }
        // The tags are written through the path, so the layer is closed first. If they fail, the
        // finished raster is removed as well.
        layer.CloseLayer();
        if (!WriteTags(outputPath, h, p, w)) return fail(0, caption);
    } catch (CException* e) {
        // The exception arrives by pointer and must be released here. No box is shown for it.
        e->Delete();
        return fail(0, caption);
    } catch (const std::bad_alloc&) {
        return fail(kStrError, caption);
    }
    return 1;
}

}  // namespace gtopo30
