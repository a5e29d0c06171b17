#pragma once
// A reader and output units that record what the front end asks of them, the strings of the
// front end for the test program, and the windowing set-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "MeterInfo.h"
#include "ImportSheet.h"
#include "OutputPage.h"
#include "TablePages.h"
#include "plat/resources.h"
#include "plat/ui/app.h"

namespace fea_test {

struct ConvertCall {
    std::string name;
    Subset window;
};

struct Log {
    std::vector<ConvertCall> converts;
    int destroyed = 0;
};

class FakeUnit : public Output_unit_simple {
public:
    FakeUnit(std::string name, int state, std::string file, std::shared_ptr<Log> log,
             bool cancels = false)
        : Output_unit_simple(std::move(name), state, std::move(file)),
          m_log(std::move(log)),
          m_cancels(cancels) {}
    ~FakeUnit() override { ++m_log->destroyed; }
    void Convert(const Subset* w, CMeterInfoBase* progress) override {
        m_log->converts.push_back({m_name, *w});
        if (m_cancels && progress) {
            try {
                progress->SetPos(0);
            } catch (CException* e) {
                e->Delete();
            }
        }
    }

private:
    std::shared_ptr<Log> m_log;
    bool m_cancels;
};

class FakeFormat : public IFormat {
public:
    FakeFormat(int w, int h, std::shared_ptr<Log> log) : m_w(w), m_h(h), m_log(std::move(log)) {}
    int GetWidth() override { return m_w; }
    int GetHeight() override { return m_h; }
    int GetDataType() override { return 9; }
    void FillSheet(SheetPageList& pages, OutputUnitList& units, const char* output) override {
        if (auto* t = dynamic_cast<Dlg_prop_table*>(FindNamedEntry(pages, "Format table")))
            t->AddRow("/", nullptr);
        // A tree page of the reader's own, as the readers append theirs.
        if (withTree && !pages.empty() && (m_tree.m_hWnd || m_tree.Create()))
            pages.push_back({"XML tree", &m_tree});
        units.push_back(
            std::make_unique<FakeUnit>("first", 1, std::string(output) + "_a", m_log, cancelFirst));
        units.push_back(
            std::make_unique<FakeUnit>("second", secondState, std::string(output) + "_b", m_log));
    }
    bool GetPreview(std::vector<unsigned char>& pixels, int& w, int& h, CMeterInfoBase*) override {
        w = 4;
        h = 2;
        pixels.assign(24, 200);
        return true;
    }
    int secondState = 0;
    bool withTree = false;
    bool cancelFirst = false;

private:
    int m_w, m_h;
    std::shared_ptr<Log> m_log;
    Dlg_prop_tree m_tree;
};

// Strings of the front end, as a plug-in announces them.
inline void RegisterFrontEndStrings() {
    static const plat::StringEntry english[] = {
        {27807, "Test XML\nXML\nOther"},
        {27808, "Main"},
        {27809, "Format table"},
        {27810, "XML tree"},
        {27811, "Parameter"},
        {27812, "Value"},
        {27813, "Output"},
        {27814, "Eng"},
    };
    static const plat::ModuleAnnouncement announce(plat::ThisModule(),
                                                   {{plat::kLangEnglish, english}});
}

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::ui::EnsureApplication());
        RegisterFrontEndStrings();
    }
    void TearDown() override { Dlg_property::SetStartHook({}); }
};

}  // namespace fea_test
