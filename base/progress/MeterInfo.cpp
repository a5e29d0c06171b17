#include "MeterInfo.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "MeterInfoDlg.h"
#include "ThreadList.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"

namespace {

const plat::StringEntry kEnglish[] = {
    {IDS_METER_CONFIRM_ABORT, "Do you really termanate the process?"},
    {IDS_METER_COMPLETED, "Process is completed !"},
    {IDS_METER_FAILED, "Process failed !"},
    {IDS_METER_CANCELLED, "Process is cancelled !"},
};
const plat::StringEntry kRussian[] = {
    {IDS_METER_CONFIRM_ABORT, "Вы действительно хотите прервать процесс?"},
    {IDS_METER_COMPLETED, "Процесс завершён !"},
    {IDS_METER_FAILED, "Процесс завершился с ошибкой !"},
    {IDS_METER_CANCELLED, "Процесс прерван !"},
};

struct RegisterProgressStrings {
    RegisterProgressStrings() {
        plat::RegisterStrings(plat::ThisModule(), plat::kLangEnglish, kEnglish);
        plat::RegisterStrings(plat::ThisModule(), plat::kLangRussian, kRussian);
    }
} const g_registerProgressStrings;

const DlgTemplate& MeterTemplate() {
    static const auto make = [](const char* abort, const char* view) {
        DlgTemplate t;
        t.cx = 212;
        t.cy = 69;
        t.fontName = "MS Sans Serif";
        t.fontPoints = 8;
        t.items = {
            {IDC_METER_BAR, DlgCtl::Progress, "", 12, 20, 188, 12},
            {IDC_METER_TEXT, DlgCtl::Static, "", 12, 36, 188, 12, SS_SUNKEN},
            {IDC_METER_ABORT, DlgCtl::Button, abort, 62, 52, 80, 12},
            {IDC_METER_OK, DlgCtl::Button, "OK", 84, 52, 40, 12},
            // Wide enough for "100.0%" in any font, centred over the bar as the narrower
            // box of the template was.
            {IDC_METER_PERCENT, DlgCtl::Static, "", 80, 4, 48, 12, SS_SUNKEN | SS_CENTER},
            {IDC_METER_VIEW, DlgCtl::Button, view, 105, 52, 44, 12},
            {IDC_METER_OK2, DlgCtl::Button, "OK", 56, 52, 44, 12},
        };
        return t;
    };
    static const DlgTemplate english = make("Abort", "View");
    static const DlgTemplate russian = make("Прервать", "Просмотр");
    return plat::UiLanguage() == plat::kLangRussian ? russian : english;
}

double PercentScale(int lower, int upper) {
    // An empty range shows 0 %.
    return upper == lower ? 0.0 : 100.0 / (static_cast<double>(upper) - lower);
}

}  // namespace

CString ProgressString(unsigned id) {
    std::string text;
    plat::FindModuleString(plat::ThisModule(), id, text);
    return CString(text);
}

void MeterReportOutcome(CMeterInfoBase* meter, MeterOutcome outcome) {
    auto* m = dynamic_cast<CMeterInfo*>(meter);
    if (!m) return;
    int now = m->m_iOutcome.load();
    while (now != static_cast<int>(MeterOutcome::kFailed) &&
           !m->m_iOutcome.compare_exchange_weak(now, static_cast<int>(outcome))) {
    }
}

MeterOutcome MeterOutcomeOf(CMeterInfoBase* meter) {
    auto* m = dynamic_cast<CMeterInfo*>(meter);
    return m ? static_cast<MeterOutcome>(m->m_iOutcome.load()) : MeterOutcome::kCompleted;
}

CString MeterOutcomeText(MeterOutcome outcome) {
    switch (outcome) {
        case MeterOutcome::kFailed:
            return ProgressString(IDS_METER_FAILED);
        case MeterOutcome::kCancelled:
            return ProgressString(IDS_METER_CANCELLED);
        default:
            return ProgressString(IDS_METER_COMPLETED);
    }
}

// --- the window ---------------------------------------------------------------------

CMeterInfoDlg::CMeterInfoDlg(CMeterInfo* owner, CString caption)
    : CDialog(&MeterTemplate(), nullptr), m_pOwner(owner), m_strCaption(std::move(caption)) {}

CString CMeterInfoDlg::Caption() const {
    std::lock_guard<std::mutex> g(m_captionLock);
    return m_strCaption;
}

void CMeterInfoDlg::SetCaptionText(const char* text) {
    {
        std::lock_guard<std::mutex> g(m_captionLock);
        m_strCaption = text ? text : "";
    }
    if (IsWindow()) SetWindowText(text ? text : "");
}

CWnd* CMeterInfoDlg::Item(int id) const {
    const int i = id - kFirstItem;
    return i >= 0 && i < kItems ? m_items[i].load() : nullptr;
}

void CMeterInfoDlg::OnDestroy() {
    for (auto& item : m_items) item = nullptr;
    CDialog::OnDestroy();
}

BOOL CMeterInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < kItems; ++i) m_items[i] = GetDlgItem(kFirstItem + i);
    SetWindowText(Caption());
    if (CWnd* bar = Item(IDC_METER_BAR))
        bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(ShownPos()), 0);
    if (CWnd* abort = Item(IDC_METER_ABORT)) {
        abort->EnableWindow(FALSE);
        abort->ShowWindow(SW_SHOW);
    }
    for (int id : {IDC_METER_OK, IDC_METER_OK2, IDC_METER_VIEW})
        if (CWnd* w = Item(id)) w->ShowWindow(SW_HIDE);
    return TRUE;
}

LRESULT CMeterInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_METER_CLOSE) {
        if (IsWindow()) DestroyWindow();
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_METER_ABORT:
                Abort();
                return 0;
            case IDC_METER_OK:
            case IDC_METER_OK2:
                if (IsWindow()) DestroyWindow();
                return 0;
            case IDC_METER_VIEW:
                if (m_pOwner) m_pOwner->ResShow();
                return 0;
            default:
                break;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CMeterInfoDlg::OnCancel() {
    Abort();
}

void CMeterInfoDlg::Abort() {
    if (m_pWorker.load() == nullptr) {
        DestroyWindow();
        return;
    }
    // The worker is held at its next progress call while the question is shown.
    {
        std::lock_guard<std::mutex> g(m_holdLock);
        m_bHeld = true;
    }
    const int answer =
        ::MessageBox(m_hWnd, ProgressString(IDS_METER_CONFIRM_ABORT), Caption(), MB_YESNO);
    {
        std::lock_guard<std::mutex> g(m_holdLock);
        m_bHeld = false;
    }
    m_holdCv.notify_all();
    if (answer == IDYES) {
        if (CWnd* abort = Item(IDC_METER_ABORT)) abort->EnableWindow(FALSE);
        m_iCloseAtEnd = 1;
        m_iCancel = 1;
    }
}

void CMeterInfoDlg::WaitWhileHeld() {
    if (plat::ui::IsUiThread()) return;  // the question itself runs there
    std::unique_lock<std::mutex> g(m_holdLock);
    m_holdCv.wait(g, [this] { return !m_bHeld; });
}

bool CMeterInfoDlg::Cancelled() const {
    if (m_iCancel.load() || MeterStopRequested()) return true;
    CThread* worker = m_pWorker.load();
    return worker && worker->IsStopRequested();
}

int CMeterInfoDlg::ShownPos() const {
    // More steps than the range holds keep the bar full; it neither overflows nor starts over.
    const int lower = m_iLower.load();
    const int upper = m_iUpper.load();
    return std::clamp(m_iPos.load(), std::min(lower, upper), std::max(lower, upper));
}

void CMeterInfoDlg::ShowPos() {
    if (CWnd* bar = Item(IDC_METER_BAR))
        bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(ShownPos()), 0);
    CString text;
    text.Format("%.1lf%s", (static_cast<double>(ShownPos()) - m_iLower.load()) * m_dScale.load(),
                "%");
    if (CWnd* w = Item(IDC_METER_PERCENT)) w->SetWindowText(text);
}

void CMeterInfoDlg::PostNcDestroy() {
    // The window is gone: the reporter goes with it.
    CMeterInfo* owner = m_pOwner;
    m_pOwner = nullptr;
    if (owner) {
        owner->m_pDlg = nullptr;
        delete owner;
    }
    delete this;
}

// --- the reporter -------------------------------------------------------------------

CMeterInfo::CMeterInfo(CString caption) : CMeterInfo(std::move(caption), nullptr, nullptr, 0) {}

CMeterInfo::CMeterInfo(CString caption, void (*result)(void*), void* resultData, int ownsResultData)
    : m_pDlg(new CMeterInfoDlg(this, std::move(caption))),
      m_pResult(result),
      m_pResultData(resultData),
      m_iOwnsResultData(ownsResultData) {}

CMeterInfo::~CMeterInfo() {
    if (CMeterInfoDlg* dlg = m_pDlg) {
        m_pDlg = nullptr;
        dlg->m_pOwner = nullptr;
        if (dlg->IsWindow())
            dlg->DestroyWindow();  // PostNcDestroy frees the dialog
        else
            delete dlg;
    }
    if (m_iOwnsResultData && m_pResultData) ::operator delete(m_pResultData);
}

BOOL CMeterInfo::Create() {
    return m_pDlg->Create(static_cast<CWnd*>(nullptr));
}

void CMeterInfo::SetHeader(const char* text) {
    SetCaption(text);
}

void CMeterInfo::SetCaption(const char* text) {
    m_pDlg->WaitWhileHeld();
    m_pDlg->SetCaptionText(text);
}

void CMeterInfo::SetText(const char* text) {
    m_pDlg->WaitWhileHeld();
    if (CWnd* abort = m_pDlg->Item(IDC_METER_ABORT)) abort->EnableWindow(TRUE);
    if (CWnd* w = m_pDlg->Item(IDC_METER_TEXT)) w->SetWindowText(text ? text : "");
}

void CMeterInfo::ThrowCancel() {
    MeterReportOutcome(this, MeterOutcome::kCancelled);
    AfxThrowRDPExcept(kRdpCancel);
}

void CMeterInfo::SetPos(int position) {
    m_pDlg->WaitWhileHeld();
    if (m_pDlg->Cancelled()) ThrowCancel();
    m_pDlg->m_iPos = position;
    m_pDlg->ShowPos();
}

void CMeterInfo::StepIt() {
    m_pDlg->WaitWhileHeld();
    if (m_pDlg->Cancelled()) ThrowCancel();
    // The position counts every step; the window shows it within the range.
    const int64_t next = static_cast<int64_t>(m_pDlg->m_iPos.load()) + m_pDlg->m_iStep.load();
    m_pDlg->m_iPos = static_cast<int>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
    m_pDlg->ShowPos();
}

void CMeterInfo::SetRange(uint64_t lower, uint64_t upper) {
    SetRange(static_cast<int>(static_cast<uint32_t>(lower)),
             static_cast<int>(static_cast<uint32_t>(upper)));
}

void CMeterInfo::SetRange(int lower, int upper) {
    m_pDlg->WaitWhileHeld();
    m_pDlg->m_iLower = lower;
    m_pDlg->m_iUpper = upper;
    m_pDlg->m_iPos = 0;
    m_pDlg->m_dScale = PercentScale(lower, upper);
    if (CWnd* bar = m_pDlg->Item(IDC_METER_BAR)) {
        bar->SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
        bar->SendMessage(PBM_SETSTEP, static_cast<WPARAM>(m_pDlg->m_iStep.load()), 0);
        bar->SendMessage(PBM_SETPOS, 0, 0);
    }
}

void CMeterInfo::GetRange(int* lower, int* upper) {
    if (lower) *lower = m_pDlg->m_iLower;
    if (upper) *upper = m_pDlg->m_iUpper;
}

void CMeterInfo::GetPos(int* position) {
    if (position) *position = m_pDlg->m_iPos;
}

int CMeterInfo::SetStep(int step) {
    m_pDlg->m_iStep = step;
    CWnd* bar = m_pDlg->Item(IDC_METER_BAR);
    return bar ? static_cast<int>(bar->SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step), 0)) : 0;
}

CString CMeterInfo::GetCaption() {
    return m_pDlg->Caption();
}

CString CMeterInfo::GetText() {
    if (!m_pDlg->IsWindow()) return CString();
    CWnd* w = m_pDlg->Item(IDC_METER_TEXT);
    return w ? w->GetWindowText() : CString();
}

HWND CMeterInfo::GetHWND() {
    return m_pDlg->GetSafeHwnd();
}
CWnd* CMeterInfo::GetCWND() {
    return m_pDlg;
}
void CMeterInfo::DeleteOnClose() {
    m_pDlg->m_iCloseAtEnd = 1;
}
int CMeterInfo::IsDeleteOnClose() {
    return m_pDlg->m_iCloseAtEnd;
}
int CMeterInfo::CancelMode() {
    return m_pDlg->Cancelled() ? 1 : 0;
}
void CMeterInfo::ThreadParent(CThread* worker) {
    m_pDlg->m_pWorker = worker;
}
int CMeterInfo::Max() {
    return m_pDlg->m_iUpper;
}

void CMeterInfo::ShowCancel(int showCommand) {
    if (CWnd* w = m_pDlg->Item(IDC_METER_ABORT)) w->ShowWindow(showCommand);
}

void CMeterInfo::ShowOK(int showCommand) {
    if (CWnd* w = m_pDlg->Item(IDC_METER_OK)) w->ShowWindow(showCommand);
    if (showCommand == SW_SHOW) m_pDlg->m_pWorker = nullptr;
}

void CMeterInfo::ShowWindow(int showCommand) {
    m_pDlg->ShowWindow(showCommand);
}

void CMeterInfo::SendMessageA(unsigned message) {
    // The reporter may be gone once the message has been handled (1528 closes it).
    const HWND hwnd = m_pDlg->GetSafeHwnd();
    ::SendMessage(hwnd, message, 0, 0);
}

void CMeterInfo::ResShow() {
    if (m_pResult) m_pResult(m_pResultData);
    const HWND hwnd = m_pDlg->GetSafeHwnd();
    ::SendMessage(hwnd, WM_METER_CLOSE, 0, 0);
}

void CMeterInfo::ShowResButton() {
    if (!m_pResult) return;
    for (int id : {IDC_METER_ABORT, IDC_METER_OK})
        if (CWnd* w = m_pDlg->Item(id)) w->ShowWindow(SW_HIDE);
    for (int id : {IDC_METER_OK2, IDC_METER_VIEW})
        if (CWnd* w = m_pDlg->Item(id)) w->ShowWindow(SW_SHOW);
}
