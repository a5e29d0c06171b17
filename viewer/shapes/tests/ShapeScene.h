#pragma once
// A test scene: a real (offscreen) window that records the messages shapes send and post
// to it, and a shape manager over it at a given image size, zoom and origin.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ShapeManager.h"
#include "plat/ui/app.h"
#include "plat/ui/wnd.h"

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 1500 && message < 40000) {
            messages.push_back({message, wParam, lParam});
            if (onMessage) return onMessage(message, wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int count(UINT message) const {
        int n = 0;
        for (const auto& m : messages) n += m.message == message ? 1 : 0;
        return n;
    }
    std::vector<RecordedMessage> messages;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;
};

struct Scene {
    explicit Scene(int imageW = 200, int imageH = 100, double zoom = 1.0, CPoint origin = CPoint(0, 0),
                   int viewW = 400, int viewH = 300) {
        EXPECT_TRUE(plat::ui::EnsureApplication());
        EXPECT_TRUE(wnd.Create("ShapeTestWindow", "shapes", 0, RECT{0, 0, viewW, viewH}, nullptr, 0));
        manager = std::make_unique<CShapeManager>(&wnd);
        manager->Create();
        manager->SetImageSize(imageW, imageH);
        manager->SetScale(1.0 / zoom);
        manager->SetBegPoint(viewW, viewH, origin.x, origin.y);
    }
    ~Scene() {
        manager->DeleteShape(nullptr);
        // The window deletes its own static shapes.
        while (manager->NumStaticShape() > 0) manager->DeleteShape(manager->GetStaticShape(0));
        manager.reset();
        plat::ui::ProcessEvents();
    }
    // Delivers posted messages.
    void pump() { plat::ui::ProcessEvents(); }

    RecordingWnd wnd;
    std::unique_ptr<CShapeManager> manager;
};
