// The calibration page "Nought" of ASAR products.
#include <cstdio>

#include "Calibration.h"
#include "EnvisatHeader.h"
#include "EnvisatPages.h"
#include "EnvisatStrings.h"
#include "RDPFormat.h"
#include "plat/ui/filedialog.h"

namespace envisat {

namespace {

std::string text(unsigned id) {
    return EnvisatText(id);
}

}  // namespace

CNoughtDlg::CNoughtDlg(std::string productPath, NoughtChoices& choices)
    : m_path(std::move(productPath)), m_choices(choices) {
    m_tmpl.cx = 320;
    m_tmpl.cy = 164;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    // The template items receive raw c_str pointers, so the texts sit in a member array that lasts
    // as long as the dialog, not in temporaries.
    std::string* t = m_texts;
    // The order matters: the items below pick their texts by position in this list, so an id
    // inserted in the middle shifts the captions after it.
    const unsigned ids[14] = {kStrImages,  kStrSource, kStrSigma,    kStrGamma, kStrScale,
                              kStrLinear,  kStrDb,     kStrFactorSource, kStrFromHeader,
                              kStrFromFile, kStrBrowse, kStrFactors, kStrMds1,  kStrMds2};
    for (int i = 0; i < 14; ++i) t[i] = text(ids[i]);
    // WS_GROUP begins a new set of radio buttons. It keeps the choice of scale independent of the
    // choice of factor source. Items with id -1 are captions and frames that the code does not
    // address.
    m_tmpl.items = {
        {-1, DlgCtl::GroupBox, t[0].c_str(), 6, 4, 150, 56},
        {kIdSource, DlgCtl::CheckBox, t[1].c_str(), 14, 16, 136, 10},
        {kIdSigma, DlgCtl::CheckBox, t[2].c_str(), 14, 30, 136, 10},
        {kIdGamma, DlgCtl::CheckBox, t[3].c_str(), 14, 44, 136, 10},
        {-1, DlgCtl::GroupBox, t[4].c_str(), 162, 4, 152, 56},
        {kIdLinear, DlgCtl::RadioButton, t[5].c_str(), 170, 18, 136, 10, WS_GROUP},
        {kIdDb, DlgCtl::RadioButton, t[6].c_str(), 170, 34, 136, 10},
        {-1, DlgCtl::GroupBox, t[7].c_str(), 6, 64, 308, 56},
        {kIdFromHeader, DlgCtl::RadioButton, t[8].c_str(), 14, 76, 220, 10, WS_GROUP},
        {kIdFromFile, DlgCtl::RadioButton, t[9].c_str(), 14, 89, 220, 10},
        {kIdExternalPath, DlgCtl::Edit, "", 14, 102, 226, 12},
        {kIdBrowse, DlgCtl::Button, t[10].c_str(), 246, 101, 60, 14},
        {-1, DlgCtl::GroupBox, t[11].c_str(), 6, 124, 308, 34},
        {-1, DlgCtl::Static, t[12].c_str(), 14, 139, 30, 10},
        {kIdFactor1, DlgCtl::Edit, "", 46, 137, 90, 12, ES_READONLY},
        {-1, DlgCtl::Static, t[13].c_str(), 162, 139, 30, 10},
        {kIdFactor2, DlgCtl::Edit, "", 194, 137, 90, 12, ES_READONLY},
    };
    SetTemplate(&m_tmpl);
}

CNoughtDlg::~CNoughtDlg() = default;

// Moves the path and the three check boxes between controls and choices. The two radio pairs are
// not part of it; OnInitDialog and OnCommand look after them.
void CNoughtDlg::DoDataExchange(CDataExchange* dx) {
    // The edit field is exchanged through m_external, which starts from the stored path in both
    // directions. When saving, DDX_Text replaces it with the typed text, which is then copied
    // back.
    m_external = m_choices.externalPath.c_str();
    DDX_Text(dx, kIdExternalPath, m_external);
    DDX_Check(dx, kIdGamma, m_choices.gamma);
    DDX_Check(dx, kIdSigma, m_choices.sigma);
    DDX_Check(dx, kIdSource, m_choices.source);
    if (dx->m_bSaveAndValidate) m_choices.externalPath = m_external.GetString();
}

BOOL CNoughtDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RDPFileSource file(m_path);
    if (!file.bIsOpen()) return FALSE;
    asaHeader mph, sph;
    // The result is not tested: headers that do not fit read as empty, so the lookups below find
    // nothing and the page falls back to the external file.
    ReadN1Headers(file, mph, sph);
    if (const asaDsd* xca = sph.PresentDsd("EXTERNAL CALIBRATION")) {
        // The product names its own calibration file, so that path is offered as the starting
        // value and shown at once.
        m_choices.externalPath = XcaPathOf(m_path, xca->fileName);
        UpdateData(FALSE);
    }
    // The button and the stored value are set as a pair, because UpdateData does not carry the
    // scale.
    CheckRadioButton(kIdLinear, kIdDb, kIdLinear);
    m_choices.linear = 1;
    const asaDsd* main = sph.Dsd("MAIN PROCESSING PARAMS ADS");
    // Without this data set the product has no factors to offer, so its button is disabled and the
    // external file is selected.
    if (!main || !main->Usable()) {
        if (CWnd* header = GetDlgItem(kIdFromHeader)) header->EnableWindow(FALSE);
        CheckRadioButton(kIdFromHeader, kIdFromFile, kIdFromFile);
    } else {
        CheckRadioButton(kIdFromHeader, kIdFromFile, kIdFromHeader);
    }
    // Must come after the radio buttons are set, since it reads them to decide where the factors
    // come from.
    LoadCalibrationFactors();
    m_choices.source = 1;
    UpdateData(FALSE);
    return TRUE;
}

// Fetches both factors from the selected source, stores them in the choices and refreshes the two
// fields. The call inside needs its envisat:: prefix, as this method hides the free function of
// the same name.
void CNoughtDlg::LoadCalibrationFactors() {
    const bool fromFile = IsDlgButtonChecked(kIdFromFile) != 0;
    const CalibrationFactors f = envisat::LoadCalibrationFactors(
        m_path, fromFile ? FactorSource::kExternalFile : FactorSource::kProductHeader,
        m_choices.externalPath);
    m_choices.factor[0] = f.mds[0];
    m_choices.factor[1] = f.mds[1];
    showFactors();
}

void CNoughtDlg::showFactors() {
    const int ids[2] = {kIdFactor1, kIdFactor2};
    for (int i = 0; i < 2; ++i) {
        char value[32];
        // A factor of zero stands for not available and is shown as text; others get one decimal,
        // so 1234.56 reads 1234.6.
        if (m_choices.factor[i] == 0)
            std::snprintf(value, sizeof value, "%s", text(kStrNotAvailable).c_str());
        else
            std::snprintf(value, sizeof value, "%.1f", m_choices.factor[i]);
        SetDlgItemText(ids[i], value);
    }
}

BOOL CNoughtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Other notifications, such as those from typing in the path field, go to the base class. A
    // typed path therefore reaches the choices at the next UpdateData(TRUE).
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (id) {
        case kIdSigma:
        case kIdGamma:
        case kIdSource:
            UpdateData(TRUE);
            return TRUE;
        case kIdFromHeader:
        case kIdFromFile:
            // Saves the path field first, so that switching to the external file loads the factors
            // from the path now shown.
            UpdateData(TRUE);
            LoadCalibrationFactors();
            return TRUE;
        case kIdBrowse: {
            CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            text(kStrXcaFilter).c_str(), this);
            // Cancelling leaves path, source and factors as they were.
            if (dlg.DoModal() != IDOK) return TRUE;
            m_choices.externalPath = dlg.GetPathName().GetString();
            UpdateData(FALSE);
            // Choosing a file also selects it as the source. This has to happen before the factors
            // are loaded, because the loader looks at the button.
            CheckRadioButton(kIdFromHeader, kIdFromFile, kIdFromFile);
            LoadCalibrationFactors();
            return TRUE;
        }
        // The scale does not affect the factors, so nothing is reloaded.
        case kIdLinear:
            m_choices.linear = 1;
            return TRUE;
        case kIdDb:
            m_choices.linear = 0;
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

}  // namespace envisat
