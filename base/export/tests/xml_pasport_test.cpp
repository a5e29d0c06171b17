/*
 * Fills passports through their setters, saves them, loads the file back and checks the elements
 * that were written. The tests cover the default content and its order, optional values that
 * appear only once set, the two ways to give a survey start time, and how sources behave when a
 * passport is copied. Saves within a test reuse one temporary path, so each document is loaded
 * before the next save replaces the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BXMLElement.h"
#include "XMLDocument.h"
#include "XMLPasport.h"
#include "plat/text.h"

namespace {

class Passport : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() /
                ("darur-passport-" + std::to_string(std::random_device{}()) + ".xml"))
                   .string();
    }
    void TearDown() override { std::filesystem::remove(path); }
    // Saves and loads back; the names of the children of an element in order.
    CXMLDocument Saved(const XMLPasportLevel0_2& p) {
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a document.
        EXPECT_EQ(p.iSaveToFileUTF8(path.c_str()), 0);
        CXMLDocument d;
        EXPECT_TRUE(d.Load(path.c_str()));
        return d;
    }
    static std::vector<std::string> Children(CXMLDocument& d, const char* xpath) {
        std::vector<std::string> out;
        // The "*" matches child elements only, so white space between them does not count.
        CXMLNodeList l = d.GetNodes(d.GetNode(xpath), "*");
        for (long i = 0; i < l.length(); ++i) out.push_back(l.item(i).Name());
        return out;
    }
    static std::string Value(CXMLDocument& d, const char* xpath) {
        char buf[256] = "";
        d.GetNodeValue(xpath, buf, sizeof buf);
        return buf;
    }
    std::string path;
};

TEST_F(Passport, DefaultPassport) {
    XMLPasportLevel0_2 p;
    CXMLDocument d = Saved(p);
    // Compares names and order together, so a moved element fails as well as a missing one.
    EXPECT_EQ(Children(d, "PRODUCT_ROOT"),
              (std::vector<std::string>{"Version", "dLastEditionDate", "nProcessingStation",
                                        "nOrgEditor", "Product", "Position"}));
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/Version"), "");
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/nOrgEditor"), "0");
    const std::string date = Value(d, "PRODUCT_ROOT/dLastEditionDate");
    // The date changes from run to run, so it is compared with what the same helper gives, not
    // with a fixed string.
    EXPECT_EQ(plat::WideToUtf8(BXMLElementW::s_wstrFromDate(0, 0)), date);
    EXPECT_EQ(date.back(), 'Z');
    EXPECT_EQ(Children(d, "PRODUCT_ROOT/Product"),
              (std::vector<std::string>{"cDataFile", "cQuickLookFile", "cOverlayFile",
                                        "nQuickLookCompession", "cProductType", "nFormatType",
                                        "dCreationTime", "nWidth", "nHeight", "nPartNumber"}));
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/Product/dCreationTime").back(), 'Z');
    // Degrees take two digits for a latitude, which ends at 90, and three for a longitude, which
    // ends at 180.
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/Position/aNWLat"), "00:00:00");
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/Position/aMidLong"), "000:00:00");
    EXPECT_EQ(Children(d, "PRODUCT_ROOT/Position").size(), 10u);
}

TEST_F(Passport, OptionalProductValues) {
    XMLPasportLevel0_2 p;
    // A spacing that was never set reads as 0 and, as the default test shows, has no element in
    // the file.
    EXPECT_EQ(p.GetProduct().dGetLatSpacing(), 0);
    p.GetProduct().SetLatSpacing(0.25);
    EXPECT_EQ(p.GetProduct().dGetLatSpacing(), 0.25);
    p.GetProduct().SetPixelSpacing(0.6);
    EXPECT_TRUE(p.GetProduct().bIsPixelSpacing());
    EXPECT_FALSE(p.GetProduct().bIsLineSpacing());
    CXMLDocument d = Saved(p);
    const auto c = Children(d, "PRODUCT_ROOT/Product");
    // Guards the index 9 used below.
    ASSERT_GE(c.size(), 10u);
    EXPECT_EQ(c[6], "dCreationTime");
    // The latitude spacing was set first but is written second: the order in the file does not
    // follow the order of the setters. The two optional elements move nWidth from index 7 to index
    // 9.
    EXPECT_EQ(c[7], "nPixelSpacing");
    EXPECT_EQ(c[8], "nLatSpacing");
    EXPECT_EQ(c[9], "nWidth");
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/Product/nPixelSpacing"), "0.6");
    // After init the values count as unset again.
    p.GetProduct().init();
    EXPECT_EQ(p.GetProduct().dGetPixelSpacing(), 0);
}

TEST_F(Passport, SurveyStartTime) {
    XMLPasportLevel0_2 p;
    // The passport has no survey by default, so it is created before GetSurvey is used.
    p.SetSurvey();
    std::wstring text = L"as given";
    p.GetSurvey().SetStartTime(text);
    CXMLDocument d = Saved(p);
    EXPECT_EQ(Value(d, "PRODUCT_ROOT/Survey/dStartTime"), "as given");
    // The braced int64_t picks the overload for a number; it replaces the text given before, so
    // the text getter returns an empty string.
    p.GetSurvey().SetStartTime(int64_t{959679010});
    p.GetSurvey().SetStartTimeTimeZone(-360);
    EXPECT_EQ(p.GetSurvey().wstrGetStartTime(), L"");
    CXMLDocument e = Saved(p);
    const std::string t = Value(e, "PRODUCT_ROOT/Survey/dStartTime");
    // The zone is given in minutes: -360 / 60 = -6 hours, written as the last six characters
    // "-06:00".
    EXPECT_EQ(t.substr(t.size() - 6), "-06:00");
    EXPECT_EQ(plat::WideToUtf8(BXMLElementW::s_wstrFromDateTime(959679010, -360, 0)), t);
}

TEST_F(Passport, SourcesAreOwnedAndCopied) {
    XMLPasportLevel0_2 p;
    p.SetSources();
    // The new source is handed over to the passport and not deleted by the test; the same goes for
    // s below.
    p.iAddSource(new XMLPasportSource);
    auto* s = new XMLPasportSource;
    s->SetSrcFileName(L"in.rdp");
    s->SetSpacecraft();
    s->GetSpacecraft().SetSpacecraftNum(7);
    p.iAddSource(s);
    CXMLDocument d = Saved(p);
    CXMLNodeList sources = d.GetNodes("PRODUCT_ROOT/Source");
    ASSERT_EQ(sources.length(), 2);
    EXPECT_EQ(d.GetNodes(sources.item(0), "*").length(), 2);
    // The second source has one child more than the default one, because its spacecraft was set.
    EXPECT_EQ(d.GetNodes(sources.item(1), "*").length(), 3);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The raw bytes are searched because the tag starts with a two-byte UTF-8 letter, not an ASCII
    // c. The escape \x81 ends at the S, which is not a hexadecimal digit.
    EXPECT_NE(bytes.find("<\xD1\x81SrcFileName>in.rdp"), std::string::npos);
    {
        // The inner block destroys both copies before p is read again. If they shared sources with
        // p, the new name would show there, or p would be left with deleted objects.
        XMLPasportLevel0_2 copy(p);
        copy.GetSource(1)->SetSrcFileName(L"other.rdp");
        XMLPasportLevel0_2 assigned;
        assigned = copy;
        EXPECT_EQ(assigned.iGetSourceCount(), 2);
    }
    EXPECT_EQ(p.GetSource(1)->GetSrcFileName(), L"in.rdp");
    EXPECT_EQ(p.iSaveToFileUTF8("/no/such/folder/p.xml"), 1);
}

}  // namespace
