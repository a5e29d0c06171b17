/*
 * Runs the master panel: a frame with a menu bar and two rows of buttons, one for the groups and
 * one for the tools of the chosen group. Creation fills the tool model from the loaded libraries
 * or from given modules, then builds the window from the finished model and the stored geometry.
 * Commands meet in OnCommand, which changes the group or runs a tool's entry. Files and close
 * requests that are queued come back as posted messages and are handled in WindowProc. The
 * built-in entries are plain functions and reach the panel through g_panel.
 */
#include "DarurDlg.h"

#include <algorithm>
#include <cstdio>

#include "AboutDlg.h"
#include "CreateViewStruct.h"
#include "FormatSupport.h"
#include "FrameViewer.h"
#include "GlobalSettings.h"
#include "HandOver.h"
#include "KZRegKey.h"
#include "LibAllMgr.h"
#include "OptionsSheet.h"
#include "ProgramPictures.h"
#include "ResourceStrings.h"
#include "Texts.h"
#include "ThreadList.h"
#include "ViewerEntry.h"
#include "ViewerPlacement.h"
#include "plat/localmsg.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/cursorpos.h"
#include "plat/ui/dropfiles.h"
#include "plat/ui/fixedheight.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/winmetrics.h"

namespace {

// Set by the constructor and cleared by the destructor only if it still points to that panel, so
// the newest panel wins. The built-in entries do nothing while it is null.
CDarurDlg* g_panel = nullptr;
constexpr char kGeometryKey[] = "SOFTWARE\\Quorvane Darur\\General\\MasterPanel";
constexpr UINT kMsgOpenFile = 1039;
constexpr UINT kMsgCloseRequest = 1040;
constexpr char kSplashWindowClass[] = "Quorvane Darur Splash Window";
constexpr UINT kIdleMessage = 0x036A;

std::vector<FixedGroup> FixedMenu() {
    return {{Tr("&Main Tools", "&Основные"),
             {{kCmdViewer, Tr("&Viewer", "&Просмотр"), &BuiltInViewerEntry},
              {kCmdExit, Tr("E&xit", "В&ыход"), &BuiltInExitEntry}}},
            {Tr("  &General   Utilities", "  &Утилиты"), {}},
            {Tr("I&mage Enhancement", "&Улучшение изображений"), {}},
            {Tr("&Features Extraction", "&Выделение признаков"), {}}};
}

// The four fixed groups with their pictures, and the pictures of Viewer and Exit.
void BuildFixedGroups(CToolModel& model) {
    std::vector<HICON> groups;
    // The names stand in the order of the groups in FixedMenu; a group added or moved there needs
    // the same change here.
    for (const char* name : {"group-main", "group-utilities", "group-enhancement", "group-features"})
        groups.push_back(ProgramPicture(name));
    model.BuildFixedGroups(FixedMenu(), {kCmdOptions, kCmdHelp, kCmdAbout}, groups,
                           {ProgramPicture("viewer"), ProgramPicture("exit")},
                           {ProgramPicture("viewer", true), ProgramPicture("exit", true)});
}

// Three popups are empty here. Where the model adds nothing to one of them, buildWindow gives it a
// separator.
std::vector<MenuBarPopup> ShortMenu() {
    return {{Tr("&Main", "&Основные"), 0,
             {{kCmdViewer, Tr("&Viewer", "&Просмотр")}, {kCmdExit, Tr("E&xit", "В&ыход")}}},
            {Tr("&Utilities", "&Утилиты"), 0, {}},
            {Tr("E&nhancement", "У&лучшение"), 0, {}},
            {Tr("&Features", "&Признаки"), 0, {}},
            {Tr("&Options", "&Настройки"), 0, {{kCmdOptions, Tr("Options", "Настройки")}}},
            {Tr("&Help", "&Справка"), 0,
             {{kCmdHelp, Tr("&Help", "&Справка")}, {kCmdAbout, Tr("&About", "&О программе")}}}};
}

// The panel's client area: the rows follow its size.
class CPanelClient : public CWnd {
public:
    explicit CPanelClient(CDarurDlg* owner) : m_owner(owner) {}
    void OnSize(UINT type, int cx, int cy) override {
        CWnd::OnSize(type, cx, cy);
        m_owner->RelayoutRows();
    }

private:
    CDarurDlg* m_owner;
};

// Covers the primary screen only; these two metrics do not span further monitors.
Rect4 ScreenRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace

// Returns null only when no frame could be created. An empty path gives an empty viewer, and a
// file that fails to load still gives its frame, so a non-null result does not mean that the file
// is shown.
CWnd* OpenWithViewerLibrary(const std::string& path, int ordinal) {
    ViewResultParam param;
    param.viewerId = ordinal;
    param.stretchParameter = 2.0f;
    param.stretchMode = 0;
    CFrameViewer* frame = ViewerCreate(&param, ordinal);
    if (!frame || path.empty()) return frame;
    CreateViewStruct options{};
    CFormatSupport* formats = GetFormatSupport();
    // The first format is used if there is one; with none registered, pFormat keeps its initial
    // value.
    if (formats->FSGetNumFormat() > 0) options.pFormat = &formats->FSGetFormatItem(0);
    options.uOptions = CFrameViewer::kOwnOpenOptions;
    options.iStretchMode = -1;
    options.dK = 0.0;
    frame->LoadLayer(path.c_str(), &options, 0);  // a failure is reported by the viewer
    return frame;
}

namespace {

// Widths are measured on the caption as it is drawn, so "&Main" is measured as "Main".
std::string StripAmpersand(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}

}  // namespace

void BuiltInViewerEntry() {
    if (g_panel) g_panel->OpenInNewViewer("");
}
void BuiltInExitEntry() {
    if (g_panel) g_panel->CloseSequence();
}

CDarurDlg* CDarurDlg::Panel() { return g_panel; }

CDarurDlg::CDarurDlg() : m_model([](const std::string& line) { std::fprintf(stderr, "Darur: %s\n", line.c_str()); }) {
    g_panel = this;
    m_opener = &OpenWithViewerLibrary;
}

// The order matters. The viewer library drops this panel first, and the geometry is saved while
// the window still has a rectangle to read. A panel that was never fully built saves nothing, so
// the stored values survive a failed creation.
CDarurDlg::~CDarurDlg() {
    SetViewerKeepClear(nullptr);
    KillTimer(1);
    if (m_built) SavePanelGeometry();
    m_input.reset();
    if (IsWindow()) DestroyWindow();
    if (g_panel == this) g_panel = nullptr;
}

// The fixed groups go in first, then the modules, then Finish; buildWindow reads the model once,
// so anything added later would not appear on the panel.
BOOL CDarurDlg::CreatePanel(int dpiX, int dpiY) {
    BuildFixedGroups(m_model);
    CLibAllMgr* libs = GetLibAllMgr();
    for (int c = 0; c < libs->GetNumLib(); ++c) {
        BGlobalMapModuls* reg = BGlobalMapModuls::Find(libs->GetLibrary(c));
        // A library without a module map, or with an incomplete one, adds nothing to the panel and
        // is not marked as used.
        if (!reg || !reg->bComplete()) continue;
        if (const char* name = libs->GetFileName(c)) AddModule(name);
        libs->LibraryUsed(c);
        m_model.AddModule(*reg);
    }
    m_model.Finish();
    return buildWindow(dpiX, dpiY);
}

// Takes the modules from the caller instead of the library manager and passes them on in the order
// given, skipping null entries.
BOOL CDarurDlg::CreatePanel(const std::vector<const BGlobalMapModuls*>& modules, int dpiX, int dpiY) {
    BuildFixedGroups(m_model);
    for (const BGlobalMapModuls* m : modules)
        if (m) m_model.AddModule(*m);
    m_model.Finish();
    return buildWindow(dpiX, dpiY);
}

// Works from the outside in: frame, menu bar, client window, rows, geometry. It returns FALSE only
// when the frame cannot be created, and m_built is then still unset.
BOOL CDarurDlg::buildWindow(int dpiX, int dpiY) {
    RECT r{0, 0, 400, 200};
    if (!CreateFrame("Quorvane Darur Master Panel", kPanelTitle, 0, r, nullptr)) return FALSE;
    SetViewerKeepClear(this);
    {
        CClientDC dc(this);
        // Zero or less means that the caller leaves the resolution to the screen; each axis is
        // decided on its own.
        if (dpiX <= 0) dpiX = dc.GetDeviceCaps(LOGPIXELSX);
        if (dpiY <= 0) dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    }
    m_font = std::make_unique<CFont>();
    // Eight points in pixels: at 96 dpi this is 96 * 8 / 72 = 10.67 before PanelRound. The minus
    // sign asks for that character height rather than the height of the whole cell.
    m_font->CreateFont(-PanelRound(dpiY * 8.0 / 72), 0, 0, 0, 400, 0, 0, 0, 204, 0, 0, 0, 0, "Tahoma");

    // Row 1: the menu bar of the model.
    std::vector<MenuItem> bar;
    m_menuBarWidth = 0;
    {
        CClientDC dc(this);
        // Has to be selected before the captions are measured, or their widths would be those of
        // the context's default font.
        dc.SelectObject(m_font.get());
        for (const MenuBarPopup& p : m_model.MenuBar(ShortMenu())) {
            std::vector<MenuItem> items;
            for (const MenuBarItem& it : p.items) items.emplace_back(static_cast<UINT>(it.id), it.text);
            if (items.empty()) items.emplace_back();  // the placeholder separator
            bar.emplace_back(0, p.caption, items);
            // Each caption counts as its text plus 20 pixels. The sum goes to PlacePanel together
            // with the width of the rows.
            m_menuBarWidth += dc.GetTextExtent(StripAmpersand(p.caption).c_str(),
                                               static_cast<int>(StripAmpersand(p.caption).size())).cx + 8 + 12;
        }
    }
    SetMenuBar(bar);

    m_client = std::make_unique<CPanelClient>(this);
    RECT cr{0, 0, 400, 150};
    m_client->Create("DarurPanelClient", "", WS_CHILD | WS_VISIBLE, cr, this, 0);
    SetClientWindow(m_client.get());

    // Rows 2 and 3 in the client window, overlapping by 2 pixels.
    m_rows = ComputePanelRows(dpiX, dpiY, 0);
    const int groupH = m_rows.groupButtonH + 4, toolH = m_rows.toolButtonH + 4;
    m_groupRow.CreateRow(m_client.get(), 0, groupH, kArrowGroupLeft, kArrowGroupRight);
    m_toolRow.CreateRow(m_client.get(), groupH - 2, toolH, kArrowToolLeft, kArrowToolRight);
    m_groupRow.SetCommandTarget(this);
    m_toolRow.SetCommandTarget(this);
    m_groups.CreateContent(&m_groupRow);
    for (const MenuAndBottonData* h : m_model.Headings())
        m_groups.AddPressButton(h->name, static_cast<UINT>(h->id), h->colourIcon, h->greyIcon,
                                m_rows.groupButtonW, m_rows.groupButtonH, m_font.get());
    m_groups.ShowWindow(SW_SHOW);
    m_groupRow.SetContent(&m_groups);
    // One content window for each visible group, pushed in order, so the index in m_tools is the
    // group number. selectGroup relies on this.
    for (int g = 0; g < m_model.VisibleGroups(); ++g) {
        auto row = std::make_unique<CToolDlg>();
        row->CreateContent(&m_toolRow);
        for (const MenuAndBottonData* t : m_model.ToolsOf(g, &BuiltInExitEntry))
            row->AddToolButton(t->name, static_cast<UINT>(t->id), t->colourIcon, t->greyIcon,
                               m_rows.toolButtonW, m_rows.toolButtonH, m_font.get());
        m_tools.push_back(std::move(row));
    }
    // The first group's tools are the opening content; the others wait for selectGroup. With no
    // visible group the tool row stays empty.
    if (!m_tools.empty()) {
        m_tools[0]->ShowWindow(SW_SHOW);
        m_toolRow.SetContent(m_tools[0].get());
    }
    m_groupRow.CreateArrows();
    m_toolRow.CreateArrows();

    // Geometry: the rows below the menu bar, whose height is known once the window shows.
    readGeometry();
    // The overlap is counted once: rows of 30 and 60 pixels start at 0 and 28 and end at 88, which
    // is 30 + 60 - 2.
    const int rowsHeight = groupH + toolH - 2;
    // A row shows whole when the panel is its buttons' width and the two margins wider.
    int rowsWidth = m_groups.ContentWidth();
    // The widest row decides, so a change of group does not call for a wider panel. Groups of 300
    // pixels and tool rows of 250 and 420 give 420, and 424 with the margins.
    for (const auto& row : m_tools) rowsWidth = std::max(rowsWidth, row->ContentWidth());
    rowsWidth += 4;
    const PanelPlacement place = PlacePanel(m_sizeX, m_posX, m_posY, m_menuBarWidth, ScreenRect(), rowsWidth);
    m_sizeX = place.sizeX;
    // The 30 pixels are a provisional allowance for the bars, replaced by the measured height in
    // the second MoveWindow.
    MoveWindow(place.clientX, place.clientY, m_sizeX, rowsHeight + 30);
    ShowWindow(SW_SHOW);
    // Pending events are handled here so that the frame has laid out its bars before they are
    // measured.
    plat::ui::ProcessEvents();
    RECT free;
    // The free rectangle is what the bars leave of the client area. With 22 pixels of bars above,
    // rows of 88 and 20 pixels below, the final height is 22 + 88 + 20 = 130.
    GetFreeClientRect(&free);
    RECT client;
    GetClientRect(&client);
    // Bars above the rows (the menu bar) and below them take their own height.
    MoveWindow(place.clientX, place.clientY, m_sizeX,
               free.top + rowsHeight + (client.bottom - free.bottom));
    plat::ui::ProcessEvents();
    // The rows set the height; only the side edges size the panel.
    plat::ui::FixWindowHeight(this);
    plat::ui::AcceptDroppedFiles(this);
    // From here on size messages lay out the rows and the destructor saves the geometry.
    // RelayoutRows below would do nothing if this were not set first.
    m_built = true;
    ReportReady();
    RelayoutRows();
    // Ticks once a second for two jobs in OnTimer: repeating an undelivered ready message and
    // noticing that the cursor has left the hot window.
    SetTimer(1, 1000);
    return TRUE;
}

void CDarurDlg::RelayoutRows() {
    // Size messages already arrive while buildWindow is creating the rows; they are ignored, and
    // buildWindow makes the first layout itself.
    if (!m_built) return;
    m_groupRow.Relayout();
    m_toolRow.Relayout();
}

void CDarurDlg::readGeometry() {
    CKZRegKey key;
    // Everything starts at 0, so a missing key, or a single missing value, reaches PlacePanel as
    // 0.
    m_sizeX = m_posX = m_posY = 0;
    if (!key.Open(HKEY_CURRENT_USER, kGeometryKey)) return;
    auto read = [&](const char* name, int32_t& out) {
        if (DWORD* v = key.GetDWORDValue(name)) {
            // The cast brings back negative positions, as on a monitor to the left of the main
            // one: 0xFFFFFF9C becomes -100. The array returned by GetDWORDValue belongs to the
            // caller and has to be freed with delete[].
            out = static_cast<int32_t>(*v);
            delete[] v;
        }
    };
    read("SizeX", m_sizeX);
    read("PosX", m_posX);
    read("PosY", m_posY);
}

// SizeX is the width of the client area, while PosX and PosY are the outer corner of the window on
// the screen. Without a window the members are written as they stand. Writing stops at the first
// failure, which gives one message and the result false.
bool CDarurDlg::SavePanelGeometry() {
    if (IsWindow()) {
        RECT r;
        GetWindowRect(&r);
        RECT c;
        GetClientRect(&c);
        m_sizeX = c.right;
        m_posX = r.left;
        m_posY = r.top;
    }
    CKZRegKey key;
    bool ok = key.Create(HKEY_CURRENT_USER, kGeometryKey) != 0;
    DWORD values[3] = {static_cast<DWORD>(m_sizeX), static_cast<DWORD>(m_posX), static_cast<DWORD>(m_posY)};
    const char* names[3] = {"SizeX", "PosX", "PosY"};
    for (int i = 0; ok && i < 3; ++i) ok = key.SetDWORDValue(&values[i], names[i]) != 0;
    if (!ok)
        ::MessageBox(nullptr, Tr("Error of data writing to register !", "Ошибка записи данных в реестр !"),
                     "MasterPanel", MB_OK);
    return ok;
}

// The count rises before the attempt, so a failed viewer uses up its number and no number comes
// twice. A failure is stored as a null handle, which endPanel skips.
bool CDarurDlg::OpenInNewViewer(const std::string& path) {
    ++m_viewerCount;
    // The viewer library places it, cascaded from the newest viewer and clear of this panel.
    CWnd* frame = m_opener ? m_opener(path, m_viewerCount) : nullptr;
    m_viewers.push_back(frame ? frame->GetSafeHwnd() : nullptr);
    return frame != nullptr;
}

// Opens nothing itself: the mutex guards the list shared with WindowProc, and the posted message
// brings the work to the panel's message loop. The path is stored before the message is posted, or
// the handler could find the list still empty.
void CDarurDlg::QueueHandOver(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending.push_back(path);
    }
    PostMessage(kMsgOpenFile, 0, 0);
}

void CDarurDlg::OnDropFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    const std::string& first = paths.front();
    // Only the first dropped file counts, and the ending is compared in lower case with at least
    // one character before it: "a.rdp" opens, while ".rdp" and "A.RDP" are ignored.
    if (first.size() > 4 && first.compare(first.size() - 4, 4, ".rdp") == 0) OpenInNewViewer(first);
}

bool CDarurDlg::ReportReady() {
    if (m_readySent) return true;
    // Kind 0 and the text. Only a missing splash program is looked for again: one that does not
    // answer is not waited for on every tick.
    std::string bytes(4, '\0');
    bytes += "Main Dialog Initialized...";
    int reply = 0;
    const int rc = plat::SendLocalMessage(kSplashWindowClass, WM_COPYDATA, bytes, &reply, 2000);
    // Any result except kNotFound ends the attempts, a timeout included, and later calls return at
    // once.
    m_readySent = rc != plat::kNotFound;
    return m_readySent;
}

// Swaps the content of the tool row: hide the old tools, reset the position of the new ones,
// attach and show them, then lay out the row. Choosing the current group again does nothing, so
// its scroll position is kept, and a group number outside m_tools is ignored.
void CDarurDlg::selectGroup(int g) {
    if (g == m_current || g < 0 || g >= static_cast<int>(m_tools.size())) return;
    m_tools[m_current]->ShowWindow(SW_HIDE);
    m_tools[g]->SetPosition(2);
    m_toolRow.SetContent(m_tools[g].get());
    m_tools[g]->ShowWindow(SW_SHOW);
    m_toolRow.Relayout();
    m_current = g;
    // The group bar's press buttons follow a choice from the menu too.
    for (int i = 0; i < m_groups.Count(); ++i)
        static_cast<CPnlPressButton*>(m_groups.Button(i))->SetPressed(i == g);
    m_groups.SendMessage(kMsgPressed, static_cast<WPARAM>(g), 0);
}

BOOL CDarurDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Control notifications carry a code in the high word and go to the base class. So does
    // kCmdCloseNotice, which endPanel sends to viewers and which is no tool of this panel. Every
    // other command ends here with TRUE.
    if (HIWORD(wParam) == 0 && wParam != kCmdCloseNotice) {
        const int id = LOWORD(wParam);
        // The model is asked first, but the switch below still runs, so the fixed commands work
        // whether or not the model has an entry for them.
        if (const MenuAndBottonData* r = m_model.Find(id)) {
            if (r->isGroup)
                selectGroup(r->group);
            else if (r->entry)
                r->entry();
        }
        switch (id) {
            case kCmdAbout: {
                CAboutDlg about;
                about.DoModal();
                return TRUE;
            }
            case kCmdHelp:
                CallHelpSystem(this, 0);
                return TRUE;
            case kCmdOptions: {
                TuningPropSheet sheet(nullptr);
                sheet.DoModal();
                return TRUE;
            }
            case kCmdInputData:
                // Created on first use and kept afterwards. Closing it only hides it, so the next
                // command shows the same window again.
                if (!m_input) {
                    m_input = std::make_unique<ConInDlg>();
                    m_input->Create(static_cast<CWnd*>(nullptr));
                }
                m_input->ShowWindow(SW_SHOW);
                return TRUE;
        }
        return TRUE;
    }
    return CFrameWndEx::OnCommand(wParam, lParam);
}

LRESULT CDarurDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgOpenFile: {
            std::vector<std::string> pending;
            {
                std::lock_guard<std::mutex> lock(m_pendingMutex);
                // The swap takes the whole batch and frees the mutex before any viewer opens, so a
                // thread that queues a path does not wait for a file to load. If one message takes
                // two paths, the second message finds an empty list and does nothing.
                pending.swap(m_pending);
            }
            for (const std::string& p : pending) {
                const bool opened = OpenInNewViewer(p);
                std::fprintf(stderr, "Darur: viewer %d %s on %s from another start\n", m_viewerCount,
                             opened ? "opened" : "could not be opened", p.c_str());
            }
            return 0;
        }
        case kMsgCloseRequest:
            CloseOnRequest();
            return 0;
        case kMsgHot: {
            CWnd* next = reinterpret_cast<CWnd*>(lParam);
            // The previous hot window is told to rest before the new one is remembered, so at most
            // one stays highlighted. Repeated messages from the same window send nothing.
            if (m_hot && m_hot != next && m_hot->IsWindow()) m_hot->SendMessage(kMsgMouseLeft);
            m_hot = next;
            return 0;
        }
        case kIdleMessage:
            return 0;
        case WM_DROPFILES:
            if (wParam) OnDropFiles(*reinterpret_cast<const plat::ui::DroppedFiles*>(wParam));
            return 0;
    }
    return CFrameWndEx::WindowProc(message, wParam, lParam);
}

void CDarurDlg::OnTimer(UINT_PTR id) {
    if (id != 1) return;
    ReportReady();
    if (!m_hot) return;
    // The cursor left the hot row: it is told to rest.
    if (!m_hot->IsWindow()) {
        m_hot = nullptr;
        return;
    }
    RECT r;
    m_hot->GetWindowRect(&r);
    POINT p{};
    GetCursorPos(&p);
    // The right and bottom edges lie outside the rectangle: with left 10 and right 110, x = 109 is
    // still inside and x = 110 is not.
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) {
        m_hot->SendMessage(kMsgMouseLeft);
        m_hot = nullptr;
    }
}

void CDarurDlg::OnSize(UINT type, int cx, int cy) {
    CFrameWndEx::OnSize(type, cx, cy);
    RelayoutRows();
}

void CDarurDlg::OnClose() { CloseSequence(); }

// Asks in every case, with an extra line when threads are still running. Any answer but Yes
// returns false and leaves the viewers, threads and panel as they were.
bool CDarurDlg::CloseSequence() {
    const bool running = GetThreadList()->GetCount() > 0;
    std::string text;
    if (running) text = std::string(Tr("Some tasks are not completed !", "Некоторые задачи не завершены !")) + "\n";
    text += Tr("Do you really want to close application ?", "Вы действительно хотите закрыть приложение ?");
    if (MessageBox(text.c_str(), AppName, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
    endPanel(running);
    return true;
}

// Leaves the close to the message loop, so the caller returns at once and does not learn the
// user's answer.
void CDarurDlg::QueueCloseRequest() { PostMessage(kMsgCloseRequest, 0, 0); }

// Unlike CloseSequence, asks only while threads are running; with none the panel closes without a
// question. False means that the user refused and nothing has been ended.
bool CDarurDlg::CloseOnRequest() {
    const bool running = GetThreadList()->GetCount() > 0;
    if (running) {
        const std::string text =
            std::string(Tr("The installer asks to close the application.",
                           "Программа установки просит закрыть приложение.")) +
            "\n" + Tr("Some tasks are not completed !", "Некоторые задачи не завершены !") + "\n" +
            Tr("Their results are not saved. Close the application all the same ?",
               "Их результаты не сохранены. Всё равно закрыть приложение ?");
        if (MessageBox(text.c_str(), AppName, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
    }
    std::fprintf(stderr, "Darur: closing at the installer's request\n");
    endPanel(running);
    return true;
}

// The viewers are told first, and each SendMessage returns only after its viewer has handled the
// notice. Running threads are ended next, and only then is the panel hidden and the message loop
// told to stop. The geometry is not saved here but in the destructor.
void CDarurDlg::endPanel(bool running) {
    // Frames delete themselves with their windows: only live windows are told.
    for (HWND v : m_viewers)
        if (v && ::IsWindow(v)) ::SendMessage(v, WM_COMMAND, kCmdCloseNotice, 0);
    if (running) TerminateAllThreads();
    ShowWindow(SW_HIDE);
    plat::ui::QuitMessageLoop(0);
}
