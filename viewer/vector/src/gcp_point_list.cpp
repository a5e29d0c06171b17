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
#include "plat/ui/filedialog.h"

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

CString ToolTitle(const CString& caption, const CString& active, const CString& tail) {
    CString title = caption;
    title += " ( ";
    title += active;
    title += " ). ";
    title += tail;
    return title;
}

bool ChooseFile(CWnd* parent, bool open, DWORD flags, CString& path, CString& name) {
    CFileDialog d(open ? TRUE : FALSE, "gcp", nullptr, flags, kFileFilter, parent);
    if (d.DoModal() != IDOK) return false;
    path = d.GetPathName();
    name = d.GetFileName();
    return true;
}

void EnableButtons(CDialog& dlg, DWORD disabled, int load, int save, int add, int del) {
    const struct {
        int id;
        DWORD bit;
    } buttons[] = {{load, 1}, {save, 2}, {add, 4}, {del, 8}};
    for (const auto& b : buttons)
        if (CWnd* w = dlg.GetDlgItem(b.id)) w->EnableWindow((disabled & b.bit) ? FALSE : TRUE);
}

bool FollowSize(CDialog& dlg, CWnd* list, int& clientW, int& clientH, int cx, int cy,
                std::initializer_list<int> bottom) {
    CWnd* close = dlg.GetDlgItem(IDCANCEL);
    if (!close || clientW == 0) return false;
    const int dx = cx - clientW, dy = cy - clientH;
    auto move = [&](CWnd* w, int mx, int my, int gx, int gy) {
        if (!w) return;
        RECT r;
        w->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        w->MoveWindow(r.left + mx, r.top + my, r.right - r.left + gx, r.bottom - r.top + gy);
    };
    move(close, dx, dy, 0, 0);
    for (int id : bottom) move(dlg.GetDlgItem(id), 0, dy, 0, 0);
    if (list && list->GetSafeHwnd()) move(list, 0, 0, dx, dy);
    clientW = cx;
    clientH = cy;
    return true;
}

bool ListMessage(UINT message, WPARAM wParam, CListFrame& list, int& editCol, int& editRow,
                 const std::function<void(WPARAM key)>& onKey, const std::function<void()>& onEdit) {
    switch (message) {
        case WM_LIST_NOTIFY:
            onKey(wParam);
            return true;
        case WM_LIST_EDIT_OPEN:
            list.GetEditItem(&editCol, &editRow);
            return true;
        case WM_LIST_EDIT_CLOSE:
            onEdit();
            editRow = editCol = -1;
            return true;
        default:
            return false;
    }
}

void SetUpList(CDialog& dlg, CListFrame& list, const Column* columns, int n,
               std::initializer_list<int> plain, int& clientW, int& clientH, CString& caption) {
    for (int c = 0; c < n; ++c)
        list.SetColName(c, c == 0 ? "№" : ToolText(columns[c].id).c_str(), columns[c].width);
    list.SetSettingsPath("Vistakit", "GCPTool");
    for (int c : plain) list.SetMask(c, 1, nullptr, nullptr, nullptr);
    list.SetMask(7, 1, kDmsMask, kDmsLiteral, "NSns");
    list.SetMask(8, 1, kDmsMask, kDmsLiteral, "WEwe");
    RECT client;
    dlg.GetClientRect(&client);
    clientW = client.right;
    clientH = client.bottom;
    caption = dlg.GetWindowText();
}

void Disown(std::vector<CShapePoint*>& shapes) {
    for (CShapePoint* s : shapes)
        if (s) s->SetParentDlg(nullptr);
}

GCPData NewPoint(int& serial, int count) {
    GCPData p;
    if (serial < count) serial = count;
    p.name = "GCP " + std::to_string(++serial);
    p.active = 1;
    p.color = 255;
    return p;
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

void ListKey(Points p, WPARAM key, bool editing, const std::function<void()>& edit,
             const std::function<void()>& add, const std::function<void()>& del) {
    switch (key) {
        case VK_RETURN: {
            if (p.list.GetActiveIndex() < 0) return;
            const int col = p.list.GetLastActiveColIndex();
            if ((col == 1 || col == 4 || col == 5) && editing) edit();
            if (col == 3) ChangeActiveColour(p);
            break;
        }
        case VK_INSERT:
            add();
            break;
        case VK_DELETE:
            del();
            break;
        default:
            break;
    }
}

}  // namespace gcplist
