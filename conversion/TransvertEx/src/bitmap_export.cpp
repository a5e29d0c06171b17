// RDPtoBMP: one band of an internal raster file as an 8-bit bottom-up bitmap with a palette.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "DisplayConvert.h"
#include "FileLayer.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "Report.h"
#include "TransvertExStrings.h"
#include "plat/staged_file.h"
#include "plat/status.h"

using namespace transvertex;

namespace {

// Turns a window of a layer file into an 8-bit Windows bitmap. RDPtoBMP opens the layer, settles
// and checks the window, builds headers and palette in one buffer, converts the rows to bytes in a
// second one and then writes both. Stretch decides beforehand how sample values map to 0 .. 255.
// The output goes to a staged file, which is committed at the very end and aborted when reading or
// writing fails.
void Put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Offset and factor of the conversion to bytes; false for a plain byte copy.
bool Stretch(CFileLayer& layer, const char* rdpPath, const CreateViewStruct& v, bool phase,
             double& offset, double& factor) {
    // Byte layers need no scaling; the caller then passes null for both offset and factor.
    if (layer.Type() == RDP_UINT8) return false;
    offset = layer.Min();
    // Stays 0 when the value range has no spread, which avoids a division by zero.
    factor = 0;
    if (phase) {
        // Phase lies in 0 .. 2 pi whatever the amplitude's minimum.
        offset = 0;
        factor = 255.0 / (2 * std::numbers::pi);
    } else if (layer.Max() != layer.Min()) {
        if (v.iStretchMode == CVS_STRETCH_KSTDV) {
            StatsTag s;
            if (GetTag(rdpPath, 0, 2, static_cast<int>(sizeof s), &s) && s.length >= 40) {
                // The range is the mean plus or minus dK deviations, held inside the layer's
                // extremes. With min 0, max 1000, mean 100, dev 50 and dK 2 it is 0 .. 200, so
                // factor becomes 1.275.
                const double lo = std::max(s.min, s.mean - v.dK * s.dev);
                const double hi = std::min(s.max, s.mean + v.dK * s.dev);
                offset = lo;
                if (hi > lo) factor = 255.0 / (hi - lo);
            }
        } else {
            factor = 255.0 / (layer.Max() - layer.Min());
        }
    }
    return true;
}

}  // namespace

// Returns 1 once the bitmap is in place and 0 otherwise. A null view stands for the whole layer,
// drawn by amplitude.
int RDPtoBMP(const char* bitmapPath, const char* rdpPath, CreateViewStruct* view,
             CMeterInfoBase* progress) {
    CreateViewStruct none{};
    const CreateViewStruct& v = view ? *view : none;
    const bool phase = (v.uOptions & CVS_PHASE) != 0;
    CFileLayer layer;
    if (!bitmapPath || !rdpPath || !layer.Open(rdpPath, 0x80000000u, 0, 272)) {
        ReportFailure(progress, kSarFileOpening);
        return 0;
    }
    const int X = std::max(0, v.iLeft), Y = std::max(0, v.iTop);
    // An unset size is the rest of the layer from the window's corner.
    const int W = v.iWidth > 0 ? v.iWidth : layer.Width() - X;
    const int H = v.iHeight > 0 ? v.iHeight : layer.Height() - Y;
    // Bitmap rows are padded to a multiple of 4 bytes: W = 5 gives R = 8.
    const int64_t R = (static_cast<int64_t>(W) + 3) / 4 * 4;
    const int64_t size = R * H + kBitmapExportDataOffset;
    // The sums are taken in 64 bits so that a large corner plus size can't wrap past the check.
    // The file size must also fit the 32-bit header field at offset 2.
    if (W <= 0 || H <= 0 || static_cast<int64_t>(X) + W > layer.Width() ||
        static_cast<int64_t>(Y) + H > layer.Height() || size > UINT32_MAX) {
        ReportFailure(progress, kSarFileCreating);
        return 0;
    }
    // Written beside the bitmap's path and renamed over it once complete.
    plat::StagedFile staged;
    std::FILE* out = staged.Open(bitmapPath) == plat::kOk ? staged.Stream() : nullptr;
    if (!out) {
        ReportFailure(progress, kSarFileCreating);
        return 0;
    }
    unsigned char head[kBitmapExportDataOffset] = {};
    head[0] = 'B';
    head[1] = 'M';
    Put32(head + 2, static_cast<uint32_t>(size));
    Put32(head + 10, kBitmapExportDataOffset);
    Put32(head + 14, kBitmapInfoHeaderBytes);
    Put32(head + 18, static_cast<uint32_t>(W));
    // A positive height declares the rows bottom-up, which is the order they get in the buffer
    // below.
    Put32(head + 22, static_cast<uint32_t>(H));
    Put16(head + 26, 1);
    Put16(head + 28, 8);
    RDPPaletteTag pal;
    const bool own =
        GetTag(rdpPath, 0, 201, static_cast<int>(sizeof pal), &pal) && pal.length >= 1032;
    for (int i = 0; i < 256; ++i) {
        // The palette follows 54 header bytes. Entries are stored blue, green, red, and the fourth
        // byte keeps its zero.
        unsigned char* e = head + 54 + 4 * i;
        if (own) {
            e[0] = pal.entries[i][2];
            e[1] = pal.entries[i][1];
            e[2] = pal.entries[i][0];
        } else {
            e[0] = e[1] = e[2] = static_cast<unsigned char>(i);
        }
    }
    double offset = 0, factor = 0;
    const bool stretch = Stretch(layer, rdpPath, v, phase, offset, factor);
    const int component = phase ? RDP_COMP_PHASE : RDP_COMP_AMPLITUDE;
    std::vector<unsigned char> samples(static_cast<size_t>(W) * layer.PixelSize());
    // The zero fill also sets the padding bytes at the row ends.
    std::vector<unsigned char> rows(static_cast<size_t>(R) * H, 0);
    bool ok = true;
    try {
        StartRows(progress, H);
        for (int i = 0; ok && i < H; ++i) {
            ok = layer.ReadRow(samples.data(), X, Y + i, W) != 0;
            // The first source row lands in the last buffer row: with H = 3, i = 0 goes to row 2.
            unsigned char* dst =
                rows.data() + static_cast<size_t>(H - 1 - i) * static_cast<size_t>(R);
            if (ok)
                ReadLineToByte(dst, 1, samples.data(), layer.PixelSize(), layer.Type(), component,
                               0, W, stretch ? &offset : nullptr, stretch ? &factor : nullptr);
            if (progress) progress->StepIt();
        }
    } catch (CException* e) {
        e->Delete();
        staged.Abort();
        CloseProgress(progress);
        return 0;
    }
    if (!ok) {
        staged.Abort();
        ReportFailure(progress, kSarFileReading);
        return 0;
    }
    // Cleared so that a stale errno isn't reported; EIO serves when the library sets none. The
    // flush brings buffered write errors to light before the commit.
    errno = 0;
    int error = 0;
    if (std::fwrite(head, 1, sizeof head, out) != sizeof head ||
        std::fwrite(rows.data(), 1, rows.size(), out) != rows.size() || std::fflush(out) != 0)
        error = errno ? errno : EIO;
    if (!error) {
        errno = 0;
        if (staged.Commit() == plat::kOk) return 1;
        error = errno ? errno : EIO;
    }
    staged.Abort();
    ReportWriteFailure(progress, bitmapPath, error);
    return 0;
}
