#pragma once

#include <QAccessible>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// The skinned window's parts are plain widgets drawn from pictures; these give
// them what a screen reader and the keyboard need: a name and a role each, a
// list whose items are its rows, and a visible mark on the part that has the
// keyboard's focus.

// Gives `widget` a role and a name for assistive tools.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role, const QString& name);
// Makes `list` a list whose items are the widgets `rows` returns (shown rows
// only), each named by its accessible name.
void SetAccessibleList(QWidget* list, const QString& name, std::function<QList<QWidget*>()> rows);

// A frame around the part that took the focus from the keyboard (Tab), drawn
// in the skin's colour; it follows the focus among the parts it was given and
// is gone when the focus leaves them or comes by the mouse.
class FocusMark : public QWidget {
public:
    explicit FocusMark(QWidget* window);
    void Watch(QWidget* part);
    void SetColor(QColor color);
    // The part marked now (none: nullptr).
    QWidget* Marked() const { return marked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MarkOver(QWidget* part);
    QWidget* marked_ = nullptr;
    QColor color_{Qt::white};
};
