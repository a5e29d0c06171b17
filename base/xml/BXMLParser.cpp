// The XML text parser: elements, quoted attributes, character content and processing
// instructions. Entities, comments and CDATA are not recognised; bytes after the document
// element are not read.
#include <cstring>

#include "BStaticFunction.h"
#include "BXMLText.h"

namespace {

char g_acBlank[256];  // space, tab, carriage return, line feed

void FillBlankTable() {
    BFStringA::s_CreateTableOneOf(" \t\r\n", g_acBlank);
}

const BStaticFunction g_blankTableInit(FillBlankTable, nullptr);

BXMLElement* Top(const ArrayVoidPtr& stack) {
    return static_cast<BXMLElement*>(stack.GetAt(stack.GetSize() - 1));
}

int Pop(ArrayVoidPtr& stack) {
    if (stack.GetSize() == 0) return 1;
    stack.SetSize(stack.GetSize() - 1, -1);
    return 0;
}

// Attributes of a start tag, then its content or its "/>"; the new element is on the stack.
int ParseStartTagRest(const BFStringA& text, int h, int& pos, ArrayVoidPtr& stack,
                      BXMLAttr& scratch) {
    const char* data = text.pcGetData();
    BXMLElement* child = Top(stack);
    for (;;) {
        const int m = text.FindNotOneOfTable(g_acBlank, h);
        if (m < 0) return 50;
        if (data[m] == '>') {
            int s = m + 1;
            pos = text.Find('<', s);
            if (pos < 0) return 51;
            for (;;) {
                child->m_bfsaText.iAddString(pos - s, data + s);
                child->m_bfsaText.TrimLeft();
                child->m_bfsaText.TrimRight();
                const int k = stack.GetSize();
                const int r = iParseXML_tag(text, pos, stack, scratch);
                if (r != 0) return r;
                if (stack.GetSize() != k) return 0;
                s = pos;
                pos = text.Find('<', s);
                if (pos < 0) return 51;
            }
        }
        if (data[m] == '/' && data[m + 1] == '>') {
            if (Pop(stack)) return 56;
            pos = m + 2;
            return 0;
        }
        const int o = text.Find('=', m);
        if (o < 0) return 60;
        scratch.m_bfsaName.iSetString(o - m, data + m);
        const int t = text.FindNotOneOfTable(g_acBlank, o + 1);
        if (t < 0) return 70;
        const char q = data[t];
        if (q != '"' && q != '\'') return 90;
        const int u = text.Find(q, t + 1);
        if (u < 0) return 80;
        scratch.m_bfsaValue.iSetString(u - t - 1, data + t + 1);
        child->iAddAttr(scratch);
        h = u + 1;
    }
}

}  // namespace

int iParseXML(const BFStringA& text, BXMLElement& root) {
    ArrayVoidPtr stack(-9);
    BXMLAttr scratch;
    root.RemoveAll();
    stack.Add(&root);
    if (!text.pcGetData() || text.pcGetData()[0] == 0) return 0;
    int pos = 0;
    return iParseXML_tag(text, pos, stack, scratch);
}

int iParseXML_tag(const BFStringA& text, int& pos, ArrayVoidPtr& stack, BXMLAttr& scratch) {
    const char* data = text.pcGetData();
    const int n = text.GetLength();
    if (pos < 0) pos = 0;
    if (!data || pos >= n || data[pos] == 0) {
        pos = n;
        return 0;
    }
    if (stack.GetSize() == 0) return 9;
    BXMLElement* current = Top(stack);
    int e = text.FindNotOneOfTable(g_acBlank, pos);
    for (;;) {
        if (e < 0) {
            pos = n;
            return 0;
        }
        if (data[e] != '<') return 10;
        if (data[e + 1] != '?') break;
        const int close = text.Find("?>", e + 2);
        if (close < 0) return 20;
        e = text.FindNotOneOfTable(g_acBlank, close + 2);
    }

    if (data[e + 1] == '/') {
        const int f = text.FindNotOneOfTable(g_acBlank, e + 1);
        if (f < 0) return 23;
        const int g = text.FindOneOf(" \t\r\n>", f);
        if (g < 0) return 24;
        const BFStringA& name = current->m_bfsaName;
        const int k = g - f - 1;
        if (k != name.GetLength() ||
            (k > 0 && std::memcmp(data + f + 1, name.pcGetData(), size_t(k)) != 0))
            return 25;
        if (Pop(stack)) return 26;
        const int gt = text.Find('>', g);
        if (gt < 0) return 27;
        pos = gt + 1;
        return 0;
    }

    const int f = text.FindNotOneOfTable(g_acBlank, e + 1);
    if (f < 0) return 30;
    const int g = text.FindOneOf(" \t\r\n/>", f);
    if (g < 0) return 40;
    // The stack holds the root container and every open element.
    if (stack.GetSize() > kXmlMaxDepth) return kXmlTooDeep;
    BXMLElement el;
    el.m_bfsaName.iSetString(g - f, data + f);
    const int index = current->iAddEl(el);
    if (index < 0 || stack.Add(current->pGetEl(index)) < 0) return 41;
    return ParseStartTagRest(text, g, pos, stack, scratch);
}
