#pragma once
// CPointerEXDlg: the "Pointer position" dialog of the cross-hair pointer of an image window.
// It shows the pixel value, the file position (column and row, with spin buttons) and the map
// coordinates of the pointer in the display projection (registry key AppRegKey +
// "\Viewer\Projection"), and moves the pointer to typed file or map coordinates, to the
// centre of the visible image, or with the spins.
//
// Pointer dialogs of several image windows form link groups of up to ten members whose
// pointers follow each other to the same file or to the same map position. One dialog at a
// time waits as link master (PointerDlgLinkMaster); a left press on another, unlinked
// dialog's client area (outside its swatch) then asks to join the master's group.
//
// The image window passed to CreateOnView must implement CPointerViewLink: its coordinate
// services, forwarded to its active view. The dialog is modeless and deletes itself when its
// window is destroyed; it closes itself when its pointer shape is destroyed.
// User-interface thread only.
#include "RasterTransform.h"
#include "GeoTransform.h"
#include "PrjCoordCtrl.h"
#include "SpinButtonCtrl32.h"
#include "plat/ui/dialog.h"

class CShapePointer;

// What the dialog uses of its image window; each operation works on the active view.
class CPointerViewLink {
public:
    virtual ~CPointerViewLink() = default;
    // File position to displayed-image position and back (flags 0).
    virtual void AffineDirect(SPoint& point, DWORD flags) = 0;
    virtual void AffineInverse(SPoint& point, DWORD flags) = 0;
    // File position to map coordinates (x longitude or east); 0 without georeference.
    virtual int FileToMap(SPoint& point, int channel, bool affine) = 0;
    virtual int MapToFile(SPoint& point, int channel) = 0;
    // Map coordinates to a displayed-image position; 0 when not possible.
    virtual int MapToImage(SPoint& point, int channel) = 0;
    virtual int GeoTagExist(int channel) = 0;
    // The pixel value text at a displayed-image position; empty without an active view.
    virtual void GetValue(char* buffer, int size, int x, int y) = 0;
    virtual CString GetActiveTitle() = 0;
};

namespace pointerdlg {
constexpr UINT kLinkMessage = 1624;
constexpr WPARAM kPaintSwatch = 1625;
constexpr WPARAM kJoinRequest = 1626;
constexpr WPARAM kMemberList = 1627;
constexpr WPARAM kMoveTo = 1628;
constexpr int kMaxMembers = 10;
enum : int {
    IDD = 1807,
    IDC_X = 2041,
    IDC_Y = 2043,
    IDC_VALUE = 2045,
    IDC_CENTER = 2046,
    IDC_SWATCH = 2047,
    IDC_PROJECTION = 2048,
    IDC_NEW_LINK = 2049,
    IDC_LINK = 2161,
    IDC_FILE_MODE = 2162,
    IDC_MAP_MODE = 2163,
    IDC_COORD = 2164,
};
}  // namespace pointerdlg

// A 32-bit spin that, like the system's up-down control, tells its parent of every step by
// WM_VSCROLL (SB_THUMBPOSITION, the new position; lParam its window).
class CPointerSpin : public CSpinButtonCtrl32 {
public:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The interface through which the members of a link group call each other.
class CPointerEXDlgVirtual : public CDialog {
public:
    using CDialog::CDialog;
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
    virtual void UpdatePointerInfo() {}
    virtual void BeginLink() {}
    virtual void BreakLink() {}
    virtual int IsMapLink() { return 0; }
    virtual int ViewHasGeoTags() { return 0; }

protected:
    RECT m_swatch{0, 0, 0, 0};
    CPointerSpin m_spinX;
    CPointerSpin m_spinY;
};

// The member list a dialog sends to the members of its group (message 1624, code 1627).
struct PointerMemberRecord {
    CPointerEXDlgVirtual** members;
    int32_t count;
    int32_t mode;  // 1 map coordinates, 0 file coordinates, -1 unchanged
};

class CPointerEXDlg : public CPointerEXDlgVirtual {
public:
    explicit CPointerEXDlg(CShapePointer* pointer);
    ~CPointerEXDlg() override;

    // Creates and shows the dialog over the image window (which implements CPointerViewLink);
    // FALSE when it is none or the window cannot be built.
    virtual BOOL CreateOnView(CWnd* view);

    void UpdatePointerInfo() override;
    void BeginLink() override;
    void BreakLink() override;
    int IsMapLink() override;
    int ViewHasGeoTags() override;

    int MemberCount() const { return m_count; }
    CPointerEXDlgVirtual* Member(int i) const { return i >= 0 && i < m_count ? m_members[i] : nullptr; }
    CShapePointer* GetPointer() const { return m_pointer; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void PostNcDestroy() override;

protected:
    virtual LRESULT OnViewer(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPointerLink(WPARAM wParam, LPARAM lParam);

private:
    void applyLinkRule();
    void onChangeProjection();
    void onFileMode();
    void onMapMode();
    void paintSwatch();
    void moveToFile(SPoint p);
    SPoint spinPosition();
    bool joinConditions();
    void join(CPointerEXDlgVirtual* dialog);
    void takeMemberList(const PointerMemberRecord& record);
    void sendToOthers(WPARAM code, LPARAM lParam);
    bool checked(int id) const;
    void setChecked(int id, bool on);
    void enable(int id, bool on);

    CPointerEXDlgVirtual* m_members[pointerdlg::kMaxMembers] = {};
    int m_count = 1;
    int m_echo = 0;
    CGeoTransform m_display;
    CGeoTransform m_input;
    CWnd* m_viewWnd = nullptr;
    CPointerViewLink* m_view = nullptr;
    CShapePointer* m_pointer;
    CPrjCoordCtrl m_coord;
    bool m_closing = false;
};

// The dialog template in the user's language.
const DlgTemplate* PointerDlgTemplate(int language = 0);
