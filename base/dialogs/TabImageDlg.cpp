#include "TabImageDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FileDialogSettings.h"
#include "FormatSupport.h"
#include "KZRegKey.h"
#include "ResourceStrings.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr int kErrRegistryWrite = 211;

DlgTemplate makeTemplate(const char* hist, const char* stdv, const char* one, const char* red,
                         const char* green, const char* blue, const char* ampl, const char* phase,
                         const char* real, const char* imag) {
    DlgTemplate t;
    t.cx = 136;
    t.cy = 124;
    t.fontName = "MS Sans Serif";
    t.style = WS_CHILD;
    t.items = {
        {-1, DlgCtl::GroupBox, "", 2, 2, 132, 42},
        {IDC_MODE_HIST, DlgCtl::CheckBox, hist, 8, 2, 60, 10, WS_TABSTOP},
        {IDC_MODE_STRETCH, DlgCtl::DropList, "", 8, 13, 120, 80, WS_TABSTOP},
        {IDC_MODE_MIN_LABEL, DlgCtl::Static, "min", 8, 30, 14, 8},
        {IDC_MODE_MIN, DlgCtl::Edit, "", 22, 28, 40, 12, WS_TABSTOP},
        {IDC_MODE_MAX_LABEL, DlgCtl::Static, "max", 66, 30, 16, 8},
        {IDC_MODE_MAX, DlgCtl::Edit, "", 84, 28, 44, 12, WS_TABSTOP},
        {IDC_MODE_STDV_LABEL, DlgCtl::Static, stdv, 8, 30, 70, 8},
        {IDC_MODE_STDV, DlgCtl::Edit, "", 84, 28, 44, 12, WS_TABSTOP},
        {-1, DlgCtl::GroupBox, "", 2, 46, 132, 52},
        {IDC_MODE_ONE, DlgCtl::RadioButton, one, 8, 50, 56, 10, WS_GROUP | WS_TABSTOP},
        {IDC_MODE_BAND, DlgCtl::DropList, "", 66, 49, 62, 80, WS_TABSTOP},
        {IDC_MODE_RGB, DlgCtl::RadioButton, "RGB", 8, 62, 40, 10},
        {-1, DlgCtl::Static, red, 8, 73, 38, 8},
        {-1, DlgCtl::Static, green, 50, 73, 38, 8},
        {-1, DlgCtl::Static, blue, 92, 73, 38, 8},
        {IDC_MODE_RED, DlgCtl::DropList, "", 8, 82, 38, 80, WS_TABSTOP},
        {IDC_MODE_GREEN, DlgCtl::DropList, "", 50, 82, 38, 80, WS_TABSTOP},
        {IDC_MODE_BLUE, DlgCtl::DropList, "", 92, 82, 38, 80, WS_TABSTOP},
        {IDC_MODE_AMPLITUDE, DlgCtl::RadioButton, ampl, 8, 102, 56, 10, WS_GROUP | WS_TABSTOP},
        {IDC_MODE_PHASE, DlgCtl::RadioButton, phase, 70, 102, 56, 10},
        {IDC_MODE_REAL, DlgCtl::RadioButton, real, 8, 112, 56, 10},
        {IDC_MODE_IMAGINARY, DlgCtl::RadioButton, imag, 70, 112, 56, 10},
    };
    return t;
}

const DlgTemplate* modeTemplate() {
    static const DlgTemplate en =
        makeTemplate("Histogram", "Number of STDV", "One channel", "Red", "Green", "Blue",
                     "Amplitude", "Phase", "Real", "Imaginary");
    static const DlgTemplate ru =
        makeTemplate("Гистограмма", "Число СКО", "Один канал", "Красный", "Зелёный", "Синий",
                     "Амплитуда", "Фаза", "Действ.", "Мнимая");
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

const char* const kIntNames[3] = {"ChCutImage", "RadioOneChannel", "RadioAmpl"};
const char* const kDoubleNames[3] = {"Min", "Max", "NumSigma"};
const char* const kComboNames[5] = {"ComboCut", "ComboOneChannel", "ComboRed", "ComboGreen",
                                    "ComboBlue"};

int clampIndex(int index, int count) {
    return std::max(0, std::min(index, count - 1));
}

}  // namespace

FormatFileInfo QueryFormatFileInfo(FormatItem* format, const char* path, unsigned long* answer,
                                   int64_t band) {
    FormatFileInfo info{};
    CreateViewStruct block{};
    const unsigned long a =
        format && format->info ? format->info(format->index, path, 1, &block, band, nullptr, 1) : 0;
    std::memcpy(&info, block.commandData, sizeof info);
    if (answer) *answer = a;
    return info;
}

CTabImageDlg::CTabImageDlg(CWnd* parent) : CDialog(modeTemplate(), parent) {}

unsigned long CTabImageDlg::command(int cmd, void* data, int64_t param) const {
    if (!m_view || !m_view->pFormat || !m_view->pFormat->info) return 0;
    return m_view->pFormat->info(m_view->pFormat->index, m_name.c_str(), cmd, data, param, nullptr,
                                 1);
}

void CTabImageDlg::LoadOptions(const char* key, const FormatItem* defaults) {
    if (defaults && defaults->info) {
        DisplayDefaults d{};
        defaults->info(defaults->index, nullptr, 7, &d, 0, nullptr, 1);
        m_stretchEntry = d.stretchEntry;
        m_oneChannelBand = m_redBand = d.firstBand;
        m_greenBand = d.secondBand;
        m_blueBand = d.thirdBand;
    }
    const std::string path =
        (SettingsKeyPath(key) + "\\InfoFileDialogEx\\TabImageInfo").GetString();
    const plat::SettingsStore store = plat::SettingsStore::User();
    if (!store.KeyExists(path)) return;
    int* ints[3] = {&m_cutOn, &m_oneChannel, &m_component};
    for (int i = 0; i < 3; ++i) {
        uint32_t v = 0;
        if (store.GetDword(path, kIntNames[i], v) == plat::kOk) *ints[i] = static_cast<int>(v);
    }
    double* doubles[3] = {&m_fixedMin, &m_fixedMax, &m_stretchK};
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> b;
        if (store.GetBinary(path, kDoubleNames[i], b) == plat::kOk && b.size() == sizeof(double))
            std::memcpy(doubles[i], b.data(), sizeof(double));
    }
    int* combos[5] = {&m_stretchEntry, &m_oneChannelBand, &m_redBand, &m_greenBand, &m_blueBand};
    for (int i = 0; i < 5; ++i) {
        uint32_t v = 0;
        if (store.GetDword(path, kComboNames[i], v) == plat::kOk) *combos[i] = static_cast<int>(v);
    }
}

void CTabImageDlg::LoadOptions(const char* key, int format) {
    CFormatSupport* fs = GetFormatSupport();
    const FormatItem* item = nullptr;
    if (fs && format >= 0 && format < fs->FSGetNumFormat()) item = &fs->FSGetFormatItem(format);
    LoadOptions(key, item);
}

void CTabImageDlg::SaveOptions(const char* key) {
    CKZRegKey reg;
    const CString path = SettingsKeyPath(key) + "\\InfoFileDialogEx\\TabImageInfo";
    const auto fail = [this] {
        MessageBox(GetResourceString(kErrRegistryWrite).GetString(), "FileOpen", MB_OK);
    };
    if (!reg.Create(HKEY_CURRENT_USER, path.GetString())) return fail();
    const int ints[3] = {m_cutOn, m_oneChannel, m_component};
    for (int i = 0; i < 3; ++i) {
        DWORD v = static_cast<DWORD>(ints[i]);
        if (!reg.SetDWORDValue(&v, kIntNames[i])) return fail();
    }
    double doubles[3] = {m_fixedMin, m_fixedMax, m_stretchK};
    for (int i = 0; i < 3; ++i)
        if (!reg.SetBinaryValue(&doubles[i], sizeof(double), kDoubleNames[i])) return fail();
    const int combos[5] = {m_stretchEntry, m_oneChannelBand, m_redBand, m_greenBand, m_blueBand};
    for (int i = 0; i < 5; ++i) {
        DWORD v = static_cast<DWORD>(combos[i]);
        if (!reg.SetDWORDValue(&v, kComboNames[i])) return fail();
    }
}

void CTabImageDlg::SetFile(CreateViewStruct* view, const char* name) {
    m_updating = 1;
    m_view = view;
    m_name = name ? name : "";
    for (int id : {IDC_MODE_STRETCH, IDC_MODE_BAND, IDC_MODE_RED, IDC_MODE_GREEN, IDC_MODE_BLUE})
        combo(id)->ResetContent();
    for (int id : {IDC_MODE_HIST, IDC_MODE_ONE, IDC_MODE_RGB, IDC_MODE_AMPLITUDE, IDC_MODE_PHASE,
                   IDC_MODE_REAL, IDC_MODE_IMAGINARY})
        CheckDlgButton(id, 0);
    for (int id : {IDC_MODE_MIN, IDC_MODE_MAX, IDC_MODE_STDV}) SetDlgItemText(id, "");
    const bool haveFormat = view && view->pFormat && view->pFormat->info;
    int entries = 0, bands = 0;
    unsigned long flags = 0;
    int pixelType = 0;
    if (haveFormat) {
        pixelType = QueryFormatFileInfo(view->pFormat, m_name.c_str()).type;
        int32_t count = 0;
        flags = command(4, &count, 0);
        bands = std::max(0, count);
        if (!(m_optionWord & 0x20)) {
            int32_t n = 0;
            flags = command(2, &n, 0);
            entries = std::max(0, n);
            if ((!(flags & 0x40) && (m_optionWord & 0x3)) ||
                (!(flags & 0x80) && (m_optionWord & 0x4)))
                entries = 0;
            for (int i = 0; i < entries; ++i) {
                ChannelKindInfo k{};
                k.index = i;
                command(3, &k, 0);
                k.text[sizeof k.text - 1] = 0;
                const int at = combo(IDC_MODE_STRETCH)->AddString(k.text);
                combo(IDC_MODE_STRETCH)
                    ->SetItemData(at, static_cast<DWORD_PTR>(static_cast<uint32_t>(k.code)));
            }
        }
        for (int i = 0; i < bands; ++i) {
            ChannelKindInfo k{};
            k.index = i;
            command(5, &k, 0);
            k.text[sizeof k.text - 1] = 0;
            for (int id : {IDC_MODE_BAND, IDC_MODE_RED, IDC_MODE_GREEN, IDC_MODE_BLUE}) {
                const int at = combo(id)->AddString(k.text);
                combo(id)->SetItemData(at, static_cast<DWORD_PTR>(static_cast<uint32_t>(k.code)));
            }
        }
    }
    if (entries > 0) {
        enable(IDC_MODE_HIST, true);
        enable(IDC_MODE_STRETCH, true);
        CheckDlgButton(IDC_MODE_HIST, m_cutOn ? 1 : 0);
        onHistogram();
    } else {
        enable(IDC_MODE_STRETCH, false);
        enable(IDC_MODE_HIST, false);
        for (int id : {IDC_MODE_MIN_LABEL, IDC_MODE_MIN, IDC_MODE_MAX_LABEL, IDC_MODE_MAX,
                       IDC_MODE_STDV_LABEL, IDC_MODE_STDV})
            show(id, false);
    }
    if (bands > 0) {
        const bool fixedOne = (m_optionWord & 0x40) || (flags & 0x4);
        enable(IDC_MODE_ONE, !fixedOne);
        enable(IDC_MODE_RGB, !fixedOne);
        if (fixedOne || m_oneChannel)
            onOneChannel();
        else
            onRgb();
    } else {
        for (int id : {IDC_MODE_ONE, IDC_MODE_RGB, IDC_MODE_BAND, IDC_MODE_RED, IDC_MODE_GREEN,
                       IDC_MODE_BLUE})
            enable(id, false);
    }
    const bool complex = pixelType >= 9 && pixelType <= 16;
    const bool components = haveFormat && flags != 0 && !(m_optionWord & 0x80) && complex;
    for (int id : {IDC_MODE_AMPLITUDE, IDC_MODE_PHASE, IDC_MODE_REAL, IDC_MODE_IMAGINARY})
        enable(id, components);
    if (components) {
        const int ids[4] = {IDC_MODE_PHASE, IDC_MODE_AMPLITUDE, IDC_MODE_REAL, IDC_MODE_IMAGINARY};
        if (m_component >= 0 && m_component <= 3) CheckDlgButton(ids[m_component], 1);
    }
    m_updating = 0;
}

void CTabImageDlg::onHistogram() {
    CComboBox* list = combo(IDC_MODE_STRETCH);
    if (IsDlgButtonChecked(IDC_MODE_HIST)) {
        list->EnableWindow(TRUE);
        list->SetCurSel(clampIndex(m_stretchEntry, list->GetCount()));
        char buf[64];
        const int was = m_updating;
        m_updating = 1;
        std::snprintf(buf, sizeof buf, "%.2lf", m_fixedMin);
        SetDlgItemText(IDC_MODE_MIN, buf);
        std::snprintf(buf, sizeof buf, "%.2lf", m_fixedMax);
        SetDlgItemText(IDC_MODE_MAX, buf);
        std::snprintf(buf, sizeof buf, "%.2lf", m_stretchK);
        SetDlgItemText(IDC_MODE_STDV, buf);
        m_updating = was;
        m_cutOn = 1;
    } else {
        list->SetCurSel(-1);
        list->EnableWindow(FALSE);
        for (int id : {IDC_MODE_MIN_LABEL, IDC_MODE_MIN, IDC_MODE_MAX_LABEL, IDC_MODE_MAX,
                       IDC_MODE_STDV_LABEL, IDC_MODE_STDV})
            show(id, false);
        m_cutOn = 0;
    }
    onStretch();
}

void CTabImageDlg::onStretch() {
    CComboBox* list = combo(IDC_MODE_STRETCH);
    const int sel = list->GetCurSel();
    if (sel < 0) return;
    const auto code = static_cast<uint32_t>(list->GetItemData(sel));
    show(IDC_MODE_MIN_LABEL, code & 0x2);
    show(IDC_MODE_MIN, code & 0x2);
    show(IDC_MODE_MAX_LABEL, code & 0x4);
    show(IDC_MODE_MAX, code & 0x4);
    show(IDC_MODE_STDV_LABEL, code & 0x1);
    show(IDC_MODE_STDV, code & 0x1);
    m_stretchEntry = sel;
}

void CTabImageDlg::onOneChannel() {
    CComboBox* one = combo(IDC_MODE_BAND);
    one->EnableWindow(TRUE);
    one->SetCurSel(clampIndex(m_oneChannelBand, one->GetCount()));
    for (int id : {IDC_MODE_RED, IDC_MODE_GREEN, IDC_MODE_BLUE}) {
        combo(id)->EnableWindow(FALSE);
        combo(id)->SetCurSel(-1);
    }
    CheckDlgButton(IDC_MODE_ONE, 1);
    CheckDlgButton(IDC_MODE_RGB, 0);
    m_oneChannel = 1;
}

void CTabImageDlg::onRgb() {
    CComboBox* one = combo(IDC_MODE_BAND);
    one->EnableWindow(FALSE);
    one->SetCurSel(-1);
    const int bands[3] = {m_redBand, m_greenBand, m_blueBand};
    const int ids[3] = {IDC_MODE_RED, IDC_MODE_GREEN, IDC_MODE_BLUE};
    for (int i = 0; i < 3; ++i) {
        combo(ids[i])->EnableWindow(TRUE);
        combo(ids[i])->SetCurSel(clampIndex(bands[i], combo(ids[i])->GetCount()));
    }
    CheckDlgButton(IDC_MODE_RGB, 1);
    CheckDlgButton(IDC_MODE_ONE, 0);
    m_oneChannel = 0;
}

int64_t CTabImageDlg::OneChannelBandParam() const {
    if (!GetSafeHwnd() || !IsDlgButtonChecked(IDC_MODE_ONE)) return 0;
    CComboBox* list = combo(IDC_MODE_BAND);
    const int sel = list->GetCurSel();
    return sel < 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(list->GetItemData(sel)));
}

void CTabImageDlg::FillViewStruct(CreateViewStruct* view, const char*) {
    if (!view) return;
    uint32_t opts = view->uOptions & ~(CVS_PHASE | CVS_REAL | CVS_IMAGINARY | CVS_RGB);
    if (IsDlgButtonChecked(IDC_MODE_PHASE)) opts |= CVS_PHASE;
    if (IsDlgButtonChecked(IDC_MODE_REAL)) opts |= CVS_REAL;
    if (IsDlgButtonChecked(IDC_MODE_IMAGINARY)) opts |= CVS_IMAGINARY;
    if (IsDlgButtonChecked(IDC_MODE_RGB)) opts |= CVS_RGB;
    view->uOptions = opts;
    const auto value = [this](int id) {
        const int sel = combo(id)->GetCurSel();
        return sel < 0 ? 0
                       : static_cast<int32_t>(static_cast<uint32_t>(combo(id)->GetItemData(sel)));
    };
    view->aiBand[0] = value(IsDlgButtonChecked(IDC_MODE_ONE) ? IDC_MODE_BAND : IDC_MODE_RED);
    view->aiBand[1] = value(IDC_MODE_GREEN);
    view->aiBand[2] = value(IDC_MODE_BLUE);
    CComboBox* list = combo(IDC_MODE_STRETCH);
    const int sel = list->GetCurSel();
    view->iStretchMode = sel;
    const uint32_t code = sel < 0 ? 0 : static_cast<uint32_t>(list->GetItemData(sel));
    view->dK = (code & 0x1) ? m_stretchK : 0;
    view->dLower = (code & 0x2) ? m_fixedMin : 0;
    view->dUpper = (code & 0x4) ? m_fixedMax : 0;
}

BOOL CTabImageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_MODE_HIST:
                onHistogram();
                return TRUE;
            case IDC_MODE_ONE:
                onOneChannel();
                return TRUE;
            case IDC_MODE_RGB:
                onRgb();
                return TRUE;
            case IDC_MODE_AMPLITUDE:
                m_component = 1;
                return TRUE;
            case IDC_MODE_PHASE:
                m_component = 0;
                return TRUE;
            case IDC_MODE_REAL:
                m_component = 2;
                return TRUE;
            case IDC_MODE_IMAGINARY:
                m_component = 3;
                return TRUE;
            default:
                break;
        }
    }
    if (code == CBN_SELCHANGE && !m_updating) {
        const int sel = combo(id) ? combo(id)->GetCurSel() : -1;
        switch (id) {
            case IDC_MODE_STRETCH:
                onStretch();
                return TRUE;
            case IDC_MODE_BAND:
                if (sel >= 0) {
                    m_oneChannelBand = sel;
                    if (onBandChosen) onBandChosen();
                }
                return TRUE;
            case IDC_MODE_RED:
                if (sel >= 0) m_redBand = sel;
                return TRUE;
            case IDC_MODE_GREEN:
                if (sel >= 0) m_greenBand = sel;
                return TRUE;
            case IDC_MODE_BLUE:
                if (sel >= 0) m_blueBand = sel;
                return TRUE;
            default:
                break;
        }
    }
    if (code == EN_CHANGE && !m_updating) {
        CString text;
        GetDlgItemText(id, text);
        if (!text.IsEmpty()) {
            const double v = std::atof(text.GetString());
            if (id == IDC_MODE_MIN) m_fixedMin = v;
            if (id == IDC_MODE_MAX) m_fixedMax = v;
            if (id == IDC_MODE_STDV) m_stretchK = v;
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
