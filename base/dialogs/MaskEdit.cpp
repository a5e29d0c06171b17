/*
 * Keyboard input reaches the control through OnKeyMessage or WindowProc, and both hand characters
 * to OnChar. There passLiteral first swallows a literal typed by hand, CheckChar then tests the
 * character against the mask at the caret, and an accepted one replaces the character under the
 * caret. With a mask, Delete and Backspace go through OnKeyDown, which rewrites the whole text by
 * way of resetRange and then puts the caret back. Mask, literal and caret share one index counted
 * in characters, and m_stepped carries an automatic literal step over to the next typed character.
 */
#include "MaskEdit.h"

#include <cctype>

#include "plat/text.h"

namespace {

constexpr UINT kVkBack = 8;
constexpr UINT kVkInsert = 45;
constexpr UINT kVkDelete = 46;

// An entry is a lead byte plus the continuation bytes (10xxxxxx) behind it, so an index into the
// result is a character position: the three bytes of "5°" (35 C2 B0) give two entries. Empty text
// gives an empty vector.
std::vector<std::string> splitUtf8(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& c : v) s += c;
    return s;
}

bool printable(unsigned int c) {
    return c < 128 && std::isprint(static_cast<int>(c));
}

}  // namespace

void CMaskEdit::SetMask(const char* mask, const char* literal, const char* valid) {
    // Cleared first and set again only at the end, so both early returns leave the control
    // unmasked.
    m_active = 0;
    if (!mask) return;
    m_mask = mask;
    if (m_mask.IsEmpty()) return;
    const auto lit = splitUtf8(literal ? literal : "");
    // The length is compared in characters, not bytes: mask "00&" and literal "__°" match at 3
    // although the literal takes four bytes. Afterwards m_literalChars is either empty or has one
    // entry per mask position, so other methods may index it with any position below the mask
    // length.
    if (literal && lit.size() == static_cast<size_t>(m_mask.GetLength())) {
        m_literal = literal;
        m_literalChars = lit;
    } else {
        m_literal = "";
        m_literalChars.clear();
    }
    m_valid = valid ? valid : "";
    m_active = 1;
}

bool CMaskEdit::MaskAccepts(char mask, unsigned int c, const char* valid) {
    const int ci = static_cast<int>(c);
    // The bound has to come first: isdigit and isalpha are defined only for unsigned char values
    // and EOF, while c can be a wide character code.
    const bool digit = c < 128 && std::isdigit(ci);
    const bool alpha = c < 128 && std::isalpha(ci);
    switch (mask) {
        case '0':
            return digit;
        case '9':
            return digit || c == ' ';
        case '#':
            return digit || c == ' ';
        case '%':
            return digit || c == ' ' || c == '.';
        case '?':
            return alpha || c == ' ';
        case 'L':
            return alpha;
        case 'A':
            return alpha || digit;
        case 'a':
            return alpha || digit || c == ' ';
        case '&':
            return printable(c);
        case '$':
            if (!valid || c == 0 || c > 255) return false;
            for (const char* p = valid; *p; ++p)
                if (static_cast<unsigned char>(*p) == c) return true;
            return false;
        default:
            return false;
    }
}

int CMaskEdit::caret() const {
    int s = 0, e = 0;
    GetSel(s, e);
    return s;
}

int CMaskEdit::CheckChar(unsigned int c) {
    if (!m_active || !printable(c)) return 1;
    int s = 0, e = 0;
    GetSel(s, e);
    SetSel(-1, 0);
    SetSel(s, s);
    int p = caret();
    const int len = m_mask.GetLength();
    if (p >= len) return 0;
    // At most one literal is stepped over. With mask "00.00" and literal "__.__", typing 5 at
    // caret 2 writes "." there, moves the caret to 3 and tests 5 against the '0' at position 3.
    // The step remains even when the character is then refused.
    if (!m_literalChars.empty() && m_literalChars[static_cast<size_t>(p)] != "_") {
        typeLiteral(m_literalChars[static_cast<size_t>(p)]);
        p = caret();
        if (p >= len) return 0;
    }
    return MaskAccepts(m_mask[p], c, m_valid.GetString()) ? 1 : 0;
}

void CMaskEdit::SendChar(unsigned int c) {
    m_sending = 1;
    WindowProc(WM_CHAR, c, 1);
    m_sending = 0;
}

bool CMaskEdit::passLiteral(unsigned int ch) {
    // The remembered step is used up here whatever the result, so only the next character can
    // match it. With mask "00.00" and literal "__.__", typing "12" takes the caret to 3; a "."
    // typed then is swallowed, but a second "." goes on to CheckChar, where '0' refuses it.
    const int stepped = m_stepped;
    m_stepped = -1;
    if (m_literalChars.empty()) return false;
    // The character as UTF-8, the form of the literal's characters.
    const std::string typed = plat::WideToUtf8(std::wstring(1, static_cast<wchar_t>(ch)));
    int s = 0, e = 0;
    GetSel(s, e);
    if (s != e) return false;
    const int len = m_mask.GetLength();
    // The literal the control has just stepped over for the user is not typed twice.
    if (s == stepped && s > 0 && s <= len && m_literalChars[static_cast<size_t>(s - 1)] == typed)
        return true;
    // The literal at the caret, typed as it stands: the caret passes it.
    if (s < len && m_literalChars[static_cast<size_t>(s)] != "_" &&
        m_literalChars[static_cast<size_t>(s)] == typed) {
        typeLiteral(typed);
        return true;
    }
    return false;
}

void CMaskEdit::OnChar(UINT ch, UINT, UINT flags) {
    if (flags == 0) return;
    // This must run before CheckChar, which would step over the literal itself and then test the
    // typed one against the position behind it. A literal such as "°" can be typed only here,
    // because the printable test further down drops it.
    if (m_active && !m_sending && ch != kVkBack && passLiteral(ch)) return;
    if (!m_sending && !CheckChar(ch)) return;
    if (m_active) {
        // OnKeyDown has already done the work of Backspace; the WM_CHAR that follows it must not
        // change the text again.
        if (ch == kVkBack) return;
        // A character no position takes (outside the C locale's printable ones) would be
        // inserted and shift every position behind it.
        if (!printable(ch)) return;
        int s = 0, e = 0;
        GetSel(s, e);
        // CheckChar has collapsed the selection, so s equals e and this selects the one character
        // at the caret. Removing it before the insertion below keeps the characters behind it at
        // their positions.
        SetSel(s, e + 1);
        ReplaceSel("");
    }
    if (!printable(ch)) return;  // control characters change nothing in a one-line edit
    const char text[2] = {static_cast<char>(ch), 0};
    ReplaceSel(text);
    if (!m_sending && m_active && !m_literalChars.empty()) {
        const int p = caret();
        if (p < static_cast<int>(m_literalChars.size()) &&
            m_literalChars[static_cast<size_t>(p)] != "_") {
            typeLiteral(m_literalChars[static_cast<size_t>(p)]);
            m_stepped = caret();
        }
    }
}

void CMaskEdit::typeLiteral(const std::string& literal) {
    // The whole character, which may take several bytes ("°"), overwrites the one at the caret.
    int s = 0, e = 0;
    GetSel(s, e);
    SetSel(s, s + 1);
    ReplaceSel(literal.c_str());
}

int CMaskEdit::resetRange(std::vector<std::string>& t, int s, int e) const {
    for (int i = s; i < e && i < static_cast<int>(t.size());) {
        switch (m_mask[i]) {
            case '0':
            case '9':
                t[static_cast<size_t>(i)] = "0";
                ++i;
                break;
            case '#':
            case 'a':
                t[static_cast<size_t>(i)] = " ";
                ++i;
                break;
            case '%':
                // Erasing shifts the rest left, so i stays and the end shrinks. Mask "%%%", text
                // "1.5" and range 0 to 2 lose "1" and ".", leaving "5" and a returned end of 0.
                t.erase(t.begin() + i);
                --e;
                break;
            default:
                ++i;
                break;
        }
    }
    return e;
}

void CMaskEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_active) {
        CEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    const int len = m_mask.GetLength();
    if (key == kVkInsert) return;
    if (key != kVkDelete && key != kVkBack) {
        CEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    auto t = splitUtf8(GetWindowText().GetString());
    int s = 0, e = 0;
    GetSel(s, e);
    if (s == e && key == kVkDelete) {
        if (s >= len) return;
        // A '%' character is taken out and the text closes up, so the caret stays; any other
        // position is passed, which lets repeated Delete walk to the right.
        const bool removes = m_mask[s] == '%' && s < static_cast<int>(t.size());
        resetRange(t, s, s + 1);
        SetWindowText(join(t).c_str());
        SetSel(removes ? s : s + 1, removes ? s : s + 1);
        return;
    }
    if (s == e && key == kVkBack && s > 0 && s <= len) {
        resetRange(t, s - 1, s);
        SetWindowText(join(t).c_str());
        SetSel(s - 1, s - 1);
        return;
    }
    if (e > len) return;
    // The end returned is smaller than e by the number of '%' characters removed, so the new
    // selection covers just what is left of the old one.
    const int ne = resetRange(t, s, e);
    SetWindowText(join(t).c_str());
    SetSel(s, ne);
}

LRESULT CMaskEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        OnChar(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
               static_cast<UINT>((lParam >> 16) & 0xFFFF));
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

BOOL CMaskEdit::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_active) return FALSE;
    if (message == WM_KEYDOWN) {
        const auto key = static_cast<UINT>(wParam);
        if (key != kVkInsert && key != kVkDelete && key != kVkBack) return FALSE;
        OnKeyDown(key, 1, 0);
        return TRUE;
    }
    // Every character: one the mask refuses must not reach the edit either.
    if (message == WM_CHAR) {
        OnChar(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
               static_cast<UINT>((lParam >> 16) & 0xFFFF));
        return TRUE;
    }
    return FALSE;
}
