#include "KZRegKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plat/settings.h"
#include "TempDir.h"

namespace {

// Each test gets its own settings store in a temporary folder.
class RegKeyTest : public ::testing::Test {
protected:
    static plat::SettingsValue Raw(const char* key, const char* name) {
        plat::SettingsValue v;
        EXPECT_EQ(plat::SettingsStore::User().GetValue(key, name, v), plat::kOk);
        return v;
    }

    ScopedSettingsHome home_;
};

constexpr const char* kKey = "SOFTWARE\\Quorvane Darur\\Viewer";

TEST_F(RegKeyTest, OpenFailsForMissingKeyUntilCreated) {
    CKZRegKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kKey), 0);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_NE(key.Create(HKEY_CURRENT_USER, kKey), 0);
    key.Close();
    key.Close();  // a second close is harmless
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, kKey), 0);
    EXPECT_TRUE(key.IsOpen());
}

TEST_F(RegKeyTest, DamagedStoreIsNamedToTheCallerAndLeftAlone) {
    const auto file = home_.Dir().Path() / "Quorvane Darur" / "settings.json";
    std::filesystem::create_directories(file.parent_path());
    const std::string damaged = "{\"format\": \"Quorvane Darur settings\", \"root\": [";
    { std::ofstream(file, std::ios::binary) << damaged; }
    CKZRegKey key;
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\Viewer"), 0);
    const std::string text = static_cast<const char*>(CKZRegKey::GetLastErrorText());
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_TRUE(getRegistryStrKey("Viewer", "X").IsEmpty());
    EXPECT_FALSE(setRegistryStrKey("Viewer", "X", "1"));
    EXPECT_NE(
        std::string(static_cast<const char*>(CKZRegKey::GetLastErrorText())).find(file.string()),
        std::string::npos);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);

    std::filesystem::remove(file);
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\Viewer"), 1);
    EXPECT_TRUE(std::string(static_cast<const char*>(CKZRegKey::GetLastErrorText())).empty());
}

TEST_F(RegKeyTest, OtherRootsCannotBeOpened) {
    CKZRegKey key;
    HKEY machine = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
    EXPECT_EQ(key.Create(machine, kKey), 0);
    EXPECT_EQ(key.Open(nullptr, kKey), 0);
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegKeyTest, ReopeningReplacesTheOpenKey) {
    CKZRegKey key;
    ASSERT_NE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\A"), 0);
    ASSERT_NE(key.Create(HKEY_CURRENT_USER, "SOFTWARE\\B"), 0);
    ASSERT_NE(key.SetStringValue("b", "Name"), 0);
    EXPECT_EQ(Raw("SOFTWARE\\B", "Name").data.size(), 2u);
    CString out;
    CKZRegKey a;
    ASSERT_NE(a.Open(HKEY_CURRENT_USER, "SOFTWARE\\A"), 0);
    EXPECT_EQ(a.GetStringValue(out, "Name"), 0);
    // A failed open leaves no key behind.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\Missing"), 0);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.SetStringValue("x", "Name"), 0);
}

TEST_F(RegKeyTest, CopiesShareTheKeyAndCloseItOnce) {
    CKZRegKey key;
    ASSERT_NE(key.Create(HKEY_CURRENT_USER, kKey), 0);
    {
        CKZRegKey copy(key);
        CKZRegKey assigned;
        assigned = key;
        EXPECT_EQ(copy.GetKey(), key.GetKey());
        EXPECT_NE(assigned.SetStringValue("1", "FromCopy"), 0);
        copy.Close();
    }
    // The original still works after its copies closed and went away.
    EXPECT_TRUE(key.IsOpen());
    EXPECT_NE(key.SetStringValue("2", "FromOriginal"), 0);
    CString out;
    EXPECT_NE(key.GetStringValue(out, "FromCopy"), 0);
    EXPECT_EQ(out, "1");
}

TEST_F(RegKeyTest, StringValues) {
    CKZRegKey key;
    ASSERT_NE(key.Create(HKEY_CURRENT_USER, kKey), 0);
    ASSERT_NE(key.SetStringValue("C:\\data\\Москва", "LastDir"), 0);
    const plat::SettingsValue raw = Raw(kKey, "LastDir");
    EXPECT_EQ(raw.type, plat::ValueType::String);
    EXPECT_EQ(raw.data.back(), 0);  // stored with its terminating zero

    CString out = "unchanged";
    EXPECT_EQ(key.GetStringValue(out, "Missing"), 0);
    EXPECT_EQ(out, "unchanged");
    EXPECT_NE(key.GetStringValue(out, "lastdir"), 0);  // names compare without case
    EXPECT_EQ(out, "C:\\data\\Москва");

    const char bytes[] = {'a', 'b', 0, 'c'};
    ASSERT_NE(key.SetBinaryValue(const_cast<char*>(bytes), 4, "Cut"), 0);
    EXPECT_NE(key.GetStringValue(out, "Cut"), 0);
    EXPECT_EQ(out, "ab");
}

TEST_F(RegKeyTest, DwordAndBinaryValues) {
    CKZRegKey key;
    ASSERT_NE(key.Create(HKEY_CURRENT_USER, kKey), 0);
    DWORD width = 1280;
    ASSERT_NE(key.SetDWORDValue(&width, "Size_Width"), 0);
    EXPECT_EQ(Raw(kKey, "Size_Width").type, plat::ValueType::Dword);

    EXPECT_EQ(key.GetDWORDValue("Missing"), nullptr);
    DWORD* w = key.GetDWORDValue("Size_Width");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(*w, 1280u);
    delete[] w;

    // A string value gives its bytes, padded with zeros to whole words.
    ASSERT_NE(key.SetStringValue("abcde", "Text"), 0);
    DWORD* s = key.GetDWORDValue("Text");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::memcmp(s, "abcde\0\0\0", 8), 0);
    delete[] s;

    unsigned char blob[3] = {1, 2, 3};
    ASSERT_NE(key.SetBinaryValue(blob, 3, "Blob"), 0);
    EXPECT_EQ(key.SetBinaryValue(blob, -1, "Bad"), 0);
    auto* b = static_cast<BYTE*>(key.GetBinaryValue("Blob"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[2], 3);
    delete[] b;
    EXPECT_EQ(Raw(kKey, "Blob").type, plat::ValueType::Binary);
}

TEST_F(RegKeyTest, OneCallStringFunctions) {
    EXPECT_EQ(getRegistryStrKey("General", "TuningPropSheetLook"), CString());
    ASSERT_TRUE(setRegistryStrKey("General", "TuningPropSheetLook", "Office 2007"));
    const plat::SettingsValue raw = Raw("SOFTWARE\\Quorvane Darur\\General", "TuningPropSheetLook");
    EXPECT_EQ(raw.data.size(), std::strlen("Office 2007"));  // no terminating zero
    EXPECT_EQ(getRegistryStrKey("General", "TuningPropSheetLook"), "Office 2007");

    // An empty sub-key names the root followed by a backslash.
    ASSERT_TRUE(setRegistryStrKey("", "Top", "x"));
    CKZRegKey key;
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\"), 0);
    EXPECT_EQ(getRegistryStrKey("", "Top"), "x");
}

TEST_F(RegKeyTest, LongValuesAreReadWhole) {
    const std::string text(5000, 'q');
    ASSERT_TRUE(setRegistryStrKey("Calculator", "LastExpression", text.c_str()));
    EXPECT_EQ(getRegistryStrKey("Calculator", "LastExpression").str(), text);
    CKZRegKey key;
    ASSERT_NE(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane Darur\\Calculator"), 0);
    CString out;
    ASSERT_NE(key.GetStringValue(out, "LastExpression"), 0);
    EXPECT_EQ(out.GetLength(), 5000);
}

}  // namespace
