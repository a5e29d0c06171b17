#pragma once
// The progress reporter of the console converter: a text bar on standard output.
//
// Per stage (SetPos 0) it prints an empty line, the stage text with the seconds since the
// reporter was made ("\n%s - %lg\n"), the scale line "0%" + 29 '-' + "100%", then up to 35
// '|' as the position runs through the range, and " - <seconds>\n" once the bar is full.
// The bar length is position * 35 / (maximum - minimum), at most 35; an empty range draws
// nothing. On a terminal every '|' goes out as it is drawn; for another reader (a pipe, a
// file) the bar is held back and written as a whole line, so the reader sees only whole
// lines; the bytes are the same. Texts are UTF-8 and go out as they are. The reporter never
// asks for cancellation. Not thread-safe: the converter reports from its one thread.
#include <cstdio>
#include <string>

#include "MeterInfo.h"

class CConsoleMeterInfo : public CMeterInfo {
public:
    static constexpr int kBarWidth = 35;
    static constexpr int kFlagShowTimes = 1;

    // out: where the lines go; terminal: draw the bar as it grows.
    CConsoleMeterInfo(std::FILE* out, bool terminal, int flags = kFlagShowTimes);
    ~CConsoleMeterInfo() override;

    void SetHeader(const char*) override {}
    void SetCaption(const char*) override {}
    void SetText(const char* text) override;
    void SetPos(int position) override;
    void SetRange(uint64_t lower, uint64_t upper) override;
    void SetRange(int lower, int upper) override;
    void GetRange(int* lower, int* upper) override;
    void GetPos(int* position) override;
    int SetStep(int) override { return 1; }
    void StepIt() override;
    CString GetCaption() override { return CString(); }
    CString GetText() override { return CString(m_text); }
    void ShowElapsed() override;

    // Ends a bar that a stage left short with a line break, so that what follows starts on a
    // line of its own; writes what is held back.
    void EndLine();

private:
    void DrawBar();
    void Emit(const std::string& text);  // off-terminal: held back up to its last line break
    void Flush();
    double Elapsed() const;

    std::FILE* m_out;
    bool m_terminal;
    int m_iDrawn = 0;
    int m_iPos = 0;
    int m_iMin = 0;
    int m_iMax = 0;
    std::string m_text;
    int m_iFlags;
    double m_dStart;
    bool m_atLineStart = true;
    std::string m_held;
};
