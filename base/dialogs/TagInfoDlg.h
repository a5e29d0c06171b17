#pragma once
// CTagInfoDlg: the "View Parameters" dialog (template 103) that shows the tags of an
// internal raster file: on the left its layer and one entry per tag (named from the tag
// dictionary, "NoName %d" for a dictionary tag without a name, the number otherwise), on
// the right the fields of the selected tag, each described and followed by its value
// decoded from the tag's bytes. The XML tags (1000000, 1000001) show their element tree.
//
// Everything read from the file is bounded: a tag is read only within the file and up to
// kTagInfoMaxTagBytes; a field outside the tag's bytes shows an empty value; XML trees
// are shown to kTagInfoMaxXmlDepth levels and kTagInfoMaxXmlItems lines.
//
// The dictionary (resource 136 in the user's language) is used only when the field
// description resource (124) is present and begins with "KZTD"; it goes through a unique
// temporary file that is removed once loaded.
//
// A caller that knows more about a file than the dictionary (values in the units of the
// file's coordinate system, say) may rewrite the line of any field before it is shown
// (SetFieldText): it gets the tag, the field's offset and the tag's bytes read so far.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TreeCtrlX.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class BXMLElement;

constexpr int64_t kTagInfoMaxTagBytes = 64ll << 20;
constexpr int kTagInfoMaxXmlDepth = 256;
constexpr int kTagInfoMaxXmlItems = 200000;

enum TagInfoIds {
    IDC_TAGINFO_LAYER_LABEL = 113,
    IDC_TAGINFO_TAGS = 106,
    IDC_TAGINFO_TAG_NAME = 118,
    IDC_TAGINFO_FIELDS = 445,
    IDC_TAGINFO_DICTIONARY = 122,
    IDC_TAGINFO_LIST = 131,
    IDC_TAGINFO_EDIT = 134,
    IDC_TAGINFO_GROUP = 135,  // the hidden "File Information" frame (has no id of its own)
};

// Rewrites the line shown for the field at offset of tag (description, three spaces, value).
using TagFieldText =
    std::function<void(int tag, int64_t offset, const uint8_t* bytes, int64_t size, std::string& line)>;

class CTagInfoDlg : public CDialog {
public:
    explicit CTagInfoDlg(CWnd* parent = nullptr);
    ~CTagInfoDlg() override;

    void SetPath(const char* path) { m_path = path ? path : ""; }
    void SetFieldText(TagFieldText rewrite) { m_fieldText = std::move(rewrite); }
    const std::string& GetPath() const { return m_path; }

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;

    // Steps of the initialisation and of showing a tag.
    int ReadInfoData();
    int BuildIndex();
    int RequestIndex(int count);
    const uint8_t* SeekToRec(int index) const;
    int LoadTreeData();
    int GetNumTagRec();
    HTREEITEM SearchDescription(int tagId) const;
    const char* GetFieldData(const char* text, HTREEITEM item, const CTreeCtrl& tree) const;
    int TreeReadRDPData();
    void ProcessTag(int tagId);
    void ProcessField(HTREEITEM dictItem, int depth, const uint8_t* bytes, int64_t size,
                      HTREEITEM parent);
    std::string ProcessFieldData(int64_t length, int type, int64_t offset, const uint8_t* bytes,
                                 int64_t size) const;
    int ProcessFieldXML(HTREEITEM parent, const BXMLElement* element);
    std::string GetFieldDescr(int type, int64_t length, const uint8_t* bytes, int64_t size,
                              int64_t offset) const;
    std::string AddInfoString(int64_t length, int type, int64_t offset, const uint8_t* bytes,
                              int64_t size);

    // What the left tree lists: tag ids and their items, in order.
    const std::vector<int>& FileTags() const { return m_fileTags; }
    const std::vector<HTREEITEM>& FileTagItems() const { return m_fileTagItems; }
    int DictionaryTagCount() const { return static_cast<int>(m_dictTags.size()); }
    int RecordCount() const { return static_cast<int>(m_recordOffsets.size()); }
    CTreeCtrl& TagsTree() { return m_tags; }
    CTreeCtrl& FieldsTree() { return m_fields; }
    CTreeCtrlX& Dictionary() { return m_dictionary; }
    // Replaces resource 124 (tests and the format plug-ins' own descriptions).
    void SetFieldDescriptions(std::vector<uint8_t> bytes) {
        m_descriptions = std::move(bytes);
        m_haveDescriptions = true;
    }
    int InfoStringCount() const { return m_infoStrings; }

private:
    int processXml(HTREEITEM parent, const BXMLElement* element, int depth);
    HTREEITEM insertField(const char* text, HTREEITEM parent);

    std::string m_path;
    TagFieldText m_fieldText;
    int m_shownTag = 0;
    CTreeCtrl m_tags;
    CTreeCtrl m_fields;
    CImageList m_images;
    CTreeCtrlX m_dictionary;
    std::vector<int> m_fileTags;
    std::vector<HTREEITEM> m_fileTagItems;
    std::vector<int> m_dictTags;
    std::vector<HTREEITEM> m_dictItems;
    std::vector<uint8_t> m_descriptions;
    bool m_haveDescriptions = false;
    std::vector<size_t> m_recordOffsets;
    HTREEITEM m_layerItem = nullptr;
    int m_xmlItems = 0;
    int m_infoStrings = 0;
    bool m_resizable = false;
};

// Builds the dialog for the file, shows it modally and returns the modal result.
int ModalTagInfoDlg(CWnd* parent, const char* path, TagFieldText rewrite = {});
