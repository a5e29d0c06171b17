// The map-layer manager: rows by view id, load sums, show and restore, dialogs, destruction.
#include <gtest/gtest.h>

#include <map>

#include "MapManager.h"
#include "WindowFixture.h"

using namespace wintest;

namespace {

// What every fake layer did, by format.
struct Journal {
    int made = 0, deleted = 0, destroyed = 0, dialogs = 0, projects = 0;
    std::map<int, int> shown;  // format -> last ShowMap argument
};

class FakeLayer : public CMapVirtual {
public:
    FakeLayer(CMapManager* m, CViewVirtual* v, int format, Journal* j, int loadResult, int defaultResult)
        : CMapVirtual(m, v), m_format(format), m_journal(j), m_loadResult(loadResult),
          m_defaultResult(defaultResult) {
        ++j->made;
    }
    ~FakeLayer() override { ++m_journal->deleted; }
    void ShowOptionsDlg(CViewRect*, int show) override {
        ++m_journal->dialogs;
        m_dialog = show;
    }
    int IsOptionsDlgShown() override { return m_dialog; }
    int IsDefaultMapExist() override { return m_defaultResult >= 0; }
    int LoadMap(CString, CViewRect*, CMeterInfoBase*) override {
        if (m_loadResult >= 0) m_loaded = 1;
        return m_loadResult;
    }
    int LoadDefaultMap(CMeterInfoBase*) override {
        if (m_defaultResult >= 0) m_loaded = 1;
        return m_defaultResult;
    }
    int GetVectorMap(CString& name, CVectorImage*& image, int) override {
        name = "vector";
        image = nullptr;
        return 1;
    }
    int CreateRasterUnderlay(CViewVirtual*, CString) override { return 0; }
    int DestroyMap() override {
        ++m_journal->destroyed;
        m_loaded = 0;
        return m_format != 99;
    }
    int IsLoadMap() override { return m_loaded; }
    int ShowMap(int show) override {
        if (!m_loaded) return 0;
        m_shown = show;
        m_journal->shown[m_format] = show;
        return 1;
    }
    int IsShowMap() override { return m_shown; }
    void LoadProject(const char*) override { ++m_journal->projects; }

private:
    int m_format;
    Journal* m_journal;
    int m_loadResult, m_defaultResult;
    int m_loaded = 0, m_shown = 0, m_dialog = 0;
};

// Formats with their answers to LoadMap and LoadDefaultMap.
CMapManager::LayerMaker Maker(Journal* j, std::vector<std::pair<int, int>> answers) {
    return [j, answers](int f, CMapManager* m, CViewVirtual* v) -> CMapVirtual* {
        return new FakeLayer(m, v, f, j, answers[static_cast<size_t>(f)].first, answers[static_cast<size_t>(f)].second);
    };
}

TEST(MapManager, WithoutFormatsNothingLoadsAndNothingCountsAsLoaded) {
    FakeView view(1, 10, 10);
    view.SetViewID(501);
    CMapManager m(nullptr, 0, {});
    EXPECT_EQ(m.LoadMap(&view, CString("a.shp"), nullptr), -1);
    EXPECT_EQ(m.LoadMap(&view, nullptr), -1);
    EXPECT_EQ(m.NumRows(), 1);  // the loads made the row
    EXPECT_EQ(m.IsLoadMap(&view), 0);
    EXPECT_EQ(m.IsShowMap(&view), 0);
    EXPECT_EQ(m.IsDefaultMapExist(), 0);
}

TEST(MapManager, LoadSumsTheFormatsThatTookTheFile) {
    Journal j;
    FakeView view(1, 10, 10);
    view.SetViewID(502);
    CMapManager m(nullptr, 2, Maker(&j, {{3, -1}, {-1, -1}}));
    EXPECT_EQ(j.made, 2);  // the probe layers
    EXPECT_EQ(m.LoadMap(&view, CString("roads.shp"), nullptr), 3);
    EXPECT_EQ(j.made, 4);
    EXPECT_EQ(m.IsLoadMap(&view), 0);  // the second format holds nothing
    EXPECT_EQ(m.LoadMap(&view, nullptr), 1);  // the loaded layer counts one, the other refuses
    CVectorImage* image = reinterpret_cast<CVectorImage*>(1);
    CString name;
    EXPECT_EQ(m.GetVectorMap(&view, image, name, 0), 1);
    EXPECT_EQ(name, CString("vector"));
}

TEST(MapManager, TwoViewsWithTheSameIdShareARow) {
    Journal j;
    FakeView a(1, 10, 10), b(1, 10, 10), c(1, 10, 10);
    a.SetViewID(7);
    b.SetViewID(7);
    c.SetViewID(8);
    CMapManager m(nullptr, 1, Maker(&j, {{1, 1}}));
    m.LoadMap(&a, CString("x"), nullptr);
    EXPECT_EQ(m.IsLoadMap(&b), 1);
    EXPECT_EQ(m.IsLoadMap(&c), 0);
    EXPECT_EQ(m.NumRows(), 1);
}

TEST(MapManager, ShowWithRestoreKeepsTheUsersChoice) {
    Journal j;
    FakeView view(1, 10, 10);
    view.SetViewID(503);
    CMapManager m(nullptr, 1, Maker(&j, {{2, 2}}));
    EXPECT_EQ(m.ShowMap(&view, 1, 0), 0);  // no row yet
    m.LoadMap(&view, CString("x"), nullptr);
    const struct {
        int show, restore, applied, isShown;
    } steps[] = {
        {0, 0, 0, 0},  // the user hides
        {0, 1, 0, 0},  // another view became active
        {1, 1, 0, 0},  // back again: still hidden as the user left it
        {1, 0, 1, 1},  // the user shows
        {0, 1, 0, 0},
        {1, 1, 1, 1},  // restored to shown
    };
    for (const auto& s : steps) {
        EXPECT_EQ(m.ShowMap(&view, s.show, s.restore), 1);
        EXPECT_EQ(j.shown[0], s.applied) << s.show << " " << s.restore;
        EXPECT_EQ(m.IsShowMap(&view), s.isShown);
    }
}

TEST(MapManager, OptionsDialogsAndMenuIds) {
    Journal j;
    FakeView view(1, 10, 10);
    view.SetViewID(504);
    CMapManager m(nullptr, 2, Maker(&j, {{0, -1}, {0, 0}}));
    m.ShowMapOptionsDlg(&view, -1, 1);  // only hiding is served for every format
    EXPECT_EQ(j.dialogs, 0);
    EXPECT_EQ(m.NumRows(), 0);
    m.ShowMapOptionsDlg(&view, 1, 1);
    EXPECT_EQ(m.IsShowMapOptionsDlg(&view, 1), 1);
    EXPECT_EQ(m.IsShowMapOptionsDlg(&view, 0), 0);
    EXPECT_EQ(m.IsShowMapOptionsDlg(&view, 5), 0);
    m.ShowMapOptionsDlg(&view, -1, 0);
    EXPECT_EQ(m.IsShowMapOptionsDlg(&view, 1), 0);
    m.ShowMapOptionsDlg(&view, 9, 1);  // out of range: nothing
    EXPECT_EQ(j.dialogs, 3);
    EXPECT_EQ(m.IsDefaultMapExist(), 1);
    m.SetMapFormatMenuID(1, 33001);
    m.SetMapFormatMenuID(2, 5);
    EXPECT_EQ(m.GetMapFormatMenuID(1), 33001);
    EXPECT_EQ(m.GetMapFormatMenuID(-1), 0);
    EXPECT_EQ(m.GetMapFormatMenuID(2), 0);
    m.LoadMapProject(&view, "p.prj", nullptr);
    EXPECT_EQ(j.projects, 2);
}

TEST(MapManager, DestroyUnloadsAndDeletesTheViewsLayers) {
    Journal j;
    FakeView view(1, 10, 10), other(1, 10, 10);
    view.SetViewID(505);
    other.SetViewID(506);
    {
        CMapManager m(nullptr, 2, Maker(&j, {{1, 1}, {1, 1}}));
        EXPECT_EQ(m.DestroyMap(&other), 1);  // never used: nothing
        EXPECT_EQ(j.destroyed, 0);
        m.LoadMap(&view, CString("x"), nullptr);
        m.LoadMap(&other, CString("x"), nullptr);
        EXPECT_EQ(m.DestroyMap(&view), 1);
        EXPECT_EQ(j.destroyed, 2);
        EXPECT_EQ(j.deleted, 2);
        EXPECT_EQ(m.NumRows(), 1);
        EXPECT_EQ(m.IsLoadMap(&view), 0);
    }
    EXPECT_EQ(j.destroyed, 4);  // the manager's end unloads the rest
    EXPECT_EQ(j.deleted, j.made);
}

TEST(MapManager, TheWindowAnswersForItsActiveView) {
    WindowRig rig(100, 80);
    EXPECT_EQ(rig.window.LoadMap(nullptr), -1);
    EXPECT_EQ(rig.window.LoadMap1(CString("a"), nullptr), -1);
    EXPECT_EQ(rig.window.LoadMapProject(CString("a"), nullptr), 0);
    EXPECT_EQ(rig.window.IsLoadMap(), 0);
    EXPECT_EQ(rig.window.ShowMap(1), 0);
    EXPECT_EQ(rig.window.DestroyMap(), 0);
    rig.Load(new FakeView(1, 40, 30));
    EXPECT_EQ(rig.window.LoadMapProject(CString("a"), nullptr), 1);
    EXPECT_EQ(rig.window.IsLoadMap(), 0);
    EXPECT_EQ(rig.window.DestroyMap(), 1);
}

}  // namespace
