#include "TagInfoDlg.h"

#include "DialogIcons.h"
#include "plat/module.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <fstream>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "NewTimePrec.h"
#include "RDPRead.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "ResourceStrings.h"
#include "TagMemInfo.h"
#include "TreeText.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace {

constexpr int kDays = 258;
constexpr int kSeconds = 259;
constexpr int kLayer = 260;
constexpr int kXmlTag1 = 1000000;
constexpr int kXmlTag2 = 1000001;
constexpr int kXmlNodeEvery = 2000;

DlgTemplate makeTemplate(const char* caption, const char* layer, const char* tag,
                         const char* info, const char* ok) {
    DlgTemplate t;
    t.caption = caption;
    t.cx = 400;
    t.cy = 190;
    t.fontName = "MS Sans Serif";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    const DWORD tree = WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                       TVS_SHOWSELALWAYS;
    t.items = {
        {IDC_TAGINFO_LAYER_LABEL, DlgCtl::Static, layer, 6, 12, 116, 8},
        {IDC_TAGINFO_TAGS, DlgCtl::TreeCtrl, "", 6, 24, 138, 140, tree},
        // As wide as the fields below it: the longest tag names ("Тег минимума/максимума
        // действительной и мнимой части") fit.
        {IDC_TAGINFO_TAG_NAME, DlgCtl::Static, tag, 148, 12, 244, 8},
        {IDC_TAGINFO_FIELDS, DlgCtl::TreeCtrl, "", 147, 24, 245, 140, tree},
        {IDOK, DlgCtl::DefButton, ok, 175, 172, 50, 12, WS_TABSTOP},
        {IDC_TAGINFO_GROUP, DlgCtl::GroupBox, info, 8, 0, 486, 168},
        {IDC_TAGINFO_LIST, DlgCtl::ListBox, "", 441, 180, 8, 9},
        {IDC_TAGINFO_EDIT, DlgCtl::Edit, "", 459, 177, 6, 12},
    };
    return t;
}

const DlgTemplate* tagTemplate() {
    static const DlgTemplate en =
        makeTemplate("View Parameters", "Layer Name", "Tag Name", "File Information", "OK");
    static const DlgTemplate ru =
        makeTemplate("Просмотр параметров", "Имя слоя", "Имя тега", "Информация о файле", "ОК");
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

template <typename T>
bool readAt(const uint8_t* bytes, int64_t size, int64_t offset, T& out) {
    if (!bytes || offset < 0 || offset > size || size - offset < static_cast<int64_t>(sizeof(T)))
        return false;
    std::memcpy(&out, bytes + offset, sizeof(T));
    return true;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string realText(double v, bool alwaysFixed, bool single) {
    const double a = std::fabs(v);
    const double low = single ? static_cast<double>(0.00001f) : 0.00001;
    if (alwaysFixed || (a > low && a < 99999)) return format(" %f ", v);
    return format(" %g ", v);
}

}  // namespace

CTagInfoDlg::CTagInfoDlg(CWnd* parent) : CDialog(tagTemplate(), parent) {}

CTagInfoDlg::~CTagInfoDlg() = default;

BOOL CTagInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tags.SubclassDlgItem(IDC_TAGINFO_TAGS, this);
    m_fields.SubclassDlgItem(IDC_TAGINFO_FIELDS, this);
    // Images 0/1 draw the layer (normal, selected), 2/3 a tag.
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 10);
    for (unsigned id : {kIconLayer, kIconLayer, kIconTag, kIconTagSelected})
        m_images.Add(LoadIcon(plat::ThisModule(), id));
    m_tags.SetImageList(&m_images, TVSIL_NORMAL);
    // The hidden dictionary tree.
    m_dictionary.Create(WS_CHILD, CRect(0, 0, 10, 10), this, IDC_TAGINFO_DICTIONARY);
    for (int id : {IDC_TAGINFO_GROUP, IDC_TAGINFO_LIST, IDC_TAGINFO_EDIT})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    if (!m_haveDescriptions) {
        if (const plat::BinaryResource* r =
                plat::FindResourceData("BINARY", kRDPFieldDescriptionsId)) {
            m_descriptions = r->bytes;
            m_haveDescriptions = true;
        }
    }
    ReadInfoData();
    TreeReadRDPData();
    m_resizable = true;
    return TRUE;
}

int CTagInfoDlg::ReadInfoData() {
    m_recordOffsets.clear();
    m_dictTags.clear();
    m_dictItems.clear();
    if (!m_haveDescriptions || m_descriptions.size() < 8 ||
        std::memcmp(m_descriptions.data(), "KZTD", 4) != 0)
        return 0;
    int32_t count = 0;
    std::memcpy(&count, m_descriptions.data() + 4, 4);
    if (count < 0) return 0;
    RequestIndex(count);
    BuildIndex();
    LoadTreeData();
    GetNumTagRec();
    return 1;
}

int CTagInfoDlg::RequestIndex(int count) {
    // Room in steps of 1024 entries, never more than the resource can hold.
    const size_t most = m_descriptions.size() / 8;
    const size_t want = std::min<size_t>(static_cast<size_t>(count), most);
    m_recordOffsets.reserve((want / 1024 + 1) * 1024);
    return static_cast<int>(want);
}

int CTagInfoDlg::BuildIndex() {
    int32_t count = 0;
    std::memcpy(&count, m_descriptions.data() + 4, 4);
    size_t at = 8;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        if (at + 8 > m_descriptions.size()) break;
        std::memcpy(&length, m_descriptions.data() + at, 4);
        if (length < 8 || static_cast<size_t>(length) > m_descriptions.size() - at) break;
        m_recordOffsets.push_back(at);
        at += static_cast<size_t>(length);
    }
    return static_cast<int>(m_recordOffsets.size());
}

const uint8_t* CTagInfoDlg::SeekToRec(int index) const {
    if (index <= 0 || index > static_cast<int>(m_recordOffsets.size())) return nullptr;
    return m_descriptions.data() + m_recordOffsets[static_cast<size_t>(index - 1)];
}

int CTagInfoDlg::LoadTreeData() {
    const plat::BinaryResource* r =
        plat::FindResourceData("BINARY", kRDPTagDictionaryId, plat::UiLanguage());
    if (!r) return 0;
    std::string path;
    if (plat::CreateTempFile(path, "tags", ".tfd") != 0) return 0;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r->bytes.data()),
                  static_cast<std::streamsize>(r->bytes.size()));
    }
    const int n = m_dictionary.LoadFile(path.c_str());
    std::remove(path.c_str());
    return n;
}

int CTagInfoDlg::GetNumTagRec() {
    m_dictTags.clear();
    m_dictItems.clear();
    HTREEITEM root = m_dictionary.GetRootItem();
    if (!root) return 0;
    for (HTREEITEM c = m_dictionary.GetChildItem(root); c; c = m_dictionary.GetNextSiblingItem(c)) {
        m_dictItems.push_back(c);
        m_dictTags.push_back(std::atoi(m_dictionary.GetItemText(c).GetString()));
    }
    return static_cast<int>(m_dictTags.size());
}

HTREEITEM CTagInfoDlg::SearchDescription(int tagId) const {
    for (size_t i = 0; i < m_dictTags.size(); ++i)
        if (m_dictTags[i] == tagId) return m_dictItems[i];
    return nullptr;
}

const char* CTagInfoDlg::GetFieldData(const char* text, HTREEITEM item,
                                      const CTreeCtrl& tree) const {
    if (!item || !text) return nullptr;
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == text) return reinterpret_cast<const char*>(tree.GetItemData(c));
    return nullptr;
}

int CTagInfoDlg::TreeReadRDPData() {
    m_fileTags.clear();
    m_fileTagItems.clear();
    m_tags.DeleteAllItems();
    m_layerItem = m_tags.InsertItem((GetResourceString(kLayer) + " 1").GetString(), 0, 1, TVI_ROOT,
                                    TVI_FIRST);
    RDPReader reader;
    if (m_path.empty() || reader.iOpen(m_path.c_str()) != 0) return 0;
    std::vector<TagMemInfo> tags;
    reader.iGetTags(tags, 0, INT_MAX, 0);
    std::vector<int> ids;
    for (const auto& t : tags) ids.push_back(t.id);
    reader.Close();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) {
        std::string name;
        if (HTREEITEM d = SearchDescription(id)) {
            const char* n = GetFieldData("Name", d, m_dictionary);
            name = n ? n : format("NoName %d", id);
        } else {
            name = format("%d", id);
        }
        m_fileTags.push_back(id);
        m_fileTagItems.push_back(m_tags.InsertItem(name.c_str(), 2, 3, m_layerItem));
    }
    m_tags.Expand(m_layerItem, TVE_EXPAND);
    return static_cast<int>(ids.size());
}

BOOL CTagInfoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_TAGINFO_TAGS) &&
        hdr->code == TVN_SELCHANGED) {
        m_fields.DeleteAllItems();
        SetDlgItemText(IDC_TAGINFO_TAG_NAME, "");
        const HTREEITEM sel = m_tags.GetSelectedItem();
        for (size_t i = 0; i < m_fileTagItems.size(); ++i)
            if (m_fileTagItems[i] == sel) ProcessTag(m_fileTags[i]);
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CTagInfoDlg::ProcessTag(int tagId) {
    m_shownTag = tagId;
    m_fields.DeleteAllItems();
    m_xmlItems = 0;
    const HTREEITEM d = SearchDescription(tagId);
    const char* name = d ? reinterpret_cast<const char*>(m_dictionary.GetItemData(d)) : nullptr;
    SetDlgItemText(IDC_TAGINFO_TAG_NAME, name ? name : "");
    // The tag's own length, bounded by the file (GetSizeTag refuses records past its end).
    const int64_t size = GetSizeTag(m_path.c_str(), tagId);
    const int64_t fileSize = plat::FileSize(m_path);
    if (size <= 0 || size > kTagInfoMaxTagBytes || (fileSize >= 0 && size > fileSize)) return;
    if (tagId == kXmlTag1 || tagId == kXmlTag2) {
        std::vector<uint8_t> buf(static_cast<size_t>(size) + 16, 0);
        if (!GetTag(m_path.c_str(), tagId, static_cast<int>(size), buf.data()) || size < 4) return;
        BFStringA text;
        text.iSetString(static_cast<int>(size - 4), reinterpret_cast<const char*>(buf.data() + 4));
        BXMLElement root;
        if (iParseXML(text, root) == 0) ProcessFieldXML(TVI_ROOT, &root);
        return;
    }
    std::vector<uint8_t> buf(static_cast<size_t>(size), 0);
    if (!GetTag(m_path.c_str(), tagId, static_cast<int>(size), buf.data())) return;
    if (d) ProcessField(d, 0, buf.data(), size, TVI_ROOT);
}

void CTagInfoDlg::ProcessField(HTREEITEM item, int depth, const uint8_t* bytes, int64_t size,
                               HTREEITEM parent) {
    if (static_cast<size_t>(depth) > kTreeTextMaxDepth) return;
    int64_t length = 0, offset = 0;
    int type = 0;
    bool haveLength = false, haveType = false, haveOffset = false;
    for (HTREEITEM c = m_dictionary.GetChildItem(item); c; c = m_dictionary.GetNextSiblingItem(c)) {
        const CString text = m_dictionary.GetItemText(c);
        const char* data = reinterpret_cast<const char*>(m_dictionary.GetItemData(c));
        if (m_dictionary.ItemHasChildren(c)) {
            HTREEITEM first = m_dictionary.GetChildItem(c);
            HTREEITEM under = parent;
            if (first && m_dictionary.ItemHasChildren(first))
                under = insertField(data ? data : "", parent);
            if (!under) return;
            ProcessField(c, depth + 1, bytes, size, under);
            continue;
        }
        const long long v = data ? std::strtoll(data, nullptr, 10) : 0;
        if (text == "Length")
            length = v, haveLength = true;
        else if (text == "Type")
            type = static_cast<int>(v), haveType = true;
        else if (text == "Offset")
            offset = v, haveOffset = true;
        if (haveLength && haveType && haveOffset) {
            const char* descr = reinterpret_cast<const char*>(m_dictionary.GetItemData(item));
            std::string line = std::string(descr ? descr : "") + "   " +
                               ProcessFieldData(length, type, offset, bytes, size);
            if (m_fieldText) m_fieldText(m_shownTag, offset, bytes, size, line);
            insertField(line.c_str(), parent);
            haveLength = haveType = haveOffset = false;
        }
    }
}

HTREEITEM CTagInfoDlg::insertField(const char* text, HTREEITEM parent) {
    return m_fields.InsertItem(text, parent);
}

std::string CTagInfoDlg::ProcessFieldData(int64_t length, int type, int64_t offset,
                                          const uint8_t* bytes, int64_t size) const {
    if (!bytes || length < 0 || offset < 0 || offset > size || length > size - offset)
        return std::string();
    switch (type) {
        case 1: {
            uint8_t v;
            return readAt(bytes, size, offset, v) ? format(" %d ", v) : std::string();
        }
        case 2: {
            int8_t v;
            return readAt(bytes, size, offset, v) ? format(" %d ", v) : std::string();
        }
        case 3: {
            uint16_t v;
            return readAt(bytes, size, offset, v) ? format(" %hu ", v) : std::string();
        }
        case 4: {
            int16_t v;
            return readAt(bytes, size, offset, v) ? format(" %hd ", v) : std::string();
        }
        case 5: {
            uint32_t v;
            return readAt(bytes, size, offset, v) ? format(" %lu ", static_cast<unsigned long>(v))
                                                  : std::string();
        }
        case 6: {
            int32_t v;
            return readAt(bytes, size, offset, v) ? format(" %ld ", static_cast<long>(v))
                                                  : std::string();
        }
        case 7: {
            float v;
            return readAt(bytes, size, offset, v) ? realText(v, false, true) : std::string();
        }
        case 8: {
            double v;
            return readAt(bytes, size, offset, v) ? realText(v, false, false) : std::string();
        }
        case 9: {
            int32_t day;
            double sec;
            if (!readAt(bytes, size, offset, day) || !readAt(bytes, size, offset + 4, sec))
                return std::string();
            return " " + std::string(GetResourceString(kDays).GetString()) +
                   format(": %ld ", static_cast<long>(day)) +
                   GetResourceString(kSeconds).GetString() + format(": %f", sec);
        }
        case 10: {
            std::string s(reinterpret_cast<const char*>(bytes + offset),
                          static_cast<size_t>(length));
            const size_t z = s.find('\0');
            if (z != std::string::npos) s.resize(z);
            const size_t first = s.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : s.substr(first);
        }
        default:
            return std::string();
    }
}

std::string CTagInfoDlg::GetFieldDescr(int type, int64_t length, const uint8_t* bytes, int64_t size,
                                       int64_t offset) const {
    if (!bytes || length < 0 || offset < 0 || offset > size || length > size - offset)
        return std::string();
    if (type == 7) {
        float v;
        return readAt(bytes, size, offset, v) ? realText(v, true, true) : std::string();
    }
    if (type == 8) {
        double v;
        return readAt(bytes, size, offset, v) ? realText(v, true, false) : std::string();
    }
    if (type == 10) {
        std::string s(reinterpret_cast<const char*>(bytes + offset), static_cast<size_t>(length));
        const size_t z = s.find('\0');
        if (z != std::string::npos) s.resize(z);
        return s;
    }
    return ProcessFieldData(length, type, offset, bytes, size);
}

std::string CTagInfoDlg::AddInfoString(int64_t length, int type, int64_t offset,
                                       const uint8_t* bytes, int64_t size) {
    ++m_infoStrings;
    return ProcessFieldData(length, type, offset, bytes, size);
}

int CTagInfoDlg::ProcessFieldXML(HTREEITEM parent, const BXMLElement* element) {
    return processXml(parent, element, 0);
}

int CTagInfoDlg::processXml(HTREEITEM parent, const BXMLElement* element, int depth) {
    if (!element) return 2;
    if (depth > kTagInfoMaxXmlDepth) return 0;
    const auto insert = [&](const std::string& text, HTREEITEM under) -> HTREEITEM {
        if (m_xmlItems >= kTagInfoMaxXmlItems) return nullptr;
        ++m_xmlItems;
        return m_fields.InsertItem(text.c_str(), under);
    };
    for (int i = 0; i < element->iGetCountAttr(); ++i) {
        const BXMLAttr* a = element->pGetAttr(i);
        if (!a) continue;
        if (!insert(std::string(static_cast<const char*>(a->m_bfsaName)) + " = " +
                        static_cast<const char*>(a->m_bfsaValue),
                    parent))
            return 3;
    }
    HTREEITEM current = parent;
    for (int i = 0; i < element->iGetCountEl(); ++i) {
        if (i > 0 && i % kXmlNodeEvery == 0) {
            current = insert(format("...>=%d", i), current);
            if (!current) return 3;
        }
        const BXMLElement* child = element->pGetEl(i);
        if (!child) continue;
        std::string line = static_cast<const char*>(child->m_bfsaName);
        if (!child->m_bfsaText.IsEmpty())
            line += std::string("->") + static_cast<const char*>(child->m_bfsaText);
        HTREEITEM item = insert(line, current);
        if (!item) return 3;
        const int r = processXml(item, child, depth + 1);
        if (r == 3) return 3;
    }
    return 0;
}

void CTagInfoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (!m_resizable) return;
    CRect fields, tags, ok;
    CWnd* okButton = GetDlgItem(IDOK);
    if (!m_fields.GetSafeHwnd() || !m_tags.GetSafeHwnd() || !okButton) return;
    m_fields.GetWindowRect(&fields);
    ScreenToClient(&fields);
    m_tags.GetWindowRect(&tags);
    ScreenToClient(&tags);
    okButton->GetWindowRect(&ok);
    ScreenToClient(&ok);
    m_fields.MoveWindow(fields.left, fields.top, std::max(1, cx - 20 - fields.left),
                        std::max(1, cy - 50 - fields.top));
    // The tag's name above the fields ends where they end.
    if (CWnd* name = GetDlgItem(IDC_TAGINFO_TAG_NAME)) {
        CRect r;
        name->GetWindowRect(&r);
        ScreenToClient(&r);
        name->MoveWindow(r.left, r.top, std::max(1, cx - 20 - r.left), r.Height());
    }
    m_tags.MoveWindow(tags.left, tags.top, tags.Width(), std::max(1, cy - 50 - tags.top));
    okButton->MoveWindow(ok.left, cy - 15 - ok.Height(), ok.Width(), ok.Height());
}

int ModalTagInfoDlg(CWnd* parent, const char* path, TagFieldText rewrite) {
    CTagInfoDlg dlg(parent);
    dlg.SetPath(path);
    dlg.SetFieldText(std::move(rewrite));
    return static_cast<int>(dlg.DoModal());
}
