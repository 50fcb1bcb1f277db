#pragma once
// The dashboard's small view pieces: the icon badge, the money tile, the sales share tile, a
// figure line (icon, title, amount) and a label that cuts its text with an ellipsis.
#include "uikit/cards.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMouseEvent;

namespace dashboard {

// A label that draws its text in at most `maxLines` lines, the last one cut with an ellipsis;
// text() keeps the whole text, which is its tooltip while the text is cut.
class ClippedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClippedLabel(int maxLines = 1, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    // Kept whole, the label takes at least the width of its whole text (set after the text).
    void setKeptWhole(bool whole);
    // Its words kept whole: it takes at least the width of its widest word (set after the text).
    void keepWordsWhole();
    int heightForWidth(int width) const override;
    // The lines as drawn at the label's width.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maxLines_;
};

// A 40 × 40 box with rounded corners filled with `color`, the SVG inside the padding.
struct SvgIconBadge {
    QString assetPath;
    double radius = 4;
    QColor color;
    int padding = 8;
};
QLabel* makeSvgIconBadge(const SvgIconBadge& badge, QWidget* parent = nullptr);
// The badge of the sales and purchases graph's title.
QLabel* makeGraphTitleBadge(QWidget* parent = nullptr);

// An SVG of the kit at `size`, painted in `color` when one is given, else in its own colours.
QLabel* svgIconLabel(const QString& assetPath, int size, std::optional<QColor> color, QWidget* parent = nullptr);
// The kit's white glyph in a small rounded square of `fill` (the icons of the tiles and entries).
QLabel* smallIconBadge(const QString& assetPath, QColor fill, int size, QWidget* parent = nullptr);

// One money figure in a card with a hand pointer: the icon and the title (weight 600, cut with
// an ellipsis) on one line, the amount (weight 700) below; a click anywhere runs onTap.
class DashboardTile : public uikit::AccentCard {
    Q_OBJECT
public:
    struct Options {
        std::optional<QColor> backgroundColor{};  // white when absent
        std::optional<QColor> iconColor{};        // the SVG keeps its colours when absent
        QString iconAsset;
        QColor iconFill;  // the square behind the icon
        std::function<void()> onTap;
        QString title;
        QString valueText;
        QColor valueColor;
    };
    explicit DashboardTile(Options options, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setValueText(const QString& text);
    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }

private:
    ClippedLabel* title_;
    QLabel* value_;
};

// A figure without a card of its own (inside the bank and stock cards): icon, title, amount;
// clickable when onTap is given.
class FigureEntry : public QWidget {
    Q_OBJECT
public:
    FigureEntry(const QString& iconAsset, QColor iconFill, std::function<void()> onTap, QWidget* parent = nullptr);
    void setTitle(const QString& title) { title_->setText(title); }
    void setValueText(const QString& text) { value_->setText(text); }
    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    ClippedLabel* title_;
    QLabel* value_;
};

// One half of the sales split: the icon and the grey title, the amount under them at the end.
class SalesShareTile : public uikit::AccentCard {
    Q_OBJECT
public:
    SalesShareTile(const QString& iconAsset, QColor iconFill, QColor background, std::function<void()> onTap,
                   QWidget* parent = nullptr);
    void setTitle(const QString& title) { title_->setText(title); }
    void setValueText(const QString& text) { value_->setText(text); }
    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }

private:
    ClippedLabel* title_;
    QLabel* value_;
};

}  // namespace dashboard
