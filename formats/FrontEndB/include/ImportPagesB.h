#pragma once
// Pages of the import sheet of the SAFE-style plug-ins. Each is a child dialog created
// modeless without parent (Create) before the sheet, which re-parents it into its page area
// and, owning it, deletes it (CPropertyDlg).
//
// Dlg_prop_main: file name, subset edits, preview and the pass pictogram. Edits are kept
//   inside the image (ClampWindow); a drag of the preview selection writes the edits.
// CPropList: the parameter grid (rows of name and value, shown only).
// CDlgTreeXML: the tree of one XML file, loaded by LoadFile.
// Dlg_prop_out: the output units as checkable lines (their states are stored into the units
//   when the page's window goes) and the option boxes with their public flags. Options that
//   no unit of the plug-in carries out are hidden rather than offered without effect: swath
//   merging always; corner recalculation unless ShowRecalculate; the burst boxes when
//   ShowBurstBoxes(false). SetXmlFile names a product XML whose projection decides whether
//   "Recalculate corner coordinates" is enabled when the page starts.
#include <memory>
#include <string>
#include <vector>

#include "ImportSheetB.h"
#include "OutputPage.h"
#include "PreviewFrameB.h"
#include "PropertyDlg.h"
#include "SheetIdsB.h"
#include "SheetRulesB.h"
#include "TablePages.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

class BXMLElement;

namespace frontb {

// Items for the attributes ("name = value") and child elements ("name->text") of el under
// parent, recursively, every 2000 children one level deeper under a "...>=i" item; 3 when an
// item cannot be inserted, else 0. Elements nested deeper than the XML parser's limit are
// left out.
int FillXmlTree(CTreeCtrl& tree, const BXMLElement& el, HTREEITEM parent, int depth = 0);

class Dlg_prop_main : public CDialog {
public:
    Dlg_prop_main(std::string pass, int width, int height, CWnd* parent = nullptr);
    ~Dlg_prop_main() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The window the user chose; with "Subset" unchecked the empty window (0, 0, 0, 0): every
    // measurement whole, in its own size.
    void GetSubset(int& x, int& y, int& width, int& height) const;
    void SetFileName(const std::string& name) { m_fileName = name.c_str(); }
    // Unchecks "Subset" and disables it (whole swaths only).
    void DisableSubset();
    CFramePreview& Preview() { return m_preview; }
    // The pictogram bitmap of resource id (28107 .. 28114); null outside.
    const CBitmap* PictogramBitmap(int id) const;

    void OnSubsetClicked();
    void OnEditChanged();

private:
    void applySubsetState();
    void writeValues();
    DlgTemplate m_tmpl;
    int m_imageWidth, m_imageHeight;
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    std::string m_pass;
    CFramePreview m_preview;
    CBitmap m_bitmaps[8];  // 28107 .. 28114
    CString m_fileName;
    CButton m_subset;
    CStatic m_statics[6];  // 28116, 28115, 28117, 28118, 28120, 28119
    CStatic m_picture;     // 28007
    CBitmap m_pictureBitmap;
    bool m_writing = false;
    bool m_subsetOn = false;  // "Subset" checked, as the page last showed it
};

class CPropList : public CDialog {
public:
    explicit CPropList(CWnd* parent = nullptr);
    ~CPropList() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // An empty or null value gives a heading row.
    void AddRow(const char* name, const char* value);
    CGridEdit& Grid() { return m_grid; }

private:
    DlgTemplate m_tmpl;
    CGridEdit m_grid;
};

class CDlgTreeXML : public CDialog {
public:
    explicit CDlgTreeXML(CWnd* parent = nullptr);
    ~CDlgTreeXML() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // 0 loaded (a file that does not parse leaves the tree as it was), 1 the file cannot be
    // opened, 2 it is empty, 3 no memory for its text (also for files over 256 MiB).
    int LoadFile(const std::string& path);
    CTreeCtrl& Tree() { return m_tree; }

private:
    DlgTemplate m_tmpl;
    CTreeCtrl m_tree;
};

class Dlg_prop_out : public CDialog {
public:
    explicit Dlg_prop_out(CWnd* parent = nullptr);
    ~Dlg_prop_out() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void SetXmlFile(const std::string& path) { m_xmlFile = path; }
    // One line per unit: name -> "file name"; checked from the unit's state.
    void FillUnits(const std::vector<std::shared_ptr<sentinel::IOutputUnit>>& units);
    // Before Create: which boxes the page shows.
    void ShowBurstBoxes(bool show) { m_showBursts = show; }
    void ShowRecalculate(bool show) { m_showRecalc = show; }
    // After Create: deburst checked and both burst boxes enabled when offered, else both
    // unchecked and disabled; deramp unchecked. The flags follow.
    void SetBurstOptions(bool offered);
    // After Create: "Recalculate corner coordinates" unchecked and disabled.
    void DisableRecalculate();
    CCheckListBox& List() { return m_list; }

    bool recalculate = false, deburst = false, deramp = false, merge = false;

private:
    DlgTemplate m_tmpl;
    std::vector<std::shared_ptr<sentinel::IOutputUnit>> m_units;
    std::string m_xmlFile;
    CCheckListBox m_list;
    CButton m_recalc, m_deburst, m_deramp, m_merge;
    bool m_showBursts = true, m_showRecalc = false;
};

}  // namespace frontb
