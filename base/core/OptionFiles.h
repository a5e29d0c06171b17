#pragma once
// Option files: lines of the form key = value, parsed into one record that sorts every
// value by its kind (integer, real number or text).
//
// A file is read only when it is a regular file of at most kMaxOptionFileBytes: a FIFO or a
// device (/dev/zero) is never waited on nor read, and such a file, like a larger one, reads as
// a missing one.
#include <cstddef>
#include <map>
#include <string>

#include "plat/mfc/cstring.h"

// Largest option file read; the program's own hold a few hundred bytes.
inline constexpr size_t kMaxOptionFileBytes = 16u << 20;

struct Options {
    std::map<std::string, std::string> all;      // every accepted line: the value as written
    std::map<std::string, std::string> strings;  // values that are neither integers nor reals
    std::map<std::string, int> ints;
    std::map<std::string, double> reals;
};

// A file without sections; a file that cannot be opened gives empty maps.
Options parse_input(const char* path);
// Standard input to its end.
Options parse_input();
// A file with [sections]: every key becomes "section::key".
Options parse_input_tree2(const char* path);

// The text of key: from options (exact key of `all`) when given, else from the first line
// of the file (read as above) that contains key and an '=' after its first character; empty
// when absent.
CString ReadConfigParam(const char* path, const Options* options, const char* key);
