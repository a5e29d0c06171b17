#pragma once
// The indented text form of a tree: one line per item in display order, as many TABs as
// the item has ancestors, the item text, a TAB and the item's data string, CR LF.
//
// ParseTreeText reads such text from outside: the first line's leading TABs are the base
// indentation; empty lines are skipped; a line deeper than the previous item becomes its
// child only one level deeper; a line without a TAB after its indentation has an empty
// data string. The bounds below refuse hostile input as a whole (the result is then
// false and out is empty): more than kTreeTextMaxItems items, a line longer than
// kTreeTextMaxLine bytes, or a depth beyond kTreeTextMaxDepth. A zero byte ends the text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kTreeTextMaxItems = 1000000;
constexpr size_t kTreeTextMaxLine = 65536;
constexpr size_t kTreeTextMaxDepth = 256;

struct TreeTextItem {
    size_t depth;  // ancestors of the item
    std::string text;
    std::string data;
};

bool ParseTreeText(std::string_view text, std::vector<TreeTextItem>& out);
// One line of the form (with its CR LF).
std::string TreeTextLine(size_t depth, std::string_view text, std::string_view data);
