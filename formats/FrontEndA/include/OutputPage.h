#pragma once
// The "Output" page of the import sheet: one checkable line per output unit,
// <name> -> "<file name>". When the page's window is destroyed (the sheet closes, with Apply
// or Cancel) each unit's state becomes 1 when its line is checked and 0 otherwise.
#include <vector>

#include "FrontEndIds.h"
#include "ImportInterfaces.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

// A list with a check box on every line.
class CCheckListBox : public CListCtrl {
public:
    int AddString(const char* text);
    int GetCount() const { return GetItemCount(); }
    CString GetText(int index) const { return GetItemText(index, 0); }
    // Line i is checked; after the window is gone, as it was when it went.
    bool IsChecked(int index) const;
    void OnDestroy() override;

private:
    std::vector<bool> m_saved;
};

class Dlg_prop_output : public CDialog {
public:
    explicit Dlg_prop_output(CWnd* parent = nullptr,
                             const FrontEndIds& ids = FrontEndIds::Standard());
    ~Dlg_prop_output() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void FillUnits(const OutputUnitList& units);
    CCheckListBox& List() { return m_list; }

private:
    const FrontEndIds& m_ids;
    DlgTemplate m_tmpl;
    std::vector<IOutput_unit*> m_units;
    CCheckListBox m_list;
};
