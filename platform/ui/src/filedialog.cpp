#include "plat/ui/filedialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QLocale>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <mutex>

#include "internal.h"
#include "plat/resources.h"
#include "plat/ui/app.h"

namespace plat::ui {
namespace {
std::mutex g_hookMutex;
CFileDialog::Hook g_hook;

CFileDialog::Hook currentHook() {
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

// Size, kind and date of the dialog's file list in Russian. Qt words them itself: its
// Russian translations lack the kinds ("Folder") and the size units ("KiB"), and it writes
// dates in the process's locale ("28 Dec 2026").
class RussianFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Sizes as Qt gives them (binary units, two decimals from a kibibyte on), in Russian.
    static QString Size(qint64 bytes) {
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        if (bytes < 1024) return ru.toString(bytes) + QString::fromUtf8(" байт");
        static const char* const units[] = {"КиБ", "МиБ", "ГиБ", "ТиБ", "ПиБ"};
        double value = static_cast<double>(bytes) / 1024;
        size_t unit = 0;
        while (value >= 1024 && unit + 1 < std::size(units)) {
            value /= 1024;
            ++unit;
        }
        return ru.toString(value, 'f', 2) + ' ' + QString::fromUtf8(units[unit]);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
            case 1: return info.isDir() ? QString() : Size(files->size(source));
            case 2:
                if (info.isDir()) return QString::fromUtf8("Папка");
                return info.suffix().isEmpty() ? QString::fromUtf8("Файл")
                                               : QString::fromUtf8("Файл ") + info.suffix();
            default:
                return QLocale(QLocale::Russian, QLocale::Russia)
                    .toString(files->lastModified(source), QLocale::ShortFormat);
        }
    }
};

// The file dialog with a side panel: it asks before it accepts.
class PanelFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<bool(const QString&)> refuses;
    QWidget* panel = nullptr;
    int nameWidth = 0;  // the name column's least width, once the columns are fitted
    bool fitPending = false, widenPending = false, listFollowed = false;

    // The entry of the filter list shown now (0-based). Qt folds the white space of the names
    // it is given, so a name is never looked up as the caller wrote it: the list's own index.
    int shownFilter() const {
        if (auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            return std::max(0, combo->currentIndex());
        return std::max<int>(0, static_cast<int>(nameFilters().indexOf(selectedNameFilter())));
    }
    // Shows entry i of the filter list, as a choice in the list would.
    void showFilter(int i) {
        const QStringList shown = nameFilters();
        if (i < 0 || i >= shown.size()) return;
        selectNameFilter(shown[i]);
        // Two entries of the same name: the index decides which one is shown.
        if (auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            combo->setCurrentIndex(i);
    }
    // Puts names into the file name field, as typing them would.
    void typeNames(const std::vector<std::string>& names) {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            if (!names.empty()) selectFile(QString::fromStdString(names.front()));
            return;
        }
        if (names.size() == 1) {
            edit->setText(QString::fromStdString(names.front()));
            return;
        }
        QString text;
        for (const std::string& n : names) text += '"' + QString::fromStdString(n) + "\" ";
        edit->setText(text.trimmed());
    }
    // Accepts what the dialog holds unless the panel refuses it; the checks of the file
    // system that the dialog's own button adds are left to the caller (the test hook).
    bool acceptHeld() {
        if (refuses && refuses(selectedFiles().value(0))) return false;
        QDialog::accept();
        return true;
    }

    // The size, kind and date of the files listed show whole: those columns take the width
    // their texts need, the name column the rest (at least its first width), and the dialog
    // widens, as far as the screen allows, when the list would be narrower than its columns.
    // Run whenever the list gets rows or their details, as the folder is read in the background;
    // a resize by the user only hands the name column the width it leaves (mayWiden false).
    void fitColumns(bool mayWiden) {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree || !tree->model() || !tree->isVisible()) return;
        QHeaderView* header = tree->header();
        if (header->count() < 2) return;
        if (header->stretchLastSection()) {
            // The name column takes what is left instead of the date, never less than Qt gave it.
            header->setStretchLastSection(false);
            nameWidth = header->sectionSize(0);
        }
        // The name column shows the names in view, up to some forty characters; longer names
        // are cut rather than the dialog made as wide as the screen.
        const int chars = tree->fontMetrics().averageCharWidth();
        const int names = std::min(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0),
                                   40 * chars);
        const int nameLeast = std::max({nameWidth, 20 * chars, names});
        int others = 0;
        for (int c = 1; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const int need = std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c),
                                      header->sectionSizeHint(c));
            if (header->sectionSize(c) < need) header->resizeSection(c, need);
            others += header->sectionSize(c);
        }
        const int view = tree->viewport()->width();
        const int missing = nameLeast + others - view;
        if (mayWiden && missing > 0) {
            const QScreen* screen = this->screen();
            const int room = screen ? screen->availableGeometry().width() - frameGeometry().width() : 0;
            if (room > 0) resize(width() + std::min(missing, room), height());
        }
        header->resizeSection(0, std::max(nameLeast, tree->viewport()->width() - others));
    }
    void fitColumnsSoon(bool mayWiden = true) {
        widenPending = widenPending || mayWiden;
        if (fitPending) return;
        fitPending = true;
        QTimer::singleShot(0, this, [this] {
            fitPending = false;
            const bool widen = widenPending;
            widenPending = false;
            fitColumns(widen);
        });
    }
    void followTheList() {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (listFollowed || !tree || !tree->model()) return;
        listFollowed = true;
        QAbstractItemModel* m = tree->model();
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { fitColumnsSoon(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { fitColumnsSoon(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { fitColumnsSoon(); });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { fitColumnsSoon(); });
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFileDialog::resizeEvent(event);
        if (!nameWidth) return;
        fitColumnsSoon(false);
    }
    // The dialog builds its own widgets when it is first shown: the panel joins them then.
    void showEvent(QShowEvent* event) override {
        if (panel && panel->parentWidget() != this) {
            if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
                // The panel places its controls itself: its size is its minimum.
                panel->setMinimumSize(panel->size());
                grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
                panel->show();
                resize(width() + panel->width(), std::max(height(), panel->height()));
            }
        }
        QFileDialog::showEvent(event);
        fitSidebar();
        followTheList();
        fitColumnsSoon();
    }
    // The places at the left show their names whole ("Компьютер" is wider than Qt's default).
    void fitSidebar() {
        auto* places = findChild<QListView*>(QStringLiteral("sidebar"));
        auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
        if (!places || !splitter || splitter->count() < 2 || !places->model()) return;
        const int need = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                         places->verticalScrollBar()->sizeHint().width();
        QList<int> sizes = splitter->sizes();
        if (sizes[0] >= need) return;
        const int total = sizes[0] + sizes[1];
        sizes[1] = std::max(0, total - need);
        sizes[0] = total - sizes[1];
        splitter->setSizes(sizes);
    }
    void accept() override {
        const QStringList files = selectedFiles();
        if (refuses && refuses(files.value(0))) return;
        QFileDialog::accept();
    }
};
}  // namespace

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter) return out;
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = filter; *p; ++p) {
        if (*p == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    for (size_t i = 0; i < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // "||" ends the list
        out.emplace_back(parts[i],
                         i + 1 < parts.size() && !parts[i + 1].empty() ? parts[i + 1] : "*");
    }
    return out;
}

}  // namespace plat::ui

CFileDialog::CFileDialog(BOOL openDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_open(openDialog),
      m_defExt(defExt),
      m_fileName(fileName),
      m_filter(filter),
      m_parent(parent) {
    m_ofn.Flags = flags;
}

void CFileDialog::SetTestHook(Hook hook) {
    std::lock_guard lock(plat::ui::g_hookMutex);
    plat::ui::g_hook = std::move(hook);
}

INT_PTR CFileDialog::DoModal() {
    Request req;
    req.open = m_open;
    req.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    req.initialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    req.fileName = m_fileName.str();
    req.filters = plat::ui::ParseFileFilter(m_filter);
    req.filterIndex = m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0;
    req.multiple = m_open && (m_ofn.Flags & OFN_ALLOWMULTISELECT);
    m_chosen.clear();
    if (!plat::ui::EnsureApplication()) return IDCANCEL;
    INT_PTR result = IDCANCEL;
    CWnd panel;
    const bool withPanel =
        m_panelWanted && panel.Create("FileDialogPanel", "", 0, CRect(0, 0, 280, 300), nullptr, 0);
    // The test hook answers in place of the user, through the same dialog.
    const Hook hook = plat::ui::currentHook();
    plat::ui::RunOnUiThread([&] {
        // Qt's own texts (buttons, column names) in the interface language of the moment.
        plat::ui::followUiLanguage();
        plat::ui::PanelFileDialog dlg(plat::ui::widgetOf(m_parent),
                                      QString::fromStdString(req.title),
                                      QString::fromStdString(req.initialDir));
        dlg.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(!m_open        ? QFileDialog::AnyFile
                        : req.multiple ? QFileDialog::ExistingFiles
                                       : QFileDialog::ExistingFile);
        if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
        // The panel needs the layer's own dialog (the native one takes no extra widget), and so
        // does the hook, which works its widgets.
        if (withPanel || hook) dlg.setOption(QFileDialog::DontUseNativeDialog);
        if (plat::UiLanguage() == plat::kLangRussian)
            dlg.setProxyModel(new plat::ui::RussianFileColumns(&dlg));
        QStringList names;
        for (const auto& [name, patterns] : req.filters) {
            QString pat = QString::fromStdString(patterns).replace(';', ' ');
            QString n = QString::fromStdString(name);
            names << (n.endsWith('(' + pat + ')') ? n : n + " (" + pat + ")");
        }
        if (!names.isEmpty()) {
            dlg.setNameFilters(names);
            dlg.showFilter(req.filterIndex);
        }
        if (!m_defExt.IsEmpty()) dlg.setDefaultSuffix(plat::ui::toQ(m_defExt));
        if (!req.fileName.empty()) dlg.selectFile(QString::fromStdString(req.fileName));
        if (withPanel) {
            dlg.panel = panel.GetWidget();
            QObject::connect(
                &dlg, &QFileDialog::currentChanged, &dlg, [this, &dlg](const QString& p) {
                    OnFileNameChange(
                        CString(QFileInfo(p).isFile() ? p.toStdString() : std::string()),
                        dlg.shownFilter());
                });
            QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                             [this, &dlg](const QString&) { OnTypeChange(dlg.shownFilter()); });
            dlg.refuses = [this, &dlg](const QString& p) {
                return OnFileNameOK(CString(p.toStdString()), dlg.shownFilter()) != FALSE;
            };
            OnInitPanel(&panel);
            OnFileNameChange(CString(), dlg.shownFilter());
        }
        std::function<void()> answer;
        if (hook) {
            if (withPanel) {
                req.panel = &panel;
                // The cursor on a file and a choice of filter reach the panel through the
                // dialog: the entry it reports is the one the dialog shows.
                req.select = [this, &dlg](const std::string& path, int filter) {
                    dlg.showFilter(filter);
                    OnFileNameChange(CString(path), dlg.shownFilter());
                };
                req.changeType = [this, &dlg](int filter) {
                    dlg.showFilter(filter);
                    OnTypeChange(dlg.shownFilter());
                };
            }
            answer = [&] {
                req.chosen.clear();
                const INT_PTR said = hook(req);
                if (!dlg.isVisible()) return;  // the hook ended the dialog through its buttons
                if (said != IDOK || req.chosen.empty()) {
                    dlg.reject();
                    return;
                }
                dlg.showFilter(req.chosenFilter);
                dlg.typeNames(req.chosen);
                // A refusal keeps the dialog open: the hook is asked again.
                if (!dlg.acceptHeld()) QTimer::singleShot(0, &dlg, answer);
            };
            QTimer::singleShot(0, &dlg, answer);
        }
        const bool accepted = dlg.exec() == QDialog::Accepted;
        if (withPanel) {
            // The panel outlives the dialog's widgets: OnDestroyPanel still reaches it.
            panel.GetWidget()->hide();
            panel.GetWidget()->setParent(nullptr);
        }
        req.chosen.clear();
        if (!accepted) return;
        for (const QString& f : dlg.selectedFiles()) req.chosen.push_back(f.toStdString());
        req.chosenFilter = dlg.shownFilter();
        result = IDOK;
    });
    if (withPanel) {
        OnDestroyPanel();
        panel.DestroyWindow();
    }
    if (result != IDOK || req.chosen.empty()) return IDCANCEL;
    for (const std::string& c : req.chosen) {
        CString path(c);
        // The default extension goes on a saved name without one.
        if (!m_open && !m_defExt.IsEmpty() &&
            QFileInfo(QString::fromStdString(c)).suffix().isEmpty())
            path += "." + m_defExt;
        m_chosen.push_back(path);
    }
    m_ofn.nFilterIndex = static_cast<DWORD>(req.chosenFilter + 1);
    return IDOK;
}

CString CFileDialog::GetPathName() const {
    return m_chosen.empty() ? CString() : m_chosen.front();
}

CString CFileDialog::GetFileName() const {
    const CString p = GetPathName();
    return p.Mid(std::max(p.ReverseFind('/'), p.ReverseFind('\\')) + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString n = GetFileName();
    const int dot = n.ReverseFind('.');
    return dot >= 0 ? n.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
    const CString n = GetFileName();
    const int dot = n.ReverseFind('.');
    return dot > 0 ? n.Left(dot) : n;
}

CString CFileDialog::GetFolderPath() const {
    const CString p = GetPathName();
    return p.Left(std::max(p.ReverseFind('/'), p.ReverseFind('\\')));
}

POSITION CFileDialog::GetStartPosition() const {
    return m_chosen.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t{1});
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const auto i = reinterpret_cast<uintptr_t>(pos);
    if (i == 0 || i > m_chosen.size()) {
        pos = nullptr;
        return CString();
    }
    pos = i < m_chosen.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
    return m_chosen[i - 1];
}

CFolderPickerDialog::CFolderPickerDialog(const char* folder, DWORD, CWnd* parent)
    : m_folder(folder), m_parent(parent) {}

INT_PTR CFolderPickerDialog::DoModal() {
    CFileDialog::Request req{
        true, m_title ? m_title : "", m_folder.str(), "", {}, 0, false, {}, 0, nullptr, {}, {}};
    INT_PTR result = IDCANCEL;
    if (auto hook = plat::ui::currentHook()) {
        result = hook(req);
    } else {
        if (!plat::ui::EnsureApplication()) return IDCANCEL;
        plat::ui::RunOnUiThread([&] {
            plat::ui::followUiLanguage();
            const QString dir = QFileDialog::getExistingDirectory(
                plat::ui::widgetOf(m_parent), plat::ui::toQ(m_title), plat::ui::toQ(m_folder));
            if (dir.isEmpty()) return;
            req.chosen.push_back(dir.toStdString());
            result = IDOK;
        });
    }
    if (result != IDOK || req.chosen.empty()) return IDCANCEL;
    m_folder = CString(req.chosen.front());
    return IDOK;
}
