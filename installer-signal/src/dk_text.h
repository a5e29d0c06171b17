#pragma once
// The string toolkit of the close signal: folder normalisation, UTF-16 <-> UTF-8 with visible
// escapes for invalid units ("{?w%lX}" for a lone surrogate, "{?c%X}" for a bad byte), CRC-32
// (ISO-HDLC, as zlib) and printf-style formatting into strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace deploykit {

// CRC-32 of ISO-HDLC (reflected 0xEDB88320, initial and final complement); null data gives 0.
uint32_t Crc32(const void* data, size_t size);

std::string Utf16ToUtf8Escaped(std::u16string_view text);
std::u16string Utf8ToUtf16Escaped(std::string_view text);

// Code point (up to 0x7FFFFFFF) as 1 to 6 UTF-8 bytes.
void AppendUtf8(std::string& out, uint32_t cp);

// Trailing backslashes removed, never a root's ("C:\", "\\", "\").
std::string StripTrailingBackslashes(std::string_view text);
// A non-empty text without a trailing backslash gets one.
std::string AddTrailingBackslash(std::string_view text);
// The resolved form of an existing folder; the text unchanged when it cannot be resolved.
std::string LongPathForm(const std::string& text);
// Unicode upper case of UTF-16 text, up to its first zero unit.
std::u16string UpperCase(std::u16string_view text);

// printf-style formatting; throws std::length_error when the text would pass 4096 << 18 units.
std::string FormatA(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace deploykit
