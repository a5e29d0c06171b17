// The records and helpers of the library's entry points and the view factory over format 0.
#include <gtest/gtest.h>

#include <cstring>

#include "ViewVirtual.h"
#include "FormatSupport.h"
#include "ViewerEntry.h"

namespace {

TEST(ViewResultParam, Defaults) {
    ViewResultParam p;
    EXPECT_EQ(p.parent, nullptr);
    EXPECT_EQ(p.stretchMode, 0);
    EXPECT_FLOAT_EQ(p.stretchParameter, 2.0f);
    EXPECT_TRUE(p.path.IsEmpty());
    EXPECT_EQ(p.rect, nullptr);
}

// An index outside the current count gives null, both on a new record and past either end.
// MakeParam(0) still returns 1 and empties the record, so entry 0 is null again.
TEST(ViewMultiResultParam, EntriesAndBounds) {
    ViewMultiResultParam m;
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m[0], nullptr);
    ASSERT_EQ(m.MakeParam(3), 1);
    EXPECT_EQ(m.GetCount(), 3);
    ASSERT_NE(m[2], nullptr);
    m[2]->path = "/tmp/x.rdp";
    EXPECT_EQ(m[3], nullptr);
    EXPECT_EQ(m[-1], nullptr);
    EXPECT_EQ(m.MakeParam(0), 1);
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m[0], nullptr);
}

TEST(EntryHelpers, ByteOrderAndScaledPoints) {
    const unsigned char bytes[4] = {1, 2, 3, 4};
    int v = 0;
    // Copying bytes rather than assigning a number keeps the check independent of the host's byte
    // order: 1 2 3 4 in memory must come back reversed.
    std::memcpy(&v, bytes, 4);
    const int r = IntegerBigToLittle(v);
    unsigned char out[4];
    std::memcpy(out, &r, 4);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[3], 1);
    // Fractions are cut toward zero, not rounded down: 3 * 0.5 = 1.5 gives 1 and -1.5 gives -1.
    const CSize s = MulPoint(CSize(3, -3), 0.5);
    EXPECT_EQ(s.cx, 1);
    EXPECT_EQ(s.cy, -1);
    const CPoint p = MulPoint(CPoint(7, -7), 0.5);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -3);
}

unsigned long g_calls = 0;
int g_command = 0;
// param carries the address of the caller's view pointer as an integer. Storing null there makes
// the factory end without a view.
unsigned long recordingFormat(int, const char*, int command, void*, int64_t param, void*, int) {
    ++g_calls;
    g_command = command;
    *reinterpret_cast<CViewVirtual**>(param) = nullptr;
    return 0;
}

// The zeroed record leaves the raw type at 0, so the format's info function is asked, once,
// although CVS_RGB is set.
TEST(CreateView, PixelTypeZeroAsksTheFormatWhateverTheRgbBit) {
    FormatItem format;
    format.info = recordingFormat;
    CreateViewStruct o{};
    o.pFormat = &format;
    o.uOptions = CVS_RGB;
    EXPECT_EQ(CreateView("/nonexistent.rdp", &o), nullptr);
    EXPECT_EQ(g_calls, 1u);
    EXPECT_EQ(g_command, 12);
    CreateViewStruct none{};
    EXPECT_EQ(CreateView("/x", &none), nullptr);  // no format record
    EXPECT_EQ(CreateView("/x", nullptr), nullptr);
}

TEST(CreateView, AFailingChannelLeavesNoViewBehind) {
    CreateViewStruct o{};
    o.aiRawType[0] = 1;
    o.iWidth = 4;
    o.iHeight = 4;
    o.aiRawPixelStride[0] = 1;
    o.aiRawRowStride[0] = 4;
    o.uOptions = CVS_RGB | CVS_NO_TEMP_FILE;
    EXPECT_EQ(CreateView("/nonexistent/raw.bin", &o), nullptr);  // the leak checker watches
    EXPECT_EQ(CreateTrueColorView(nullptr, nullptr, nullptr), nullptr);
    CreateViewStruct none{};
    EXPECT_EQ(CreateTrueColorView("/a", "/b", "/c", &none, &none, &none), nullptr);
}

}  // namespace
