/*
 * Finds a built-in SVG picture by its exact name in a compiled-in table and turns it into an icon
 * of the given size; an unknown name gives null. The name list is built once, in table order.
 */
#include "ProgramPictures.h"

#include <string_view>

#include "plat/ui/controls.h"

namespace {

struct Picture {
    const char* name;
    std::string_view svg;
};

const Picture kPictures[] = {
#include "program_pictures.inc"
};

}  // namespace

HICON ProgramPicture(const std::string& name, bool grey, int size) {
    for (const Picture& p : kPictures)
        if (name == p.name) return IconFromSvg(p.svg, size, grey);
    return nullptr;
}

const std::vector<std::string>& ProgramPictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Picture& p : kPictures) out.emplace_back(p.name);
        return out;
    }();
    return names;
}
