#pragma once
// Helpers of the window tests: the application, boxes answered by the test, an owner
// window that counts the messages it gets, and waits that keep the windows running.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/ui/app.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/wnd.h"

namespace progress_test {

struct Box {
    std::string text, caption;
    UINT type;
};

// Answers every message box and records it.
class BoxHook {
public:
    explicit BoxHook(int answer = IDOK) : answer_(answer) {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            std::lock_guard<std::mutex> g(lock_);
            boxes_.push_back({r.text ? r.text : "", r.caption ? r.caption : "", r.type});
            return answer_.load();
        });
    }
    ~BoxHook() { plat::ui::SetMessageBoxHook({}); }
    void SetAnswer(int a) { answer_ = a; }
    std::vector<Box> Boxes() {
        std::lock_guard<std::mutex> g(lock_);
        return boxes_;
    }

private:
    std::atomic<int> answer_;
    std::mutex lock_;
    std::vector<Box> boxes_;
};

// Keeps the windows running until done() holds; false after timeoutMs.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ui::ProcessEvents(5);
    }
    return true;
}

// A window that counts the messages of one number.
class OwnerWindow : public CWnd {
public:
    explicit OwnerWindow(UINT counted) : counted_(counted) {
        Create("DarurTestOwner", "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == counted_) ++count;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::atomic<int> count{0};

private:
    UINT counted_;
};

inline void ClickButton(CWnd* dialog, int id) {
    CWnd* w = dialog->GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    if (auto* b = dynamic_cast<CButton*>(w))
        b->Click();
    else
        dialog->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), 0);
}

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
};

}  // namespace progress_test
