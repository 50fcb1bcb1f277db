/*
 * Turns period choices into date ranges and offers the calendars and menus to choose them with. A
 * period choice goes either straight to a preset range or, for a custom one, through a calendar
 * dialog whose result comes back in a callback. Both dialogs share one card with Cancel and OK,
 * and nothing is reported until one of these ends it. The filters only report a choice: the screen
 * has to hand the new range or value back for the face to change.
 */
#include "uikit/filters.h"

#include "uikit/texts/kit_texts.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "uikit/cancel_ok_overlay.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/theme.h"
#include "uikit/white_card.h"

namespace uikit {

namespace {

QDateTime localNow() { return nowDateTime(false); }
QDateTime midnight(QDate day) { return QDateTime(day, QTime(0, 0)); }
}  // namespace

// The range reaches back whole days from the end of today. On 10 March, last7Days runs from 3
// March 00:00 to the end of 10 March, and thisMonth from 1 March to the end of 10 March.
DateRange pastScopeRange(OptionKey choice) {
    const QDateTime now = localNow();
    const QDateTime end = endOfDay(now);
    switch (choice) {
        case OptionKey::last7Days:
            return {startOfDay(end.addSecs(-7 * 24 * 3600)), end};
        case OptionKey::last15Days:
            return {startOfDay(end.addSecs(-15 * 24 * 3600)), end};
        case OptionKey::thisMonth:
            return {startOfMonth(now), end};
        default:
            return {startOfDay(now), end};
    }
}

DateRange futureScopeRange(OptionKey choice) {
    const QDateTime t0 = startOfDay(localNow());
    switch (choice) {
        case OptionKey::next7Days:
            // On 10 March this runs from 10 March 00:00 to the end of 17 March.
            return {t0, endOfDay(t0).addSecs(7 * 24 * 3600)};
        case OptionKey::next15Days:
            return {t0, endOfDay(t0).addSecs(15 * 24 * 3600)};
        case OptionKey::thisMonth: {
            // Unlike the other forward presets, this one starts before today, at the first of the
            // month. It ends with the month's real last day: 29 February in 2024, 28 February in
            // 2025.
            const QDate today = t0.date();
            const QDate last(today.year(), today.month(), today.daysInMonth());
            return {startOfMonth(t0), endOfDay(midnight(last))};
        }
        default:
            return {t0, endOfDay(t0)};
    }
}

// With days from 1 January 1999 on, an initial date of 3 May 1998 opens the picker on 1 January
// 1999.
QDate pickerOpeningDate(std::optional<QDate> initial, QDate first, QDate last, QDate today) {
    if (!initial) return today;
    // Kept inside the pickable days on both sides, so a picker never opens on a day it cannot show.
    if (*initial < first) return first;
    if (*initial > last) return last;
    return *initial;
}

QSize rangePickerFrame(LayoutType layout) {
    switch (layout) {
        case LayoutType::tablet:
            return {320, 420};
        case LayoutType::desktop:
            return {400, 500};
        case LayoutType::mobile:
            break;
    }
    // Qt's largest widget size, which as a maximum means no limit.
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

// ---- LocaleDigitsCalendar ----

LocaleDigitsCalendar::LocaleDigitsCalendar(QWidget* parent) : QCalendarWidget(parent) {}

// The painter is shared by the cells of the view, so its pen is put back after each day.
void LocaleDigitsCalendar::paintDay(QPainter* painter, const QRect& rect, QDate date, std::optional<QColor> fill,
                                    QColor pen) const {
    painter->save();
    if (fill) painter->fillRect(rect, *fill);
    painter->setPen(pen);
    painter->drawText(rect, Qt::AlignCenter, locale().toString(date.day()));
    painter->restore();
}

// The base class is not called, so everything seen in a cell is drawn here. The chosen day is
// tested first and keeps its fill even when it belongs to a neighbouring month.
void LocaleDigitsCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    const bool shownMonth = date.month() == monthShown() && date.year() == yearShown();
    const bool inRange = date >= minimumDate() && date <= maximumDate();
    if (date == selectedDate()) {
        paintDay(painter, rect, date, colors::primary, Qt::white);
        return;
    }
    paintDay(painter, rect, date, QColor(Qt::white), shownMonth && inRange ? colors::onSurface : colors::secondaryText);
}

// ---- DateRangeCalendar ----

DateRangeCalendar::DateRangeCalendar(QWidget* parent) : LocaleDigitsCalendar(parent) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    connect(this, &QCalendarWidget::clicked, this, &DateRangeCalendar::chooseDay);
}

void DateRangeCalendar::setRange(QDate from, QDate to) {
    from_ = from;
    to_ = to;
    // The next click starts a new range instead of ending this one.
    awaitingEnd_ = false;
    // Brings the range's month into view. Selecting in code does not emit `clicked`, so chooseDay
    // does not run.
    if (from.isValid()) setSelectedDate(from);
    updateCells();
    emit rangeChanged();
}

std::optional<std::pair<QDate, QDate>> DateRangeCalendar::range() const {
    if (!from_.isValid() || !to_.isValid()) return std::nullopt;
    return std::pair{from_, to_};
}

// The first click sets both ends, so range() already holds a one-day range and OK works after a
// single click. The second click completes it: 10 then 5 gives 5 to 10, and 10 then 10 stays one
// day. A third click starts over.
void DateRangeCalendar::chooseDay(QDate day) {
    if (day < minimumDate() || day > maximumDate()) return;
    if (!awaitingEnd_) {
        from_ = day;
        to_ = day;
        awaitingEnd_ = true;
    } else {
        if (day < from_) {
            to_ = from_;
            from_ = day;
        } else {
            to_ = day;
        }
        awaitingEnd_ = false;
    }
    updateCells();
    emit rangeChanged();
}

void DateRangeCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    // Tested before the base class, whose fill for the selected day would otherwise cover the
    // range's colours.
    if (from_.isValid() && to_.isValid() && date >= from_ && date <= to_) {
        const bool end = date == from_ || date == to_;
        paintDay(painter, rect, date, end ? colors::primary : colors::splash, end ? QColor(Qt::white) : colors::onSurface);
        return;
    }
    LocaleDigitsCalendar::paintCell(painter, rect, date);
}

namespace {
// A card with a calendar and Cancel / OK, shown over the window.
ModalOverlay* calendarDialog(QWidget* context, QCalendarWidget* calendar, QSize frame,
                             std::function<void(bool ok)> onDone) {
    auto* card = whiteCard(QStringLiteral("calendarDialog"), 12);
    card->setMaximumSize(frame);
    auto* column = new QVBoxLayout(card);
    // The callers create the calendar without a parent; from here on the card owns it.
    calendar->setParent(card);
    calendar->setLocale(currentLocale());
    // The new locale may move the first day of the week, and the view then marks the cell of the
    // old layout (the day before the chosen one): the week follows the locale and the day is
    // chosen again.
    calendar->setFirstDayOfWeek(calendar->locale().firstDayOfWeek());
    const QDate chosen = calendar->selectedDate();
    // The detour over a neighbouring day makes the second call a real change. It goes one day
    // back, except at the minimum, where the calendar would hold the date at its limit and nothing
    // would move: with 1 January 1999 as both minimum and choice it goes to 2 January and back.
    calendar->setSelectedDate(chosen.addDays(chosen > calendar->minimumDate() ? -1 : 1));
    calendar->setSelectedDate(chosen);
    column->addWidget(calendar);
    return showCancelOkCard(
        context, card, column, QStringLiteral("calendar"),
        [onDone](ModalOverlay* overlay) {
            // The callers' callbacks read the calendar after this call, so closing must not delete
            // the card at once.
            overlay->closeOverlay();
            onDone(true);
        },
        [onDone] { onDone(false); });
}
}  // namespace

ModalOverlay* showScopeRangePicker(QWidget* context, const DateRange& current, bool lookBack,
                                   std::function<void(std::optional<DateRange>)> onResult) {
    auto* calendar = new DateRangeCalendar;
    calendar->setObjectName(QStringLiteral("rangeCalendar"));
    const QDate today = localNow().date();
    // The limits come before the range, because the calendar holds a selected date within the
    // limits it has at that moment.
    calendar->setMinimumDate(kPickerFirstDate);
    calendar->setMaximumDate(lookBack ? today : QDate(2101, 1, 1));
    // A start without an end is shown as a one-day range. Without a start nothing is marked, and
    // OK then gives no result until a day is clicked.
    if (current.from.isValid())
        calendar->setRange(current.from.date(), current.to.isValid() ? current.to.date() : current.from.date());
    return calendarDialog(context, calendar, rangePickerFrame(layoutTypeOf(context)), [calendar, onResult](bool ok) {
        std::optional<DateRange> result;
        if (ok) {
            if (auto range = calendar->range()) result = DateRange{midnight(range->first), midnight(range->second)};
        }
        // Called on Cancel too, with an empty result, so the caller learns that the dialog has
        // ended.
        if (onResult) onResult(result);
    });
}

ModalOverlay* pickDate(QWidget* context, std::optional<QDate> initial,
                       std::function<void(std::optional<QDate>)> onResult, QDate first, QDate last) {
    auto* calendar = new LocaleDigitsCalendar;
    calendar->setObjectName(QStringLiteral("dateCalendar"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(pickerOpeningDate(initial, first, last, localNow().date()));
    return calendarDialog(context, calendar, rangePickerFrame(layoutTypeOf(context)), [calendar, onResult](bool ok) {
        if (onResult) onResult(ok ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
    });
}

// ---- DateScopeFilter ----

DateScopeFilter::DateScopeFilter(std::vector<OptionKey> choices, bool lookBack, DateScopeCallbacks callbacks,
                                 QWidget* parent)
    : AccentCard(Options{.innerSpacing = QMargins(10, 6, 10, 6)}, parent),
      choices_(std::move(choices)),
      lookBack_(lookBack),
      callbacks_(std::move(callbacks)) {
    label_ = new DateRangeLabel(responsiveDouble(parent, 15, 12.5, 12.5), this);
    label_->setObjectName(QStringLiteral("dateScopeFace"));
    contentLayout()->addWidget(label_);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("dateScopeMenu"));
    // This is the only place that fills the menu. Clearing it deletes the old actions with their
    // connections, so a choice is not reported twice after a language change.
    onLanguageChanged(this, [this] {
        menu_->clear();
        for (int i = 0; i < int(choices_.size()); ++i) {
            QAction* action = menu_->addAction(enumLabel(choices_[i]));
            connect(action, &QAction::triggered, this, [this, i] { choose(i); });
        }
    });
    setCursor(Qt::PointingHandCursor);
    // Opens the menu at the lower left corner of the face.
    setOnTap([this] { menu_->popup(mapToGlobal(QPoint(0, height()))); });
}

// The face is left as it is: the range goes to the callbacks, and the screen calls setRange if it
// accepts it. An index outside the choices is ignored.
void DateScopeFilter::choose(int index) {
    if (index < 0 || index >= int(choices_.size())) return;
    const OptionKey choice = choices_[index];
    if (choice == OptionKey::custom) {
        const DateRange current{startOfDay(range().from), startOfDay(range().to)};
        // Copied so that the picker's callback does not need this filter to be alive when the
        // result comes.
        auto onCustom = callbacks_.onCustom;
        const bool hasCallbacks = bool(callbacks_.onCustom) || bool(callbacks_.onPreset);
        picker_ =
            showScopeRangePicker(this, current, lookBack_, [onCustom, hasCallbacks](std::optional<DateRange> picked) {
                if (picked && hasCallbacks && onCustom) onCustom(*picked);
            });
        return;
    }
    const DateRange preset = lookBack_ ? pastScopeRange(choice) : futureScopeRange(choice);
    if (callbacks_.onPreset) callbacks_.onPreset(preset);
}

// ---- ChoiceFilterMenu ----

ChoiceFilterMenu::ChoiceFilterMenu(std::vector<OptionKey> choices, OptionKey current,
                                   std::function<void(OptionKey)> onSelected, QWidget* parent)
    : QToolButton(parent),
      choices_(std::move(choices)),
      current_(current),
      onSelected_(std::move(onSelected)) {
    setObjectName(QStringLiteral("choiceFilterMenu"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(kitIcon(KitIcon::filter, colors::filterIcon, 14));
    setFont(appFont(16, 500));
    // The face draws its own grey arrow on the right (paintEvent); the style's menu arrow is left out.
    setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: 2px; "
                                 "padding: 6px %2px 6px 10px; } "
                                 "QToolButton::menu-indicator { image: none; width: 0px; }")
                      .arg(css(colors::pickerDivider))
                      .arg(kArrowRoom));
    menu_ = new QMenu(this);
    menu_->setStyleSheet(QStringLiteral(
        "QMenu { background: white; border-radius: 6px; } QMenu::item { min-height: 40px; padding: 4px 16px; }"));
    setPopupMode(QToolButton::InstantPopup);
    setMenu(menu_);
    // Runs at each opening, so the highlight starts at the same item whatever was chosen before.
    connect(menu_, &QMenu::aboutToShow, this, [this] { menu_->setActiveAction(initialAction()); });
    onLanguageChanged(this, [this] { rebuild(); });
}

void ChoiceFilterMenu::setCurrent(OptionKey current) {
    current_ = current;
    setText(enumLabel(current_));
}

void ChoiceFilterMenu::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    const QPixmap arrow = kitPixmap(KitIcon::arrowDown, colors::filterIcon, kArrowSize, devicePixelRatioF());
    // Centres the arrow in the padding at the right. On a face 120 wide and 32 high, x is 120 - 30
    // + 8 = 98 and y is 9, which leaves 8 pixels on both sides of the 14-pixel arrow.
    painter.drawPixmap(QPoint(width() - kArrowRoom + (kArrowRoom - kArrowSize) / 2, (height() - kArrowSize) / 2),
                       arrow);
}

// Finds the item by the key that rebuild() stores in it, not by its translated text. Without an
// "all" choice the answer is null and no item is highlighted.
QAction* ChoiceFilterMenu::initialAction() const {
    for (QAction* action : menu_->actions())
        if (OptionKey(action->data().toInt()) == OptionKey::all) return action;
    return nullptr;
}

// Only reports the choice; `current_` and the face change when the owner calls setCurrent.
void ChoiceFilterMenu::choose(int index) {
    if (index >= 0 && index < int(choices_.size()) && onSelected_) onSelected_(choices_[index]);
}

void ChoiceFilterMenu::rebuild() {
    // The value stays the same; this writes its label again in the new language.
    setCurrent(current_);
    menu_->clear();
    for (int i = 0; i < int(choices_.size()); ++i) {
        QAction* action = menu_->addAction(enumLabel(choices_[i]));
        action->setData(int(choices_[i]));
        action->setFont(appFont(12, 500));
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
}

}  // namespace uikit
