#pragma once
// CMaskEdit: an edit that accepts at each position only what its mask character allows,
// shows fixed literal characters elsewhere, and overwrites instead of inserting.
//
// Mask characters: '0' digit; '9' and '#' digit or space; '%' digit, space or '.'; '?'
// letter or space; 'L' letter; 'A' letter or digit; 'a' letter, digit or space; '&' any
// printable character; '$' one of the valid characters; anything else nothing. Characters
// are classified in the C locale (codes above 127 are not printable and so pass
// unrestricted). The literal is empty or has one character per mask position: '_' marks a
// typed position, any other character is shown there. Positions are characters of the
// (UTF-8) window text.
//
// OnChar and OnKeyDown are the control's character and key handling; a character whose
// flags word is 0 is ignored (SendChar sends such characters). A literal character at the
// caret is stepped over as a whole character, before a typed character and after one. A
// literal typed by the user where it stands is passed over (once, also just after the
// control stepped over it), so a text typed as it reads keeps its form; with a mask, a
// character that no position takes (none outside the printable ASCII ones) is dropped, never
// inserted.
#include <string>
#include <vector>

#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"

class CMaskEdit : public CEdit {
public:
    CMaskEdit() = default;
    virtual ~CMaskEdit() = default;

    // A null or empty mask leaves the control unmasked; a literal of another length than
    // the mask is stored empty; null valid characters are stored empty.
    void SetMask(const char* mask, const char* literal, const char* valid);
    int IsMaskActive() const { return m_active; }
    const CString& GetMask() const { return m_mask; }
    const CString& GetLiteral() const { return m_literal; }
    const CString& GetValidChars() const { return m_valid; }

    // Nonzero when c may be typed at the caret (collapses the selection to its start; a
    // literal at the caret is stepped over first).
    int CheckChar(unsigned int c);
    void SendChar(unsigned int c);
    void ModifyStyleEx(int remove, int add) { m_styleWord = add | (m_styleWord & ~remove); }
    int GetStyleWord() const { return m_styleWord; }

    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Keyboard of the control: with a mask, typed characters and Insert, Delete and
    // Backspace are handled here; everything else by the edit.
    BOOL OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Does position c of the mask accept ch (mask table only).
    static bool MaskAccepts(char mask, unsigned int ch, const char* valid);

private:
    int caret() const;
    // Puts the literal character over the one at the caret, which moves past it.
    void typeLiteral(const std::string& literal);
    // True when ch is the literal at the caret (passed over) or the one just stepped over.
    bool passLiteral(unsigned int ch);
    // Resets positions [s, e) of text by their mask characters; returns the new end.
    int resetRange(std::vector<std::string>& text, int s, int e) const;

    int m_styleWord = 0;
    int m_active = 0;
    CString m_mask, m_literal, m_valid;
    std::vector<std::string> m_literalChars;
    int m_sending = 0;
    int m_stepped = -1;  // the caret after the control stepped over a literal; -1 otherwise
};
