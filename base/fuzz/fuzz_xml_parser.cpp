// Feeds arbitrary bytes to the XML parser, then walks and writes what it built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BXMLElement.h"
#include "BXMLText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    BFStringA text;
    text.iSetString(int(size), reinterpret_cast<const char*>(data));
    BXMLElement root;
    iParseXML(text, root);

    BFStringA out;
    root.iToString(out, 0);
    BXMLElement copy(root);
    copy = root;

    // The first line of the input doubles as a path into the tree.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = input.substr(0, input.find('\n'));
    int i = 0;
    double d = 0, day = 0, seconds = 0;
    root.iGetInt(path.c_str(), i);
    root.iGetDouble(path.c_str(), d);
    for (int flags = 0; flags < 2; ++flags) root.iGetDate(path.c_str(), day, seconds, flags);
    root.bfsaGetAttrByPath(path.c_str(), "a");
    return 0;
}
