// The internal checks of the phase rows of the averaging pass: each shows its message and
// fails the resampling.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "RDPPixelTypes.h"
#include "Resample.h"
#include "ResourceStrings.h"
#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"
#include "raster/fileops/resample_internal.h"

namespace {

const bool g_offscreen = (setenv("QT_QPA_PLATFORM", "offscreen", 0), true);

class ResampleChecks : public ::testing::Test {
protected:
    void SetUp() override {
        g_iSetTypeApp(0);
        plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text);
            captions.push_back(r.caption);
            types.push_back(r.type);
            return IDOK;
        });
    }
    void TearDown() override {
        resample_detail::SetChosenRowsHook({});
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(saved);
    }
    // 4 x 10 complex 16-bit pixels to 2 x 4 (row step 2.25): window 0 reads rows 0 and 1
    // first, then the full row 2, then the partial row 3.
    int Resample(ResampleVariant variant = ResampleVariant::Stream) {
        std::vector<int16_t> row(8, 0);
        for (int i = 0; i < 8; ++i) row[i] = int16_t(i + 1);
        std::vector<int16_t> out(4 * 4, 0);
        return iResampleRaster(
            RDP_CSINT16, 4, 10, 2, 4, [&](int) -> const void* { return row.data(); },
            [&](int j) -> void* { return out.data() + 4 * j; }, nullptr, variant);
    }
    int saved = g_iGetTypeApp();
    std::vector<std::string> texts, captions;
    std::vector<UINT> types;
};

TEST_F(ResampleChecks, EachFailedCheckShowsItsMessageAndFails) {
    struct Case {
        std::vector<int> rows;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "Error 2"},  // a fourth phase row while row 0 is read
        {{0, 0, 1, 2}, "Error 3"},  // ... while the full row 2 is read
        {{0, 0, 1, 3}, "Error 4"},  // ... while the partial row 3 is read
        {{9, 9, 9, 9}, "Error 5"},  // row 0 is written before its chosen row is read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        texts.clear();
        captions.clear();
        types.clear();
        resample_detail::SetChosenRowsHook([&](int* rows, int m) {
            ASSERT_EQ(m, 4);
            for (int j = 0; j < m; ++j) rows[j] = c.rows[j];
        });
        EXPECT_EQ(Resample(), 0);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.text);
        EXPECT_EQ(captions[0], std::string(GetResourceString(278)));
        EXPECT_EQ(captions[0], "Error !");
        EXPECT_EQ(types[0], UINT(MB_OK));
    }
}

TEST_F(ResampleChecks, ChosenRowsOfThePassPassEveryCheck) {
    EXPECT_EQ(Resample(), 1);
    // The in-memory variant reaches its chosen rows directly: no pending rows to check.
    resample_detail::SetChosenRowsHook([](int* rows, int m) {
        for (int j = 0; j < m; ++j) rows[j] = 9;
    });
    EXPECT_EQ(Resample(ResampleVariant::InMemory), 1);
    EXPECT_TRUE(texts.empty());
}

}  // namespace
