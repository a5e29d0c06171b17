/*
 * Installs itself as the trace sink with its own address as context, and counts the stored lines
 * by whole text or by prefix.
 */
#pragma once
// Collects the fetcher's trace lines while alive.
#include <string>
#include <vector>

#include "tf_trace.h"

struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture() {
        tilefetch::SetTraceSink([](const std::string& l, void* c) { static_cast<TraceCapture*>(c)->lines.push_back(l); },
                                this);
    }
    // Clearing the sink keeps later trace calls from reaching a dead object.
    ~TraceCapture() { tilefetch::SetTraceSink(nullptr, nullptr); }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }
    int CountPrefix(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.rfind(text, 0) == 0;
        return n;
    }
};
