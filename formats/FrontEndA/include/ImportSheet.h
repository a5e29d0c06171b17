#pragma once
// The import property sheet of the family-A plug-ins and its first page.
//
// Dlg_property is a modal dialog with a tab control whose pages are modeless dialogs made
// before it (the page list is not owned); its start moves every page into the page area and
// shows the first. Dlg_prop_main shows the product's file name, its preview and the subset
// rectangle; GetSubset gives the window the user chose, always inside the image: X and Y
// in 0 .. size - 1, Width and Height in 1 .. size, X + Width and Y + Height at most the size.
// CFramePreview draws the preview picture (bottom-up, 24-bit, rows padded to 4 bytes) scaled
// into its client area and the selection over it; a drag moves the selection inside the
// image and notifies the parent (WM_NOTIFY, code kPreviewDragged).
#include <functional>
#include <string>
#include <vector>

#include "FrontEndIds.h"
#include "ImportInterfaces.h"
#include "SpinButtonCtrl32.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

constexpr UINT kPreviewDragged = 1000;

// Scale (client pixels per image pixel) and offsets of an image of w x h in a client area
// of cw x ch: the whole image fits and is centred along the longer free side.
struct PreviewFit {
    float scale = 0.0f;
    int x = 0;
    int y = 0;
};
PreviewFit FitPreview(int clientWidth, int clientHeight, int imageWidth, int imageHeight);

class CFramePreview : public CStatic {
public:
    CFramePreview();
    ~CFramePreview() override;

    void SetImageSize(int width, int height);
    // Scale and offsets for the current client size.
    void UpdateScale();
    void SetPicture(const std::vector<unsigned char>& pixels, int64_t width, int64_t height);
    bool HasPicture() const { return !m_pixels.empty(); }
    void SetSelection(const CRect& selection);
    CRect GetSelection() const { return m_selection; }
    const PreviewFit& Fit() const { return m_fit; }
    // The selection in client pixels.
    CRect MappedSelection() const;
    // True where the size-all cursor is shown.
    bool IsOverSelection(CPoint client) const { return MappedSelection().PtInRect(client) != 0; }
    bool IsDragging() const { return m_dragging; }

    void OnPaint() override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void makeBrushes();
    int64_t m_picWidth = 0, m_picHeight = 0;
    std::vector<unsigned char> m_pixels;
    int m_width = 0, m_height = 0;
    CRect m_selection{0, 0, 0, 0};
    PreviewFit m_fit;
    CPoint m_dragStart;
    CRect m_dragSelection;
    bool m_dragging = false;
    CBrush m_white, m_hatch;
};

class Dlg_prop_main : public CDialog {
public:
    Dlg_prop_main(int width, int height, CWnd* parent = nullptr,
                  const FrontEndIds& ids = FrontEndIds::Standard());
    ~Dlg_prop_main() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void GetSubset(int& x, int& y, int& width, int& height) const;
    void SetFileName(const char* name) { m_fileName = name ? name : ""; }
    const CString& GetFileName() const { return m_fileName; }
    CFramePreview& Preview() { return m_preview; }
    // The product picture beside the subset (the plug-in's bitmap, or the drawn one).
    CStatic& Picture() { return m_picture; }

    void OnSubsetClicked();
    void OnEditChanged();

private:
    void applySubsetState();
    void writeValues();
    const FrontEndIds& m_ids;
    DlgTemplate m_tmpl;
    int m_imageWidth, m_imageHeight;
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    CFramePreview m_preview;
    CString m_fileName;
    CSpinButtonCtrl32 m_spins[4];
    CStatic m_picture;
    CBitmap m_pictureBitmap;
    bool m_writing = false;
};

class Dlg_property : public CDialog {
public:
    Dlg_property(SheetPageList* pages, CWnd* parent = nullptr,
                 const FrontEndIds& ids = FrontEndIds::Standard());
    ~Dlg_property() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Shows the page of tab index (as a tab change by the user does).
    void SelectTab(int index);
    CDialog* ShownPage() const { return m_shown; }
    const std::string& HelpFile() const { return m_helpFile; }
    // Opens the sheet's help page (or says it is missing).
    void OnHelp();

    // Called at the end of every sheet's start (tests drive the sheet from here).
    using StartHook = std::function<void(Dlg_property&)>;
    static void SetStartHook(StartHook hook);
    // The folder of the program, where "On-line Help" lies (the executable's by default).
    static void SetProgramFolder(const std::string& folder);

private:
    const FrontEndIds& m_ids;
    DlgTemplate m_tmpl;
    SheetPageList* m_pages;
    std::string m_helpFile;
    CTabCtrl m_tab;
    CDialog* m_shown = nullptr;
};
