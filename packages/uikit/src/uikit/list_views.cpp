/*
 * Builds the shared widgets for party balances, table-like dropdowns, the category tree, discount
 * editing, report headers, summary tiles and progress, with small helper functions that work out
 * their texts and numbers. Data goes in through constructors and setters, and what the user does
 * comes out through callbacks or signals. The category tree keeps one flat list and makes the
 * items of a level from it when its parent is expanded. The discount fields store the numbers they
 * are given and write them to the screen in a later turn of the event loop. Several widths and
 * font sizes are read from the parent's window once, at construction.
 */
#include "uikit/list_views.h"

#include "uikit/amount_input_field.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "uikit/assets.h"
#include "uikit/buttons.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/white_card.h"
#include "uikit/list_views_texts.h"

namespace uikit {

namespace {
// Draws "a\tb\tc" as cells of the given shares.
class ColumnsDelegate : public QStyledItemDelegate {
public:
    ColumnsDelegate(std::vector<int> shares, QObject* parent)
        : QStyledItemDelegate(parent),
          shares_(std::move(shares)) {}
    // The base paint is not called, so the style draws no selection or hover here; a row is
    // highlighted only through the colour its model gives as BackgroundRole.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid()) p->fillRect(option.rect, background.value<QColor>());
        // The tab is the contract with the row text set in SupplierTableDropdown, which joins its
        // cells with it. Cells beyond the number of shares are not drawn, and missing ones leave
        // their column blank.
        const QStringList cells = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
        int total = 0;
        for (int s : shares_) total += s;
        // The 12 px inset on both sides equals the margins of the dropdown's header row, so titles
        // and cells start at the same place.
        int x = option.rect.left() + 12;
        const int width = option.rect.width() - 24;
        // The view paints its other rows with the same painter, so the font and pen set here have
        // to be undone at the end.
        p->save();
        p->setFont(appFont(12));
        p->setPen(colors::onSurface);
        for (int i = 0; i < int(shares_.size()) && i < cells.size(); ++i) {
            // Shares are relative: with 400 px to fill, shares 3 and 1 give 300 and 100. Integer
            // division drops the remainder, so shares 1, 1, 1 give 133 each and leave 1 px at the
            // right. The text rectangle is 4 px narrower than its column, which keeps neighbouring
            // cells apart.
            const int w = total > 0 ? width * shares_[i] / total : width;
            const QRect cell(x, option.rect.top(), w - 4, option.rect.height());
            p->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(p->font()).elidedText(cells[i], Qt::ElideRight, cell.width()));
            x += w;
        }
        p->restore();
    }

private:
    std::vector<int> shares_;
};
}  // namespace

// ---- party balance ----

PartyBalanceText partyBalanceText(double receivable, double payable, const QLocale& locale, int decimalDigits) {
    // The sign picks the word and the colour, and the amount is shown without it: receivable 500
    // and payable 800 give -300, shown as "Payable = " and the formatted 300 in red.
    const double net = receivable - payable;
    // The test is on the rounded net, so a difference too small to show counts as settled: 0.004
    // at two digits gives an empty text and an invalid colour, which PartyBalanceLine checks for.
    if (roundHalfAwayFromZero(net, decimalDigits) == 0) return {QString(), QColor()};
    const bool isPayable = net < 0;
    const QString kind = capitalizeFirst(isPayable ? QStringLiteral("payable") : QStringLiteral("receivable"));
    return {kind + QStringLiteral(" = ") + formatTakaAmount(std::abs(net), locale, decimalDigits),
            isPayable ? colors::alertRed : colors::positive};
}

PartyBalanceLine::PartyBalanceLine(const QString& partyName, const QString& mobile, double receivable, double payable,
                                   int decimalDigits, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout();
    auto* name = new QLabel(partyName, this);
    name->setFont(appFont(14, 500));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::labelText)));
    auto* phone = new QLabel(mobile, this);
    phone->setFont(appFont(12));
    left->addWidget(name);
    left->addWidget(phone);
    // The names take the spare width, and the balance keeps the width of its text at the right
    // edge.
    row->addLayout(left, 1);
    const PartyBalanceText balance = partyBalanceText(receivable, payable, currentLocale(), decimalDigits);
    auto* value = new QLabel(balance.text, this);
    value->setObjectName(QStringLiteral("partyBalance"));
    value->setFont(appFont(12));
    // A settled balance has no valid colour, so its empty label keeps the default style.
    if (balance.colour.isValid()) value->setStyleSheet(QStringLiteral("color: %1;").arg(balance.colour.name()));
    row->addWidget(value);
}

// ---- SupplierTableDropdown ----

std::vector<int> SupplierTableDropdown::columnShares(const std::vector<DropdownTableColumn>& columns) {
    // Widths become whole layout shares of at least 1: 2.5 rounds to 3, and 0.3 would round to 0
    // but becomes 1, since a share of 0 would leave the column no room in the delegate.
    std::vector<int> shares;
    for (const DropdownTableColumn& column : columns) shares.push_back(std::max(1, int(std::lround(column.width))));
    return shares;
}

SupplierTableDropdown::SupplierTableDropdown(Tx label, std::vector<DropdownTableColumn> columns, QWidget* parent)
    : QWidget(parent),
      columns_(std::move(columns)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const std::vector<int> shares = columnShares(columns_);
    // With a single column there is nothing to tell apart, so no header row is made.
    if (columns_.size() >= 2) {
        header_ = new QWidget(this);
        header_->setObjectName(QStringLiteral("tableDropdownHeader"));
        auto* row = new QHBoxLayout(header_);
        row->setContentsMargins(12, 0, 12, 0);
        for (int i = 0; i < int(columns_.size()); ++i) {
            auto* title = new QLabel(columns_[i].header, header_);
            title->setFont(appFont(10, 600));
            title->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
            // The same shares go to the delegate below; header and rows stay aligned only while
            // both use columnShares.
            row->addWidget(title, shares[i]);
        }
        column->addWidget(header_);
    }
    dropdown_ = new SearchableDropdown(label, this);
    // The row text keeps its own copy of the columns and so does not reach back into this widget.
    auto columnsCopy = columns_;
    dropdown_->setRowText([columnsCopy](int entry) {
        QStringList cells;
        // A column without a text function still adds an empty cell, because leaving it out would
        // move the later cells one column to the left.
        for (const DropdownTableColumn& c : columnsCopy) cells << (c.cellText ? c.cellText(entry) : QString());
        return cells.join(QLatin1Char('\t'));
    });
    // A view does not take ownership of its delegate, so the list view is made its parent to have
    // it deleted along with the view.
    dropdown_->listView()->setItemDelegate(new ColumnsDelegate(shares, dropdown_->listView()));
    column->addWidget(dropdown_);
}

// ---- CategoryTreeView ----

std::vector<CategoryNode> childCategories(const std::vector<CategoryNode>& all, const QString& parentId) {
    // Gives direct children only, in the order of the list. The tree starts from the empty parent
    // id, so a node is reachable only if its chain of parents leads up to a node with an empty
    // parentId.
    std::vector<CategoryNode> children;
    for (const CategoryNode& node : all)
        if (node.parentId == parentId) children.push_back(node);
    return children;
}

CategoryTreeView::CategoryTreeView(RowPermissions permission, Callbacks callbacks, QWidget* parent)
    : QTreeWidget(parent),
      permission_(permission),
      callbacks_(std::move(callbacks)) {
    setColumnCount(2);
    setHeaderHidden(true);
    setIndentation(40);
    // A stretched last section would override the fixed 40 px of the menu column; the name column
    // is the one that takes the spare width.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->resizeSection(1, 40);
    setStyleSheet(QStringLiteral(
                      "QTreeWidget::item { min-height: 40px; } QTreeWidget::item:has-children:open { background: %1; }")
                      .arg(css(colors::softFill)));
    // The first expansion removes the placeholder that fill added, and later ones remove the real
    // children. Since the items below are made anew, deeper levels that were open come back
    // closed.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Rebuilt from the current list, so a child added elsewhere shows up.
        qDeleteAll(item->takeChildren());
        fill(item, item->data(0, Qt::UserRole).toString());
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        // Column 1 holds the menu button, so only a click on the name counts as a tap on the
        // category.
        if (column != 0 || !callbacks_.onTap) return;
        for (const CategoryNode& node : categories_)
            if (node.id == item->data(0, Qt::UserRole).toString()) callbacks_.onTap(node);
    });
}

// The order here is the order of the menu: fill turns the chosen menu index back into an action
// through this same list. A global category can be given children but is not edited or deleted.
std::vector<OptionKey> CategoryTreeView::nodeActions(const CategoryNode& node) {
    if (node.isGlobal) return {OptionKey::addChild};
    return {OptionKey::addChild, OptionKey::edit, OptionKey::delete_};
}

// The right is checked when the action is chosen, so the menu offers it even to a user without the
// right, who then gets the refusal callback instead. Editing and adding a child both need the
// write right.
void CategoryTreeView::runAction(const CategoryNode& node, OptionKey action) {
    switch (action) {
        case OptionKey::delete_:
            if (!permission_.isDelete) {
                if (callbacks_.onNoDeleteAccess) callbacks_.onNoDeleteAccess();
                return;
            }
            if (callbacks_.onDelete) callbacks_.onDelete(node);
            return;
        case OptionKey::edit:
        case OptionKey::addChild: {
            if (!permission_.isWrite) {
                if (callbacks_.onNoEditAccess) callbacks_.onNoEditAccess();
                return;
            }
            const auto& target = action == OptionKey::edit ? callbacks_.onEdit : callbacks_.onAddChild;
            if (target) target(node);
            return;
        }
        // Other option keys do not come from nodeActions and do nothing.
        default:
            return;
    }
}

void CategoryTreeView::setCategories(std::vector<CategoryNode> categories) {
    // The list has to be stored before filling, because fill and makeItem both look up children in
    // categories_. Clearing drops the old items, so the tree comes back with its top level closed.
    categories_ = std::move(categories);
    clear();
    fill(nullptr, QString());
}

// The new item has no owner yet; fill hands it to its parent item or to the tree.
QTreeWidgetItem* CategoryTreeView::makeItem(const CategoryNode& node) {
    auto* item = new QTreeWidgetItem();
    item->setText(0, node.name);
    item->setFont(0, appFont(14, 500));
    // The id is the only link from an item back to its node: expanding, tapping and itemFor read
    // it from here.
    item->setData(0, Qt::UserRole, node.id);
    // Shown expandable when it has children now; the children come on expand.
    item->setChildIndicatorPolicy(childCategories(categories_, node.id).empty() ? QTreeWidgetItem::DontShowIndicator
                                                                                : QTreeWidgetItem::ShowIndicator);
    return item;
}

// Fills a single level, below `parent` or at the top when it is null. Deeper levels wait for their
// own expansion, so opening the tree does not build a menu for each category.
void CategoryTreeView::fill(QTreeWidgetItem* parent, const QString& parentId) {
    for (const CategoryNode& node : childCategories(categories_, parentId)) {
        QTreeWidgetItem* item = makeItem(node);
        if (parent)
            parent->addChild(item);
        else
            addTopLevelItem(item);
        const std::vector<OptionKey> actions = nodeActions(node);
        // The menu holds copies of the node and its actions, so a callback gets the category as it
        // was when this row was made.
        auto* menu =
            new FormSettingMenu(actions, [this, node, actions](int index) { runAction(node, actions[index]); });
        menu->setObjectName(QStringLiteral("categoryMenu_") + node.id);
        menu->setIcon(kitIcon(KitIcon::moreVert, colors::secondaryText, 20));
        // A widget can be set only on an item that is already in the tree, so this must come after
        // the item is added. The tree then owns the menu.
        setItemWidget(item, 1, menu);
        if (!childCategories(categories_, node.id).empty())
            item->addChild(new QTreeWidgetItem());  // placeholder until expanded
    }
}

// Searches breadth first through the items made so far. A category whose parent has not been
// expanded yet has no item, so the answer is null although the category is in the list.
QTreeWidgetItem* CategoryTreeView::itemFor(const QString& id) const {
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < topLevelItemCount(); ++i) pending << topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeFirst();
        if (item->data(0, Qt::UserRole).toString() == id) return item;
        for (int i = 0; i < item->childCount(); ++i) pending << item->child(i);
    }
    return nullptr;
}

// ---- LineEditorFields ----

QString discountDisplayText(double value) { return formatNumberForDisplay(value); }

// The width that both floating labels need side by side: labels of 90 and 70 with the row's
// spacing of 8 give 168.
int LineEditorFields::labelsWidth() const {
    return percent_->floatingLabelWidth() + amount_->floatingLabelWidth() + layout()->spacing();
}

LineEditorFields::LineEditorFields(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    LabeledTextField::Options options;
    percent_ = new LabeledTextField(kDiscountPercent, options, this);
    amount_ = new LabeledTextField(kDiscountPrice, options, this);
    percent_->setObjectName(QStringLiteral("discountPercent"));
    amount_->setObjectName(QStringLiteral("discountAmount"));
    // The kit's amount rule: digits with at most one point, no minus; a refused key says why.
    for (LabeledTextField* field : {percent_, amount_}) applyAmountInputRule(field, {.decimals = 6, .latinDigits = true});
    percent_->setValidator([](const QString& t) { return discountPercentValidator(normalizedAmountText(t)); });
    // The base is read at each check, so a new base from setState applies without setting another
    // validator. It is passed as text with six decimals, as many as the input rule allows.
    amount_->setValidator([this](const QString& t) {
        return discountAmountValidator(normalizedAmountText(t), QString::number(base_, 'f', 6));
    });
    // The signals carry the text in the same normalised form that the validators check, so the
    // receiver and the check read the same number.
    connect(percent_, &LabeledTextField::textEdited, this,
            [this](const QString& t) { emit percentChanged(normalizedAmountText(t)); });
    connect(amount_, &LabeledTextField::textEdited, this,
            [this](const QString& t) { emit amountChanged(normalizedAmountText(t)); });
    row->addWidget(percent_);
    row->addWidget(amount_);
}

// Keeps the new numbers and leaves the writing to showState. The base takes effect at once, in the
// amount check and in whether the amount can be typed; without a base above 0 there is nothing to
// take a fixed discount from.
void LineEditorFields::setState(double percent, double amount, double baseAmount) {
    base_ = baseAmount;
    amount_->setEnabled(baseAmount > 0);
    percentValue_ = percent;
    amountValue_ = amount;
    // Several calls before the event loop runs lead to one update, which shows the last values
    // because showState reads them when it runs.
    if (showPending_) return;
    showPending_ = true;
    // Passing this widget as the context drops the pending call if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] { showState(); });
}

void LineEditorFields::showState() {
    // Cleared first, so that a setState reached while the texts are being written can schedule
    // another update.
    showPending_ = false;
    // A field that reads as the state's number keeps the text as typed ("1.50", "8.").
    for (auto [field, value] : {std::pair{percent_, percentValue_}, std::pair{amount_, amountValue_}}) {
        // The typed and the wanted number are compared in display form, so a difference that would
        // not show does not rewrite the field. A text that is no number gives an empty string
        // here, and the state's number is written over it.
        const auto typed = parseNumberOrNull(normalizedAmountText(field->text()));
        const QString shown = typed ? discountDisplayText(*typed) : QString();
        const QString wanted = discountDisplayText(value);
        if (shown == wanted) continue;
        field->setText(wanted);
        // The cashier's field put back (emptied, it shows 0): the next key replaces it, never "05".
        if (field->lineEdit()->hasFocus()) field->lineEdit()->selectAll();
    }
}

// ---- report and summary headers ----

ReportScaffold::ReportScaffold(const QString& title, std::function<void()> onExportPdf,
                               std::function<void(const QString&)> onSearchChanged, QWidget* parent)
    : AccentCard(Options{.innerSpacing = QMargins(0, 6, 8, 6)}, parent) {
    auto* row = new QHBoxLayout();
    row->addSpacing(12);
    auto* titleView = new QLabel(title, this);
    titleView->setFont(appFont(14));
    row->addWidget(titleView);
    row->addStretch(1);
    search_ = new SearchTextField(std::nullopt, 20, this);
    // 25 % of the window on desktop and 15 % on tablet and mobile: a 1200 px window gives 300, a
    // 700 px one 105. It is set once and does not follow later resizing.
    search_->setFixedWidth(int(percentOfScreenWidth(parent, 25, 15, 15)));
    connect(search_, &QLineEdit::textChanged, this, [onSearchChanged](const QString& t) {
        if (onSearchChanged) onSearchChanged(t);
    });
    row->addWidget(search_);
    row->addSpacing(8);
    auto* button = new IconTileButton(KitIcon::pdf, kExportPdf, 40, std::move(onExportPdf), this);
    button->setObjectName(QStringLiteral("exportPdf"));
    // Uses the width rule of the page header's add tile: 150 px in a 1200 px window, 140 in a 700
    // px one.
    button->setFixedWidth(int(headerAddButtonWidth(windowWidthOf(parent))));
    export_ = button;
    row->addWidget(button);
    contentLayout()->addLayout(row);
}

AccentCard* summaryAmountTile(const QString& title, const QString& valueText, QColor valueColour,
                              std::function<void()> onTap, QWidget* parent) {
    auto* card = new AccentCard(AccentCard::Options{.innerSpacing = QMargins(12, 8, 12, 8)}, parent);
    auto* row = new QHBoxLayout();
    auto* titleView = new QLabel(title, card);
    titleView->setFont(appFont(14, 500));
    auto* value = new QLabel(valueText, card);
    value->setFont(appFont(14, 500));
    // The colour's name has the form #RRGGBB, so any transparency of `valueColour` is not carried
    // over.
    value->setStyleSheet(QStringLiteral("color: %1;").arg(valueColour.name()));
    row->addWidget(titleView);
    row->addStretch(1);
    row->addWidget(value);
    card->contentLayout()->addLayout(row);
    card->setOnTap(std::move(onTap));
    return card;
}

// Adding the widgets to the card's layout makes the card their parent, so they are deleted with
// it.
CardColumn::CardColumn(const std::vector<QWidget*>& children, QWidget* parent)
    : AccentCard(AccentCard::Options{.innerSpacing = QMargins(8, 8, 8, 8)}, parent) {
    for (QWidget* child : children) contentLayout()->addWidget(child);
}

SubmitButton::SubmitButton(std::function<void()> onPressed, QWidget* parent) : QPushButton(parent) {
    setIcon(kitIcon(KitIcon::playlistCheck, colors::primary, 18));
    bindText(this, kSubmit);
    // 14 on desktop, 10 on tablet and mobile, fixed when the button is made. Without a parent the
    // width is unknown, which counts as desktop.
    setFont(appFont(responsiveDouble(parent, 14, 10, 10), 600));
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid %1;"
                                 " border-radius: 16px; padding: 4px 12px; }")
                      .arg(css(colors::primary)));
    // Calling an empty std::function throws, so a button made without a callback has to test it
    // first.
    QObject::connect(this, &QPushButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
}

PrimaryActionButton::PrimaryActionButton(Tx label, std::function<void()> onPressed, QWidget* parent)
    : PrimaryButton(label, std::move(onPressed), parent) {
    setFixedHeight(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

OptionTile::OptionTile(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QPushButton(label, parent) {
    setFixedHeight(40);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 10px; padding: 0 10px;"
                                 " text-align: left; }")
                      .arg(css(colors::splash), css(colors::onSurface)));
    QObject::connect(this, &QPushButton::clicked, this, [onTap] {
        if (onTap) onTap();
    });
}

// ---- progress ----

double progressFraction(long long done, long long total) {
    // Before the total is known it is 0, and dividing by it must be avoided; the bar then stands
    // at its start.
    if (total <= 0) return 0;
    // The conversion to double matters, since 3 / 4 in whole numbers would be 0 and not 0.75. The
    // clamp keeps the bar full when more is done than was announced.
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

QString generationProgressText(long long done, long long total) {
    return QStringLiteral("(%1/%2) Generating...").arg(done).arg(total);
}

GenerationProgressView::GenerationProgressView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch(1);
    auto* art = new QSvgWidget(assetPath(kLogoAsset), this);
    art->setFixedSize(200, 60);
    column->addWidget(art, 0, Qt::AlignHCenter);
    bar_ = new QProgressBar(this);
    // The range has to match the factor in setProgress; 1000 steps move the bar by tenths of a
    // percent.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(4);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: %1; } QProgressBar::chunk { background: %2; }")
            .arg(css(colors::paleGrey), css(colors::secondary)));
    column->addWidget(bar_);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(appFont(17.5, 700));
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::primary)));
    column->addWidget(text_);
    column->addStretch(1);
    // Runs last because it writes to both the bar and the label; the view starts with "(0/0)
    // Generating...".
    setProgress(0, 0);
}

void GenerationProgressView::setProgress(long long done, long long total) {
    // The fraction is cut to a whole step: 2 of 3 gives 666, and all done gives 1000.
    bar_->setValue(int(progressFraction(done, total) * 1000));
    text_->setText(generationProgressText(done, total));
}

QString GenerationProgressView::text() const { return text_->text(); }

// These steps are 640 and 1024, not the 600 and 840 of layoutTypeForWidth, and the width is that
// of this widget, not of its window. So 639 gives 0, 640 gives 1 and 1024 gives 2.
int ResponsiveLayoutSwitch::indexForWidth(int width) { return width < 640 ? 0 : (width < 1024 ? 1 : 2); }

ResponsiveLayoutSwitch::ResponsiveLayoutSwitch(QWidget* mobile, QWidget* tablet, QWidget* desktop, QWidget* parent)
    : QStackedWidget(parent) {
    // The order of these three calls fixes the page numbers that indexForWidth answers. All three
    // pages exist from the start, so a switch of layout does not rebuild them.
    addWidget(mobile);
    addWidget(tablet);
    addWidget(desktop);
}

void ResponsiveLayoutSwitch::resizeEvent(QResizeEvent* event) {
    setCurrentIndex(indexForWidth(width()));
    QStackedWidget::resizeEvent(event);
}

PdfProgressDialog::PdfProgressDialog(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The barrier is deliberately not in the layout: it lies over the child and the layout would
    // place it below. Its geometry is therefore set by hand in setBusy and resizeEvent.
    barrier_ = new QWidget(this);
    barrier_->setObjectName(QStringLiteral("pdfBarrier"));
    barrier_->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the scrim colour on the barrier alone; a bare rule would pass on to
    // the card and its text.
    barrier_->setStyleSheet(QStringLiteral("#pdfBarrier { background: %1; }").arg(css(colors::lightScrim)));
    auto* centre = new QVBoxLayout(barrier_);
    auto* card = whiteCard(QStringLiteral("pdfCard"), 12, barrier_);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(new ProgressStatusView(ProgressStatusView::loading(), card));
    cardLayout->addSpacing(8);
    auto* text = new QLabel(card);
    bindText(text, kGeneratingPdf);
    cardLayout->addWidget(text);
    centre->addWidget(card, 0, Qt::AlignCenter);
    barrier_->hide();
}

void PdfProgressDialog::setBusy(bool busy) {
    // Sized before it is shown, so that it covers the whole area from the first moment.
    barrier_->setGeometry(rect());
    barrier_->setVisible(busy);
    // Brings the barrier above its siblings, so clicks land on it and not on the child's controls.
    if (busy) barrier_->raise();
}

// Reads the real visibility, so the answer is also false while this widget or its window is
// hidden.
bool PdfProgressDialog::isBusy() const { return barrier_->isVisible(); }

void PdfProgressDialog::resizeEvent(QResizeEvent* event) {
    barrier_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

}  // namespace uikit

#include "uikit/layout.h"
#include "uikit/small_views.h"

namespace uikit {

SummaryAmountTile::SummaryAmountTile(Options options, QWidget* parent)
    : QWidget(parent),
      onTap_(std::move(options.onTap)) {
    setObjectName(QStringLiteral("summaryAmountTile"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    // A plain tile puts its row straight into the outer layout and makes no card; the others place
    // the same row inside an AccentCard.
    if (options.plain) {
        outer->addLayout(row);
    } else {
        card_ = new AccentCard(AccentCard::Options{.innerSpacing = QMargins(12, 8, 12, 8)}, this);
        // The tile takes the taps itself.
        card_->setAttribute(Qt::WA_TransparentForMouseEvents);
        card_->contentLayout()->addLayout(row);
        outer->addWidget(card_);
    }
    // The labels and badges get as parent the widget whose layout holds the row: the card when
    // there is one, else the tile.
    QWidget* host = card_ ? static_cast<QWidget*>(card_) : this;
    // 1.2 % of the window width on desktop, 1.8 % on tablet, 2.5 % on mobile, and never below 10:
    // 1500 px gives 18, 700 px gives 12.6, and 360 px would give 9 but takes 10.
    const double fontSize = std::max(10.0, percentOfScreenWidth(parent ? parent : this, 1.2, 2.5, 1.8));
    if (options.showIcon) {
        icon_ =
            svgIconBadge(options.iconAsset, options.iconColour, windowWidthOf(parent ? parent : this) * 0.004, host);
        icon_->setObjectName(QStringLiteral("summaryTileIcon"));
        row->addWidget(icon_);
        row->addSpacing(24);
    }
    title_ = new QLabel(options.title, host);
    title_->setFont(appFont(fontSize, 500));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::onSurface)));
    // A narrow tile (a grid at 1024 px, less a scroll bar) lays its title over lines, never cuts it.
    title_->setWordWrap(true);
    row->addWidget(title_, 1);
    value_ = new QLabel(options.valueText, host);
    value_->setFont(appFont(fontSize, 500));
    value_->setStyleSheet(QStringLiteral("color: %1;").arg(options.valueColour.name()));
    row->addWidget(value_);
    if (options.showArrow) {
        row->addSpacing(24);
        arrow_ = arrowBadge(24, host);
        row->addWidget(arrow_);
    }
    // Tests the member, since the callback was moved out of `options` in the initialiser list. The
    // hand appears only on a tile that reacts to a tap.
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SummaryAmountTile::mouseReleaseEvent(QMouseEvent* event) {
    // The tap counts on release and only inside the tile, so pressing and then dragging off
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace uikit
