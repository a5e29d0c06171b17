#include "ToolModel.h"

#include <algorithm>
#include <cstring>

void CopyToolText(char (&field)[64], const std::string& text) {
    const size_t n = std::min<size_t>(62, text.size());
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, sizeof field - n);
}

namespace {

HICON IconAt(const std::vector<HICON>& icons, size_t i) {
    return i < icons.size() ? icons[i] : nullptr;
}

// A module's text field: zero-terminated within the buffer whatever the module wrote.
void Terminate(char (&field)[64]) { field[63] = 0; }

}  // namespace

void CToolModel::BuildFixedGroups(const std::vector<FixedGroup>& groups,
                                  const std::vector<int>& otherIds,
                                  const std::vector<HICON>& groupIcons,
                                  const std::vector<HICON>& entryIcons,
                                  const std::vector<HICON>& entryGreyIcons) {
    int largest = 0;
    for (const FixedGroup& g : groups)
        for (const FixedItem& item : g.items) largest = std::max(largest, item.id);
    for (int id : otherIds) largest = std::max(largest, id);
    m_baseId = largest + 20;
    m_nextId = m_baseId;
    m_records.clear();
    m_records.reserve(50);
    m_fixedCaptions.clear();
    m_records.resize(4);
    for (int g = 0; g < 4; ++g) {
        MenuAndBottonData& r = m_records[g];
        r.id = ++m_nextId;
        r.isGroup = 1;
        r.group = g;
        r.colourIcon = r.greyIcon = IconAt(groupIcons, g);
        const std::string caption = g < static_cast<int>(groups.size()) ? groups[g].caption : "";
        CopyToolText(r.name, caption);
        CopyToolText(r.text, caption);
        m_fixedCaptions.push_back(caption);
    }
    size_t n = 0;
    for (int g = 0; g < 4 && g < static_cast<int>(groups.size()); ++g) {
        for (const FixedItem& item : groups[g].items) {
            MenuAndBottonData r;
            r.id = item.id;
            r.group = g;
            r.entry = item.entry;
            r.colourIcon = IconAt(entryIcons, n);
            r.greyIcon = IconAt(entryGreyIcons, n);
            CopyToolText(r.name, item.caption);
            CopyToolText(r.text, item.caption);
            m_records.push_back(r);
            ++n;
        }
    }
}

bool CToolModel::AddModule(const BGlobalMapModuls& module) {
    if (!module.bComplete()) return false;
    const int count = module.m_pCount();
    for (int i = 0; i < count; ++i) {
        MenuAndBottonData r;
        r.id = ++m_nextId;  // consumed even when the tool is skipped
        void* entry = module.m_pEntry(i);
        if (!entry) continue;
        r.entry = reinterpret_cast<ToolEntryProc>(entry);
        int32_t group = 0;
        if (!module.m_pInfo(i, 1, &r.colourIcon, 0) || !module.m_pInfo(i, 2, &r.greyIcon, 0) ||
            !module.m_pInfo(i, 5, r.text, sizeof r.text) ||
            !module.m_pInfo(i, 3, r.name, sizeof r.name) || !module.m_pInfo(i, 4, &group, 0))
            continue;
        Terminate(r.text);
        Terminate(r.name);
        if (group == kToolGroupHeading) {
            auto same = std::find_if(m_records.begin() + 4, m_records.end(), [&](const auto& x) {
                return x.isGroup && x.group >= 4 && std::strcmp(x.name, r.name) == 0;
            });
            if (same != m_records.end()) {
                m_lastModuleGroup = same->group;
                continue;
            }
            r.isGroup = 1;
            r.entry = nullptr;
            r.group = 4 + m_moduleGroups++;
            m_lastModuleGroup = r.group;
        } else if (group == kToolGroupLastHeading) {
            if (m_lastModuleGroup < 0) {
                if (m_log) m_log(std::string("tool \"") + r.name + "\" names no module group; left out");
                continue;
            }
            r.group = m_lastModuleGroup;
        } else if (group >= 0 && group <= 3) {
            r.group = group;
        } else {
            if (m_log)
                m_log(std::string("tool \"") + r.name + "\" has the unknown group " +
                      std::to_string(group) + "; left out");
            continue;
        }
        if (m_records.size() == m_records.capacity()) m_records.reserve(m_records.size() + 50);
        m_records.push_back(r);
    }
    return true;
}

int CToolModel::Finish() {
    for (int g = 0; g < 4; ++g)
        m_fixedCounts[g] = static_cast<int>(std::count_if(
            m_records.begin() + 4, m_records.end(), [g](const auto& r) { return r.group == g; }));
    for (MenuAndBottonData& r : m_records)
        for (int g = 3; g >= 0; --g)
            if (m_fixedCounts[g] == 0 && r.group > g - 1) --r.group;
    m_nonEmptyFixed = 0;
    for (int g = 0; g < 4; ++g) {
        if (m_fixedCounts[g] == 0)
            m_records[g].id = 0;
        else
            ++m_nonEmptyFixed;
    }
    m_visibleGroups = static_cast<int>(std::count_if(
        m_records.begin(), m_records.end(), [](const auto& r) { return r.isGroup && r.id != 0; }));
    return static_cast<int>(m_records.size());
}

const MenuAndBottonData* CToolModel::Find(int id) const {
    if (id == 0) return nullptr;
    for (const MenuAndBottonData& r : m_records)
        if (r.id == id) return &r;
    return nullptr;
}

std::vector<const MenuAndBottonData*> CToolModel::Headings() const {
    std::vector<const MenuAndBottonData*> out;
    for (const MenuAndBottonData& r : m_records)
        if (r.isGroup && r.id != 0) out.push_back(&r);
    return out;
}

std::vector<const MenuAndBottonData*> CToolModel::ToolsOf(int group, ToolEntryProc exitEntry) const {
    std::vector<const MenuAndBottonData*> out;
    const MenuAndBottonData* exit = nullptr;
    for (const MenuAndBottonData& r : m_records) {
        if (r.isGroup || r.group != group) continue;
        if (group == 0 && exitEntry && r.entry == exitEntry && !exit)
            exit = &r;
        else
            out.push_back(&r);
    }
    if (exit) out.push_back(exit);
    return out;
}

std::vector<MenuBarPopup> CToolModel::MenuBar(const std::vector<MenuBarPopup>& shortMenu) const {
    std::vector<MenuBarPopup> bar = shortMenu;
    for (int g = 3; g >= 0; --g)
        if (m_fixedCounts[g] == 0 && g < static_cast<int>(bar.size()))
            bar.erase(bar.begin() + g);
    for (size_t k = 4; k < m_records.size(); ++k) {
        const MenuAndBottonData& r = m_records[k];
        if (r.id <= m_baseId) continue;
        const size_t p = static_cast<size_t>(r.group);
        if (r.isGroup) {
            bar.insert(bar.begin() + static_cast<std::ptrdiff_t>(std::min(p, bar.size())),
                       MenuBarPopup{r.text, r.id, {}});
        } else if (p < bar.size()) {
            auto& items = bar[p].items;
            if (p == 0 && !items.empty())
                items.insert(items.end() - 1, MenuBarItem{r.id, r.text});
            else
                items.push_back(MenuBarItem{r.id, r.text});
        }
    }
    return bar;
}
