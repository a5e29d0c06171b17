#pragma once
// CSpinButtonCtrl32: an up-down button with its own 32-bit range, position and step. The
// value lives in the buddy edit: GetPos reads the buddy's leading integer back (clamped to
// the range), SetPos writes the clamped value with the format string ("%d" when empty)
// unless the buddy already shows it. An arrow click changes the value by the step (up
// raises it). The native control never writes the buddy. Give it a buddy right after
// Create; without one the position is kept but nothing is shown.
#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"

class CSpinButtonCtrl32 : public CSpinButtonCtrl {
public:
    CSpinButtonCtrl32() = default;
    virtual ~CSpinButtonCtrl32() = default;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Returns the previous buddy.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return m_buddy; }
    void SetFormatString(const char* format) { m_format = format ? format : ""; }

    void SetRange32(int lower, int upper);
    void SetRange(int lower, int upper) { SetRange32(lower, upper); }
    void SetRange(unsigned long long lower, unsigned long long upper) {
        SetRange32(static_cast<int>(lower), static_cast<int>(upper));
    }
    void GetRange32(int& lower, int& upper) const;
    void GetRange(int& lower, int& upper) const { GetRange32(lower, upper); }
    // upper in the high word, the low 16 bits of lower in the low word.
    DWORD GetRange() const;
    // The previous step; steps below 2 become 1.
    int SetStep(int step);
    int GetStep() const { return m_step; }
    // The previous position.
    int SetPos(int pos);
    int GetPos();

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int buddyValue() const;
    CString m_format;
    int m_pos = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 1;
    CWnd* m_buddy = nullptr;
};
