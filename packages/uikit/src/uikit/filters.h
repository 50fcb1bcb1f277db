#pragma once
// Period and category filters of list and report screens, the date pickers behind them.
#include <QCalendarWidget>
#include <QDate>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/labels.h"
#include "uikit/layout.h"
#include <QPointer>

class QMenu;

namespace uikit {

// Backward presets: every range ends at the end of today. Other values give today.
DateRange pastScopeRange(OptionKey choice);
// Forward presets from 00:00 of today.
DateRange futureScopeRange(OptionKey choice);

// The day a date picker opens on: today without an initial date, else the initial date
// kept inside [first, last].
QDate pickerOpeningDate(std::optional<QDate> initial, QDate first, QDate last, QDate today);
inline const QDate kPickerFirstDate{1999, 1, 1};
inline const QDate kPickerLastDate{2100, 1, 1};

// A calendar that chooses a range by two clicks (the second before the first swaps them);
// the days of the range are tinted.
// A calendar whose days are written in its locale's digits (Bangla digits on the Bangla screen),
// the chosen day filled with the primary colour, the days of other months and out of range grey.
class LocaleDigitsCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit LocaleDigitsCalendar(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    // Draws the day's number in `rect`, filled with `fill` when one is given.
    void paintDay(QPainter* painter, const QRect& rect, QDate date, std::optional<QColor> fill, QColor pen) const;
};

class DateRangeCalendar : public LocaleDigitsCalendar {
    Q_OBJECT
public:
    explicit DateRangeCalendar(QWidget* parent = nullptr);
    void setRange(QDate from, QDate to);
    std::optional<std::pair<QDate, QDate>> range() const;
    // A click on a day, as the mouse would give it.
    void chooseDay(QDate day);

signals:
    void rangeChanged();

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    QDate from_, to_;
    bool awaitingEnd_ = false;
};

// The calendar-only range dialog, in the window, framed by the layout class. The result
// is both ends at 00:00 of their days, or nothing when dismissed.
ModalOverlay* showScopeRangePicker(QWidget* context, const DateRange& current, bool lookBack,
                                   std::function<void(std::optional<DateRange>)> onResult);
// The picker's frame: at most 400 × 500 on desktop, 320 × 420 on tablet, free on mobile.
QSize rangePickerFrame(LayoutType layout);

// The calendar-only date dialog; the result is midnight of the chosen day.
ModalOverlay* pickDate(QWidget* context, std::optional<QDate> initial,
                       std::function<void(std::optional<QDate>)> onResult, QDate first = kPickerFirstDate,
                       QDate last = kPickerLastDate);

struct DateScopeCallbacks {
    std::function<void(const DateRange&)> onPreset;
    std::function<void(const DateRange&)> onCustom;
};

// A face showing the screen's period that opens a menu of period choices; a preset is
// turned into its range, "Custom" opens the range picker.
class DateScopeFilter : public AccentCard {
    Q_OBJECT
public:
    DateScopeFilter(std::vector<OptionKey> choices, bool lookBack, DateScopeCallbacks callbacks,
                    QWidget* parent = nullptr);
    void setRange(const DateRange& range) { label_->setRange(range); }
    const DateRange& range() const { return label_->range(); }
    DateRangeLabel* face() const { return label_; }
    QMenu* menu() const { return menu_; }
    // Item i of the menu was chosen.
    void choose(int index);
    // The open range picker, while "Custom" waits for it.
    ModalOverlay* openPicker() const { return picker_; }

private:
    std::vector<OptionKey> choices_;
    bool lookBack_;
    DateScopeCallbacks callbacks_;
    DateRangeLabel* label_;
    QMenu* menu_;
    QPointer<ModalOverlay> picker_;
};

// A popup over option values that shows the current one; the menu always starts at "all".
class ChoiceFilterMenu : public QToolButton {
    Q_OBJECT
public:
    ChoiceFilterMenu(std::vector<OptionKey> choices, OptionKey current, std::function<void(OptionKey)> onSelected,
                     QWidget* parent = nullptr);
    void setCurrent(OptionKey current);
    OptionKey current() const { return current_; }
    QMenu* popup() const { return menu_; }
    QAction* initialAction() const;
    void choose(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kArrowSize = 14;
    static constexpr int kArrowRoom = 30;  // right padding of the face, the arrow centred in it
    void rebuild();
    std::vector<OptionKey> choices_;
    OptionKey current_;
    std::function<void(OptionKey)> onSelected_;
    QMenu* menu_;
};

}  // namespace uikit
