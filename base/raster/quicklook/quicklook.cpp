// Reduced quick-looks written by the extension of the output path.
#include <climits>
#include <cstring>
#include <vector>

#include "GlobalSettings.h"
#include "MemoryMapRDP.h"
#include "MeterInfo.h"
#include "QuickLook.h"
#include "RasterTransform.h"
#include "ResourceStrings.h"
#include "TagMemInfo.h"
#include "plat/ui/msgbox.h"

namespace {

enum : int {
    kTextQuickLook = 500,
    kTextToTiff = 501,
    kTextToBmp = 502,
    kTextToImg = 503,
    kTextTiffError = 504,
    kTextImgError = 505,
    kTextBmpError = 506,
    kTextCaption = 188,
};

constexpr int kFrameTag = 303;

#pragma pack(push, 4)
struct FrameTag {
    int32_t length, copyFlag, width, height, horizOffset, vertOffset;
};
#pragma pack(pop)
// The record is read and written as raw tag bytes with sizeof as its length, so its size must not
// change.
static_assert(sizeof(FrameTag) == 24);

void Header(CMeterInfoBase* progress, int id) {
    if (progress)
        progress->SetHeader(CString(GetResourceString(id).GetString() + std::string("\n")));
}

void Warn(int id) {
    RMessageBox(HWND{}, GetResourceString(id), GetResourceString(kTextCaption),
                MB_OK | MB_ICONWARNING);
}

// Looks up the save function registered for ext and runs it. The caller supplies both codes, none
// for a missing writer and failed for a nonzero answer from the writer; the user sees the same
// message either way.
int SaveThrough(CMemoryMapRDP& ql, const char* ext, const char* path, CMeterInfoBase* progress,
                int none, int failed, int message) {
    const CMemoryMapRDP::SaveFun save = CMemoryMapRDP::s_funGetSaveFun(ext);
    if (!save) {
        Warn(message);
        return none;
    }
    if (save(ql, 0, path, progress, nullptr, 0, nullptr) != 0) {
        Warn(message);
        return failed;
    }
    return kQuickLookDone;
}

}  // namespace

// Reduces the image into a raster in memory, gives it the image's tags, corrects those that
// describe the geometry, and only then writes it in the format the extension selects.
int CMemoryMapRDP::iCreateQuickLook(int factor, const char* path, int threads,
                                    CMeterInfoBase* progress) {
    CMemoryMapRDP& image = *this;
    if (!path || !*path) return kQuickLookNoPath;
    const int W = image.iGetW(), H = image.iGetH();
    int f = factor;
    const int half = (W < H ? W : H) / 2;
    // The cap comes before the floor of 1: an image one pixel wide has half = 0, and the factor
    // must still end at 1 or the divisions below would be by zero.
    if (f > half) f = half;
    if (f < 1) f = 1;
    const int qw = W / f, qh = H / f;
    if (progress) progress->SetText(GetResourceString(kTextQuickLook));

    CMemoryMapRDP ql;
    ql.m_FileMap.m_strFileName = path;
    if (!ql.bCreateDataOfType(qw, qh, image.iGetType(), 5) || !image.ppGetData() || !ql.ppGetData())
        return kQuickLookReductionFailed;
    if (!CMemoryMapRDP::s_bHistAndDegradeToMemoryRDPLayer(
            static_cast<unsigned char*>(ql.pGetRow(0)), static_cast<int>(ql.i64GetStride()),
            image.iGetType(), image.pGetRow(0), image.i64GetStride(), image.iGetBytesPerPixel(),
            image.i64GetW(), image.i64GetH(), qw, qh, threads, nullptr, 0, 0.0, 0.0, progress))
        return kQuickLookReductionFailed;

    std::vector<TagMemInfo> tags;
    image.iGetTags(tags, 0, 7, INT_MAX, 1);
    // The tags are copied before the frame and transform records are set, otherwise the image's
    // own records could replace the corrected ones.
    ql.iSetTags(0, tags);

    FrameTag frame{};
    // Only an existing frame is adapted. Its length and copy flag stay as read; the size becomes
    // the quick-look's and the offsets start at 0.
    if (ql.GetTag(0, kFrameTag, sizeof frame, &frame)) {
        frame.width = qw;
        frame.height = qh;
        frame.horizOffset = frame.vertOffset = 0;
        ql.SetTag(0, kFrameTag, sizeof frame, &frame);
    }
    TransformTagRecord transform;
    TransformTagRecord copied;
    // Only the first 8 bytes are read, enough for the copy flag. The rest of the record keeps its
    // default values, so the image's own transform does not carry over.
    if (ql.GetTag(0, kTransformTagId, 8, &copied)) transform.copyFlag = copied.copyFlag;
    ql.SetTag(0, kTransformTagId, sizeof transform, &transform);

    const CString ext = GetFileExt(path);
    int result = kQuickLookDone;
    if (ext.CompareNoCase(".tif") == 0) {
        Header(progress, kTextToTiff);
        // The key is the lower-case literal, not the extension from the path, so a path ending in
        // .TIF finds the same writer.
        result = SaveThrough(ql, ".tif", path, progress, kQuickLookNoTiffWriter,
                             kQuickLookTiffFailed, kTextTiffError);
    } else if (ext.CompareNoCase(".bmp") == 0) {
        Header(progress, kTextToBmp);
        CreateViewStruct view;
        // A zeroed view selects the whole quick-look, because width and height 0 mean the full
        // size.
        std::memset(&view, 0, sizeof view);
        view.iStretchMode = CVS_STRETCH_KSTDV;
        view.dK = 2.0;
        view.uOptions = CVS_KEEP_TEMP_FILE;
        if (ql.iRDPtoBMP(path, &view, progress) != kBmpWriteDone) {
            // When the file cannot be created, this message follows the one iRDPtoBMP has already
            // shown.
            Warn(kTextBmpError);
            result = kQuickLookBmpFailed;
        }
    } else if (ext.CompareNoCase(".img") == 0) {
        Header(progress, kTextToImg);
        result = SaveThrough(ql, ".img", path, progress, kQuickLookNoImgWriter, kQuickLookImgFailed,
                             kTextImgError);
    } else if (ql.iWriteRDP(path, 0, 0, threads, 1, nullptr, progress) != 0) {
        result = kQuickLookRdpFailed;
    }
    return result;
}
