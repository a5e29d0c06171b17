#pragma once
// Helpers of the dialog tests: the application, message boxes answered and recorded, a
// parent window that records the private messages it gets, and event pumping.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/wnd.h"

namespace dialogs_test {

struct Box {
    std::string text, caption;
    UINT type;
};

class BoxRecorder {
public:
    explicit BoxRecorder(int answer = IDOK) : answer_(answer) {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back({r.text ? r.text : "", r.caption ? r.caption : "", r.type});
            return answer_;
        });
    }
    ~BoxRecorder() { plat::ui::SetMessageBoxHook({}); }
    std::vector<Box> boxes;

private:
    int answer_;
};

inline void Pump(int ms = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) plat::ui::ProcessEvents(2);
}

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level window that records every message at or above WM_USER.
class RecordingParent : public CWnd {
public:
    RecordingParent() {
        Create("DarurDialogTestParent", "parent", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0x0400) messages.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const {
        int n = 0;
        for (const auto& m : messages) n += m.message == message;
        return n;
    }
    std::vector<Message> messages;
};

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
};

}  // namespace dialogs_test
