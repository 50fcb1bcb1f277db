#pragma once
// A layout that sets its items side by side and moves to a further line the items that the line
// has no room for: a bar of buttons that stays inside a narrow window.
#include <QLayout>
#include <QList>

namespace uikit {

// The item list and the geometry calls both layouts below share: they differ in the directions
// they grow in, their sizes and `layOut`, which places the items in `rect` (only measures when
// `place` is false) and answers the height used.
class ItemListLayout : public QLayout {
public:
    ItemListLayout(QWidget* parent, int spacing, Qt::Orientations expanding);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

protected:
    virtual int layOut(const QRect& rect, bool place) const = 0;

    QList<QLayoutItem*> items_;

private:
    Qt::Orientations expanding_;
};

class FlowLayout : public ItemListLayout {
public:
    // `spacing` apart on a line and between the lines.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8);

    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    int layOut(const QRect& rect, bool place) const override;
};

// Equal tiles in a grid: as many side by side as fit at the widest tile's width, the lines as
// even as their count allows and the tiles of a line sharing its width; a strip of totals that
// moves its tiles onto further lines in a narrow window instead of widening it.
class TileGridLayout : public ItemListLayout {
public:
    explicit TileGridLayout(QWidget* parent = nullptr, int spacing = 5);

    QSize minimumSize() const override;
    QSize sizeHint() const override;
    // The tiles on a line at `width`.
    int columnsFor(int width) const;

private:
    QList<QLayoutItem*> shownItems() const;
    int layOut(const QRect& rect, bool place) const override;
};

}  // namespace uikit
