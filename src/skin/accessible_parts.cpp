/*
 * Tells assistive technology about widgets that draw themselves, and draws a frame around the part
 * that has the keyboard focus. The SetAccessible functions leave a role property and small holder
 * objects on a widget; when Qt asks for its interface, SkinPartAccessible reads them and chooses
 * the class that answers. The interfaces call the stored functions at each question instead of
 * keeping copies, so the answers follow the widget's present state. FocusMark is separate: it
 * filters the events of watched parts and moves its frame after them.
 */
#include "skin/accessible_parts.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {

const char* const kRoleProperty = "accessibleRole";
// Set on the widgets that hold a list's rows beside the list itself: their
// rows are told only as the list's items.
const char* const kHoldsRowsProperty = "accessibleHoldsRows";

// The rows of a list, kept on the list widget.
class RowSource : public QObject {
public:
    // Owned by the list widget and deleted with it. The functions are called as long as the list
    // lives, so what they capture must live that long too.
    RowSource(QWidget* list, std::function<QList<QWidget*>()> rows, std::function<int()> selected)
        : QObject(list), rows_(std::move(rows)), selected_(std::move(selected)) {
        setObjectName("accessibleRows");
    }
    QList<QWidget*> Rows() const { return rows_(); }
    // Without a function for the selection no row counts as selected.
    int Selected() const { return selected_ ? selected_() : -1; }

private:
    std::function<QList<QWidget*>()> rows_;
    std::function<int()> selected_;
};

// A button's press, kept on the button.
class PressSource : public QObject {
public:
    PressSource(QWidget* button, std::function<void()> press) : QObject(button), press(std::move(press)) {
        setObjectName("accessiblePress");
    }
    std::function<void()> press;
};

// A slider's value, kept on the slider.
class ValueSource : public QObject {
public:
    ValueSource(QWidget* slider, AccessibleValue value) : QObject(slider), value(std::move(value)) {
        setObjectName("accessibleValue");
    }
    AccessibleValue value;
};

// The holder classes have no Q_OBJECT, so findChild cannot tell them from other QObjects by type.
// The object name does that, and must not be used for another direct child of the widget.
const RowSource* RowsOf(const QWidget* list) {
    return list ? list->findChild<RowSource*>("accessibleRows", Qt::FindDirectChildrenOnly) : nullptr;
}

bool IsRow(const QWidget* widget) {
    // A widget without the property gives 0, which is not the ListItem role.
    return widget->property(kRoleProperty).toInt() == int(QAccessible::ListItem);
}

// A list widget whose items are widgets beside it, not inside it.
class AccessibleList : public QAccessibleWidget {
public:
    // The reference holds while the list widget lives, as the RowSource is its child.
    AccessibleList(QWidget* list, const RowSource& rows) : QAccessibleWidget(list, QAccessible::List), rows_(rows) {}

    int childCount() const override { return int(rows_.Rows().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> rows = rows_.Rows();
        // The rows are fetched anew at each call, so an index from an earlier count may be out of
        // range by now.
        if (index < 0 || index >= rows.size()) return nullptr;
        // The row learns its list, so that it names it as its parent.
        rows[index]->setProperty("accessibleList", QVariant::fromValue(static_cast<QObject*>(widget())));
        return QAccessible::queryAccessibleInterface(rows[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(rows_.Rows().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    const RowSource& rows_;
};

// A row of a list: one item, named by its text, selected while highlighted.
// Its pictures and label inside say nothing more.
class AccessibleRow : public QAccessibleWidget {
public:
    explicit AccessibleRow(QWidget* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* parent() const override {
        // The link is set when AccessibleList::child hands out this row. Until then the parent is
        // the one Qt finds from the widget tree.
        if (QWidget* list = List()) return QAccessible::queryAccessibleInterface(list);
        return QAccessibleWidget::parent();
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        if (const RowSource* rows = RowsOf(List())) {
            const int selected = rows->Selected();
            const QList<QWidget*> shown = rows->Rows();
            // The selection is an index into the rows shown now, so it is checked against their
            // number and then compared by widget. -1 selects nothing.
            state.selected = selected >= 0 && selected < shown.size() && shown[selected] == widget();
        }
        return state;
    }

private:
    QWidget* List() const { return qobject_cast<QWidget*>(widget()->property("accessibleList").value<QObject*>()); }
};

// A widget that holds a list's rows: the rows are the list's, not its own.
class AccessibleRowHolder : public QAccessibleWidget {
public:
    AccessibleRowHolder(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    // childCount, child and indexOfChild all use this list, so their indexes agree. Rows are left
    // out because they would otherwise appear twice in the tree, here and under the list.
    QList<QWidget*> Children() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !IsRow(child)) children << child;
        }
        return children;
    }
};

// A skinned part: its role and name; a button's press (the same as a click)
// and a slider's value, looked up as they are asked for, so that the part
// may get them after its interface was made.
class AccessiblePart : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    AccessiblePart(QWidget* part, QAccessible::Role role) : QAccessibleWidget(part, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Offered only once a ValueSource is there, so a plain button is not announced as having a
        // value.
        if (type == QAccessible::ValueInterface && Value()) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Press()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        // Returns without the base class, so the press is carried out once. A holder with an empty
        // function makes the action do nothing.
        if (name == pressAction() && Press()) {
            if (Press()->press) Press()->press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        // Only tells the user which keys press the button; no key is handled here.
        if (name == pressAction() && Press()) return {QStringLiteral("Space"), QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }
    QString text(QAccessible::Text t) const override {
        // The slider's own wording, if it has one, replaces the text Qt would give.
        if (t == QAccessible::Value && Value() && Value()->value.text) return Value()->value.text();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Read(&AccessibleValue::current); }
    void setCurrentValue(const QVariant& value) override {
        // The value is handed on unclamped, and one that is not a number arrives as 0.
        if (Value() && Value()->value.set) Value()->value.set(value.toDouble());
    }
    QVariant maximumValue() const override { return Read(&AccessibleValue::maximum); }
    // The scale runs from 0 to `maximum` in steps of 1, in the same unit that `set` takes.
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    const PressSource* Press() const {
        return widget()->findChild<PressSource*>("accessiblePress", Qt::FindDirectChildrenOnly);
    }
    const ValueSource* Value() const {
        return widget()->findChild<ValueSource*>("accessibleValue", Qt::FindDirectChildrenOnly);
    }
    // `field` names which function of AccessibleValue to call. A missing holder, an unset function
    // and a result that is infinite or not a number all give 0, so callers get a finite number.
    double Read(std::function<double()> AccessibleValue::*field) const {
        const ValueSource* source = Value();
        const double value = source && source->value.*field ? (source->value.*field)() : 0;
        return std::isfinite(value) ? value : 0;
    }
};

QAccessibleInterface* SkinPartAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null tells Qt that this factory does not know the object, and its other factories are tried.
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    // No role means the widget is not a skinned part, but it may still hold rows that must be
    // hidden from its own children.
    if (!role.isValid()) {
        if (!widget->property(kHoldsRowsProperty).toBool()) return nullptr;
        return new AccessibleRowHolder(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    }
    // The order matters: a list is known by its RowSource and a row by its role, and whatever has
    // neither falls through to AccessiblePart.
    if (const RowSource* rows = RowsOf(widget)) return new AccessibleList(widget, *rows);
    if (IsRow(widget)) return new AccessibleRow(widget);
    return new AccessiblePart(widget, QAccessible::Role(role.toInt()));
}

void InstallFactoryOnce() {
    // A static's initialiser runs once, on the first call, so later calls do not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(SkinPartAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role, const QString& name) {
    InstallFactoryOnce();
    // The role property is what SkinPartAccessible looks for; without it the widget keeps Qt's
    // usual interface.
    widget->setProperty(kRoleProperty, int(role));
    widget->setAccessibleName(name);
}

void SetAccessibleList(QWidget* list, const QString& name, std::function<QList<QWidget*>()> rows,
                       std::function<int()> selectedRow) {
    // Must exist before the interface is made, since SkinPartAccessible picks AccessibleList only
    // when it finds one.
    new RowSource(list, std::move(rows), std::move(selectedRow));
    SetAccessibleRole(list, QAccessible::List, name);
    // The rows stand beside the list, in its window.
    if (QWidget* holder = list->parentWidget()) holder->setProperty(kHoldsRowsProperty, true);
}

void SetAccessiblePress(QWidget* button, std::function<void()> press) {
    // The button owns the holder, so nothing needs deleting. Set it once per button, as Press
    // looks up a single holder by name.
    new PressSource(button, std::move(press));
    // Passes the present name back in, so a name set earlier is kept.
    SetAccessibleRole(button, QAccessible::Button, button->accessibleName());
}

void SetAccessibleValue(QWidget* slider, AccessibleValue value) {
    new ValueSource(slider, std::move(value));
    SetAccessibleRole(slider, QAccessible::Slider, slider->accessibleName());
}
FocusMark::FocusMark(QWidget* window) : QWidget(window) {
    setObjectName("focusMark");
    // The frame lies above the part it marks, so it must let clicks through and take no focus
    // itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

// The part must lie inside the window given to the constructor, because MarkOver maps its position
// to that window.
void FocusMark::Watch(QWidget* part) { part->installEventFilter(this); }

void FocusMark::SetColor(QColor color) {
    color_ = color;
    update();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    // Holds because Watch installs the filter on widgets only.
    auto* part = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click shows where it went by itself; the keyboard needs the mark.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            MarkOver(part);
        else
            MarkOver(nullptr);
    } else if (event->type() == QEvent::FocusOut && part == marked_) {
        // Only the marked part may take the frame away, so a FocusOut from another part leaves it
        // alone.
        MarkOver(nullptr);
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Hide) &&
               part == marked_) {
        // The frame is a sibling, not a child, of what it marks, so it has to be placed again
        // after a move or resize; a part no longer visible loses it.
        MarkOver(part->isVisible() ? part : nullptr);
    }
    // False lets the part handle the event as usual.
    return false;
}

void FocusMark::MarkOver(QWidget* part) {
    marked_ = part;
    if (!part) {
        hide();
        return;
    }
    // A part of 100 by 20 at (10, 10) gets a frame of 104 by 24 at (8, 8), two pixels wider on
    // each side.
    const QRect area(part->mapTo(parentWidget(), QPoint(0, 0)), part->size());
    setGeometry(area.adjusted(-2, -2, 2, 2));
    show();
    // Parts shown or raised since the last time would otherwise cover the frame.
    raise();
    update();
}

void FocusMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(color_, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the line, so moving the line in by 1 keeps the stroke
    // within the outer two pixels, around the part and not over it.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
