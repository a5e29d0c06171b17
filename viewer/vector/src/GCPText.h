#pragma once
// Line syntax of the control-point text files: "key = 'value'" lines grouped in blocks that
// start at a line "[<word> ...]". Reading is bounded: only a regular file of at most
// kMaxGCPFileBytes is read (a FIFO or device is refused without being waited on; a larger file
// is refused with a message naming the bound), lines are cut at kMaxGCPLine bytes and a block
// keeps only the keys it was asked for (the first line of each).
//
// The files are the user's own lists: a writer stages its text beside the file and renames it
// over the file once all is written, so a kill or a full disk leaves the old list or none; a
// failure is reported by a message naming the file and the cause (a full disk its own).
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GCPData.h"
#include "plat/staged_file.h"

namespace gcptext {

constexpr size_t kMaxGCPLine = 4096;
constexpr size_t kMaxGCPFileBytes = 64u << 20;

// One "key = 'value'" line: the key trimmed, the value between the first and last apostrophe
// behind the "="; nullopt when the line has no "=" or fewer than two apostrophes behind it.
struct KeyLine {
    std::string key;
    std::optional<std::string> value;
};
std::optional<KeyLine> SplitKeyLine(const std::string& line);

// Numbers as sscanf reads them (leading blanks skipped, text behind ignored); 0 when no number
// starts there. Integers beyond the int32 range are clamped.
int32_t ParseInt(const std::string& text);
double ParseDouble(const std::string& text);
// "(r, g, b)" with each component reduced to its low byte; nullopt without "(" ")" and two ",".
std::optional<COLORREF> ParseColor(const std::string& text);

// Line reader over the bytes of a file; CR LF or LF, a last line without its break kept.
class LineReader {
public:
    explicit LineReader(const char* path);
    bool bIsOpen() const { return m_open; }
    bool bNext(std::string& line);

private:
    std::istringstream m_in;
    bool m_open = false;
};

// Blocks of a file. Lines before the first block are the preamble; a block runs from its
// header line to the next line beginning with "[".
struct Block {
    std::map<std::string, std::optional<std::string>> values;  // wanted keys found
    bool bHas(const std::string& key) const;
    // The value, or nullopt when the key is missing or its line malformed.
    std::optional<std::string> Get(const std::string& key) const;
};

class BlockReader {
public:
    // word: the text a header line must contain ("record", "recMap"); keys: those kept.
    BlockReader(const char* path, std::string word, std::vector<std::string> keys);
    bool bIsOpen() const { return m_lines.bIsOpen(); }
    // The preamble's wanted keys (call before the first bNextBlock).
    Block Preamble(const std::vector<std::string>& keys);
    bool bNextBlock(Block& block);

private:
    bool bIsHeader(const std::string& line) const;
    void Keep(Block& block, const std::string& line, const std::vector<std::string>& keys) const;

    LineReader m_lines;
    std::string m_word;
    std::vector<std::string> m_keys;
    std::string m_pending;  // a header line read ahead
    bool m_hasPending = false;
    bool m_end = false;
};

// Writes lines with CR LF into a file staged beside path (a message when it cannot be made).
// bClose renames it over path: false, after a message, when a write or the rename failed; a
// writer dropped without bClose leaves the old file.
class LineWriter {
public:
    explicit LineWriter(const char* path);
    bool bIsOpen() const { return m_out != nullptr; }
    void Line(const std::string& text);
    bool bClose();

private:
    plat::StagedFile m_staged;
    std::FILE* m_out = nullptr;
    std::string m_path;
    int m_error = 0;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A name as written: CR and LF become blanks.
std::string NameForFile(const std::string& name);
std::string ColorText(COLORREF color);

// Sets element index, growing the array by five zero-filled elements when it is full.
void Store(GCPArray& points, int index, const GCPData& point);

}  // namespace gcptext
