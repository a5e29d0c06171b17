// Command function of the Windows Bitmap format and its import.
#include <cstring>

#include "BitmapFormat.h"
#include "CreateViewStruct.h"
#include "FileLayer.h"
#include "FormatProtocol.h"
#include "MeterInfo.h"
#include "RDPFormat.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "Report.h"
#include "ResourceStrings.h"
#include "StridedCopy.h"
#include "TransvertExStrings.h"

using namespace transvertex;

namespace {

// Answers the commands of a caller that works with Windows Bitmap files, through the one function
// BitmapFormatInfo. Commands that describe or open a bitmap read its header first; import copies
// pixels into a new layer file, and export hands over to RDPtoBMP. The view links the steps:
// kCmdOpenView fills in its raw offsets, strides and palette, and Import copies by these values,
// so a view has to be opened before it is imported.
void CopyText(char* dst, size_t size, const char* text) {
    std::strncpy(dst, text ? text : "", size - 1);
    dst[size - 1] = 0;
}

void Import(const char* path, ImportRequest& r) {
    BitmapHeader h;
    if (!bReadBitmapHeader(path, h) || !r.view || !r.outputPath) return;
    CreateViewStruct& v = *r.view;
    CFileLayer layer;
    if (!layer.Create(r.outputPath, v.iWidth, v.iHeight, 1, 273, 7)) {
        ReportFailure(r.progress, kSarFileCreating);
        return;
    }
    int ok = 0;
    try {
        StartRows(r.progress, v.iHeight);
        // Works from index 0 of the raw arrays, so a colour bitmap yields the one channel that the
        // view has at that index.
        ok = iCopyStridedRows(layer, path, v.ai64RawOffset[0], v.aiRawRowStride[0],
                              v.aiRawPixelStride[0], v.aiRawType[0], 0, r.progress);
        // The layer is closed before the palette tag is written to the same path further down.
        if (ok) layer.Close();
    } catch (CException* e) {
        e->Delete();
        CloseProgress(r.progress);
        layer.DestroyLayer();
        return;
    }
    if (!ok) {
        ReportFailure(r.progress, kStrBmpImportError);
        layer.DestroyLayer();
        return;
    }
    // The view's palette is already in red, green, blue order, as iReadBitmapPalette left it.
    if (h.bitCount == 8) {
        RDPPaletteTag tag;
        std::memcpy(tag.entries, v.palette, sizeof tag.entries);
        SetTag(r.outputPath, 0, 201, static_cast<int>(sizeof tag), &tag);
    }
}

}  // namespace

unsigned long BitmapFormatInfo(const char* path, int command, void* data, int64_t) {
    const unsigned long caps = kBitmapCapabilities;
    switch (command) {
        case kCmdFileInfo:
        case kCmdBandCount:
        case kCmdBandInfo:
        case kCmdDisplayDefaults:
        case kCmdOpenView: {
            BitmapHeader h;
            if (!bReadBitmapHeader(path, h)) return 0;
            // Without a data block the call is just a test whether the path holds a readable
            // bitmap.
            if (!data) return caps;
            if (command == kCmdFileInfo) {
                auto* f = static_cast<FormatFileInfo*>(data);
                f->width = h.width;
                f->height = h.AbsHeight();
                f->type = h.bitCount == 8 ? 1 : 17;
            } else if (command == kCmdBandCount) {
                *static_cast<int32_t*>(data) = h.bitCount == 8 ? 0 : 3;
            } else if (command == kCmdBandInfo) {
                auto* c = static_cast<ChannelKindInfo*>(data);
                // Pixels are stored blue, green, red, so red is byte 2. iBitmapOpenView adds such
                // a byte position, taken from aiBand, to the pixel's offset.
                static const int kCode[3] = {2, 1, 0};
                static const int kName[3] = {kSarRed, kSarGreen, kSarBlue};
                if (c->index >= 0 && c->index < 3) {
                    c->code = kCode[c->index];
                    CopyText(c->text, sizeof c->text,
                             GetResourceString(kName[c->index]).GetString());
                }
            } else if (command == kCmdDisplayDefaults) {
                const int32_t d[5] = {0, 1, 0, 1, 2};
                // Copies 20 bytes, so data must have room for five 32-bit integers.
                std::memcpy(data, d, sizeof d);
            } else {
                auto* req = static_cast<OpenViewRequest*>(data);
                if (!req->view || !iBitmapOpenView(h, *req->view)) return 0;
                if (h.bitCount == 8) {
                    RDPFileSource src(path);
                    if (!src.bIsOpen()) return 0;
                    // A palette that is cut short doesn't stop the opening; entries that were not
                    // read keep what the view held.
                    iReadBitmapPalette(src, h, req->view->palette);
                }
                // A successful opening answers 1, not the capability flags.
                return 1;
            }
            return caps;
        }
        case kCmdOutputCount:
            if (data) *static_cast<int32_t*>(data) = 1;
            return caps;
        case kCmdOutputInfo:
            if (data) {
                auto* o = static_cast<OutputFormatInfo*>(data);
                if (o->index == 0) {
                    CopyText(o->name, sizeof o->name,
                             GetResourceString(kSarInternalFormat).GetString());
                    CopyText(o->ext, sizeof o->ext, "rdp");
                }
            }
            return caps;
        case kCmdImport: {
            auto* r = static_cast<ImportRequest*>(data);
            // Output format 0 is the single one announced by kCmdOutputCount.
            if (!r || r->targetFormat != 0) return 0;
            Import(path, *r);
            return caps;
        }
        case kCmdExport: {
            auto* r = static_cast<ImportRequest*>(data);
            // Here path is the layer file and outputPath the bitmap, the reverse of the import, so
            // no bitmap header is read from path.
            return r && RDPtoBMP(r->outputPath, path, r->view, r->progress) ? caps : 0;
        }
        default:
            return caps;
    }
}
