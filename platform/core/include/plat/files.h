#pragma once
// Files and paths: wildcard search of a folder, case-insensitive lookup, program, module and
// temporary folders, unique temporary files, 64-bit sizes, and path helpers that accept both
// '/' and '\\'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plat/status.h"
#include "plat/wintypes.h"

namespace plat {

// Attribute bits, as the system numbers them.
enum FileAttributes : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,  // name begins with '.'
    kAttrDirectory = 0x10,
    kAttrNormal = 0x80,
};

struct FileEntry {
    std::string name;  // name alone
    std::string path;  // folder '/' name
    uint32_t attributes = 0;
    bool isDirectory = false;
    bool isRegular = false;
    uint64_t size = 0;
    int64_t modifiedMs = 0;  // milliseconds since 1970 UTC
    int64_t accessedMs = 0;
    int64_t changedMs = 0;
};

// '*' any run, '?' one character (one UTF-8 byte). "*.*" matches every name, as it does there.
bool WildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase = false);

// Entries of a folder matching the name part of pattern ("D:/data/*.rdp", "dir\\img??.tif");
// the folder part has no wildcards; a pattern without folder searches the current folder.
// "." and ".." never appear. Sorted by name.
std::vector<FileEntry> FindFiles(std::string_view pattern, bool ignoreCase = false);

// Full path of the entry of folder whose name equals name ignoring case (exact match
// preferred); empty when none.
std::string FindFileNoCase(std::string_view folder, std::string_view name);

bool FileExists(std::string_view path);  // any entry
bool IsDirectory(std::string_view path);
int64_t FileSize(std::string_view path);  // -1 when missing or not a regular file

std::string ProgramPath();  // the running program
std::string ProgramFolder();
std::string ModuleFolderOf(HINSTANCE module);  // same as ModuleFolder (plat/module.h)
std::string TempFolder();                      // TMPDIR when set to a folder, else /tmp
std::string CurrentFolder();
int SetCurrentFolder(std::string_view folder);

// Creates a new file "<folder>/<prefix>XXXXXX<suffix>" with O_EXCL (mode 0600) and returns
// its path; the file exists and is empty. Folder empty: TempFolder(). A folder without any
// write permission bit is refused (kAccessDenied), whoever asks.
int CreateTempFile(std::string& path, std::string_view prefix = "tmp", std::string_view suffix = "",
                   std::string_view folder = {});

// Creates the file at path, which must not exist yet (O_EXCL: a link placed there is not
// followed), with size bytes (sparse) and mode 0600 when owner-only is asked, else 0666 less
// the umask. kOk; kAlreadyExists when something is at path; kIoError when it cannot be sized
// (the file is removed again); the open's own status otherwise.
int CreateNewFile(const std::string& path, uint64_t size, bool ownerOnly);

// The per-user folder of the program's temporary files: "$XDG_CACHE_HOME/Quorvane Darur"
// (default ~/.cache), made with mode 0700 when missing. Empty when it cannot be made or is not
// a folder of this user's that only this user may enter.
std::string UserTempFolder();

// A temporary file that names the process that made it: "<folder>/<prefix><pid>-XXXXXX<suffix>",
// made as CreateTempFile makes its files (same refusals), so that the files of processes that
// ended without removing them can be found again.
int CreateProcessTempFile(std::string& path, std::string_view prefix, std::string_view suffix,
                          std::string_view folder = {});
// Removes from folder the regular files of this user that CreateProcessTempFile made with that
// prefix and suffix for a process that no longer runs; the files of running processes (this
// one included) stay. The number removed.
int RemoveEndedProcessTempFiles(std::string_view folder, std::string_view prefix,
                                std::string_view suffix);

// Path helpers; all accept '/' and '\\' as separators.
std::string NormalizePath(std::string_view p);  // '\\' -> '/', repeated separators folded
std::string PathFolder(std::string_view p);     // "a/b/c.txt" -> "a/b"; "" without folder
std::string PathFileName(std::string_view p);   // "c.txt"
std::string PathExtension(std::string_view p);  // "txt" (no dot); "" when none
std::string PathStem(std::string_view p);       // "c"
// "a/b" + "c.txt" -> "a/b/c.txt"; an absolute name ("/x/c.txt") is the result as it stands.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace plat
