#pragma once
// The tile indexes of the elevation readers (internal): the recursive file search, the SRTM
// index builder, the writing of an index and the bounded reading of one index entry.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dem_index {

// Appends the full path of every file matching pattern (recurse: subfolders first, depth
// first, names starting with '.' skipped). 1, or 0 when the pattern has no folder.
int SearchFiles(const char* pattern, std::vector<std::string>& files, int recurse);

// The cell of a tile name "[NS]dd[EW]ddd..." (the seven characters after the last separator);
// false for any other name or a cell outside latitudes -90..90 and longitudes -180..180.
bool SrtmCell(const std::string& path, int& lat, int& lon);

// A relative path inside the tile folder: not empty, not absolute, no ".." part.
bool InsideFolder(const std::string& relative);

// The table of 65341 int32 entries and the name area for the found paths under folder (each
// path must begin with folder; others and unnamed cells are skipped; a later tile of the same
// cell replaces an earlier one).
std::vector<uint8_t> BuildSrtmIndex(const std::string& folder, const std::vector<std::string>& paths);

// Writes the index at path from its parts, one after the other, through a staged file: a kill
// or a full disk leaves the old index or none, never a torn one. False when it was not written.
bool WriteIndex(const std::string& path, const std::vector<std::pair<const void*, size_t>>& parts);

// The relative path of entry (index into the int32 table of tableBytes bytes) of an index of
// length bytes: false for 0, an offset below the table or beyond the file, a path without its
// terminator inside the file, or a path that leaves the folder.
bool EntryPath(const uint8_t* index, int64_t length, int entry, int64_t tableBytes, std::string& relative);

}  // namespace dem_index
