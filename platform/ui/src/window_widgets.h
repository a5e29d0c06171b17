#pragma once
// The Qt widgets the layer creates for its own windows: they hand their events to the
// window's WindowProc.
#include <QDialog>
#include <QFont>
#include <QWidget>

#include "internal.h"

class CFont;

namespace plat::ui {

bool forwardEvent(QWidget* self, QEvent* e);
QFont fontOf(const CFont* font);

class PlainWidget : public QWidget {
public:
    explicit PlainWidget(QWidget* parent = nullptr) : QWidget(parent) { setMouseTracking(true); }

protected:
    bool event(QEvent* e) override { return forwardEvent(this, e) || QWidget::event(e); }
};

// Escape and the close box become IDCANCEL of the dialog's window.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent = nullptr) : QDialog(parent) {}
    void reject() override;

protected:
    bool event(QEvent* e) override;
};

}  // namespace plat::ui
