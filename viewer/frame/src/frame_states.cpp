// The frame's command states, the per-view popups of its menu and of the context menu, and
// the recent files and map-format popup of its menu bar.
#include <cstring>

#include "FrameAoiTools.h"
#include "FrameLayout.h"
#include "FrameMenus.h"
#include "FrameMessages.h"
#include "FrameStrings.h"
#include "FrameViewer.h"
#include "MapFormatSupport.h"
#include "plat/files.h"

namespace {

// A view's popup item as exchanged through its view commands 4 (frame) and 5 (context).
struct UserMenuItem {
    // The views fill this record through a raw pointer, so the order and the fixed sizes of its
    // fields, 76 bytes in all, are part of the agreement with them.
    int32_t index;
    char text[64];
    int32_t id;
    int32_t flags;
};
// These bits have the values of the Windows menu flags MF_GRAYED, MF_POPUP and MF_SEPARATOR.
constexpr int32_t kMfGrayed = 0x1;
constexpr int32_t kMfPopup = 0x10;
constexpr int32_t kMfSeparator = 0x800;

// The popup a view offers for command 4 or 5; empty when it has none.
bool viewPopup(CViewRect& view, int index, unsigned command, std::string& caption,
               std::vector<MenuItem>& items, std::vector<int32_t>* flags = nullptr) {
    // The view is questioned in steps, told apart by the last argument: 2 asks for the number of
    // items, 4 for the caption and 3 for one item. A count of zero or less ends it with the
    // outputs untouched. Items and flags are appended, so callers pass empty lists.
    int count = 0;
    view.ViewProc(index, command, &count, 2);
    if (count <= 0) return false;
    char cap[64] = {};
    view.ViewProc(index, command, cap, 4);
    // The view writes into the buffer, so the terminator is forced here and again for each item
    // text.
    cap[63] = '\0';
    caption = cap;
    // At most 256 items are read, whatever count the view reports.
    for (int k = 0; k < count && k < 256; ++k) {
        UserMenuItem it{};
        // The index goes in with the record and tells the view which item to describe.
        it.index = k;
        view.ViewProc(index, command, &it, 3);
        it.text[63] = '\0';
        // The popup bit is dropped because an item of a view's popup is treated as a plain entry,
        // with no level below it.
        const int32_t f = it.flags & ~kMfPopup;
        if (f & kMfSeparator)
            items.emplace_back();
        else
            items.emplace_back(static_cast<UINT>(it.id), it.text);
        // Separators get an entry too, so flags[k] belongs to items[k].
        if (flags) flags->push_back(f);
    }
    return true;
}

}  // namespace

uint32_t CFrameViewer::SetUserMenuMode(uint32_t mode) {
    const uint32_t old = m_userMenuMode;
    m_userMenuMode = mode;
    return old;
}

// Bits are set first and cleared second, so a bit named in both ends up clear: mode 1 with set 6
// and clear 4 gives 7, then 3. The old mode is returned so that a caller can restore it.
uint32_t CFrameViewer::ModifyMenuMode(uint32_t set, uint32_t clear) {
    const uint32_t old = m_menuMode;
    m_menuMode = (m_menuMode | set) & ~clear;
    return old;
}

unsigned CFrameViewer::GetConflictFVME() {
    return ForbiddenMask(CurrentInputs());
}

// Takes a snapshot of all the command rules depend on, so a state and the reason for it can be
// judged from the same facts. Before the view window exists, only the menu mode and the frame
// state are filled in.
CommandInputs CFrameViewer::CurrentInputs() {
    CommandInputs in;
    in.menuMode = m_menuMode;
    in.state = m_state;
    if (!m_view.GetSafeHwnd()) return in;
    in.numViews = m_view.GetNumView();
    // The info bits are read only with an active view; otherwise they are 0.
    in.info = m_view.GetActiveView() ? static_cast<uint32_t>(m_view.GetInfoEx()) : 0;
    in.affineActive = m_view.GetActiveView() && m_view.IsAffineActive();
    in.geoTags = m_view.GetActiveView() && m_view.GeoTagExist(0);
    in.mapViewerPresent = m_mapViewerPresent;
    in.mapFormats = m_view.GetNumMapFormat();
    // While the default maps are read on a worker the map layers are its own (and every
    // command is off in the progress layout anyway).
    if (m_view.GetActiveView() && !m_mapJob) {
        in.mapsLoaded = m_view.IsLoadMap() != 0;
        in.mapsShown = m_view.IsShowMap() != 0;
        // The search for a default map comes last in the condition and runs only when formats
        // exist and no map is loaded.
        in.defaultMapExists = in.mapFormats > 0 && !in.mapsLoaded && m_view.IsDefaultMapExist();
        if (in.info & 0x40000) in.fileInfoShown = m_view.ViewProc(20, nullptr, 7) != 0;
        // One entry per map format, in index order. The list stays empty without an active view or
        // while the map job runs.
        for (int i = 0; i < in.mapFormats; ++i)
            in.mapOptionsShown.push_back(m_view.IsShowMapOptionsDlg(i) != 0);
    }
    in.selectionFrameVisible = m_view.IsShapeFrameVisible() != 0;
    return in;
}

void CFrameViewer::OnUpdateCmdUI(CCmdUI* cmd) {
    const UINT id = cmd->m_nID;
    // Look styles come first because they behave as a radio group, with the mark on the current
    // look, and need no snapshot of the view.
    if (LookStyleIndex(id) >= 0) {
        cmd->Enable(TRUE);
        cmd->SetRadio(id == m_lookType);
        return;
    }
    if (id == 1876) {  // help: a missing page is reported when asked for
        cmd->Enable(TRUE);
        return;
    }
    const CommandInputs in = CurrentInputs();
    if (id == 2273) {  // carries the map-format popup: gray without formats
        cmd->Enable(in.mapFormats > 0 && !(m_state & kStProgress));
        // The reason is set even when the item is enabled; it matters only while the item is gray,
        // with formats present because of the progress state.
        cmd->SetReason(in.mapFormats > 0 ? DisabledReasonText(id, DisabledCause::Busy)
                                         : NoMapFormatsText());
        return;
    }
    if (!IsRuledCommand(id, in.mapFormats)) {
        cmd->Enable(TRUE);  // exit, help, vector and recent-file commands are never grayed
        return;
    }
    const CommandState s = EvaluateCommand(id, in);
    cmd->Enable(s.enabled);
    cmd->SetCheck(s.checked ? 1 : 0);
    // Uses the same snapshot as the evaluation above, so the reason fits the state just set.
    if (!s.enabled) cmd->SetReason(DisabledReasonText(id, WhyDisabled(id, in)));
}

void CFrameViewer::UpdateMenuItems() {
    // The flag stops a nested call, should one of the steps below lead back here. It is cleared on
    // the last line, so no return may be added in between.
    if (m_inUpdate || !GetSafeHwnd()) return;
    m_inUpdate = true;
    if (m_aoi) {  // its drawing buttons show whether the shape tools are on
        const uint32_t mode = m_state & kStModeMask;
        m_aoi->ShowToolsActive(mode == kModePointer || mode == kModePolyline ||
                               mode == kModeCircle || mode == kModeRectangle);
    }
    // The inputs are taken anew in each round because the fallback changes m_state. Two rounds at
    // most, so a rule that is still not satisfied cannot loop forever.
    for (int guard = 0; guard < 2; ++guard) {
        if (!ModeMustFallBack(CurrentInputs())) break;
        m_state = WithMode(m_state, kModePointer);
        if (m_view.GetSafeHwnd()) m_view.SetCursorType(1);
    }
    // Worked out again on each update, with the English page chosen when the frame's language
    // string is "Eng".
    m_helpPath = HelpFilePath(plat::ProgramPath(), FrameString(kStrHelpLanguage) == "Eng");
    UpdateUserMenu();
    UpdateCommandStates();
    m_inUpdate = false;
}

void CFrameViewer::DestroyUserMenu() {
    if (!GetSafeHwnd()) return;
    // The view popups stand behind the fixed ones, so all from that position on are removed.
    // m_menuViews is cleared with them, as its entries describe exactly these popups.
    RemoveMenuPopupsFrom(m_fixedMenuItems);
    m_menuViews.clear();
}

void CFrameViewer::CreateUserMenu() {
    DestroyUserMenu();
    if (!m_view.GetSafeHwnd()) return;
    const int n = m_view.GetNumActiveView();
    // Active views are numbered from 1 here, while GetActiveViewIndex returns the index that
    // ViewProc takes.
    for (int k = 1; k <= n; ++k) {
        const int index = m_view.GetActiveViewIndex(k);
        std::string caption;
        std::vector<MenuItem> items;
        // Views without a popup get no entry, so position p in m_menuViews matches menu position
        // m_fixedMenuItems + p. If views 0 and 2 of three offer one, the list is {0, 2} and view 2
        // stands at m_fixedMenuItems + 1.
        if (!viewPopup(m_view, index, 4, caption, items)) continue;
        m_menuViews.push_back(index);
        const int pos = AppendMenuPopup(caption.c_str(), items);
        (void)pos;
    }
}

void CFrameViewer::UpdateUserMenu() {
    for (size_t p = 0; p < m_menuViews.size(); ++p) {
        std::string caption;
        std::vector<MenuItem> items;
        std::vector<int32_t> flags;
        if (!viewPopup(m_view, m_menuViews[p], 4, caption, items, &flags)) continue;
        for (size_t k = 0; k < items.size(); ++k) {
            // Skipped but still counted in k, so the items behind a separator keep their true
            // position.
            if (items[k].separator()) continue;
            // The view can gray its own item, and the progress layout grays them all.
            const bool gray = (flags[k] & kMfGrayed) || (m_state & kStProgress);
            ModifyPopupItem(m_fixedMenuItems + static_cast<int>(p), static_cast<int>(k),
                            items[k].id, items[k].text.c_str(), gray);
        }
    }
}

BOOL CFrameViewer::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Only plain menu picks, with the high word and lParam both zero, are handled here;
    // notifications from controls go to the base class. A pick is matched with the map formats
    // first, then the view popups, then the built-in commands, so the first match wins if ids
    // coincide.
    if (HIWORD(wParam) != 0 || lParam != 0) return CFrameWndEx::OnCommand(wParam, lParam);
    // Map-format items toggle that format's options dialog.
    for (int i = 0; i < m_view.GetNumMapFormat(); ++i) {
        if (static_cast<int>(id) == m_view.GetMapFormatMenuID(i)) {
            m_view.ShowMapOptionsDlg(i, m_view.IsShowMapOptionsDlg(i) ? 0 : 1);
            UpdateMenuItems();
            return TRUE;
        }
    }
    // A per-view item goes back to its view.
    for (size_t p = 0; p < m_menuViews.size(); ++p) {
        std::string caption;
        std::vector<MenuItem> items;
        if (!viewPopup(m_view, m_menuViews[p], 4, caption, items)) continue;
        for (const MenuItem& it : items) {
            if (!it.separator() && it.id == id) {
                // Command 6 gives the picked id back to the view that offered it. The popups are
                // then refreshed, since the view may now report other texts or flags.
                m_view.ViewProc(m_menuViews[p], 6, nullptr, id);
                UpdateUserMenu();
                return TRUE;
            }
        }
    }
    runCommand(id);
    return TRUE;
}

void CFrameViewer::OnShowPopupMenu(CMFCPopupMenu* popup) {
    // Item 2265 identifies the popup that holds the recent files. The entries of the previous
    // showing are removed first, or they would pile up each time it opens.
    if (popup->HasItem(2265)) {
        for (UINT id : {11u, 12u, 13u}) popup->RemoveItem(id);
        popup->RemoveInsertedSeparators();
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            const std::string& e = m_recent.Entry(i);
            if (e.empty()) continue;
            // The id carries the entry's index: entries 0 to 2 become 11 to 13, and an empty entry
            // leaves its number unused. Each goes directly before 2265, so they keep their order.
            popup->InsertItemBefore(2265, static_cast<UINT>(11 + i), StringToMenuFile(e).c_str());
            any = true;
        }
        if (any) popup->InsertSeparatorBefore(2265);
    }
    if (popup->HasItem(2273) && m_view.GetNumMapFormat() > 0) popup->SetSubMenu(2273, mapFormatItems());
}

std::vector<MenuItem> CFrameViewer::mapFormatItems() {
    std::vector<MenuItem> formats;
    for (int i = 0; i < m_view.GetNumMapFormat(); ++i) {
        const char* name = GetMapFormatSupport()->MFSGetMapFormatName(i);
        // The ids come from the view, the same source OnCommand compares with, so a pick finds its
        // format again.
        formats.emplace_back(static_cast<UINT>(m_view.GetMapFormatMenuID(i)), name ? name : "");
    }
    return formats;
}

UINT CFrameViewer::ShowContextMenu(CPoint screen) {
    CommandInputs in = CurrentInputs();
    std::vector<MenuItem> items = FrameContextMenu();
    // Per-view popups of command 5.
    m_contextViews.clear();
    std::vector<std::pair<int, std::vector<MenuItem>>> viewItems;
    const int n = m_view.GetNumActiveView();
    for (int k = 1; k <= n; ++k) {
        const int index = m_view.GetActiveViewIndex(k);
        std::string caption;
        std::vector<MenuItem> popupItems;
        if (!viewPopup(m_view, index, 5, caption, popupItems)) continue;
        m_contextViews.push_back(index);
        // Kept beside the menu itself, so that the chosen id can be traced back to its view after
        // the menu closes.
        viewItems.emplace_back(index, popupItems);
        items.emplace_back(0, caption, popupItems);
    }
    const UINT chosen = TrackPopupMenu(items, screen, [&](CCmdUI& ui) {
        for (const auto& [index, list] : viewItems)
            for (const MenuItem& it : list)
                if (it.id == ui.m_nID) return;  // the view's own flags
        const CommandState s = EvaluateContextItem(ui.m_nID, in);
        // The rules use the snapshot taken before the menu opened, but the progress state is read
        // at the moment the item is updated.
        ui.Enable(s.enabled && !(m_state & kStProgress));
        ui.SetCheck(s.checked);
        if (!ui.enabled())
            ui.SetReason(DisabledReasonText(ui.m_nID, WhyContextItemDisabled(ui.m_nID, in)));
    });
    // Zero means that the menu was closed without a choice.
    if (!chosen) return 0;
    for (const auto& [index, list] : viewItems) {
        for (const MenuItem& it : list) {
            if (it.id == chosen) {
                // An item of a view goes to that view and returns at once, so it never reaches
                // runCommand. If two views offer the same id, the first one listed gets it.
                m_view.ViewProc(index, 6, nullptr, chosen);
                return chosen;
            }
        }
    }
    runCommand(chosen);
    return chosen;
}
