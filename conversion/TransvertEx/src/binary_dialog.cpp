// CBinaryDlg: the raw binary file's description, its presets and its checks.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "BinaryDialogRun.h"
#include "BinaryDlg.h"
#include "CreateViewStruct.h"
#include "FileDialogSettings.h"
#include "FormatProtocol.h"
#include "KZRegKey.h"
#include "LibAllMgr.h"
#include "RDPPixelTypes.h"
#include "ResourceStrings.h"
#include "TransvertExStrings.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"

using namespace transvertex;

namespace {

// Default passed to the profile reads, so a missing key can be told from one stored empty. A value
// stored as exactly this text is read back as missing.
constexpr const char* kAbsent = "QQ";
// Upper bound given to all nine spin buttons; each has its own lower bound in kSpinEdits.
constexpr int kMaxValue = 1073741823;

enum : int {
    kHeader = kBinHeaderEdit,
    kLine = kBinLineEdit,
    kSample = kBinSampleEdit,
    kWidth = kBinWidthEdit,
    kHeight = kBinHeightEdit,
    kX = kBinSubsetX,
    kY = kBinSubsetY,
};

// The nine edits with spin buttons, their lower bounds and ini keys.
struct SpinEdit {
    // Control id of the edit, by which SpinOf finds the matching spin button.
    int id;
    // Smallest position the spin accepts: 0 for lengths and origins, 1 for widths and heights.
    int lower;
    const char* key;
};
// The index here is also the index into m_spins: OnInitDialog creates spin i for row i and SpinOf
// returns it by the same i, so the 9 and both loops must change together with the table.
// SavePreset and LoadPreset walk the table too, so a new row is stored and read back without more
// code.
const SpinEdit kSpinEdits[9] = {
    {kHeader, 0, "HeaderSize"},
    {kLine, 0, "LineSize"},
    {kSample, 0, "PixelSize"},
    {kWidth, 1, "FullWidth"},
    {kHeight, 1, "FullHeight"},
    {kX, 0, "BegX"},
    {kY, 0, "BegY"},
    {CBinaryDlg::kSubsetWidth, 1, "Width"},
    {CBinaryDlg::kSubsetHeight, 1, "Height"},
};

// Controls that matter only when the request asks for a view; OnInitDialog shows or hides them as
// a block, and ApplyStretch then refines which of the stretch fields stay visible.
const int kViewControls[] = {
    CBinaryDlg::kKLabel,    CBinaryDlg::kMaxLabel, CBinaryDlg::kMinLabel, CBinaryDlg::kStretchLabel,
    CBinaryDlg::kStretch,   CBinaryDlg::kK,        CBinaryDlg::kMin,      CBinaryDlg::kMax,
    CBinaryDlg::kAmplitude, CBinaryDlg::kPhase};

// Scalar: Sarcore 353..360 with codes 1..8; complex: five of them with complex codes.
const int kScalarStrings[8] = {353, 354, 355, 356, 357, 358, 359, 360};
// Runs parallel to kComplexCodes: entry k of the list shows string kComplexStrings[k] and carries
// kComplexCodes[k] as item data. Position 1, for example, shows string 356 and stands for code 14.
const int kComplexStrings[5] = {354, 356, 358, 359, 360};
const int kComplexCodes[5] = {12, 14, 16, 9, 10};
// Stretch modes: Sarcore strings with their parameter bits.
const int kStretchStrings[5] = {302, 305, 306, 303, 304};
// Bit 0 shows the K field, bit 1 the minimum and bit 2 the maximum. The fourth mode has 1 and
// shows only K; the fifth has 6 = 2 + 4 and shows minimum and maximum; the first three show none.
const int kStretchBits[5] = {0, 0, 0, 1, 6};

// Builds the whole dialog layout for one language. Both languages share the same ids and
// coordinates, so the handlers never need to know which one is on screen. WS_GROUP on the first
// button of each radio pair separates the pairs for keyboard movement.
DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Бинарный файл" : "Binary file";
    t.cx = 408;
    t.cy = 232;
    t.fontName = "MS Sans Serif";
    // ES_NUMBER lets only digits be typed, so these edits take no sign or decimal point; kMin,
    // kMax and kK go without it because they are read as floating-point numbers.
    const DWORD num = WS_TABSTOP | ES_NUMBER;
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Доступные форматы" : "Available formats", 4, 4, 120, 172},
        {CBinaryDlg::kPresetList, DlgCtl::ListBox, "", 10, 16, 108, 110, WS_TABSTOP | WS_VSCROLL},
        {CBinaryDlg::kPresetName, DlgCtl::Edit, "", 10, 130, 108, 12, WS_TABSTOP},
        {CBinaryDlg::kAdd, DlgCtl::Button, ru ? "Добавить" : "Add", 10, 148, 34, 14, WS_TABSTOP},
        {CBinaryDlg::kSave, DlgCtl::Button, ru ? "Запись" : "Save", 47, 148, 34, 14, WS_TABSTOP},
        {CBinaryDlg::kDelete, DlgCtl::Button, ru ? "Удалить" : "Delete", 84, 148, 34, 14,
         WS_TABSTOP},
        {-1, DlgCtl::GroupBox, ru ? "Данные" : "Data", 128, 4, 124, 64},
        {CBinaryDlg::kScalar, DlgCtl::RadioButton, ru ? "Скалярные" : "Scalar", 134, 16, 52, 10,
         WS_GROUP | WS_TABSTOP},
        {CBinaryDlg::kComplex, DlgCtl::RadioButton, ru ? "Комплексные" : "Complex", 188, 16, 62,
         10},
        {CBinaryDlg::kDataType, DlgCtl::DropList, "", 134, 30, 112, 80, WS_TABSTOP},
        {CBinaryDlg::kIntel, DlgCtl::RadioButton, "INTEL", 134, 50, 52, 10, WS_GROUP | WS_TABSTOP},
        {CBinaryDlg::kMotorola, DlgCtl::RadioButton, "MOTOROLA", 188, 50, 62, 10},
        {-1, DlgCtl::GroupBox, ru ? "Структура" : "Structure", 128, 72, 124, 104},
        {-1, DlgCtl::Static, ru ? "Заголовок, Б" : "Header length, B", 134, 86, 66, 8},
        {kHeader, DlgCtl::Edit, "", 200, 84, 46, 12, num},
        {-1, DlgCtl::Static, ru ? "Строка, Б" : "String length, B", 134, 102, 66, 8},
        {kLine, DlgCtl::Edit, "", 200, 100, 46, 12, num},
        {-1, DlgCtl::Static, ru ? "Отсчёт, Б" : "Sample length, B", 134, 118, 66, 8},
        {kSample, DlgCtl::Edit, "", 200, 116, 46, 12, num},
        {CBinaryDlg::kFromWidth, DlgCtl::Button, "<", 200, 130, 22, 12, WS_TABSTOP},
        {CBinaryDlg::kFromLine, DlgCtl::Button, ">", 224, 130, 22, 12, WS_TABSTOP},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 134, 146, 66, 8},
        {kWidth, DlgCtl::Edit, "", 200, 144, 46, 12, num},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 134, 162, 66, 8},
        {kHeight, DlgCtl::Edit, "", 200, 160, 46, 12, num},
        {-1, DlgCtl::GroupBox, "", 256, 4, 148, 78},
        {CBinaryDlg::kSubset, DlgCtl::CheckBox, ru ? "Фрагмент" : "Subset", 262, 4, 56, 10,
         WS_TABSTOP},
        {-1, DlgCtl::Static, "X", 262, 20, 46, 8},
        {kX, DlgCtl::Edit, "", 316, 18, 62, 12, num},
        {-1, DlgCtl::Static, "Y", 262, 34, 46, 8},
        {kY, DlgCtl::Edit, "", 316, 32, 62, 12, num},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 262, 48, 46, 8},
        {CBinaryDlg::kSubsetWidth, DlgCtl::Edit, "", 316, 46, 62, 12, num},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 262, 62, 46, 8},
        {CBinaryDlg::kSubsetHeight, DlgCtl::Edit, "", 316, 60, 62, 12, num},
        {-1, DlgCtl::Static, ru ? "Размер файла, кБ" : "File size, kB", 256, 88, 70, 8},
        {CBinaryDlg::kSize, DlgCtl::Static, "0", 328, 87, 50, 10, SS_SUNKEN},
        {-1, DlgCtl::GroupBox, "", 256, 100, 148, 104},
        {CBinaryDlg::kAmplitude, DlgCtl::RadioButton, ru ? "Амплитуда" : "Amplitude", 262, 110, 56,
         10, WS_GROUP | WS_TABSTOP},
        {CBinaryDlg::kPhase, DlgCtl::RadioButton, ru ? "Фаза" : "Phase", 322, 110, 56, 10},
        {CBinaryDlg::kStretchLabel, DlgCtl::Static, ru ? "Гистограмма" : "Histogram", 262, 124, 110,
         8},
        {CBinaryDlg::kStretch, DlgCtl::DropList, "", 262, 134, 136, 80, WS_TABSTOP},
        {CBinaryDlg::kMinLabel, DlgCtl::Static, ru ? "Минимум" : "Minimum", 262, 154, 60, 8},
        {CBinaryDlg::kMin, DlgCtl::Edit, "", 326, 152, 52, 12, WS_TABSTOP},
        {CBinaryDlg::kMaxLabel, DlgCtl::Static, ru ? "Максимум" : "Maximum", 262, 170, 60, 8},
        {CBinaryDlg::kMax, DlgCtl::Edit, "", 326, 168, 52, 12, WS_TABSTOP},
        {CBinaryDlg::kKLabel, DlgCtl::Static, ru ? "Число СКО" : "Std. Dev. number", 262, 186, 62,
         8},
        {CBinaryDlg::kK, DlgCtl::Edit, "", 326, 184, 52, 12, WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, ru ? "Открыть" : "Open", 298, 212, 50, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Отмена" : "Cancel", 354, 212, 50, 14, WS_TABSTOP},
    };
    return t;
}

// Both templates are built on the first call and live until the program ends, so the pointer
// handed to CDialog stays valid. The language is asked on each call.
const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(false);
    static const DlgTemplate ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

CString Str(int id) {
    return GetResourceString(id);
}

std::string Text(const CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s.GetString();
}

}  // namespace

// A null path becomes an empty string. An empty iniPath is allowed here and is replaced by the
// default location in OnInitDialog.
CBinaryDlg::CBinaryDlg(const char* path, OpenViewRequest& request, CWnd* parent,
                       std::string iniPath)
    : CDialog(Template(), parent),
      m_path(path ? path : ""),
      m_request(request),
      m_ini(std::move(iniPath)) {
    // Used as a yes/no flag: any of the two low bits of the mode turns on the view controls and
    // the stretch part of the description.
    m_viewMode = request.mode & 3;
}

// Turns a list position into an ini section name through m_presetIds, because the numbers may have
// gaps. With sections 1 and 3 the ids are {0, 1, 3}, so position 2 gives "Format 3". The position
// isn't checked here; callers must do so first.
std::string CBinaryDlg::Section(int position) const {
    return "Format " + std::to_string(m_presetIds[static_cast<size_t>(position)]);
}

// Shared by OnInitDialog, which reads the last chosen position, and OnOK, which writes it, so both
// must build the key in this one place.
std::string CBinaryDlg::RegistryKey() const {
    const std::string key =
        "\\Export\\" + std::string(Str(kStrBinaryName).GetString()) + "\\LastOptions";
    return SettingsKeyPath(key.c_str()).GetString();
}

// Returns null for an id outside kSpinEdits; SetValue relies on that to choose between spin and
// plain text, while ApplySubset passes only ids that are in the table.
CSpinButtonCtrl32* CBinaryDlg::SpinOf(int id) {
    for (int i = 0; i < 9; ++i)
        if (kSpinEdits[i].id == id) return &m_spins[i];
    return nullptr;
}

// Empty or non-numeric text gives 0. The result is 64-bit so that products of two fields can pass
// the int range: 1000000000 samples of 8 bytes make 8000000000.
int64_t CBinaryDlg::Value(int id) {
    return std::strtoll(Text(*this, id).c_str(), nullptr, 10);
}

// A field with a spin is set through it, which keeps the spin position and its buddy text
// together. SetPos takes an int, so a value such as 8000000000 is first cut to 2147483647 instead
// of wrapping.
void CBinaryDlg::SetValue(int id, int64_t v) {
    if (CSpinButtonCtrl32* s = SpinOf(id))
        s->SetPos(static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
    else
        SetDlgItemText(id, std::to_string(v).c_str());
}

// Order matters: the ini path and file size come first because either can end the dialog, then the
// spins and lists are created, then the stored preset is loaded, and last the values known from
// g_DopParamBinary replace those of the preset.
BOOL CBinaryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // m_busy is a nesting counter, not a flag. While it is above zero OnCommand ignores selection
    // changes and doesn't take a change of the sample edit for typing, so every exit from this
    // method has to undo the increment.
    ++m_busy;
    SetWindowText((std::string(Template()->caption) + " " + plat::PathFileName(m_path)).c_str());
    if (m_ini.empty()) {
        char dir[4096];
        if (!GetAppDir(sizeof dir, dir)) {
            --m_busy;
            OnCancel();
            return TRUE;
        }
        m_ini = std::string(dir) + "/Auxiliary Data/BinaryFormats.ini";
    }
    // Kept for OnOK, which checks the description against it. A negative size means it could not
    // be obtained, and the dialog closes as cancelled.
    m_fileSize = plat::FileSize(m_path);
    if (m_fileSize < 0) {
        --m_busy;
        OnCancel();
        return TRUE;
    }
    for (int id : kViewControls)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(m_viewMode ? SW_SHOW : SW_HIDE);
    for (int i = 0; i < 9; ++i) {
        m_spins[i].Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_ALIGNRIGHT,
                          CRect(0, 0, 12, 12), this, 1700 + i);
        m_spins[i].SetBuddy(GetDlgItem(kSpinEdits[i].id));
        m_spins[i].SetRange32(kSpinEdits[i].lower, kMaxValue);
        SetDlgItemText(kSpinEdits[i].id, "0");
    }
    for (int id : {kMin, kMax, kK}) SetDlgItemText(id, "0");
    if (m_viewMode) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(kStretch));
        // The bits are attached to the index AddString returns, so ApplyStretch reads them from
        // the item rather than from kStretchBits.
        for (int i = 0; i < 5; ++i)
            list->SetItemData(list->AddString(Str(kStretchStrings[i])), kStretchBits[i]);
    }
    m_sampleTyped = false;
    ResetControls();
    // Stays 0, the user entry, when nothing has been stored yet.
    uint32_t index = 0;
    plat::SettingsStore::User().GetDword(RegistryKey(), "FormatIndex", index);
    BuildPresetList();
    // The stored position may be stale because presets can have been deleted since: 7 with three
    // entries left becomes 2. A value too large for int turns negative and becomes 0.
    LoadPreset(
        std::min(std::max(static_cast<int>(index), 0), static_cast<int>(m_presetIds.size()) - 1));
    // Must be false here, or the ApplyDataType call below would keep the old sample size.
    m_sampleTyped = false;
    int width = 0, height = 0;
    if (g_DopParamBinary.bImageSize(width, height)) {
        SetValue(kWidth, width);
        SetValue(kHeight, height);
    }
    // Fixed choice for this kind of data: the second complex type (code 14) in Motorola byte
    // order. ApplyScalar must fill the complex list before SetCurSel(1), and ApplyDataType must
    // set the sample size before the line length is computed from it.
    if (g_DopParamBinary.kind == 1 && g_DopParamBinary.buffer) {
        CheckRadioButton(kScalar, kComplex, kComplex);
        ApplyScalar(false);
        static_cast<CComboBox*>(GetDlgItem(kDataType))->SetCurSel(1);
        ApplyDataType();
        CheckRadioButton(kIntel, kMotorola, kMotorola);
        SetValue(kLine, Value(kWidth) * Value(kSample));
    }
    --m_busy;
    UpdateSize();
    return TRUE;
}

// Puts every control into a known state so that LoadPreset only needs to apply the keys it finds.
// It leaves m_modified set; LoadPreset clears it once it is done.
void CBinaryDlg::ResetControls() {
    ++m_busy;
    if (m_viewMode) static_cast<CComboBox*>(GetDlgItem(kStretch))->SetCurSel(0);
    for (int id : {kK, kMin, kMax}) SetDlgItemText(id, "0");
    CheckRadioButton(kAmplitude, kPhase, kAmplitude);
    CheckRadioButton(kScalar, kComplex, kScalar);
    CheckRadioButton(kIntel, kMotorola, kIntel);
    auto* types = static_cast<CComboBox*>(GetDlgItem(kDataType));
    CheckDlgButton(kSubset, 0);
    for (int id : {kHeader, kLine, kSample, kWidth, kHeight}) SetValue(id, 0);
    ApplyAmplitude(true);
    ApplyScalar(true);
    // ApplyScalar keeps the selection when the scalar list is already filled, so the first type is
    // chosen explicitly.
    types->SetCurSel(0);
    ApplyStretch();
    ApplySubset();
    m_modified = true;
    // Cleared before ApplyDataType so the sample size follows the first type again, replacing the
    // 0 written above.
    m_sampleTyped = false;
    ApplyDataType();
    --m_busy;
}

// Fills the list box and m_presetIds in step: position p in one is always position p in the other.
// Position 0 is the user entry with id 0, so m_presetIds is never empty afterwards.
void CBinaryDlg::BuildPresetList() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    ++m_busy;
    list->ResetContent();
    m_presetIds.clear();
    list->AddString(Str(kStrUser));
    m_presetIds.push_back(0);
    for (const auto& [n, name] : BinaryPresets(m_ini)) {
        list->AddString(name.c_str());
        m_presetIds.push_back(n);
    }
    --m_busy;
}

// Collects the numbered preset sections in ascending order with their names. It scans the section
// names that exist instead of probing every number up to LastFormatIndex, so gaps left by
// deletions cost nothing.
std::vector<std::pair<int, std::string>> BinaryPresets(const std::string& ini) {
    // Acts as an upper limit: a section with a higher number is ignored, and with the key missing
    // the limit is 0 and no preset is listed.
    const int last = plat::GetProfileInt("General", "LastFormatIndex", 0, ini.c_str());
    std::vector<int> numbers;
    constexpr std::string_view kPrefix = "format ";
    for (const std::string& section : plat::ProfileSectionNames(ini)) {
        // Accepts one to ten characters after the prefix, which keeps the later atoll well within
        // long long.
        if (section.size() <= kPrefix.size() || section.size() > kPrefix.size() + 10) continue;
        bool prefix = true;
        // The prefix is compared without regard to case, so "FORMAT 3" matches as well; kPrefix
        // itself must stay lower case.
        for (size_t i = 0; i < kPrefix.size() && prefix; ++i)
            prefix = std::tolower(static_cast<unsigned char>(section[i])) == kPrefix[i];
        if (!prefix) continue;
        const std::string digits = section.substr(kPrefix.size());
        // Leading zeros are refused because the section name is later rebuilt from the number:
        // "Format 07" would turn into "Format 7", a different section.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0')
            continue;
        const long long n = std::atoll(digits.c_str());
        // Comparing with last before the cast keeps the value inside int, even for ten digits such
        // as 9999999999.
        if (n >= 1 && n <= last) numbers.push_back(static_cast<int>(n));
    }
    // Sorted as numbers, so 2 comes before 10. Sorting also brings equal numbers together, which
    // unique needs to drop "Format 3" and "format 3" to one entry.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::pair<int, std::string>> presets;
    for (int n : numbers) {
        std::string name =
            plat::ReadProfileString(ini, "Format " + std::to_string(n), "FormatName", kAbsent);
        // A section without a FormatName key is left out of the list.
        if (name != kAbsent) presets.emplace_back(n, std::move(name));
    }
    return presets;
}

// Replaces all controls by the values of list entry i and makes it the current one. A key missing
// from the section leaves the default set by ResetControls. An index out of range does nothing.
void CBinaryDlg::LoadPreset(int i) {
    if (i < 0 || i >= static_cast<int>(m_presetIds.size())) return;
    ++m_busy;
    ResetControls();
    const std::string section = Section(i);
    auto read = [&](const char* key) {
        return plat::ReadProfileString(m_ini, section, key, kAbsent);
    };
    auto present = [](const std::string& v) { return v != kAbsent; };
    std::string v;
    if (m_viewMode && present(v = read("CutType")))
        static_cast<CComboBox*>(GetDlgItem(kStretch))->SetCurSel(std::atoi(v.c_str()));
    if (present(v = read("NumSigma"))) SetDlgItemText(kK, v.c_str());
    if (present(v = read("MinHist"))) SetDlgItemText(kMin, v.c_str());
    if (present(v = read("MaxHist"))) SetDlgItemText(kMax, v.c_str());
    if (present(v = read("Ampl")))
        CheckRadioButton(kAmplitude, kPhase, std::atoi(v.c_str()) ? kAmplitude : kPhase);
    if (present(v = read("Scalar")))
        CheckRadioButton(kScalar, kComplex, std::atoi(v.c_str()) ? kScalar : kComplex);
    if (present(v = read("Intel")))
        CheckRadioButton(kIntel, kMotorola, std::atoi(v.c_str()) ? kIntel : kMotorola);
    // Read here but applied only after ApplyScalar below, since that call may refill the type list
    // and reset its selection.
    const std::string typeData = read("TypeData");
    // Done before the number fields are read, because ApplySubset rewrites the origin and size,
    // and the stored numbers must have the last word over it.
    if (present(v = read("ChWindow"))) {
        CheckDlgButton(kSubset, std::atoi(v.c_str()) ? 1 : 0);
        ApplySubset();
    }
    for (const SpinEdit& e : kSpinEdits)
        if (present(v = read(e.key))) SetValue(e.id, std::atoll(v.c_str()));
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    CString name;
    if (i > 0) {
        name = read("FormatName").c_str();
    } else {
        list->GetText(0, name);
    }
    // The entry is removed and inserted again so the list shows the name now in the ini file,
    // which SavePreset may just have changed. This disturbs the selection, hence the SetCurSel
    // afterwards.
    list->DeleteString(static_cast<UINT>(i));
    list->InsertString(i, name);
    SetDlgItemText(kPresetName, name);
    list->SetCurSel(i);
    ApplyScalar(IsDlgButtonChecked(kScalar) != 0);
    if (present(typeData)) {
        // TypeData is a position within the scalar or complex list, not a type code, so it means
        // something only after the right list is in place.
        static_cast<CComboBox*>(GetDlgItem(kDataType))->SetCurSel(std::atoi(typeData.c_str()));
        ApplyDataType();
    }
    if (m_viewMode) {
        ApplyStretch();
        ApplySubset();
    }
    --m_busy;
    UpdateSize();
    // Cleared at the very end: the Apply methods and the EN_CHANGE messages caused by filling the
    // edits set it even while m_busy is up.
    m_modified = false;
    m_currentPreset = i;
    m_sampleTyped = false;
}

// Writes the current controls into the section of entry i, whichever entry is selected. It stops
// at the first failed write with a message and returns false; keys already written stay, and
// m_modified stays set.
bool CBinaryDlg::SavePreset(int i) {
    if (i < 0 || i >= static_cast<int>(m_presetIds.size())) return false;
    const std::string section = Section(i);
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    CString entry0;
    list->GetText(0, entry0);
    auto* stretch = static_cast<CComboBox*>(GetDlgItem(kStretch));
    // Values in the same order as keys below; the two arrays and the count 10 must change
    // together. The user entry keeps its list text as name, whatever stands in the name edit. List
    // positions are stored, with "no selection" (-1) written as 0: Scalar 0 with TypeData 1 means
    // complex code 14, Scalar 1 with TypeData 1 means scalar code 2.
    const std::string n[] = {
        i > 0 ? Text(*this, kPresetName) : std::string(entry0.GetString()),
        std::to_string(std::max(stretch->GetCurSel(), 0)),
        Text(*this, kK),
        Text(*this, kMin),
        Text(*this, kMax),
        IsDlgButtonChecked(kAmplitude) ? "1" : "0",
        IsDlgButtonChecked(kScalar) ? "1" : "0",
        IsDlgButtonChecked(kIntel) ? "1" : "0",
        std::to_string(std::max(static_cast<CComboBox*>(GetDlgItem(kDataType))->GetCurSel(), 0)),
        IsDlgButtonChecked(kSubset) ? "1" : "0",
    };
    const char* keys[] = {"FormatName", "CutType", "NumSigma", "MinHist",  "MaxHist",
                          "Ampl",       "Scalar",  "Intel",    "TypeData", "ChWindow"};
    for (int k = 0; k < 10; ++k)
        if (!plat::WriteProfileString(section.c_str(), keys[k], n[k].c_str(), m_ini.c_str())) {
            RMessageBox(this, Str(kSarProjectWriting), Str(kStrBinaryName), MB_OK | MB_ICONERROR);
            return false;
        }
    for (const SpinEdit& e : kSpinEdits)
        if (!plat::WriteProfileString(section.c_str(), e.key, Text(*this, e.id).c_str(),
                                      m_ini.c_str())) {
            RMessageBox(this, Str(kSarProjectWriting), Str(kStrBinaryName), MB_OK | MB_ICONERROR);
            return false;
        }
    m_modified = false;
    return true;
}

// Switches the type list between 8 scalar and 5 complex entries and adapts the amplitude and phase
// buttons, which are enabled only for complex data.
void CBinaryDlg::ApplyScalar(bool scalar) {
    ++m_busy;
    CheckRadioButton(kScalar, kComplex, scalar ? kScalar : kComplex);
    auto* types = static_cast<CComboBox*>(GetDlgItem(kDataType));
    const int want = scalar ? 8 : 5;
    // The count alone tells which list is loaded, as 8 and 5 differ. Clicking the button that is
    // already on therefore keeps the chosen type; if both lists ever had the same length, the
    // switch would stop working.
    if (types->GetCount() != want) {
        types->ResetContent();
        for (int k = 0; k < want; ++k) {
            const int s = scalar ? kScalarStrings[k] : kComplexStrings[k];
            types->SetItemData(types->AddString(Str(s)), scalar ? k + 1 : kComplexCodes[k]);
        }
        types->SetCurSel(0);
        ApplyDataType();
    }
    if (m_viewMode) {
        GetDlgItem(kAmplitude)->EnableWindow(!scalar);
        GetDlgItem(kPhase)->EnableWindow(!scalar);
        if (scalar)
            ApplyAmplitude(true);
        else
            ApplyAmplitude(IsDlgButtonChecked(kAmplitude) != 0);
    }
    --m_busy;
    m_modified = true;
}

// The stretch list and its three fields are usable for amplitude only; choosing phase disables
// them without clearing their values.
void CBinaryDlg::ApplyAmplitude(bool amplitude) {
    if (!m_viewMode) return;
    const int ids[4] = {kStretch, kMin, kMax, kK};
    for (int id : ids) GetDlgItem(id)->EnableWindow(amplitude);
    m_modified = true;
}

// The sample size follows the data type until the user types a size of their own; from then on a
// change of type leaves it alone, until a preset is loaded or the controls are reset.
void CBinaryDlg::ApplyDataType() {
    auto* types = static_cast<CComboBox*>(GetDlgItem(kDataType));
    const int sel = types->GetCurSel();
    if (!m_sampleTyped && sel >= 0) {
        // Without this the write below would come back through OnCommand as typed input and stop
        // the size from following the type.
        ++m_busy;
        SetValue(kSample, GetSize(static_cast<int>(types->GetItemData(sel))));
        --m_busy;
        m_sampleTyped = false;
    }
    m_modified = true;
}

// Shows only the fields the selected mode uses, by the bits stored with its list item. With no
// selection the bits are 0 and all three pairs are hidden.
void CBinaryDlg::ApplyStretch() {
    if (!m_viewMode) return;
    auto* list = static_cast<CComboBox*>(GetDlgItem(kStretch));
    const int sel = list->GetCurSel();
    const int bits = sel >= 0 ? static_cast<int>(list->GetItemData(sel)) : 0;
    const int show[3][2] = {{kKLabel, kK}, {kMinLabel, kMin}, {kMaxLabel, kMax}};
    for (int b = 0; b < 3; ++b)
        for (int id : show[b]) GetDlgItem(id)->ShowWindow(bits & (1 << b) ? SW_SHOW : SW_HIDE);
    m_modified = true;
}

// Enables the subset fields and fits them into the full image. With width 100, an X of 150 becomes
// 99; with X 30, a subset width of 90 is cut to 70.
void CBinaryDlg::ApplySubset() {
    ++m_busy;
    const bool on = IsDlgButtonChecked(kSubset) != 0;
    const int edits[4] = {kX, kY, kSubsetWidth, kSubsetHeight};
    for (int id : edits) {
        GetDlgItem(id)->EnableWindow(on);
        SpinOf(id)->EnableWindow(on);
    }
    const int64_t w = Value(kWidth), h = Value(kHeight);
    // The outer max handles a zero width, where w - 1 is -1 and X ends up 0. The origin is settled
    // first because the remaining size depends on it.
    const int64_t x = std::max<int64_t>(0, std::min(Value(kX), w - 1));
    const int64_t y = std::max<int64_t>(0, std::min(Value(kY), h - 1));
    SetValue(kX, x);
    SetValue(kY, y);
    const int64_t sw = Value(kSubsetWidth), sh = Value(kSubsetHeight);
    // A size below 2 counts as not given and becomes everything from the origin to the edge: 0 or
    // 1 with width 100 and X 30 gives 70.
    SetValue(kSubsetWidth, sw < 2 ? w - x : std::min(sw, w - x));
    SetValue(kSubsetHeight, sh < 2 ? h - y : std::min(sh, h - y));
    --m_busy;
    UpdateSize();
    m_modified = true;
}

// Also runs while the user is in the middle of typing; an empty edit simply counts as 0.
void CBinaryDlg::UpdateSize() {
    SetDlgItemText(kSize, std::to_string(BinaryDescribedKilobytes(Described())).c_str());
}

// Snapshot of the controls used by both UpdateSize and OnOK, so the displayed size and the final
// check start from the same reading. It validates nothing itself.
BinaryDescription CBinaryDlg::Described() {
    BinaryDescription d;
    d.header = Value(kHeader);
    d.line = Value(kLine);
    d.sample = Value(kSample);
    d.width = Value(kWidth);
    d.height = Value(kHeight);
    d.subset = IsDlgButtonChecked(kSubset) != 0;
    d.x = Value(kX);
    d.y = Value(kY);
    d.subsetWidth = Value(kSubsetWidth);
    d.subsetHeight = Value(kSubsetHeight);
    auto* types = static_cast<CComboBox*>(GetDlgItem(kDataType));
    const int sel = types->GetCurSel();
    // The type code comes from the item data, so scalar and complex lists need no separate
    // handling; without a selection the first scalar code, 1, is used.
    d.type = sel >= 0 ? static_cast<int>(types->GetItemData(sel)) : 1;
    d.bigEndian = IsDlgButtonChecked(kMotorola) != 0;
    d.phase = IsDlgButtonChecked(kPhase) != 0;
    // Outside view mode the stretch members keep the values BinaryDescription starts with.
    if (m_viewMode) {
        d.stretchMode = std::max(static_cast<CComboBox*>(GetDlgItem(kStretch))->GetCurSel(), 0);
        d.lower = std::atof(Text(*this, kMin).c_str());
        d.upper = std::atof(Text(*this, kMax).c_str());
        d.k = std::atof(Text(*this, kK).c_str());
    }
    return d;
}

int CBinaryDlg::Ask(int stringId, UINT buttons) {
    return RMessageBox(this, Str(stringId), Str(kStrBinaryName), buttons | MB_ICONQUESTION);
}

// Moves the focus to the offending field after the message has been closed, so the user can
// correct it at once.
void CBinaryDlg::Fail(int stringId, int control) {
    RMessageBox(this, Str(stringId), Str(kStrBinaryName), MB_OK | MB_ICONWARNING);
    if (CWnd* w = GetDlgItem(control)) w->SetFocus();
}

// Creates a preset from the values now in the controls, under the name "New", and leaves that name
// selected for overtyping.
void CBinaryDlg::OnAdd() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    const int sel = list->GetCurSel();
    // Changes to a stored preset are offered for saving first; Cancel leaves before anything is
    // written. The user entry at position 0 isn't asked about.
    if (m_modified && sel > 0) {
        const int a = Ask(kSarDataChanged, MB_YESNOCANCEL);
        if (a == IDCANCEL) return;
        if (a == IDYES) SavePreset(sel);
    }
    // The counter only grows and deleting doesn't lower it, so a number isn't handed out twice:
    // with the counter at 3 and "Format 2" deleted, the next preset is "Format 4".
    const int n = plat::GetProfileInt("General", "LastFormatIndex", 0, m_ini.c_str()) + 1;
    if (!plat::WriteProfileString("General", "LastFormatIndex", std::to_string(n).c_str(),
                                  m_ini.c_str()))
        RMessageBox(this, Str(kSarProjectWriting), Str(kStrBinaryName), MB_OK | MB_ICONERROR);
    // Has to precede SavePreset, which takes the name from this edit.
    SetDlgItemText(kPresetName, "New");
    ++m_busy;
    const int at = list->AddString("New");
    list->SetCurSel(at);
    --m_busy;
    // The id must be in place before SavePreset, which looks up the section by position. Appending
    // matches the list box, which is created without sorting and adds at the end.
    m_presetIds.push_back(n);
    SavePreset(at);
    m_currentPreset = at;
    auto* name = static_cast<CEdit*>(GetDlgItem(kPresetName));
    name->SetFocus();
    name->SetSel(0, 3);
}

// Removes the selected preset from the ini file, the list and m_presetIds. The user entry at
// position 0 can't be deleted.
void CBinaryDlg::OnDeletePreset() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    const int b = list->GetCurSel();
    if (b <= 0 || b >= static_cast<int>(m_presetIds.size())) return;
    if (Ask(kSarDeleteRecord, MB_YESNO) != IDYES) return;
    // A null key removes the whole section. Section(b) reads m_presetIds, so this must come before
    // the erase below.
    plat::WriteProfileString(Section(b).c_str(), nullptr, nullptr, m_ini.c_str());
    ++m_busy;
    list->DeleteString(static_cast<UINT>(b));
    m_presetIds.erase(m_presetIds.begin() + b);
    // Selects the entry that moved into the gap, or the new last one: deleting position 2 of three
    // entries leaves two, and min(2, 1) gives 1.
    const int next = std::min(b, static_cast<int>(m_presetIds.size()) - 1);
    list->SetCurSel(next);
    --m_busy;
    LoadPreset(next);
}

// When this runs the list already highlights the new entry while the controls still hold
// m_currentPreset, so any saving goes to the latter, and before LoadPreset overwrites the
// controls.
void CBinaryDlg::OnSelectPreset() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    const int sel = list->GetCurSel();
    if (sel < 0 || sel == m_currentPreset) return;
    // Edits made on the user entry are dropped without a question when another preset is chosen.
    if (m_modified && m_currentPreset != 0) {
        const int a = Ask(kSarDataChanged, MB_YESNOCANCEL);
        if (a == IDCANCEL) {
            // Puts the highlight back on the entry whose values are still shown.
            ++m_busy;
            list->SetCurSel(m_currentPreset);
            --m_busy;
            return;
        }
        if (a == IDYES) SavePreset(m_currentPreset);
    }
    LoadPreset(sel);
}

// Routes button clicks, list selections and edit changes to the methods above. What it doesn't
// consume, OK and Cancel included, goes on to CDialog.
BOOL CBinaryDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
            case kAdd:
                OnAdd();
                return TRUE;
            case kSave: {
                const int sel = static_cast<CListBox*>(GetDlgItem(kPresetList))->GetCurSel();
                // Reloading after a successful save brings a changed name into the list; after a
                // failed one the user's values stay on screen.
                if (SavePreset(sel)) LoadPreset(sel);
                return TRUE;
            }
            case kDelete:
                OnDeletePreset();
                return TRUE;
            case kFromWidth:
                SetValue(kLine, Value(kWidth) * Value(kSample));
                return TRUE;
            case kFromLine:
                // Whole samples only: a line of 1001 bytes with 2-byte samples gives a width of
                // 500. A sample size of 0 leaves the width as it is.
                if (Value(kSample) != 0) SetValue(kWidth, Value(kLine) / Value(kSample));
                return TRUE;
            case kScalar:
                ApplyScalar(true);
                return TRUE;
            case kComplex:
                ApplyScalar(false);
                return TRUE;
            case kAmplitude:
                ApplyAmplitude(true);
                return TRUE;
            case kPhase:
                ApplyAmplitude(false);
                return TRUE;
            case kIntel:
            case kMotorola:
                m_modified = true;
                return TRUE;
            case kSubset:
                ApplySubset();
                return TRUE;
            default:
                break;
        }
    }
    // Selection changes of the dialog's own list updates are not the user's.
    if (code == LBN_SELCHANGE && id == kPresetList) {
        if (!m_busy) OnSelectPreset();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kDataType) {
        if (!m_busy) ApplyDataType();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kStretch) {
        if (!m_busy) ApplyStretch();
        return TRUE;
    }
    if (code == EN_CHANGE) {
        // Only real typing counts; values written under m_busy must not stop the size from
        // following the data type.
        if (id == kSample && !m_busy) m_sampleTyped = true;
        if (id == kHeader || id == kLine || id == kWidth || id == kHeight || id == kX || id == kY ||
            id == kSubsetWidth || id == kSubsetHeight) {
            if (!m_busy) UpdateSize();
        }
        // Set even while m_busy is up, so code that fills the controls has to clear it afterwards,
        // as LoadPreset does.
        m_modified = true;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Settles unsaved changes, checks the description, fills the caller's view and remembers the
// selection. Any return before CDialog::OnOK keeps the dialog open.
void CBinaryDlg::OnOK() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kPresetList));
    const int sel = list->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(m_presetIds.size())) return;
    if (m_modified) {
        // The user entry is stored without asking, so its last values come back next time. For a
        // named preset, No reloads the stored values, and it is those that get opened, not the
        // edited ones.
        if (sel == 0) {
            SavePreset(0);
        } else {
            const int a = Ask(kSarDataChanged, MB_YESNOCANCEL);
            if (a == IDCANCEL) return;
            if (a == IDYES)
                SavePreset(sel);
            else
                LoadPreset(sel);
        }
    }
    // Read only after the block above, because LoadPreset may have replaced the values.
    const BinaryDescription d = Described();
    const BinaryCheck c = CheckBinaryDescription(d, m_fileSize);
    // A zero stringId means the description was accepted; otherwise it names the message, and
    // control the field to correct.
    if (c.stringId) {
        Fail(c.stringId, c.control);
        return;
    }
    if (m_request.view) FillBinaryView(d, m_viewMode != 0, *m_request.view);
    CKZRegKey reg;
    // The list position is remembered, not the preset number; OnInitDialog limits it to the list
    // on the next start. Failing to store it gives a message but doesn't stop the opening.
    DWORD index = static_cast<DWORD>(sel);
    if (!reg.Create(HKEY_CURRENT_USER, RegistryKey().c_str()) ||
        !reg.SetDWORDValue(&index, "FormatIndex"))
        RMessageBox(this, Str(kSarRegistryWriting), Str(kStrBinaryName), MB_OK | MB_ICONERROR);
    m_result = IDOK;
    CDialog::OnOK();
}

// Also called from OnInitDialog when the ini folder or the file size can't be obtained.
void CBinaryDlg::OnCancel() {
    m_result = IDCANCEL;
    CDialog::OnCancel();
}

namespace transvertex {

// Returns 1 only if the dialog was accepted, 0 otherwise. Result() is tested besides DoModal so
// that a dialog cancelled during its own initialisation counts as cancelled. The parent is a
// window handle passed as a plain pointer and may be null.
int iRunBinaryDialog(const char* path, OpenViewRequest& request, void* parent) {
    CBinaryDlg dlg(path, request, parent ? CWnd::FromHandle(static_cast<HWND>(parent)) : nullptr);
    return dlg.DoModal() == IDOK && dlg.Result() == IDOK ? 1 : 0;
}

}  // namespace transvertex
