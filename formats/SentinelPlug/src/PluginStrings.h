#pragma once
// Strings of the plug-in by id, in the user's language, from the plug-in's own tables, and
// its own binary resources.
#include <string>

namespace sentinel {
std::string PlugString(int id);
// An enumerated value of the annotation (pass, projection, pixel value, output pixels:
// "Descending", "Ground Range", "Detected", ...) in the user's language; other texts as given.
std::string PlugAnnotationValue(const std::string& text);
// Bytes of the plug-in's "BINARY" resource id; empty when it has none.
std::string PlugResource(unsigned id);
// "NAME= CODE" lines naming the WGS 84 UTM zone codes 32601-32660 and 32701-32760.
constexpr unsigned kUtmZoneTableId = 28011;
}
