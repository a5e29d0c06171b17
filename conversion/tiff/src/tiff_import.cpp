// Import entry points: TIFF and BigTIFF files into internal raster files or in-memory rasters.
#include <tiffio.h>
#include <xtiffio.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "MemoryMapRDP.h"
#include "ResourceStrings.h"
#include "plat/resources.h"
#include "RDPPixelTypes.h"
#include "TIFFImpExp.h"
#include "tiff_convert.h"
#include "geotiff_open.h"

namespace {

// Quiet libtiff: failures come back through results.
struct QuietTiff {
    // libtiff keeps one pair of handlers for the whole process, and each setter returns the
    // handler it replaces. The old pair is kept here so that the destructor can put it back on
    // every way out of the scope, early returns and exceptions included.
    QuietTiff() : errors(TIFFSetErrorHandler(nullptr)), warnings(TIFFSetWarningHandler(nullptr)) {}
    ~QuietTiff() {
        TIFFSetErrorHandler(errors);
        TIFFSetWarningHandler(warnings);
    }
    TIFFErrorHandler errors, warnings;
};

// Closes the file on each of the many early returns of the importers. Copying is deleted because
// two copies would close the same TIFF twice.
struct TiffHandle {
    explicit TiffHandle(TIFF* t) : tif(t) {}
    ~TiffHandle() {
        CloseGeoTiff(tif);
    }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;
    TIFF* tif;
};

std::string Text(int id) { return GetResourceString(plat::ThisModule(), id).GetString(); }

// Bytes of one stored sample for the supported (SampleFormat, BitsPerSample) pairs; 0 else.
int SampleBytes(TIFF* tif) {
    // Type 0 marks an unsupported pair and yields 0, which sends the callers' switches to their
    // default case.
    const int type = GetTiffPixelType(tif);
    return type ? GetRDPTypeSize(type) : 0;
}

// Uncompressed strips or tiles of libtiff's current directory that its size puts past the
// end of the file or that the file does not list (libtiff computes byte counts and strip
// counts that do not fit from the size).
bool PixelsPastTheFile(TIFF* tif, uint64_t fileSize) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // The stored length of a compressed strip cannot be worked out from the image size, so such
    // files pass this test.
    if (compression != COMPRESSION_NONE) return false;
    const bool tiled = TIFFIsTiled(tif) != 0;
    uint64_t* offsets = nullptr;
    // The array belongs to libtiff and is not freed here. A directory without offsets also passes.
    if (!TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !offsets)
        return false;
    const uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint32_t height = 0, rowsPerStrip = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The default of RowsPerStrip is the largest 32-bit number, meaning one strip for the whole
    // image. Clamping it to the height keeps that number out of the rounding sum below.
    if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
    const uint32_t perPlane = rowsPerStrip ? (height + rowsPerStrip - 1) / rowsPerStrip : 0;
    // The loop stops at the first strip or tile that does not fit. Its size is compared with what
    // remains after the offset, not added to the offset, so huge offsets cannot wrap around.
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t bytes = 0;
        if (tiled) {
            // Tiles at the right and bottom edges are stored padded to full size, so they need no
            // trimming.
            bytes = TIFFTileSize64(tif);
        } else if (perPlane) {
            // With separate planes the strips of one plane follow those of another, so the row
            // restarts at each plane. For height 100 and 32 rows per strip, perPlane is 4: strip 3
            // starts at row 96 and holds 4 rows, strip 4 is row 0 of the next plane.
            const uint32_t first = (i % perPlane) * rowsPerStrip;
            bytes = TIFFVStripSize64(tif, std::min(rowsPerStrip, height - first));
        }
        // An offset inside the header stands for a strip the file does not list.
        if (offsets[i] < 8 || offsets[i] > fileSize || bytes > fileSize - offsets[i]) return true;
    }
    return false;
}

}  // namespace

// Returns the number of rasters written, 0 on refusal or failure. The optional message is cleared
// first. It can also be set when rasters were written, so callers must judge success by the count,
// not by an empty message.
int TIFFImpExp_new::iTIFF2RDP(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter,
                              const Subset* subset, bool allDirectories, int directory,
                              std::string* message) {
    if (message) message->clear();
    if (!tiffPath || !rdpPath) return 0;
    TiffDescription desc;
    // This scan has to come before the libtiff open, since m_BigTiff chooses the open mode.
    if (desc.ReadDirectories(tiffPath) != 0) {
        if (message) *message = Text(1401);
        return 0;
    }
    desc.ReadDirectory(0);
    // No window: each converted page whole.
    const Subset* window = subset;
    QuietTiff quiet;
    // Declared after quiet, so it is destroyed first and the file is closed while the handlers are
    // still silent.
    TiffHandle h(OpenGeoTiff(tiffPath, desc.m_BigTiff ? "r8" : "r"));
    if (!h.tif) {
        if (message) *message = Text(1401);
        return 0;
    }
    // A layout the converters cannot take is refused with its values.
    if (const int n = TIFFNumberOfDirectories(h.tif); n > 0) {
        // Negative numbers count from the end: -1 of 3 directories is 2. A number still out of
        // range skips these checks and is turned down by the converter, which writes nothing. With
        // allDirectories only directory 0 is checked here; an unreadable later one ends the
        // conversion there and keeps the rasters already written.
        const int first = allDirectories ? 0 : directory < 0 ? directory + n : directory;
        if (first >= 0 && first < n && TIFFSetDirectory(h.tif, static_cast<tdir_t>(first))) {
            const std::string refusal = TiffLayoutRefusal(h.tif);
            if (!refusal.empty()) {
                if (message) *message = Text(1400) + " (" + refusal + ")";
                return 0;
            }
            // A header whose size the file does not hold gives no raster of that size.
            std::error_code ec;
            // The error_code overload does not throw when the size cannot be read; the size check
            // is then skipped.
            const uint64_t fileSize = std::filesystem::file_size(tiffPath, ec);
            if (!ec && PixelsPastTheFile(h.tif, fileSize)) {
                uint32_t w = 0, hh = 0;
                TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &w);
                TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &hh);
                if (message)
                    *message = Text(1958) + " (" + std::to_string(w) + " x " + std::to_string(hh) + ")";
                return 0;
            }
        }
        // The checks moved libtiff's current directory. SampleBytes reads the current one, so the
        // case below is chosen from directory 0; the converter then selects the directories it
        // needs itself.
        TIFFSetDirectory(h.tif, 0);
    }
    const int sb = SampleBytes(h.tif);
    int written = 0;
    switch (sb) {
        case 1: written = TiffSamplesToRdp<uint8_t>(h.tif, &desc, rdpPath, meter, window, allDirectories, directory); break;
        case 2: written = TiffSamplesToRdp<uint16_t>(h.tif, &desc, rdpPath, meter, window, allDirectories, directory); break;
        case 4: written = TiffSamplesToRdp<uint32_t>(h.tif, &desc, rdpPath, meter, window, allDirectories, directory); break;
        case 8: written = TiffSamplesToRdp<double>(h.tif, &desc, rdpPath, meter, window, allDirectories, directory); break;
        case 16: {
            // Serves only as a 16-byte sample type for the template.
            struct Pair { double re, im; };
            written = TiffSamplesToRdp<Pair>(h.tif, &desc, rdpPath, meter, window, allDirectories, directory);
            break;
        }
        default: return 0;
    }
    // The rasters are written; the caller learns that the coordinate system is not in them.
    if (written > 0 && desc.m_SystemProblem && message) *message = Text(desc.m_SystemProblem);
    return written;
}

// Drops both the count and the message, so use iTIFF2RDP where the outcome matters.
void TIFFImpExp_new::TIFF2RDP(const char* tiffPath, const char* rdpPath, CMeterInfoBase* meter,
                              const Subset* subset, bool allDirectories, int directory) {
    iTIFF2RDP(tiffPath, rdpPath, meter, subset, allDirectories, directory, nullptr);
}

// Reports nothing to the caller. A null argument, a failed open or an unsupported sample type
// returns before image is touched. A negative directory counts from the end, as in iTIFF2RDP.
void TIFFImpExp_new::GetImage(const char* tiffPath, CMemoryMapRDP* image, CMeterInfoBase* meter,
                              const Subset* subset, int directory) {
    if (!tiffPath || !image) return;
    TiffDescription desc;
    if (desc.ReadDirectories(tiffPath) != 0) return;
    desc.ReadDirectory(0);
    // No window: each converted page whole.
    const Subset* window = subset;
    QuietTiff quiet;
    TiffHandle h(OpenGeoTiff(tiffPath, desc.m_BigTiff ? "r8" : "r"));
    if (!h.tif) return;
    const int type = GetTiffPixelType(h.tif);
    switch (SampleBytes(h.tif)) {
        case 1: TiffSamplesToImage<uint8_t>(image, h.tif, &desc, directory, type, window, meter); break;
        case 2: TiffSamplesToImage<uint16_t>(image, h.tif, &desc, directory, type, window, meter); break;
        case 4: TiffSamplesToImage<uint32_t>(image, h.tif, &desc, directory, type, window, meter); break;
        case 8: TiffSamplesToImage<double>(image, h.tif, &desc, directory, type, window, meter); break;
        case 16: {
            struct Pair { double re, im; };
            TiffSamplesToImage<Pair>(image, h.tif, &desc, directory, type, window, meter);
            break;
        }
        default: break;
    }
}

namespace {

// Fits only tags that libtiff returns as one 32-bit value, as it does for the image width and
// length; another type would not match the variable passed. An absent tag gives 0, while a file
// that does not open throws.
uint32_t FirstDirectoryField(const std::string& path, uint32_t tag) {
    TiffDescription desc;
    if (desc.ReadDirectories(path.c_str()) != 0) throw std::runtime_error("unable to open tiff");
    desc.ReadDirectory(0);
    QuietTiff quiet;
    TIFF* tif = TIFFOpen(path.c_str(), desc.m_BigTiff ? "r8" : "r");
    if (!tif) throw std::runtime_error("unable to open tiff");
    uint32_t v = 0;
    TIFFGetField(tif, tag, &v);
    TIFFClose(tif);
    return v;
}

}  // namespace

unsigned TIFFImpExp_new::tiff_width(const std::string& path) {
    return FirstDirectoryField(path, TIFFTAG_IMAGEWIDTH);
}

unsigned TIFFImpExp_new::tiff_height(const std::string& path) {
    return FirstDirectoryField(path, TIFFTAG_IMAGELENGTH);
}
