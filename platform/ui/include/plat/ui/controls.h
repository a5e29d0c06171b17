#pragma once
// Controls: each adapts one Qt widget. They are created by a dialog's control table (and
// found with GetDlgItem or bound with DDX_Control/SubclassDlgItem), or by Create.
// Notifications go to the parent as WM_COMMAND (id, code) or WM_NOTIFY.
#include <memory>
#include <string_view>
#include <vector>

#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));

constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

// Icons: an "ICON" resource of a module holds the picture as PNG bytes. A handle stays valid
// for the life of the process; loading the same icon again gives the same handle.
// The icon id of module (null: through the resource chain); null when there is none or its
// bytes are no picture.
HICON LoadIcon(HINSTANCE module, UINT id);
// The same for a resource of another type holding PNG bytes ("PNG").
HICON LoadIcon(HINSTANCE module, const char* type, UINT id);
// An icon drawn from SVG text at size x size pixels; grey gives the resting face (each pixel's
// grey value, its transparency kept). Null when the text is no SVG picture or size is not
// positive. The same text, size and face give the same handle for the life of the process.
HICON IconFromSvg(std::string_view svg, int size, bool grey = false);
// Width and height of the icon's picture; false for a null handle.
bool GetIconSize(HICON icon, int& width, int& height);
// Draws the icon at its own size with its upper-left corner at (x, y); FALSE without a
// painting DC or icon.
BOOL DrawIcon(CDC* dc, int x, int y, HICON icon);

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr int TVSIL_NORMAL = 0;

constexpr UINT ILC_COLOR32 = 0x0020;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

class CBitmap;

// An ordered list of same-size pictures that trees and tab controls draw beside their items.
class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The index of the added icon; -1 for a null icon or a list not created.
    int Add(HICON icon);
    // Cuts a strip into pictures of the list's width, left to right; pixels of the mask
    // colour become transparent (CLR_NONE: none). The index of the first picture; -1 for a
    // list not created or a bitmap narrower than one picture.
    int Add(CBitmap* strip, COLORREF mask);
    int GetImageCount() const { return static_cast<int>(m_icons.size()); }
    HICON GetIcon(int index) const;  // null outside the list
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }

    // Dragging a picture of the list over the screen: BeginDrag takes the picture and the
    // point of it that follows the mouse; DragEnter shows it at a point (of lock's client
    // area, or of the screen when lock is null), DragMove moves it there, DragShowNolock
    // hides or shows it, DragLeave hides it and EndDrag ends the drag. One drag at a time.
    BOOL BeginDrag(int image, CPoint hotspot);
    static BOOL DragEnter(CWnd* lock, CPoint point);
    static BOOL DragMove(CPoint point);
    static BOOL DragShowNolock(BOOL show);
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag();
    // The list being dragged (null when none), where the hotspot is on the screen and the
    // hotspot; whether the picture shows now.
    static CImageList* GetDragImage(POINT* location, POINT* hotspot);
    static BOOL IsDragImageShown();

private:
    friend class CTreeCtrl;
    int m_cx = 0, m_cy = 0;
    bool m_created = false;
    std::vector<HICON> m_icons;
    std::vector<std::shared_ptr<HICON__>> m_made;  // the pictures cut from strips
};

// Kinds a control adapter creates (Create and the dialog table).
class CStatic : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // A static of style SS_BITMAP shows the bitmap (which the caller keeps alive) instead of
    // its text; null removes it. Returns the previous bitmap; without SS_BITMAP nothing is
    // shown and the answer is null.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    // Any static shows the icon at its own size, centred, instead of its text; null removes
    // it. Returns the previous icon.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
};

class CButton : public CWnd {
public:
    enum Kind { Push, DefPush, Check, Radio, Group };
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateKind(Kind kind, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    // Clicks the button as the user would (notifies the parent with BN_CLICKED).
    void Click();
    // Image buttons: a stock image of the windowing layer on the face (beside the text), and
    // the face colour. SetImage is FALSE for a button that is not a push button, or when the
    // style has no such image; None removes the image.
    enum class Image { None, Stop, Ok, Cancel };
    BOOL SetImage(Image image);
    Image GetImage() const;
    BOOL HasImage() const;  // an image is really drawn
    // An icon on the face instead of a stock image; returns the previous icon.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    // A normal image and a highlighted one, shown while the mouse is over the button.
    void SetIcons(HICON normal, HICON highlighted);
    HICON GetHighlightIcon() const;
    void SetFaceColor(COLORREF face);
    COLORREF GetFaceColor() const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Colours of the desktop's scheme (the application palette); 0 for an unknown index.
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
COLORREF GetSysColor(int index);

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetReadOnly(BOOL readOnly = TRUE);
    void SetLimitText(UINT max);
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    int GetLineCount() const;
    void LineScroll(int lines, int chars = 0);
};

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);  // the remaining count, or LB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // LB_ERR for -1 or an index out of range
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int FindStringExact(int startAfter, const char* text) const;
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* items) const;
};

class CComboBox : public CWnd {
public:
    // DlgCtl::DropList when dropList, else an editable drop-down.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, bool dropList = true);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* prefix);
};

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const;
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    int InsertItem(int item, const char* text);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);
    // Next item after start (-1: from the first) with the flags (LVNI_SELECTED ...).
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    BOOL EnsureVisible(int item, BOOL partialOk);
};

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // An item drawn with picture image of the tree's image list, selectedImage when selected.
    HTREEITEM InsertItem(const char* text, int image, int selectedImage,
                         HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // The list whose pictures the items show (kind TVSIL_NORMAL); the tree does not own it.
    // Returns the previous list.
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // FALSE for the root and for an item that was given no pictures.
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL IsExpanded(HTREEITEM item) const;
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    // The item at pt (client coordinates of the tree); null when none.
    HTREEITEM HitTest(POINT pt) const;
    // The item's row (or, with textOnly, its text and picture) in the points of HitTest;
    // FALSE when the item is not shown.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    // A list of one picture of the item as it shows (its picture and text), to drag; the
    // caller deletes it. Null for no item.
    CImageList* CreateDragImage(HTREEITEM item);
    // The item drawn as the target of a drop (null: none), as while dragging.
    BOOL SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const;
};

// Dragging in a tree: when the left button moves an item further than the drag distance the
// tree sends TVN_BEGINDRAG (a nonzero result refuses the drag); each later move sends
// TVN_DRAGOVER with the item under the pointer (null: none) and whether the control key is
// held: a nonzero result accepts that item as the drop target (the pointer shows a copy or move
// cursor), zero refuses it (the no-drop cursor). Near the top or bottom edge the tree scrolls
// a line per move. When the button is released it sends TVN_ENDDRAG with the item under the
// pointer and the control key, and the drop highlight is cleared. All go first to the tree
// itself (OnChildNotify), then to its parent.
struct NMTREEVIEW {
    NMHDR hdr;
    HTREEITEM hItem;    // the dragged item
    HTREEITEM hTarget;  // TVN_DRAGOVER, TVN_ENDDRAG: the item under the pointer
    POINT ptDrag;       // client coordinates of the tree
    BOOL copy;          // TVN_DRAGOVER, TVN_ENDDRAG: the control key is held
};
using LPNMTREEVIEW = NMTREEVIEW*;

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertItem(int item, const char* text);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int item);  // the previous selection
    CString GetItemText(int item) const;
    // The pictures the tabs show (not owned); returns the previous list.
    CImageList* SetImageList(CImageList* list);
    CImageList* GetImageList() const;
    // Picture image of the list on tab item (-1: none).
    BOOL SetItemImage(int item, int image);
    int GetItemImage(int item) const;  // -1 for none or no such tab
};

// Up-down arrows. The up arrow proposes a delta of -1 and the down arrow +1 (UDN_DELTAPOS
// to the control itself, then to the parent); a change not refused moves the position.
// With UDS_ALIGNRIGHT (UDS_ALIGNLEFT) SetBuddy puts the arrows inside the buddy's right (left)
// edge, at the buddy's height, and narrows the buddy by their width, so that the pair keeps
// the buddy's rectangle.
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    DWORD GetRange() const;
    int SetPos(int pos);
    int GetPos() const;
    int SetPos32(int pos) { return SetPos(pos); }
    int GetPos32() const { return GetPos(); }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    // Presses an arrow as the user would: delta -1 up, +1 down.
    void ClickArrow(int delta);

private:
    void alignToBuddy();
    int m_lower = 0, m_upper = 100, m_pos = 0;
    CWnd* m_buddy = nullptr;
    CWnd* m_alignedTo = nullptr;  // the buddy already narrowed for the arrows
};

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetTicFreq(int freq);
    int SetPageSize(int size);
    int SetLineSize(int size);
};

// The bar's state lives in the control: the members send PBM_ messages, so other code
// (and other threads) may send those messages too.
class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);  // the previous step
    int StepIt();           // the previous position; wraps to the lower bound past the upper
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 10;
};
