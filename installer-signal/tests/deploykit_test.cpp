// The close signal: event names, the UTF escapes, CRC-32, and the export's lines against a
// listener of this process.
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "deploykit/deploykit.h"
#include "dk_text.h"
#include "plat/localmsg.h"
#include "plat/status.h"

using namespace deploykit;
namespace fs = std::filesystem;

namespace {

// Returns the event name as UTF-8, so that it can be compared with plain string literals.
std::string Name8(std::string_view folder) { return Utf16ToUtf8Escaped(DkEventName(folder)); }

// Runs the export on a stack of its own, empty when folder is null, and returns what it wrote to
// standard output. It also checks that the entry is consumed on every path, including refused
// string sizes.
std::string RunExport(const std::u16string* folder, int stringSize = 1024) {
    dk_stack_t* stack = nullptr;
    if (folder) dkPushString(&stack, folder->c_str());
    testing::internal::CaptureStdout();
    CallQvCloseSignal(nullptr, stringSize, nullptr, &stack);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stack, nullptr) << "the export pops its one entry";
    // Frees whatever is left if the expectation above failed, so one failing case does not leak
    // its entry.
    dkFreeStack(&stack);
    return out;
}

// Recomputes the checksum of a name with zlib as an independent reference. The units are laid out
// low byte first, the order DkEventName feeds to Crc32.
uint32_t ZlibCrcOfUtf16(std::u16string_view s) {
    std::string bytes;
    for (char16_t u : s) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

// These folders are not expected to exist where the test runs, so LongPathForm returns them
// unchanged and the text rules are tested alone. In "C:\\" both the colon and the kept backslash
// end up as ':', which gives "C::".
TEST(DeploykitName, WindowsFormFolders) {
    struct Case {
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\Program Files\\App\\", "QvCloseEvent:C::PROGRAM FILES:APP"},
        {"C:\\", "QvCloseEvent:C::"},
        {"c:\\\\", "QvCloseEvent:C::"},                // drive root keeps one backslash
        {"C:\\dir\\\\\\", "QvCloseEvent:C::DIR"},
        {"\\", "QvCloseEvent::"},                      // a lone backslash stays
        {"\\\\\\\\", "QvCloseEvent:::"},               // leading backslashes alone: two
        {"\\\\server\\share\\", "QvCloseEvent:::SERVER:SHARE"},
        {"C:", "QvCloseEvent:C:"},
        {"d:\\a/b\\", "QvCloseEvent:D::A/B"},          // forward slash kept
        {"C:\\Über\\straße", "QvCloseEvent:C::ÜBER:STRASSE"},
    };
    for (const auto& c : cases) {
        if (std::string_view(c.folder).find("straße") != std::string_view::npos) {
            // ß has no single-unit upper case; it stays, as with the system's per-character mapping.
            EXPECT_EQ(Name8(c.folder), "QvCloseEvent:C::ÜBER:STRAßE") << c.folder;
            continue;
        }
        EXPECT_EQ(Name8(c.folder), c.name) << c.folder;
    }
}

// The message is compared too, because the export prints it after "Error while closing: ".
TEST(DeploykitName, EmptyFolderIsRefused) {
    try {
        DkEventName("");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Argument 'folder' must not be empty");
    }
}

TEST(DeploykitName, OneExistingFolderWrittenThreeWaysGivesOneName) {
    // The random suffix keeps parallel or repeated runs from sharing a folder.
    const fs::path base = fs::temp_directory_path() / ("dk-name-" + std::to_string(std::random_device{}()));
    fs::create_directories(base / "app dir");
    fs::create_directory_symlink(base / "app dir", base / "APPDIR~1");  // stands in for the 8.3 form
    const std::string plain = (base / "app dir").string();
    // The added backslashes are stripped before the folder is looked up, so this spelling still
    // resolves to the existing directory.
    const std::string a = Name8(plain + "\\\\");
    const std::string b = Name8(plain);
    // The link is resolved to "app dir" by LongPathForm; without that step the name would end in
    // "APPDIR~1".
    const std::string c = Name8((base / "APPDIR~1").string());
    std::string want = plain;
    for (auto& ch : want) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string d = Name8(want + "\\");  // upper case: no such folder here, same text
    // The names are already computed, so the folder is removed before the expectations and a
    // failure leaves nothing behind.
    fs::remove_all(base);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a, d);
    want = "QvCloseEvent:" + want;
    EXPECT_EQ(a, want);
}

// Covers both sides of the limit. The prefix "C:\\" turns into the last 3 of the stem's 16 units,
// so 244 further letters make exactly 260 and one more triggers the shortening.
TEST(DeploykitName, LongNamesAreShortenedWithTheCrc) {
    const std::string stem = "QvCloseEvent:C::";  // 16 units
    // 260 units: used unchanged.
    const std::string fits = "C:\\" + std::string(260 - stem.size(), 'A');
    EXPECT_EQ(Name8(fits), stem + std::string(260 - stem.size(), 'A'));
    // 261 and far more: exactly 260, ending in "::" and the CRC of the whole unshortened name.
    for (size_t extra : {1u, 5000u}) {
        const std::string folder = "C:\\" + std::string(260 - stem.size() + extra, 'b');
        // The reference is built in upper case because the checksum is taken after upper-casing,
        // over the full name and not the cut one.
        const std::u16string full = Utf8ToUtf16Escaped(stem + std::string(260 - stem.size() + extra, 'B'));
        char want[16];
        std::snprintf(want, sizeof want, "::%X", ZlibCrcOfUtf16(full));
        const std::u16string name = DkEventName(folder);
        ASSERT_EQ(name.size(), 260u) << extra;
        // The suffix is located from the end because its length varies: %X drops leading zeros, so
        // it has 3 to 10 units and the kept part of the name grows to match.
        EXPECT_EQ(Utf16ToUtf8Escaped(name.substr(260 - std::strlen(want))), want) << extra;
        EXPECT_EQ(name.substr(0, 16), u"QvCloseEvent:C::");
    }
}

// 0xCBF43926 is the well-known check value of this CRC for "123456789". Null data gives 0 whatever
// the size, and empty data gives 0 because the initial and final complements cancel.
TEST(DeploykitText, Crc32MatchesZlib) {
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32(nullptr, 10), 0u);
    EXPECT_EQ(Crc32("", 0), 0u);
}

// A high surrogate is joined only with a low one directly after it. In D800 D801 DC00 the first is
// therefore escaped, and the other two form one four-byte character.
TEST(DeploykitText, Utf16ToUtf8Escapes) {
    struct Case {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
        {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {std::u16string{u'x', 0xD800, u'y'}, "x{?wD800}y"},
        {std::u16string{0xDC01}, "{?wDC01}"},
        {std::u16string{0xD800, 0xD801, 0xDC00}, "{?wD800}\xF0\x90\x90\x80"},
        {std::u16string{0xDBFF}, "{?wDBFF}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8Escaped(c.in), c.out);
}

// Every byte of a rejected sequence gets its own escape, since decoding moves on by one byte after
// a failure and a stray continuation byte is itself invalid.
TEST(DeploykitText, Utf8ToUtf16Escapes) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"a\xC3\xA9", u"a\u00E9"},
        {"\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
        {"\x80", u"{?c80}"},
        {"\xC0\x80", u"{?cC0}{?c80}"},                          // overlong
        {"\xED\xA0\x80", u"{?cED}{?cA0}{?c80}"},                // surrogate value
        {"\xF4\x90\x80\x80", u"{?cF4}{?c90}{?c80}{?c80}"},      // above 0x10FFFF
        {"\xE2\x82", u"{?cE2}{?c82}"},                          // cut short
        {"\xFE\xFFz", u"{?cFE}{?cFF}z"},
        {"\xC3(", u"{?cC3}("},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16Escaped(c.in), c.out) << c.in;
}

// The letters take two bytes each, so 5000 bytes plus the 8 of "{?wD800}" fill the 1000-unit
// buffer five times and leave a remainder for the final flush. A lost or repeated flush would
// change the size.
TEST(DeploykitText, ConversionsPassTheStagingBuffer) {
    std::u16string big;
    for (int i = 0; i < 2500; ++i) big += static_cast<char16_t>(0x410 + i % 32);
    big += char16_t(0xD800);
    const std::string utf8 = Utf16ToUtf8Escaped(big);
    EXPECT_EQ(utf8.size(), 2500u * 2 + 8);
    // The escape is not undone on the way back: it stays as eight ordinary characters.
    EXPECT_EQ(Utf8ToUtf16Escaped(utf8), big.substr(0, 2500) + u"{?wD800}");
}

TEST(DeploykitText, TrailingBackslashHelpers) {
    EXPECT_EQ(AddTrailingBackslash("C:\\a"), "C:\\a\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(StripTrailingBackslashes("abc"), "abc");
    EXPECT_EQ(StripTrailingBackslashes("abc\\\\"), "abc");
}

// Four ways to the same line: no entry, an empty entry, and a size of zero or below, where the
// folder is dropped unread.
TEST(DeploykitExport, EmptyStackOrEmptyString) {
    EXPECT_EQ(RunExport(nullptr), "no path is passed to CallQvCloseSignal\n");
    const std::u16string empty;
    EXPECT_EQ(RunExport(&empty), "no path is passed to CallQvCloseSignal\n");
    const std::u16string folder = u"C:\\App";
    EXPECT_EQ(RunExport(&folder, 0), "no path is passed to CallQvCloseSignal\n");
    EXPECT_EQ(RunExport(&folder, -5), "no path is passed to CallQvCloseSignal\n");
}

TEST(DeploykitExport, NoListener) {
    const std::u16string folder = u"C:\\Nobody\\Listens\\Here";
    EXPECT_EQ(RunExport(&folder), "No appliction is running\n");
}

TEST(DeploykitExport, ListenerReceivesTheSignal) {
    struct Case {
        std::u16string folder;
        std::string name;
    } cases[] = {
        {u"C:\\Program Files\\App\\", "QvCloseEvent:C::PROGRAM FILES:APP"},
        {std::u16string(u"C:\\A") + char16_t(0xD800) + u"b", "QvCloseEvent:C::A{?WD800}B"},  // the escape is upper-cased with the folder
    };
    for (const auto& c : cases) {
        // The listener's side: the name of its folder, its endpoint, a message to close.
        const std::u16string name = DkEventName(Utf16ToUtf8Escaped(c.folder));
        // Fixes the name first, so that a wrong name is reported as such and not as a signal that
        // never arrived.
        ASSERT_EQ(Utf16ToUtf8Escaped(name), c.name);
        std::atomic<int> got{0};
        plat::LocalListener listener;
        ASSERT_EQ(listener.Listen(DkEventEndpoint(name),
                                  [&got](uint32_t message, const std::string&) {
                                      if (message == kCloseMessage) ++got;
                                      return 0;
                                  }),
                  plat::kOk);
        EXPECT_EQ(RunExport(&c.folder), "CloseEvent was sent\n");
        EXPECT_EQ(got.load(), 1) << "delivered before the line was written";
        // Another folder's listener is not signalled.
        const std::u16string other = c.folder + u"2";
        // The listener of the first folder is still active here, so this shows that the endpoint
        // depends on the whole folder name.
        EXPECT_EQ(RunExport(&other), "No appliction is running\n");
        EXPECT_EQ(got.load(), 1);
    }
}

// The listener waits under the shortened folder's name, so the signal arrives only if the export
// cuts the string at exactly 7 units.
TEST(DeploykitExport, TruncatesToTheInstallerStringSize) {
    // A string size of 8 keeps 7 units: "C:\\ABCD" of "C:\\ABCDEFG".
    const std::u16string folder = u"C:\\ABCDEFG";
    const std::u16string name = DkEventName("C:\\ABCD");
    std::atomic<int> got{0};
    plat::LocalListener listener;
    ASSERT_EQ(listener.Listen(DkEventEndpoint(name), [&got](uint32_t, const std::string&) {
        ++got;
        return 0;
    }), plat::kOk);
    EXPECT_EQ(RunExport(&folder, 8), "CloseEvent was sent\n");
    EXPECT_EQ(got.load(), 1);
}

// Space and underscore both become '_' in the readable stem, so the two stems are equal and only
// the CRC of the full name separates them. The second check shows that equal names give equal
// endpoints, which listener and sender depend on to meet.
TEST(DeploykitExport, EndpointsOfNamesThatDifferOnlyInPunctuationDiffer) {
    EXPECT_NE(DkEventEndpoint(u"QvCloseEvent:C::A B"), DkEventEndpoint(u"QvCloseEvent:C::A_B"));
    EXPECT_EQ(DkEventEndpoint(u"QvCloseEvent:C::A B"), DkEventEndpoint(u"QvCloseEvent:C::A B"));
}
