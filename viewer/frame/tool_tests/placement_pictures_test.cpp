// Pictures for a person to look at (DARUR_SHOTS), in both languages: an SRTM tile with voids
// after its import, shown with its relief; two viewers of it cascaded; the magnifier beside
// the newest.
#include "UiWait.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommandStates.h"
#include "DialogLayout.h"
#include "FormatSupport.h"
#include "FrameImageTools.h"
#include "FrameViewer.h"
#include "LoadFormats.h"
#include "MagnifFrame.h"
#include "Samples.h"
#include "TempDir.h"
#include "ViewerEntry.h"
#include "plat/ui/app.h"

#ifdef DARUR_HAVE_SRTM
#include "FormatProtocol.h"
#include "NullMeter.h"
#include "SrtmPlugin.h"

namespace {

// Opens the file in a viewer of its own and waits until a view is there and no layer is still
// being prepared. The result of the wait is not looked at, so null comes back just when the viewer
// could not be created; the caller destroys the window.
CFrameViewer* ShowTile(const std::string& rdp) {
    CFrameViewer* frame = ViewerCreate(nullptr, 1);
    if (!frame) return nullptr;
    CreateViewStruct options{};
    options.pFormat = &GetFormatSupport()->FSGetFormatItem(0);
    options.uOptions = CFrameViewer::kOwnOpenOptions;
    options.iStretchMode = -1;  // as a viewer opened from the panel
    frame->LoadLayer(rdp.c_str(), &options, 0);
    WaitFor([&] { return frame->GetNumView() > 0 && frame->GetViewRect()->GetNumPreparedLayer() == 0; });
    return frame;
}

}  // namespace

// The tile is imported once and the same file is shown again for each language, so the pictures of
// both passes differ in language and not in data.
TEST(PlacementPictures, AnImportedTileInCascadedViewersWithTheMagnifier) {
    if (!std::getenv("DARUR_SHOTS")) GTEST_SKIP() << "pictures only when DARUR_SHOTS is set";
    const std::string tile = SamplePath("srtm_hgt/N43E007.hgt");
    if (!std::filesystem::exists(tile)) GTEST_SKIP() << "sample missing: " << tile;
    ASSERT_TRUE(plat::ui::EnsureApplication());
    ASSERT_TRUE(LoadFormats());
    TempDir dir;
    const std::string rdp = dir.File("N43E007.rdp");
    NullMeter meter;
    ImportRequest request{rdp.c_str(), nullptr, &meter, 0};
    // The import procedure is called directly, without a dialog. The viewers below open the file
    // it writes, so the test ends here if the import does not return its capabilities value.
    ASSERT_EQ(srtm::SrtmDemInfoProc(tile.c_str(), kCmdImport, &request, 0), srtm::kCapabilities);
    for (const char* lang : {"1033", "1049"}) {
        // The language has to be set before the viewers of this pass are created.
        setenv("DARUR_LANG", lang, 1);
        CFrameViewer* a = ShowTile(rdp);
        CFrameViewer* b = ShowTile(rdp);
        ASSERT_TRUE(a && b);
        plat::ui::ProcessEvents(50);
        dialog_layout::Shot(*b, std::string("srtm_N43E007_after_import_") + lang);
        dialog_layout::ShotScreen(std::string("viewers_cascaded_") + lang, {a, b});
        b->UpdateMenuItems();
        b->OnCommand(1926, 0);
        WaitFor([&] { return b->GetViewRect()->IsShapeFrameVisible() != 0; });
        plat::ui::ProcessEvents(50);
        const auto* tool = dynamic_cast<CMagnifierFrameTool*>(b->Tool(kStMagnifier));
        dialog_layout::ShotScreen(std::string("magnifier_beside_viewer_") + lang,
                                  {a, b, tool ? tool->Window() : nullptr});
        // Both viewers go before the next pass, otherwise they would still lie on the screen when
        // its pictures are taken.
        b->DestroyWindow();
        a->DestroyWindow();
        plat::ui::ProcessEvents(10);
    }
    // The environment belongs to the whole process, so the tests that run after this one would
    // otherwise start in the language of the last pass.
    setenv("DARUR_LANG", "1033", 1);
}
#endif
