#pragma once

#include <QLabel>

// A label whose text is cut with "…" at the right where it would leave the
// visible part of its parent, instead of being clipped mid-glyph. text() keeps
// the whole name. A marked label draws a small play glyph before its text.
class RowLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMarkWidth = 11;

    explicit RowLabel(QWidget* parent);

    void SetMarked(bool marked);
    bool Marked() const { return marked_; }
    // What the user has seen of a followed item: new (a dot before the text),
    // watched (dimmed), or part-way (a thin bar below, `share` of the width).
    enum class Seen { Unknown, New, Watched, PartWay };
    void SetSeen(Seen seen, double share = 0);
    Seen SeenLook() const { return seen_; }
    // What the label draws: the text as far as it fits, elided.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextWidth() const;
    bool marked_ = false;
    Seen seen_ = Seen::Unknown;
    double share_ = 0;
};
