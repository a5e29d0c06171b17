#pragma once
// CSubsetDlgBase: what the load and save subset windows share about their region. Both
// register with their image window as owners of the selection frame, show X, Y, Width, Height
// and Sampling edits with spins, start with "Subset" ticked and Sampling 1, and read the active
// view and its channels when shown. With "Subset" the fields follow the selection frame (its
// moves arrive as message 1524, lParam 4, and when a region edit loses the focus) and move it
// as they are typed; without, they show the whole image. A typed sampling step shows the new
// estimate. The windows keep their own lists, estimate and Apply.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/ui/dialog.h"

class CViewRect;
class CViewVirtual;
class CSpinButtonCtrl32;

// The control ids of a window's region fields.
struct SubsetRegionIds {
    int subset, x, y, width, height, sampling;
    int firstSpin;  // five spins, X .. Sampling
};

class CSubsetDlgBase : public CDialog {
public:
    ~CSubsetDlgBase() override;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CSubsetDlgBase(const DlgTemplate* tmpl, CWnd* parent, CViewRect* window, const SubsetRegionIds& ids);

    // From OnInitDialog: the frame owner, the caption, the spins, Sampling 1, Subset ticked.
    void InitRegionControls();
    // On showing: the caption with the active title, then the active view read (ReadView) with
    // the fields' notifications ignored, then the region as "Subset" says. Without an active
    // view the window closes (OnCancel).
    void FillFromView();
    virtual void ReadView(CViewVirtual* view) = 0;
    struct ViewChannel {
        std::string name, path;
        int pixelType;
    };
    static std::vector<ViewChannel> ChannelsOf(CViewVirtual* view);

    // X, Y, width and height in their edits with the spins' ranges (each low, high; a high below
    // the low is raised to it); Sampling's range only when sampling.
    struct Range {
        int low, high;
    };
    void ShowRegion(const int (&values)[4], const Range (&ranges)[5], bool sampling);
    // The four region edits enabled or not.
    void EnableRegionEdits(bool on);
    // The size estimate in kilobytes, into the static id.
    void ShowKilobytes(int id, int64_t kb);

    // "Subset" switched: the fields from the frame (shown first when hidden) or the whole image.
    void ApplySubset();
    // The frame moved or went: the fields follow it, or "Subset" is cleared.
    void FrameChanged();

    // The region fields of the frame's rectangle (null: the whole image); sampling: also the
    // sampling step's range.
    virtual void ShowFrameRegion(const RECT* frame, bool sampling) = 0;
    virtual void ShowEstimate() = 0;
    // The frame's grid: display pixels of step file pixels from (x0, y0).
    virtual void FrameGrid(int& step, int& x0, int& y0) const = 0;
    // The controls that "Subset" enables (the region edits and any of the window's own).
    virtual void EnableRegion(bool on) { EnableRegionEdits(on); }

    int Field(int id) const;
    void SetField(int id, int value);
    bool FrameShown() const;
    bool Ticked() const;
    bool IsRegionEdit(int id) const;  // X, Y, width or height

    CViewRect* m_window;
    CViewVirtual* m_view = nullptr;
    CString m_caption;
    bool m_filled = false;  // the fields hold what the view had when the window was shown
    bool m_updating = false, m_frameMoved = false;
    std::vector<std::unique_ptr<CSpinButtonCtrl32>> m_spins;

private:
    // A typed region field moves the frame to it, unless it is there already.
    void RegionTyped(int id);

    SubsetRegionIds m_ids;
};

// The region ids of a window class with the usual control names.
template <class D>
constexpr SubsetRegionIds RegionIdsOf() {
    return {D::IDC_SUBSET, D::IDC_X, D::IDC_Y, D::IDC_WIDTH, D::IDC_HEIGHT, D::IDC_SAMPLING, D::IDC_SPIN_FIRST};
}
