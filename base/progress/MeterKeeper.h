#pragma once
// A scope object that keeps what a long operation changes on a progress object and puts it
// back: the text, the range, the step and the position.
//
// The constructor takes a snapshot of the parts named in `what` (kText, kRange, kPos); the
// step is kept the first time SetStep replaces it. Restore() puts the kept parts back once
// (text, range, step, then position); later calls do nothing. With kAtScopeEnd the destructor
// restores as well, without the position (SetPos may throw a cancellation); with
// kAtRestoreOnly only an explicit Restore() does, so a failed operation leaves the progress
// object as the failure left it. A null progress object makes every call do nothing.
#include "MeterInfo.h"

class CMeterKeeper {
public:
    enum : unsigned { kText = 1, kRange = 2, kPos = 4 };
    enum When { kAtScopeEnd, kAtRestoreOnly };

    CMeterKeeper(CMeterInfoBase* meter, unsigned what, When when = kAtScopeEnd);
    ~CMeterKeeper();
    CMeterKeeper(const CMeterKeeper&) = delete;
    CMeterKeeper& operator=(const CMeterKeeper&) = delete;

    // Changes shown on the progress object while the keeper is alive.
    void SetText(const char* text);
    void SetRange(int lower, int upper);
    void SetStep(int step);

    void Restore();

private:
    void PutBack(bool withPosition);

    CMeterInfoBase* m_pMeter;
    unsigned m_uWhat;
    When m_when;
    CString m_strText;
    int m_iLower = 0;
    int m_iUpper = 0;
    int m_iPos = 0;
    bool m_bStepKept = false;
    int m_iStep = 0;
};
