#include "plat/ui/filedialog.h"

#include <QFileDialog>
#include <algorithm>
#include <QFileInfo>
#include <QGridLayout>
#include <QShowEvent>

#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"

namespace plat::ui {
namespace {
std::mutex g_hookMutex;
CFileDialog::Hook g_hook;

CFileDialog::Hook currentHook() {
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

// The file dialog with a side panel: it asks before it accepts.
class PanelFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::function<bool(const QString&)> refuses;
    QWidget* panel = nullptr;

protected:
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
    INT_PTR result = IDCANCEL;
    CWnd panel;
    const bool withPanel =
        m_panelWanted && plat::ui::EnsureApplication() &&
        panel.Create("FileDialogPanel", "", 0, CRect(0, 0, 280, 300), nullptr, 0);
    auto finish = [&] {
        if (!withPanel) return;
        OnDestroyPanel();
        panel.DestroyWindow();
    };
    if (Hook hook = plat::ui::currentHook()) {
        if (withPanel) {
            req.panel = &panel;
            req.select = [this](const std::string& path, int filter) {
                OnFileNameChange(CString(path), filter);
            };
            req.changeType = [this](int filter) { OnTypeChange(filter); };
            OnInitPanel(&panel);
            OnFileNameChange(CString(), req.filterIndex);
        }
        for (;;) {
            req.chosen.clear();
            result = hook(req);
            if (result != IDOK || req.chosen.empty() || !m_panelWanted) break;
            if (!OnFileNameOK(CString(req.chosen.front()), req.chosenFilter)) break;
        }
    } else {
        if (!plat::ui::EnsureApplication()) {
            finish();
            return IDCANCEL;
        }
        plat::ui::RunOnUiThread([&] {
            plat::ui::PanelFileDialog dlg(plat::ui::widgetOf(m_parent),
                                          QString::fromStdString(req.title),
                                          QString::fromStdString(req.initialDir));
            dlg.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
            dlg.setFileMode(!m_open        ? QFileDialog::AnyFile
                            : req.multiple ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
            if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT))
                dlg.setOption(QFileDialog::DontConfirmOverwrite);
            QStringList names;
            for (const auto& [name, patterns] : req.filters) {
                QString pat = QString::fromStdString(patterns).replace(';', ' ');
                QString n = QString::fromStdString(name);
                names << (n.endsWith('(' + pat + ')') ? n : n + " (" + pat + ")");
            }
            if (!names.isEmpty()) {
                dlg.setNameFilters(names);
                dlg.selectNameFilter(names.value(req.filterIndex));
            }
            if (!m_defExt.IsEmpty()) dlg.setDefaultSuffix(plat::ui::toQ(m_defExt));
            if (!req.fileName.empty()) dlg.selectFile(QString::fromStdString(req.fileName));
            if (withPanel) {
                // The panel needs the layer's own dialog: the native one takes no extra widget.
                dlg.setOption(QFileDialog::DontUseNativeDialog);
                dlg.panel = panel.GetWidget();
                auto filterOf = [&dlg, &names] {
                    return std::max<int>(0,
                                         static_cast<int>(names.indexOf(dlg.selectedNameFilter())));
                };
                QObject::connect(
                    &dlg, &QFileDialog::currentChanged, &dlg, [this, filterOf](const QString& p) {
                        OnFileNameChange(
                            CString(QFileInfo(p).isFile() ? p.toStdString() : std::string()),
                            filterOf());
                    });
                QObject::connect(
                    &dlg, &QFileDialog::filterSelected, &dlg, [this, &names](const QString& f) {
                        OnTypeChange(std::max<int>(0, static_cast<int>(names.indexOf(f))));
                    });
                dlg.refuses = [this, filterOf](const QString& p) {
                    return OnFileNameOK(CString(p.toStdString()), filterOf()) != FALSE;
                };
                OnInitPanel(&panel);
                OnFileNameChange(CString(), req.filterIndex);
            }
            const bool accepted = dlg.exec() == QDialog::Accepted;
            if (withPanel) {
                // The panel outlives the dialog's widgets: OnDestroyPanel still reaches it.
                panel.GetWidget()->hide();
                panel.GetWidget()->setParent(nullptr);
            }
            if (!accepted) return;
            for (const QString& f : dlg.selectedFiles()) req.chosen.push_back(f.toStdString());
            req.chosenFilter =
                std::max<int>(0, static_cast<int>(names.indexOf(dlg.selectedNameFilter())));
            result = IDOK;
        });
    }
    finish();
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
