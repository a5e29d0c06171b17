#pragma once
// The runs the two control-point dialogs share over their points: records, one point shape per
// record in the viewer's image window (index = row), and the rows of the list. The shapes
// report to the owner dialog; a released shape is cut from it before it is destroyed, so that
// its destruction does not close the dialog. User-interface thread only.
#include <functional>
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

}  // namespace gcplist
