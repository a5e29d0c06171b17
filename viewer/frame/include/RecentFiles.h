#pragma once
// The three most recent files of the viewer frames, newest first, kept per user under
// <AppRegKey>\Viewer\LastFiles as "files_1" .. "files_3". An entry is one path, or for a
// true-colour layer of three files "'3'" + red + "'" + green + "'" + blue.
#include <array>
#include <string>

class RecentFiles {
public:
    const std::string& Entry(int i) const { return m_entries[i]; }  // i = 0, 1, 2
    // Reads the stored entries; a missing or empty value keeps the entry in memory.
    // Non-zero when at least one value was read.
    int Load();
    // Puts entry first and writes all three. 0 without change for an empty entry or one
    // already listed (case-sensitive); 0 after a failed write (the message is shown, the
    // entries stay shifted); 1 when written.
    int Save(const std::string& entry);

private:
    std::array<std::string, 3> m_entries;
};

bool IsRgbEntry(const std::string& entry);
std::string MakeRgbEntry(const std::string& red, const std::string& green, const std::string& blue);
// The three paths of a true-colour entry; false when it has fewer than four quotes.
bool SplitRgbEntry(const std::string& entry, std::string& red, std::string& green,
                   std::string& blue);
// Text of the File-menu item: the red path + "->RGB" for a true-colour entry, else the entry.
std::string StringToMenuFile(const std::string& entry);
