/*
 * Builds the upper part and the rows of list screens: a search field, a header bar, a row's action
 * buttons and amount summaries. The header bar creates its optional parts in its constructor from
 * the options it keeps, then refits their sizes as the width changes and rewrites the badge on
 * request. For a row, a plain function first works out from permissions and callbacks which
 * actions exist and what a press runs; the menu widget turns that list into buttons. The summary
 * strip names its tiles, and a separate function finds them by those names to write new amounts
 * without rebuilding.
 */
#include "uikit/headers.h"

#include "uikit/texts/kit_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "uikit/buttons.h"
#include "uikit/flow_layout.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace uikit {

namespace {
constexpr Tx kSearch{"Search", "সার্চ করুন"};
constexpr Tx kReminderEntry{"Reminder Entry", "রিমাইন্ডার এন্ট্রি"};
}  // namespace

// ---- SearchTextField ----

SearchTextField::SearchTextField(std::optional<Tx> hint, double radius, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("searchTextField"));
    // Without a hint of its own the field falls back to the general search text.
    bindPlaceholder(this, hint.value_or(kSearch));
    setFont(appFont(14));
    setFixedHeight(40);
    // With the fixed height of 40, a radius of 20, as PageHeaderBar passes, makes the ends full
    // half circles.
    setStyleSheet(QStringLiteral("QLineEdit { border-radius: %1px; padding: 0 16px 0 4px; }").arg(radius));
    icon_ = addAction(kitIcon(KitIcon::search, colors::secondaryText, 25), QLineEdit::LeadingPosition);
    iconColour_ = colors::secondaryText;
}

// Redraws the icon on the action made in the constructor, so no second action is added to the
// field.
void SearchTextField::setIconColour(QColor colour) {
    iconColour_ = colour;
    icon_->setIcon(kitIcon(KitIcon::search, colour, 25));
}

void SearchTextField::focusInEvent(QFocusEvent* event) {
    setIconColour(colors::primary);
    // The base handler must still run, since QLineEdit starts the cursor and handles selection
    // there.
    QLineEdit::focusInEvent(event);
}

void SearchTextField::focusOutEvent(QFocusEvent* event) {
    setIconColour(colors::secondaryText);
    QLineEdit::focusOutEvent(event);
}

// ---- PageHeaderBar ----

double headerTitleSize(double width) { return isWideWidth(width) ? 16 : (isMediumWidth(width) ? 14 : 12); }

// Width of the add button: fixed at 150 in a wide window, otherwise a share of the width. A window
// of 600 that is neither wide nor medium gives 60, and below 640 applyWidth() also switches the
// button to its icon alone.
double headerAddButtonWidth(double width) {
    if (isWideWidth(width)) return 150;
    if (isMediumWidth(width)) return width * 0.20;
    return width * 0.10;
}

// Lays the parts out from left to right; title and badge are always there, the others exist when
// their option or callback is given. The body reads options_, because the parameter has been moved
// from by then.
PageHeaderBar::PageHeaderBar(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (options_.onBack) {
        auto* back = new QToolButton(this);
        back->setObjectName(QStringLiteral("headerBack"));
        back->setIcon(kitIcon(KitIcon::arrowBack, Qt::black));
        back->setAutoRaise(true);
        auto onBack = options_.onBack;
        // The lambda drops the checked flag that clicked() carries and holds its own copy of the
        // callback.
        connect(back, &QToolButton::clicked, this, [onBack] { onBack(); });
        row->addWidget(back);
    }
    title_ = new QLabel(options_.title, this);
    title_->setObjectName(QStringLiteral("headerTitle"));
    row->addWidget(title_);
    row->addSpacing(10);
    badge_ = new StatusBadge(QString(), ConditionTextType::neutral, true, this);
    badge_->setObjectName(QStringLiteral("headerBadge"));
    row->addWidget(badge_);
    row->addStretch(1);
    if (options_.onSearchChanged) {
        search_ = new SearchTextField(options_.searchHint, 20, this);
        auto onSearch = options_.onSearchChanged;
        // textChanged also fires when code sets the text, so the callback runs then too, not just
        // on typing.
        connect(search_, &QLineEdit::textChanged, this, [onSearch](const QString& text) { onSearch(text); });
        row->addWidget(search_);
        row->addSpacing(12);
    }
    if (options_.showDateFilter) {
        dateFilter_ = new DateScopeFilter(options_.dateChoices, options_.lookBack, options_.dateCallbacks, this);
        row->addWidget(dateFilter_);
        row->addSpacing(12);
    }
    if (options_.onAdd) {
        add_ = new IconTileButton(KitIcon::plus, kit_texts::addNew, 40, options_.onAdd, this);
        add_->setObjectName(QStringLiteral("headerAdd"));
        row->addWidget(add_);
        row->addSpacing(12);
    }
    if (options_.choiceFilter) {
        choice_ = new ChoiceFilterMenu(*options_.choiceFilter, options_.choiceCurrent, options_.onChoice, this);
        row->addWidget(choice_);
    }
    if (options_.trailing) {
        row->addSpacing(12);
        // The bar becomes the parent of the caller's widget and deletes it along with itself.
        options_.trailing->setParent(this);
        row->addWidget(options_.trailing);
    }
    setBadgeValue(options_.badgeValue);
    // The badge text is formatted for one locale, so a language change formats the stored number
    // again.
    onLanguageChanged(this, [this] { setBadgeValue(options_.badgeValue); });
    // Comes last because it sizes the title, search field and add button created above.
    applyWidth();
}

// Keeps the number as well as showing it, so that the language handler can format the latest value
// rather than the first one.
void PageHeaderBar::setBadgeValue(double value) {
    options_.badgeValue = value;
    // A count in the screen's digits, as the amounts beside it.
    badge_->setText(options_.badgeIsAmount ? formatTakaAmount(value, currentLocale())
                                           : inScreenDigits(QString::number(value)));
}

// Does nothing on a bar built without the date filter.
void PageHeaderBar::setRange(const DateRange& range) {
    if (dateFilter_) dateFilter_->setRange(range);
}

// Runs again on resize, show and change of parent, so it sets every size from the current width
// and adds nothing up. The search field and the add button are optional and are tested first.
void PageHeaderBar::applyWidth() {
    const double width = windowWidthOf(this);
    title_->setFont(appFont(headerTitleSize(width), 600));
    if (search_) search_->setFixedWidth(int(percentOfWidth(width, 25, 15, 15)));
    if (add_) {
        add_->setFixedWidth(int(headerAddButtonWidth(width)));
        add_->setIconOnly(width < 640);
    }
}

void PageHeaderBar::resizeEvent(QResizeEvent* event) {
    applyWidth();
    QWidget::resizeEvent(event);
}

// A new parent or the first show can put the bar in another window without resizing it, so the
// width is read again here.
bool PageHeaderBar::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) applyWidth();
    return QWidget::event(event);
}

// ---- RowActionMenu ----

std::vector<RowActionItem> rowActionItems(RowPermissions permission, bool isActive, const RowActions& actions,
                                          const std::function<void()>& onPermissionRequired) {
    std::vector<RowActionItem> items;
    // An action without a callback is left out altogether. One that is given but not permitted
    // stays visible, and its press runs onPermissionRequired instead: with onEdit set and isWrite
    // false, "Edit" appears but a press never reaches onEdit.
    auto add = [&](const QString& text, KitIcon icon, QColor colour, const std::function<void()>& action,
                   bool allowed) {
        if (!action) return;
        items.push_back({text, icon, colour, allowed ? action : onPermissionRequired});
    };
    const QColor red = colors::errorRed, orange = colors::warningOrange, green = colors::successGreen;
    if (isActive) {
        // The active row gets a mark without a press in place of the usual actions; of the
        // buttons, just the reminder entry below can follow it.
        items.push_back({QStringLiteral("active"), KitIcon::check, green, {}, true});
    } else {
        if (actions.onActivate)
            add(QStringLiteral("Activate Business"), KitIcon::swap, colors::inactiveIcon, actions.onActivate, true);
        add(QStringLiteral("send Due message"), KitIcon::message, red, actions.onSendDueMessage, permission.isRead);
        add(QStringLiteral("View"), KitIcon::view, orange, actions.onView, permission.isRead);
        add(QStringLiteral("Receive Payments"), KitIcon::payments, Qt::black, actions.onReceivePayments,
            permission.isRead);
        add(QStringLiteral("Edit"), KitIcon::edit, colors::primary, actions.onEdit, permission.isWrite);
        add(QStringLiteral("Print"), KitIcon::print, green, actions.onPrint, permission.isPrint);
        add(QStringLiteral("Unpaid"), KitIcon::undo, orange, actions.onUnpaid, permission.isDelete);
        add(QStringLiteral("Delete"), KitIcon::deleteOutline, red, actions.onDelete, permission.isDelete);
    }
    // Stands outside the branch, so active and inactive rows both offer it, last in the list. Its
    // text goes through tr2(), unlike the fixed English texts above.
    add(tr2(kReminderEntry), KitIcon::alarmAdd, colors::reminderGreen, actions.onReminderEntry, permission.isRead);
    return items;
}

RowActionMenu::RowActionMenu(RowPermissions permission, bool isActive, Actions actions,
                             std::function<void()> onPermissionRequired, QWidget* parent)
    : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    for (RowActionItem& item : rowActionItems(permission, isActive, actions, onPermissionRequired)) {
        // Marks are recorded too, so shownActions() lists "active" although button() finds no
        // button for it.
        shown_ << item.text;
        if (item.isMark) {
            auto* mark = new QLabel(this);
            mark->setObjectName(QStringLiteral("activeMark"));
            mark->setPixmap(kitPixmap(item.icon, item.colour, 20, devicePixelRatioF()));
            row_->addWidget(mark);
            continue;
        }
        auto* button = new QToolButton(this);
        button->setToolTip(item.text);
        // The text doubles as the object name, which is what button() searches for; a caller has
        // to pass exactly the item's text.
        button->setObjectName(item.text);
        button->setIcon(kitIcon(item.icon, item.colour, 20));
        button->setAutoRaise(true);
        // The press can be moved out because the list is a temporary of this loop and is not read
        // again.
        connect(button, &QToolButton::clicked, this, [press = std::move(item.press)] {
            // The press is empty when an action is not permitted and no onPermissionRequired was
            // given; calling an empty std::function would throw.
            if (press) press();
        });
        row_->addWidget(button);
    }
    row_->addStretch(1);
}

QStringList RowActionMenu::shownActions() const { return shown_; }

// Gives null when no button has that text, for instance when its callback was not set.
QToolButton* RowActionMenu::button(const QString& tooltip) const { return findChild<QToolButton*>(tooltip); }

// ---- summaries ----

SummaryAmountRow::SummaryAmountRow(const QString& label, const QString& valueText, const std::optional<QString>& note,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 0);
    auto* labelView = new QLabel(label, this);
    labelView->setFont(appFont(14, 500));
    labelView->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::labelText)));
    // Label, note and value share the same stretch factor, so the row is split in two without a
    // note and in three with one.
    row->addWidget(labelView, 1, Qt::AlignTop);
    if (note) {
        auto* noteView = new QLabel(*note, this);
        noteView->setFont(appFont(10));
        noteView->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
        noteView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(noteView, 1);
    }
    auto* value = new QLabel(valueText, this);
    value->setObjectName(QStringLiteral("summaryValue"));
    value->setFont(appFont(14, 500));
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(value, 1);
}

// Three states: no tone is black, true is the positive colour, false is the alert red.
QColor summaryToneColour(std::optional<bool> tone) {
    if (!tone) return Qt::black;
    return *tone ? colors::positive : colors::alertRed;
}

AmountSummaryStrip::AmountSummaryStrip(const std::vector<SummaryEntry>& entries, QWidget* parent)
    : AccentCard(AccentCard::Options{.innerSpacing = QMargins(8, 8, 8, 8)}, parent) {
    // The tiles go onto further lines when the window has no room for them side by side.
    auto* row = new TileGridLayout(nullptr, 5);
    for (const SummaryEntry& entry : entries) {
        auto* tile = new QFrame(this);
        tile->setObjectName(QStringLiteral("summaryTile"));
        // The #summaryTile selector keeps the background and the rounding on the tile; a bare rule
        // would also reach the labels inside it.
        tile->setStyleSheet(
            QStringLiteral("#summaryTile { background: %1; border-radius: 12px; }").arg(css(colors::softFill)));
        auto* column = new QVBoxLayout(tile);
        auto* label = new QLabel(entry.label, tile);
        label->setObjectName(QStringLiteral("summaryTileLabel"));
        label->setFont(appFont(14));
        label->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(formatAmountPlain(entry.value, currentLocale()), tile);
        value->setObjectName(QStringLiteral("summaryTileValue"));
        value->setFont(appFont(14, 500));
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QStringLiteral("color: %1;").arg(summaryToneColour(entry.tone).name()));
        column->addWidget(label);
        column->addWidget(value);
        row->addWidget(tile);
    }
    contentLayout()->addLayout(row);
}

// Writes new entries into the tiles of an existing strip. False means the strip cannot take them,
// so the caller needs a new one; null is answered the same way.
bool showSummaryEntries(AccentCard* strip, const std::vector<SummaryEntry>& entries) {
    if (!strip) return false;
    const QList<QFrame*> tiles = strip->findChildren<QFrame*>(QStringLiteral("summaryTile"));
    // Checked before anything is written: three tiles and four entries give false and leave the
    // old amounts showing. No tiles and no entries match and give true.
    if (tiles.size() != qsizetype(entries.size())) return false;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        auto* label = tiles[i]->findChild<QLabel*>(QStringLiteral("summaryTileLabel"));
        auto* value = tiles[i]->findChild<QLabel*>(QStringLiteral("summaryTileValue"));
        if (!label || !value) return false;
        // Tiles and entries are paired by position, which relies on the tiles being found in the
        // order they were created.
        const SummaryEntry& entry = entries[size_t(i)];
        label->setText(entry.label);
        value->setText(formatAmountPlain(entry.value, currentLocale()));
        // The colour is set again along with the amount, since the tone may have changed, say from
        // true to false.
        value->setStyleSheet(QStringLiteral("color: %1;").arg(summaryToneColour(entry.tone).name()));
    }
    return true;
}

}  // namespace uikit
