#pragma once
// Records the message boxes shown while it lives, answering each with its default button.
#include <string>
#include <vector>

#include "plat/ui/msgbox.h"

struct BoxRecorder {
    std::vector<std::string> texts;
    BoxRecorder() {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text ? r.text : "");
            return plat::ui::DefaultMessageBoxAnswer(r.type);
        });
    }
    ~BoxRecorder() { plat::ui::SetMessageBoxHook({}); }
};
