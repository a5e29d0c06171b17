// The TIFF and BigTIFF import format: size queries, in-place reading, import and export.
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <string>

#include "CreateViewStruct.h"
#include "LibAllMgr.h"
#include "RDPPixelTypes.h"
#include "RasterPreview.h"
#include "ResourceStrings.h"
#include "TIFFImpExp.h"
#include "TransvertFormats.h"
#include "format_common.h"
#include "plat/ui/msgbox.h"

namespace {

// Being a namespace-scope object, it is constructed during static initialisation, with no explicit
// call in this code.
const TransvertFormatRegistrar kTiff({0, 1406, "tif; *.tiff", TestTiffFile, TiffInfoProc});

// Opens for reading without libtiff messages, so probing a file that is no TIFF stays silent. The
// handlers are global to libtiff and are therefore put back at once. Returns null on failure or
// for a null path; otherwise the caller must close the handle.
TIFF* OpenQuiet(const char* path) {
    const TIFFErrorHandler e = TIFFSetErrorHandler(nullptr), w = TIFFSetWarningHandler(nullptr);
    TIFF* tif = path ? TIFFOpen(path, "r") : nullptr;
    TIFFSetErrorHandler(e);
    TIFFSetWarningHandler(w);
    return tif;
}

// The layout of a file whose rows are read in place: uncompressed, untiled, one row after
// the other from the first strip.
struct InPlace {
    // An order of 1 means big-endian samples. bps and bpr are used as byte distances from pixel to
    // pixel and from row to row, and offset is where the first row starts.
    int order = 0, type = 0;
    uint64_t w = 0, h = 0, bps = 0, bpr = 0, offset = 0;
    // The layout comes from iReadTiffOrBigTiffFile; the file is then opened again through libtiff
    // only to rule out compression and tiles.
    bool Read(const char* path) {
        if (iReadTiffOrBigTiffFile(path, order, type, w, h, bps, bpr, offset) != 0) return false;
        TIFF* tif = OpenQuiet(path);
        if (!tif) return false;
        uint16_t compression = 1;
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
        const bool tiled = TIFFIsTiled(tif) != 0;
        TIFFClose(tif);
        // The size limits matter because the users of this struct narrow these 64-bit values to
        // 32-bit integers.
        return compression == COMPRESSION_NONE && !tiled && w <= INT32_MAX && h <= INT32_MAX &&
               bpr <= INT32_MAX;
    }
};

// The picture of command 6 for a file read in place; false when nothing was drawn.
bool Thumbnail(const char* path, CreateViewStruct* request) {
    CommandThumbnail thumb{};
    if (!request) return false;
    // The command's parameters travel as bytes inside the view request and are copied into a typed
    // struct before use.
    std::memcpy(&thumb, request->commandData, sizeof thumb);
    InPlace p;
    if (!thumb.buffer || !p.Read(path)) return false;
    RawRasterLayout layout;
    layout.type = p.type;
    layout.width = static_cast<int>(p.w);
    layout.height = static_cast<int>(p.h);
    layout.offset = static_cast<int64_t>(p.offset);
    layout.rowStride = static_cast<int64_t>(p.bpr);
    layout.pixelStride = static_cast<int64_t>(p.bps);
    layout.swap = p.order == 1;
    auto real = std::make_unique<PreViewTag>();
    auto complex = std::make_unique<PreViewTagComplex>();
    if (!PreviewCalcRawFile(real.get(), complex.get(), layout, path)) return false;
    // Complex pixel types are shown by their amplitude, the others by their values.
    PreviewToThumbnail(IsComplex(p.type) ? complex->ampl : real->data, nullptr, thumb.width,
                       thumb.height, thumb.buffer, thumb.rowStride);
    return true;
}

// Clears the whole field and copies at most size - 1 bytes, so the text is always terminated and
// longer text is cut. size must be at least 1.
void CopyText(char* dst, size_t size, const char* text) {
    std::memset(dst, 0, size);
    std::strncpy(dst, text, size - 1);
}

}  // namespace

bool AnswerCommonCommand(int command, void* data) {
    // Without data the call only tells whether the command is one of those answered here.
    if (!data) return command == 2 || command == 3 || command == 8 || command == 9;
    switch (command) {
        case 2:
            *static_cast<int32_t*>(data) = 5;
            return true;
        case 3: {
            // The two tables run in parallel and have five entries, the number command 2 reports.
            // A new kind has to be added to both, to that number and to the bound below.
            static const int kCode[] = {0, 0, 0, 1, 6};
            static const int kString[] = {302, 305, 306, 303, 304};
            auto* k = static_cast<FormatChannelKind*>(data);
            // An index out of range leaves the record as it was, yet the command still counts as
            // answered.
            if (k->index >= 0 && k->index < 5) {
                k->code = kCode[k->index];
                CopyText(k->text, sizeof k->text,
                         GetResourceString(SarcoreInstance(), kString[k->index]).GetString());
            }
            return true;
        }
        case 8:
            *static_cast<int32_t*>(data) = 1;
            return true;
        case 9: {
            auto* o = static_cast<FormatOutputInfo*>(data);
            if (o->index == 0) {
                CopyText(o->name, sizeof o->name, GetResourceString(SarcoreInstance(), 190).GetString());
                // Four bytes, so that the terminating zero is copied too.
                std::memcpy(o->ext, "rdp", 4);
            }
            return true;
        }
        default:
            return false;
    }
}

int TestTiffFile(const char* path) {
    TIFF* tif = OpenQuiet(path);
    if (!tif) return 0;
    TIFFClose(tif);
    return 1;
}

// The return value is 0 on failure and the capability bits on success, except for command 11,
// which answers 1 or 0, and command 6, which adds a bit.
int TiffInfoProc(const char* path, int command, void* data, void* /*param*/) {
    const int caps = static_cast<int>(kTiffCapabilities);
    switch (command) {
        case 1:
        case 4: {
            TIFF* tif = OpenQuiet(path);
            if (!tif) return 0;
            if (command == 4) {
                uint16_t spp = 1;
                // Files may omit this tag; the defaulted getter then supplies 1. Command 4 returns
                // before the pixel type is examined, so it also answers for files that command 1
                // refuses.
                TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
                if (data) *static_cast<uint16_t*>(data) = spp;
                TIFFClose(tif);
                return caps;
            }
            uint32_t w = 0, h = 0;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
            const int type = GetTiffPixelType(tif);
            TIFFClose(tif);
            // A pixel type of 0 means that the layout has no matching type, so no size is
            // reported.
            if (!type) return 0;
            if (data) *static_cast<FormatSizeInfo*>(data) = {static_cast<int32_t>(w), static_cast<int32_t>(h), type};
            return caps;
        }
        case 11: {
            auto* req = static_cast<FormatViewRequest*>(data);
            // There is nothing to fill in for such a request, which is not treated as a failure.
            if (!req || req->dialogFlags != 1) return 1;
            CreateViewStruct* v = req->view;
            if (!v) return 0;
            InPlace p;
            if (!p.Read(path)) return 0;
            const int order = p.order, type = p.type;
            const uint64_t w = p.w, h = p.h, bps = p.bps, bpr = p.bpr, offset = p.offset;
            v->aiRawType[0] = type;
            v->aiRawPixelStride[0] = static_cast<int32_t>(bps);
            v->aiRawRowStride[0] = static_cast<int32_t>(bpr);
            v->ai64RawOffset[0] = static_cast<int64_t>(offset);
            if (order == 1) v->uOptions |= CVS_RAW_BIG_ENDIAN;
            v->uOptions |= CVS_RAW_FILLED;
            // A zero width or height asks for the full extent of the image.
            if (v->iWidth == 0) v->iWidth = static_cast<int32_t>(w);
            if (v->iHeight == 0) v->iHeight = static_cast<int32_t>(h);
            const int d = v->iStep;
            // With a step of 4, a view 1000 pixels wide becomes 250, and further down both strides
            // grow fourfold so that every fourth pixel and row is visited.
            if (d > 1) {
                v->iWidth /= d;
                v->iHeight /= d;
            }
            // Must come before the strides are multiplied, as iTop and iLeft count full-resolution
            // pixels. With iTop 10, iLeft 5, a row stride of 2000 and a pixel stride of 2, the
            // offset grows by 20010.
            v->ai64RawOffset[0] += int64_t(v->iTop) * v->aiRawRowStride[0] + int64_t(v->iLeft) * v->aiRawPixelStride[0];
            if (d > 1) {
                v->aiRawRowStride[0] *= d;
                v->aiRawPixelStride[0] *= d;
            }
            return 1;
        }
        case 6:
            // Bit 0x2 reports that the picture was drawn; without it the caller still receives the
            // plain capabilities.
            return Thumbnail(path, static_cast<CreateViewStruct*>(data)) ? caps | 0x2 : caps;
        case 13: {
            auto* req = static_cast<FormatImportRequest*>(data);
            if (!req || req->subFormat != 0 || !req->outputPath) return 0;
            // Nothing written is a failure; a layout refused is named to the user.
            std::string message;
            // The result convention is the reverse of the export below: here 0 means failure,
            // while iRDP2TIFF returns 0 on success.
            if (TIFFImpExp_new::iTIFF2RDP(path, req->outputPath, req->meter, nullptr, false, 0,
                                          &message) == 0) {
                if (!message.empty())
                    RMessageBox(static_cast<HWND>(nullptr), message.c_str(), path, MB_OK);
                return 0;
            }
            return caps;
        }
        case 14: {
            auto* req = static_cast<FormatExportRequest*>(data);
            if (!req || !req->tiffPath) return 0;
            std::string message;
            // In this command path is the raster being read and tiffPath the file being written.
            // Result 5 also ends here as a failure, although the TIFF with its pixels is already
            // in place.
            if (TIFFImpExp_new::iRDP2TIFF(req->tiffPath, path, req->meter, &message) != 0) {
                // A file written without its georeference is a failure the user is told of.
                if (!message.empty())
                    RMessageBox(static_cast<HWND>(nullptr), message.c_str(), req->tiffPath, MB_OK);
                return 0;
            }
            return caps;
        }
        default:
            // The answer is ignored on purpose of the return value: the capabilities are returned
            // for unknown commands as well.
            AnswerCommonCommand(command, data);
            return caps;
    }
}
