/*
 * Gives each test a real top-level window to hold a relief view, and a message box hook that
 * stores "caption: text" in boxes and answers IDOK, so no box waits for a user. Tests call make()
 * after SetUp, and the fixture keeps ownership of the view it returns.
 */
#pragma once
// A relief view as a child of a top-level window, with message boxes answered and recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "reliefgl/view.h"

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            boxes.push_back(std::string(r.caption ? r.caption : "") + ": " +
                            (r.text ? r.text : ""));
            return IDOK;
        });
        parent = std::make_unique<CWnd>();
        ASSERT_TRUE(parent->Create(nullptr, "relief", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400),
                                   nullptr, 0));
    }
    void TearDown() override {
        // The child goes before its parent window; the hook goes last and must go, since its
        // lambda holds this.
        view.reset();
        parent.reset();
        plat::ui::SetMessageBoxHook({});
    }
    lib3d::View* make(const std::vector<float>& heights, size_t w, size_t h, int cw = 400,
                      int ch = 300) {
        view.reset(lib3d::View::make(parent.get(), heights, w, h, CRect(0, 0, cw, ch)));
        return view.get();
    }

    std::vector<std::string> boxes;
    std::unique_ptr<CWnd> parent;
    std::unique_ptr<lib3d::View> view;
};
