#pragma once
// CDisplayToolDlg: what the brightness and contrast, levels and palette tools share. The
// window is made from a template filled in the language of the moment; the tool adds up-down
// buttons beside its edits. Every showing reads the view again (RefreshFromView); hiding
// after a change, and Cancel, put back what the view had when the window was shown
// (RestoreView), but only while the viewer is free; Apply keeps the change. Apply and Cancel
// both send the parent kToolClosedMessage with the tool's kind.
#include <memory>
#include <vector>

#include "DisplayToolOwner.h"
#include "plat/ui/dialog.h"

class CSpinButtonCtrl32;
struct ToolTemplate;

class CDisplayToolDlg : public CDialog {
public:
    ~CDisplayToolDlg() override;

    BOOL Create(CWnd* parent) override;
    // Reads the template's caption; tools call it first from their own.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int IsModified() const { return m_modified; }

protected:
    using FillTemplateFn = void (*)(ToolTemplate&);
    CDisplayToolDlg(IDisplayToolOwner* owner, ToolKind kind, FillTemplateFn fill);

    // On showing: the caption with the active title and the view's blocks; clears modified.
    virtual void RefreshFromView() {}
    // Writes the saved blocks back to the view and repaints it.
    virtual void RestoreView() {}
    // An up-down button (range lo..hi) with the edit as its buddy, owned by the dialog.
    CSpinButtonCtrl32* AddSpin(int edit, int lo, int hi);

    IDisplayToolOwner* m_owner;
    CString m_caption;
    int m_modified = 0;

private:
    ToolKind m_kind;
    FillTemplateFn m_fill;
    std::vector<std::unique_ptr<CSpinButtonCtrl32>> m_spins;
    std::unique_ptr<ToolTemplate> m_dlgTemplate;
};
