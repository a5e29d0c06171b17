#pragma once
// The ellipsoid and datum catalogues ("ellips.ini", "datum.ini"): sections "Format 0",
// "Format 1", ... read from the file with a bounded reader, plus the entries added during the
// run (names met in raster records), which live in memory only and follow the file's
// sections. A file larger than kMaxCatalogueBytes, or with a line longer than
// kMaxLineBytes, reads as empty, as does one that is not a regular file (a FIFO or device is
// never waited on).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace geocat {

constexpr size_t kMaxCatalogueBytes = 1 << 20;
constexpr size_t kMaxLineBytes = 4096;
constexpr int kMaxSections = 10000;

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

struct Catalogue {
    std::vector<Section> sections;
    // Value of key in section "Format k" (names without case); def when missing. The value
    // is cut to limit - 1 bytes, as a read into a buffer of limit bytes would.
    std::string Get(int k, std::string_view key, std::string_view def, size_t limit = 1024) const;
    bool Has(int k, std::string_view key) const;
    // Number of unbroken sections from "Format 0" whose key is present.
    int CountWith(std::string_view key) const;
};

// Parses INI text: "[name]" sections, "key=value" lines, ';' comments; names and values
// trimmed; a value in matching quotes loses them. false (and nothing parsed) for oversized
// input.
bool ParseIni(std::string_view text, std::vector<Section>& out);

// The file's sections followed by the entries added in this run for that file.
Catalogue Load(const std::string& path);
// Adds a section for the run; returns the section number it got.
int AddRunSection(const std::string& path, Section section);
// Forgets the entries added in this run (tests).
void ClearRunSections();

// Folder holding "ellips.ini" and "datum.ini": "<GetAppDir>/Auxiliary Data", unless
// SetFolderOverride named another one (tests); empty override restores the default.
std::string Folder();
void SetFolderOverride(const std::string& folder);

// Names and numbers acceptable in a catalogue entry: 1..49 bytes, no control characters,
// no leading or trailing blank, no '[', ']' or '='.
bool ValidName(std::string_view name);
bool ValidAxis(double metres);          // 6 000 000 .. 7 000 000 m
bool ValidInvFlattening(double value);  // 0 (sphere) or 100 .. 1000

}  // namespace geocat
