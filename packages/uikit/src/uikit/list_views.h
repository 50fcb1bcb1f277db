#pragma once
// Views of list and detail screens: the party balance line, the table-style drop-down, the
// category tree, the discount pair of the line editor, report and summary headers, and the
// progress views of long jobs.
#include <QColor>
#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dropdowns.h"
#include "uikit/headers.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

class QProgressBar;

namespace uikit {

// "Receivable = ৳ 500" in green or "Payable = ৳ 120.5" in red; empty when they cancel out.
struct PartyBalanceText {
    QString text;
    QColor colour;
};
PartyBalanceText partyBalanceText(double receivable, double payable, const QLocale& locale, int decimalDigits = 2);

// Name and phone on the left, the net balance on the right.
class PartyBalanceLine : public QWidget {
public:
    explicit PartyBalanceLine(const QString& partyName, const QString& mobile, double receivable, double payable,
                              int decimalDigits = 2, QWidget* parent = nullptr);
};

// A column of a table-style drop-down: header, relative width, cell text of an entry.
struct DropdownTableColumn {
    QString header;
    double width = 1;
    std::function<QString(int entryIndex)> cellText;
};

// A searchable drop-down whose matches show as rows of small table cells under a header
// row (no header for a single column).
class SupplierTableDropdown : public QWidget {
    Q_OBJECT
public:
    SupplierTableDropdown(Tx label, std::vector<DropdownTableColumn> columns, QWidget* parent = nullptr);
    SearchableDropdown* dropdown() const { return dropdown_; }
    QWidget* headerRow() const { return header_; }
    // Column shares by rounded relative width.
    static std::vector<int> columnShares(const std::vector<DropdownTableColumn>& columns);

private:
    std::vector<DropdownTableColumn> columns_;
    SearchableDropdown* dropdown_;
    QWidget* header_ = nullptr;
};

struct CategoryNode {
    QString id;
    QString name;
    bool isGlobal = false;
    QString parentId;
};

// The categories whose parent is `parentId`, in list order.
std::vector<CategoryNode> childCategories(const std::vector<CategoryNode>& all, const QString& parentId);

// The tree of categories with a menu of actions per node. Children are rebuilt from the
// current list on every expand; a missing right turns the action into its refusal.
class CategoryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const CategoryNode&)> onDelete, onEdit, onAddChild, onTap;
        std::function<void()> onNoEditAccess, onNoDeleteAccess;
    };
    CategoryTreeView(RowPermissions permission, Callbacks callbacks, QWidget* parent = nullptr);
    // The screen's full category list (the roots are those without a parent).
    void setCategories(std::vector<CategoryNode> categories);
    // The actions a node's menu offers.
    static std::vector<OptionKey> nodeActions(const CategoryNode& node);
    void runAction(const CategoryNode& node, OptionKey action);
    QTreeWidgetItem* itemFor(const QString& id) const;

private:
    void fill(QTreeWidgetItem* parent, const QString& parentId);
    QTreeWidgetItem* makeItem(const CategoryNode& node);
    RowPermissions permission_;
    Callbacks callbacks_;
    std::vector<CategoryNode> categories_;
};

// Display form of a number in the discount fields.
QString discountDisplayText(double value);

// The percent and amount discount fields of the line editor. The screen state holds the
// numbers; the fields follow it after the current event, so each follows the other when
// the state recomputes one from the other. Only the user's edits are reported: the texts the
// fields are given back never come round again as typing.
class LineEditorFields : public QWidget {
    Q_OBJECT
public:
    explicit LineEditorFields(QWidget* parent = nullptr);
    // The state's values: percent, amount and the base (sub total).
    void setState(double percent, double amount, double baseAmount);
    LabeledTextField* percentField() const { return percent_; }
    LabeledTextField* amountField() const { return amount_; }
    // The width at which both fields show their labels whole.
    int labelsWidth() const;

signals:
    // The user's edits only, as the number readers take them.
    void percentChanged(const QString& text);
    void amountChanged(const QString& text);

private:
    // Shows the latest state given: a write still waiting takes the values of a later call.
    void showState();
    LabeledTextField* percent_;
    LabeledTextField* amount_;
    double base_ = 0;
    double percentValue_ = 0;
    double amountValue_ = 0;
    bool showPending_ = false;
};

// The header card of a report: title, search and "Export PDF".
class ReportScaffold : public AccentCard {
    Q_OBJECT
public:
    ReportScaffold(const QString& title, std::function<void()> onExportPdf,
                   std::function<void(const QString&)> onSearchChanged, QWidget* parent = nullptr);
    SearchTextField* searchField() const { return search_; }
    QWidget* exportButton() const { return export_; }

private:
    SearchTextField* search_;
    QWidget* export_;
};

// A title and a formatted value, in an accent card unless plain; tappable.
AccentCard* summaryAmountTile(const QString& title, const QString& valueText, QColor valueColour,
                              std::function<void()> onTap, QWidget* parent = nullptr);

// The summary tile with its optional icon badge before the title and arrow badge after
// the value; without plain it sits in a primary accent card. The whole tile is tappable.
class SummaryAmountTile : public QWidget {
public:
    struct Options {
        QString title;
        QString valueText;  // already formatted
        bool showIcon = false;
        QColor valueColour = colors::onSurface;
        bool showArrow = false;
        QString iconAsset;  // a kit SVG, e.g. kArrowUpRightAsset
        QColor iconColour = colors::primary;
        std::function<void()> onTap;
        bool plain = false;
    };
    explicit SummaryAmountTile(Options options, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }
    QLabel* iconBadge() const { return icon_; }  // null without showIcon
    QLabel* arrow() const { return arrow_; }     // null without showArrow
    AccentCard* card() const { return card_; }   // null when plain

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    QLabel* title_;
    QLabel* value_;
    QLabel* icon_ = nullptr;
    QLabel* arrow_ = nullptr;
    AccentCard* card_ = nullptr;
};

// A column of views in an accent card.
class CardColumn : public AccentCard {
public:
    explicit CardColumn(const std::vector<QWidget*>& children, QWidget* parent = nullptr);
};

// The outlined "Submit" text button, the full-width primary action and the option tile.
class SubmitButton : public QPushButton {
public:
    explicit SubmitButton(std::function<void()> onPressed, QWidget* parent = nullptr);
};
class PrimaryActionButton : public PrimaryButton {
public:
    explicit PrimaryActionButton(Tx label, std::function<void()> onPressed, QWidget* parent = nullptr);
};
class OptionTile : public QPushButton {
public:
    explicit OptionTile(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
};

// done ÷ total kept in [0, 1]; a total of 0 gives 0.
double progressFraction(long long done, long long total);
QString generationProgressText(long long done, long long total);

// An illustration, a yellow bar and "(done/total) Generating...".
class GenerationProgressView : public QWidget {
    Q_OBJECT
public:
    explicit GenerationProgressView(QWidget* parent = nullptr);
    void setProgress(long long done, long long total);
    QProgressBar* bar() const { return bar_; }
    QString text() const;

private:
    QProgressBar* bar_;
    class QLabel* text_;
};

// mobile below 640 of its own width, tablet below 1024, desktop otherwise.
class ResponsiveLayoutSwitch : public QStackedWidget {
    Q_OBJECT
public:
    ResponsiveLayoutSwitch(QWidget* mobile, QWidget* tablet, QWidget* desktop, QWidget* parent = nullptr);
    static int indexForWidth(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The screen's content under a barrier with "Generating PDF..." while busy.
class PdfProgressDialog : public QWidget {
    Q_OBJECT
public:
    explicit PdfProgressDialog(QWidget* child, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const;
    QWidget* barrier() const { return barrier_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* barrier_;
};

}  // namespace uikit
