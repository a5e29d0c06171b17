#pragma once
// Time zones, dates, GUIDs and text conversion for the values the base library writes to XML.
// The formatting members of BXMLElementW are declared in BXMLElement.h.
#include <string>

#include "plat/time.h"

// The machine's standard (winter) offset: "Z", "+hh:mm" east of UTC or "-hh:mm" west.
// Text for an XML element body: & < > escaped; with quotes also " (for attribute values).
std::wstring wstrEscapeXml(const std::wstring& text, bool quotes = false);

std::wstring wstrGetCurrentTimeZone();
// The machine's standard offset in minutes east of UTC.
int iGetCurrentTimeZoneInMinutes();
// "yyyy-mm-dd" of the date.
std::wstring wstrGetData(const plat::SystemTime& st);
// 1 and a new GUID "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (upper case, no braces);
// 0 and an empty text on failure.
int bCreateGUID(std::string& out);
// Converts src (UTF-8), terminator included, into dst; null when dstLen < strlen(src) + 1.
const wchar_t* GetWC(const char* src, wchar_t* dst, int dstLen);
