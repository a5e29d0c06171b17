// A console program's message box answers at once and creates no windowing system.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "plat/ui/app.h"
#include "plat/ui/msgbox.h"

TEST(ConsoleMessageBox, NoApplicationIsCreated) {
    // The final check expects no application at all, which cannot hold if something else in this
    // process has already made one.
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application object already exists in this process";
    const int old = plat::ui::SetApplicationType(1);
    // Type 1 answers with the default button: MB_DEFBUTTON2 picks the second of Yes and No, hence
    // IDNO.
    EXPECT_EQ(::MessageBox(nullptr, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_FALSE(plat::ui::EnsureApplication());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    plat::ui::SetApplicationType(2);
    EXPECT_EQ(::MessageBox(nullptr, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDOK);
    plat::ui::SetApplicationType(old);
}
