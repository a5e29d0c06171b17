#pragma once
// What the load and save subset windows share: the top of their templates and the choice of
// language, the string-table lookup, the marks of chosen channels in their lists, and the
// region fields - X, Y, width, height and sampling edits, each with a spin - with the rule by
// which a typed field moves the shape frame.
#include <memory>
#include <string>
#include <vector>

#include "SpinButtonCtrl32.h"
#include "SubsetDlgBase.h"
#include "plat/ui/dialog.h"

namespace subset_dlg {

// A window's template of cx x cy dialog units that starts with the "Subset" box and the labels
// and edits of X, Y, width, height and sampling, the edits editWidth wide; the window appends
// its own controls.
struct RegionTexts {
    const char *caption, *subset, *width, *height, *sampling;
};
DlgTemplate RegionTemplate(int cx, int cy, const SubsetRegionIds& ids, const RegionTexts& texts, int editWidth);

// The English or Russian template by the language (0: the UI language of the moment).
const DlgTemplate* TemplateByLanguage(int language, const DlgTemplate& english, const DlgTemplate& russian);

// A text of the string table in the UI language; empty when the table has none.
std::string Text(int id);

// A channel's line in a list: the chosen mark or the blank one before its name.
std::string Marked(bool chosen, const std::string& name);

using Spins = std::vector<std::unique_ptr<CSpinButtonCtrl32>>;

// Five spins with ids first .. first + 4 beside the X, Y, width, height and sampling edits;
// X and Y start from 0, the others from 1.
Spins CreateRegionSpins(CWnd& dlg, int first, const int (&buddies)[5]);

// The whole number in an edit (0 when it holds none) and its setting.
int Field(const CWnd& dlg, int id);
void SetField(CWnd& dlg, int id, int value);

struct FieldRange {
    int low, high;
};

// Shows X, Y, width and height in the four edits with their spins' ranges (a high below the
// low is raised to it); the sampling spin's range only when `sampling`.
void ShowRegionFields(CWnd& dlg, Spins& spins, const int (&edits)[4], const int (&values)[4],
                      const FieldRange (&ranges)[5], bool sampling);

// The shape frame after the field at `field` (0 X, 1 Y, 2 width, 3 height) was typed as `value`
// in file pixels; the frame is in display pixels of `step` from the origin (x0, y0). X and Y
// move the frame, width and height move its right or bottom side.
RECT FrameForField(int field, int value, const RECT& frame, int step, int x0, int y0);

}  // namespace subset_dlg
