#pragma once
// Records the message boxes shown while it lives. Each box takes the next queued answer, or
// its default button when none is queued.
#include <deque>
#include <string>
#include <vector>

#include "plat/ui/msgbox.h"

struct BoxRecorder {
    std::vector<std::string> texts;
    std::deque<int> answers;
    BoxRecorder() {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text ? r.text : "");
            if (answers.empty()) return plat::ui::DefaultMessageBoxAnswer(r.type);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~BoxRecorder() { plat::ui::SetMessageBoxHook({}); }
};
