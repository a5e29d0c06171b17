#pragma once
// The application's windows a person would see now: what a command opened is what is new
// in this set afterwards.
#include <QApplication>
#include <QWidget>

#include <set>

inline std::set<QWidget*> VisibleWindows() {
    std::set<QWidget*> s;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) s.insert(w);
    return s;
}

// The one window shown since `before` (the last found when there are more); null when none.
inline QWidget* NewWindow(const std::set<QWidget*>& before) {
    QWidget* shown = nullptr;
    for (QWidget* w : VisibleWindows())
        if (!before.count(w)) shown = w;
    return shown;
}
