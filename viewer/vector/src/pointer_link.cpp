// The link group of pointer dialogs: joining, member lists, passing positions on, leaving.
#include "GlobalSettings.h"
#include "PointerEXDlg.h"
#include "RDPPixelTypes.h"
#include "ShapePoint.h"

using namespace pointerdlg;

void CPointerEXDlg::BeginLink() { PointerDlgLinkMaster(this); }

void CPointerEXDlg::applyLinkRule() {
    const bool linked = checked(IDC_LINK);
    enable(IDC_MAP_MODE, linked && ViewHasGeoTags());
    enable(IDC_FILE_MODE, linked);
    enable(IDC_NEW_LINK, linked);
    if (linked)
        BeginLink();
    else
        BreakLink();
}

void CPointerEXDlg::BreakLink() {
    PointerDlgLinkMaster(nullptr);
    if (m_count == 1) return;
    CPointerEXDlgVirtual* others[kMaxMembers] = {};
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] != this) others[n++] = m_members[i];
    PointerMemberRecord record{others, n, -1};
    m_count = 1;
    m_members[0] = this;
    for (int i = 0; i < n; ++i)
        if (::IsWindow(others[i]->GetSafeHwnd()))
            others[i]->SendMessage(kLinkMessage, kMemberList, reinterpret_cast<LPARAM>(&record));
}

void CPointerEXDlg::sendToOthers(WPARAM code, LPARAM lParam) {
    // A copy: a member may change this dialog's list while it handles the message.
    CPointerEXDlgVirtual* members[kMaxMembers];
    const int n = m_count;
    for (int i = 0; i < n; ++i) members[i] = m_members[i];
    for (int i = 0; i < n; ++i)
        if (members[i] != this && ::IsWindow(members[i]->GetSafeHwnd()))
            members[i]->SendMessage(kLinkMessage, code, lParam);
}

bool CPointerEXDlg::joinConditions() {
    auto* master = static_cast<CPointerEXDlgVirtual*>(PointerDlgLinkMaster());
    if (!master || master == this || m_count != 1) return false;
    return !(master->IsMapLink() && !ViewHasGeoTags());
}

void CPointerEXDlg::join(CPointerEXDlgVirtual* dialog) {
    if (!dialog) return;
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] == dialog) return;
    if (m_count >= kMaxMembers) return;
    m_members[m_count++] = dialog;
    PointerDlgLinkMaster(nullptr);
    SPoint p = spinPosition();
    if (IsMapLink() && m_view) m_view->FileToMap(p, 0, false);
    PointerMemberRecord record{m_members, m_count, IsMapLink()};
    sendToOthers(kMemberList, reinterpret_cast<LPARAM>(&record));
    dialog->SendMessage(kLinkMessage, kMoveTo, reinterpret_cast<LPARAM>(&p));
}

void CPointerEXDlg::takeMemberList(const PointerMemberRecord& record) {
    const int n = record.count < 0 ? 0 : (record.count > kMaxMembers ? kMaxMembers : record.count);
    CPointerEXDlgVirtual* copy[kMaxMembers];
    for (int i = 0; i < n; ++i) copy[i] = record.members[i];
    m_count = n;
    for (int i = 0; i < n; ++i) m_members[i] = copy[i];
    if (m_count == 0) {
        m_count = 1;
        m_members[0] = this;
    }
    if (record.mode != -1) {
        setChecked(IDC_MAP_MODE, record.mode == 1);
        setChecked(IDC_FILE_MODE, record.mode == 0);
    }
    bool allGeo = true;
    for (int i = 0; i < m_count; ++i)
        if (!m_members[i]->ViewHasGeoTags()) allGeo = false;
    enable(IDC_MAP_MODE, allGeo);
    if (m_count == 1) {
        setChecked(IDC_LINK, false);
        applyLinkRule();
    } else if (!checked(IDC_LINK)) {
        setChecked(IDC_LINK, true);
        applyLinkRule();
        PointerDlgLinkMaster(nullptr);
    }
}

void CPointerEXDlg::onFileMode() {
    if (checked(IDC_MAP_MODE)) {
        PointerMemberRecord record{m_members, m_count, 0};
        sendToOthers(kMemberList, reinterpret_cast<LPARAM>(&record));
        SPoint p = spinPosition();
        sendToOthers(kMoveTo, reinterpret_cast<LPARAM>(&p));
        setChecked(IDC_MAP_MODE, false);
    }
    setChecked(IDC_FILE_MODE, true);
}

void CPointerEXDlg::onMapMode() {
    if (checked(IDC_FILE_MODE)) {
        SPoint p = spinPosition();
        if (m_view) m_view->FileToMap(p, 0, false);
        PointerMemberRecord record{m_members, m_count, 1};
        sendToOthers(kMemberList, reinterpret_cast<LPARAM>(&record));
        sendToOthers(kMoveTo, reinterpret_cast<LPARAM>(&p));
        setChecked(IDC_FILE_MODE, false);
    }
    setChecked(IDC_MAP_MODE, true);
}

LRESULT CPointerEXDlg::OnPointerLink(WPARAM code, LPARAM lParam) {
    switch (code) {
        case kPaintSwatch:
            paintSwatch();
            break;
        case kJoinRequest: {
            // The requester names itself by its window: it may have closed since it asked.
            auto* d = dynamic_cast<CPointerEXDlgVirtual*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
            if (d) join(d);
            break;
        }
        case kMemberList:
            if (lParam) takeMemberList(*reinterpret_cast<const PointerMemberRecord*>(lParam));
            break;
        case kMoveTo: {
            if (!lParam || !m_pointer || !m_view) break;
            SPoint p = *reinterpret_cast<const SPoint*>(lParam);
            // A map position this image cannot place leaves the pointer where it is.
            if (IsMapLink() && !m_view->MapToFile(p, 0)) break;
            m_view->AffineDirect(p, 0);
            m_echo = 1;
            m_pointer->SetPos(iRound(p.x), iRound(p.y));
            break;
        }
        default:
            break;
    }
    return 0;
}
