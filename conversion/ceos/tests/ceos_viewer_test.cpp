// The leader viewer and the text window, offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CeosFormats.h"
#include "CeosViewers.h"
#include "ResourceStrings.h"
#include "TempDir.h"
#include "ceos_fixture.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// The lines of a shown text (the edit may keep its CR LF line ends as LF alone).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// A leader of a file descriptor of 720 bytes and a summary whose characters count on.
std::string Leader(bool bigEndian = true) {
    std::string fd = Record(1, 192, 720);
    if (!bigEndian) std::swap(fd[8], fd[11]), std::swap(fd[9], fd[10]);
    std::string body;
    for (int i = 0; i < 4080; ++i) body += static_cast<char>('a' + i % 26);
    return fd + Record(2, 10, 4096, body);
}

// Shows the viewer and hands back what its edit showed; the answer of DoModal in result.
std::string Show(const std::string& leader, INT_PTR* result = nullptr, int bigEndian = 1) {
    std::string shown;
    CCEOSInfo::SetTestHook([&](CCEOSInfo& d) {
        shown = d.GetDlgItem(IDC_CEOS_INFO_TEXT)->GetWindowText().GetString();
    });
    CCEOSInfo dlg(nullptr, leader.c_str(), bigEndian);
    const INT_PTR r = dlg.DoModal();
    if (result) *result = r;
    CCEOSInfo::SetTestHook({});
    return shown;
}

// Message boxes answered with one answer while the scope lasts.
struct Boxes {
    explicit Boxes(int answer) : saved(g_iSetTypeApp(0)) {
        plat::ui::SetMessageBoxHook([this, answer](const plat::ui::MessageBoxRequest& r) {
            texts.push_back(r.text);
            captions.push_back(r.caption);
            return answer;
        });
    }
    ~Boxes() {
        plat::ui::SetMessageBoxHook({});
        g_iSetTypeApp(saved);
    }
    int saved;
    std::vector<std::string> texts, captions;
};

class CeosViewer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::ui::EnsureApplication()); }
    TempDir dir;
};

TEST_F(CeosViewer, ListsTheSummaryFields) {
    const std::string path = dir.Write("lea_01.001", Leader());
    const std::vector<std::string> lines = Lines(Show(path));
    ASSERT_EQ(lines.size(), 88u);
    // The fields start 20 bytes into the second record (body byte 8).
    EXPECT_EQ(lines[0], "Scene identifier : ijklmnopqrstuvwx  ");
    const std::string& ellipsoid = lines[12];
    EXPECT_EQ(ellipsoid.rfind("Ellipsoid parameters : ", 0), 0u);
    int values = 0;
    for (size_t k = ellipsoid.find("  "); k != std::string::npos; k = ellipsoid.find("  ", k + 2))
        ++values;
    EXPECT_EQ(values, 3);
    // The last field lies at record offset 1718 of the summary (after 1698 bytes of fields).
    std::string last = "Range compression designator : ";
    for (int i = 0; i < 16; ++i) last += static_cast<char>('a' + (1718 - 12 + i) % 26);
    EXPECT_EQ(lines.back(), last + "  ");
}

TEST_F(CeosViewer, ValueEndsAtANul) {
    std::string bytes = Leader();
    bytes[720 + 20 + 3] = '\0';
    const std::vector<std::string> lines = Lines(Show(dir.Write("l", bytes)));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Scene identifier : ijk  ");
}

TEST_F(CeosViewer, RecordLengthsAreReadMostSignificantByteFirst) {
    const std::string path = dir.Write("le", Leader(false));
    // 720 read the other way round lies past the file: every value is empty.
    const std::vector<std::string> lines = Lines(Show(path));
    ASSERT_EQ(lines.size(), 88u);
    EXPECT_EQ(lines[0], "Scene identifier :   ");
    // Read as stored, the little-endian lengths find the summary.
    EXPECT_EQ(Lines(Show(path, nullptr, 0)).at(0), "Scene identifier : ijklmnopqrstuvwx  ");
}

TEST_F(CeosViewer, MissingLeaderAsksForAnother) {
    const std::string none = dir.File("none");
    {
        Boxes b(IDNO);
        INT_PTR r = 0;
        EXPECT_EQ(Show(none, &r), "Error of file opening !");
        EXPECT_EQ(r, IDOK);
        ASSERT_EQ(b.texts.size(), 1u);
        EXPECT_EQ(b.texts[0], "Error of leader file opening !\n Do you want choose another file?");
        EXPECT_EQ(b.captions[0], "CEOS");
    }
    {
        Boxes b(IDCANCEL);
        INT_PTR r = 0;
        Show(none, &r);
        EXPECT_EQ(r, IDCANCEL);
    }
    {
        const std::string real = dir.Write("real", Leader());
        Boxes b(IDYES);
        std::string filter;
        CFileDialog::SetTestHook([&](CFileDialog::Request& q) {
            for (const auto& f : q.filters) filter += f.first + "|" + f.second + "|";
            q.chosen = {real};
            return static_cast<INT_PTR>(IDOK);
        });
        const std::vector<std::string> lines = Lines(Show(none));
        CFileDialog::SetTestHook({});
        EXPECT_EQ(lines.size(), 88u);
        EXPECT_NE(filter.find("*.*"), std::string::npos);
    }
}

TEST(CeosFieldList, HostileListsAreBounded) {
    TempDir dir;
    const std::string path = dir.Write("l", Leader());
    const auto text = [&](const std::string& list) {
        return CeosSummaryText(path.c_str(), 1, list.data(), list.size());
    };
    using namespace std::string_literals;
    EXPECT_EQ(text(""s), "");
    EXPECT_EQ(text("Unpaired\0"s), "");
    EXPECT_EQ(text("Wide\0A300\0"s), "Wide :   \r\n");  // widths from 256 read nothing
    EXPECT_EQ(text("Other\0Z8\0Next\0A2\0"s), "Other :   \r\nNext : ij  \r\n");  // Z reads nothing
    EXPECT_EQ(text("\0$4\0Two\0"
                   "2I2\0"s),
              "Two : mn  op  \r\n");
    EXPECT_EQ(text("Huge\0"
                   "99999999999A8\0"s)
                      .size() > 0,
              true);  // repeat is capped
    // No terminator at the end of the list.
    const std::string cut = "Cut\0A4"s;
    EXPECT_EQ(text(cut), "Cut : ijkl  \r\n");
    const std::string& shipped = CeosFieldListBytes();
    EXPECT_EQ(std::count(shipped.begin(), shipped.end(), '\0'), 2 * 99);
}

TEST(CeosTextWindow, ShowsTheText) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    struct Driven : CShowTextDlg {
        using CShowTextDlg::CShowTextDlg;
        BOOL OnInitDialog() override {
            CShowTextDlg::OnInitDialog();
            shown = Edit().GetWindowText().GetString();
            readOnly = (GetDlgItem(IDC_CEOS_INFO_TEXT)->GetStyle() & ES_READONLY) != 0;
            EndDialog(IDOK);
            return TRUE;
        }
        std::string shown;
        bool readOnly = false;
    };
    char text[] = "NUMBER_OF_LINES 10\r\nNUMBER_OF_PIXELS 20";
    Driven d(nullptr, text);
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(Lines(d.shown),
              (std::vector<std::string>{"NUMBER_OF_LINES 10", "NUMBER_OF_PIXELS 20"}));
    EXPECT_TRUE(d.readOnly);
}

TEST_F(CeosViewer, CommandTenOpensTheLeaderBesideTheImage) {
    dir.Write("lea_01.001", Leader());
    const std::string img = dir.File("dat_01.001");
    std::string leader;
    CCEOSInfo::SetTestHook([&](CCEOSInfo& d) { leader = d.LeaderPath().GetString(); });
    EXPECT_EQ(CeosInfoProc(img.c_str(), 10, nullptr, 0, 2), kCeosCapability);
    CCEOSInfo::SetTestHook({});
    EXPECT_EQ(leader, dir.File("lea_01.001"));
}

}  // namespace
