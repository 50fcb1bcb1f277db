#pragma once
// A layout that sets its items side by side and moves to a further line the items that the line
// has no room for: a bar of buttons that stays inside a narrow window.
#include <QLayout>
#include <QList>

namespace uikit {

class FlowLayout : public QLayout {
public:
    // `spacing` apart on a line and between the lines.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `place` is false); answers the height used.
    int layOut(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
};

}  // namespace uikit
