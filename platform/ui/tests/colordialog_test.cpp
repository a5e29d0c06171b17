/*
 * Runs CColorDialog both through its real Qt window and through its test hook. DoModal returns
 * only once the dialog is answered, so a helper starts a timer beforehand; it ticks inside the
 * dialog's own event loop, finds the active modal window, reads it and closes it. The findings
 * come back through references to the test's locals, which have to live until DoModal returns. The
 * hook is static and outlasts a dialog, so the test that sets it also clears it.
 */
#include "plat/ui/colordialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QLibraryInfo>

#include "ScopedEnv.h"
#include "plat/ui/app.h"
#include "Needs.h"

namespace {

// Once the real colour dialog is up: its custom slots are read into shown, its colour set to
// colour and added to the custom slots by its own button, then it is accepted or rejected.
void AnswerColorDialog(std::array<COLORREF, 16>& shown, QColor colour, bool accept) {
    auto* timer = new QTimer(qApp);
    // shown is captured by reference and filled during DoModal; colour and accept are copied
    // because this function has returned by then.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &shown, colour, accept] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // Not up yet: the timer repeats, so the next tick looks again.
        if (!d || !d->isVisible()) return;
        // Stopped first so that no further tick answers the dialog twice. The timer is in the
        // middle of its own signal here, so its deletion is left to the event loop.
        timer->stop();
        timer->deleteLater();
        // The slots are static in QColorDialog and shared by its instances. They are read before
        // the click below, which overwrites one of them.
        for (int i = 0; i < 16; ++i)
            shown[size_t(i)] = RGB(QColorDialog::customColor(i).red(),
                                   QColorDialog::customColor(i).green(),
                                   QColorDialog::customColor(i).blue());
        // Has to precede the click, since the button stores the current colour.
        d->setCurrentColor(colour);
        if (const char* folder = std::getenv("DARUR_SHOTS"))
            d->grab().save(QString(folder) + "/color_dialog_custom.png");
        // The button is found by part of its English label; under another language nothing would
        // be clicked.
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text().contains("Custom")) b->click();
        accept ? d->accept() : d->reject();
    });
    timer->start(20);
}

TEST(ColorDialog, TheRealDialogShowsAndKeepsTheCustomColours) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::array<COLORREF, 16> custom{}, shown{};
    // Green is 100 in every slot, so none equals the RGB(1, 2, 3) added later, and blue runs from
    // 250 down to 100 without going negative.
    for (int i = 0; i < 16; ++i) custom[size_t(i)] = RGB(i * 10, 100, 250 - i * 10);
    // A separate copy, because the dialog receives a pointer to custom and writes to it on OK.
    const auto given = custom;
    // Cancel: the slots were shown, the caller's colours stay as they were.
    AnswerColorDialog(shown, QColor(1, 2, 3), false);
    CColorDialog cancelled(RGB(200, 100, 50), CC_FULLOPEN | CC_RGBINIT);
    cancelled.SetCustomColors(custom.data());
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, given);
    EXPECT_EQ(custom, given);
    // OK: the colour and the custom slots with the one the user added.
    AnswerColorDialog(shown, QColor(1, 2, 3), true);
    CColorDialog dlg(RGB(200, 100, 50), CC_FULLOPEN | CC_RGBINIT);
    dlg.SetCustomColors(custom.data());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Also shows that the colour added in the cancelled run did not stay in Qt's shared slots.
    EXPECT_EQ(shown, given);
    EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 3));
    // Which slot the button fills is left open; exactly one must have changed.
    size_t added = 0, kept = 0;
    for (size_t i = 0; i < 16; ++i) {
        added += custom[i] == RGB(1, 2, 3);
        kept += custom[i] == given[i];
    }
    EXPECT_EQ(added, 1u);
    EXPECT_EQ(kept, 15u);
}

TEST(ColorDialog, TheHookAnswersAndOnlyOkChangesTheColour) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    COLORREF seen = 0;
    DWORD seenFlags = 0;
    // The lambda refers to locals of this test, so it must be replaced or cleared before they go.
    // The checks are EXPECT, not ASSERT, so a failure still reaches the clearing at the end.
    CColorDialog::SetTestHook([&](COLORREF& c, DWORD flags) -> INT_PTR {
        seen = c;
        seenFlags = flags;
        // c arrives holding the dialog's colour, and writing to it plays the user's choice.
        c = RGB(10, 20, 30);
        return IDOK;
    });
    CColorDialog dlg(RGB(1, 2, 3), CC_FULLOPEN | CC_RGBINIT);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen, RGB(1, 2, 3));
    EXPECT_EQ(seenFlags, CC_FULLOPEN | CC_RGBINIT);
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));

    CColorDialog::SetTestHook([](COLORREF& c, DWORD) -> INT_PTR {
        c = RGB(99, 99, 99);
        return IDCANCEL;
    });
    CColorDialog other(RGB(4, 5, 6));
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    // The 99s written by the hook are dropped because it answered IDCANCEL.
    EXPECT_EQ(other.GetColor(), RGB(4, 5, 6));
    CColorDialog::SetTestHook({});
}

// The texts of the buttons of the next colour dialog, which is then cancelled.
void ReadButtons(std::vector<std::string>& texts) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &texts] {
        auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // Labels are taken as they stand, including any ampersand that marks a shortcut.
        for (auto* b : d->findChildren<QPushButton*>()) texts.push_back(b->text().toStdString());
        d->reject();
    });
    timer->start(20);
}

// Compares whole strings, so "&Cancel" would not count as "Cancel".
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

// The language chosen after the application started holds for the dialog, both ways.
TEST(ColorDialog, FollowsTheLanguageOfTheMoment) {
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!std::filesystem::exists(qm.toStdString()))
        DARUR_NEEDS_INSTALLED(false, "Qt's translations (qt6-translations-l10n) are not installed");
    ASSERT_TRUE(plat::ui::EnsureApplication());
    const struct {
        const char* language;
        const char* cancel;
    } cases[] = {{"1049", "Отмена"}, {"1033", "Cancel"}};
    for (const auto& c : cases) {
        // Set before the dialog is built and held until the end of this pass, so it covers
        // DoModal.
        ScopedEnv language("DARUR_LANG", c.language);
        // New for each pass, so labels from the Russian dialog cannot satisfy the English check.
        std::vector<std::string> texts;
        ReadButtons(texts);
        CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(Has(texts, c.cancel)) << c.language;
    }
}

}  // namespace
