#pragma once
// Passive building blocks: the accent card, status badge, dashed line, title bar, empty state.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

#include "uikit/dates.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

class QHBoxLayout;
class QVBoxLayout;

namespace uikit {

enum class BorderShadowGeometry { top, left };
enum class ConditionTextType { positive, negative, neutral, caution };
QColor conditionColor(ConditionTextType tone);

// A white card whose 1 px border fades from the accent colour (alpha 79) to nothing, with a
// soft shadow on the side the geometry names. Content goes into contentLayout().
class AccentCard : public QFrame {
    Q_OBJECT
public:
    struct Options {
        BorderShadowGeometry geometry = BorderShadowGeometry::top;
        bool reversed = false;
        QColor accent = colors::primary;
        QColor background = Qt::white;
        double borderRadius = 12;
        QMargins innerSpacing{0, 0, 0, 0};
    };
    explicit AccentCard(QWidget* parent = nullptr) : AccentCard(Options{}, parent) {}
    explicit AccentCard(Options options, QWidget* parent = nullptr);
    const Options& options() const { return options_; }
    QVBoxLayout* contentLayout() const { return layout_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    // Hover callbacks turn on hover tracking; without them the card ignores the pointer.
    void setHoverCallbacks(std::function<void()> onHoverEnter, std::function<void()> onHoverExit);
    bool hasPointerRegion() const { return bool(onHoverEnter_) || bool(onHoverExit_); }
    // The gradient's start and end points and the shadow offset for a card of this size.
    std::pair<QPointF, QPointF> gradientLine() const;
    QPoint shadowOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Options options_;
    QVBoxLayout* layout_;
    std::function<void()> onTap_, onHoverEnter_, onHoverExit_;
};

// Text in the tone's colour; filled: inside a pill of the tone at 12.5 % with a 1.25 px
// outline at 37.5 %.
class StatusBadge : public QLabel {
    Q_OBJECT
public:
    StatusBadge(const QString& text, ConditionTextType tone, bool filled, QWidget* parent = nullptr);
    ConditionTextType tone() const { return tone_; }
    bool isFilled() const { return filled_; }
    void setTone(ConditionTextType tone);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConditionTextType tone_;
    bool filled_;
};

// Dashes 2 px long with 2 px gaps across the width: floor(w/4) gaps and floor(w/4) dashes,
// one more dash when w mod 4 is 2 or more.
struct DashCount {
    int dashes;
    int gaps;
};
DashCount dashedLineCount(int width);
class DashedLine : public QWidget {
public:
    explicit DashedLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The grey 2 px rule between sections.
QFrame* kitDivider(QWidget* parent = nullptr);

// The heading row of entry forms inside an accent card: back button (or a 40 px box),
// 32 px, the title, then the trailing view.
class BackTitleBar : public AccentCard {
    Q_OBJECT
public:
    BackTitleBar(QWidget* title, QWidget* trailing, std::function<void()> onBack, QWidget* parent = nullptr);
    QWidget* backButton() const { return back_; }

private:
    QWidget* back_;
};

// Calendar icon, 3 px and the date text.
class CalendarDateLabel : public QWidget {
public:
    CalendarDateLabel(const QString& dateText, const QFont& font, QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }

private:
    QLabel* text_;
};

// The period's start date, and " - " with the end date when they differ in day.
class DateRangeLabel : public QWidget {
    Q_OBJECT
public:
    explicit DateRangeLabel(double fontSize = 14, QWidget* parent = nullptr);
    void setRange(const DateRange& range);
    const DateRange& range() const { return range_; }
    // The texts shown: the start date, and the end date when it falls on another day.
    QStringList shownTexts() const;

private:
    void rebuild();
    double fontSize_;
    DateRange range_;
    QHBoxLayout* row_;
};

// What a list shows with no rows. English-only texts unless the caller passes its own.
class EmptyRecordsView : public QWidget {
public:
    explicit EmptyRecordsView(bool searching = false, const std::optional<QString>& message = std::nullopt,
                              QWidget* parent = nullptr);
    QString shownText() const;
    bool showsSearchIcon() const { return searching_; }

private:
    bool searching_;
    QLabel* text_;
};

// "label: value" in one selectable line.
class LabelValueText : public QLabel {
public:
    explicit LabelValueText(const QString& label, const QString& value, QColor valueColor = colors::onSurface,
                            int labelWeight = 700, QWidget* parent = nullptr);
};

}  // namespace uikit
