// Internal raster to GeoTIFF: one little-endian, uncompressed, one-row-per-strip image.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "GeoTiffPlugClass.h"
#include "ElevationNoData.h"
#include "GlobalSettings.h"
#include "ImageGeolocation.h"
#include "LocatedGeoreference.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "PixelTypeTraits.h"
#include "PlugStrings.h"
#include "LayerRowReader.h"
#include "TiffDescription.h"
#include "plat/mfc/exceptions.h"
#include "plat/staged_file.h"
#include "plat/status.h"

namespace gtiff {

namespace {

constexpr char kSoftware[14] = {'Q', 'u', 'o', 'r', 'v', 'a', 'n',
                                'e', ' ', 'D', 'a', 'r', 'u', 'r'};

struct Entry {
    uint16_t tag, type;
    uint32_t count;
    uint32_t value;  // the value itself (left-justified) or its offset
};

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

template <class T>
void PutArray(std::vector<uint8_t>& b, const T* v, size_t n) {
    const auto* p = reinterpret_cast<const uint8_t*>(v);
    b.insert(b.end(), p, p + n * sizeof(T));
}

int16_t Clamp16(double v) {
    if (!(v > -32768)) return v != v ? 0 : -32768;
    if (v > 32767) return 32767;
    return static_cast<int16_t>(std::trunc(v));
}

template <class T>
void ComplexRow(const void* src, int16_t* out, int width) {
    const T* p = static_cast<const T*>(src);
    for (int x = 0; x < width; ++x) {
        const double re = static_cast<double>(p[2 * x]), im = static_cast<double>(p[2 * x + 1]);
        out[2 * x] = Clamp16(std::sqrt(re * re + im * im));
        out[2 * x + 1] = Clamp16(std::atan2(im, re) * 10000.0);
    }
}

std::string ProgressText(const char* text, int textMode) {
    const std::string own = PlugString(kStrExportProgress);
    if (!text) return own;
    if (textMode == 1) return own + text;
    if (textMode == -1) return text + own;
    return own;
}

}  // namespace

// The prepared export: sample description, georeference and the file's values.
struct Exporter {
    explicit Exporter(CGeoTiffClass& owner) : g(owner) {}
    CGeoTiffClass& g;
    int W = 0, H = 0, T = 0;
    uint16_t bits = 0, format = 1, samples = 1, photometric = 1;
    std::vector<uint16_t> colorMap;
    std::vector<double> transformation;  // 16 values, or empty
    double scale[3] = {}, tiepoint[6] = {};
    std::vector<double> tiepoints;  // a grid of tie points (6 values each), or empty
    std::string noData;             // GDAL's no-data text of the raster's no-data value, or empty
    std::vector<uint16_t> keys;
    std::vector<double> doubles;  // GeoDoubleParams of the keys, or empty
    std::vector<double> rpc;
    uint32_t rowBytes = 0;
    uint64_t rowBytes64 = 0;

    bool Describe(int type) {
        T = type;
        switch (type) {
            case 1:
                bits = 8;
                format = 1;
                break;
            case 2:
                bits = 8;
                format = 2;
                break;
            case 3:
                bits = 16;
                format = 1;
                break;
            case 4:
                bits = 16;
                format = 2;
                break;
            case 5:
                bits = 32;
                format = 1;
                break;
            case 6:
                bits = 32;
                format = 2;
                break;
            case 7:
            case 8:
                bits = 32;
                format = 3;
                break;
            default:
                if (type >= 9 && type <= 16) {
                    bits = 16;
                    format = 2;
                    samples = 2;
                    break;
                }
                return false;
        }
        return true;
    }

    // Tag records of the raster; get(id, size, buffer) answers whether the record is there.
    // locator: the raster's own geolocation, loaded (or null).
    template <class GetTag>
    int Prepare(GetTag get, const CImageGeolocation* locator) {
        if (!Describe(T)) return 0;
        // The voids of an elevation raster: without GDAL's no-data tag every reader takes
        // them as heights.
        if (IsElevationNoData(T, kElevationNoData)) noData = std::to_string(kElevationNoData);
        RpcTag rpcTag;
        if (get(310, sizeof rpcTag, &rpcTag) && rpcTag.valid != 0)
            rpc.assign(rpcTag.c, rpcTag.c + 92);
        // A ColorMap has 2^bits entries per colour: the 256 of the palette fit 8-bit images.
        // 255 goes out as 65535, so that readers dividing by 257 or shifting by 8 get it back.
        RDPPaletteTag palette;
        if (T == 1 && get(201, sizeof palette, &palette)) {
            photometric = 3;
            colorMap.resize(768);
            for (int j = 0; j < 256; ++j)
                for (int c = 0; c < 3; ++c)
                    colorMap[size_t(c) * 256 + size_t(j)] = uint16_t(palette.entries[j][c] * 257);
        }
        rowBytes64 = uint64_t(bits) * samples / 8 * uint64_t(W);
        rowBytes = static_cast<uint32_t>(rowBytes64);

        FrameTag frame;
        ProjectionParamTag projection{};
        DatumParamTag datum{};
        const bool haveFrame = get(302, sizeof frame, &frame);
        const bool haveSystem = get(1000, sizeof projection, &projection);
        // A SAR scene, or a window of one, goes where its own geolocation puts it: its rows or
        // its sensor model, not the corners of the whole scene.
        LocatedGeoreference located;
        if (locator && locator->Width() == W && locator->Height() == H &&
            UsesLocatedGeoreference(*locator, haveSystem ? projection.name : ""))
            LocateForExport(*locator, &located);
        // A raster whose only georeference is its RPC model goes out with the model alone.
        if (!haveFrame && !rpc.empty() && located.kind == LocatedGeoreference::kNone) return 1;
        if ((!haveFrame && located.kind == LocatedGeoreference::kNone) || !haveSystem ||
            !get(1001, sizeof datum, &datum)) {
            ShowMessage(kStrNoRdpGeoTags);
            return 0;
        }
        g.m_frame = frame;
        g.m_projection = projection;
        g.m_datum = datum;

        // The frame may be larger than the raster: tag 303 gives its size, the offsets of
        // tag 308 the raster's place in it.
        WindowTag window;
        double frameW = W, frameH = H;
        if (get(303, sizeof window, &window) && window.width > 0 && window.height > 0) {
            frameW = window.width;
            frameH = window.height;
        }
        TransformTag transform;
        double xOffset = 0, yOffset = 0;
        if (get(308, sizeof transform, &transform) && std::isfinite(transform.a[4]) &&
            std::isfinite(transform.a[5])) {
            xOffset = std::trunc(std::fabs(transform.a[4]));
            yOffset = std::trunc(std::fabs(transform.a[5]));
        }
        // The corners of a frame one pixel wide or high leave its pixel size open: the tie
        // points of tag 336 keep it.
        std::vector<double> points;
        TiffTiePointsHeader head;
        if (get(336, sizeof head, &head) && head.kind == kTiePointsFrame && head.count == 3 &&
            head.length == int32_t(sizeof head + 3 * 32)) {
            std::vector<uint8_t> tag(static_cast<size_t>(head.length));
            if (get(336, head.length, tag.data())) points = TiePointsOfTag(tag, &head);
        }
        RasterAffine t;
        if (located.kind == LocatedGeoreference::kTiePoints) {
            tiepoints = located.tiePoints;
            return Keys(projection);
        }
        if (located.kind == LocatedGeoreference::kAffine) {
            t = located.affine;
        } else if (!FrameToRasterAffine(frame.v, frameW, frameH, xOffset, yOffset,
                                        points.empty() ? nullptr : &points, &t)) {
            // A pixel scale of 0 would name no georeference: the pixels go out without one.
            ShowMessage(kStrNoPixelSize);
            return 1;
        }
        // Geocoded rasters and frames that are not north up go out as a ModelTransformation.
        std::vector<uint8_t> geocoding(984);
        if (get(309, 984, geocoding.data()) || !t.NorthUp()) {
            transformation = {t.a, t.b, 0, t.c, t.d, t.e, 0, t.f, 0, 0, 0, 0, 0, 0, 0, 1};
        } else {
            scale[0] = t.a;
            scale[1] = -t.e;
            scale[2] = 0;
            tiepoint[3] = t.c;
            tiepoint[4] = t.f;
        }
        return Keys(projection);
    }

    // The key directory of the projection and datum records: the plug-in's own EPSG code of a
    // UTM, Gauss-Kruger or geographic record, else the keys the TIFF converter writes for the
    // records (EPSG codes of its tables, transverse Mercator and polar stereographic systems by
    // their parameters). 0 with a message naming the system when neither can write it.
    int Keys(const ProjectionParamTag& projection) {
        const std::string name(projection.name, strnlen(projection.name, sizeof projection.name));
        const int model = name == "UTM" || name == "Gauss-Kruger" ? 1 : name == "Geographic" ? 2 : 0;
        if (const uint16_t code = model ? g.EpsgCode(model) : 0) {
            if (model == 1)
                keys = {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, code};
            else
                keys = {1,    1, 0, 5,    1024, 0, 1, 2,    1025, 0, 1, 1,
                        2048, 0, 1, code, 2052, 0, 1, 9001, 2054, 0, 1, 9102};
            return 1;
        }
        TiffProjectionBlock p;
        TiffDatumBlock d;
        static_assert(sizeof p == sizeof projection && sizeof d == sizeof g.m_datum);
        std::memcpy(static_cast<void*>(&p), &projection, sizeof p);
        std::memcpy(static_cast<void*>(&d), &g.m_datum, sizeof d);
        if (GeoKeysOfRecords(p, d, &keys, &doubles)) return 1;
        // Without a code the keys would name no system or a wrong one.
        const std::string datum(d.datum, strnlen(d.datum, sizeof d.datum));
        ShowMessage(kStrSystemNotWritten, ": " + name + (datum.empty() ? "" : ", " + datum));
        return 0;
    }

    // Header, directory and values; the offset of the pixel rows in pixelStart.
    std::vector<uint8_t> Head() const {
        const uint32_t m = static_cast<uint32_t>(H);
        const bool palette = photometric == 3, affine = !transformation.empty(),
                   withRpc = !rpc.empty(), withKeys = !keys.empty();
        const bool grid = withKeys && !affine && !tiepoints.empty();
        const bool withDoubles = withKeys && !doubles.empty();
        const bool withScale = withKeys && !affine && !grid;
        // The second sample of a complex pixel (phase after amplitude) is an extra sample of a
        // grey image: readers count one colour channel and one extra.
        const bool extra = samples == 2;
        const uint32_t n = 12 + (palette ? 1 : 0) + (affine ? 1 : 0) + (withScale ? 2 : 0) +
                           (grid ? 1 : 0) + (withKeys ? 1 : 0) + (withRpc ? 1 : 0) +
                           (extra ? 1 : 0) + (noData.empty() ? 0 : 1) + (withDoubles ? 1 : 0);
        uint32_t at = 14 + 12 * n;
        auto take = [&at](uint32_t size) {
            const uint32_t here = at;
            at += size;
            return here;
        };
        const uint32_t offsetsAt = m > 1 ? take(4 * m) : 0;
        const uint32_t countsAt = m > 1 ? take(4 * m) : 0;
        const uint32_t colorAt = palette ? take(1536) : 0;
        const uint32_t softwareAt = take(14);
        const uint32_t transformAt = affine ? take(128) : 0;
        const uint32_t scaleAt = withScale ? take(24) : 0;
        const uint32_t tieAt = withScale ? take(48) : 0;
        const uint32_t gridAt = grid ? take(static_cast<uint32_t>(8 * tiepoints.size())) : 0;
        const uint32_t keysAt = withKeys ? take(static_cast<uint32_t>(2 * keys.size())) : 0;
        const uint32_t doublesAt = withDoubles ? take(static_cast<uint32_t>(8 * doubles.size())) : 0;
        const uint32_t noDataBytes = static_cast<uint32_t>(noData.size() + 1);
        const uint32_t noDataAt = !noData.empty() && noDataBytes > 4 ? take(noDataBytes) : 0;
        const uint32_t rpcAt = withRpc ? take(736) : 0;
        const uint32_t pixels = at;

        const uint32_t twoShorts = samples == 2 ? (uint32_t(bits) | uint32_t(bits) << 16) : bits;
        const uint32_t twoFormats =
            samples == 2 ? (uint32_t(format) | uint32_t(format) << 16) : format;
        std::vector<Entry> e = {
            {256, 4, 1, uint32_t(W)},
            {257, 4, 1, uint32_t(H)},
            {258, 3, samples, twoShorts},
            {259, 3, 1, 1},
            {262, 3, 1, photometric},
            {273, 4, m, m > 1 ? offsetsAt : pixels},
            {277, 3, 1, samples},
            {278, 4, 1, 1},
            {279, 4, m, m > 1 ? countsAt : rowBytes},
            {284, 3, 1, 1},
            {305, 2, 14, softwareAt},
        };
        if (palette) e.push_back({320, 3, 768, colorAt});
        if (extra) e.push_back({338, 3, 1, 0});  // unspecified data
        e.push_back({339, 3, samples, twoFormats});
        if (affine) {
            e.push_back({34264, 12, 16, transformAt});
        } else if (withScale) {
            e.push_back({33550, 12, 3, scaleAt});
            e.push_back({33922, 12, 6, tieAt});
        } else if (grid) {
            e.push_back({33922, 12, static_cast<uint32_t>(tiepoints.size()), gridAt});
        }
        if (withKeys) e.push_back({34735, 3, static_cast<uint32_t>(keys.size()), keysAt});
        if (withDoubles) e.push_back({34736, 12, static_cast<uint32_t>(doubles.size()), doublesAt});
        if (!noData.empty()) {
            uint32_t inside = 0;
            if (noDataBytes <= 4) std::memcpy(&inside, noData.c_str(), noDataBytes);
            e.push_back({42113, 2, noDataBytes, noDataBytes <= 4 ? inside : noDataAt});
        }
        if (withRpc) e.push_back({50844, 12, 92, rpcAt});

        std::vector<uint8_t> b;
        b.reserve(pixels);
        b.push_back('I');
        b.push_back('I');
        Put16(b, 42);
        Put32(b, 8);
        Put16(b, static_cast<uint16_t>(n));
        for (const Entry& x : e) {
            Put16(b, x.tag);
            Put16(b, x.type);
            Put32(b, x.count);
            Put32(b, x.value);
        }
        Put32(b, 0);
        if (m > 1) {
            for (uint32_t i = 0; i < m; ++i) Put32(b, pixels + i * rowBytes);
            for (uint32_t i = 0; i < m; ++i) Put32(b, rowBytes);
        }
        if (palette) PutArray(b, colorMap.data(), colorMap.size());
        b.insert(b.end(), kSoftware, kSoftware + 14);
        if (affine) {
            PutArray(b, transformation.data(), 16);
        } else if (withScale) {
            PutArray(b, scale, 3);
            PutArray(b, tiepoint, 6);
        } else if (grid) {
            PutArray(b, tiepoints.data(), tiepoints.size());
        }
        PutArray(b, keys.data(), keys.size());
        if (withDoubles) PutArray(b, doubles.data(), doubles.size());
        if (noDataAt) PutArray(b, noData.c_str(), noDataBytes);
        if (withRpc) PutArray(b, rpc.data(), 92);
        return b;
    }

    // One output row from a source row; buffer holds rowBytes bytes.
    const void* Convert(const void* src, std::vector<uint8_t>& buffer) const {
        switch (T) {
            case 8: {
                const auto* p = static_cast<const double*>(src);
                auto* out = reinterpret_cast<float*>(buffer.data());
                for (int x = 0; x < W; ++x) out[x] = static_cast<float>(p[x]);
                return buffer.data();
            }
            case 9:
                ComplexRow<float>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 10:
                ComplexRow<double>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 11:
                ComplexRow<uint8_t>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 12:
                ComplexRow<int8_t>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 13:
                ComplexRow<uint16_t>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 14:
                ComplexRow<int16_t>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 15:
                ComplexRow<uint32_t>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            case 16:
                ComplexRow<int32_t>(src, reinterpret_cast<int16_t*>(buffer.data()), W);
                return buffer.data();
            default:
                return src;  // types 1 to 7 as they are
        }
    }

    // Writes the file from rows(r); 1 done.
    template <class Rows>
    int Write(const char* tiffPath, Rows rows, CMeterInfoBase* progress, const char* text,
              int textMode) {
        if (progress) progress->SetText(ProgressText(text, textMode).c_str());
        const std::string path = tiffPath ? tiffPath : "";
        // Written beside the path and renamed over it once complete: a kill, a full disk or a
        // cancel leaves the old file or nothing.
        plat::StagedFile out;
        auto fail = [&]() {
            out.Abort();
            ShowMessage(kStrCannotWriteTiff);
            if (progress) progress->DeleteOnClose();
            return 0;
        };
        // Classic TIFF offsets are 32-bit: a file past 4 GiB cannot be written.
        const std::vector<uint8_t> head = Head();
        if (head.size() + uint64_t(H) * rowBytes64 > UINT32_MAX) return fail();
        if (out.Open(path) != plat::kOk || !out.Stream()) return fail();
        FILE* f = out.Stream();
        if (std::fwrite(head.data(), 1, head.size(), f) != head.size()) return fail();
        const int s = std::max(H / 100, 1);
        if (progress) {
            progress->SetRange(0, H / s);
            progress->SetPos(0);
        }
        std::vector<uint8_t> buffer(rowBytes);
        try {
            for (int r = 0; r < H; ++r) {
                const void* source = rows(r);
                if (!source) return fail();  // a block the file layer could not read
                const void* row = Convert(source, buffer);
                if (std::fwrite(row, 1, rowBytes, f) != rowBytes) return fail();
                if (progress && r > 0 && r % s == 0) progress->StepIt();
            }
            if (out.Commit() != plat::kOk) return fail();
        } catch (CException*) {
            // Cancelled: the half-written file does not stay.
            out.Abort();
            throw;
        }
        return 1;
    }
};

int CGeoTiffClass::s_AffineTransformEstimation(double* c, const double* mapPoints,
                                               const double* rasterPoints, int count) {
    for (int i = 0; i < 6; ++i) c[i] = 0;
    if (count < 3) return 0;
    // Normal equations over (column, row, 1).
    double s[3][3] = {}, bx[3] = {}, by[3] = {};
    for (int i = 0; i < count; ++i) {
        const double y = mapPoints[2 * i], x = mapPoints[2 * i + 1];
        const double row = rasterPoints[2 * i], col = rasterPoints[2 * i + 1];
        const double u[3] = {col, row, 1};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) s[a][b] += u[a] * u[b];
            bx[a] += u[a] * x;
            by[a] += u[a] * y;
        }
    }
    const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                       s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                       s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    if (std::fabs(det) < 1e-20) return 0;
    double inv[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const int r0 = (b + 1) % 3, r1 = (b + 2) % 3, c0 = (a + 1) % 3, c1 = (a + 2) % 3;
            inv[a][b] = (s[r0][c0] * s[r1][c1] - s[r0][c1] * s[r1][c0]) / det;
        }
    for (int a = 0; a < 3; ++a) {
        c[a] = inv[a][0] * bx[0] + inv[a][1] * bx[1] + inv[a][2] * bx[2];
        c[3 + a] = inv[a][0] * by[0] + inv[a][1] * by[1] + inv[a][2] * by[2];
    }
    return 1;
}

int CGeoTiffClass::WriteRDPtoTIFF(const char* rdpPath, CMemoryMapRDP* image, int selector,
                                  const char* tiffPath, CMeterInfoBase* progress, const char* text,
                                  int textMode) {
    if (!image) return WriteRDPtoTIFF(rdpPath, tiffPath, progress, text, textMode);
    Exporter x(*this);
    const int window = selector == 1 ? 1 : 0;
    x.W = image->iGetW(window);
    x.H = image->iGetH(window);
    x.T = image->iGetType();
    if (!image->ppGetData() || x.W <= 0 || x.H <= 0) {
        ShowMessage(kStrCannotOpenRdp);
        if (progress) progress->DeleteOnClose();
        return 0;
    }
    CImageGeolocation locator;
    locator.Load(image, window);
    const int ok = x.Prepare(
        [&](int id, int size, void* buffer) { return image->GetTag(window, id, size, buffer) != 0; },
        &locator);
    if (!ok) {
        if (progress) progress->DeleteOnClose();
        return 0;
    }
    return x.Write(
        tiffPath, [&](int r) { return image->pbGetRow(window, r); }, progress, text, textMode);
}

int CGeoTiffClass::WriteRDPtoTIFF(const char* rdpPath, const char* tiffPath,
                                  CMeterInfoBase* progress, const char* text, int textMode) {
    // Rows of either layout: imports write the block layout, which has no mapped rows.
    CLayerRowReader layer;
    if (!layer.Open(rdpPath)) {
        ShowMessage(kStrCannotOpenRdp);
        if (progress) progress->DeleteOnClose();
        return 0;
    }
    Exporter x(*this);
    x.W = layer.Width();
    x.H = layer.Height();
    x.T = layer.Type();
    CImageGeolocation locator;
    locator.Load(rdpPath, 0);
    const int ok = x.Prepare(
        [&](int id, int size, void* buffer) {
            // A record shorter than asked for is not the record.
            if (layer.TagLength(id) < size) return false;
            return layer.GetTag(id, size, buffer) != 0;
        },
        &locator);
    if (!ok) {
        if (progress) progress->DeleteOnClose();
        return 0;
    }
    return x.Write(
        tiffPath, [&](int r) { return layer.Row(r); }, progress, text, textMode);
}

int CGeoTiffClass::s_iSaveCMemoryMapRDP2Tif(CMemoryMapRDP& image, int selector, const char* path,
                                            CMeterInfoBase* progress, const char* text,
                                            int textMode, void*) {
    const std::string target = std::string(GetFileNameWOExt(path ? path : "").GetString()) + ".tif";
    CGeoTiffClass writer;
    return writer.WriteRDPtoTIFF(nullptr, &image, selector, target.c_str(), progress, text,
                                 textMode)
               ? 0
               : 1;
}

}  // namespace gtiff
