// XML writers: narrow text of a BXMLElement tree, wide text and UTF-8 files of a BXMLElementW
// tree; escaping and widening helpers. Nothing is escaped by the writers themselves.
#include <climits>
#include <cstdio>
#include <string_view>

#include "BXMLText.h"
#include "plat/staged_file.h"
#include "plat/status.h"
#include "plat/text.h"

int BXMLElement::iToString(BFStringA& out, int depth) const {
    if (depth == 0) {
        int64_t s = 0;
        for (int i = 0; i < iGetCountEl(); ++i) {
            const int c = m_pElems->GetRefAt(i).iGetSizeFile(1);
            if (c < 0) return 1;
            s += c;
        }
        const int64_t want = int64_t(out.GetLength()) + 2 * s + 2;
        const bool wasEmpty = out.IsEmpty();
        if (char* p =
                out.GetBuffer(want < BFStringA::kMaxLength ? int(want) : out.GetLength() + 2)) {
            if (wasEmpty) {
                p[0] = '\n';
                p[1] = 0;
            }
            out.ReleaseBuffer(-1);
        }
    }
    const BFStringA indent(' ', depth > 1 ? 2 * (depth - 1) : 0);
    const bool children = iGetCountEl() > 0;
    if (depth > 0) {
        out += indent;
        out += '<';
        out += m_bfsaName;
        for (int i = 0; i < iGetCountAttr(); ++i) {
            const BXMLAttr& a = m_pAttrs->GetRefAt(i);
            out += ' ';
            out += a.m_bfsaName;
            out += "=\"";
            out += a.m_bfsaValue;
            out += '"';
        }
        out += children ? ">\n" : ">";
        if (!m_bfsaText.IsEmpty()) {
            if (children) {
                out += indent;
                out += "  ";
            }
            out += m_bfsaText;
        }
    }
    for (int i = 0; i < iGetCountEl(); ++i)
        if (const int r = m_pElems->GetRefAt(i).iToString(out, depth + 1)) return r;
    if (depth > 0) {
        if (children) out += indent;
        out += "</";
        out += m_bfsaName;
        out += ">\n";
    }
    return 0;
}

namespace {

void Put(ArrayWChar& out, std::wstring_view s) {
    out.AppendArr(s.data(), int(s.size()));
}

}  // namespace

int BXMLElementW::iToArray(ArrayWChar& out, int depth) const {
    if (depth == 0) {
        const int s = iGetSizeFile(0);
        if (s < 0) return 1;
        const int64_t total = int64_t(out.GetSize()) + 2 * int64_t(s) + 16;
        if (total <= INT_MAX) out.SetSizeTotal(int(total), -1);
    }
    const std::wstring indent(size_t(2 * depth), L' ');
    const bool children = iGetCountEl() > 0;
    Put(out, indent);
    Put(out, L"<");
    Put(out, m_wstrName);
    for (int i = 0; i < iGetCountAttr(); ++i) {
        const BXMLAttrW& a = m_pAttrs->GetRefAt(i);
        Put(out, L" ");
        Put(out, a.m_wstrName);
        Put(out, L"=\"");
        Put(out, a.m_wstrValue);
        Put(out, L"\"");
    }
    Put(out, children ? L">\n" : L">");
    if (!m_wstrText.empty()) {
        if (children) {
            Put(out, indent);
            Put(out, L"  ");
        }
        Put(out, m_wstrText);
    }
    for (int i = 0; i < iGetCountEl(); ++i)
        if (const int r = m_pElems->GetRefAt(i).iToArray(out, depth + 1)) return r;
    if (children) Put(out, indent);
    Put(out, L"</");
    Put(out, m_wstrName);
    Put(out, L">\n");
    return 0;
}

// A failed write reports 1 as a failed open does.
int BXMLElementW::iSaveToFileUTF8(const char* path) const {
    ArrayWChar buffer(-9);
    Put(buffer, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    iToArray(buffer, 0);
    const std::string utf8 =
        plat::WideToUtf8(std::wstring_view(buffer.GetData(), size_t(buffer.GetSize())));
    if (!path) return 1;
    // Written beside path and renamed over it once complete: a kill or a full disk leaves the
    // old file or none.
    plat::StagedFile staged;
    std::FILE* file = staged.Open(path) == plat::kOk ? staged.Stream() : nullptr;
    return file && std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size() &&
                   staged.Commit() == plat::kOk
               ? 0
               : 1;
}

namespace {

template <class S>
S Escape(const S& text) {
    using C = typename S::value_type;
    static const C amp[] = {'&', 'a', 'm', 'p', ';', 0}, lt[] = {'&', 'l', 't', ';', 0},
                   gt[] = {'&', 'g', 't', ';', 0}, quot[] = {'&', 'q', 'u', 'o', 't', ';', 0},
                   apos[] = {'&', 'a', 'p', 'o', 's', ';', 0};
    S out;
    out.reserve(text.size());
    for (const C c : text) {
        switch (c) {
            case '&':
                out += amp;
                break;
            case '<':
                out += lt;
                break;
            case '>':
                out += gt;
                break;
            case '"':
                out += quot;
                break;
            case '\'':
                out += apos;
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapingCharacters(std::string text) {
    return Escape(text);
}
std::wstring EscapingCharacters(std::wstring text) {
    return Escape(text);
}

std::wstring widen(const std::string& text, std::locale loc) {
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(loc);
    std::wstring out(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = ct.widen(text[i]);
    return out;
}

std::wstring widen(const char* text, std::locale loc) {
    return widen(std::string(text ? text : ""), loc);
}
