// The runs the two control-point dialogs share over their points.
#include "GCPPointList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "RDPPixelTypes.h"
#include "ShapePoint.h"
#include "VectorStrings.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/dialog.h"

namespace gcplist {

std::string ToolText(unsigned id) {
    std::string s;
    if (!plat::FindResourceString(id, s)) s = VectorString(static_cast<int>(id));
    return s;
}

CString FileNameOf(const CString& path) {
    const std::string p = path.str();
    const size_t cut = p.find_last_of("/\\");
    return CString(cut == std::string::npos ? p.c_str() : p.c_str() + cut + 1);
}

void CreateListInPlace(CDialog& dlg, CListFrame& list, int placeholder, int id,
                       const RECT& fallback, int columns) {
    RECT r = fallback;
    if (CWnd* p = dlg.GetDlgItem(placeholder)) {
        p->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        p->DestroyWindow();
    }
    list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, &dlg, id);
    list.InitList(&dlg, columns, 0, 1);
}

CShapePoint* NewShape(CDialog* owner, CGCPViewerLink* viewer, const GCPData& p) {
    auto* s = new CShapePoint(owner);
    if (viewer) viewer->AddShape(s);
    s->SetText(CString(p.name.c_str()));
    s->SetColor(p.color);
    return s;
}

void ReleaseShapes(std::vector<CShapePoint*>& shapes) {
    for (CShapePoint* s : shapes) {
        if (!s) continue;
        s->SetParentDlg(nullptr);
        s->Destroy();
    }
    shapes.clear();
}

void FillCommonCells(CListFrame& list, int row, const GCPData& p) {
    list.SetItem(0, row, std::to_string(row + 1).c_str());
    list.SetItem(1, row, p.name.c_str());
    list.SetItem(2, row, p.active ? "v" : "");
    list.SetItemColor(3, row, p.color);
}

void ReplacePoints(Points p, const GCPArray& loaded, int n, const std::function<void(int row)>& fillRow) {
    ReleaseShapes(p.shapes);
    p.list.DeleteAllRows();
    p.points.RemoveAll();
    p.count = 0;
    for (int k = 0; k < n; ++k) {
        p.points.Add(loaded[k]);
        p.shapes.push_back(NewShape(p.owner, p.viewer, loaded[k]));
        p.list.AddRow();
        fillRow(k);
        p.count = k + 1;
        SPoint d{double(loaded[k].fileX), double(loaded[k].fileY)};
        if (p.viewer) p.viewer->AffineDirect(d, 0);
        p.shapes.back()->SetPos(iRound(d.x), iRound(d.y));
    }
    p.list.Invalidate();
}

void RefreshPositions(Points p) {
    char buffer[256];
    const int n = std::min(p.count, static_cast<int>(p.shapes.size()));
    for (int k = 0; k < n; ++k) {
        int px = 0, py = 0;
        p.shapes[static_cast<size_t>(k)]->GetPos(&px, &py);
        SPoint f{double(px), double(py)};
        if (p.viewer) p.viewer->AffineInverse(f, 0);
        GCPData& g = p.points[k];
        g.fileX = iRound(f.x);
        g.fileY = iRound(f.y);
        p.list.SetItem(4, k, std::to_string(g.fileX).c_str());
        p.list.SetItem(5, k, std::to_string(g.fileY).c_str());
        buffer[0] = 0;
        if (p.viewer) p.viewer->GetValue(buffer, 255, px, py);
        p.list.SetItem(6, k, buffer);
    }
    p.list.Invalidate(FALSE);
}

bool DeleteActive(Points p) {
    const int a = p.list.GetActiveIndex();
    if (a < 0 || a >= p.count || a >= static_cast<int>(p.shapes.size())) return false;
    if (CShapePoint* s = p.shapes[static_cast<size_t>(a)]) {
        s->SetParentDlg(nullptr);
        s->Destroy();
    }
    p.shapes.erase(p.shapes.begin() + a);
    p.points.RemoveAt(a);
    p.list.DeleteRow(a);
    --p.count;
    for (int k = 0; k < p.count; ++k) p.list.SetItem(0, k, std::to_string(k + 1).c_str());
    p.list.Invalidate();
    return true;
}

bool EditNameOrPosition(Points p, int row, int col) {
    if (row < 0 || row >= p.count || row >= static_cast<int>(p.shapes.size())) return true;
    GCPData& g = p.points[row];
    CShapePoint* shape = p.shapes[static_cast<size_t>(row)];
    if (col == 1) {
        const CString cell = p.list.GetItem(col, row);
        g.name = cell.str();
        shape->SetText(cell);
        return true;
    }
    if (col != 4 && col != 5) return false;
    const int x = std::atoi(p.list.GetItem(4, row).GetString());
    const int y = std::atoi(p.list.GetItem(5, row).GetString());
    SPoint d{double(x), double(y)};
    if (p.viewer) p.viewer->AffineDirect(d, 0);
    shape->SetPos(iRound(d.x), iRound(d.y));
    g.fileX = x;
    g.fileY = y;
    p.list.SetItem(4, row, std::to_string(x).c_str());
    p.list.SetItem(5, row, std::to_string(y).c_str());
    return true;
}

void ChangeActiveColour(Points p) {
    const int a = p.list.GetActiveIndex();
    if (a < 0 || a >= p.count || a >= static_cast<int>(p.shapes.size())) return;
    CColorDialog chooser(p.points[a].color, CC_RGBINIT | CC_FULLOPEN, p.owner);
    if (chooser.DoModal() != IDOK) return;
    p.points[a].color = chooser.GetColor();
    p.shapes[static_cast<size_t>(a)]->SetColor(chooser.GetColor());
    p.list.SetItemColor(3, a, chooser.GetColor());
    p.list.SetActiveIndex(a);
}

}  // namespace gcplist
