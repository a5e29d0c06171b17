#pragma once
// CXMLDocument: an XML document object model that keeps a loaded document's whole structure
// (comments, namespaces, untouched elements) and writes it back unchanged apart from the
// edits. Used to fill template files (the KML export).
//
// Paths are plain relative child paths of element names ("kml/Document/Folder"); a name is
// matched as written in the document, prefix included ("gx:LatLonQuad"), without regard to
// namespace declarations, so documents with a default namespace are reached by unprefixed
// paths. A leading '/' starts at the document; from a node, paths start at its children.
//
// Texts cross the interface as UTF-8. Every text copied into a caller's buffer takes the
// buffer's size: the text is cut to size - 1 bytes and terminated, and the call reports
// false when it had to cut.
//
// Node handles share ownership of the document: a handle stays valid after the document
// object that gave it is closed or destroyed. Copying a CXMLDocument shares the document.
// One thread at a time; no locking.
//
// Only the constructor throws (the C string "Unable to create XML parser object"); every
// other operation reports failure through its result and leaves the document as it was.
// Loading never fetches anything from the network and does not expand external entities.
// Load reads only a regular file (a FIFO or device is refused without being waited on) of at
// most kMaxXmlDocumentBytes; any other reads as a file that does not parse.
#include <cstddef>
#include <memory>
#include <string>

struct XMLDocumentState;

// Largest file Load reads (the KML templates hold a few kilobytes).
inline constexpr size_t kMaxXmlDocumentBytes = 64u << 20;

// A handle to one node of a document; null when empty.
class CXMLNode {
public:
    CXMLNode() = default;
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const CXMLNode& o) const { return m_node == o.m_node; }
    // Element name as written (prefix included); empty for a null handle.
    std::string Name() const;

private:
    friend class CXMLDocument;
    friend class CXMLNodeList;
    std::shared_ptr<XMLDocumentState> m_doc;
    void* m_node = nullptr;
};

// The nodes a path selects, in document order; null when the selection failed.
class CXMLNodeList {
public:
    CXMLNodeList() = default;
    explicit operator bool() const { return m_doc != nullptr; }
    long length() const;
    // Index 0 is the first match; a null handle outside the list.
    CXMLNode item(long index) const;

private:
    friend class CXMLDocument;
    std::shared_ptr<XMLDocumentState> m_doc;
    std::shared_ptr<void> m_items;  // the node addresses
};

class CXMLDocument {
public:
    CXMLDocument();
    ~CXMLDocument();
    CXMLDocument(const CXMLDocument& other);
    CXMLDocument& operator=(const CXMLDocument& other);

    void Close();

    bool Load(const char* path);
    bool LoadXML(const char* text);
    bool Save(const char* path);
    // The document's text into out (size bytes).
    bool SaveXML(char* out, size_t size);
    std::string strGetXML() const;

    CXMLNodeList GetNodes(const char* xpath);
    CXMLNodeList GetNodes(CXMLNode node, const char* xpath);
    CXMLNode GetNode(const char* xpath);
    CXMLNode GetNode(CXMLNode node, const char* xpath);

    bool GetNodeValue(const char* xpath, char* out, size_t size);
    bool GetNodeValue(CXMLNode node, char* out, size_t size);
    bool GetNodeValue(CXMLNode node, const char* xpath, char* out, size_t size);
    bool GetNodeAttribute(const char* xpath, const char* name, char* out, size_t size);

    bool SetNodeValue(const char* xpath, const char* value);
    bool SetNodeValue(CXMLNode node, const char* xpath, const char* value);
    bool SetNodeValue(CXMLNode node, const char* value);
    bool SetNodeAttribute(const char* xpath, const char* name, const char* value);
    bool SetNodeAttribute(CXMLNode node, const char* name, const char* value);

    CXMLNode AddNode(const char* xpath, const char* name);
    CXMLNode AddNode(CXMLNode parent, const char* name);
    // 0 when a text node was appended, 1 otherwise (no node, no or empty text).
    long AddText(const char* xpath, const wchar_t* text);
    long AddText(CXMLNode node, const wchar_t* text);
    bool RemoveNode(const char* xpath);
    bool RemoveNode(const char* xpath, CXMLNode child);

    double dGetValue(const char* xpath);
    int iGetValue(const char* xpath);
    std::wstring wstrGetValue(const char* xpath);

private:
    bool bOwns(const CXMLNode& node) const;
    std::shared_ptr<XMLDocumentState> m_doc;
};
