#include "MaskEdit.h"

#include "dialog_support.h"

using dialogs_test::GuiTest;

namespace {

class Mask : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            parent.Create("DarurMaskParent", "p", WS_POPUP, CRect(0, 0, 300, 50), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 20), &parent, 3));
    }
    // A character as the keyboard delivers it (repeat 1, a nonzero flags word).
    void Type(char c) {
        edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c), MAKELPARAM(1, 1));
    }
    void Caret(int p) { edit.SetSel(p, p); }
    int CaretPos() const {
        int s = 0, e = 0;
        edit.GetSel(s, e);
        return s;
    }
    CString Text() const { return edit.GetWindowText(); }
    CWnd parent;
    CMaskEdit edit;
};

TEST_F(Mask, SetMaskStoresOrDropsItsParts) {
    edit.SetMask("99", "_", nullptr);
    EXPECT_TRUE(edit.IsMaskActive());
    EXPECT_TRUE(edit.GetLiteral().IsEmpty());
    EXPECT_TRUE(edit.GetValidChars().IsEmpty());
    edit.SetMask("", "", "");
    EXPECT_FALSE(edit.IsMaskActive());
    edit.SetMask(nullptr, nullptr, nullptr);
    EXPECT_FALSE(edit.IsMaskActive());
    edit.SetMask("900__90__90_00___$", "___\xC2\xB0 __' __.__'' _", "NSns");
    EXPECT_TRUE(edit.IsMaskActive());
    EXPECT_EQ(edit.GetLiteral().GetLength(), 19);  // the degree sign is one character
}

TEST(MaskTable, EachMaskCharacterAcceptsItsClass) {
    struct Case {
        char mask;
        const char* yes;
        const char* no;
    } cases[] = {
        {'0', "05", " a."},      {'9', "5 ", "a."}, {'#', "5 ", "a."}, {'%', "5 .", "a-"},
        {'?', "a ", "5."},       {'L', "aZ", " 5"}, {'A', "a5", " ."}, {'a', "a5 ", ".-"},
        {'&', "a5 .-~", "\x01"}, {'$', "NS", "ne"}, {'_', "", "a5 ."},
    };
    for (const auto& c : cases) {
        for (const char* p = c.yes; *p; ++p)
            EXPECT_TRUE(CMaskEdit::MaskAccepts(c.mask, *p, "NS")) << c.mask << *p;
        for (const char* p = c.no; *p; ++p)
            EXPECT_FALSE(CMaskEdit::MaskAccepts(c.mask, *p, "NS")) << c.mask << *p;
    }
}

TEST_F(Mask, TypingOverwritesAndRefusesWhatTheMaskForbids) {
    edit.SetMask("99", nullptr, nullptr);
    edit.SetWindowText("12");
    Caret(0);
    Type('a');
    EXPECT_STREQ(Text(), "12");
    Type('5');
    EXPECT_STREQ(Text(), "52");
    EXPECT_EQ(CaretPos(), 1);
    Caret(2);
    Type('7');  // beyond the mask
    EXPECT_STREQ(Text(), "52");
}

// Typing at a literal steps over it: the character goes to the next typed position, where
// the mask still decides.
TEST_F(Mask, TypingAtALiteralStepsOverIt) {
    edit.SetMask("99_99", "__:__", nullptr);
    edit.SetWindowText("12:34");
    Caret(2);
    Type('x');
    EXPECT_STREQ(Text(), "12:34");
    EXPECT_EQ(CaretPos(), 3);
    Caret(2);
    Type('5');
    EXPECT_STREQ(Text(), "12:54");
    EXPECT_EQ(CaretPos(), 4);
}

// Digits typed straight through a coordinate: the caret steps over the two-byte degree sign
// and the other literals as whole characters, and the text keeps them.
TEST_F(Mask, DigitsTypedStraightThroughStepOverTheDegreeSign) {
    edit.SetMask("900__90__90_00___$", "___\xC2\xB0 __' __.__'' _", "NSns");
    edit.SetWindowText("000\xC2\xB0 00' 00.00'' N");
    Caret(0);
    for (char c : std::string("1234567")) Type(c);
    EXPECT_STREQ(Text(), "123\xC2\xB0 45' 67.00'' N");
    EXPECT_EQ(CaretPos(), 12);  // past the '.' after the last digit
    Type('8');
    Type('9');
    EXPECT_STREQ(Text(), "123\xC2\xB0 45' 67.89'' N");
}

// A coordinate typed as it reads, literals and degree sign included, through the keyboard
// path: each literal typed where it stands is passed over once, whether the caret is on it or
// the control has just stepped over it, and nothing shifts the positions behind it.
TEST_F(Mask, ACoordinateTypedAsItReadsKeepsItsForm) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"055\xC2\xB0 30' 15.24'' N", "055\xC2\xB0 30' 15.24'' N"},
        {"012\xC2\xB0 59' 59.99'' S", "012\xC2\xB0 59' 59.99'' S"},
        {"0553015.24N", "055\xC2\xB0 30' 15.24'' N"},
        {"001\xC2\xB0 02' 03.04'' s", "001\xC2\xB0 02' 03.04'' s"},
    };
    edit.SetMask("900__90__90_00___$", "___\xC2\xB0 __' __.__'' _", "NSns");
    for (const auto& c : cases) {
        edit.SetWindowText("000\xC2\xB0 00' 00.00'' N");
        Caret(0);
        const std::string typed = c.typed;
        for (size_t i = 0; i < typed.size(); ++i) {
            unsigned int ch = static_cast<unsigned char>(typed[i]);
            if (ch == 0xC2) ch = static_cast<unsigned char>(typed[++i]);  // U+00B0 as one key
            EXPECT_TRUE(edit.OnKeyMessage(WM_CHAR, ch, MAKELPARAM(1, 1))) << c.typed << " " << i;
        }
        EXPECT_STREQ(Text(), c.shown) << c.typed;
    }
}

// A character no position can take, as the degree sign typed over a digit, changes nothing.
TEST_F(Mask, ACharacterOutsideTheMaskIsNotInserted) {
    edit.SetMask("900__90__90_00___$", "___\xC2\xB0 __' __.__'' _", "NSns");
    edit.SetWindowText("055\xC2\xB0 30' 15.24'' N");
    Caret(1);
    EXPECT_TRUE(edit.OnKeyMessage(WM_CHAR, 0xB0, MAKELPARAM(1, 1)));
    EXPECT_TRUE(edit.OnKeyMessage(WM_CHAR, 0x416, MAKELPARAM(1, 1)));  // a Cyrillic letter
    EXPECT_STREQ(Text(), "055\xC2\xB0 30' 15.24'' N");
    EXPECT_EQ(CaretPos(), 1);
}

TEST_F(Mask, CharactersWithoutFlagsAreIgnored) {
    edit.SetMask("&&", nullptr, nullptr);
    edit.SetWindowText("ab");
    Caret(0);
    edit.SendChar('z');
    EXPECT_STREQ(Text(), "ab");
}

TEST_F(Mask, DeleteAndBackspaceResetByTheMask) {
    edit.SetMask("9#%", nullptr, nullptr);
    edit.SetWindowText("123");
    Caret(0);
    edit.OnKeyDown(46, 1, 0);  // Delete on '9'
    EXPECT_STREQ(Text(), "023");
    EXPECT_EQ(CaretPos(), 1);
    Caret(2);
    edit.OnKeyDown(8, 1, 0);  // Backspace after '#'
    EXPECT_STREQ(Text(), "0 3");
    EXPECT_EQ(CaretPos(), 1);
    Caret(2);
    edit.OnKeyDown(46, 1, 0);  // Delete on '%' removes the character
    EXPECT_STREQ(Text(), "0 ");
    EXPECT_EQ(CaretPos(), 2);
    edit.SetWindowText("456");
    edit.SetSel(0, 3);
    edit.OnKeyDown(46, 1, 0);
    EXPECT_STREQ(Text(), "0 ");
    edit.OnKeyDown(45, 1, 0);  // Insert is swallowed
    EXPECT_STREQ(Text(), "0 ");
}

TEST_F(Mask, TheKeyboardGoesThroughTheMask) {
    edit.SetMask("99", nullptr, nullptr);
    edit.SetWindowText("12");
    Caret(0);
    EXPECT_TRUE(
        edit.OnKeyMessage(WM_CHAR, 'q', MAKELPARAM(1, 1)));  // refused, and not typed by the edit
    EXPECT_TRUE(edit.OnKeyMessage(WM_CHAR, '7', MAKELPARAM(1, 1)));
    EXPECT_STREQ(Text(), "72");
    EXPECT_TRUE(edit.OnKeyMessage(WM_KEYDOWN, 46, 1));
    EXPECT_STREQ(Text(), "70");
    EXPECT_FALSE(edit.OnKeyMessage(WM_KEYDOWN, VK_LEFT, 1));  // the edit moves the caret
    edit.SetMask(nullptr, nullptr, nullptr);
    EXPECT_FALSE(edit.OnKeyMessage(WM_CHAR, 'q', MAKELPARAM(1, 1)));
}

TEST_F(Mask, LettersCannotBeErased) {
    edit.SetMask("LL", nullptr, nullptr);
    edit.SetWindowText("ab");
    Caret(0);
    edit.OnKeyDown(46, 1, 0);
    EXPECT_STREQ(Text(), "ab");
}

}  // namespace
