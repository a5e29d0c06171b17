/*
 * Checks how CFontDialog turns a choice into a FontRecord, with the real Qt dialog and with a hook
 * in its place. DoModal blocks, so for the real dialog a timer is started beforehand and answers
 * from inside the dialog's own event loop. In both cases a cancelled dialog must keep the font it
 * was given.
 */
#include "plat/ui/fontdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDialog>
#include <QTimer>
#include <cstring>

#include "plat/ui/app.h"

namespace {

// Once the real font dialog is up: its current font becomes font, then it is accepted or
// rejected.
void AnswerFontDialog(const QFont& font, bool accept) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, font, accept] {
        auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        // Until the dialog is up, each 20 ms tick does nothing and the timer keeps running.
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        d->setCurrentFont(font);
        accept ? d->accept() : d->reject();
    });
    timer->start(20);
}

FontRecord Arial() {
    FontRecord f;
    std::strcpy(f.faceName, "DejaVu Sans");
    f.height = -13;
    f.weight = 400;
    return f;
}

TEST(FontDialog, TheRealDialogGivesItsFontAsACharacterHeight) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    QFont chosen("DejaVu Serif");
    chosen.setPixelSize(20);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    AnswerFontDialog(chosen, true);
    CFontDialog dlg(Arial(), CF_SCREENFONTS | CF_EFFECTS, RGB(1, 2, 3));
    ASSERT_EQ(IDOK, dlg.DoModal());
    // A size of 20 pixels comes back as -20, the negative sign marking a character height; Bold
    // becomes 700.
    EXPECT_EQ(-20, dlg.GetFont().height);
    EXPECT_EQ(700, dlg.GetFont().weight);
    EXPECT_EQ(1, dlg.GetFont().italic);
    EXPECT_NE(0, dlg.GetFont().faceName[0]);
    EXPECT_EQ(RGB(1, 2, 3), dlg.GetColor());  // the colour is kept

    AnswerFontDialog(chosen, false);
    CFontDialog other(Arial(), CF_SCREENFONTS);
    EXPECT_EQ(IDCANCEL, other.DoModal());
    EXPECT_EQ(-13, other.GetFont().height);
    EXPECT_STREQ("DejaVu Sans", other.GetFont().faceName);
}

TEST(FontDialog, TheHookAnswersAndOnlyOkChangesTheChoice) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CFontDialog::SetTestHook([](FontRecord& f, COLORREF& c, DWORD) -> INT_PTR {
        f.height = 30;
        c = RGB(9, 9, 9);
        return IDCANCEL;
    });
    CFontDialog dlg(Arial(), 0, RGB(4, 5, 6));
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The hook wrote 30 through its reference, but Cancel drops it and the height stays -13.
    EXPECT_EQ(-13, dlg.GetFont().height);
    EXPECT_EQ(RGB(4, 5, 6), dlg.GetColor());
    CFontDialog::SetTestHook({});
}

}  // namespace
