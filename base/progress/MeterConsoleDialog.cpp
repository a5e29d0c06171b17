#include "MeterConsoleDialog.h"

#include <string>

#include "plat/process.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"

namespace {

const DlgTemplate& ConsoleTemplate() {
    static const auto make = [](const char* abort, DWORD outputStyle) {
        DlgTemplate t;
        t.cx = 300;
        t.cy = 130;
        t.fontName = "Courier New";
        t.fontPoints = 8;
        t.items = {
            {CMeterConsoleDialog::IDC_OUTPUT, DlgCtl::Edit, "", 5, 5, 290, 100, outputStyle},
            {CMeterConsoleDialog::IDC_ABORT, DlgCtl::Button, abort, 87, 110, 60, 15},
            {CMeterConsoleDialog::IDC_OK, DlgCtl::Button, "OK", 153, 110, 60, 15},
        };
        return t;
    };
    constexpr DWORD kOutput = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    static const DlgTemplate english = make("Abort", kOutput);
    static const DlgTemplate russian = make("Прервать", kOutput | WS_HSCROLL);
    return plat::UiLanguage() == plat::kLangRussian ? russian : english;
}

constexpr unsigned kIdStopped = 29001;

const plat::StringEntry kEnglish[] = {{kIdStopped, "\r\nProcess stopped!\r\n"}};
const plat::StringEntry kRussian[] = {{kIdStopped, "\r\nПроцесс остановлен!\r\n"}};
const bool g_stringsRegistered = [] {
    plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
    plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    return true;
}();

// The system's button face, each of red, green and blue raised by 12 (255 above 243).
COLORREF LightFace() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto up = [](BYTE c) { return static_cast<BYTE>(c > 243 ? 255 : c + 12); };
    return RGB(up(GetRValue(face)), up(GetGValue(face)), up(GetBValue(face)));
}

CButton* ButtonOf(CWnd& dlg, int id) {
    return dynamic_cast<CButton*>(dlg.GetDlgItem(id));
}

}  // namespace

CMeterConsoleDialog::CMeterConsoleDialog(CWnd* parent)
    : CDialog(&ConsoleTemplate(), parent), m_pParent(parent) {}

CMeterConsoleDialog::~CMeterConsoleDialog() {
    if (IsWindow()) {
        KillTimer(kWatchTimer);
        KillTimer(kReadTimer);
    }
}

BOOL CMeterConsoleDialog::Create(UINT templateId, CWnd* parent) {
    if (templateId != IDD) return FALSE;
    m_pParent = parent;
    return CDialog::Create(parent);
}

void CMeterConsoleDialog::SetButtons() {
    if (CButton* abort = ButtonOf(*this, IDC_ABORT)) abort->SetImage(CButton::Image::Stop);
    if (CButton* ok = ButtonOf(*this, IDC_OK)) ok->SetImage(CButton::Image::Ok);
}

BOOL CMeterConsoleDialog::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    const COLORREF face = LightFace();
    for (int id : {IDC_ABORT, IDC_OK})
        if (CButton* b = ButtonOf(*this, id)) b->SetFaceColor(face);
    return result;
}

char* CMeterConsoleDialog::s_pcGetBuffer(int length) {
    return new char[length > 0 ? length : 1]();
}

void CMeterConsoleDialog::Start(std::shared_ptr<plat::Process> process) {
    m_process = std::move(process);
    SetTimer(kReadTimer, 1000);
    SetTimer(kWatchTimer, 3000);
}

void CMeterConsoleDialog::AppendText(const char* text) {
    m_strText += text;
    Show();
}

void CMeterConsoleDialog::Show() {
    if (CWnd* w = GetDlgItem(IDC_OUTPUT)) {
        w->SetWindowText(m_strText);
        if (auto* edit = dynamic_cast<CEdit*>(w)) edit->LineScroll(100000);
    }
    m_strShown = m_strText;
}

void CMeterConsoleDialog::ReadOutput() {
    if (!m_process) return;
    const std::string chunk = m_process->TakeOutput();
    if (chunk.empty()) return;
    m_strText += CString(chunk);
    if (m_strText != m_strShown) Show();
}

void CMeterConsoleDialog::CheckEnded() {
    if (!m_process || m_process->Running()) return;
    KillTimer(kReadTimer);
    KillTimer(kWatchTimer);
    // What the child wrote after the last read is still waiting: take it before the end.
    m_process->Wait(1000);
    ReadOutput();
    AppendText("\r\nEnd!\r\n");
    if (CWnd* abort = GetDlgItem(IDC_ABORT)) abort->EnableWindow(FALSE);
}

void CMeterConsoleDialog::Abort() {
    if (IsWindow()) {
        KillTimer(kWatchTimer);
        KillTimer(kReadTimer);
    }
    if (!m_process || !m_process->Running()) return;
    m_process->Terminate();
    m_process->Wait(1000);
    ReadOutput();
    m_process.reset();
    std::string stopped;
    plat::FindModuleString(plat::ThisModule(), kIdStopped, stopped);
    AppendText(stopped.c_str());
    if (CWnd* abort = GetDlgItem(IDC_ABORT)) abort->EnableWindow(FALSE);
}

void CMeterConsoleDialog::OnOK() {
    Abort();
    EndDialog(IDOK);
}

void CMeterConsoleDialog::OnCancel() {
    Abort();
    EndDialog(IDCANCEL);
}

void CMeterConsoleDialog::OnTimer(UINT_PTR id) {
    if (id == kReadTimer)
        ReadOutput();
    else if (id == kWatchTimer)
        CheckEnded();
}

LRESULT CMeterConsoleDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONSOLE_CLOSE:
            Abort();
            if (IsWindow()) DestroyWindow();
            return 0;
        case WM_CONSOLE_APPEND:
            if (lParam) {
                char* buffer = reinterpret_cast<char*>(lParam);
                AppendText(buffer);
                delete[] buffer;
            }
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_ABORT) {
                Abort();
                return 0;
            }
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_OK) {
                OnOK();
                return 0;
            }
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
