#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MemoryMapRDP.h"
#include "KillingMeter.h"
#include "RDPWrite.h"
#include "TempDir.h"
#include "plat/process.h"
#include "rdp_write_internal.h"

namespace {

using rdpwrite_detail::SetWriteFaults;
using rdpwrite_detail::WriteFaults;

class RDPWriteFaults : public ::testing::Test {
protected:
    void TearDown() override { SetWriteFaults(WriteFaults{}); }
    TempDir m_tmp;
};

void Fill(CMemoryMapRDP& m, int type, int64_t w, int64_t h) {
    ASSERT_EQ(m.bCreateDataOfType(w, h, type, 5), 1);
    const int64_t bytes = w * m.iGetBytesPerPixel();
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < bytes; ++x)
            static_cast<unsigned char*>(m.pGetRow(y))[x] = static_cast<unsigned char>(x + y);
}

// The codes of writes failing at write 0, 1, 2, ... until one succeeds, each step once.
template <class Write>
std::vector<int> StepCodes(Write&& write) {
    std::vector<int> codes;
    for (int64_t n = 0; n < 10000; ++n) {
        SetWriteFaults(WriteFaults{n});
        const int rc = write();
        if (rc == 0) break;
        if (codes.empty() || codes.back() != rc) codes.push_back(rc);
    }
    SetWriteFaults(WriteFaults{});
    return codes;
}

using Codes = std::vector<int>;

// The step codes in the order of the file, from the header to the pixels.
const Codes kRealFixed{10, 20, 32, 33, 42, 43, 132, 133, 152, 153, 160, 170, 180};
const Codes kComplexFixed{10, 20,  32,  33,  42,  43,  52,  53, 62,
                          63, 122, 123, 152, 153, 160, 170, 180};

Codes Join(Codes a, const Codes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct StepCase {
    const char* name;
    int type;
    int index;       // 1: the subset window
    bool further;    // one further tag after the pixels
    Codes expected;  // the last code: the patch of the last entry's next field
};

const StepCase kStepCases[] = {
    {"real", 1, 0, false, Join(kRealFixed, {190, 160})},
    {"real with a further tag", 1, 0, true, Join(kRealFixed, {190, 302, 303, 302})},
    {"real window of two rows", 1, 1, false, Join(kRealFixed, {200, 210, 200, 210, 160})},
    {"complex", 9, 0, false, Join(kComplexFixed, {190, 160})},
    {"complex with a further tag", 16, 0, true, Join(kComplexFixed, {190, 302, 303, 302})},
    {"complex window of two rows", 9, 1, false, Join(kComplexFixed, {200, 210, 200, 210, 160})},
};

// Each failed write shows the code of its own step, through a stream and through a mapping.
TEST_F(RDPWriteFaults, EveryFailedStepHasItsCode) {
    const std::string path = m_tmp.File("a.rdp");
    for (const StepCase& c : kStepCases) {
        for (int mapping : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (mapping ? ", mapping" : ", stream"));
            CMemoryMapRDP m;
            Fill(m, c.type, 5, 3);
            if (c.index == 1) {
                m.CreateSubData(1, 3, 1, 2);
                m.copyMap_0_to_1();
            }
            int32_t tag[2] = {8, 1};
            std::vector<TagMemInfo> further{{305, tag, 8}};
            EXPECT_EQ(StepCodes([&] {
                          return m.iWriteRDP(path.c_str(), mapping, c.index, 1, 0,
                                             c.further ? &further : nullptr, nullptr);
                      }),
                      c.expected);
        }
    }
}

// iWriteRDP(path): entry e and data e + 10 of each fixed tag.
TEST_F(RDPWriteFaults, WholeRasterFormHasItsOwnTagCodes) {
    const std::string path = m_tmp.File("w.rdp");
    const struct {
        int type;
        Codes expected;
    } cases[] = {
        {1, {10, 20, 30, 40, 50, 120, 130, 140, 150, 160, 170, 180, 190, 160}},
        {9, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 140, 150, 160, 170, 180, 190, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CMemoryMapRDP m;
        Fill(m, c.type, 5, 3);
        EXPECT_EQ(StepCodes([&] { return m.iWriteRDP(path.c_str()); }), c.expected);
    }
}

// Statistics that stay missing and previews that cannot be computed, real and complex.
TEST_F(RDPWriteFaults, MissingStatisticsAndFailedPreviews) {
    const std::string path = m_tmp.File("s.rdp");
    const struct {
        int type;
        bool statsLost, previewFails, statsPresent;
        int full, whole;  // iWriteRDP(path, ...) and iWriteRDP(path)
    } cases[] = {
        {1, true, false, false, kRDPWriteNoStats, kRDPWriteNoStats},
        {9, true, false, false, kRDPWriteNoStatsComplex, kRDPWriteNoStats},
        {9, true, false, true, kRDPWriteNoStatsComplex + 1, kRDPWriteNoStats},
        {1, false, true, false, kRDPWriteNoPreview, kRDPWriteNoPreview},
        {12, false, true, false, kRDPWriteNoPreviewComplex, kRDPWriteNoPreviewComplex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " stats lost " << c.statsLost
                                          << " preview fails " << c.previewFails);
        CMemoryMapRDP m;
        Fill(m, c.type, 5, 3);
        if (c.statsPresent) {
            StatsTag stats{};
            stats.length = sizeof stats;
            m.SetTag(0, kRDPTagStats, sizeof stats, &stats);
        }
        WriteFaults faults;
        faults.statsLost = c.statsLost;
        faults.previewFails = c.previewFails;
        SetWriteFaults(faults);
        EXPECT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 0, nullptr, nullptr), c.full);
        EXPECT_EQ(m.iWriteRDP(path.c_str()), c.whole);
        SetWriteFaults(WriteFaults{});
        EXPECT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 0, nullptr, nullptr), kRDPWriteOk);
    }
}

}  // namespace

namespace {

std::string Contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Names in the folder; hidden ones (a killed writer's temporary) are removed when asked.
std::vector<std::string> Names(const std::string& folder, bool removeHidden) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (removeHidden && n.front() == '.')
            std::filesystem::remove(e.path());
        else
            names.push_back(n);
    }
    return names;
}

}  // namespace

// A write that fails (a full disk) or is killed leaves the old file as it was, and under the
// file's name nothing else.
TEST_F(RDPWriteFaults, AFailedOrKilledWriteLeavesTheOldFile) {
    const std::string path = m_tmp.File("a.rdp");
    const std::string old(50000, 'o');
    std::ofstream(path, std::ios::binary) << old;
    CMemoryMapRDP m;
    Fill(m, 1, 64, 200);
    m.CreateSubData(0, 64, 0, 200);
    m.copyMap_0_to_1();
    for (int mapping : {0, 1}) {
        for (int64_t failAt : {0, 5, 14}) {
            SCOPED_TRACE(::testing::Message()
                         << "mapping " << mapping << ", failing write " << failAt);
            SetWriteFaults(WriteFaults{failAt});
            EXPECT_NE(m.iWriteRDP(path.c_str(), mapping, 0, 1, 0, nullptr, nullptr), 0);
            SetWriteFaults(WriteFaults{});
            EXPECT_TRUE(Contents(path) == old);
            EXPECT_EQ(Names(m_tmp.Path().string(), false), std::vector<std::string>{"a.rdp"});
        }
        SCOPED_TRACE(::testing::Message() << "mapping " << mapping << ", killed");
        EXPECT_EQ(plat::RunForked([&] {
                      KillingMeter meter(40);
                      m.iWriteRDP(path.c_str(), mapping, 1, 1, 0, nullptr, &meter);
                  }),
                  SIGKILL);
        EXPECT_TRUE(Contents(path) == old);
        EXPECT_EQ(Names(m_tmp.Path().string(), true), std::vector<std::string>{"a.rdp"});
    }
    // A write that completes replaces the file.
    ASSERT_EQ(m.iWriteRDP(path.c_str(), 0, 0, 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Contents(path).substr(0, 4), "RDPR");
    EXPECT_EQ(Names(m_tmp.Path().string(), false), std::vector<std::string>{"a.rdp"});
}
