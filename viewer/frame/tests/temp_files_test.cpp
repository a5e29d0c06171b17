// A viewer's display files: made in the per-user folder of temporary files while its layer is
// shown, never beside the product, and gone when the viewer closes.
#include "UiWait.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ByteRdp.h"
#include "CommandStates.h"
#include "FrameViewer.h"
#include "LoadFormats.h"
#include "TempDir.h"
#include "ViewerEntry.h"
#include "plat/ui/app.h"

namespace fs = std::filesystem;

namespace {

// Writes a raster into one folder, opens a viewer on it, and compares what that folder and the
// per-user cache folder hold while the layer is shown and again after the window is destroyed.
// Names supplies the listings as bare file names; a folder that cannot be opened gives an empty
// list instead of an exception.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(ViewerTempFiles, MadeInThePerUserFolderAndGoneWithTheViewer) {
    ASSERT_TRUE(LoadFormats());
    ASSERT_TRUE(plat::ui::EnsureApplication());
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_TRUE(cache && *cache);
    const fs::path own = fs::path(cache) / "Quorvane Darur";
    TempDir product;
    const std::string rdp = product.File("scene.rdp");
    ASSERT_TRUE(WriteByteRdp(rdp, 600, 400, [](int x, int y) { return BYTE((x + y) & 255); }));
    ViewResultParam p;
    p.viewerId = 3;
    p.path = rdp.c_str();
    CFrameViewer* frame = ViewerCreate(&p, 1);
    ASSERT_NE(frame, nullptr);
    // One view, no layer still in preparation and no progress state together mark the end of
    // loading; a listing taken earlier could miss the display file.
    ASSERT_TRUE(WaitFor([&] {
        return frame->GetNumView() == 1 && frame->GetViewRect()->GetNumPreparedLayer() == 0 &&
               !(frame->GetState() & kStProgress);
    }));
    EXPECT_EQ(Names(product.Path()), std::vector<std::string>{"scene.rdp"});
    EXPECT_EQ(Names(own).size(), 1u) << "the layer's display file";
    ASSERT_TRUE(frame->DestroyWindow());
    plat::ui::ProcessEvents(10);
    // Holds whether the folder is left empty or removed, since Names gives an empty list for both.
    EXPECT_TRUE(Names(own).empty());
    EXPECT_EQ(Names(product.Path()), std::vector<std::string>{"scene.rdp"});
}
