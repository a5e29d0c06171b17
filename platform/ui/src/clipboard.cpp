// The clipboard through Qt's.
#include "plat/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace plat::ui {

bool SetClipboardText(const std::string& text) {
    // Without a QGuiApplication there is no clipboard to ask for, so the call fails before it
    // reaches Qt.
    if (!QGuiApplication::instance()) return false;
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return false;
    // The length goes along, so a NUL inside the text does not end it.
    c->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

std::string ClipboardText() {
    if (!QGuiApplication::instance()) return {};
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toUtf8().toStdString() : std::string();
}

}  // namespace plat::ui
