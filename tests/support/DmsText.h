#pragma once
// Reading the degree-minute-second texts the user interface shows ("025° 30' 17.19'' N") back
// into degrees, for tests that check a window's coordinates against another tool's.
#include <regex>
#include <string>
#include <vector>

// Degrees of every "ddd° mm' ss.ss'' H" in a text, signed by the hemisphere letter, in order.
inline std::vector<double> DmsValues(const std::string& text) {
    std::vector<double> out;
    static const std::regex dms("(\\d+)° (\\d+)' (\\d+\\.\\d+)'' ([NSEW])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), dms);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        double v = std::stod(m[1]) + std::stod(m[2]) / 60 + std::stod(m[3]) / 3600;
        if (m[4] == "S" || m[4] == "W") v = -v;
        out.push_back(v);
    }
    return out;
}
