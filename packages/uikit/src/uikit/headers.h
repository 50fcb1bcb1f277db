#pragma once
// The header row of list screens, the report header, the search field, the row action
// buttons and the amount summaries.
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/cards.h"
#include "uikit/filters.h"
#include "uikit/icons.h"

class QHBoxLayout;
class QLabel;

namespace uikit {

class IconTileButton;

// A one-line search box with a search icon that turns primary while focused; the hint is
// "Search" unless given.
class SearchTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchTextField(std::optional<Tx> hint = std::nullopt, double radius = 20, QWidget* parent = nullptr);
    QColor iconColour() const { return iconColour_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setIconColour(QColor colour);
    QAction* icon_;
    QColor iconColour_;
};

// Title font size of the header: 16 at >= 1024, 14 at >= 640, else 12.
double headerTitleSize(double windowWidth);
// Width of the "Add New" tile: 150 at >= 1024, 20 % of the width at >= 640, else 10 %.
double headerAddButtonWidth(double windowWidth);

class PageHeaderBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<Tx> searchHint;
        double badgeValue = 0;
        bool badgeIsAmount = false;
        bool lookBack = true;
        std::function<void()> onAdd;
        std::function<void()> onBack;
        std::function<void(const QString&)> onSearchChanged;
        bool showDateFilter = false;
        DateScopeCallbacks dateCallbacks;
        std::vector<OptionKey> dateChoices;
        std::optional<std::vector<OptionKey>> choiceFilter;
        OptionKey choiceCurrent = OptionKey::all;
        std::function<void(OptionKey)> onChoice;
        QWidget* trailing = nullptr;
    };
    explicit PageHeaderBar(Options options, QWidget* parent = nullptr);

    void setBadgeValue(double value);
    void setRange(const DateRange& range);
    QLabel* titleLabel() const { return title_; }
    StatusBadge* badge() const { return badge_; }
    SearchTextField* searchField() const { return search_; }
    DateScopeFilter* dateFilter() const { return dateFilter_; }
    IconTileButton* addButton() const { return add_; }
    ChoiceFilterMenu* choiceFilter() const { return choice_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyWidth();
    Options options_;
    QLabel* title_;
    StatusBadge* badge_;
    SearchTextField* search_ = nullptr;
    DateScopeFilter* dateFilter_ = nullptr;
    IconTileButton* add_ = nullptr;
    ChoiceFilterMenu* choice_ = nullptr;
};

// The rights of the screen's menu for the user's role.
struct RowPermissions {
    bool isRead = false;
    bool isWrite = false;
    bool isDelete = false;
    bool isPrint = false;
};

// The callbacks of a list row's actions; each shown only when given.
struct RowActions {
    std::function<void()> onActivate, onView, onReceivePayments, onEdit, onPrint, onDelete, onSendDueMessage,
        onReminderEntry, onUnpaid;
};

// One shown row action: its text (the tooltip), icon and colour, and what a press runs (the
// screen's callback, or the permission refusal when the right is missing). The active row's
// check mark is an item named "active" that runs nothing.
struct RowActionItem {
    QString text;
    KitIcon icon{};
    QColor colour;
    std::function<void()> press;
    bool isMark = false;
};
// The shown actions of a row, in the order the row shows them.
std::vector<RowActionItem> rowActionItems(RowPermissions permission, bool isActive, const RowActions& actions,
                                          const std::function<void()>& onPermissionRequired);

// The icon buttons at the end of a list row. A missing right keeps the button and turns
// its press into the permission refusal the screen gives. Tables draw the same actions
// through their action column instead (no widget per row).
class RowActionMenu : public QWidget {
    Q_OBJECT
public:
    using Actions = RowActions;
    RowActionMenu(RowPermissions permission, bool isActive, Actions actions, std::function<void()> onPermissionRequired,
                  QWidget* parent = nullptr);
    // The tooltips of the shown buttons, in order ("active" for the check mark).
    QStringList shownActions() const;
    QToolButton* button(const QString& tooltip) const;

private:
    QHBoxLayout* row_;
    QStringList shown_;
};

// Label, optional note and value in three equal shares.
class SummaryAmountRow : public QWidget {
public:
    explicit SummaryAmountRow(const QString& label, const QString& valueText,
                              const std::optional<QString>& note = std::nullopt, QWidget* parent = nullptr);
};

// Equal tiles of label and plain amount; tone true green, false red, absent black.
struct SummaryEntry {
    std::optional<bool> tone;
    QString label;
    double value = 0;
};
QColor summaryToneColour(std::optional<bool> tone);
class AmountSummaryStrip : public AccentCard {
public:
    explicit AmountSummaryStrip(const std::vector<SummaryEntry>& entries, QWidget* parent = nullptr);
};
// Shows `entries` in a strip of as many tiles, in place (its tiles keep their geometry); false
// when the strip has another number of tiles.
bool showSummaryEntries(AccentCard* strip, const std::vector<SummaryEntry>& entries);

}  // namespace uikit
