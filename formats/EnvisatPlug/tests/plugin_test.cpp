// The command function of both formats, as the registry and the import tools send it.
#include <gtest/gtest.h>

#include <filesystem>

#include "AsarConvert.h"
#include "CreateViewStruct.h"
#include "EnvisatPlug.h"
#include "EnvisatProduct.h"
#include "FormatProtocol.h"
#include "ModuleRegistry.h"
#include "TempDir.h"
#include "asar_fixture.h"
#include "lsm_fixture.h"

using namespace envisat;

namespace {

// The answer is the format's capability mask when a command is accepted and 0 when it is refused,
// except for command 11, which answers 1.
unsigned long Send(int index, const std::string& path, int command, void* data) {
    return EnvisatFormatInfo(index, path.c_str(), command, data, 0);
}

class Plugin : public ::testing::Test {
protected:
    void SetUp() override {
        asar =
            n1::Write(dir.File("ASA.N1"), asar_fixture::Product(asar_fixture::Options{}).Build());
        mask = n1::Write(dir.File("AUX_LSM"), lsm_fixture::Standard().Build());
        // These choices belong to the module, not to the fixture, and would carry over from one
        // test to the next. An import reads them to decide which images to write.
        ModuleNoughtChoices() = NoughtChoices{};
    }
    TempDir dir;
    std::string asar, mask;
    asar_fixture::Messages messages;
};

// Command 0 needs neither a path nor data. The indices 2 and -1 are sent with a valid product, so
// the index alone is the reason for the refusal.
TEST_F(Plugin, RegistrationNamesAndCapabilities) {
    EXPECT_EQ(Send(0, "", 0, nullptr), kAsarCapability);
    EXPECT_EQ(Send(1, "", 0, nullptr), kLsmCapability);
    EXPECT_EQ(Send(2, asar, 0, nullptr), 0u);
    EXPECT_EQ(Send(-1, asar, 1, nullptr), 0u);
    // The registered record of the module answers with the same function.
    bool found = false;
    // The registry may hold other modules, so the record is found by its count and its first name,
    // with the function pointers checked before they are called. The name list ends with a null at
    // index 2, and a test with an index out of range answers 0.
    for (const auto& [module, record] : BGlobalMapExportFunc::ms_map) {
        if (!record || !record->m_pCount || record->m_pCount() != 2) continue;
        const char* n0 = record->m_pName(0);
        if (!n0 || std::string(n0) != "Envisat ASAR") continue;
        found = true;
        EXPECT_STREQ(record->m_pName(1), "ESA AUX_LSM");
        EXPECT_EQ(record->m_pName(2), nullptr);
        EXPECT_STREQ(record->m_pExt(0), "N1");
        EXPECT_STREQ(record->m_pExt(1), "*");
        EXPECT_EQ(record->m_pTest(0, asar.c_str()), 1);
        EXPECT_EQ(record->m_pTest(0, mask.c_str()), 0);
        EXPECT_EQ(record->m_pTest(1, mask.c_str()), 1);
        EXPECT_EQ(record->m_pTest(5, mask.c_str()), 0);
    }
    EXPECT_TRUE(found);
}

TEST_F(Plugin, FileInfoOutputsAndUnhandledCommands) {
    FormatFileInfo info{};
    EXPECT_EQ(Send(0, asar, 1, &info), kAsarCapability);
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 6);
    EXPECT_EQ(info.type, 14);
    EXPECT_EQ(Send(1, mask, 1, &info), kLsmCapability);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.type, 4);
    EXPECT_EQ(Send(0, dir.File("none.N1"), 1, &info), 0u);

    // Commands 8 and 9 go together: the first gives the number of outputs, the second describes
    // one by its index. Index 1 lies past the single output; the call still answers with the mask
    // but leaves the struct alone, which the 'x' shows.
    int count = 0;
    EXPECT_EQ(Send(0, asar, 8, &count), kAsarCapability);
    EXPECT_EQ(count, 1);
    OutputFormatInfo out{};
    EXPECT_EQ(Send(0, asar, 9, &out), kAsarCapability);
    EXPECT_STREQ(out.name, "Internal format");
    EXPECT_STREQ(out.ext, "rdp");
    OutputFormatInfo other{};
    other.index = 1;
    other.name[0] = 'x';
    EXPECT_EQ(Send(0, asar, 9, &other), kAsarCapability);
    EXPECT_EQ(other.name[0], 'x');
    EXPECT_EQ(other.ext[0], 0);

    // Commands without a handler are still acknowledged with the capability mask, so the return
    // value does not tell that anything was done. The width of 77 shows that the data were not
    // touched.
    for (int command : {2, 3, 4, 5, 6, 7, 10, 12, 14}) {
        CreateViewStruct v{};
        v.iWidth = 77;
        EXPECT_EQ(Send(0, asar, command, &v), kAsarCapability) << command;
        EXPECT_EQ(v.iWidth, 77) << command;
    }
}

TEST_F(Plugin, OpenViewDescribesMds1AsItLies) {
    // 5000 x 30000 complex i16, decimation 2: the record stride and the header of MDS1.
    n1::Builder b;
    // A record is 17 + 5000 * 4 = 20017 bytes. The data set declares 30000 of them, 600,510,000
    // bytes, while a single byte of data is supplied, so the view has to be described from the
    // headers without reading pixels.
    b.sph = {{"LINE_LENGTH", "+05000"}, {"DATA_TYPE", "\"SWORD\""}, {"SAMPLE_TYPE", "\"COMPLEX\""}};
    n1::DataSet& mds = b.Add("MDS1", 30000, 20017, n1::Bytes(1, 0));
    mds.sizeOverride = int64_t(30000) * 20017;
    const std::string big = n1::Write(dir.File("big.N1"), b.Build());
    CreateViewStruct v{};
    v.iStep = 2;
    v.iTop = 4;
    v.iLeft = 3;
    v.uOptions = CVS_RGB;
    OpenViewRequest req{1, &v};
    ASSERT_EQ(Send(0, big, 11, &req), 1u);
    // The step divides the size, 5000 / 2 and 30000 / 2, but the strides stay those of the file,
    // so the reader does the skipping.
    EXPECT_EQ(v.iWidth, 2500);
    EXPECT_EQ(v.iHeight, 15000);
    EXPECT_EQ(v.aiRawPixelStride[0], 4);
    EXPECT_EQ(v.aiRawRowStride[0], 20017);
    EXPECT_EQ(v.aiRawType[0], 14);
    EXPECT_EQ(v.uOptions, uint32_t(CVS_RGB | CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN));
    // The expected offset is built from the file itself: the MPH takes 1247 bytes and states the
    // size of the SPH, after which MDS1 begins. Top and left count full-size lines and pixels and
    // are not multiplied by the step: 17 + 4 * 20017 + 3 * 4 = 80097 bytes past the headers.
    const int64_t headers = 1247 + [&] {
        asaHeader mph;
        RDPFileSource f(big);
        mph.Read(f, 0, 1247);
        return mph.Int("SPH_SIZE");
    }();
    EXPECT_EQ(v.ai64RawOffset[0], headers + 17 + 4 * 20017 + 3 * 4);

    // With 0 in the request the view is filled afresh: the stale width of 9 gives way to 5000, a
    // step of 0 becomes 1 and CVS_RGB is dropped, whereas the request with 1 above kept it.
    CreateViewStruct w{};
    w.iWidth = 9;
    w.uOptions = CVS_RGB;
    OpenViewRequest other{0, &w};
    ASSERT_EQ(Send(0, big, 11, &other), 1u);
    EXPECT_EQ(w.iWidth, 5000);
    EXPECT_EQ(w.iStep, 1);
    EXPECT_EQ(w.uOptions, uint32_t(CVS_RAW_FILLED | CVS_RAW_BIG_ENDIAN));
    EXPECT_EQ(Send(0, dir.File("none"), 11, &other), 0u);
    // A mask stored in levels is not opened in place.
    EXPECT_EQ(Send(1, mask, 11, &other), 0u);
    EXPECT_EQ(kLsmCapability & kCapOpenViewFirst, 0u);
}

// A refused or failed import must leave no file behind, so each answer is checked together with
// what is on disk. The damaged product gets an output name of its own, since the file from the
// successful import would hide a leftover.
TEST_F(Plugin, ImportAnswersByWhatWasWritten) {
    const std::string out = dir.File("out.rdp");
    CreateViewStruct v{};
    ImportRequest req{out.c_str(), &v, nullptr, 1};
    EXPECT_EQ(Send(0, asar, 13, &req), 0u);  // target sub-format 1
    EXPECT_FALSE(std::filesystem::exists(out));
    req.targetFormat = 0;
    // Without the calibration page ever shown the source image is written.
    EXPECT_EQ(Send(0, asar, 13, &req), kAsarCapability);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out(sigma).rdp")));
    // Nothing written: 0.
    n1::Bytes cut = asar_fixture::Product(asar_fixture::Options{}).Build();
    // Taking 40 bytes off the end leaves the headers readable but the data shorter than they
    // declare.
    cut.resize(cut.size() - 40);
    const std::string bad = n1::Write(dir.File("cut.N1"), cut);
    const std::string out2 = dir.File("out2.rdp");
    req.outputPath = out2.c_str();
    EXPECT_EQ(Send(0, bad, 13, &req), 0u);
    EXPECT_FALSE(std::filesystem::exists(out2));
    // The mask.
    EXPECT_EQ(Send(1, mask, 13, &req), kLsmCapability);
    EXPECT_TRUE(std::filesystem::exists(out2));
    // An empty input path clears the output path.
    req.outputPath = out.c_str();
    EXPECT_EQ(EnvisatFormatInfo(0, "", 13, &req, 0), 0u);
    EXPECT_STREQ(req.outputPath, "");
}

// Command 17 stores an interface pointer in the caller's variable. Each format has its own
// provider, and the test does not release them. For a file that cannot be read the size is left as
// it was, so a caller has to set it beforehand to notice the failure, as the -7 does here.
TEST_F(Plugin, SizeProviders) {
    IImageSize* provider = nullptr;
    EXPECT_EQ(Send(0, asar, 17, &provider), kAsarCapability);
    ASSERT_NE(provider, nullptr);
    int size[2] = {-1, -1};
    provider->GetImageSize(asar.c_str(), size);
    EXPECT_EQ(size[0], 12);
    EXPECT_EQ(size[1], 6);
    IImageSize* maskProvider = nullptr;
    EXPECT_EQ(Send(1, mask, 17, &maskProvider), kLsmCapability);
    ASSERT_NE(maskProvider, nullptr);
    EXPECT_NE(maskProvider, provider);
    maskProvider->GetImageSize(mask.c_str(), size);
    EXPECT_EQ(size[0], 4);
    EXPECT_EQ(size[1], 3);
    size[0] = -7;
    provider->GetImageSize(dir.File("none").c_str(), size);
    EXPECT_EQ(size[0], -7);
}

}  // namespace
