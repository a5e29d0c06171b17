#pragma once
// Graph dialogs, the graph manager and the graph entry point. g_ShowGraph shows one data
// series in a top-level graph dialog (a graph window over a two-pane cursor read-out) and
// may list the dialog in the process's one graph manager, an always-on-top list at the
// desktop's top right from which a graph is brought to the front or closed.
//
// A graph dialog deletes itself when its window is destroyed (with its graph window and the
// series). Callers that keep dialog pointers register a close observer (CGraphProfileList
// does), so that they never use a deleted dialog.
#include <vector>

#include "GraphWnd.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CGraphDialog;
struct ToolTemplate;

class IGraphCloseObserver {
public:
    virtual ~IGraphCloseObserver() = default;
    // The dialog's window is gone; the dialog is being deleted.
    virtual void GraphClosed(CGraphDialog* dialog) = 0;
};

class CGraphDialog : public CDialog, public IGraphReadout {
public:
    enum : int { IDD = 2054, kGraphId = 999 };
    CGraphDialog();
    ~CGraphDialog() override;

    BOOL Create(CWnd* parent) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnCancel() override;
    void OnOK() override;
    void PostNcDestroy() override;

    void SetPaneText(int pane, const char* text) override;
    CString GetPaneText(int pane) const;
    CGraphWnd* GetGraphWnd() const { return m_graph; }
    void SetCloseObserver(IGraphCloseObserver* observer) { m_observer = observer; }

private:
    void LayOut();

    CGraphWnd* m_graph = nullptr;
    CStatic m_panes[2];
    IGraphCloseObserver* m_observer = nullptr;
    std::unique_ptr<ToolTemplate> m_dlgTemplate;
};

class CGraphManager : public CDialog {
public:
    enum : int { IDD = 2055, kList = 1993, kSaveButton = 2009, kCloseCommand = 256 };
    static constexpr UINT kCreateGraphMessage = 0x0400 + 103;

    CGraphManager();
    ~CGraphManager() override;
    // The one manager; null while none exists.
    static CGraphManager* Instance();

    BOOL Create(CWnd* parent) override;
    BOOL OnInitDialog() override;
    void OnClose() override;
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void Add(CGraphDialog* dialog);
    // False when the dialog is not listed; destroys the manager when its list empties.
    bool Remove(CGraphDialog* dialog);
    // What the list's click and the popup's "Close" do with item i.
    void BringToTop(int item);
    void CloseItem(int item);
    int GetCount() const { return static_cast<int>(m_graphs.size()); }
    CString GetItemText(int item) const;
    CGraphDialog* GetGraph(int item) const;

private:
    void RefreshList();

    std::vector<CGraphDialog*> m_graphs;
    std::unique_ptr<ToolTemplate> m_dlgTemplate;
};

// Shows the series in a new graph dialog (the dialog owns it from then on) and, with
// registerWithManager, lists the dialog in the manager; with viaManager and a manager the
// manager's thread makes the dialog. Null when no dialog could be made (the series is then
// not taken over). When the dialog has no graph window the series is freed.
CGraphDialog* g_ShowGraph(CGraphWnd::SGraphData* series, bool viaManager, bool registerWithManager);

// The graph dialogs that one owner opened (the profiles of a raster view): entries leave
// the list when their dialogs close, and the dialogs still open close with the list.
class CGraphProfileList : public IGraphCloseObserver {
public:
    CGraphProfileList() = default;
    CGraphProfileList(const CGraphProfileList&) = delete;
    CGraphProfileList& operator=(const CGraphProfileList&) = delete;
    ~CGraphProfileList() override;
    void Add(CGraphDialog* dialog);
    void GraphClosed(CGraphDialog* dialog) override;
    int GetCount() const { return static_cast<int>(m_dialogs.size()); }
    CGraphDialog* Get(int i) const { return m_dialogs[static_cast<size_t>(i)]; }

private:
    std::vector<CGraphDialog*> m_dialogs;
};
