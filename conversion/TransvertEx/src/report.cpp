// Failure reports of the conversions.
#include "Report.h"

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "TransvertExStrings.h"
#include "plat/mfc/exceptions.h"
#include "plat/module.h"
#include "plat/ui/msgbox.h"

namespace transvertex {

namespace {

// The caption is copied out of the meter before anything else, and the meter is closed after the
// message box has returned. A null meter gives an empty caption.
void Show(CMeterInfoBase* progress, const char* text) {
    const CString caption = progress ? progress->GetText() : CString();
    RMessageBox(static_cast<CWnd*>(nullptr), text, caption.GetString(), MB_OK | MB_ICONERROR);
    CloseProgress(progress);
}

}  // namespace

void ReportFailure(CMeterInfoBase* progress, int stringId) {
    Show(progress, GetResourceString(stringId).GetString());
}

// A full disk gets its own text and other write errors share a general one. The path follows on a
// second line.
void ReportWriteFailure(CMeterInfoBase* progress, const std::string& path, int osError) {
    const bool full = CFileException::OsErrorToException(osError) == CFileException::diskFull;
    const CString cause = full ? GetResourceString(plat::ThisModule(), kStrDiskFull)
                               : GetResourceString(kSarFileWriting);
    Show(progress, (std::string(cause.GetString()) + "\n" + path).c_str());
}

void CloseProgress(CMeterInfoBase* progress) {
    if (progress) progress->DeleteOnClose();
}

// The range is the row count and the step is 1, so a copy that calls StepIt once per row, as
// iCopyStridedRows does, ends at the full mark.
void StartRows(CMeterInfoBase* progress, int rows) {
    if (!progress) return;
    progress->SetRange(0, rows);
    progress->SetStep(1);
    progress->SetText(GetResourceString(kSarRasterWriting).GetString());
    progress->SetPos(0);
}

}  // namespace transvertex
