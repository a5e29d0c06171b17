#pragma once
// The tool model of the master panel: one record per group heading or tool, built once from
// the four fixed groups of the program's menu and from the tool modules registered in
// BGlobalMapModuls. Records 0 to 3 are the fixed-group headings. After Finish the group
// indexes run from 0 over the visible groups (non-empty fixed groups, then module groups in
// the order their headings first appeared); a hidden heading has command id 0.
//
// Command ids: fixed headings base + 1 .. base + 4, built-in entries their menu ids, module
// records base + 5 upwards with one id consumed per queried tool (also a skipped one).
// A tool whose group is not 0..3, -1 or -2, or that reports -2 before any module heading,
// is left out with a line on the log.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ModuleRegistry.h"
#include "plat/wintypes.h"

struct HICON__;
using HICON = HICON__*;  // as the windowing layer declares it

using ToolEntryProc = void (*)();

// Values of ModuleInfoProc code 4.
enum ToolGroup : int32_t { kToolGroupHeading = -1, kToolGroupLastHeading = -2 };

struct MenuAndBottonData {
    int32_t id = 0;        // WM_COMMAND id; 0 for a hidden heading
    int32_t isGroup = 0;   // 1 for a heading
    int32_t group = 0;     // heading: its index; tool: its group's index
    ToolEntryProc entry = nullptr;  // null for headings
    HICON colourIcon = nullptr;
    HICON greyIcon = nullptr;
    char name[64] = {};  // button caption
    char text[64] = {};  // menu caption
};

// One item of a fixed group's popup (a built-in entry).
struct FixedItem {
    int id;
    std::string caption;
    ToolEntryProc entry;
};
struct FixedGroup {
    std::string caption;
    std::vector<FixedItem> items;  // the placeholder separator is not listed
};

// One module heading or tool as the menu bar shows it.
struct MenuBarItem {
    int id;
    std::string text;
};
struct MenuBarPopup {
    std::string caption;
    int id;  // 0 for the fixed popups; the heading's id for a module group
    std::vector<MenuBarItem> items;
};

class CToolModel {
public:
    using Log = std::function<void(const std::string&)>;
    explicit CToolModel(Log log = {}) : m_log(std::move(log)) {}

    // The fixed groups (exactly four). otherIds: ids of the remaining popups of the menu,
    // which take part in the base id (largest id + 20).
    void BuildFixedGroups(const std::vector<FixedGroup>& groups, const std::vector<int>& otherIds,
                          const std::vector<HICON>& groupIcons = {},
                          const std::vector<HICON>& entryIcons = {},
                          const std::vector<HICON>& entryGreyIcons = {});
    // Queries every tool of one complete registration (null callbacks: nothing happens,
    // false). True when the module took part.
    bool AddModule(const BGlobalMapModuls& module);
    // Counts, renumbers and hides the empty fixed groups; returns the used count.
    int Finish();

    const std::vector<MenuAndBottonData>& Records() const { return m_records; }
    int BaseId() const { return m_baseId; }
    int VisibleGroups() const { return m_visibleGroups; }
    int NonEmptyFixedGroups() const { return m_nonEmptyFixed; }
    int FixedCount(int g) const { return m_fixedCounts[g]; }

    // First record with this command id; null when none (id 0 never matches).
    const MenuAndBottonData* Find(int id) const;
    // Visible headings in record order.
    std::vector<const MenuAndBottonData*> Headings() const;
    // Tools of group j in record order; in group 0 the exit entry goes last.
    std::vector<const MenuAndBottonData*> ToolsOf(int group, ToolEntryProc exitEntry) const;
    // The menu bar: the short captions of the four fixed popups and the popups that follow
    // them (options, help), with module groups and tools placed as the panel shows them.
    std::vector<MenuBarPopup> MenuBar(const std::vector<MenuBarPopup>& shortMenu) const;

private:
    Log m_log;
    std::vector<MenuAndBottonData> m_records;
    std::vector<std::string> m_fixedCaptions;
    int m_baseId = 0;
    int m_nextId = 0;
    int m_moduleGroups = 0;
    int m_lastModuleGroup = -1;
    int m_fixedCounts[4] = {};
    int m_visibleGroups = 0;
    int m_nonEmptyFixed = 0;
};

// Copies text into a 64-character field, at most 62 characters.
void CopyToolText(char (&field)[64], const std::string& text);
