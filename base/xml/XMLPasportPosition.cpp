// Position section of the product passport written into a tree.
#include <utility>

#include "BXMLElement.h"
#include "XMLPasportPositionLevel0_2.h"

void XMLPasportPositionLevel0_2::AddTag(BXMLElementW& parent, const wchar_t* name) const {
    BXMLElementW* s = parent.iAddEl();
    if (!s) return;
    s->m_wstrName = name;
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"aNWLat", s_wstrFromLat(m_NWLat)},   {L"aNWLong", s_wstrFromLong(m_NWLong)},
        {L"aNELat", s_wstrFromLat(m_NELat)},   {L"aNELong", s_wstrFromLong(m_NELong)},
        {L"aSELat", s_wstrFromLat(m_SELat)},   {L"aSELong", s_wstrFromLong(m_SELong)},
        {L"aSWLat", s_wstrFromLat(m_SWLat)},   {L"aSWLong", s_wstrFromLong(m_SWLong)},
        {L"aMidLat", s_wstrFromLat(m_MidLat)}, {L"aMidLong", s_wstrFromLong(m_MidLong)},
    };
    for (const auto& v : values) {
        BXMLElementW* e = s->iAddEl();
        if (!e) continue;
        e->m_wstrName = v.first;
        e->m_wstrText = v.second;
    }
}
