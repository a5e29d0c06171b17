// Failure reports of the conversions.
#include "Report.h"

#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "TransvertExStrings.h"
#include "plat/ui/msgbox.h"

namespace transvertex {

void ReportFailure(CMeterInfoBase* progress, int stringId) {
    const CString caption = progress ? progress->GetText() : CString();
    RMessageBox(static_cast<CWnd*>(nullptr), GetResourceString(stringId).GetString(),
                caption.GetString(), MB_OK | MB_ICONERROR);
    CloseProgress(progress);
}

void CloseProgress(CMeterInfoBase* progress) {
    if (progress) progress->DeleteOnClose();
}

void StartRows(CMeterInfoBase* progress, int rows) {
    if (!progress) return;
    progress->SetRange(0, rows);
    progress->SetStep(1);
    progress->SetText(GetResourceString(kSarRasterWriting).GetString());
    progress->SetPos(0);
}

}  // namespace transvertex
