// Strips and tiles decoded by libtiff into internal raster files, band by band in bounded
// memory (one raster per directory, plane, sample pair or colour channel), or into in-memory
// rasters: the rasters kept for the caller, YCbCr colours and rasters one pixel wide or high.
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "InstructionSets.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "RDPPixelTypes.h"
#include "TIFFImpExp.h"
#include "rdp_band_writer.h"
#include "tiff_bands.h"
#include "tiff_convert.h"

namespace {

const char kStripText[] = "Запись полос TIFF-файла ";
const char kTileText[] = "Запись тайлов TIFF-файла ";

// A buffer for one strip or tile of tif: none where the file cannot hold one (FileCanHold). A
// buffer of values derived from the whole image (tif null) is bounded by its caller.
struct Buffer {
    Buffer(TIFF* tif, tmsize_t n)
        : size(n),
          p(n > 0 && (!tif || FileCanHold(tif, n)) ? static_cast<uint8_t*>(_TIFFmalloc(n))
                                                   : nullptr) {}
    ~Buffer() {
        if (p) _TIFFfree(p);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    tmsize_t size;
    uint8_t* p;
};

void Progress(CMeterInfoBase* meter, const char* text, int64_t n, int64_t total) {
    if (!meter) return;
    const std::string s = text + std::to_string(n) + " из " + std::to_string(total);
    meter->SetText(s.c_str());
}
void Step(CMeterInfoBase* meter) {
    if (meter) meter->StepIt();
}
void Range(CMeterInfoBase* meter, int64_t total) {
    if (meter) meter->SetRange(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
}

// Values of libtiff's current directory.
struct Dir {
    uint32_t W = 0, H = 0, tw = 0, th = 0, rps = 0;
    uint16_t spp = 1, planar = 1, compression = 1, bits = 0, photometric = 0;
    int P = 0;   // pixel type of one sample (complex integers: the pair)
    int sb = 0;  // bytes of one stored sample
    bool tiled = false;
};

bool ReadDir(TIFF* tif, Dir& d) {
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.W);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.H);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &d.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &d.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &d.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &d.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric);
    d.tiled = TIFFIsTiled(tif) != 0;
    if (d.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &d.tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &d.th);
        if (d.tw == 0 || d.th == 0) return false;
    } else {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &d.rps);
        if (d.rps == 0 || d.rps > d.H) d.rps = d.H;
    }
    d.P = GetTiffPixelType(tif);
    d.sb = d.bits / 8;
    if (d.W == 0 || d.H == 0 || d.P == 0 || d.sb == 0 || d.spp == 0) return false;
    if (GetRDPTypeSize(d.P) != d.sb) return false;
    return TIFFIsCODECConfigured(d.compression) != 0;
}

bool WindowInside(const Subset& s, const Dir& d) {
    return s.x >= 0 && s.y >= 0 && s.width > 0 && s.height > 0 && s.x + s.width <= d.W &&
           s.y + s.height <= d.H;
}

bool Allocate(CMemoryMapRDP& r, int type, int64_t w, int64_t h) {
    try {
        if (!r.bSetType(type)) return false;
        r.CreateData(w, h, GetRDPTypeSize(type), 6, 0, nullptr);
        return r.ppGetData() != nullptr;
    } catch (CMemoryException* e) {
        e->Delete();
        return false;
    }
}

// Decodes the leading rows of a tile that the image needs (a tile past the image's last row
// may hold only those); true when all of them arrived.
bool ReadTileRows(TIFF* tif, int64_t tile, uint8_t* buffer, int64_t rows, int64_t rowBytes) {
    const tmsize_t want = static_cast<tmsize_t>(rows * rowBytes);
    return TIFFReadEncodedTile(tif, static_cast<uint32_t>(tile), buffer, want) == want;
}

void ZeroNaN(uint8_t* row, int64_t n, int P) {
    if (P == 7) {
        for (int64_t i = 0; i < n; ++i) {
            float v;
            std::memcpy(&v, row + 4 * i, 4);
            if (std::isnan(v)) std::memset(row + 4 * i, 0, 4);
        }
    } else if (P == 8) {
        for (int64_t i = 0; i < n; ++i) {
            double v;
            std::memcpy(&v, row + 8 * i, 8);
            if (std::isnan(v)) std::memset(row + 8 * i, 0, 8);
        }
    }
}

// Window of a one-sample tiled directory, tiles visited column by column.
bool TileWindow(TIFF* tif, const Dir& d, const Subset& s, CMemoryMapRDP& out,
                CMeterInfoBase* meter) {
    const int64_t pb = d.sb;
    const tmsize_t ts = TIFFTileSize(tif);
    if (ts != static_cast<tmsize_t>(d.tw) * d.th * pb) return false;
    Buffer buf(tif, ts);
    if (!buf.p) return false;
    if (!Allocate(out, d.P, s.width, s.height)) return false;
    const int64_t across = (d.W + d.tw - 1) / d.tw;
    const int64_t c0 = s.x / d.tw, c1 = (s.x + s.width + d.tw - 1) / d.tw;
    const int64_t r0 = s.y / d.th, r1 = (s.y + s.height + d.th - 1) / d.th;
    const int64_t total = (r1 - r0) * (c1 - c0);
    Range(meter, total);
    int64_t n = 0, dx = 0;
    for (int64_t c = c0; c < c1; ++c) {
        const int64_t L = std::max<int64_t>(0, s.x - c * d.tw);
        const int64_t R = std::max<int64_t>(0, (c + 1) * d.tw - s.width - s.x);
        const int64_t cw = d.tw - L - R;
        int64_t dy = 0;
        for (int64_t r = r0; r < r1; ++r) {
            Progress(meter, kTileText, ++n, total);
            if (!ReadTileRows(tif, r * across + c, buf.p, std::min<int64_t>(d.th, d.H - r * d.th),
                              d.tw * pb))
                return false;
            const int64_t U = std::max<int64_t>(0, s.y - r * d.th);
            const int64_t B = std::max<int64_t>(0, (r + 1) * d.th - s.height - s.y);
            for (int64_t row = U; row < d.th - B; ++row, ++dy)
                std::memcpy(static_cast<uint8_t*>(out.pGetRow(dy)) + dx * pb,
                            buf.p + (row * d.tw + L) * pb, cw * pb);
            Step(meter);
        }
        dx += cw;
    }
    return true;
}

// One plane of separate tiled planes, whole directory.
bool TilePlane(TIFF* tif, const Dir& d, int plane, CMemoryMapRDP& out, CMeterInfoBase* meter) {
    const int64_t pb = d.sb;
    const tmsize_t ts = TIFFTileSize(tif);
    if (ts != static_cast<tmsize_t>(d.tw) * d.th * pb) return false;
    Buffer buf(tif, ts);
    if (!buf.p) return false;
    if (!Allocate(out, d.P, d.W, d.H)) return false;
    const int64_t across = (d.W + d.tw - 1) / d.tw, down = (d.H + d.th - 1) / d.th;
    const int64_t M = TIFFNumberOfTiles(tif) / d.spp;
    if (M != across * down) return false;
    Range(meter, M);
    for (int64_t n = 0; n < M; ++n) {
        const int64_t c = n % across, r = n / across;
        if (!ReadTileRows(tif, plane * M + n, buf.p, std::min<int64_t>(d.th, d.H - r * d.th),
                          d.tw * pb))
            return false;
        Progress(meter, kTileText, plane * M + n, M);
        const int64_t cw = c < across - 1 ? d.tw : d.W - c * d.tw;
        const int64_t rows = r < down - 1 ? d.th : d.H - r * d.th;
        for (int64_t row = 0; row < rows; ++row) {
            uint8_t* dst = static_cast<uint8_t*>(out.pGetRow(r * d.th + row)) + c * d.tw * pb;
            std::memcpy(dst, buf.p + row * d.tw * pb, cw * pb);
            ZeroNaN(dst, cw, d.P);
        }
        Step(meter);
    }
    return true;
}

// Window of a one-sample stripped directory.
bool StripWindow(TIFF* tif, const Dir& d, const Subset& s, CMemoryMapRDP& out,
                 CMeterInfoBase* meter) {
    const int64_t pb = d.sb;
    const tmsize_t ss = TIFFStripSize(tif);
    if (ss < static_cast<tmsize_t>(d.rps) * d.W * pb) return false;
    Buffer buf(tif, ss);
    if (!buf.p) return false;
    if (!Allocate(out, d.P, s.width, s.height)) return false;
    const int64_t s0 = s.y / d.rps, s1 = (s.y + s.height + d.rps - 1) / d.rps;
    const int64_t m = s1 - s0;
    const int64_t rowBytes = d.W * pb;
    for (int64_t st = s0, n = 0; st < s1; ++st, ++n) {
        Progress(meter, kStripText, n, m);
        const tmsize_t got = TIFFReadEncodedStrip(tif, static_cast<uint32_t>(st), buf.p, ss);
        if (got < 0) return false;
        const int64_t rowsInStrip = std::min<int64_t>(d.rps, d.H - st * d.rps);
        if (got < rowsInStrip * rowBytes) return false;
        for (int64_t y = std::max<int64_t>(s.y, st * d.rps);
             y < std::min<int64_t>(s.y + s.height, st * d.rps + rowsInStrip); ++y) {
            uint8_t* dst = static_cast<uint8_t*>(out.pGetRow(y - s.y));
            std::memcpy(dst, buf.p + (y - st * d.rps) * rowBytes + s.x * pb, s.width * pb);
            const int64_t pad = out.i64GetStride() - s.width * pb;
            if (pad > 0) std::memset(dst + s.width * pb, 0, pad);
        }
        Step(meter);
    }
    return true;
}

// Complex type of a pair of samples.
int PairType(int P) {
    switch (P) {
        case 1:
            return 11;
        case 2:
            return 12;
        case 3:
        case 4:
            return 14;
        case 5:
            return 15;
        case 6:
            return 16;
        case 7:
            return 9;
        case 8:
            return 10;
        default:
            return 0;
    }
}

// Two contiguous samples per pixel in strips: one complex raster.
bool StripPairs(TIFF* tif, const Dir& d, CMemoryMapRDP& out, CMeterInfoBase* meter) {
    if (d.planar != PLANARCONFIG_CONTIG) return false;
    const int type = PairType(d.P);
    if (!type) return false;
    const int64_t rowBytes = int64_t(d.W) * 2 * d.sb;
    const tmsize_t ss = TIFFStripSize(tif);
    if (ss < static_cast<tmsize_t>(d.rps) * rowBytes) return false;
    Buffer buf(tif, ss);
    if (!buf.p) return false;
    if (!Allocate(out, type, d.W, d.H)) return false;
    const int64_t S = TIFFNumberOfStrips(tif);
    int64_t y = 0;
    for (int64_t st = 0; st < S && y < d.H; ++st) {
        Progress(meter, kStripText, st, S);
        const tmsize_t got = TIFFReadEncodedStrip(tif, static_cast<uint32_t>(st), buf.p, ss);
        if (got < 0) return false;
        for (int64_t r = 0; (r + 1) * rowBytes <= got && y < d.H; ++r, ++y)
            std::memcpy(out.pGetRow(y), buf.p + r * rowBytes, rowBytes);
        Step(meter);
    }
    return true;
}

// Channels of a contiguous or planar image, whole directory, into ch[0 .. spp - 1].
bool Channels(TIFF* tif, const Dir& d, CMemoryMapRDP* ch, CMeterInfoBase* meter) {
    const int64_t sb = d.sb, spp = d.spp;
    for (int k = 0; k < spp; ++k)
        if (!Allocate(ch[k], d.P, d.W, d.H)) return false;
    if (d.tiled) {
        const tmsize_t ts = TIFFTileSize(tif);
        if (ts != static_cast<tmsize_t>(d.tw) * d.th * sb * spp) return false;
        Buffer buf(tif, ts);
        if (!buf.p) return false;
        const int64_t across = (d.W + d.tw - 1) / d.tw, down = (d.H + d.th - 1) / d.th;
        const int64_t N = TIFFNumberOfTiles(tif);
        if (N != across * down) return false;
        Range(meter, N);
        for (int64_t n = 0; n < N; ++n) {
            const int64_t c = n % across, r = n / across;
            if (!ReadTileRows(tif, n, buf.p, std::min<int64_t>(d.th, d.H - r * d.th),
                              d.tw * sb * spp))
                return false;
            Progress(meter, kTileText, n, N);
            const int64_t cw = c < across - 1 ? d.tw : d.W - c * d.tw;
            const int64_t rows = r < down - 1 ? d.th : d.H - r * d.th;
            for (int64_t row = 0; row < rows; ++row)
                for (int k = 0; k < spp; ++k) {
                    uint8_t* dst =
                        static_cast<uint8_t*>(ch[k].pGetRow(r * d.th + row)) + c * d.tw * sb;
                    const uint8_t* src = buf.p + (row * d.tw * spp + k) * sb;
                    for (int64_t x = 0; x < cw; ++x)
                        std::memcpy(dst + x * sb, src + x * spp * sb, sb);
                }
            Step(meter);
        }
        return true;
    }
    const tmsize_t ss = TIFFStripSize(tif);
    Buffer buf(tif, ss);
    if (!buf.p) return false;
    const int64_t S = TIFFNumberOfStrips(tif);
    const bool planar = d.planar == PLANARCONFIG_SEPARATE;
    const int64_t rowBytes = int64_t(d.W) * sb * (planar ? 1 : spp);
    int64_t plane = 0, y = 0;
    for (int64_t st = 0; st < S; ++st) {
        Progress(meter, kStripText, st, S);
        const tmsize_t got = TIFFReadEncodedStrip(tif, static_cast<uint32_t>(st), buf.p, ss);
        if (got < 0) return false;
        if (planar) {
            // Strips of the planes one after the other: a plane starts a new strip.
            if (plane < spp) {
                for (int64_t r = 0; (r + 1) * rowBytes <= got && y < d.H; ++r, ++y)
                    std::memcpy(ch[plane].pGetRow(y), buf.p + r * rowBytes, rowBytes);
                if (y >= d.H) {
                    ++plane;
                    y = 0;
                }
            }
        } else {
            for (int64_t r = 0; (r + 1) * rowBytes <= got && y < d.H; ++r, ++y)
                for (int k = 0; k < spp; ++k) {
                    uint8_t* dst = static_cast<uint8_t*>(ch[k].pGetRow(y));
                    const uint8_t* src = buf.p + r * rowBytes + k * sb;
                    for (int64_t x = 0; x < d.W; ++x)
                        std::memcpy(dst + x * sb, src + x * spp * sb, sb);
                }
        }
        Step(meter);
    }
    return true;
}

// Red, green and blue bytes of a YCbCr image through libtiff's RGBA interface, which undoes
// the subsampling and the colour transform; whole directory.
bool RgbaChannels(TIFF* tif, const Dir& d, CMemoryMapRDP* ch, CMeterInfoBase* meter) {
    char error[1024];
    if (d.P != 1 || d.spp != 3 || !TIFFRGBAImageOK(tif, error)) return false;
    const uint64_t n = uint64_t(d.W) * d.H;
    if (n > (uint64_t(1) << 28)) return false;  // more than 1 GiB of RGBA values
    // Four bytes a pixel, more than an uncompressed YCbCr file stores: not a strip of it.
    Buffer rgba(nullptr, static_cast<tmsize_t>(n * 4));
    if (!rgba.p) return false;
    auto* px = reinterpret_cast<uint32_t*>(rgba.p);
    if (!TIFFReadRGBAImageOriented(tif, d.W, d.H, px, ORIENTATION_TOPLEFT, 0)) return false;
    for (int k = 0; k < 3; ++k)
        if (!Allocate(ch[k], 1, d.W, d.H)) return false;
    Range(meter, d.H);
    for (int64_t y = 0; y < d.H; ++y) {
        uint8_t* r = static_cast<uint8_t*>(ch[0].pGetRow(y));
        uint8_t* g = static_cast<uint8_t*>(ch[1].pGetRow(y));
        uint8_t* b = static_cast<uint8_t*>(ch[2].pGetRow(y));
        const uint32_t* row = px + y * d.W;
        for (int64_t x = 0; x < d.W; ++x) {
            r[x] = static_cast<uint8_t>(TIFFGetR(row[x]));
            g[x] = static_cast<uint8_t>(TIFFGetG(row[x]));
            b[x] = static_cast<uint8_t>(TIFFGetB(row[x]));
        }
        Step(meter);
    }
    return true;
}

// The colour-channel path takes contiguous or planar strips of up to four samples and tiles
// of up to three, of integer or float samples; YCbCr as three bytes.
bool ChannelsReadable(const Dir& d) {
    if (d.photometric == PHOTOMETRIC_YCBCR) return d.P == 1 && d.spp == 3;
    return d.P <= 8 && ((d.tiled && d.spp <= 3) || (!d.tiled && d.spp <= 4));
}

// Where a one-sample directory's window, a plane of separate tiled planes or the sample
// pairs of contiguous strips lie; false for other layouts.
bool BandLayout(const Dir& d, const Subset& s, int plane, TiffBandLayout& l) {
    l.tiled = d.tiled;
    l.W = d.W;
    l.H = d.H;
    l.tw = d.tw;
    l.th = d.th;
    l.rps = d.rps;
    l.pixelBytes = d.sb;
    l.x = s.x;
    l.y = s.y;
    l.width = s.width;
    l.height = s.height;
    l.sampleType = d.P;
    if (d.spp == 1) return true;
    if (d.tiled && d.planar == PLANARCONFIG_SEPARATE) {
        const int64_t across = (d.W + d.tw - 1) / d.tw, down = (d.H + d.th - 1) / d.th;
        l.firstItem = plane * across * down;
        l.zeroNaN = true;
        return true;
    }
    if (!d.tiled && d.spp == 2 && d.planar == PLANARCONFIG_CONTIG && PairType(d.P)) {
        l.pixelBytes = 2 * d.sb;
        return true;
    }
    return false;
}

// Whether the tile count of separate planes is the planes' tiles.
bool PlaneTilesMatch(TIFF* tif, const Dir& d) {
    const int64_t across = (d.W + d.tw - 1) / d.tw, down = (d.H + d.th - 1) / d.th;
    return TIFFNumberOfTiles(tif) / d.spp == across * down;
}

// The raster of layout l written band by band as name: 1 written, 0 not; readable comes back
// false when the directory does not hold the layout or a strip or tile failed.
// The tags are the directory's, or those of preset.
int StreamToRdp(TIFF* tif, int directory, TiffDescription* desc, const TiffBandLayout& l,
                int type, const std::string& name, CMeterInfoBase* meter, bool* readable,
                const CMemoryMapRDP* preset = nullptr) {
    const int threads = iGetMaxThreads();
    // With more than one thread the writer writes a band on a thread of its own while the
    // next is decoded: the decoding team leaves it a core.
    TiffBandReader reader(tif, directory, l, TiffImportBudget(), threads > 1 ? threads - 1 : 1);
    if (!reader.bUsable()) {
        *readable = false;
        return 0;
    }
    CMemoryMapRDP own;
    if (!preset) StoreDirectoryTags(tif, desc, l.width, l.height, type, &own, meter);
    const CMemoryMapRDP& tags = preset ? *preset : own;
    int64_t bands = 0;
    for (int64_t y = 0; y < l.height; y = reader.BandEnd(y)) ++bands;
    const char* text = l.tiled ? kTileText : kStripText;
    int64_t n = 0;
    RdpBandSource source;
    source.type = type;
    source.width = l.width;
    source.height = l.height;
    source.bandEnd = [&](int64_t y) { return reader.BandEnd(y); };
    source.fill = [&](int64_t y0, int64_t y1, uint8_t* dst, int64_t stride) {
        if (n == 0) Range(meter, bands);
        Progress(meter, text, ++n, bands);
        const bool ok = reader.bRead(y0, y1, dst, stride);
        Step(meter);
        return ok;
    };
    const int64_t band = reader.BandBytes(RdpBandStride(l.width, type));
    const int rc = WriteRdpFromBands(name.c_str(), source, tags, threads, band, meter);
    if (rc == -1) *readable = false;
    return rc == 0 ? 1 : 0;
}

// Where colour channel c of a contiguous image, or of planar strips, lies; false for the
// layouts whose channels go through memory.
bool ChannelLayout(TIFF* tif, const Dir& d, int c, TiffBandLayout& l) {
    Dir one = d;
    one.spp = 1;
    one.planar = PLANARCONFIG_CONTIG;
    if (!BandLayout(one, Subset{0, 0, d.W, d.H}, 0, l)) return false;
    if (d.planar == PLANARCONFIG_SEPARATE) {
        if (d.tiled) return false;
        const int64_t perPlane = (d.H + d.rps - 1) / d.rps;
        if (TIFFNumberOfStrips(tif) != perPlane * d.spp) return false;
        l.firstItem = c * perPlane;
        l.plane = c;
        return true;
    }
    if (d.tiled) {
        const int64_t across = (d.W + d.tw - 1) / d.tw, down = (d.H + d.th - 1) / d.th;
        if (TIFFNumberOfTiles(tif) != across * down) return false;
    }
    l.pixelBytes = int64_t{d.sb} * d.spp;
    l.sampleBytes = d.sb;
    l.sampleOffset = int64_t{c} * d.sb;
    return true;
}

// The colour channels written band by band, each from its own reading of the pixels:
// channels written; handled false (nothing done) when they go through memory instead. A
// channel that cannot be read takes the channels written before it with it.
int StreamChannels(TIFF* tif, int directory, TiffDescription* desc, const Dir& d,
                   const char* outPath, const char* const* suffixes, CMeterInfoBase* meter,
                   bool* handled) {
    *handled = false;
    TiffBandLayout l;
    if (!ChannelLayout(tif, d, 0, l)) return 0;
    *handled = true;
    CMemoryMapRDP tags;
    const Subset whole{0, 0, d.W, d.H};
    desc->m_PixelType = d.P;
    desc->ReadGeoTags(&whole, meter);
    StoreReadyBlocks(*desc, &tags, false);
    std::vector<std::string> done;
    for (int c = 0; c < d.spp; ++c) {
        const std::string name = TiffOutputName(outPath, suffixes[c]);
        bool readable = ChannelLayout(tif, d, c, l);
        if (readable && StreamToRdp(tif, directory, desc, l, d.P, name, meter, &readable, &tags))
            done.push_back(name);
        if (!readable) {
            for (const std::string& f : done) std::remove(f.c_str());
            return 0;
        }
    }
    return static_cast<int>(done.size());
}

// Which directories the call converts; false when the number lies outside the file.
bool DirectoryRange(TIFF* tif, bool all, int directory, int* first, int* last) {
    const int n = TIFFNumberOfDirectories(tif);
    if (all) {
        *first = 0;
        *last = n;
        return n > 0;
    }
    if (directory < 0) directory += n;
    if (directory < 0 || directory >= n) return false;
    *first = directory;
    *last = directory + 1;
    return true;
}

}  // namespace

int TiffSamplesToRdpBySize(int, TIFF* tif, TiffDescription* desc, const char* outPath,
                           CMeterInfoBase* meter, const Subset* subset, bool allDirectories,
                           int directory) {
    if (!tif || !desc || !outPath) return 0;
    int first, last;
    if (!DirectoryRange(tif, allDirectories, directory, &first, &last)) return 0;
    if (subset && subset->width == 0 && subset->height == 0) return 0;
    int written = 0;
    for (int k = first; k < last; ++k) {
        if (!TIFFSetDirectory(tif, static_cast<tdir_t>(k))) break;
        Dir d;
        if (!ReadDir(tif, d)) break;
        desc->ReadDirectory(k);
        CMemoryMapRDP main;
        const Subset whole{0, 0, d.W, d.H};
        // Rasters at least two pixels wide and high go band by band; the others, which the
        // writer takes from a copy with a doubled row or column, through memory.
        const bool streamed = d.W > 1 && d.H > 1 && !tiffimport_detail::InMemory();
        if (d.spp == 1) {
            // No window: the whole page; a later page smaller than the window: whole too.
            Subset s = subset ? *subset : whole;
            if (k != first && !WindowInside(s, d)) s = whole;
            if (!WindowInside(s, d)) break;
            TiffBandLayout l;
            if (streamed && s.width > 1 && s.height > 1 && BandLayout(d, s, 0, l)) {
                bool readable = true;
                written += StreamToRdp(tif, k, desc, l, d.P, TiffPageOutputName(*desc, outPath, k),
                                       meter, &readable);
                if (!readable) break;
                continue;
            }
            const bool ok =
                d.tiled ? TileWindow(tif, d, s, main, meter) : StripWindow(tif, d, s, main, meter);
            if (!ok) break;
            written += StoreTagsAndWriteRdp(tif, desc, &main, outPath, k, meter);
            continue;
        }
        if (d.tiled && d.planar == PLANARCONFIG_SEPARATE) {
            for (int p = 0; p < d.spp; ++p) {
                // Planes of later pages also carry their page number.
                std::string name = TiffOutputName(outPath, "_" + std::to_string(p));
                TiffBandLayout l;
                if (streamed && PlaneTilesMatch(tif, d) && BandLayout(d, whole, p, l)) {
                    bool readable = true;
                    written += StreamToRdp(tif, k, desc, l, d.P,
                                           TiffPageOutputName(*desc, name.c_str(), k), meter,
                                           &readable);
                    if (!readable) return written;
                    continue;
                }
                if (!TilePlane(tif, d, p, main, meter)) return written;
                written += StoreTagsAndWriteRdp(tif, desc, &main, name.c_str(), k, meter);
            }
            continue;
        }
        if (!d.tiled && d.spp == 2) {
            TiffBandLayout l;
            if (streamed && BandLayout(d, whole, 0, l)) {
                bool readable = true;
                written += StreamToRdp(tif, k, desc, l, PairType(d.P),
                                       TiffPageOutputName(*desc, outPath, k), meter, &readable);
                if (!readable) break;
                continue;
            }
            if (!StripPairs(tif, d, main, meter)) break;
            written += StoreTagsAndWriteRdp(tif, desc, &main, outPath, k, meter);
            continue;
        }
        // Colour channels: the first directory of the range only.
        if (k != first) break;
        if (!ChannelsReadable(d)) break;
        static const char* const kTwo[] = {"_Alpha", "_Betta"};
        static const char* const kColour[] = {"_R", "_G", "_B", "_A"};
        if (streamed && d.photometric != PHOTOMETRIC_YCBCR) {
            bool handled = false;
            const int n = StreamChannels(tif, k, desc, d, outPath, d.spp == 2 ? kTwo : kColour,
                                         meter, &handled);
            if (handled) {
                written += n;
                break;
            }
        }
        CMemoryMapRDP ch[4];
        const bool read = d.photometric == PHOTOMETRIC_YCBCR ? RgbaChannels(tif, d, ch, meter)
                                                             : Channels(tif, d, ch, meter);
        if (!read) break;
        desc->m_PixelType = d.P;
        desc->ReadGeoTags(&whole, meter);
        for (int c = 0; c < d.spp; ++c) {
            StoreReadyBlocks(*desc, &ch[c], false);
            const std::string name = TiffOutputName(outPath, d.spp == 2 ? kTwo[c] : kColour[c]);
            if (ch[c].iWriteRDP(name.c_str(), 0, 0, iGetMaxThreads(), 1, nullptr, meter) == 0)
                ++written;
        }
        break;
    }
    return written;
}

int TiffSamplesToImageBySize(int, CMemoryMapRDP* target, TIFF* tif, TiffDescription* desc,
                             int directory, int pixelType, const Subset* subset,
                             CMeterInfoBase* meter) {
    if (!target || !tif || !desc) return 0;
    int first, last;
    if (!DirectoryRange(tif, false, directory, &first, &last)) return 0;
    if (subset && subset->width == 0 && subset->height == 0) return 0;
    if (!TIFFSetDirectory(tif, static_cast<tdir_t>(first))) return 0;
    Dir d;
    if (!ReadDir(tif, d)) return 0;
    (void)pixelType;  // the directory's own type: pages may differ from the first
    desc->ReadDirectory(first);
    target->bSetType(d.P);
    if (d.spp == 1) {
        const Subset s = subset ? *subset : Subset{0, 0, d.W, d.H};
        if (!WindowInside(s, d)) return 0;
        const bool ok = d.tiled ? TileWindow(tif, d, s, *target, meter)
                                : StripWindow(tif, d, s, *target, meter);
        if (!ok) return 0;
        StoreImageTags(tif, desc, target, meter);
        return 1;
    }
    if (d.tiled && d.planar == PLANARCONFIG_SEPARATE) {
        for (int p = 0; p < d.spp; ++p) {
            if (!TilePlane(tif, d, p, *target, meter)) return 0;
            StoreImageTags(tif, desc, target, meter);
        }
        return 1;
    }
    if (!d.tiled && d.spp == 2) {
        if (!StripPairs(tif, d, *target, meter)) return 0;
        StoreImageTags(tif, desc, target, meter);
        return 1;
    }
    return 0;
}

std::string TiffLayoutRefusal(TIFF* tif) {
    uint16_t bits = 0, format = SAMPLEFORMAT_UINT, spp = 1, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const std::string layout = "BitsPerSample " + std::to_string(bits) + ", SampleFormat " +
                               std::to_string(format) + ", SamplesPerPixel " + std::to_string(spp);
    if (GetTiffPixelType(tif) == 0) return layout;
    if (!TIFFIsCODECConfigured(compression)) return "Compression " + std::to_string(compression);
    Dir d;
    const bool read = ReadDir(tif, d);
    const bool channels = d.spp > 1 && !(d.tiled && d.planar == PLANARCONFIG_SEPARATE) &&
                          !(!d.tiled && d.spp == 2);
    if (read && channels && !ChannelsReadable(d))
        return layout + ", PhotometricInterpretation " + std::to_string(d.photometric);
    return {};
}
