#pragma once
// What the load and save subset windows share: the string-table lookup, the marks of chosen
// channels in their lists, and the region fields - X, Y, width, height and sampling edits, each
// with a spin - with the rule by which a typed field moves the shape frame. The dialog
// templates stay with each window.
#include <memory>
#include <string>
#include <vector>

#include "SpinButtonCtrl32.h"

namespace subset_dlg {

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
