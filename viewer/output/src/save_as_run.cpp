// Save As: prompt, folder, writer.
#include "SaveAsRun.h"

#include "OutputStrings.h"
#include "SubsetPlan.h"

// With bitmapOnly the kind is Bitmap whatever extension the path has; otherwise the path decides
// it.
SaveAsResult RunSaveAs(SaveAsOwner& owner, const SaveAsBox& box, bool bitmapOnly) {
    if (!owner.ViewerFree()) return SaveAsResult::Busy;
    std::optional<std::string> path;
    for (;;) {
        path = owner.AskPath("bmp", bitmapOnly ? kSaveAsBitmapFilter : kSaveAsFilter);
        if (!path) return SaveAsResult::Cancelled;
        // A path that does not fit is reported and asked for again, so the loop ends with a
        // fitting path or a cancel.
        if (OutputPathFits(*path, kSaveAsPathRoom)) break;
        owner.Tell(PathTooLongText(kSaveAsPathRoom));
    }
    // The folder is remembered even when the result turns out to be NotWritten.
    owner.RememberFolder(OutputFolderOf(*path));
    const SaveAsKind kind = bitmapOnly ? SaveAsKind::Bitmap : SaveAsKindOf(*path);
    if (kind == SaveAsKind::Bitmap) {
        owner.StartBitmap(*path, box);
        return SaveAsResult::Started;
    }
    if (kind == SaveAsKind::Raster) {
        owner.StartRaster(*path, box);
        return SaveAsResult::Started;
    }
    return SaveAsResult::NotWritten;
}
