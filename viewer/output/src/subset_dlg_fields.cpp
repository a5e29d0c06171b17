/*
 * Building blocks for dialogs that edit a raster region: a template of labels and edits, spins
 * attached to those edits, and conversion between field text and integers. The region values keep
 * one order throughout, x, y, width, height, sampling, and the arrays of ids, ranges and spins
 * rely on it. CreateRegionSpins has to run before ShowRegionFields, which indexes the spins it
 * returns. FrameForField turns an edited value back into a frame measured in display steps.
 */
#include "SubsetDlgFields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "plat/resources.h"

namespace subset_dlg {

namespace {
constexpr const char* kChosenMark = "V  ";
constexpr const char* kUnchosenMark = "    ";
}  // namespace

DlgTemplate RegionTemplate(int cx, int cy, const SubsetRegionIds& ids, const RegionTexts& t, int editWidth) {
    const int w = editWidth;
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = cx;
    d.cy = cy;
    d.items = {
        {ids.subset, DlgCtl::CheckBox, t.subset, 6, 4, 100, 12},
        {-1, DlgCtl::Static, "X", 6, 22, 44, 10},
        {ids.x, DlgCtl::Edit, "0", 52, 20, w, 13, ES_NUMBER},
        {-1, DlgCtl::Static, "Y", 6, 38, 44, 10},
        {ids.y, DlgCtl::Edit, "0", 52, 36, w, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.width, 6, 54, 44, 10},
        {ids.width, DlgCtl::Edit, "1", 52, 52, w, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.height, 6, 70, 44, 10},
        {ids.height, DlgCtl::Edit, "1", 52, 68, w, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.sampling, 6, 90, 44, 10},
        {ids.sampling, DlgCtl::Edit, "1", 52, 88, w, 13, ES_NUMBER},
    };
    return d;
}

// Language 0 means the current interface language, and whatever is not Russian falls back to
// English. The result points at one of the two arguments, so both templates must outlive its use.
const DlgTemplate* TemplateByLanguage(int language, const DlgTemplate& english, const DlgTemplate& russian) {
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

std::string Text(int id) {
    std::string s;
    plat::FindResourceString(static_cast<unsigned>(id), s);
    return s;
}

std::string Marked(bool chosen, const std::string& name) {
    return (chosen ? kChosenMark : kUnchosenMark) + name;
}

Spins CreateRegionSpins(CWnd& dlg, int first, const int (&buddies)[5]) {
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
    Spins spins;
    for (int k = 0; k < 5; ++k) {
        auto spin = std::make_unique<CSpinButtonCtrl32>();
        spin->Create(style, RECT{10, 10, 50, 50}, &dlg, first + k);
        spin->SetBuddy(dlg.GetDlgItem(buddies[k]));
        // Offsets x and y may be 0, while width, height and sampling start at 1. The upper bound
        // of 1 holds until ShowRegionFields sets the real ranges.
        spin->SetRange32(k < 2 ? 0 : 1, 1);
        spins.push_back(std::move(spin));
    }
    return spins;
}

// Empty or non-numeric text reads as 0, because atoi reports no error.
int Field(const CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return std::atoi(text.GetString());
}

void SetField(CWnd& dlg, int id, int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    dlg.SetDlgItemText(id, buf);
}

void ShowRegionFields(CWnd& dlg, Spins& spins, const int (&edits)[4], const int (&values)[4],
                      const FieldRange (&ranges)[5], bool sampling) {
    for (int k = 0; k < 4; ++k) {
        // A high bound below the low one collapses the range to the single value low, since a spin
        // given reversed bounds would count backwards.
        spins[k]->SetRange32(ranges[k].low, std::max(ranges[k].low, ranges[k].high));
        SetField(dlg, edits[k], values[k]);
    }
    if (sampling) spins[4]->SetRange32(ranges[4].low, std::max(ranges[4].low, ranges[4].high));
}

// Fields 0 and 1 move the frame and keep its size; 2 and 3 keep the left or top edge and resize
// it. With step 4 and x0 100, an x of 140 gives left 10, and a width of 40 gives right = left + 9,
// the edges being inclusive. Division drops any remainder below one step.
RECT FrameForField(int field, int value, const RECT& frame, int step, int x0, int y0) {
    RECT to = frame;
    switch (field) {
        case 0:
            to.left = (value - x0) / step;
            to.right = to.left + (frame.right - frame.left);
            break;
        case 1:
            to.top = (value - y0) / step;
            to.bottom = to.top + (frame.bottom - frame.top);
            break;
        case 2:
            to.right = frame.left + value / step - 1;
            break;
        case 3:
            to.bottom = frame.top + value / step - 1;
            break;
        default:
            break;
    }
    return to;
}

}  // namespace subset_dlg
