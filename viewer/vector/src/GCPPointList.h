#pragma once
// The runs the two control-point dialogs share over their points: records, one point shape per
// record in the viewer's image window (index = row), and the rows of the list. The shapes
// report to the owner dialog; a released shape is cut from it before it is destroyed, so that
// its destruction does not close the dialog. The set-up, title, file choosers, button states,
// resize layout and list messages below serve the co-registration tool of the viewer frame
// as well. User-interface thread only.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "GCPData.h"
#include "GCPToolDlg.h"
#include "ListFrame.h"

class CDialog;
class CShapePoint;

namespace gcplist {

// A caption from the shared catalogue, else from the viewer's own table.
std::string ToolText(unsigned id);
// The name of the file without its folder.
CString FileNameOf(const CString& path);

// The file filter of the control-point file choosers, and the mask and literal of a cell in
// degrees, minutes and seconds.
inline constexpr const char* kFileFilter = "GCP (*.gcp)|*.gcp||";
inline constexpr const char* kDmsMask = "900__90__90_00___$";
inline constexpr const char* kDmsLiteral = "___° __' __.__'' _";

// The window title "<caption> ( <title of the active image> ). <tail>".
CString ToolTitle(const CString& caption, const CString& active, const CString& tail);

// A control-point file chosen in the open or save chooser (with the chooser's flags); false
// when cancelled. name: the file name without its folder.
bool ChooseFile(CWnd* parent, bool open, DWORD flags, CString& path, CString& name);

// The buttons of loading, saving, adding and deleting enabled unless their bit (1, 2, 4, 8)
// is set in disabled.
void EnableButtons(CDialog& dlg, DWORD disabled, int load, int save, int add, int del);

// The layout after a resize from the client size clientW x clientH (0: not set up yet) to
// cx x cy: the Close button keeps to the bottom-right corner, the controls of `bottom` move
// down with the bottom edge and the list grows. False when nothing was laid out.
bool FollowSize(CDialog& dlg, CWnd* list, int& clientW, int& clientH, int cx, int cy,
                std::initializer_list<int> bottom);

// The list's messages to its dialog: a key (WM_LIST_NOTIFY) goes to onKey, the opening of an
// in-place edit stores its cell, its closing calls onEdit and forgets the cell. False for
// any other message.
bool ListMessage(UINT message, WPARAM wParam, CListFrame& list, int& editCol, int& editRow,
                 const std::function<void(WPARAM key)>& onKey, const std::function<void()>& onEdit);

// The set-up of a point list: the captions (ToolText, "№" for id 0) and widths of its n
// columns, the settings path of the widths, the columns edited as plain text, and the
// latitude and longitude masks of columns 7 and 8; the dialog's client size and caption.
struct Column {
    unsigned id;
    int width;
};
void SetUpList(CDialog& dlg, CListFrame& list, const Column* columns, int n,
               std::initializer_list<int> plain, int& clientW, int& clientH, CString& caption);

// The shapes stop reporting to their dialog (they outlive it in their manager).
void Disown(std::vector<CShapePoint*>& shapes);

// A new point at the end of count points: "GCP n" with a serial no point had before, active,
// red.
GCPData NewPoint(int& serial, int count);

// The list in the place of the dialog's placeholder control, which goes (at `fallback` when
// there is none), with `columns` columns.
void CreateListInPlace(CDialog& dlg, CListFrame& list, int placeholder, int id,
                       const RECT& fallback, int columns);

CShapePoint* NewShape(CDialog* owner, CGCPViewerLink* viewer, const GCPData& p);
// Destroys every shape and forgets them.
void ReleaseShapes(std::vector<CShapePoint*>& shapes);

// Number, name, active flag and colour (columns 0 to 3).
void FillCommonCells(CListFrame& list, int row, const GCPData& p);

// The points of a dialog, as references to its members.
struct Points {
    CDialog* owner;
    CGCPViewerLink* viewer;
    GCPArray& points;
    std::vector<CShapePoint*>& shapes;
    int& count;
    CListFrame& list;
};

// Replaces the points, shapes and rows by the n loaded points: each row written by fillRow,
// each shape placed at its point's file position.
void ReplacePoints(Points p, const GCPArray& loaded, int n, const std::function<void(int row)>& fillRow);
// File positions (columns 4 and 5) and pixel values (column 6) from where the shapes are.
void RefreshPositions(Points p);
// Deletes the active row's point; false when no row is active.
bool DeleteActive(Points p);
// The edit of a name (column 1) or a file position (columns 4, 5); false for other columns.
bool EditNameOrPosition(Points p, int row, int col);
// The colour chooser for the active row's point.
void ChangeActiveColour(Points p);
// A key of the list: Return on an active row ends the edit of a name or file position
// (columns 1, 4, 5) when one is open, or opens the colour chooser (column 3); Insert adds a
// point, Delete deletes the active one.
void ListKey(Points p, WPARAM key, bool editing, const std::function<void()>& edit,
             const std::function<void()>& add, const std::function<void()>& del);

}  // namespace gcplist
