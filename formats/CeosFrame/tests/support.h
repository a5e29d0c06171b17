#pragma once
// What the frame tests share: a folder of fake products, the message boxes shown, the
// commands as the format registry sends them.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "CreateViewStruct.h"
#include "TempDir.h"
#include "fake_family.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

namespace fakeceos {

struct Box {
    std::string caption, text;
};

// Answers every message box with OK and keeps caption and text.
class Boxes {
public:
    Boxes() {
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            std::lock_guard<std::mutex> l(m_lock);
            m_boxes.push_back({r.caption ? r.caption : "", r.text ? r.text : ""});
            return IDOK;
        });
    }
    ~Boxes() { plat::ui::SetMessageBoxHook({}); }
    std::vector<Box> Take() {
        std::lock_guard<std::mutex> l(m_lock);
        return std::exchange(m_boxes, {});
    }
    // The texts shown since the last look.
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const Box& b : Take()) t.push_back(b.text);
        return t;
    }

private:
    std::mutex m_lock;
    std::vector<Box> m_boxes;
};

class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override {
        TheLog().Clear();
        boxes.Take();
    }
    void TearDown() override { TheLog().Clear(); }

    // An image "FAKE type width height" in its own folder, with the companion files named.
    std::string Product(const std::string& folder, int type, int width, int height,
                        const std::vector<std::string>& companions = {}) {
        for (const std::string& c : companions) dir.Write(folder + "/" + c, c.substr(0, 3) + "\n");
        return dir.Write(folder + "/DAT_01.001", "FAKE " + std::to_string(type) + " " +
                                                     std::to_string(width) + " " +
                                                     std::to_string(height) + "\n");
    }
    static unsigned long Send(ceosframe::CeosPlugin& p, const std::string& path, int command,
                              void* data, int index = 0, int64_t param = 0) {
        return p.Command(index, path.c_str(), command, data, param);
    }
    static unsigned long Import(ceosframe::CeosPlugin& p, const std::string& path,
                                const std::string& output, int target = 0) {
        CreateViewStruct view{};
        ImportRequest r{output.c_str(), &view, nullptr, target};
        return Send(p, path, kCmdImport, &r);
    }
    TempDir dir;
    Boxes boxes;
};

}  // namespace fakeceos
