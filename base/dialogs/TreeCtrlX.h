#pragma once
// CTreeCtrlX: a tree view whose items carry text strings (item data: a pointer to a
// zero-terminated string owned by the control, or null), with search over item texts,
// moving and copying of branches, and loading and saving in the indented text form of
// TreeText.h.
//
// Loading appends the items to what the tree holds; the strings of earlier loads stay
// valid (storage only grows, and is released when the tree is empty at the start of a
// load and when the control is destroyed). Loading refuses input beyond the bounds of
// ParseTreeText as a whole and then inserts nothing.
//
// Display order: an item's next item is its first child, else its next sibling, else the
// next sibling of the nearest ancestor that has one.
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/messages.h"

class CTreeCtrlX : public CTreeCtrl {
public:
    CTreeCtrlX() = default;
    ~CTreeCtrlX() override;

    // Text form of the whole tree.
    std::string SaveText() const;
    // Appends the tree of text; the number of items inserted, or -1 when refused.
    int LoadText(std::string_view text);
    // The same through a file; -1 when the file cannot be read or written (or is refused).
    int LoadFile(const char* path);
    int SaveFile(const char* path) const;
    // The data string of item (null when none).
    const char* GetItemString(HTREEITEM item) const;
    int GetStringCount() const { return m_lastLoadCount; }

    HTREEITEM GetNextItemInOrder(HTREEITEM item) const;
    HTREEITEM GetPrevItemInOrder(HTREEITEM item) const;
    HTREEITEM GetLastItemInOrder() const;

    virtual HTREEITEM FindTextItem(CString& text, BOOL caseSensitive, BOOL downward, BOOL wholeWord,
                                   HTREEITEM start);
    virtual BOOL AcceptFoundItem(HTREEITEM) { return TRUE; }
    virtual void ItemCopied(HTREEITEM, HTREEITEM) {}

    // The drop of a drag: FALSE and nothing changed when target is null, the item itself,
    // its parent, or inside its branch. Otherwise the branch is copied as the target's
    // last child, the original deleted unless copy, and the copy selected and returned
    // through result.
    BOOL DropItem(HTREEITEM dragged, HTREEITEM target, BOOL copy, HTREEITEM* result = nullptr);
    // Copies item and its branch under parent at the last position; the copy.
    HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM parent);
    // The item being dragged with the mouse; null when none.
    HTREEITEM GetDragItem() const { return m_dragItem; }

    // The mouse drag of the tree: a drag starts on its item (which is selected), a picture
    // of the item follows the pointer (its point (15, 15) under the pointer, hidden while the
    // drop target changes), and the drop is DropItem over the item under the pointer, a copy
    // with the control key held.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::deque<std::string> m_strings;
    int m_lastLoadCount = 0;
    HTREEITEM m_dragItem = nullptr;
    std::unique_ptr<CImageList> m_dragImage;
};
