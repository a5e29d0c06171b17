// The image window's writers (bitmap, internal raster file), AOI filling and statistics, and
// the map-layer calls for the active view.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "FileLayer.h"
#include "MapManager.h"
#include "MeterInfo.h"
#include "RDPTagFunctions.h"
#include "ResourceStrings.h"
#include "ShapeManager.h"
#include "ShapeFill.h"
#include "ShapeFrame.h"
#include "ShapeVirtual.h"
#include "VectorImage.h"
#include "ViewRaster.h"
#include "ViewRect.h"
#include "plat/mfc/exceptions.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "plat/ui/msgbox.h"

namespace {

// The int64_t matters: 4 << 30 in a 32-bit int would overflow.
constexpr int64_t kMaxBitmapBytes = int64_t{4} << 30;

// Counts both components for the complex types 9 to 16: type 9 is two 4-byte floats, so 8. An
// unknown code gives 0, which callers must test for before they size a buffer or step through one.
int PixelBytes(int type) {
    switch (type) {
        case 1: case 2: return 1;
        case 3: case 4: return 2;
        case 5: case 6: case 7: return 4;
        case 8: return 8;
        case 9: return 8;
        case 10: return 16;
        case 11: case 12: return 2;
        case 13: case 14: return 4;
        case 15: case 16: return 8;
        case 17: return 3;
        default: return 0;
    }
}

// Locks the view for a scope.
class ViewLock {
public:
    // The view is used at once, so it must not be null. Unlocking in the destructor covers early
    // returns and exceptions alike; copying is deleted because a copy would unlock twice.
    explicit ViewLock(CViewVirtual* v) : m_v(v) { m_v->LockViewer(); }
    ~ViewLock() { m_v->UnLockViewer(); }
    ViewLock(const ViewLock&) = delete;
    ViewLock& operator=(const ViewLock&) = delete;

private:
    CViewVirtual* m_v;
};

// Stores the least significant byte first whatever the host's byte order, as the bitmap headers
// need: 24 becomes 18 00 in hex. The caller must make sure that at + 1 lies inside b.
void Put16(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// v as a pixel of type t (the real and imaginary parts of complex types both v), clipped
// to the type's range.
void StoreValue(unsigned char* p, int t, double v) {
    // Clipping comes before the casts because converting a double outside the integer type's range
    // is undefined. For type 1, 300 becomes 255 and -5 becomes 0. With this argument order a NaN
    // loses the comparison in std::max and ends as lo.
    auto clip = [&](double lo, double hi) { return std::min(hi, std::max(lo, v)); };
    switch (t) {
        case 1: *p = static_cast<unsigned char>(clip(0, 255)); break;
        case 2: *reinterpret_cast<int8_t*>(p) = static_cast<int8_t>(clip(-128, 127)); break;
        // Multi-byte values go through memcpy because p points into a byte buffer and need not be
        // aligned for the type.
        case 3: { uint16_t x = static_cast<uint16_t>(clip(0, 65535)); std::memcpy(p, &x, 2); break; }
        case 4: { int16_t x = static_cast<int16_t>(clip(-32768, 32767)); std::memcpy(p, &x, 2); break; }
        case 5: { uint32_t x = static_cast<uint32_t>(clip(0, 4294967295.0)); std::memcpy(p, &x, 4); break; }
        case 6: { int32_t x = static_cast<int32_t>(clip(-2147483648.0, 2147483647.0)); std::memcpy(p, &x, 4); break; }
        case 7: { float x = static_cast<float>(v); std::memcpy(p, &x, 4); break; }
        case 8: std::memcpy(p, &v, 8); break;
        case 9: { float x = static_cast<float>(v); std::memcpy(p, &x, 4); std::memcpy(p + 4, &x, 4); break; }
        case 10: std::memcpy(p, &v, 8); std::memcpy(p + 8, &v, 8); break;
        case 11: p[0] = p[1] = static_cast<unsigned char>(clip(0, 255)); break;
        case 12: p[0] = p[1] = static_cast<unsigned char>(static_cast<int8_t>(clip(-128, 127))); break;
        case 13: { uint16_t x = static_cast<uint16_t>(clip(0, 65535)); std::memcpy(p, &x, 2); std::memcpy(p + 2, &x, 2); break; }
        case 14: { int16_t x = static_cast<int16_t>(clip(-32768, 32767)); std::memcpy(p, &x, 2); std::memcpy(p + 2, &x, 2); break; }
        case 15: { uint32_t x = static_cast<uint32_t>(clip(0, 4294967295.0)); std::memcpy(p, &x, 4); std::memcpy(p + 4, &x, 4); break; }
        case 16: { int32_t x = static_cast<int32_t>(clip(-2147483648.0, 2147483647.0)); std::memcpy(p, &x, 4); std::memcpy(p + 4, &x, 4); break; }
        case 17: p[0] = p[1] = p[2] = static_cast<unsigned char>(clip(0, 255)); break;
        default: break;
    }
}

// The sample of p (type t) as a number; complex samples by the component the flags name.
double SampleValue(const unsigned char* p, int t, int faza) {
    double re = 0, im = 0;
    bool complex = false;
    switch (t) {
        case 1: return p[0];
        case 2: return static_cast<int8_t>(p[0]);
        case 3: { uint16_t x; std::memcpy(&x, p, 2); return x; }
        case 4: { int16_t x; std::memcpy(&x, p, 2); return x; }
        case 5: { uint32_t x; std::memcpy(&x, p, 4); return x; }
        case 6: { int32_t x; std::memcpy(&x, p, 4); return x; }
        case 7: { float x; std::memcpy(&x, p, 4); return x; }
        case 8: { double x; std::memcpy(&x, p, 8); return x; }
        case 9: { float a, b; std::memcpy(&a, p, 4); std::memcpy(&b, p + 4, 4); re = a; im = b; complex = true; break; }
        case 10: std::memcpy(&re, p, 8); std::memcpy(&im, p + 8, 8); complex = true; break;
        case 11: re = p[0]; im = p[1]; complex = true; break;
        case 12: re = static_cast<int8_t>(p[0]); im = static_cast<int8_t>(p[1]); complex = true; break;
        case 13: { uint16_t a, b; std::memcpy(&a, p, 2); std::memcpy(&b, p + 2, 2); re = a; im = b; complex = true; break; }
        case 14: { int16_t a, b; std::memcpy(&a, p, 2); std::memcpy(&b, p + 2, 2); re = a; im = b; complex = true; break; }
        case 15: { uint32_t a, b; std::memcpy(&a, p, 4); std::memcpy(&b, p + 4, 4); re = a; im = b; complex = true; break; }
        case 16: { int32_t a, b; std::memcpy(&a, p, 4); std::memcpy(&b, p + 4, 4); re = a; im = b; complex = true; break; }
        default: return 0;
    }
    if (!complex) return 0;
    // The bits are tested in order, so the lowest one set wins: 3 gives the phase, not the real
    // part. With none of the three set the result is the magnitude: 3 and 4 give 5.
    if (faza & 1) return std::atan2(im, re);
    if (faza & 2) return re;
    if (faza & 4) return im;
    return std::sqrt(re * re + im * im);
}

}  // namespace

// Builds the whole file in memory first: headers, a palette for one-byte pixels, then the rows as
// the view delivers them. The target is opened only once all of that is ready.
bool CViewRect::SaveAsBMP(VRExportImageStruct* rec) {
    CViewVirtual* v = GetActiveView();
    if (!v || !rec || rec->width <= 0 || rec->height <= 0) return false;
    const int b = v->GetSizePixel() == 3 ? 3 : 1;
    // Bitmap rows are padded to a multiple of 4 bytes: 10 pixels of 3 bytes take 30, and (30 + 3)
    // / 4 * 4 gives 32.
    const int64_t row = (int64_t{b} * rec->width + 3) / 4 * 4;
    // Offset of the pixels: 14 bytes of file header and 40 of info header make 54, and a palette
    // of 256 entries of 4 bytes adds 1024.
    const int64_t header = b == 1 ? 1078 : 54;
    const int64_t size = header + row * rec->height;
    // The header stores the file size in 32 bits, so a larger image is refused before anything is
    // allocated.
    if (size > std::numeric_limits<uint32_t>::max() || size > kMaxBitmapBytes) {
        if (rec->progress) rec->progress->DeleteOnClose();
        return false;
    }
    ViewLock lock(v);
    bool ok = false;
    try {
        // Header fields not set below rely on this zero fill: compression 0 means plain pixels,
        // and a colour count of 0 means all 256 entries at 8 bits.
        std::vector<unsigned char> file(static_cast<size_t>(size), 0);
        file[0] = 'B';
        file[1] = 'M';
        Put32(file, 2, static_cast<uint32_t>(size));
        Put32(file, 10, static_cast<uint32_t>(header));
        Put32(file, 14, 40);
        Put32(file, 18, static_cast<uint32_t>(rec->width));
        // A positive height declares the rows to run from bottom to top, the order
        // SaveFillShapeToRaster also uses.
        Put32(file, 22, static_cast<uint32_t>(rec->height));
        Put16(file, 26, 1);
        Put16(file, 28, static_cast<uint32_t>(8 * b));
        if (rec->progress) {
            rec->progress->SetRange(0, v->GetNumRasterOperation() * rec->height);
            rec->progress->SetPos(0);
        }
        unsigned char* pixels = file.data() + header;
        if (b == 3) {
            v->GetTrueColorData(pixels, static_cast<int>(row), 0, 0, rec->x, rec->y, rec->width,
                                rec->height, 1.0, 0, 1, rec->progress);
        } else {
            if (!v->GetRGBPlane(pixels, static_cast<int>(row), 0, 0, rec->x, rec->y, rec->width,
                                rec->height, 1.0, 0, 1, 1, rec->progress, nullptr, nullptr))
                AfxThrowRDPExcept(kRdpLayerNotOpen);  // nothing read: no bitmap
            // Has to follow the read, which would otherwise overwrite the areas.
            if (m_bSaveFillShape)
                SaveFillShapeToRaster(pixels, rec->x, rec->y, static_cast<int>(row), rec->height);
            unsigned char* pal = file.data() + 54;
            if (v->GetInfoEx() & 0x100) {
                // The view answers with its whole palette block.
                PaletteBlock block{};
                const uint32_t* colours = block.palette;
                if (v->ViewProc(3, &block, 1))
                    for (int i = 0; i < 256; ++i) {
                        // The colour word has red in its low byte, while a palette entry is blue,
                        // green, red, 0: 0x00112233 is stored as 11 22 33 00.
                        pal[i * 4] = static_cast<unsigned char>(colours[i] >> 16);
                        pal[i * 4 + 1] = static_cast<unsigned char>(colours[i] >> 8);
                        pal[i * 4 + 2] = static_cast<unsigned char>(colours[i]);
                    }
            } else {
                BrightnessBlock block{};
                const unsigned char* table = block.table;
                if (v->ViewProc(0, &block, 1))
                    for (int i = 0; i < 256; ++i) pal[i * 4] = pal[i * 4 + 1] = pal[i * 4 + 2] = table[i];
            }
        }
        // Written beside the path and renamed over it once complete: an old file stays
        // until then, and stays when the write fails.
        plat::StagedFile staged;
        if (staged.Open(rec->path) != plat::kOk || !staged.Stream()) {
            MessageBox(GetResourceString(201), nullptr, MB_OK);
            AfxThrowRDPExcept(kRdpCancel);
        }
        // The order matters: Commit runs only after every byte was accepted, so a short write, as
        // on a full disk, does not replace the old file.
        ok = std::fwrite(file.data(), 1, file.size(), staged.Stream()) == file.size() &&
             staged.Commit() == plat::kOk;
        if (rec->progress) rec->progress->DeleteOnClose();
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and must be released with Delete, or the object
        // leaks.
        e->Delete();
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    return ok;
}

// Paints the fill areas into a box of type t pixels whose top left is image point (x, y). Rows run
// top to bottom with no padding, unlike the bottom-up buffer of SaveFillShapeToRaster. The caller
// must have ruled out types for which PixelBytes gives 0.
bool CViewRect::BurnAoiTypes(unsigned char* pixels, int t, int x, int y, int w, int h,
                             CMeterInfoBase* progress) {
    if (!m_pShapeManager) return true;
    const int p = PixelBytes(t);
    CArray<CShapeVirtual*> fills;
    m_pShapeManager->GetFillShapes(fills);
    for (int i = 0; i < fills.GetSize(); ++i) {
        CShapeVirtual* s = fills[i];
        if (!s || s->IsShapeDelete()) continue;
        RECT r{};
        s->GetRect(&r);
        CRgn rgn;
        unsigned long colour = 0;
        s->GetShapeRegion(&rgn, &colour);
        // The division is done in whole numbers before the conversion to double: 64, 128 and 255
        // sum to 447 and give 149. Whatever the pixel type, the value lies in 0 to 255; StoreValue
        // clips it to 127 for type 2.
        const double value = ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3;
        if (progress) {
            progress->SetRange(0, r.bottom - r.top + 1);
            progress->SetPos(0);
        }
        for (int j = r.top; j < r.bottom; ++j) {
            for (int k = r.left; k < r.right; ++k) {
                // An area can reach beyond the box; without this test such points would be written
                // outside the buffer.
                if (k - x < 0 || k - x >= w || j - y < 0 || j - y >= h) continue;
                // The rectangle only bounds the loops; the region decides which points belong to
                // the shape.
                if (!rgn.PtInRegion(k, j)) continue;
                // With w = 100, p = 2 and the box at (10, 20), point (13, 22) lands at (2 * 100 +
                // 3) * 2 = 406. The cast makes the product 64-bit, as a box may exceed 2 GB.
                StoreValue(pixels + (static_cast<int64_t>(j - y) * w + (k - x)) * p, t, value);
            }
            if (progress) progress->StepIt();
        }
    }
    return true;
}

// Saves the box in the view's own data type rather than as display colours: rows are read into
// memory, fill areas are burnt into that copy, and the rows then go to the new layer one by one. A
// failed row or a caught exception discards the layer.
bool CViewRect::SaveToRdp(VRExportImageStruct* rec) {
    CViewVirtual* v = GetActiveView();
    if (!v || !rec || rec->width <= 0 || rec->height <= 0) return false;
    const int b = v->GetSizePixel();
    const int t = v->GetTypeData();
    const int p = PixelBytes(t);
    const int w = rec->width, h = rec->height;
    if (p == 0 || int64_t{p} * w * h > kMaxBitmapBytes) {
        if (rec->progress) rec->progress->DeleteOnClose();
        return false;
    }
    // Declared outside the try so that the catch blocks can still destroy it, and before the lock
    // so that its destructor runs after the view is unlocked.
    CFileLayer layer(rec->progress);
    ViewLock lock(v);
    bool ok = false;
    try {
        layer.Create(rec->path, w, h, t, 0x111, 7);
        if (!layer.IsOpen()) {
            if (rec->progress) rec->progress->DeleteOnClose();
            return false;
        }
        if (rec->progress) {
            rec->progress->SetRange(0, v->GetNumRasterOperation() * h);
            rec->progress->SetPos(0);
            rec->progress->SetRange(0, h);
            rec->progress->SetText(GetResourceString(249));
        }
        std::vector<unsigned char> box(static_cast<size_t>(p) * w * h, 0);
        for (int r = 0; r < h; ++r)
            v->LinkFileDataReadLine(box.data() + static_cast<size_t>(r) * w * p, rec->x, rec->y + r, 1, w,
                                    w, p);
        // Changes only the copy in memory, not the view's data. Views with three-byte pixels skip
        // this step.
        if (m_bSaveFillShape && b != 3) BurnAoiTypes(box.data(), t, rec->x, rec->y, w, h, rec->progress);
        const char* source = v->GetFileName(v->GetColorMode() == 1 ? 1 : 3);
        if (source && *source) CopyTag(rec->path, 0, source, 0);
        ok = true;
        for (int r = 0; r < h && ok; ++r)
            ok = layer.WriteRow(box.data() + static_cast<size_t>(r) * w * p, 0, r, w, 1) != 0;
        if (ok) {
            layer.Close();
        } else {
            layer.DestroyLayer();
        }
    } catch (CException* e) {
        e->Delete();
        if (rec->progress) rec->progress->DeleteOnClose();
        layer.DestroyLayer();
        ok = false;
    } catch (const std::bad_alloc&) {
        layer.DestroyLayer();
        ok = false;
    }
    return ok;
}

void CViewRect::SaveBox() {
    CViewVirtual* v = GetActiveView();
    if (!v || !m_pShapeFrame) return;
    RECT r{};
    m_pShapeFrame->GetRect(&r);
    v->SaveBox(nullptr, r, 1, 0, 0, nullptr);
}

// Paints the fill areas as grey bytes into an 8-bit buffer stored bottom-up, with (x, y) as the
// image point at the top left. rowSize is the row length in bytes, padding included, and also the
// limit for columns, so a point can fall into the padding but not into the next row.
void CViewRect::SaveFillShapeToRaster(unsigned char* buffer, int x, int y, int rowSize,
                                      int height, int) {
    if (!m_pShapeManager || !buffer) return;
    CArray<CShapeVirtual*> fills;
    m_pShapeManager->GetFillShapes(fills);
    for (int i = 0; i < fills.GetSize(); ++i) {
        CShapeVirtual* s = fills[i];
        if (!s || s->IsShapeDelete()) continue;
        RECT r{};
        s->GetRect(&r);
        CRgn rgn;
        unsigned long colour = 0;
        s->GetShapeRegion(&rgn, &colour);
        const auto grey = static_cast<unsigned char>(
            ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3);
        for (int j = r.top; j <= r.bottom; ++j)
            for (int k = r.left; k <= r.right; ++k) {
                if (k - x < 0 || k - x >= rowSize || j - y < 0 || j - y >= height) continue;
                if (!rgn.PtInRegion(k, j)) continue;
                // Flips the row: with height 100 the top image row goes to buffer row 99.
                buffer[static_cast<int64_t>(height - 1 - (j - y)) * rowSize + (k - x)] = grey;
            }
    }
}

// Colour counterpart of SaveFillShapeToRaster, also bottom-up. rowPixels counts pixels, and rows
// are taken as exactly 3 * rowPixels bytes, so the buffer must have no row padding.
void CViewRect::SaveFillShapeToRGBRaster(unsigned char* buffer, int x, int y, int rowPixels,
                                         int height, int) {
    if (!m_pShapeManager || !buffer) return;
    CArray<CShapeVirtual*> fills;
    m_pShapeManager->GetFillShapes(fills);
    for (int i = 0; i < fills.GetSize(); ++i) {
        CShapeVirtual* s = fills[i];
        // Deleted areas are gone from the picture: not burnt in.
        if (!s || s->IsShapeDelete()) continue;
        RECT r{};
        s->GetRect(&r);
        CRgn rgn;
        unsigned long colour = 0;
        s->GetShapeRegion(&rgn, &colour);
        for (int j = r.top; j < r.bottom; ++j)
            for (int k = r.left; k < r.right; ++k) {
                // The row is flipped first and tested after: a point above or below the picture
                // gives an index outside 0 to height - 1 and is skipped.
                const int col = k - x, rowIndex = height - 1 - (j - y);
                if (col < 0 || col >= rowPixels || rowIndex < 0 || rowIndex >= height) continue;
                if (!rgn.PtInRegion(k, j)) continue;
                unsigned char* px = buffer + (static_cast<int64_t>(rowIndex) * rowPixels + col) * 3;
                px[0] = static_cast<unsigned char>(colour >> 16);
                px[1] = static_cast<unsigned char>(colour >> 8);
                px[2] = static_cast<unsigned char>(colour);
            }
    }
}

// The caller's buffer must hold width * height * GetSizePixel() bytes; its rows have no padding.
// An empty or reversed rectangle gives false, as do a failed read and an MFC exception.
bool CViewRect::GetRasterFromRect(unsigned char* buffer, RECT* rect) {
    CViewVirtual* v = GetActiveView();
    if (!v || !buffer || !rect) return false;
    const int n = v->GetSizePixel();
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return false;
    ViewLock lock(v);
    try {
        if (n == 3)
            v->GetTrueColorData(buffer, 3 * w, 0, 0, rect->left, rect->top, w, h, 1.0, 0, 1, nullptr);
        else if (!v->GetRGBPlane(buffer, n * w, 0, 0, rect->left, rect->top, w, h, 1.0, 0, 1, 1,
                                 nullptr, nullptr, nullptr))
            return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Copies the image under the selected area's rectangle and hands it to the shape manager as the
// ground for the fill. m_bFillShape is set only after that call, so each early return leaves it as
// it was.
void CViewRect::FillShape(CFillParameters* parameters) {
    CShapeVirtual* aoi = m_pShapeManager ? m_pShapeManager->GetSelShape() : nullptr;
    if (!aoi) {
        MessageBox("AOI no selected", " ", MB_OK);
        return;
    }
    CViewVirtual* v = GetActiveView();
    if (!v) return;
    const int n = v->GetSizePixel();
    RECT r{};
    m_pShapeManager->GetShapeRect(&r, aoi);
    const int64_t w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0 || w * h * n > kMaxBitmapBytes) return;
    std::vector<unsigned char> buffer(static_cast<size_t>(w * h * n), 0);
    // A buffer the view could not fill is no ground for a fill.
    if (!GetRasterFromRect(buffer.data(), &r)) return;
    m_pShapeManager->FillShape(buffer.data(), parameters, aoi);
    m_bFillShape = 1;
}

// Works through the area's bounding rectangle one row at a time. 0 means an area, info, view or
// shape manager was missing; 1 can also come with only width and height filled in. Bins are
// incremented without being reset, so the histogram in info must arrive zeroed.
int CViewRect::CalcAOIStatistic(CShapeVirtual* aoi, AOIStatisticInfo* info) {
    if (!aoi || !info) return 0;
    CViewVirtual* v = GetActiveView();
    if (!v || !m_pShapeManager) return 0;
    CRgn rgn;
    unsigned long colour = 0;
    aoi->GetShapeRegion(&rgn, &colour);
    RECT r{};
    m_pShapeManager->GetShapeRect(&r, aoi);
    const int w = std::abs(static_cast<int>(r.right - r.left)), h = std::abs(static_cast<int>(r.bottom - r.top));
    const int t = v->GetTypeData();
    const int p = PixelBytes(t);
    info->width = w;
    info->height = h;
    // Unknown types cannot be sampled, and type 17 has three bytes rather than one value, so these
    // get the dimensions only.
    if (p == 0 || t == 17 || w == 0 || h == 0) return 1;
    std::vector<unsigned char> row(static_cast<size_t>(w) * p);
    const double lo = v->Min(1), hi = v->Max(1);
    const int faza = v->GetFazaFlag();
    AOIStatisticChannel& out = info->channel[0];
    int64_t count = 0;
    double sum = 0, sum2 = 0, mn = 0, mx = 0;
    for (int i = 0; i < h; ++i) {
        // Cleared for each row, or a read that fills less would leave the previous row's samples
        // to be counted again.
        std::fill(row.begin(), row.end(), 0);
        v->LinkFileDataReadLine(row.data(), r.left, r.top + i, 1, w, v->ImageWidth(), p);
        for (int j = 0; j < w; ++j) {
            if (!rgn.PtInRegion(r.left + j, r.top + i)) continue;
            const double value = SampleValue(row.data() + static_cast<size_t>(j) * p, t, faza);
            // Spreads the view's range over 256 bins: for 0 to 1000, value 500 gives 127.5 and
            // goes to bin 127. When hi equals lo the result is infinite or NaN, which the next
            // line sends to bin 0; finite results outside 0 to 255 go to the end bins.
            double bin = 255.0 / (hi - lo) * (value - lo);
            int k = std::isfinite(bin) ? static_cast<int>(std::clamp(bin, 0.0, 255.0)) : 0;
            ++out.hist[k];
            // The first sample seeds both limits; starting from 0 would leave 0 as the minimum of
            // data that is all positive.
            if (count == 0) mn = mx = value;
            mn = std::min(mn, value);
            mx = std::max(mx, value);
            sum += value;
            sum2 += value * value;
            ++count;
        }
    }
    out.minimum = mn;
    out.maximum = mx;
    out.mean = count ? sum / count : 0;
    // Mean of the squares minus the squared mean: 2, 4 and 6 give 56 / 3 - 16 = 2.67 and a
    // deviation of 1.63. Rounding can push the difference slightly below zero for nearly constant
    // data, hence fabs. With no sample inside the region the result is 0.
    out.deviation = count ? std::sqrt(std::fabs(sum2 / count - out.mean * out.mean)) : 0;
    return 1;
}

// Loads the active view's vector map of the given format into the shape manager as shapes.
// GetVectorMap reports failure as -1, and the null test covers an answer without an image.
bool CViewRect::MakeEditableVectorLayer(int format) {
    CViewVirtual* v = GetActiveView();
    if (!v || !m_pMapManager) return false;
    CVectorImage* image = nullptr;
    CString name;
    if (m_pMapManager->GetVectorMap(v, image, name, format) == -1 || !image) return false;
    image->LoadVectorAsShapesList(m_pShapeManager, 0);
    m_bAoiInConstruction = 1;
    return true;
}

// ---- map layers

int CViewRect::GetNumMapFormat() { return m_pMapManager ? m_pMapManager->GetNumMapFormat() : 0; }
int CViewRect::GetMapFormatMenuID(int f) { return m_pMapManager ? m_pMapManager->GetMapFormatMenuID(f) : 0; }
void CViewRect::SetMapFormatMenuID(int f, int id) {
    if (m_pMapManager) m_pMapManager->SetMapFormatMenuID(f, id);
}
int CViewRect::IsDefaultMapExist() { return m_pMapManager ? m_pMapManager->IsDefaultMapExist() : 0; }
// Takes ownership of the new manager and deletes the old one. Without the comparison, passing the
// current manager would delete it and keep a dangling pointer. Null is accepted and leaves the
// window without maps.
void CViewRect::ReplaceMapManager(CMapManager* manager) {
    if (manager == m_pMapManager) return;
    delete m_pMapManager;
    m_pMapManager = manager;
}

// The view is looked up on each call, so the request goes to whichever view is active then.
// LoadMap and LoadMap1 answer -1 without a view or manager, where the other calls here answer 0.
int CViewRect::LoadMap(CMeterInfoBase* progress) {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->LoadMap(v, progress) : -1;
}
int CViewRect::LoadMap1(CString path, CMeterInfoBase* progress) {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->LoadMap(v, path, progress) : -1;
}
// 1 says only that the project was handed to the manager; the outcome of the load is not passed
// on.
int CViewRect::LoadMapProject(CString path, CMeterInfoBase* progress) {
    CViewVirtual* v = GetActiveView();
    if (!v || !m_pMapManager) return 0;
    m_pMapManager->LoadMapProject(v, path, progress);
    return 1;
}
int CViewRect::ShowMap(int show) {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->ShowMap(v, show, 0) : 0;
}
int CViewRect::IsShowMap() {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->IsShowMap(v) : 0;
}
int CViewRect::IsLoadMap() {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->IsLoadMap(v) : 0;
}
void CViewRect::ShowMapOptionsDlg(int f, int show) {
    CViewVirtual* v = GetActiveView();
    if (v && m_pMapManager) m_pMapManager->ShowMapOptionsDlg(v, f, show);
}
int CViewRect::IsShowMapOptionsDlg(int f) {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->IsShowMapOptionsDlg(v, f) : 0;
}
int CViewRect::DestroyMap() {
    CViewVirtual* v = GetActiveView();
    return v && m_pMapManager ? m_pMapManager->DestroyMap(v) : 0;
}
