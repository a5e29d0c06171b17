// Registration of the GeoTIFF format, its command function and the ".tif" save function.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "CreateViewStruct.h"
#include "FormatProtocol.h"
#include "GeoTiffPlugClass.h"
#include "GeotiffPlugin.h"
#include "ImportPlugin.h"
#include "LibAllMgr.h"
#include "MemoryMap.h"
#include "MemoryMapRDP.h"
#include "PluginRegistration.h"
#include "PlugStrings.h"
#include "RDPPixelTypes.h"
#include "RasterPreview.h"
#include "RDPWrite.h"
#include "ResourceStrings.h"
#include "TIFFImpExp.h"
#include "plat/files.h"

namespace gtiff {

namespace {

// The text is a string id in the resources of SarcoreInstance(), not one of this plug-in's own
// message ids.
struct ChannelKind {
    int code;
    int text;
};
// The host walks this table by index. Its length is repeated in OtherCommand as the count 5 and
// the highest index 4, so all three have to change together.
constexpr ChannelKind kChannelKinds[5] = {{0, 302}, {0, 305}, {0, 306}, {1, 303}, {6, 304}};

std::string FullPath(const char* path) {
    return plat::JoinPath(plat::CurrentFolder(), path ? path : "");
}

// Sizes and offsets are 64 bits wide because the reading function also takes BigTIFF files. Read
// turns its result of 0 into true.
struct TiffProbe {
    int bigEndian = 0, type = 0;
    uint64_t width = 0, height = 0, pixelBytes = 0, rowBytes = 0, firstStrip = 0;
    bool Read(const char* path) {
        return iReadTiffOrBigTiffFile(path, bigEndian, type, width, height, pixelBytes, rowBytes,
                                      firstStrip) == 0;
    }
};

// Whether the pixels lie uncompressed and contiguous from the first strip, one row after the
// other (the in-place reading of command 11).
bool ReadableInPlace(const char* path) {
    CGeoTiffClass reader;
    if (!reader.OpenGeoTiff(path) || !reader.FillRDPParameters()) return false;
    const Layout& L = reader.Image();
    if (L.compression != 1 || L.stripOffsets.empty() || L.planar == 2) return false;
    const int bits = L.bitsPerSample.empty() ? 0 : L.bitsPerSample[0];
    const uint64_t rowBytes = uint64_t(bits / 8) * L.samplesPerPixel * L.width;
    // A RowsPerStrip of zero or above the height means one strip that holds every row.
    const uint64_t perStrip = L.rowsPerStrip && L.rowsPerStrip < L.height ? L.rowsPerStrip : L.height;
    // With 100-byte rows and 10 rows per strip, strip 1 must start 1000 bytes after strip 0 and
    // strip 2 must start 2000 bytes after it. Any gap or other order makes the file one to import.
    for (size_t i = 1; i < L.stripOffsets.size(); ++i)
        if (L.stripOffsets[i] != L.stripOffsets[0] + i * perStrip * rowBytes) return false;
    return true;
}

class GeotiffPlugin final : public plugframe::ImportPlugin {
public:
    GeotiffPlugin() : ImportPlugin(kGeotiffCapabilities) {
        names = {PlugString(kStrFormatName)};
        exts = {"tif"};
    }

    // The text is fetched again on each call and kept in names[0], so the returned pointer holds
    // only until the next call.
    char* FormatName(int index) override {
        if (index != 0) return nullptr;
        names[0] = PlugString(kStrFormatName);
        return names[0].data();
    }
    int FormatTest(int index, const char* path) override {
        return index == 0 ? TestGeotiffFile(path) : 0;
    }

protected:
    bool Serves(int index) const override { return index == 0; }

    // Returns 0 when the header cannot be read and leaves info as it was; sizes are cut to their
    // low 32 bits.
    unsigned long FileInfo(const char* path, FormatFileInfo& info) override {
        TiffProbe p;
        if (!p.Read(FullPath(path).c_str())) return 0;
        info.width = static_cast<int32_t>(p.width & 0xFFFFFFFFu);
        info.height = static_cast<int32_t>(p.height & 0xFFFFFFFFu);
        info.type = p.type;
        return caps;
    }

    // Returns 0 only when the file cannot be probed. A result of 1 does not mean that the view can
    // be read in place: that is told by CVS_RAW_FILLED in its options.
    unsigned long OpenView(const char* path, void* data, int64_t) override {
        TiffProbe p;
        if (!p.Read(path ? path : "")) return 0;
        auto* request = static_cast<OpenViewRequest*>(data);
        if (!request || request->mode != 1 || !request->view) return 1;
        // The fields read the file in place: only uncompressed strips that follow each other
        // from the first one can be read so; other files are imported.
        if (!ReadableInPlace(path ? path : "")) return 1;
        CreateViewStruct& v = *request->view;
        v.aiRawType[0] = p.type;
        v.aiRawPixelStride[0] = static_cast<int32_t>(p.pixelBytes);
        v.aiRawRowStride[0] = static_cast<int32_t>(p.rowBytes);
        int64_t offset = static_cast<int64_t>(p.firstStrip);
        v.uOptions |= CVS_RAW_FILLED;
        if (p.bigEndian) v.uOptions |= CVS_RAW_BIG_ENDIAN;
        // A zero size asks for the whole image; a size set by the host is kept.
        if (v.iWidth == 0) v.iWidth = static_cast<int32_t>(p.width);
        if (v.iHeight == 0) v.iHeight = static_cast<int32_t>(p.height);
        // With a step of 4, a width of 1000 becomes 250 output pixels.
        if (v.iStep > 1) {
            v.iWidth /= v.iStep;
            v.iHeight /= v.iStep;
        }
        // Uses the strides of the full image, so it has to come before they are multiplied by the
        // step. With iTop 10, iLeft 20, a row stride of 3000 and a pixel stride of 3, the view
        // starts 30060 bytes after the first strip.
        offset += int64_t(v.iTop) * v.aiRawRowStride[0] + int64_t(v.iLeft) * v.aiRawPixelStride[0];
        v.ai64RawOffset[0] = offset;
        if (v.iStep > 1) {
            v.aiRawRowStride[0] *= v.iStep;
            v.aiRawPixelStride[0] *= v.iStep;
        }
        return 1;
    }

    // The preview of a file read in place, drawn into the host's picture (command 6); false
    // when nothing was drawn (the file is imported to be seen).
    bool Thumbnail(const char* path, CreateViewStruct* request) {
        if (!request) return false;
        // The request arrives as raw bytes inside commandData, so it is copied into a proper
        // structure before use.
        CommandThumbnail thumb{};
        std::memcpy(&thumb, request->commandData, sizeof thumb);
        TiffProbe p;
        if (!thumb.buffer || !p.Read(path ? path : "") || !ReadableInPlace(path ? path : ""))
            return false;
        RawRasterLayout layout;
        layout.type = p.type;
        layout.width = static_cast<int>(std::min<uint64_t>(p.width, INT32_MAX));
        layout.height = static_cast<int>(std::min<uint64_t>(p.height, INT32_MAX));
        layout.offset = static_cast<int64_t>(p.firstStrip);
        layout.rowStride = static_cast<int64_t>(p.rowBytes);
        layout.pixelStride = static_cast<int64_t>(p.pixelBytes);
        layout.swap = p.bigEndian != 0;
        auto real = std::make_unique<PreViewTag>();
        auto complex = std::make_unique<PreViewTagComplex>();
        if (!PreviewCalcRawFile(real.get(), complex.get(), layout, path)) return false;
        // Complex pixels have no single grey value, so their amplitude preview is drawn.
        const uint8_t* bytes = IsComplex(p.type) ? complex->ampl : real->data;
        PreviewToThumbnail(bytes, nullptr, thumb.width, thumb.height, thumb.buffer, thumb.rowStride);
        return true;
    }

    // Only target format 0 is served. A CException from a cancelled import passes through to the
    // caller.
    unsigned long Import(const char* path, ImportRequest* request) override {
        if (!request || request->targetFormat != 0) return 0;
        CGeoTiffClass reader;
        if (!reader.WriteTIFFtoRDP(path, request->outputPath, request->progress)) return 0;
        return caps;
    }

    unsigned long OtherCommand(int command, const char* path, void* data, int64_t) override {
        switch (command) {
            case kCmdChannelKindCount:
                if (data) *static_cast<int*>(data) = 5;
                return caps;
            case kCmdChannelKindInfo: {
                auto* info = static_cast<ChannelKindInfo*>(data);
                // An index out of range leaves info untouched, yet the command still counts as
                // served.
                if (!info || info->index < 0 || info->index > 4) return caps;
                const ChannelKind& k = kChannelKinds[info->index];
                info->code = k.code;
                const CString text = GetResourceString(SarcoreInstance(), k.text);
                // Clearing the field and copying one byte less than its size keeps a terminating
                // zero even when the text is too long.
                std::memset(info->text, 0, sizeof info->text);
                std::strncpy(info->text, text.GetString(), sizeof info->text - 1);
                return caps;
            }
            case kCmdExport:
                return Export(path, static_cast<ImportRequest*>(data));
            case kCmdThumbnail:
                // The extra bit 0x2 tells the host that the picture was drawn.
                return Thumbnail(path, static_cast<CreateViewStruct*>(data)) ? caps | 0x2 : caps;
            default:
                return caps;
        }
    }

private:
    unsigned long Export(const char* path, ImportRequest* request) {
        if (!request) return 0;
        CGeoTiffClass writer;
        CMemoryMapRDP image;
        if (!image.m_FileMap.Open(path ? path : "", 0, 0)) return 0;
        int ok;
        // When the mapped file yields an image, that image is written; otherwise the overload that
        // works from the path is tried.
        if (image.bCreateDataFromRDP())
            ok = writer.WriteRDPtoTIFF(path, &image, 0, request->outputPath, request->progress,
                                       nullptr, 0);
        else
            ok = writer.WriteRDPtoTIFF(path, request->outputPath, request->progress, nullptr, 0);
        return ok ? caps : 0;
    }
};

// The single plug-in object is built on the first call, and both the registration and the exported
// function go through it.
plugframe::ImportPlugin& Plugin() {
    static GeotiffPlugin p;
    return p;
}

const plugframe::Registration<&Plugin> kRegistration("GeotiffPlug.dll");
const SaveCMemoryMapRDP kSaveTif(".tif", &CGeoTiffClass::s_iSaveCMemoryMapRDP2Tif);

}  // namespace

// Returns 0 when the file cannot be read as a GeoTIFF. A null or empty path returns 1 with all
// values zero, so a caller has to look at the sizes as well.
int GetGeotiffFileInfo(const char* path, int& pixelType, uint32_t& width, uint32_t& height,
                       uint32_t& pixelBytes, uint32_t& rowBytes, uint32_t& firstStrip) {
    pixelType = 0;
    width = height = pixelBytes = rowBytes = firstStrip = 0;
    if (!path || !*path) return 1;
    CGeoTiffClass reader;
    if (!reader.OpenGeoTiff(path) || !reader.FillRDPParameters()) return 0;
    const Layout& L = reader.Image();
    const int bits = L.bitsPerSample.empty() ? 0 : L.bitsPerSample[0];
    pixelType = CGeoTiffClass::PixelTypeOf(bits, L.sampleFormat.empty() ? 1 : L.sampleFormat[0]);
    width = L.width;
    height = L.height;
    // Three samples of 16 bits give 2 * 3 = 6 bytes per pixel.
    pixelBytes = static_cast<uint32_t>(bits / 8 * L.samplesPerPixel);
    rowBytes = static_cast<uint32_t>(uint64_t(pixelBytes) * width);
    firstStrip = reader.uiGetStripOffsets(0);
    return 1;
}

// Runs the full header reading and keeps only the verdict.
int TestGeotiffFile(const char* path) {
    int type;
    uint32_t w, h, b, r, s;
    return GetGeotiffFileInfo(path, type, w, h, b, r, s);
}

}  // namespace gtiff

extern "C" unsigned long GeotiffFormatInfo(int index, const char* path, int command, void* data,
                                           int64_t param) {
    return gtiff::Plugin().Command(index, path, command, data, param);
}
