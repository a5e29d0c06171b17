#pragma once
// The base library's own XML text parser, escaping of text for XML, and byte widening.
#include <locale>
#include <string>

#include "BFStringA.h"
#include "BXMLElement.h"
#include "TBArray.h"

// Deepest nesting of elements the parser accepts; deeper documents give kXmlTooDeep.
constexpr int kXmlMaxDepth = 1000;
constexpr int kXmlTooDeep = 42;

// Parses 8-bit XML text into `root`, which keeps its own name and text and receives the
// document element as its child. 0 on success or for an empty text, else the code of the
// failed step (9 ... 90, and kXmlTooDeep); what was read before an error stays in the tree.
int iParseXML(const BFStringA& text, BXMLElement& root);
// One parse step at `pos`; `stack` holds the open elements (BXMLElement*).
int iParseXML_tag(const BFStringA& text, int& pos, ArrayVoidPtr& stack, BXMLAttr& scratch);

// Replaces & < > " ' by their entity references.
std::string EscapingCharacters(std::string text);
std::wstring EscapingCharacters(std::wstring text);

// One wide character per byte, through the locale's ctype<wchar_t>::widen.
std::wstring widen(const std::string& text, std::locale loc);
std::wstring widen(const char* text, std::locale loc);
