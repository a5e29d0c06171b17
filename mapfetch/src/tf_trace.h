#pragma once
// Trace lines of the fetcher. They go to a sink that a host (or a test) may set; without one
// they are written to standard error when TILEFETCH_TRACE is set in the environment.
#include <sstream>
#include <string>

namespace tilefetch {

using TraceSink = void (*)(const std::string& line, void* context);
void SetTraceSink(TraceSink sink, void* context);
void TraceLine(const std::string& line);

// Trace("a", 1, "b") writes "a 1 b".
template <class... A>
void Trace(const A&... parts) {
    std::ostringstream os;
    bool first = true;
    ((os << (first ? "" : " ") << parts, first = false), ...);
    TraceLine(os.str());
}

}  // namespace tilefetch
