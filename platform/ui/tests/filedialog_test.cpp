/*
 * Runs CFileDialog::DoModal with a hook that answers for the user, either by filling in the
 * request or by working the real Qt dialog through its child widgets. PanelDialog records what its
 * virtual callbacks receive, and the tests compare those records with the path and filter index
 * left after DoModal. The hook is static, shared by every dialog, so each test sets it before
 * DoModal and clears it afterwards. Filter indexes count from 0 in the request and the callbacks
 * but from 1 in m_ofn.nFilterIndex.
 */
#include "plat/ui/filedialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLibraryInfo>
#include <QTreeView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Needs.h"
#include "ScopedEnv.h"
#include "plat/ui/app.h"
#include "plat/ui/controls.h"

namespace {

// A dialog with a check box in its side panel that refuses names ending in ".bad" while the
// box is unchecked.
class PanelDialog : public CFileDialog {
public:
    explicit PanelDialog(const char* filter = "Images (*.img)|*.img|All (*.*)|*.*||")
        : CFileDialog(TRUE, nullptr, nullptr, 0, filter) {
        // The panel has to be asked for before DoModal; a dialog that does not ask for one gives
        // the hook a null panel.
        EnablePanel();
    }
    std::vector<std::string> seen;
    std::vector<int> types;
    std::vector<std::string> asked;
    bool destroyed = false;
    CButton box;

protected:
    void OnInitPanel(CWnd* panel) override {
        // The id 440 is how the hook finds the box again, through GetDlgItem on the panel.
        box.CreateKind(CButton::Check, "Allow", WS_CHILD | WS_VISIBLE, CRect(4, 4, 120, 24), panel,
                       440);
    }
    void OnDestroyPanel() override {
        // Read before DestroyWindow, so true means that the box still had its window when this
        // callback came, not merely that the callback ran.
        destroyed = box.GetSafeHwnd() != nullptr;
        box.DestroyWindow();
    }
    void OnFileNameChange(const CString& path, int filter) override {
        // One string holds both arguments: "/data/a.bad" with filter 0 gives "/data/a.bad#0", and
        // an empty path gives "#0".
        seen.push_back(path.str() + "#" + std::to_string(filter));
    }
    void OnTypeChange(int filter) override { types.push_back(filter); }
    BOOL OnFileNameOK(const CString& path, int) override {
        asked.push_back(path.str());
        const std::string p = path.str();
        // A nonzero result refuses the file. The size test must come first, because p.size() - 4
        // would wrap around for a shorter name; "/data/a.bad" has 11 characters, so the comparison
        // starts at 7, on the dot.
        return p.size() > 4 && p.compare(p.size() - 4, 4, ".bad") == 0 && !box.GetCheck();
    }
};

TEST(FileDialogPanel, ARefusedFileKeepsTheDialogOpenUntilThePanelAllowsIt) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    int calls = 0;
    // A refusal makes DoModal show the dialog again, and the hook runs once per showing. On the
    // first call the box is unchecked and the file is refused; the second call clicks the box, so
    // the same file passes and calls ends at 2.
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        ++calls;
        EXPECT_NE(r.panel, nullptr);
        // EXPECT only records a failure and goes on, and ASSERT cannot be used in a function that
        // returns a value, so the null panel needs its own way out before it is used below.
        if (!r.panel) return IDCANCEL;
        r.select("/data/a.bad", 0);
        if (calls == 2) static_cast<CButton*>(r.panel->GetDlgItem(440))->Click();
        r.chosen = {"/data/a.bad"};
        r.chosenFilter = 1;
        return IDOK;
    });
    PanelDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CFileDialog::SetTestHook({});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dlg.GetPathName(), "/data/a.bad");
    // The index comes from chosenFilter, 1 counted from 0, and not from the 0 passed to select.
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    // The opening state (no file), then one selection per showing.
    EXPECT_EQ(dlg.seen, (std::vector<std::string>{"#0", "/data/a.bad#0", "/data/a.bad#0"}));
    // The same path is asked about once per OK: refused first, then accepted.
    EXPECT_EQ(dlg.asked, (std::vector<std::string>{"/data/a.bad", "/data/a.bad"}));
    EXPECT_TRUE(dlg.destroyed);
}

TEST(FileDialogPanel, CancelAsksNothingAndAPlainDialogHasNoPanel) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CFileDialog::SetTestHook([](CFileDialog::Request& r) -> INT_PTR {
        // A file is filled in although the answer is Cancel, to show that the answer decides:
        // OnFileNameOK is not called for it.
        r.chosen = {"/data/x.img"};
        return IDCANCEL;
    });
    PanelDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.asked.empty());
    EXPECT_TRUE(dlg.destroyed);

    // Starts as a non-null marker, never dereferenced, so that null at the end proves the hook ran
    // and was given no panel.
    CWnd* panel = reinterpret_cast<CWnd*>(1);
    CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
        panel = r.panel;
        r.chosen = {"/data/x.img"};
        return IDOK;
    });
    CFileDialog plain(TRUE);
    EXPECT_EQ(plain.DoModal(), IDOK);
    CFileDialog::SetTestHook({});
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(plain.GetPathName(), "/data/x.img");
}

// Format names as the registries give them: a trailing space, a double space. The dialog folds
// the white space of the names it shows.
constexpr const char* kFormats =
    "CEOS Condor  (*.001)|*.001|TIFF, BigTIFF  (*.tif)|*.tif|\tImages (*.img) |*.img|"
    "All formats (*.*)|*.*||";

// The dialog open now: the real one that DoModal runs.
QFileDialog* OpenDialog() {
    // Gives null when no modal widget is open or it is of another kind, so callers test the
    // result. It finds the dialog only while DoModal is running, that is, from inside a hook.
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

void Press(QWidget* w, Qt::Key key) {
    // sendEvent delivers straight to the widget and returns when it has been handled, so neither
    // keyboard focus nor an event loop turn is needed.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/filedialog-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const {
        const std::string p = path_ + "/" + name;
        // The temporary stream closes at the end of this statement, so the three bytes are on disk
        // before the path is returned.
        std::ofstream(p) << "II*";
        return p;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(FileDialogFilters, TheUserWorksTheRealDialogAndThePanelHearsTheEntriesItShows) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempFolder folder;
    const std::string tif = folder.File("scene.tif");
    folder.File("notes.txt");
    PanelDialog dlg(kFormats);
    dlg.m_ofn.lpstrInitialDir = folder.Path().c_str();
    dlg.m_ofn.nFilterIndex = 2;  // "TIFF, BigTIFF"
    bool ran = false;
    // This hook leaves the request alone and works the widgets instead, so the path and filter
    // checked after DoModal come from the Qt dialog itself.
    CFileDialog::SetTestHook([&](CFileDialog::Request&) -> INT_PTR {
        ran = true;
        QFileDialog* d = OpenDialog();
        auto* combo = d ? d->findChild<QComboBox*>("fileTypeCombo") : nullptr;
        auto* list = d ? d->findChild<QListView*>("listView") : nullptr;
        auto* buttons = d ? d->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
        EXPECT_TRUE(combo && list && buttons) << "no file dialog of the layer is open";
        if (!combo || !list || !buttons) return IDCANCEL;
        EXPECT_EQ(d->nameFilters().value(1).toStdString(), "TIFF, BigTIFF (*.tif)");
        // The 2 in nFilterIndex counts from 1, so the combo box opens on row 1.
        EXPECT_EQ(combo->currentIndex(), 1);
        // The user picks the next entry and comes back, with the keyboard.
        Press(combo, Qt::Key_Down);
        Press(combo, Qt::Key_Up);
        // ... puts the cursor on the GeoTIFF and opens it.
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        EXPECT_NE(model, nullptr);
        if (!model) return IDCANCEL;
        // The model looks the file up by its full path; making that row current is what selects it
        // for the Open button.
        list->setCurrentIndex(model->index(QString::fromStdString(tif)));
        // click() runs its handlers before it returns, so the dialog is already hidden at the next
        // check.
        buttons->button(QDialogButtonBox::Open)->click();
        EXPECT_FALSE(d->isVisible());
        return IDOK;
    });
    const INT_PTR result = dlg.DoModal();
    CFileDialog::SetTestHook({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetPathName(), tif);
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    // Down moves from entry 1 to 2 and Up moves back to 1. The entry set at opening is not
    // reported as a change.
    EXPECT_EQ(dlg.types, (std::vector<int>{2, 1}));
    ASSERT_FALSE(dlg.seen.empty());
    EXPECT_EQ(dlg.seen.front(), "#1");  // the opening state: the entry asked for
    EXPECT_EQ(dlg.seen.back(), tif + "#1");
    EXPECT_EQ(dlg.asked, (std::vector<std::string>{tif}));
}

TEST(FileDialogFilters, TheHooksAnswersGoThroughTheDialogsOwnFilterList) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    for (int entry = 0; entry < 4; ++entry) {
        SCOPED_TRACE(entry);
        PanelDialog dlg(kFormats);
        dlg.m_ofn.nFilterIndex = static_cast<DWORD>(entry + 1);
        CFileDialog::SetTestHook([&](CFileDialog::Request& r) -> INT_PTR {
            QFileDialog* d = OpenDialog();
            EXPECT_NE(d, nullptr);
            if (d) {
                // indexOf gives -1 for a name outside the list, so this also checks that the
                // selected name is one of the listed ones.
                EXPECT_EQ(d->nameFilters().indexOf(d->selectedNameFilter()), entry);
            }
            r.select("/data/scene.x", entry);
            // 3 - entry mirrors the four entries, 0 with 3 and 1 with 2. It never equals entry, so
            // every round makes a real change of type.
            r.changeType(3 - entry);
            r.chosen = {"/data/scene.x"};
            r.chosenFilter = entry;
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        CFileDialog::SetTestHook({});
        // The type was changed to 3 - entry just before, yet chosenFilter decides: in round 0 the
        // type goes to 3 and the index still ends as 1.
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, static_cast<DWORD>(entry + 1));
        // Only the opening state and the one select call appear here; changeType reports through
        // OnTypeChange alone.
        EXPECT_EQ(dlg.seen, (std::vector<std::string>{"#" + std::to_string(entry),
                                                      "/data/scene.x#" + std::to_string(entry)}));
        EXPECT_EQ(dlg.types, (std::vector<int>{3 - entry}));
        EXPECT_EQ(dlg.asked, (std::vector<std::string>{"/data/scene.x"}));
    }
}

// An entry whose name ends in its patterns, several of them: the dialog shows them once, and
// lists the files of each.
TEST(FileDialogFilters, ANameEndingInSeveralPatternsShowsThemOnce) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    std::string shown;
    QStringList listed;
    CFileDialog::SetTestHook([&](CFileDialog::Request&) -> INT_PTR {
        if (QFileDialog* d = OpenDialog()) {
            shown = d->nameFilters().value(0).toStdString();
            // These are the patterns the file list is really filtered by, one per string, while
            // the name shown in the combo box holds them together.
            if (auto* model = d->findChild<QFileSystemModel*>()) listed = model->nameFilters();
        }
        return IDCANCEL;
    });
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                    "Vector layers (*.shp;*.mif)|*.shp;*.mif|All files (*.*)|*.*||");
    dlg.DoModal();
    CFileDialog::SetTestHook({});
    // The name already ends in its patterns, so they are not appended a second time, and the
    // semicolon becomes the space that Qt puts between patterns.
    EXPECT_EQ(shown, "Vector layers (*.shp *.mif)");
    EXPECT_EQ(listed, (QStringList{"*.shp", "*.mif"}));
}

TEST(FileDialogFilters, SeveralChosenFilesComeBackInTheirOrder) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    CFileDialog::SetTestHook([](CFileDialog::Request& r) -> INT_PTR {
        // b stands before a, so a result sorted by name would fail the test.
        r.chosen = {"/data/b.img", "/data/a.img"};
        return IDOK;
    });
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kFormats);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CFileDialog::SetTestHook({});
    std::vector<std::string> got;
    // GetNextPathName moves pos on to the next file and leaves it null after the last, which ends
    // the loop.
    for (POSITION pos = dlg.GetStartPosition(); pos;) got.push_back(dlg.GetNextPathName(pos).str());
    EXPECT_EQ(got, (std::vector<std::string>{"/data/b.img", "/data/a.img"}));
}

// The words of the file list follow the interface language of the moment: the column names,
// the kind of a folder, the size units and the month of a date.
TEST(FileDialogLanguage, TheFileListSpeaksTheInterfaceLanguage) {
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!std::filesystem::exists(qm.toStdString()))
        DARUR_NEEDS_INSTALLED(false, "Qt's translations (qt6-translations-l10n) are not installed");
    ASSERT_TRUE(plat::ui::EnsureApplication());
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() + "/scenes");
    // 3 * 1024 + 512 is 3584 bytes, exactly 3.5 KiB, so the two decimals expected below involve no
    // rounding.
    std::ofstream(folder.Path() + "/big.img") << std::string(3 * 1024 + 512, 'x');
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 40);
    // Set after the stream above has closed, since a later write would replace the time.
    std::filesystem::last_write_time(folder.Path() + "/big.img", stamp);
    const struct {
        const char* language;
        const char* name;   // header of the first column
        const char* kind;   // the folder's kind
        const char* size;   // the file's size
        bool englishMonth;  // a date such as "28 Dec 2026"
    } cases[] = {
        {"1049", "Имя", "Папка", "3,50 КиБ", false},
        {"1033", "Name", "Folder", "3.50 KiB", true},
    };
    for (const auto& c : cases) {
        // Set before the dialog is made and alive for the whole round, so the dialog opens in this
        // language.
        ScopedEnv language("DARUR_LANG", c.language);
        std::vector<std::string> row[2];
        std::string header;
        CFileDialog::SetTestHook([&](CFileDialog::Request&) -> INT_PTR {
            QFileDialog* d = OpenDialog();
            auto* tree = d ? d->findChild<QTreeView*>("treeView") : nullptr;
            if (!tree) return IDCANCEL;
            QAbstractItemModel* model = tree->model();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // QFileSystemModel reads the folder in the background and adds rows through events, so
            // the loop must keep processing them. The deadline turns a folder that never fills
            // into a failed size check instead of a hang.
            while (model->rowCount(tree->rootIndex()) < 2 && std::chrono::steady_clock::now() < end)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            header = model->headerData(0, Qt::Horizontal).toString().toStdString();
            // r < 2 keeps the index inside the row array should the model list more than the two
            // entries made here.
            for (int r = 0; r < model->rowCount(tree->rootIndex()) && r < 2; ++r)
                for (int col = 0; col < 4; ++col)
                    row[r].push_back(
                        model->index(r, col, tree->rootIndex()).data().toString().toStdString());
            return IDCANCEL;
        });
        CFileDialog dlg(TRUE);
        dlg.m_ofn.lpstrInitialDir = folder.Path().c_str();
        dlg.DoModal();
        CFileDialog::SetTestHook({});
        // Fewer than four cells means that the hook found no tree view or that the row never
        // arrived. Stopping here keeps the indexing below in range.
        ASSERT_EQ(row[0].size(), 4u) << c.language;
        ASSERT_EQ(row[1].size(), 4u) << c.language;
        // Folders first, then files.
        EXPECT_EQ(row[0][0], "scenes") << c.language;
        EXPECT_EQ(row[1][0], "big.img") << c.language;
        EXPECT_EQ(header, c.name) << c.language;
        EXPECT_EQ(row[0][2], c.kind) << c.language;
        EXPECT_EQ(row[1][1], c.size) << c.language;
        const std::string date = row[1][3];
        // These eight capitals begin all the English month names, so "28 Dec 2026" matches on its
        // D. Cyrillic letters in UTF-8 consist of bytes above the ASCII range and cannot match by
        // accident.
        const bool english = date.find_first_of("ADFJMNOS") != std::string::npos;
        EXPECT_EQ(english, c.englishMonth) << c.language << ": " << date;
    }
}

// The places at the left of the dialog show their names whole in both languages.
TEST(FileDialogLanguage, ThePlacesShowTheirNamesWhole) {
    ASSERT_TRUE(plat::ui::EnsureApplication());
    // English last: the dialog leaves Qt's translations of the last language installed.
    for (const char* language : {"1049", "1033"}) {
        ScopedEnv lang("DARUR_LANG", language);
        std::vector<std::string> cut;
        int rows = 0;
        CFileDialog::SetTestHook([&](CFileDialog::Request&) -> INT_PTR {
            QFileDialog* d = OpenDialog();
            auto* places = d ? d->findChild<QListView*>("sidebar") : nullptr;
            if (!places) return IDCANCEL;
            // Lets pending events, layout among them, run before any widths are compared.
            QCoreApplication::processEvents();
            QAbstractItemModel* model = places->model();
            rows = model->rowCount();
            for (int r = 0; r < rows; ++r) {
                const QModelIndex i = model->index(r, 0);
                // A row that wants more width than the viewport has would be cut off; its name is
                // kept so that a failure prints it.
                if (places->sizeHintForIndex(i).width() > places->viewport()->width())
                    cut.push_back(i.data().toString().toStdString());
            }
            return IDCANCEL;
        });
        CFileDialog dlg(TRUE);
        dlg.DoModal();
        CFileDialog::SetTestHook({});
        // Without this check a missing sidebar would pass, since cut would be empty then too.
        EXPECT_GT(rows, 0) << language;
        EXPECT_EQ(cut, std::vector<std::string>{}) << language;
    }
}

}  // namespace
