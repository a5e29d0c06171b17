// A ".map" project as outside input: read, written to another file and read again, which must
// give the same layers.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzView.h"
#include "MapProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = FuzzDir("fuzz-map");
    const std::string in = dir + "/in.map", out = dir + "/out.map";
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const auto layers = ReadProjectFile(in);
    for (const auto& l : layers)
        if (!ThemeInsideFolder(static_cast<const char*>(l.Theme))) __builtin_trap();
    if (layers.empty()) return 0;
    // Themes the writer cannot keep as they stand (line breaks, edge blanks) are not compared.
    for (const auto& l : layers) {
        const std::string t = static_cast<const char*>(l.Theme);
        if (t.find_first_of("\r\n\t") != std::string::npos || t.front() == ' ' || t.back() == ' ' ||
            t.front() == '"' || t.front() == '\'' || t.front() == ';' || t.front() == '[')
            return 0;
    }
    if (!WriteProjectFile(out, layers)) return 0;
    const auto back = ReadProjectFile(out);
    if (back.size() != layers.size()) __builtin_trap();
    for (size_t i = 0; i < back.size(); ++i) {
        if (std::strcmp(back[i].Theme, layers[i].Theme) != 0 || back[i].Style != layers[i].Style ||
            back[i].ColorAll != layers[i].ColorAll || back[i].Font.charSet != layers[i].Font.charSet)
            __builtin_trap();
    }
    return 0;
}
