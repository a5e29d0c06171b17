#pragma once
// CViewerManagerDlg: the modeless "Viewer manager" (template 1803) of one viewer frame. It
// lists the frame's layers, adds layers (a file, three channel files, or a pair chosen in the
// image-type dialog), deletes them, and steers the blend weight (0..128, shown in percent) or
// the swipe curtain (pixels) of the selected layer with a slider, a number box with a spin,
// the direction boxes and a back-and-forth animation driven by timer 1.
//
// The frame is reached through ViewerManagerOwner, which the frame implements; the pair views
// come from it too. Every change of a position ends in "apply": view code 17 (blend weight) or
// 18 (swipe position) to the active view, a redraw, and message 1524 (0, 9) posted to the
// frame window. While an addition is pending every handler but LayerLoaded, ResetList and
// message 1599 does nothing. The animation frequency is kept to 1..1000 steps a second. The
// first layer the frame loads by itself into an empty list enters it as the frame's last view.
#include <memory>
#include <vector>

#include "TypeImageChoiseDlg.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CViewVirtual;
struct CreateViewStruct;

class ViewerManagerOwner {
public:
    virtual ~ViewerManagerOwner() = default;
    // index -1: the frame as a whole.
    virtual int IsViewerFree(int index) = 0;
    // The new view's index in the image window; -1 when nothing was loaded.
    virtual int LoadLayer(const char* path, CreateViewStruct* options, int closeOthers) = 0;
    virtual int LoadLayer(const CString paths[3], CreateViewStruct options[3], int closeOthers) = 0;
    virtual int LoadLayer(CViewVirtual* view, int closeOthers) = 0;
    // The blend (2), swipe (3), stereo (4) or anaglyph (5) view of the files: first image's
    // three channels, then the second's; null when it cannot be made. By default the
    // two-image view factories over files make it: blend and swipe take all six (a side with
    // a green path is a true-colour view), stereo and anaglyph the first path of each image.
    virtual CViewVirtual* CreatePairView(int type, const CString paths[6], CreateViewStruct options[6]);
    virtual void CloseView(int index) = 0;
    virtual void SetActiveViewIndex(int index, int redraw) = 0;
    // The index of the frame's last view (the layer it loaded last); -1 when it has none.
    virtual int LastViewIndex() = 0;
    virtual int GetInfoEx(int index) = 0;  // the view's kind in the low four bits
    virtual CString GetTitle(int index) = 0;
    virtual int ImageWidth() = 0;
    virtual int ImageHeight() = 0;
    virtual void ViewProc(int code, int value) = 0;  // to the active view
    virtual void RedrawImage() = 0;
    virtual CWnd* FrameWindow() = 0;
};

enum ViewerManagerIds : UINT {
    IDD_VIEWER_MANAGER = 1803,
    IDC_VM_LIST = 2003,
    IDC_VM_SLIDER = 2007,
    IDC_VM_NUMBER = 2010,
    IDC_VM_SPIN = 2012,
    IDC_VM_VERTICAL = 2014,
    IDC_VM_HORIZONTAL = 2017,
    IDC_VM_ADD = 2020,
    IDC_VM_DELETE = 2025,
    IDC_VM_MAXIMUM = 2034,
    IDC_VM_AUTO = 2035,
    IDC_VM_STEP = 2038,
    IDC_VM_FREQUENCY = 2040,
    IDC_VM_STEP_LABEL = 2039,
    IDC_VM_FREQUENCY_LABEL = 2041,
    IDC_VM_LIST_LABEL = 2002,
};

constexpr UINT WM_WORKER_ENDED = 1599;
constexpr int kViewBlend = 4;
constexpr int kViewSwipe = 5;

class CViewerManagerDlg : public CDialog {
public:
    explicit CViewerManagerDlg(ViewerManagerOwner* owner, CWnd* parent = nullptr);
    ~CViewerManagerDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    void ResetList();
    void LayerLoaded(bool loaded);

    struct Entry {
        int32_t view = 0, position = 0, horizontal = 0, vertical = 0;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }
    int Count() const { return m_count; }
    int Pending() const { return m_pending; }
    UINT_PTR TimerId() const { return m_timer; }
    int Direction() const { return m_direction; }
    double Frequency() const { return m_frequency; }
    CTypeImageChoiseDlg* TypeDialog() const { return m_typeDlg.get(); }

private:
    int selected() const;
    int kindOf(int line) const;
    void updateControls();
    void apply(const Entry& e, int kind);
    void add();
    void remove();
    void selectionChanged();
    void direction(bool horizontal);
    void slider(UINT code);
    void numberDone();
    void spin(int delta);
    void autoChanged();
    void tick();
    void frequencyCheck();
    void stepCheck();
    void stopAnimation();
    int number(int id) const;
    void setNumber(int id, int v);
    UINT periodOf(double f) const;

    ViewerManagerOwner* m_owner;
    CListBox m_list;
    CSliderCtrl m_slider;
    std::vector<Entry> m_entries;
    int m_count = 0;
    int m_pending = 0;
    UINT_PTR m_timer = 0;
    double m_frequency = 0;
    int m_direction = 1;
    int m_width = 0, m_height = 0;
    int m_lastLine = -1;
    std::unique_ptr<CTypeImageChoiseDlg> m_typeDlg;
};
