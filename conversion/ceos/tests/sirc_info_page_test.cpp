// The Information page of the CEOS import dialog on a SIR-C leader: the data set summary read
// under the SIR-C descriptions, after the leader file descriptor.
#include <gtest/gtest.h>

#include <string>

#include "GeneralImportCEOSDlg.h"
#include "TempDir.h"
#include "ceos_fixture.h"
#include "plat/ui/app.h"

namespace {

struct Answer {
    explicit Answer(std::function<INT_PTR(CGeneralImportCEOSDlg&)> steps) {
        CGeneralImportCEOSDlg::SetTestHook(std::move(steps));
    }
    ~Answer() { CGeneralImportCEOSDlg::SetTestHook({}); }
};

}  // namespace

TEST(SircInformationPage, SummaryOfTheLeader) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempDir dir;
    // Image: a descriptor record that passes the record-order check.
    const std::string image = dir.Write("sirc.dat", Record(1, 192, 720));
    std::string fd = Record(1, 192, 720);
    Put(fd, 180, "     1");
    std::string dss = Record(2, 10, 2016);
    Put(dss, 36, "Mount Pinatubo");
    Put(dss, 68, "1994-04-12 10:00:05.000");
    Put(dss, 116, "          15.125");
    Put(dss, 180, "        6378.137");
    Put(dss, 388, "   4");
    Put(dss, 1046, "JPL");
    Put(dss, 1110, "MULTI-LOOK COMPLEX");
    Put(dss, 1702, "            12.5");
    const std::string leader = dir.Write("sirc.lea", fd + dss);
    CEOSImportStruct rec{};
    ResetCEOSImportStruct(rec);
    rec.m_Width = 10, rec.m_Height = 20;
    rec.m_ImageFile = image.c_str();
    rec.m_LeaderFile = leader.c_str();
    Answer a([](CGeneralImportCEOSDlg& d) {
        d.SelectTab(1);
        CWnd& i = d.InformationPage();
        const auto text = [&](int id) {
            return std::string(i.GetDlgItem(id)->GetWindowText().GetString());
        };
        EXPECT_EQ(text(1369), "MULTI-LOOK COMPLEX");
        EXPECT_EQ(text(1370), "1994-04-12 10:00:05.000");
        EXPECT_EQ(text(1371), "Mount Pinatubo");
        EXPECT_EQ(text(1372), "15.125");
        EXPECT_EQ(text(1374), "JPL");
        EXPECT_EQ(text(1378), "4");
        EXPECT_EQ(text(1381), "12.5");
        EXPECT_EQ(text(1385), "6378.14");
        return IDCANCEL;
    });
    CGeneralImportCEOSDlg dlg(nullptr, "CEOS SIR-C", &rec, 3, nullptr, "SIR-C feature");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
