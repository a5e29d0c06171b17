// The calibration page, the information rows and the text pages, driven through their
// widgets by control id, and their layout in both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "Calibration.h"
#include "DialogLayout.h"
#include "EnvisatPages.h"
#include "ImportPagesB.h"
#include "PropertyDlg.h"
#include "TempDir.h"
#include "asar_fixture.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"

using namespace envisat;
using asar_fixture::Options;

namespace {

// An ASA_XCA file: MPH, SPH with its "Asar auxiliary data" DSD, then the 760-byte record
// whose factor i is 100 + i.
std::string WriteXca(const std::string& path) {
    // The factors begin at byte 16 and run to the end of the record: the last, i = 185, lies at 16
    // + 4 * 185 = 756 and takes bytes 756 to 759. A lookup that returns 100 + i therefore shows
    // which index it read.
    n1::Builder b;
    n1::Bytes record(760, 0);
    for (int i = 0; i < 186; ++i) n1::PutBEFloat(record, 16 + 4 * i, 100.0f + i);
    b.Add("Asar auxiliary data", 1, 760, record);
    return n1::Write(path, b.Build());
}

std::string Text(CWnd& page, int id) {
    CString s;
    page.GetDlgItemText(id, s);
    return s.GetString();
}

// The ASSERT returns from this helper alone. If the control is absent or is no button, the failure
// is recorded and nothing is clicked, but the calling test runs on, so later mismatches there may
// only follow from this one.
void Click(CWnd& page, int id) {
    auto* button = dynamic_cast<CButton*>(page.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->Click();
}

// The page under test keeps a reference to choices and writes each change through it, so the tests
// compare the controls with this struct. Both choices and the directory belong to the fixture and
// outlive any page made in a test body.
class Pages : public ::testing::Test {
protected:
    // The widgets need the application object, so it is made once, before the first page of the
    // suite.
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override { choices = NoughtChoices{}; }
    std::string Product(Options o, const char* name = "ASA_IMP_1P.N1") {
        return n1::Write(dir.File(name), asar_fixture::Product(o).Build());
    }
    TempDir dir;
    NoughtChoices choices;
};

TEST(XcaLookup, KeysSwathsAndTheEndOfTheTable) {
    n1::Bytes record(760, 0);
    for (int i = 0; i < 186; ++i) n1::PutBEFloat(record, 16 + 4 * i, 100.0f + i);
    struct Case {
        const char* type;
        const char* polar;
        const char* swath;
        float factor;
    };
    // The expected factor less 100 is the index read. A swath's digit less one is added to the
    // start for its type and polarisation: IMP VV starts at 21, so IS2 reads 22, and WSM HH starts
    // at 182, so IS2 reads 183. An empty swath adds nothing, as GMM VV at 185 shows. An unknown
    // type, a polarisation that is not an exact match, or a swath digit of 0 or 9 gives 0.
    const Case cases[] = {
        {"IMP", "VV", "IS2", 122}, {"IMS", "HH", "IS1", 100}, {"APSVH", "VH", "IS7", 183},
        {"WSM", "HH", "SS1", 282}, {"WSM", "HH", "IS2", 283}, {"IMP", "VV", "IS9", 0},
        {"IMP", "V", "IS2", 0},    {"IMP", "VVV", "IS2", 0},  {"XXX", "HH", "IS1", 0},
        {"GMM", "VV", "IS3", 0},  // 185 + 2 lies past the 186 factors
        {"GMM", "VV", "", 285},    {"IMP", "HH", "IS0", 0},
    };
    // Comparing floats exactly is sound here: the factors are small whole numbers, which a float
    // holds without rounding.
    for (const Case& c : cases)
        EXPECT_EQ(LookupXcaFactor(record.data(), c.type, c.polar, c.swath), c.factor)
            << c.type << " " << c.polar << " " << c.swath;
}

// The directory is cut after the last separator of either kind, whatever the platform, and a
// product given without one yields the name alone. The name comes from the product's header, so an
// empty one, one with a separator or ".." gives an empty path and cannot lead out of the product's
// directory.
TEST(XcaPath, ABareNameBesideTheProduct) {
    EXPECT_EQ(XcaPathOf("D:\\data\\ASA_IMP_1P.N1", "ASA_XCA_AX"), "D:\\data\\ASA_XCA_AX");
    EXPECT_EQ(XcaPathOf("/data/ASA_IMP_1P.N1", "ASA_XCA_AX"), "/data/ASA_XCA_AX");
    EXPECT_EQ(XcaPathOf("ASA.N1", "ASA_XCA_AX"), "ASA_XCA_AX");
    for (const char* name : {"", "../ASA_XCA", "sub/ASA_XCA", "..\\x", "/etc/passwd", ".."})
        EXPECT_EQ(XcaPathOf("/data/ASA.N1", name), "") << name;
}

// Creating the page already fills choices, before any click: source image on, linear scale,
// factors from the header. The clicks then show that the three image boxes toggle independently,
// while dB and linear exclude each other.
TEST_F(Pages, NoughtPageFromTheProductHeader) {
    CNoughtDlg page(Product(Options{}), choices);
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.IsDlgButtonChecked(kIdSource), 1u);
    EXPECT_EQ(page.IsDlgButtonChecked(kIdSigma), 0u);
    EXPECT_EQ(page.IsDlgButtonChecked(kIdLinear), 1u);
    EXPECT_EQ(page.IsDlgButtonChecked(kIdFromHeader), 1u);
    EXPECT_TRUE(page.GetDlgItem(kIdFromHeader)->IsWindowEnabled());
    EXPECT_EQ(Text(page, kIdFactor1), "2.0");
    EXPECT_EQ(Text(page, kIdFactor2), "4.0");
    EXPECT_EQ(choices.source, 1);
    EXPECT_EQ(choices.linear, 1);
    EXPECT_EQ(choices.factor[0], 2.0f);
    Click(page, kIdSigma);
    Click(page, kIdGamma);
    Click(page, kIdSource);
    Click(page, kIdDb);
    EXPECT_EQ(choices.sigma, 1);
    EXPECT_EQ(choices.gamma, 1);
    EXPECT_EQ(choices.source, 0);
    EXPECT_EQ(choices.linear, 0);
    Click(page, kIdLinear);
    EXPECT_EQ(choices.linear, 1);
    // The external file chosen by the radio button but not named: no factors.
    Click(page, kIdFromFile);
    EXPECT_EQ(Text(page, kIdFactor1), "N/A");
    EXPECT_EQ(choices.factor[0], 0.0f);
    page.DestroyWindow();
    // The choices outlive the page.
    EXPECT_EQ(choices.sigma, 1);
}

// The whole chain for a product that has no factors of its own: the header's reference entry names
// the file, the file is looked for beside the product, and the factor is found by type,
// polarisation and swath.
TEST_F(Pages, NoughtPageFromAnExternalFile) {
    Options o;
    o.main = false;
    o.polar1 = "\"V/V\"";
    const std::string xca = WriteXca(dir.File("ASA_XCA_AXVIEC2007"));
    n1::Builder b = asar_fixture::Product(o);
    // A reference entry has no records, only a file name. It is filled in through the reference
    // that Add returns, which has to happen before Build writes the header.
    n1::DataSet& ref = b.Add("EXTERNAL CALIBRATION", 0, 0, n1::Bytes(1, 0));
    ref.type = "R";
    ref.fileName = "ASA_XCA_AXVIEC2007";
    const std::string product = n1::Write(dir.File("ASA_IMP_1P.N1"), b.Build());
    CNoughtDlg page(product, choices);
    ASSERT_TRUE(page.Create());
    // Without main processing parameters: header source disabled, the file beside the
    // product chosen, the factor of IMPVV swath IS2 (float 22) for MDS1; MDS2 has no pair.
    EXPECT_FALSE(page.GetDlgItem(kIdFromHeader)->IsWindowEnabled());
    EXPECT_EQ(page.IsDlgButtonChecked(kIdFromFile), 1u);
    EXPECT_EQ(Text(page, kIdExternalPath), xca);
    EXPECT_EQ(Text(page, kIdFactor1), "122.0");
    EXPECT_EQ(Text(page, kIdFactor2), "N/A");
    EXPECT_EQ(choices.factor[0], 122.0f);
    page.DestroyWindow();
}

// The product has main processing parameters, so the page starts with the header's 2.0. Choosing a
// file must also move the radio button to the external source and replace the factor with 122.0,
// that is 100 + 22.
TEST_F(Pages, BrowseChoosesTheExternalFile) {
    Options o;
    o.polar1 = "\"V/V\"";
    const std::string xca = WriteXca(dir.File("other_xca"));
    CNoughtDlg page(Product(o), choices);
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(Text(page, kIdFactor1), "2.0");
    std::string filter;
    // The hook answers in place of the real file dialog, which would wait for a user. It captures
    // locals by reference and is shared by all file dialogs, so it is cleared straight after the
    // click. The chosen name does not fit the ASA_XCA* filter and is still accepted.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        if (!r.filters.empty()) filter = r.filters[0].first + "|" + r.filters[0].second;
        r.chosen = {xca};
        return IDOK;
    });
    Click(page, kIdBrowse);
    CFileDialog::SetTestHook({});
    EXPECT_EQ(filter, "External Calibration File(ASA_XCA*)|ASA_XCA*");
    EXPECT_EQ(Text(page, kIdExternalPath), xca);
    EXPECT_EQ(page.IsDlgButtonChecked(kIdFromFile), 1u);
    EXPECT_EQ(Text(page, kIdFactor1), "122.0");
    EXPECT_EQ(choices.externalPath, xca);
    page.DestroyWindow();
}

// The starting values differ from what a readable product would set (sigma 0, source 1, factor
// 2.0), so any write by the page would show. The result of Create is left unchecked, as only the
// choices matter here.
TEST_F(Pages, AProductThatCannotBeOpenedLeavesTheChoices) {
    choices.sigma = 1;
    choices.source = 0;
    choices.factor[0] = 7;
    CNoughtDlg page(dir.File("missing.N1"), choices);
    page.Create();
    EXPECT_EQ(choices.sigma, 1);
    EXPECT_EQ(choices.source, 0);
    EXPECT_EQ(choices.factor[0], 7.0f);
    page.DestroyWindow();
}

// Rows that share a name collapse into one entry holding the last value, so count() on the result
// tells presence, not the number of rows. Headings are kept, with an empty value.
std::map<std::string, std::string> Rows(PropertyHost& host) {
    std::map<std::string, std::string> rows;
    CGridEdit& grid = host.Information().Grid();
    for (int i = 0; i < grid.GetItemCount(); ++i)
        if (const GridRow* r = grid.Row(i)) rows[r->name] = r->value;
    return rows;
}

// The scene size is worked out from the image size and the spacings: 12 px * 12.5 m = 0.150 km
// across and 6 lines * 4 m = 0.024 km along. The ellipsoid rows depend on the map record that
// o.map adds.
TEST_F(Pages, InformationRowsAndPagesOfAnAsarProduct) {
    Options o;
    o.map = true;
    n1::Builder b = asar_fixture::Product(o);
    // The keyword is replaced by position, so this relies on the order in which the fixture lists
    // the MPH. The row must drop both the quotes and the fraction of a second.
    b.mph[2].second = "\"24-NOV-2016 15:16:55.000000\"";
    const std::string product = n1::Write(dir.File("ASA.N1"), b.Build());
    PropertyHost host;
    ShowAsarInfo(product.c_str(), &host);
    std::vector<std::string> captions;
    for (const auto& p : host.Pages()) captions.push_back(p.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Parameters", "Information", "Nought", "MPH",
                                                  "SPH"}));
    const auto rows = Rows(host);
    EXPECT_EQ(rows.at("Processing time"), "24-NOV-2016 15:16:55");
    EXPECT_EQ(rows.at("Description"), "Image Mode Precision Image");
    EXPECT_EQ(rows.at("Data type"), "SWORD,COMPLEX");
    EXPECT_EQ(rows.at("Width, px"), "12");
    EXPECT_EQ(rows.at("Height, px"), "6");
    EXPECT_EQ(rows.at("Wavelength, m"), "0.056236");
    EXPECT_EQ(rows.at("Polarization"), "H/H");
    EXPECT_EQ(rows.at("Range spacing, m"), "12.500");
    EXPECT_EQ(rows.at("Scene width, km"), "0.150");
    EXPECT_EQ(rows.at("Scene length, km"), "0.024");
    EXPECT_EQ(rows.at("Name"), "WGS84");
    // The axes in the unit the product stores, under labels in metres.
    EXPECT_EQ(rows.at("Semimajor, m"), "6378137.000");
    EXPECT_EQ(rows.at("Semiminor, m"), "6356752.000");
    EXPECT_EQ(rows.count("Product"), 1u);
    EXPECT_EQ(rows.at("Product"), "");  // a heading
    EXPECT_EQ(rows.at("Image"), "");
    auto* picture = dynamic_cast<CStatic*>(host.GetParamPage()->GetDlgItem(kIdPicture));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetBitmap(), nullptr);
    EXPECT_EQ(Text(*host.GetParamPage(), kIdProductName),
              "ASA_IMP_1PNESA20040703_205338_000000182028_00172_12250_0000.N1");
    // Page 3 is the MPH by the caption order checked above. The padding blanks inside the quotes
    // have to survive in the text.
    const std::string mph = Text(*host.Pages()[3].page, kIdTextEdit);
    EXPECT_NE(mph.find("PROC_CENTER=\"esar  \""), std::string::npos);
    EXPECT_EQ(std::count(mph.begin(), mph.end(), '\n'), 6);  // one line a keyword
}

// A range spacing of zero counts as undefined, and so does the scene width derived from it, while
// the azimuth spacing is unaffected. Two data sets give numbered polarisation rows, and without a
// map record there are no axis rows.
TEST_F(Pages, UndefinedSpacingsAndTwoPolarisations) {
    Options o;
    o.twoMds = true;
    n1::Builder b = asar_fixture::Product(o);
    for (auto& [k, v] : b.sph)
        if (k == "RANGE_SPACING") v = "+0.00000000E+00<m>";
    PropertyHost host;
    ShowAsarInfo(n1::Write(dir.File("ASA.N1"), b.Build()).c_str(), &host);
    const auto rows = Rows(host);
    EXPECT_EQ(rows.at("Range spacing, m"), "Undefined for this product type");
    EXPECT_EQ(rows.at("Scene width, km"), "Undefined for this product type");
    EXPECT_EQ(rows.at("Azimuth spacing, m"), "4.000");
    EXPECT_EQ(rows.at("Polarization 1"), "H/H");
    EXPECT_EQ(rows.at("Polarization 2"), "H/V");
    EXPECT_EQ(rows.count("Semimajor, m"), 0u);
}

// A record of 720 bytes holds the 360 columns at two bytes each. A mask has no calibration, hence
// no Nought page. For a missing file the host is left with the two pages it has by itself and no
// rows.
TEST_F(Pages, AMaskGetsItsTextPagesAndSize) {
    n1::Builder b;
    b.Add("ADS Surface Flag @ 1 deg res", 180, 720);
    PropertyHost host;
    ShowAuxLsmInfo(n1::Write(dir.File("AUX_LSM"), b.Build()).c_str(), &host);
    std::vector<std::string> captions;
    for (const auto& p : host.Pages()) captions.push_back(p.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Parameters", "Information", "MPH", "SPH"}));
    const auto rows = Rows(host);
    EXPECT_EQ(rows.at("Width, px"), "360");
    EXPECT_EQ(rows.count("Data type"), 0u);
    PropertyHost none;
    ShowAuxLsmInfo(dir.File("missing").c_str(), &none);
    EXPECT_EQ(none.Pages().size(), 2u);
    EXPECT_EQ(Rows(none).size(), 0u);
}

// The language is read from an environment variable, so it is set before any page is made. The
// variable belongs to the whole process, and TearDown puts it back to 1033 for the tests that
// follow.
class PagesLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    void SetUp() override { setenv("DARUR_LANG", GetParam(), 1); }
    void TearDown() override { setenv("DARUR_LANG", "1033", 1); }
    TempDir dir;
};

TEST_P(PagesLayout, PropertyDialogOnTheNoughtPage) {
    Options o;
    o.map = true;
    const std::string product = n1::Write(dir.File("ASA.N1"), asar_fixture::Product(o).Build());
    const std::string lang = GetParam();
    std::string faults;
    // Run shows the dialog and the hook drives it: each tab is selected before its page is
    // checked, then the whole dialog is checked on tab 2, the Nought page. EndDialog closes it so
    // that Run can return. Faults are gathered as text, so one run reports those of every tab.
    frontb::CPropertyDlg::SetTestHook([&](frontb::CPropertyDlg& d) {
        d.ShowWindow(SW_SHOW);
        for (int tab = 0; tab < d.Tab().GetItemCount(); ++tab) {
            d.SelectTab(tab);
            faults += dialog_layout::CheckAndShoot(*d.ShownPage(),
                                                   "envisat_page" + std::to_string(tab) + "_" + lang);
        }
        d.SelectTab(2);
        faults += dialog_layout::CheckAndShoot(d, "envisat_nought_" + lang);
        d.EndDialog(IDCANCEL);
    });
    {
        PropertyHost host;
        ShowAsarInfo(product.c_str(), &host);
        host.Run();
    }
    // The hook refers to locals of this test, so it must be gone before they are.
    frontb::CPropertyDlg::SetTestHook({});
    EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PagesLayout, ::testing::Values("1033", "1049"));

}  // namespace
