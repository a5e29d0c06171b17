// The COSMO-SkyMed plug-in behind front end A: its registration texts and a console import of
// the real sample.
#include <gtest/gtest.h>

#include <filesystem>

#include "CosmoFormat.h"
#include "RDPTagFunctions.h"
#include "RecordingMeter.h"
#include "ResourceStrings.h"
#include "Samples.h"
#include "TempDir.h"

TEST(CosmoPlugin, RegistersOneFormat) {
    FamilyPlugin& p = cosmo::Plugin();
    ASSERT_EQ(p.names.size(), 1u);
    EXPECT_EQ(p.names[0], "COSMO SkyMed HDF5");
    EXPECT_EQ(p.exts[0], "H5");
    EXPECT_STREQ(cosmo::Ids().helpPrefix, "CSM_");
    EXPECT_STREQ(cosmo::Ids().treeTopic, "HDF5TreeTab.htm");
}

TEST(CosmoPlugin, ConsoleImportOfTheSample) {
    const std::string path = SamplePath("cosmo_skymed/CSK_GEC.h5");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "sample absent: " << path;
    const int previous = g_iSetTypeApp(1);
    TempDir dir;
    const std::string out = dir.File("gec.rdp");
    RecordingMeter meter;
    ImportRequest request{out.c_str(), nullptr, &meter, 0};
    EXPECT_EQ(FamilyInfoProc(cosmo::Plugin(), 0, path.c_str(), kCmdImport, &request, 0), 0x14840u);
    g_iSetTypeApp(previous);
    EXPECT_EQ(GetSizeTag(out.c_str(), 1000), 170);
    EXPECT_EQ(GetSizeTag(out.c_str(), 309), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("gec_qlk.rdp")));
    EXPECT_EQ(meter.text, "Export COSMOSkyMed dataset to RDP");
}
