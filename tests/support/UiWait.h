#pragma once
// Waiting in a window test: the user-interface thread's events are handled until a condition
// holds or a wall-clock limit passes. Tests wait by time, not by turns of the event loop, so
// that a loaded machine only makes them slower.
#include <chrono>
#include <functional>

#include "plat/ui/app.h"

inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(10);
    }
    return true;
}

// The events waiting now, those their handlers post in turn, and a little more time: a time
// budget alone can end after the first round of events on a loaded machine, before a message
// that round posted.
inline void Settle() {
    for (int k = 0; k < 8; ++k) plat::ui::ProcessEvents();
    plat::ui::ProcessEvents(20);
}
