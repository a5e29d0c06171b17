// The "Tie Points" dialog: its window, its two viewer frames, messages and closing.
#include <string>

#include "CoregGCPTool.h"
#include "CreateViewStruct.h"
#include "FormatSupport.h"
#include "FrameMessages.h"
#include "FrameViewer.h"
#include "GCPPointList.h"
#include "ResourceStrings.h"
#include "ShapeManager.h"
#include "ShapePoint.h"
#include "VectorStrings.h"
#include "plat/resources.h"
#include "plat/ui/minsize.h"
#include "plat/ui/winmetrics.h"

using namespace coregtool;

namespace {

// Builds the tie-point window from a template made in code and opens two image frames across the
// upper screen. The master image is loaded at once, the slave image when the first frame reports
// its layer ready. Frames report through kMsgLayerState to WindowProc, and onViewer decides what
// each report means for that side. The frame pointers, their window handles and the shape pointers
// of both sides are shared state, and entries whose windows have gone are dropped before use.
// Closing goes through OnCancel, which detaches the frames before destroying them, and ends in
// PostNcDestroy, which deletes the object unless a caller owns it.
struct Captions {
    const char *title, *addMaster, *addSlave, *del, *load, *save, *centre, *coreg, *close;
};

// Text buttons stand where the icons of adding, loading and saving would be, a little wider to
// hold their words.
DlgTemplate makeTemplate(const Captions& c) {
    DlgTemplate t;
    t.caption = c.title;
    // The bottom row fills this width: the last button ends at 347 + 48 = 395, which leaves 4 on
    // the right as on the left. Both languages share these positions, so a longer caption has to
    // fit its button or move the ones after it.
    t.cx = 399;
    t.cy = 145;
    t.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    t.items = {
        {IDC_LIST, DlgCtl::Frame, "", 8, 4, 384, 104},
        {IDC_ADD, DlgCtl::Button, c.addMaster, 4, 112, 40, 12},
        {IDC_ADD_SLAVE, DlgCtl::Button, c.addSlave, 46, 112, 40, 12},
        {IDC_DELETE, DlgCtl::Button, c.del, 90, 112, 44, 12},
        {IDC_LOAD, DlgCtl::Button, c.load, 137, 112, 28, 12},
        {IDC_SAVE, DlgCtl::Button, c.save, 167, 112, 28, 12},
        {IDC_CENTER, DlgCtl::Button, c.centre, 199, 112, 78, 12},
        {IDC_COREG, DlgCtl::Button, c.coreg, 281, 112, 62, 12},
        {IDCANCEL, DlgCtl::Button, c.close, 347, 112, 48, 12},
        {IDC_SUMMARY, DlgCtl::Static, "", 8, 132, 384, 8},
    };
    return t;
}

}  // namespace

// Both templates are built on the first call and live until the program ends, so the returned
// pointer stays valid. Language 0 means the user interface language, and any value other than
// Russian gives the English template.
const DlgTemplate* CoregToolTemplate(int language) {
    static const DlgTemplate english = makeTemplate({"Tie Points", "+ Master", "+ Slave", "Delete", "Load", "Save",
                                                     "Shift in center", "Coregistration", "Close"});
    static const DlgTemplate russian =
        makeTemplate({"Соединительные точки", "+ Опорн.", "+ Ведом.", "Удалить", "Загр.", "Сохр.",
                      "Поставить в центр", "Корегистрация", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

namespace {

// A null path becomes an empty string, so later code needs only IsEmpty to see that a path was not
// given.
CString textOf(const char* s) { return CString(s ? s : ""); }

}  // namespace

// This form owns itself: m_owned is 0, so PostNcDestroy ends with delete this. The object must
// therefore come from new, and the caller must not use it once its window has closed. The owner is
// kept in m_owner but is not passed on as the parent window.
CCoregGCPTool::CCoregGCPTool(CDialog* owner, const char* masterPath, const char* slavePath, const char* thirdPath,
                             const char* fourthPath, const char* tiePointFile, CString* result, CMathRectif* rectif,
                             Kadr_Corners_Struct* corners, RGBFilesStruct* channels, int* status1, int* status2)
    : CDialog(CoregToolTemplate(), nullptr), m_owned(0), m_owner(owner), m_status1(status1), m_status2(status2),
      m_masterPath(textOf(masterPath)), m_slavePath(textOf(slavePath)), m_thirdPath(textOf(thirdPath)),
      m_fourthPath(textOf(fourthPath)), m_result(result), m_tieFile(textOf(tiePointFile)), m_rectif(rectif),
      m_corners(corners), m_channels(channels) {
    // Cleared before any window exists, so the caller reads 0 even if the dialog is never opened.
    if (m_status1) *m_status1 = 0;
    if (m_status2) *m_status2 = 0;
}

// Here the caller keeps ownership: m_owned is 1, so closing goes through CDialog::OnCancel and
// PostNcDestroy does not delete the object. The owner also becomes the parent window.
CCoregGCPTool::CCoregGCPTool(CWnd* owner, const char* masterPath, const char* slavePath, const char* thirdPath,
                             const char* fourthPath, const char* tiePointFile, CString* result, CMathRectif* rectif,
                             Kadr_Corners_Struct* corners, RGBFilesStruct* channels, int* status1, int* status2)
    : CDialog(CoregToolTemplate(), owner), m_owned(1), m_owner(owner), m_status1(status1), m_status2(status2),
      m_masterPath(textOf(masterPath)), m_slavePath(textOf(slavePath)), m_thirdPath(textOf(thirdPath)),
      m_fourthPath(textOf(fourthPath)), m_result(result), m_tieFile(textOf(tiePointFile)), m_rectif(rectif),
      m_corners(corners), m_channels(channels) {
    if (m_status1) *m_status1 = 0;
    if (m_status2) *m_status2 = 0;
}

CCoregGCPTool::~CCoregGCPTool() {
    if (GetSafeHwnd()) DestroyWindow();
    // The loops below call through the remaining pointers, so those of frames that are already
    // gone must be nulled first.
    dropGoneViewers();
    // Nothing left may report to this object.
    for (Side& s : m_side)
        for (CShapePoint* p : s.shapes)
            if (p) p->SetParentDlg(nullptr);
    // A frame that meanwhile reports to another window keeps that setting.
    for (CFrameViewer* f : m_viewer)
        if (f && f->GetNotifyWindow() == this) f->SetNotifyWindow(nullptr);
}

namespace {

// The view options of both images: the internal raster format, mean +- 2 deviations.
CreateViewStruct viewOptions() {
    CreateViewStruct o{};
    // With an empty registry pFormat stays null.
    if (GetFormatSupport()->FSGetNumFormat() > 0) o.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
    o.uOptions = 16;
    o.iStretchMode = 2;
    o.dK = 2.0;
    return o;
}

}  // namespace

BOOL CCoregGCPTool::OnInitDialog() {
    CDialog::OnInitDialog();
    // The rectangle is the template's IDC_LIST entry given as corners: 8 + 384 = 392 and 4 + 104 =
    // 108. Change both together.
    gcplist::CreateListInPlace(*this, m_list, IDC_LIST, IDC_LIST, RECT{8, 4, 392, 108}, 11);
    // Each entry is a string id and a column width. Id 0 has no string and keeps the number sign
    // set in the loop.
    const struct {
        int id;
        int width;
    } columns[11] = {{0, 20},    {102, 60},  {1828, 50}, {311, 45},  {1947, 54}, {1948, 54},
                     {1949, 54}, {1950, 54}, {1943, 56}, {1944, 56}, {1945, 57}};
    for (int c = 0; c < 11; ++c) {
        // "Name" and "Color" are the shared library's; the others the viewer's own.
        const int id = columns[c].id;
        std::string name = "№";
        if (id == 102 || id == 311)
            name = GetResourceString(id).str();
        else if (id != 0)
            name = VectorString(id);
        m_list.SetColName(c, name.c_str(), columns[c].width);
    }
    for (int c : {0, 1, 4, 5, 6, 7}) m_list.SetMask(c, 1, nullptr, nullptr, nullptr);
    m_addMaster.SubclassDlgItem(IDC_ADD, this);
    m_tips.Create(this);
    const struct {
        int id, text;
    } tips[] = {{IDC_ADD, 1960}, {IDC_ADD_SLAVE, 1961}, {IDC_LOAD, 1962}, {IDC_SAVE, 1963}};
    for (const auto& t : tips) m_tips.AddTool(GetDlgItem(t.id), VectorString(t.text).c_str());
    m_tips.Activate(TRUE);

    RECT client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    // GetClientRect gives left and top as 0, so right and bottom are the width and height. The
    // opening size serves both as the smallest size allowed and as the base from which OnSize
    // moves the controls.
    m_clientW = m_minW = client.right;
    m_clientH = m_minH = client.bottom;
    plat::ui::SetMinimumClientSize(this, m_minW, m_minH);
    enableButtons();

    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The frames share the screen width and leave the height of this window free. On a 1920 x 1080
    // screen with a dialog 300 high, each frame is 960 x 780 and the second starts at x = 960.
    const int w = static_cast<int>(screenW * 0.5), h = screenH - (window.bottom - window.top);
    for (int k = 0; k < 2; ++k) {
        auto* f = new CFrameViewer(true);
        f->SetUserMenuMode(0x5FFFFFC);
        // The ids are 1 and 2, which onViewer turns back into sides 0 and 1. If a frame cannot be
        // made, the tool goes on with the other one, which is why m_viewer is tested before use.
        if (!f->Create(this, k + 1, 0, 2.0, 2, "", nullptr)) {
            delete f;
            continue;
        }
        f->SetWindowPos(nullptr, k * w, 0, w, h > 0 ? h : 1, SWP_NOZORDER);
        m_viewer[k] = f;
        // The handle is kept apart from the pointer so that dropGoneViewers can ask whether the
        // window lives without touching a frame object that may be deleted.
        m_viewerWnd[k] = f->GetSafeHwnd();
    }
    if (m_viewer[0] && !m_masterPath.IsEmpty()) {
        CreateViewStruct o = viewOptions();
        m_viewer[0]->LoadLayer(m_masterPath.GetString(), &o, 1);
    }
    // The caption is copied before setTitle extends it, so the caller's string holds the bare
    // caption until OnCancel replaces it with the tie-point file, if there is one.
    if (m_result) {
        *m_result = GetWindowText();
        setTitle(*m_result, CString(VectorString(1810).c_str()));
    }
    return TRUE;
}

// The middle part comes from the master frame and is empty once that frame has gone.
void CCoregGCPTool::setTitle(const CString& head, const CString& tail) {
    SetWindowText(gcplist::ToolTitle(head, m_viewer[0] ? m_viewer[0]->GetActiveTitle() : CString(), tail));
}

// Bits are added first and removed second, so a bit in both arguments ends up cleared: with
// m_disabled 1, add 6 and remove 2 the result is 7 & ~2 = 5. Before the window exists only the
// mask changes, and OnInitDialog applies it later.
void CCoregGCPTool::ModifyStyle(DWORD add, DWORD remove) {
    m_disabled = (m_disabled | add) & ~remove;
    if (GetSafeHwnd()) enableButtons();
}

// F1 is consumed here while the button has the focus; other keys keep their normal button
// behaviour.
BOOL CCoregGCPTool::HelpButton::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_F1) {
        CallHelpSystem(GetParent(), kHelpTopic);
        return TRUE;
    }
    return CButton::OnKeyMessage(message, wParam, lParam);
}

void CCoregGCPTool::enableButtons() {
    gcplist::EnableButtons(*this, m_disabled, IDC_LOAD, IDC_SAVE, IDC_ADD, IDC_DELETE);
}

// IDCANCEL has no case of its own, so the Close button goes on to CDialog::OnCommand.
BOOL CCoregGCPTool::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_ADD: onAdd(0); return TRUE;
            case IDC_ADD_SLAVE: onAdd(1); return TRUE;
            case IDC_DELETE: onDelete(); return TRUE;
            case IDC_LOAD: onLoad(); return TRUE;
            case IDC_SAVE: onSave(); return TRUE;
            case IDC_CENTER: onCenter(); return TRUE;
            case IDC_COREG: onCoregistration(); return TRUE;
            case 2165: case 2166: case 2167: case 2168: case 2170: return TRUE;  // no such controls
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CCoregGCPTool::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Done for each message, so that no handler below meets a frame whose window vanished before
    // its report arrived.
    dropGoneViewers();
    switch (message) {
        case kMsgLayerState:
            onViewer(wParam, lParam);
            return 0;
        case WM_LOAD_TIE_FILE:
            if (LoadNewFile(m_tieFile.GetString()))
                setTitle(m_tieFile, gcplist::FileNameOf(m_tieFile));
            return 0;
        default:
            if (gcplist::ListMessage(message, wParam, m_list, m_editCol, m_editRow,
                                     [this](WPARAM key) { onListKey(key); }, [this] {
                                         // The edited cell is reset only after listEdit, so its
                                         // row and column are still known while the edit is taken
                                         // over.
                                         listEdit();
                                         m_editRow = m_editCol = -1;
                                         update();
                                     }))
                return 0;
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CCoregGCPTool::onViewer(WPARAM id, LPARAM state) {
    const int side = id == 1 ? 0 : id == 2 ? 1 : -1;
    switch (state) {
        case kLayerReady:
            if (side < 0 || !m_viewer[side]) return;
            m_viewer[side]->FitImageToWindow();
            // There is no once-only flag: a further ready report from the master frame loads the
            // slave path again, and closeOthers = 1 replaces what the slave frame shows.
            if (side == 0 && m_viewer[1] && !m_slavePath.IsEmpty()) {
                CreateViewStruct o = viewOptions();
                m_viewer[1]->LoadLayer(m_slavePath.GetString(), &o, 1);
            }
            return;
        case kLayerFailed:
            // The frame has shown its message; the tool goes on without that side.
            if (side >= 0) closeViewer(side);
            return;
        case kLayerClosed:
            if (side >= 0) {
                // The frame's image window took the side's shapes with it.
                m_side[side].shapes.assign(m_side[side].shapes.size(), nullptr);
                m_side[side].count = 0;
                m_viewer[side] = nullptr;  // the frame is gone by now: not to be touched
            } else {
                forgetDeadShapes();
            }
            // Closing one frame ends the tool while the other is still open, and OnCancel then
            // destroys that one. OnCancel may also delete this object, so no member may be used
            // after it.
            if (m_viewer[0] || m_viewer[1]) OnCancel();
            return;
        case kLayerChanged:
            update();
            return;
        default:
            return;
    }
}

// Closes one side but keeps the tool open. The frame is detached with SetNotifyWindow before
// DestroyWindow, because a kLayerClosed report from it would lead onViewer to OnCancel.
void CCoregGCPTool::closeViewer(int side) {
    CFrameViewer* f = m_viewer[side];
    if (!f) return;
    // Its shapes go with the frame's image window without closing the tool.
    for (CShapePoint*& p : m_side[side].shapes)
        if (p) {
            p->SetParentDlg(nullptr);
            p = nullptr;
        }
    m_side[side].count = 0;
    m_viewer[side] = nullptr;
    f->SetNotifyWindow(nullptr);
    if (f->GetSafeHwnd()) f->DestroyWindow();
    m_list.DeleteAllRows();
    // All rows are added before the first is filled, so fillRow finds the list at its full length.
    for (int r = 0; r < GetNumGCP(); ++r) m_list.AddRow();
    for (int r = 0; r < GetNumGCP(); ++r) fillRow(r);
    m_list.Invalidate();
}

// A frame destroyed before its report has arrived: the frame and its shapes are gone already.
void CCoregGCPTool::dropGoneViewers() {
    for (int k = 0; k < 2; ++k) {
        if (!m_viewer[k] || ::IsWindow(m_viewerWnd[k])) continue;
        // Only pointers are cleared here. The calls closeViewer makes on the frame and the shapes
        // would reach destroyed objects. The shape list keeps its length, so indexes into it stay
        // in range.
        m_viewer[k] = nullptr;
        m_side[k].shapes.assign(m_side[k].shapes.size(), nullptr);
        m_side[k].count = 0;
    }
}

// A shape is kept only if its side's shape manager still lists the same address. The pointers are
// compared and never followed, since they may be stale. Without a frame there is no manager, so
// that side forgets all its shapes.
void CCoregGCPTool::forgetDeadShapes() {
    dropGoneViewers();
    for (int k = 0; k < 2; ++k) {
        CShapeManager* manager = m_viewer[k] ? m_viewer[k]->GetViewRect()->GetManager() : nullptr;
        for (CShapePoint*& p : m_side[k].shapes) {
            if (!p) continue;
            bool held = false;
            for (int i = 0; manager && !held && i < manager->NumEditableShape(); ++i)
                held = manager->GetShape(i) == p;
            if (!held) p = nullptr;  // deleted by its image window: not to be touched
        }
    }
}

// Non-null pointers must be live when this runs. Each shape loses its link to the dialog before
// Destroy, so that its end is not reported back in the middle of the loop.
void CCoregGCPTool::destroyShapes(int side) {
    for (CShapePoint*& p : m_side[side].shapes) {
        if (!p) continue;
        p->SetParentDlg(nullptr);
        p->Destroy();
        p = nullptr;
    }
    m_side[side].count = 0;
}

void CCoregGCPTool::clearAll() {
    // Must come first, as destroyShapes calls through each pointer that is left.
    forgetDeadShapes();
    destroyShapes(1);
    destroyShapes(0);
}

// The base method is not called, so Enter moves the focus to the list and does not close the
// dialog.
void CCoregGCPTool::OnOK() {
    m_list.SetFocus();
}

void CCoregGCPTool::OnCancel() {
    if (!m_tieFile.IsEmpty() && m_result) *m_result = m_tieFile;
    clearAll();
    if (m_list.GetSafeHwnd()) m_list.DeleteAllRows();
    for (int side : {1, 0}) {
        CFrameViewer* f = m_viewer[side];
        // The slot is emptied before the frame is destroyed, so a message handled during
        // DestroyWindow no longer finds the frame.
        m_viewer[side] = nullptr;
        if (!f) continue;
        f->SetNotifyWindow(nullptr);
        if (f->GetSafeHwnd()) f->DestroyWindow();
    }
    if (!GetSafeHwnd()) return;
    if (m_owned)
        CDialog::OnCancel();
    else
        DestroyWindow();  // deletes this
}

// Runs once the window has gone, whichever way it was closed. After OnCancel the pointers are
// already null and the clean-up does nothing. Frames still present are only detached, not
// destroyed.
void CCoregGCPTool::PostNcDestroy() {
    clearAll();
    for (CFrameViewer*& f : m_viewer) {
        if (f) f->SetNotifyWindow(nullptr);
        f = nullptr;
    }
    // Has to stay the last statement, since no member exists after it.
    if (!m_owned) delete this;
}

void CCoregGCPTool::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The summary moves with the buttons, so that the growing list never covers it.
    if (!gcplist::FollowSize(*this, &m_list, m_clientW, m_clientH, cx, cy,
                             {IDC_CENTER, IDC_SAVE, IDC_LOAD, IDC_DELETE, IDC_ADD, IDC_ADD_SLAVE, IDC_COREG,
                              IDC_SUMMARY}))
        return;
    // WM_SIZE can arrive before OnInitDialog has made the list, hence the test of its handle.
    if (m_list.GetSafeHwnd()) m_list.SendMessage(WM_LIST_SIZE_CHANGED, 0, 0);
    update();
}
