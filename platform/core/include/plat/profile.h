#pragma once
// INI profile files with the semantics of the system's private-profile functions:
//   [Section]
//   key=value
//   ; comment
// Section and key names compare without case; names and values are trimmed of blanks, and a
// value in matching quotes loses them. Lines that are not understood are kept as they are.
//
// A file is read only when it is a regular file of at most kMaxProfileBytes (a FIFO or device
// is never waited on); any other file reads as missing, and a write to it is refused (false)
// and leaves it as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Largest profile file read; the program's own hold a few kilobytes.
inline constexpr size_t kMaxProfileBytes = 16u << 20;

// GetPrivateProfileString. section null: every section name; key null: every key of the
// section; each name terminated by '\0', the list by one more '\0'. Otherwise the value, or
// the default (null: "", trailing blanks removed) when the file, section or key is missing.
// Returns the characters copied without the final terminator; when the buffer is too small
// the text is cut: size - 1 for a value, size - 2 for a list. size 0 returns 0.
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue,
                          char* buffer, uint32_t size, const char* file);

// GetPrivateProfileInt: default when missing; otherwise the leading decimal number of the
// value (0 when it has none).
int GetProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// WritePrivateProfileString: value null deletes the key, key null deletes the section.
// Creates the file, section and key as needed; false when section is null or the file cannot
// be written. Other lines (comments included) are kept.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* file);

// GetPrivateProfileSection: "key=value\0...\0\0" of one section; GetPrivateProfileSectionNames.
uint32_t GetProfileSection(const char* section, char* buffer, uint32_t size, const char* file);
uint32_t GetProfileSectionNames(char* buffer, uint32_t size, const char* file);

// The same data in C++ terms.
std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& defaultValue = {});
std::vector<std::string> ProfileSectionNames(const std::string& file);
std::vector<std::string> ProfileKeys(const std::string& file, const std::string& section);

}  // namespace plat
