#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "plat/ui/app.h"
#include "Needs.h"

namespace {

// Each case starts a fresh process: the application (and its translators) exists once.
int CancelIsTranslated(const char* language) {
    setenv("DARUR_LANG", language, 1);
    if (!plat::ui::EnsureApplication()) return 2;
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    return cancel == QStringLiteral("Cancel") ? 0 : cancel == QString::fromUtf8("Отмена") ? 1 : 3;
}

TEST(QtTranslations, QtsOwnTextsAreRussianInARussianInterfaceOnly) {
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!std::filesystem::exists(qm.toStdString()))
        DARUR_NEEDS_INSTALLED(false, "Qt's translations (qt6-translations-l10n) are not installed");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CancelIsTranslated("1049")), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(std::exit(CancelIsTranslated("1033")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
