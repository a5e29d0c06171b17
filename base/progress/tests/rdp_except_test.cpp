#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MeterInfo.h"
#include "NullMeter.h"
#include "RecordingMeter.h"

namespace {

struct ThrowCase {
    int code;
    const char* text;
};

class ThrowCodes : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ThrowCodes, CarryTheirCodeAndText) {
    const ThrowCase& c = GetParam();
    try {
        AfxThrowRDPExcept(c.code);
        FAIL() << "no throw";
    } catch (CException* e) {
        CString message = "before";
        EXPECT_EQ(GetError(e, message), c.code);
        EXPECT_EQ(message, c.text);
        char buffer[64];
        UINT help = 99;
        EXPECT_EQ(e->GetErrorMessage(buffer, sizeof buffer, &help), TRUE);
        EXPECT_STREQ(buffer, c.text);
        e->Delete();
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ThrowCodes,
                         ::testing::Values(ThrowCase{0, "none"}, ThrowCase{3, "error"},
                                           ThrowCase{7, "error"}, ThrowCase{10, "error"},
                                           ThrowCase{11, "CANCEL"}, ThrowCase{12, "unknown"},
                                           ThrowCase{-1, "unknown"}));

TEST(RDPExcept, ErrorMessageIsCutToTheBuffer) {
    CRDPExcept e(11, "CANCEL");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(e.GetErrorMessage(buffer, sizeof buffer), TRUE);
    EXPECT_STREQ(buffer, "CAN");
    EXPECT_TRUE(e.IsCancel());
    EXPECT_FALSE(CRDPExcept().IsCancel());
}

TEST(RDPExcept, OtherExceptionsCountAsCancellation) {
    CMemoryException e;
    e.m_bAutoDelete = FALSE;
    CString message = "kept";
    EXPECT_EQ(GetError(&e, message), 11);
    EXPECT_EQ(message, "kept");
}

TEST(MeterInfoStatus, SnapshotAndRestore) {
    RecordingMeter m;
    m.text = "Statistics";
    m.caption = "Import";
    m.lower = 10;
    m.upper = 20;
    m.pos = 15;
    CMeterInfoStatus saved(&m);
    EXPECT_EQ(saved.m_iSaved, 1);

    m.SetText("Preview");
    m.SetRange(0, 5);
    m.calls.clear();
    saved.iPopStatus(&m);
    EXPECT_EQ(m.calls, (std::vector<std::string>{"text", "caption", "range", "pos"}));
    EXPECT_EQ(m.text, "Statistics");
    EXPECT_EQ(m.caption, "Import");
    EXPECT_EQ(m.lower, 10);
    EXPECT_EQ(m.upper, 20);
    EXPECT_EQ(m.pos, 15);
}

TEST(MeterInfoStatus, NullReporterIsAllowed) {
    CMeterInfoStatus s;
    EXPECT_EQ(s.iPushStatus(nullptr), 0);
    EXPECT_EQ(s.m_iSaved, 0);
    s.iPopStatus(nullptr);
}

TEST(MeterInfoStatus, RestoreOnCancelledReporterThrowsFromSetPos) {
    RecordingMeter m;
    m.text = "a";
    CMeterInfoStatus saved(&m);
    m.cancelled = true;
    m.calls.clear();
    try {
        saved.iPopStatus(&m);
        FAIL() << "no throw";
    } catch (CRDPExcept* e) {
        EXPECT_TRUE(e->IsCancel());
        e->Delete();
    }
    EXPECT_EQ(m.calls, (std::vector<std::string>{"text", "caption", "range"}));
}

}  // namespace
