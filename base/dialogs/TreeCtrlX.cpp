/*
 * Walks, searches, loads, saves and rearranges a tree whose items hold raw pointers into
 * m_strings, so a string there must outlive the items that point to it. Loading turns parsed lines
 * into items under a stack of parents; saving walks the tree in display order and writes the depth
 * of an item with its texts. Search uses the same walks, forwards or backwards, and wraps at the
 * ends. A mouse drag passes through start, hover and drop notifications, which share m_dragItem
 * and m_dragImage, and ends in DropItem, which copies the branch before it deletes the original.
 */
#include "TreeCtrlX.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "TreeText.h"
#include "plat/mfc/exceptions.h"
#include "plat/mfc/file.h"

namespace {

// Counts the ancestors, so a top-level item has depth 0, the same base LoadText uses.
size_t depthOf(const CTreeCtrl& t, HTREEITEM item) {
    size_t d = 0;
    for (HTREEITEM p = t.GetParentItem(item); p; p = t.GetParentItem(p)) ++d;
    return d;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Digits do not count as word characters: a whole-word search for "tag" finds "tag12" but not
// "tag_a". The cast keeps negative char values out of isalpha, where they are undefined.
bool wordChar(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// The needle must not be empty: with wholeWord the search position could then stop advancing.
// FindTextItem rejects empty text before it gets here.
bool containsText(const std::string& hay, const std::string& needle, bool wholeWord) {
    size_t from = 0;
    while (true) {
        const size_t at = hay.find(needle, from);
        if (at == std::string::npos) return false;
        if (!wholeWord) return true;
        const bool before = at > 0 && wordChar(hay[at - 1]);
        const size_t after = at + needle.size();
        const bool behind = after < hay.size() && wordChar(hay[after]);
        if (!before && !behind) return true;
        from = after;
    }
}

}  // namespace

// Reads the item data as a string pointer, so no other kind of value may be stored with
// SetItemData.
const char* CTreeCtrlX::GetItemString(HTREEITEM item) const {
    return item ? reinterpret_cast<const char*>(GetItemData(item)) : nullptr;
}

HTREEITEM CTreeCtrlX::GetNextItemInOrder(HTREEITEM item) const {
    if (!item) return nullptr;
    if (HTREEITEM c = GetChildItem(item)) return c;
    // The climb starts at the item itself, so its own sibling is tried before those of its
    // ancestors. After the last item of the tree the result is null.
    for (HTREEITEM p = item; p; p = GetParentItem(p))
        if (HTREEITEM s = GetNextSiblingItem(p)) return s;
    return nullptr;
}

HTREEITEM CTreeCtrlX::GetPrevItemInOrder(HTREEITEM item) const {
    if (!item) return nullptr;
    if (HTREEITEM s = GetPrevSiblingItem(item)) {
        // The item shown just above is the last one in the previous sibling's branch: go to the
        // last child repeatedly until there are no children.
        for (HTREEITEM c = GetChildItem(s); c; c = GetChildItem(s)) {
            s = c;
            while (HTREEITEM n = GetNextSiblingItem(s)) s = n;
        }
        return s;
    }
    return GetParentItem(item);
}

HTREEITEM CTreeCtrlX::GetLastItemInOrder() const {
    HTREEITEM s = GetRootItem();
    if (!s) return nullptr;
    while (HTREEITEM n = GetNextSiblingItem(s)) s = n;
    for (HTREEITEM c = GetChildItem(s); c; c = GetChildItem(s)) {
        s = c;
        while (HTREEITEM n = GetNextSiblingItem(s)) s = n;
    }
    return s;
}

std::string CTreeCtrlX::SaveText() const {
    std::string out;
    for (HTREEITEM i = GetRootItem(); i; i = GetNextItemInOrder(i)) {
        // Null data is written like an empty string, so the text form does not tell the two apart.
        const char* data = GetItemString(i);
        out += TreeTextLine(depthOf(*this, i), GetItemText(i).GetString(), data ? data : "");
    }
    return out;
}

int CTreeCtrlX::LoadText(std::string_view text) {
    std::vector<TreeTextItem> items;
    if (!ParseTreeText(text, items)) return -1;
    // Strings can be dropped only when no item is left to point at them.
    if (!GetRootItem()) m_strings.clear();
    // parents[d]: the last inserted item at depth d of this load.
    std::vector<HTREEITEM> parents;
    int count = 0;
    for (const auto& it : items) {
        // With depths 0, 1, 2, 1 the fourth item finds three entries and takes parents[0]; the
        // list is then cut to one entry and the item becomes parents[1]. A depth beyond the list
        // goes to the top level.
        HTREEITEM parent =
            it.depth == 0 || parents.size() < it.depth ? TVI_ROOT : parents[it.depth - 1];
        HTREEITEM h = InsertItem(it.text.c_str(), parent, TVI_LAST);
        if (!h) break;
        m_strings.push_back(it.data);
        // The pointer stays valid because a deque does not move its elements on push_back; a
        // vector could move them, and short strings would take their characters along.
        SetItemData(h, reinterpret_cast<DWORD_PTR>(m_strings.back().c_str()));
        parents.resize(it.depth);
        parents.push_back(h);
        ++count;
    }
    m_lastLoadCount = count;
    return count;
}

int CTreeCtrlX::LoadFile(const char* path) {
    CFile f;
    if (!path || !f.Open(path, CFile::modeRead)) return -1;
    const auto len = f.GetLength();
    // The text form of a tree within the parser's bounds fits comfortably in 256 MiB.
    if (len > (256ull << 20)) return -1;
    std::string text(static_cast<size_t>(len), '\0');
    // A short read counts as failure, so a partial tree is never loaded from it.
    if (len && f.Read(text.data(), static_cast<UINT>(len)) != len) return -1;
    return LoadText(text);
}

int CTreeCtrlX::SaveFile(const char* path) const {
    CFile f;
    if (!path || !f.Open(path, CFile::modeCreate | CFile::modeWrite)) return -1;
    const std::string text = SaveText();
    // Write and Close both belong in the try, since buffered data may fail to reach the disk only
    // on closing.
    try {
        f.Write(text.data(), static_cast<UINT>(text.size()));
        f.Close();
    } catch (CFileException* e) {
        e->Delete();
        return -1;
    }
    return static_cast<int>(GetCount());
}

// The search begins beside start, or beside the selection when start is null, and wraps round.
// With neither, it begins at the first or last item by direction.
HTREEITEM CTreeCtrlX::FindTextItem(CString& text, BOOL caseSensitive, BOOL downward, BOOL wholeWord,
                                   HTREEITEM start) {
    if (text.IsEmpty()) return nullptr;
    if (!start) start = GetSelectedItem();
    const auto step = [&](HTREEITEM i) {
        HTREEITEM n = downward ? GetNextItemInOrder(i) : GetPrevItemInOrder(i);
        return n ? n : (downward ? GetRootItem() : GetLastItemInOrder());
    };
    HTREEITEM cur = start ? step(start) : (downward ? GetRootItem() : GetLastItemInOrder());
    const std::string needle =
        caseSensitive ? std::string(text.GetString()) : lower(text.GetString());
    // Every item is visited at most once.
    for (UINT guard = GetCount() + 1; cur && guard; --guard) {
        const std::string hay = caseSensitive ? std::string(GetItemText(cur).GetString())
                                              : lower(GetItemText(cur).GetString());
        if (containsText(hay, needle, wholeWord) && AcceptFoundItem(cur)) return cur;
        cur = step(cur);
        // Back at the starting item, which is itself not tested.
        if (cur == start) return nullptr;
    }
    return nullptr;
}

HTREEITEM CTreeCtrlX::CopyBranch(HTREEITEM item, HTREEITEM parent) {
    int image = 0, selected = 0;
    const bool pictured = GetItemImage(item, image, selected);
    HTREEITEM copy =
        pictured ? InsertItem(GetItemText(item).GetString(), image, selected, parent, TVI_LAST)
                 : InsertItem(GetItemText(item).GetString(), parent, TVI_LAST);
    if (!copy) return nullptr;
    // The copy shares the original's string pointer. Deleting the original leaves the string in
    // m_strings, so the copy's data stays valid after a move.
    SetItemData(copy, GetItemData(item));
    SetCheck(copy, GetCheck(item));
    // The hook runs for a parent before its children are copied.
    ItemCopied(item, copy);
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) CopyBranch(c, copy);
    return copy;
}

BOOL CTreeCtrlX::DropItem(HTREEITEM dragged, HTREEITEM target, BOOL copy, HTREEITEM* result) {
    if (!dragged || !target || target == dragged || target == GetParentItem(dragged)) return FALSE;
    // Copying a branch into itself would keep adding children to the list CopyBranch is still
    // walking, so ancestors of the target are checked first.
    for (HTREEITEM p = GetParentItem(target); p; p = GetParentItem(p))
        if (p == dragged) return FALSE;
    Expand(target, TVE_EXPAND);
    HTREEITEM made = CopyBranch(dragged, target);
    if (!made) return FALSE;
    // Deletion comes after the copy, which reads the texts, data and children of the original.
    if (!copy) DeleteItem(dragged);
    SelectItem(made);
    if (result) *result = made;
    return TRUE;
}

CTreeCtrlX::~CTreeCtrlX() {
    // Ends a drag still in progress when the control is destroyed.
    if (m_dragImage) CImageList::EndDrag();
}

BOOL CTreeCtrlX::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Other messages leave nm null and fall through to the base class. Only hdr may be read until
    // the code shows that this is a tree notification.
    const auto* nm = message == WM_NOTIFY ? reinterpret_cast<const NMTREEVIEW*>(lParam) : nullptr;
    const auto screen = [this](POINT p) {
        CPoint s(p.x, p.y);
        ClientToScreen(&s);
        return s;
    };
    if (nm && nm->hdr.code == TVN_BEGINDRAG) {
        m_dragItem = nm->hItem;
        if (m_dragItem) SelectItem(m_dragItem);
        // The picture of the dragged item follows the pointer.
        if (m_dragImage) CImageList::EndDrag();
        m_dragImage.reset(m_dragItem ? CreateDragImage(m_dragItem) : nullptr);
        // The drag point is converted to screen coordinates because a null window makes the image
        // list draw relative to the whole screen.
        if (m_dragImage && m_dragImage->BeginDrag(0, CPoint(15, 15)))
            CImageList::DragEnter(nullptr, screen(nm->ptDrag));
        if (result) *result = m_dragItem ? 0 : 1;
        return TRUE;
    }
    if (nm && nm->hdr.code == TVN_DRAGOVER) {
        if (m_dragImage) CImageList::DragMove(screen(nm->ptDrag));
        // The dragged item and its parent are no targets.
        HTREEITEM dragged = m_dragItem ? m_dragItem : nm->hItem;
        HTREEITEM target = nm->hTarget;
        // Targets deeper inside the dragged branch are refused later, by DropItem.
        if (target && (target == dragged || target == GetParentItem(dragged))) target = nullptr;
        if (m_dragImage) CImageList::DragShowNolock(FALSE);
        SelectDropTarget(target);
        if (m_dragImage) CImageList::DragShowNolock(TRUE);
        if (result) *result = target ? 1 : 0;
        return TRUE;
    }
    if (nm && nm->hdr.code == TVN_ENDDRAG) {
        if (m_dragImage) {
            CImageList::DragLeave(nullptr);
            CImageList::EndDrag();
            m_dragImage.reset();
        }
        SelectDropTarget(nullptr);
        HTREEITEM dragged = m_dragItem ? m_dragItem : nm->hItem;
        // Cleared before the drop, since a move deletes this item and its handle must not be kept.
        m_dragItem = nullptr;
        DropItem(dragged, nm->hTarget, nm->copy);
        if (result) *result = 0;
        return TRUE;
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}
