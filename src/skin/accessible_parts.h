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
// only), each named by its accessible name and found only there (not again
// among the widgets beside it). `selectedRow` gives the highlighted one (-1: none).
void SetAccessibleList(QWidget* list, const QString& name, std::function<QList<QWidget*>()> rows,
                       std::function<int()> selectedRow = {});
// A button part offers assistive tools its press action, which runs `press`.
void SetAccessiblePress(QWidget* button, std::function<void()> press);

// What a slider part offers assistive tools: its value within 0..maximum,
// the value as a person reads it, and (when set) a way to change it.
struct AccessibleValue {
    std::function<double()> current;
    std::function<double()> maximum;
    std::function<QString()> text;
    std::function<void(double)> set;
};
void SetAccessibleValue(QWidget* slider, AccessibleValue value);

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
