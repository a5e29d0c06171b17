#pragma once
// Checks of a laid-out dialog for the tests: texts that do not fit their control, edit
// fields lower than their font needs, and controls that cover each other; and pictures of
// windows for a person to look at.
//
// Faults() looks at every visible control of the window: the direct children and, inside
// them, the controls of group boxes, tab pages, stacked pages, scroll areas and nested frames,
// each level with the same rules (a control must lie inside its parent, siblings must not
// cover each other). Group boxes and tab controls may enclose other controls (their titles
// and tabs must fit), and so may an empty frame, which marks the place of a page or a
// picture; a size grip lies over the corner of what it resizes. A nested fault names its enclosing controls first ("QGroupBox \"g\" > QLabel ...").
// Compound controls (spin boxes, lists, combo boxes) count as one control; in a list, tree or
// table the rows in view and the column titles must fit their columns, as they would be cut
// ("...") otherwise. Shot() writes
// <folder>/<name>.png when DARUR_SHOTS names a folder and does nothing otherwise.
#include <string>
#include <vector>

class CWnd;

namespace dialog_layout {

std::vector<std::string> Faults(const CWnd& window);

void Shot(const CWnd& window, const std::string& name);

// When DARUR_SHOTS is set: a picture of the screen, every shown top-level window painted at
// its place, so that a person sees where windows opened: the windows of `top` last, in their
// order (the last uppermost), the others below them.
void ShotScreen(const std::string& name, const std::vector<const CWnd*>& top = {});

// When DARUR_SHOTS is set: once the next modal window is up, writes its picture and closes it
// as Cancel would. False (and nothing scheduled) without DARUR_SHOTS.
bool ShootNextModal(const std::string& name);

// Both calls at once: the picture (when asked for) and the faults joined one a line.
std::string CheckAndShoot(const CWnd& window, const std::string& name);

// Controls of the window that lie across the top frame line of a group box they are in, as
// its style draws the line (a file field's folder line over it, say), one a line. Check boxes
// and radio buttons may: they are the caption of a group without a title of its own. A
// nonzero controlId looks at that control only.
std::string FrameLineFaults(const CWnd& window, int controlId = 0);

// The same for the whole window that holds a control: a file dialog around its side panel,
// its file list, folder and file name fields included.
std::vector<std::string> WindowFaults(const CWnd& control);
std::string CheckAndShootWindow(const CWnd& control, const std::string& name);
// Runs the events until a list of that window shows at least `rows` rows (a file dialog lists
// its folder in the background); false after timeoutMs.
bool WaitForRows(const CWnd& control, int rows, int timeoutMs = 5000);
// The same for the modal window in front, which need not have a window object of ours (a
// plain file dialog while its test hook runs).
std::string CheckAndShootModal(const std::string& name);
bool WaitForModalRows(int rows, int timeoutMs = 5000);

}  // namespace dialog_layout
