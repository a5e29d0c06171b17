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

// The last folder a file dialog used, under <AppRegKey>\Viewer (or ...\Viewer\<name>) as
// "LastDir"; empty when absent. SetLastDir shows "Error of data writing to register !" and
// returns false when the store refuses.
std::string GetLastDir(const char* name);
bool SetLastDir(const char* folder, const char* name);

bool IsRgbEntry(const std::string& entry);
std::string MakeRgbEntry(const std::string& red, const std::string& green, const std::string& blue);
// An entry that starts with "'3'". Its three paths; false when it is no true-colour entry or
// has fewer than two quotes after the mark. A path may itself hold quotes: the cut whose
// three files exist is taken, else the one whose parts all start like the first (absolute
// paths), else the first two quotes.
bool SplitRgbEntry(const std::string& entry, std::string& red, std::string& green,
                   std::string& blue);
// Text of the File-menu item: the red path + "->RGB" for a true-colour entry, else the entry.
std::string StringToMenuFile(const std::string& entry);
