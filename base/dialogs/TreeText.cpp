/*
 * Turns indented text into a flat list of items with depths, and writes single lines of the same
 * form. The parser makes one pass, carrying the base indentation and the previous item's depth
 * from line to line.
 */
#include "TreeText.h"

bool ParseTreeText(std::string_view text, std::vector<TreeTextItem>& out) {
    out.clear();
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    bool haveBase = false;
    size_t base = 0;
    bool first = true;
    size_t prevDepth = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Measured after the CR is dropped, so the line ending does not count towards the limit.
        if (line.size() > kTreeTextMaxLine) {
            out.clear();
            return false;
        }
        size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') ++tabs;
        if (!haveBase) {
            // The first line sets the base indentation, empty or not.
            base = tabs;
            haveBase = true;
        }
        if (line.empty()) continue;
        const std::string_view rest = line.substr(tabs);
        const size_t level = tabs > base ? tabs - base : 0;
        size_t depth = 0;
        // With base 1, a line of 4 TABs after an item at depth 0 has level 3 but gets depth 1. The
        // first item is at depth 0 whatever its indentation.
        if (!first) depth = level > prevDepth ? prevDepth + 1 : level;
        if (depth > kTreeTextMaxDepth || out.size() >= kTreeTextMaxItems) {
            out.clear();
            return false;
        }
        TreeTextItem item{depth, {}, {}};
        // Only the first TAB splits; later ones stay inside the data string.
        const size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) {
            item.text = std::string(rest);
        } else {
            item.text = std::string(rest.substr(0, tab));
            item.data = std::string(rest.substr(tab + 1));
        }
        out.push_back(std::move(item));
        prevDepth = depth;
        first = false;
    }
    return true;
}

std::string TreeTextLine(size_t depth, std::string_view text, std::string_view data) {
    std::string s(depth, '\t');
    s += text;
    s += '\t';
    s += data;
    s += "\r\n";
    return s;
}
