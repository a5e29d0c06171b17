/*
 * Hands the caller a new fill shape dialog as a plain CDialog.
 */
#include "MdiFillShape.h"

#include "FillShapeDlg.h"

std::unique_ptr<CDialog> MakeMdiFillShapeDlg(CWnd* parent) {
    return std::make_unique<CFillShapeDlg>(parent);
}
