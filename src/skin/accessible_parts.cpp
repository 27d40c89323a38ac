#include "skin/accessible_parts.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>

namespace {

const char* const kRoleProperty = "accessibleRole";

// The rows of a list, kept on the list widget.
class RowSource : public QObject {
public:
    RowSource(QWidget* list, std::function<QList<QWidget*>()> rows) : QObject(list), rows_(std::move(rows)) {
        setObjectName("accessibleRows");
    }
    QList<QWidget*> Rows() const { return rows_(); }

private:
    std::function<QList<QWidget*>()> rows_;
};

// A list widget whose items are widgets beside it, not inside it.
class AccessibleList : public QAccessibleWidget {
public:
    AccessibleList(QWidget* list, const RowSource& rows) : QAccessibleWidget(list, QAccessible::List), rows_(rows) {}

    int childCount() const override { return int(rows_.Rows().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> rows = rows_.Rows();
        return index >= 0 && index < rows.size() ? QAccessible::queryAccessibleInterface(rows[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(rows_.Rows().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    const RowSource& rows_;
};

QAccessibleInterface* SkinPartAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    if (const auto* rows = widget->findChild<RowSource*>("accessibleRows", Qt::FindDirectChildrenOnly))
        return new AccessibleList(widget, *rows);
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

void InstallFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(SkinPartAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role, const QString& name) {
    InstallFactoryOnce();
    widget->setProperty(kRoleProperty, int(role));
    widget->setAccessibleName(name);
}

void SetAccessibleList(QWidget* list, const QString& name, std::function<QList<QWidget*>()> rows) {
    new RowSource(list, std::move(rows));
    SetAccessibleRole(list, QAccessible::List, name);
}

FocusMark::FocusMark(QWidget* window) : QWidget(window) {
    setObjectName("focusMark");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMark::Watch(QWidget* part) { part->installEventFilter(this); }

void FocusMark::SetColor(QColor color) {
    color_ = color;
    update();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    auto* part = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click shows where it went by itself; the keyboard needs the mark.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            MarkOver(part);
        else
            MarkOver(nullptr);
    } else if (event->type() == QEvent::FocusOut && part == marked_) {
        MarkOver(nullptr);
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Hide) &&
               part == marked_) {
        MarkOver(part->isVisible() ? part : nullptr);
    }
    return false;
}

void FocusMark::MarkOver(QWidget* part) {
    marked_ = part;
    if (!part) {
        hide();
        return;
    }
    const QRect area(part->mapTo(parentWidget(), QPoint(0, 0)), part->size());
    setGeometry(area.adjusted(-2, -2, 2, 2));
    show();
    raise();
    update();
}

void FocusMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(color_, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
