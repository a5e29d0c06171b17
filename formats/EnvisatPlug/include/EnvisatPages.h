#pragma once
// The pages that the Envisat formats add to the import property dialog (format command 16):
// the calibration page "Nought" (ASAR only), two text pages with the raw MPH and SPH, the
// product name and picture on the dialog's parameters page (controls 1564 and 1598), and
// rows of product information.
//
// CNoughtDlg edits the module-wide calibration choices (AsarConvert.h), which outlive the
// page: the conversion reads them when it runs. Its first showing for a product selects the
// source image, the linear scale and the factor source (the product header when the product
// has main processing parameters, else the external calibration file, which defaults to the
// file its DSD "EXTERNAL CALIBRATION" names beside the product), and loads both factors;
// a product that cannot be opened leaves every choice as it was.
//
// PropertyHost is a small host of the pages for tests and previews: it implements ITransvert
// with a parameters page and an information list of its own and shows the pages given to it
// in the tabbed sheet of the import front end. It takes the pages it is given, as the
// conversion tools' property dialog does; the sheet owns them once it runs.
#include <string>
#include <vector>

#include "AsarConvert.h"
#include "PropertyPages.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

namespace frontb {
class CPropList;
}

namespace envisat {

enum EnvisatControlId : int {
    kIdTextEdit = 27700,
    kIdSigma = 27701,
    kIdGamma = 27702,
    kIdFactor1 = 27704,
    kIdFromHeader = 27705,
    kIdFromFile = 27706,
    kIdBrowse = 27707,
    kIdExternalPath = 27708,
    kIdFactor2 = 27709,
    kIdLinear = 27710,
    kIdDb = 27711,
    kIdSource = 27712,
    kIdProductName = 1564,
    kIdPicture = 1598,
};

class CNoughtDlg : public CDialog {
public:
    CNoughtDlg(std::string productPath, NoughtChoices& choices);
    ~CNoughtDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadCalibrationFactors();

private:
    void showFactors();
    std::string m_path;
    NoughtChoices& m_choices;
    CString m_external;
    std::string m_texts[14];
    DlgTemplate m_tmpl;
};

// A read-only text page (template 27715, edit 27700); line feeds shown as line breaks.
class CTextPage : public CDialog {
public:
    explicit CTextPage(std::string text);
    ~CTextPage() override;
    BOOL OnInitDialog() override;

private:
    std::string m_text;
    DlgTemplate m_tmpl;
};

// The picture of the parameters page (control 1598).
const CBitmap& ProductBitmap();

void ShowAsarInfo(const char* path, ITransvert* dialog);
void ShowAuxLsmInfo(const char* path, ITransvert* dialog);

class PropertyHost final : public ITransvert {
public:
    PropertyHost();
    ~PropertyHost();
    PropertyHost(const PropertyHost&) = delete;
    PropertyHost& operator=(const PropertyHost&) = delete;

    CDialog* GetParamPage() override;
    void InsertPage(const char* caption, CWnd* page) override;
    void AddInfoRow(const char* name, const char* value) override;

    // The pages in tab order: parameters, information, then the inserted ones.
    struct Page {
        std::string caption;
        CDialog* page;
    };
    const std::vector<Page>& Pages() const { return m_pages; }
    frontb::CPropList& Information() { return *m_info; }
    // The modal sheet of the pages; IDOK or IDCANCEL. The sheet takes the pages.
    INT_PTR Run();

private:
    std::vector<Page> m_pages;
    CDialog* m_param = nullptr;
    frontb::CPropList* m_info = nullptr;
    bool m_given = false;
};

}  // namespace envisat
