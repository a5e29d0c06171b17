#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "ConsoleMeterInfo.h"

namespace {

// A reporter writing into a temporary file, and what the file holds so far.
class Console {
public:
    explicit Console(bool terminal, int flags = CConsoleMeterInfo::kFlagShowTimes)
        : file_(std::tmpfile()),
          meter_(std::make_unique<CConsoleMeterInfo>(file_, terminal, flags)) {}
    ~Console() {
        meter_.reset();
        std::fclose(file_);
    }
    CConsoleMeterInfo& M() { return *meter_; }
    // The bytes written, elapsed times shown as " - T".
    std::string Text() const {
        const long at = std::ftell(file_);
        std::rewind(file_);
        std::string bytes;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) bytes.append(buf, n);
        std::fseek(file_, at, SEEK_SET);
        return std::regex_replace(bytes, std::regex(" - [0-9][0-9.e+-]*"), " - T");
    }
    void Close() { meter_.reset(); }

private:
    std::FILE* file_;
    std::unique_ptr<CConsoleMeterInfo> meter_;
};

const std::string kScale = "0%-----------------------------100%\n";

std::string Bars(int n) {
    return std::string(static_cast<size_t>(n), '|');
}

TEST(ConsoleMeter, AStageOfHalfThenAllPrintsTextScaleAndThirtyFiveBars) {
    for (bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        Console c(terminal);
        c.M().SetText("Writing scene");
        c.M().SetRange(0, 100);
        c.M().SetPos(0);
        c.M().SetPos(50);
        const std::string half = c.Text();
        c.M().SetPos(100);
        EXPECT_EQ(c.Text(), "\nWriting scene - T\n" + kScale + Bars(17) + Bars(18) + " - T\n");
        // Only a terminal sees the half-drawn bar; a pipe gets whole lines.
        EXPECT_EQ(half, "\nWriting scene - T\n" + kScale + (terminal ? Bars(17) : ""));
    }
}

TEST(ConsoleMeter, ATerminalAndAPipeGetTheSameBytes) {
    const auto run = [](CConsoleMeterInfo& m) {
        m.SetText("A");
        m.SetRange(0, 10);
        m.SetPos(0);
        for (int i = 0; i < 4; ++i) m.StepIt();
        m.SetPos(0);  // a new stage cuts the bar short
        m.SetPos(2);
        m.SetPos(1);  // back: the bar is drawn again from there
        m.SetPos(10);
        m.ShowElapsed();
        m.EndLine();
        m.SetText("B");
        m.SetPos(0);
        m.SetPos(3);
        m.EndLine();
    };
    Console tty(true), pipe(false);
    run(tty.M());
    run(pipe.M());
    EXPECT_EQ(tty.Text(), pipe.Text());
    EXPECT_EQ(tty.Text(), "\nA - T\n" + kScale + Bars(14) + "\nA - T\n" + kScale + Bars(7) +
                              Bars(35 - 3) + " - T\n - T\n\nB - T\n" + kScale + Bars(10) + "\n");
}

TEST(ConsoleMeter, WithoutTheTimeFlagLinesEndBare) {
    Console c(false, 0);
    c.M().SetText("Stage");
    c.M().SetRange(0, 35);
    c.M().SetPos(0);
    for (int i = 0; i < 35; ++i) c.M().StepIt();
    c.M().ShowElapsed();
    EXPECT_EQ(c.Text(), "\nStage\n" + kScale + Bars(35) + "\n");
}

TEST(ConsoleMeter, StepItAddsOneWhateverTheStep) {
    Console c(true);
    EXPECT_EQ(c.M().SetStep(5), 1);
    c.M().SetRange(0, 35);
    c.M().SetPos(0);
    for (int i = 0; i < 3; ++i) c.M().StepIt();
    int pos = -1;
    c.M().GetPos(&pos);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(c.Text(), "\n - T\n" + kScale + Bars(3));
}

TEST(ConsoleMeter, AnEmptyRangeOrAPositionPastItNeverBreaksTheBar) {
    Console empty(true);
    empty.M().SetPos(0);  // before any range
    empty.M().StepIt();
    empty.M().SetRange(7, 7);
    empty.M().SetPos(5);
    EXPECT_EQ(empty.Text(), "\n - T\n" + kScale);

    Console past(true);
    past.M().SetRange(0, 10);
    past.M().SetPos(0);
    past.M().SetPos(INT_MAX);  // no overflow; the bar is full once
    past.M().StepIt();
    past.M().SetPos(10);
    EXPECT_EQ(past.Text(), "\n - T\n" + kScale + Bars(35) + " - T\n");

    Console negative(true);
    negative.M().SetRange(0, 10);
    negative.M().SetPos(0);
    negative.M().SetPos(-5);
    negative.M().SetPos(1);
    EXPECT_EQ(negative.Text(), "\n - T\n" + kScale + Bars(3));
}

TEST(ConsoleMeter, RangesAreCutToThirtyTwoBitsAndKept) {
    Console c(true);
    c.M().SetRange(uint64_t{0x100000000}, uint64_t{0x100000064});
    int lower = -1, upper = -1;
    c.M().GetRange(&lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(c.M().CancelMode(), 0);
    EXPECT_STREQ(c.M().GetCaption(), "");
}

TEST(ConsoleMeter, TheTextIsKeptToItsLastWholeCharacterWithin1023Bytes) {
    Console c(false);
    const std::string cyrillic = std::string(1022, 'a') + "Ж";  // 1024 bytes
    c.M().SetText(cyrillic.c_str());
    EXPECT_EQ(std::string(c.M().GetText().GetString()), std::string(1022, 'a'));
    c.M().SetText(nullptr);
    EXPECT_STREQ(c.M().GetText(), "");
}

TEST(ConsoleMeter, AShortBarHeldForAPipeGoesOutWithItsLineEnd) {
    Console c(false);
    c.M().SetRange(0, 35);
    c.M().SetPos(0);
    c.M().SetPos(4);
    EXPECT_EQ(c.Text(), "\n - T\n" + kScale);
    c.M().EndLine();
    EXPECT_EQ(c.Text(), "\n - T\n" + kScale + Bars(4) + "\n");
    c.M().EndLine();  // nothing open: nothing added
    c.M().SetPos(7);
    c.Close();  // what is held goes out when the reporter ends
    EXPECT_EQ(c.Text(), "\n - T\n" + kScale + Bars(4) + "\n" + Bars(3));
}

}  // namespace
