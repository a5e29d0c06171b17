#pragma once
// Option files: lines of the form key = value, parsed into one record that sorts every
// value by its kind (integer, real number or text).
#include <map>
#include <string>

#include "plat/mfc/cstring.h"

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
// of the file that contains key and an '=' after its first character; empty when absent.
CString ReadConfigParam(const char* path, const Options* options, const char* key);
