#pragma once
// Tests that need windows: a windowed process while the test runs, with every message box
// answered by its default button and recorded instead of shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceStrings.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

class WindowedTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousType = g_iSetTypeApp(0);
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(std::string(r.caption) + ": " + r.text);
            return plat::ui::DefaultMessageBoxAnswer(r.type);
        });
        ASSERT_TRUE(plat::ui::EnsureApplication());
    }
    void TearDown() override {
        plat::ui::ProcessEvents();
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(previousType);
    }
    std::vector<std::string> boxes;

private:
    int previousType = 1;
};
