// The document object model over libxml2.
#include "XMLDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "plat/file_checks.h"
#include "plat/status.h"
#include "plat/text.h"

// The state that documents, node handles and node lists hold together through shared_ptr.
// Whichever lets go last frees the trees, so a raw node pointer stays usable after Close.
struct XMLDocumentState {
    xmlDocPtr doc = nullptr;
    std::vector<xmlDocPtr> retired;  // documents replaced by a later load; nodes may still point in
    std::vector<xmlNodePtr> removed;  // unlinked nodes that handles may still hold
    // Unlinked nodes go first: xmlFreeNode looks at the node's document to decide whether its
    // strings belong to the document's dictionary, so the documents must still exist then. They
    // are no longer part of a tree, so xmlFreeDoc does not reach them again.
    ~XMLDocumentState() {
        for (xmlNodePtr n : removed) xmlFreeNode(n);
        for (xmlDocPtr d : retired) xmlFreeDoc(d);
        if (doc) xmlFreeDoc(doc);
    }
    // The old tree is kept, not freed, because handles into it may be in use. Repeated loads on
    // one object therefore add up in memory until the state goes. Callers pass a successfully
    // parsed document, so a failed load never gets here.
    void Replace(xmlDocPtr next) {
        if (doc) retired.push_back(doc);
        doc = next;
    }
};

namespace {

using NodeVector = std::vector<xmlNodePtr>;

// NONET forbids network access. The two NO options silence libxml2's messages, so a failure shows
// only as a null document. XML_PARSE_NOENT is absent, so entity references are not substituted,
// and without XML_PARSE_RECOVER malformed text yields no tree.
const int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_BIG_LINES;

// Qualified name of an element as written: prefix:local.
std::string QName(xmlNodePtr n) {
    std::string name;
    // libxml2 splits a parsed name into a local part and a namespace record. For gx:LatLonQuad the
    // prefix is "gx"; a default namespace has a null prefix and adds nothing.
    if (n->ns && n->ns->prefix) {
        name = reinterpret_cast<const char*>(n->ns->prefix);
        name += ':';
    }
    if (n->name) name += reinterpret_cast<const char*>(n->name);
    return name;
}

// Empty parts are dropped, so "/kml//Document/" gives the two steps kml and Document. The leading
// slash has its meaning in SelectFrom, not here.
std::vector<std::string> Steps(const char* path) {
    std::vector<std::string> steps;
    std::string cur;
    for (const char* p = path; *p; ++p) {
        if (*p == '/') {
            if (!cur.empty()) steps.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) steps.push_back(cur);
    return steps;
}

// Every node reached from start by the child steps of path, in document order.
void Select(xmlNodePtr start, const std::vector<std::string>& steps, size_t k, NodeVector& out,
            bool firstOnly) {
    // All steps are matched, so start is itself a result. The recursion goes no deeper than the
    // number of steps, whatever the depth of the document.
    if (k == steps.size()) {
        out.push_back(start);
        return;
    }
    for (xmlNodePtr c = start->children; c; c = c->next) {
        // Ends the scan of the siblings at this level once a deeper call has found a match.
        if (firstOnly && !out.empty()) return;
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string& s = steps[k];
        // "*" stands for an element of any name. Every match is followed, not just the first, so
        // a/b finds the b children of all a siblings.
        if (s == "*" || QName(c) == s) Select(c, steps, k + 1, out, firstOnly);
    }
}

NodeVector SelectFrom(xmlNodePtr start, const char* path, bool firstOnly) {
    NodeVector out;
    if (!start || !path) return out;
    // xmlDoc and xmlNode begin with the same fields, children among them, which lets the document
    // pose as a node. A leading slash thus leaves the given node and starts at its document.
    if (path[0] == '/' && start->doc) start = reinterpret_cast<xmlNodePtr>(start->doc);
    const std::vector<std::string> steps = Steps(path);
    // An empty path or "/" selects nothing; otherwise Select would return the starting point,
    // which can be the document and not an element.
    if (steps.empty()) return out;
    Select(start, steps, 0, out, firstOnly);
    return out;
}

// Counts in bytes. "12.7" with size 5 fits and returns true; with size 3 it stores "12" and
// returns false. A null buffer or size 0 fails without writing.
bool CopyOut(const std::string& text, char* out, size_t size) {
    if (!out || size == 0) return false;
    const size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n == text.size();
}

// Joins the text of the node and its descendants. xmlNodeGetContent returns memory the caller
// owns, hence the copy and xmlFree; null becomes an empty string.
std::string Content(xmlNodePtr n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    if (c) xmlFree(c);
    return s;
}

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

bool SetText(xmlNodePtr n, const char* value) {
    if (!n || !value) return false;
    if (n->type == XML_ELEMENT_NODE) {
        // The content becomes one text node, taken literally.
        xmlNodePtr c = n->children;
        while (c) {
            // The successor must be read before the node is unlinked and freed.
            xmlNodePtr next = c->next;
            xmlUnlinkNode(c);
            xmlFreeNode(c);
            c = next;
        }
        // An empty value leaves the element without children, so it is written as an empty
        // element.
        if (!*value) return true;
        // xmlNewDocText does not interpret entities, so "x & <y>" is stored as it stands and
        // escaped when the document is written.
        xmlNodePtr t = xmlNewDocText(n->doc, X(value));
        return t && xmlAddChild(n, t) != nullptr;
    }
    xmlChar* escaped = xmlEncodeSpecialChars(n->doc, X(value));
    xmlNodeSetContent(n, escaped);
    xmlFree(escaped);
    return true;
}

}  // namespace

std::string CXMLNode::Name() const {
    return m_node ? QName(static_cast<xmlNodePtr>(m_node)) : std::string();
}

// A list that failed and a list without matches both give 0; the list's bool conversion tells them
// apart.
long CXMLNodeList::length() const {
    return m_items ? static_cast<long>(static_cast<NodeVector*>(m_items.get())->size()) : 0;
}

CXMLNode CXMLNodeList::item(long index) const {
    CXMLNode n;
    if (!m_items || index < 0 || index >= length()) return n;
    // The handle takes its own share of the state, so it may outlive this list.
    n.m_doc = m_doc;
    n.m_node = (*static_cast<NodeVector*>(m_items.get()))[static_cast<size_t>(index)];
    return n;
}

CXMLDocument::CXMLDocument() {
    // Can be called repeatedly; after the first call it has no further effect.
    xmlInitParser();
    try {
        m_doc = std::make_shared<XMLDocumentState>();
    } catch (...) {
        // The thrown type is const char*, so a handler for std::exception does not catch it.
        throw "Unable to create XML parser object";
    }
}

CXMLDocument::~CXMLDocument() = default;
// Copying shares the state and not just its content: a load or edit through one object is visible
// through the other.
CXMLDocument::CXMLDocument(const CXMLDocument& other) = default;
CXMLDocument& CXMLDocument::operator=(const CXMLDocument& other) = default;

// Lets go of this object's share only; copies and handles keep theirs. Afterwards m_doc is null
// and loads return false until another document is assigned to this object.
void CXMLDocument::Close() {
    m_doc.reset();
}

// Guards the calls that take a handle: it rejects empty handles, handles from another document and
// any handle after Close. The test is on the shared state, so a handle from a copy passes, and so
// does one into a tree that a later load replaced.
bool CXMLDocument::bOwns(const CXMLNode& node) const {
    return m_doc && node.m_node && node.m_doc == m_doc;
}

bool CXMLDocument::Load(const char* path) {
    if (!m_doc || !path) return false;
    // The file is read as an input (a FIFO or device is refused, not waited on) and parsed
    // from memory.
    std::string text;
    // An empty file is refused here, before parsing. The size limit also keeps the length well
    // within int for the cast below.
    if (plat::ReadInputFile(path, kMaxXmlDocumentBytes, text) != plat::kOk || text.empty())
        return false;
    xmlDocPtr d = xmlReadMemory(text.data(), static_cast<int>(text.size()), path, nullptr,
                                kParseOptions);
    if (!d) return false;
    // Reached only with a complete new tree, so a failed load leaves the current document in
    // place.
    m_doc->Replace(d);
    return true;
}

// The text is taken as UTF-8 even if its declaration names another encoding, whereas Load passes
// no encoding and lets the file decide.
bool CXMLDocument::LoadXML(const char* text) {
    if (!m_doc || !text) return false;
    xmlDocPtr d =
        xmlReadMemory(text, static_cast<int>(std::strlen(text)), nullptr, "UTF-8", kParseOptions);
    if (!d) return false;
    m_doc->Replace(d);
    return true;
}

bool CXMLDocument::Save(const char* path) {
    if (!m_doc || !m_doc->doc || !path) return false;
    // xmlSaveFileEnc returns the number of bytes written, or -1 on failure.
    return xmlSaveFileEnc(path, m_doc->doc, "UTF-8") >= 0;
}

std::string CXMLDocument::strGetXML() const {
    if (!m_doc || !m_doc->doc) return std::string();
    xmlChar* mem = nullptr;
    int size = 0;
    // libxml2 allocates the buffer and reports its length; on failure mem stays null and the
    // result is empty.
    xmlDocDumpMemoryEnc(m_doc->doc, &mem, &size, "UTF-8");
    std::string s =
        mem ? std::string(reinterpret_cast<const char*>(mem), static_cast<size_t>(size)) : "";
    if (mem) xmlFree(mem);
    return s;
}

bool CXMLDocument::SaveXML(char* out, size_t size) {
    // Without a document the buffer is left untouched, unlike when the text is too long and a cut
    // version is stored.
    if (!m_doc || !m_doc->doc) return false;
    return CopyOut(strGetXML(), out, size);
}

namespace {
xmlNodePtr DocNode(XMLDocumentState* s) {
    return s && s->doc ? reinterpret_cast<xmlNodePtr>(s->doc) : nullptr;
}
}  // namespace

CXMLNodeList CXMLDocument::GetNodes(const char* xpath) {
    CXMLNodeList list;
    xmlNodePtr root = DocNode(m_doc.get());
    if (!root || !xpath) return list;
    // Set before the search, so a path without matches still gives a valid list of length 0. A
    // null list means no document or no path.
    list.m_doc = m_doc;
    // The vector is held as shared_ptr<void>, which keeps libxml2 types out of the header and
    // still destroys it as a NodeVector.
    list.m_items = std::make_shared<NodeVector>(SelectFrom(root, xpath, false));
    return list;
}

CXMLNodeList CXMLDocument::GetNodes(CXMLNode node, const char* xpath) {
    CXMLNodeList list;
    if (!bOwns(node) || !xpath) return list;
    list.m_doc = m_doc;
    list.m_items = std::make_shared<NodeVector>(
        SelectFrom(static_cast<xmlNodePtr>(node.m_node), xpath, false));
    return list;
}

CXMLNode CXMLDocument::GetNode(const char* xpath) {
    CXMLNode n;
    // Needs no checks of its own: DocNode gives null when nothing is loaded, and SelectFrom
    // returns no nodes for a null start or path.
    const NodeVector v = SelectFrom(DocNode(m_doc.get()), xpath, true);
    if (v.empty()) return n;
    n.m_doc = m_doc;
    n.m_node = v.front();
    return n;
}

CXMLNode CXMLDocument::GetNode(CXMLNode node, const char* xpath) {
    CXMLNode n;
    if (!bOwns(node)) return n;
    const NodeVector v = SelectFrom(static_cast<xmlNodePtr>(node.m_node), xpath, true);
    if (v.empty()) return n;
    n.m_doc = m_doc;
    n.m_node = v.front();
    return n;
}

bool CXMLDocument::GetNodeValue(const char* xpath, char* out, size_t size) {
    CXMLNode n = GetNode(xpath);
    return n && CopyOut(Content(static_cast<xmlNodePtr>(n.m_node)), out, size);
}

bool CXMLDocument::GetNodeValue(CXMLNode node, char* out, size_t size) {
    return bOwns(node) && CopyOut(Content(static_cast<xmlNodePtr>(node.m_node)), out, size);
}

bool CXMLDocument::GetNodeValue(CXMLNode node, const char* xpath, char* out, size_t size) {
    // A failed inner lookup gives an empty handle, which the ownership test in the called overload
    // turns into false. The path forms of the setters, AddNode and AddText rely on the same chain.
    return GetNodeValue(GetNode(node, xpath), out, size);
}

bool CXMLDocument::GetNodeAttribute(const char* xpath, const char* name, char* out, size_t size) {
    CXMLNode n = GetNode(xpath);
    if (!n || !name) return false;
    auto* e = static_cast<xmlNodePtr>(n.m_node);
    if (e->type != XML_ELEMENT_NODE) return false;
    xmlChar* v = xmlGetProp(e, X(name));
    // Null means the attribute is absent. An attribute with an empty value is found and copied as
    // an empty string.
    if (!v) return false;
    const std::string s = reinterpret_cast<const char*>(v);
    xmlFree(v);
    return CopyOut(s, out, size);
}

bool CXMLDocument::SetNodeValue(const char* xpath, const char* value) {
    return SetNodeValue(GetNode(xpath), value);
}

bool CXMLDocument::SetNodeValue(CXMLNode node, const char* xpath, const char* value) {
    return SetNodeValue(GetNode(node, xpath), value);
}

bool CXMLDocument::SetNodeValue(CXMLNode node, const char* value) {
    return bOwns(node) && SetText(static_cast<xmlNodePtr>(node.m_node), value);
}

bool CXMLDocument::SetNodeAttribute(const char* xpath, const char* name, const char* value) {
    return SetNodeAttribute(GetNode(xpath), name, value);
}

bool CXMLDocument::SetNodeAttribute(CXMLNode node, const char* name, const char* value) {
    if (!bOwns(node) || !name || !*name || !value) return false;
    auto* e = static_cast<xmlNodePtr>(node.m_node);
    if (e->type != XML_ELEMENT_NODE) return false;
    // Replaces the value of an existing attribute or adds a new one. The value is literal, so
    // quotes need no escaping by the caller.
    return xmlSetProp(e, X(name), X(value)) != nullptr;
}

CXMLNode CXMLDocument::AddNode(const char* xpath, const char* name) {
    return AddNode(GetNode(xpath), name);
}

CXMLNode CXMLDocument::AddNode(CXMLNode parent, const char* name) {
    CXMLNode n;
    if (!bOwns(parent) || !name || !*name) return n;
    auto* p = static_cast<xmlNodePtr>(parent.m_node);
    if (p->type != XML_ELEMENT_NODE) return n;
    // Created without a namespace record: a name such as gx:LatLonQuad is kept whole in the name
    // field, so QName and path lookups still see it as written. The new element becomes the last
    // child.
    xmlNodePtr e = xmlNewDocNode(p->doc, nullptr, X(name), nullptr);
    if (!e) return n;
    if (!xmlAddChild(p, e)) {
        xmlFreeNode(e);
        return n;
    }
    n.m_doc = m_doc;
    n.m_node = e;
    return n;
}

long CXMLDocument::AddText(const char* xpath, const wchar_t* text) {
    return AddText(GetNode(xpath), text);
}

long CXMLDocument::AddText(CXMLNode node, const wchar_t* text) {
    if (!bOwns(node) || !text || !*text) return 1;
    auto* p = static_cast<xmlNodePtr>(node.m_node);
    const std::string utf8 = plat::WideToUtf8(text);
    xmlNodePtr t = xmlNewDocText(p->doc, X(utf8.c_str()));
    if (!t) return 1;
    // When the last child is already a text node, xmlAddChild appends to it and frees t. So t must
    // not be used after success.
    if (!xmlAddChild(p, t)) {
        xmlFreeNode(t);
        return 1;
    }
    return 0;
}

bool CXMLDocument::RemoveNode(const char* xpath) {
    CXMLNode n = GetNode(xpath);
    if (!n) return false;
    auto* e = static_cast<xmlNodePtr>(n.m_node);
    if (!e->parent) return false;
    // Unlinked but not freed, since handles may point at it or below it. The state's destructor
    // frees it later.
    xmlUnlinkNode(e);
    m_doc->removed.push_back(e);
    return true;
}

bool CXMLDocument::RemoveNode(const char* xpath, CXMLNode child) {
    CXMLNode n = GetNode(xpath);
    if (!n || !bOwns(child)) return false;
    auto* c = static_cast<xmlNodePtr>(child.m_node);
    // The parent must be the first match of the path. The test also refuses a node removed
    // earlier, whose parent is null, so it cannot enter the removed list twice and be freed twice.
    if (c->parent != static_cast<xmlNodePtr>(n.m_node)) return false;
    xmlUnlinkNode(c);
    m_doc->removed.push_back(c);
    return true;
}

double CXMLDocument::dGetValue(const char* xpath) {
    CXMLNodeList l = GetNodes(xpath);
    if (l.length() < 1) return 0.0;
    double v = 0.0;
    // Reads a leading number and ignores what follows. A missing node, text without a number and a
    // real zero all return 0.0, so callers cannot tell them apart.
    if (std::sscanf(Content(static_cast<xmlNodePtr>(l.item(0).m_node)).c_str(), "%lg", &v) != 1)
        return 0.0;
    return v;
}

int CXMLDocument::iGetValue(const char* xpath) {
    CXMLNodeList l = GetNodes(xpath);
    if (l.length() < 1) return 0;
    int v = 0;
    // "%d" stops at the decimal point: "12.7" gives 12, cut and not rounded.
    if (std::sscanf(Content(static_cast<xmlNodePtr>(l.item(0).m_node)).c_str(), "%d", &v) != 1)
        return 0;
    return v;
}

std::wstring CXMLDocument::wstrGetValue(const char* xpath) {
    CXMLNodeList l = GetNodes(xpath);
    if (l.length() < 1) return std::wstring();
    // Takes the first match, with the text of its descendants included; a missing node and an
    // empty one both give an empty string.
    return plat::Utf8ToWide(Content(static_cast<xmlNodePtr>(l.item(0).m_node)));
}
