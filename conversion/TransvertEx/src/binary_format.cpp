// Command function of the raw binary format: its import and export.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BinaryDialogRun.h"
#include "BinaryFormat.h"
#include "CreateViewStruct.h"
#include "FileLayer.h"
#include "FormatProtocol.h"
#include "MeterInfo.h"
#include "Report.h"
#include "ResourceStrings.h"
#include "StridedCopy.h"
#include "TerraSarTags.h"
#include "TransvertExStrings.h"
#include "plat/staged_file.h"
#include "plat/status.h"

using namespace transvertex;

namespace {

// Copies the raw samples into a new layer as laid out in the request's view, using the first
// element of its raw arrays. Without a view or either path it returns at once.
void Import(const char* path, ImportRequest& r) {
    if (!r.view || !r.outputPath || !path) return;
    const CreateViewStruct& v = *r.view;
    CFileLayer layer;
    if (!layer.Create(r.outputPath, v.iWidth, v.iHeight, v.aiRawType[0], 273, 7)) {
        ReportFailure(r.progress, kSarFileCreating);
        return;
    }
    int ok = 0;
    try {
        StartRows(r.progress, v.iHeight);
        ok = iCopyStridedRows(layer, path, v.ai64RawOffset[0], v.aiRawRowStride[0],
                              v.aiRawPixelStride[0], v.aiRawType[0],
                              (v.uOptions & CVS_RAW_BIG_ENDIAN) ? 1 : 0, r.progress);
        // Closing inside the try block means an exception raised by it also ends in DestroyLayer,
        // like one from the copy.
        if (ok) layer.Close();
    } catch (CException* e) {
        // These exceptions are thrown as pointers, so the handler must release them. No failure is
        // reported here; the progress is closed and the unfinished layer destroyed.
        e->Delete();
        CloseProgress(r.progress);
        layer.DestroyLayer();
        return;
    }
    if (!ok) {
        ReportFailure(r.progress, kSarError);
        layer.DestroyLayer();
        return;
    }
    // The annotations go on the closed file, beside its statistics tags.
    const std::string first = g_DopParamBinary.AnnotationPath(0);
    const std::string second = g_DopParamBinary.AnnotationPath(1);
    // An empty path means there is no such annotation, and its tag is skipped.
    if (!first.empty()) g_iSetTagXML(first.c_str(), r.outputPath, kTagTerraSarMainXml, 0);
    if (!second.empty()) g_iSetTagXML(second.c_str(), r.outputPath, kTagTerraSarGeorefXml, 1);
}

// True when the raw file was written; false after a message (or a cancellation).
bool Export(const char* path, ImportRequest& r) {
    CFileLayer layer;
    if (!path || !r.outputPath || !layer.Open(path, 0x80000000u, 0, 272)) {
        ReportFailure(r.progress, kSarFileOpening);
        return false;
    }
    const int width = layer.Width(), height = layer.Height(), pixel = layer.PixelSize();
    // One row, reused for the whole file. Both factors are widened first so the product isn't
    // computed in int.
    std::vector<unsigned char> row(static_cast<size_t>(width) * static_cast<size_t>(pixel));
    // Written beside the output and renamed over it once complete.
    plat::StagedFile staged;
    std::FILE* out = staged.Open(r.outputPath) == plat::kOk ? staged.Stream() : nullptr;
    if (!out) {
        ReportFailure(r.progress, kSarFileCreating);
        return false;
    }
    // Read and write failures are kept apart because they end in different messages; either one
    // stops the loop.
    bool read = true;
    int error = 0;
    try {
        StartRows(r.progress, height);
        for (int y = 0; read && !error && y < height; ++y) {
            read = layer.ReadRow(row.data(), 0, y, width) != 0;
            // Cleared so that a value left by an earlier call isn't reported as the cause; EIO
            // stands in when a short write sets none.
            errno = 0;
            if (read && std::fwrite(row.data(), 1, row.size(), out) != row.size()) error = errno ? errno : EIO;
            if (r.progress) r.progress->StepIt();
        }
    } catch (CException* e) {
        e->Delete();
        staged.Abort();
        CloseProgress(r.progress);
        return false;
    }
    if (!read) {
        staged.Abort();
        ReportFailure(r.progress, kSarFileReading);
        return false;
    }
    // fwrite may only have filled the stream's buffer, so an error such as a full disk can first
    // appear at the flush.
    errno = 0;
    if (!error && std::fflush(out) != 0) error = errno ? errno : EIO;
    if (!error) {
        errno = 0;
        // Success is returned only after the commit; each other way out from here aborts the
        // staged file first.
        if (staged.Commit() == plat::kOk) return true;
        error = errno ? errno : EIO;
    }
    staged.Abort();
    ReportWriteFailure(r.progress, r.outputPath, error);
    return false;
}

}  // namespace

// Accepts any file without opening it, as raw data has no signature to recognise.
int TestBinaryFile(const char*) {
    return 1;
}

// Single entry point of the format. The command decides what data points to, and several commands
// accept null and then just return the capabilities. A result of 0 means refused, cancelled or
// failed.
unsigned long GetBinaryFileInfo(const char* path, int command, void* data, int64_t param) {
    const unsigned long caps = kBinaryCapabilities;
    switch (command) {
        case kCmdFileInfo:
            if (data) std::memset(data, 0, sizeof(FormatFileInfo));
            return caps;
        case kCmdChannelKindCount:
        case kCmdBandCount:
            // Zero because nothing can be learned from the raw file itself; its layout comes from
            // the dialog under kCmdOpenView.
            if (data) *static_cast<int32_t*>(data) = 0;
            return caps;
        case kCmdOutputCount:
            if (data) *static_cast<int32_t*>(data) = 1;
            return caps;
        case kCmdOutputInfo:
            if (data) {
                auto* o = static_cast<OutputFormatInfo*>(data);
                // Only index 0 exists, matching the count of 1 above; other indexes leave the
                // structure untouched.
                if (o->index == 0) {
                    std::strncpy(o->name, GetResourceString(kSarInternalFormat).GetString(),
                                 sizeof o->name - 1);
                    std::strncpy(o->ext, "rdp", sizeof o->ext - 1);
                }
            }
            return caps;
        case kCmdOpenView:
            if (!data) return 0;
            // For this command param carries the parent window handle. The result is the dialog's
            // 1 or 0, not the capabilities.
            return iRunBinaryDialog(path, *static_cast<OpenViewRequest*>(data),
                                    reinterpret_cast<void*>(static_cast<intptr_t>(param)));
        case kCmdImport: {
            auto* r = static_cast<ImportRequest*>(data);
            // Target 0 is the single output listed above, so any other is refused before a file is
            // created.
            if (!r || r->targetFormat != 0) return 0;
            Import(path, *r);
            return caps;
        }
        case kCmdExport:
            return data && Export(path, *static_cast<ImportRequest*>(data)) ? caps : 0;
        default:
            return caps;
    }
}
