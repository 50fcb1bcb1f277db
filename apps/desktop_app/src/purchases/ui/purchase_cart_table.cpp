#include "purchases/ui/purchase_cart_table.h"

#include "purchases/data/purchase_totals.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "purchases/ui/purchase_line_details_dialog.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace purchases {

namespace {
QStringList titles() {
    QStringList out;
    for (const uikit::Tx& t : {texts::cartSn, texts::cartName, texts::cartQuantity, texts::cartUnit, texts::cartPrice,
                               texts::cartTotalPrice, texts::cartAction})
        out << uikit::tr2(t);
    return out;
}
QString productNameOf(const PurchaseLine& line) { return line.product ? line.product->name : QString(); }
}  // namespace

PurchaseCartTable::PurchaseCartTable(PurchaseEntryCubit& cubit, QWidget* editFocus, QWidget* parent)
    : QWidget(parent), cubit_(cubit), editFocus_(editFocus) {
    setObjectName(QStringLiteral("purchaseCartTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    empty_ = new QLabel(uikit::tr2(texts::cartEmpty), this);
    empty_->setObjectName(QStringLiteral("purchaseCartEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setContentsMargins(32, 32, 32, 32);
    column->addWidget(empty_, 1);
    table_ = new uikit::FlexTable(titles(), this);
    table_->setObjectName(QStringLiteral("purchaseCart"));
    table_->setFlexes({1, 7, 3, 3, 3, 4, 5});
    // The columns share the width the cart has: nothing to scroll sideways.
    table_->setWidthRule(uikit::FlexTable::WidthRule::fit);
    column->addWidget(table_, 1);

    table_->setRowColor([this](int row) -> std::optional<QColor> {
        // The keyboard selection wins over the line open in the editor.
        if (navigation_.highlighted() == row) return uikit::colors::cartRowHighlight;
        if (isInEditor(row)) return uikit::colors::cartRowInEditor;
        return std::nullopt;
    });
    table_->setOnRowTap([this](int row) {
        table_->view()->setFocus(Qt::MouseFocusReason);
        select(row);
    });
    table_->setKeyHandler([this](QKeyEvent* key) { return onKey(key); });
    table_->view()->installEventFilter(this);
    table_->setRowActions(6, [this](int row) {
        const bool locked = isInEditor(row);
        const QColor grey = uikit::colors::disabledGrey;
        std::vector<uikit::RowActionItem> items;
        items.push_back({uikit::tr2(texts::cartView), uikit::KitIcon::eye, locked ? grey : uikit::colors::primary,
                         [this, row] { viewLine(row); }});
        items.push_back({uikit::tr2(texts::cartEdit), uikit::KitIcon::edit, locked ? grey : uikit::colors::primary,
                         [this, row] { editLine(row); }});
        items.push_back({uikit::tr2(texts::cartDelete), uikit::KitIcon::deleteOutline,
                         locked ? grey : uikit::colors::danger, [this, row] { removeLine(row); }});
        return items;
    });

    table_->setVisible(false);
    uikit::onLanguageChanged(this, [this] {
        table_->sourceModel()->setColumnTitles(titles());
        empty_->setText(uikit::tr2(texts::cartEmpty));
        table_->view()->viewport()->update();
    });
    watch_ = cubit_.subscribe([this](const PurchaseEntryState& s) { follow(s); });
    follow(cubit_.state());
}

bool PurchaseCartTable::isInEditor(int row) const {
    return row >= 0 && row < int(lines_.size()) && !editingId_.isEmpty() && lines_[size_t(row)].id == editingId_;
}

void PurchaseCartTable::follow(const PurchaseEntryState& state) {
    const QString editing = state.editingLine ? state.editedLine.id : QString();
    if (state.lines == lines_ && editing == editingId_ && state.decimalPlaces == decimals_ && !lines_.empty()) return;
    lines_ = state.lines;
    editingId_ = editing;
    decimals_ = state.decimalPlaces;
    const bool empty = lines_.empty();
    empty_->setVisible(empty);
    table_->setVisible(!empty);
    navigation_.setRowCount(int(lines_.size()));
    const int d = decimals_;
    auto items = std::make_shared<const std::vector<PurchaseLine>>(lines_);
    table_->setSource(uikit::tableRowSource(
        items,
        [d](const PurchaseLine& line, int row, int column) -> uikit::TableCell {
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                case 0:
                    return {uikit::formatCountOnScreen(row + 1), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 1:
                    return {productNameOf(line), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 500};
                case 2:
                    return {uikit::formatAmountPlain(line.quantity, locale, 2)};
                case 3:
                    return {line.unit ? line.unit->name : QString()};
                case 4:
                    return {uikit::formatTakaAmount(line.price, locale, d)};
                case 5:
                    return {uikit::formatTakaAmount(purchaseLineSubtotal(line), locale, d), std::nullopt,
                            Qt::AlignCenter, uikit::colors::primary, 700};
                default:
                    return {QString()};
            }
        },
        [](const PurchaseLine& line) { return line.id; }));
    table_->view()->viewport()->update();
}

void PurchaseCartTable::select(int row) {
    if (lines_.empty()) return;
    navigation_.highlight(row);
    if (const std::optional<int> at = navigation_.highlighted()) {
        const QModelIndex index = table_->view()->model()->index(*at, 0);
        table_->view()->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    table_->view()->viewport()->update();
}

bool PurchaseCartTable::onKey(QKeyEvent* key) {
    if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) return false;
    if (lines_.empty()) return true;
    navigation_.move(key->key() == Qt::Key_Down ? 1 : -1);
    select(*navigation_.highlighted());
    return true;
}

bool PurchaseCartTable::eventFilter(QObject* watched, QEvent* event) {
    // Entering the table selects its first row when none is selected.
    if (watched == table_->view() && event->type() == QEvent::FocusIn && !navigation_.highlighted()) {
        navigation_.onFocusGained();
        table_->view()->viewport()->update();
    }
    return QWidget::eventFilter(watched, event);
}

void PurchaseCartTable::viewLine(int row) {
    if (row < 0 || row >= int(lines_.size())) return;
    const PurchaseLine line = lines_[size_t(row)];
    const QString name = productNameOf(line);
    QPointer<PurchaseCartTable> self(this);
    showPurchaseLineDetailsDialog(line, uikit::DateType::simpleDate, this, [self, line, name] {
        if (!self) return;
        uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<PurchaseLine>{line, name, std::nullopt,
                                                                              [self](const PurchaseLine& l) {
                                                                                  if (self)
                                                                                      self->cubit_.removePurchaseLine(l);
                                                                              }},
                                self);
    });
}

void PurchaseCartTable::editLine(int row) {
    if (row < 0 || row >= int(lines_.size()) || isInEditor(row)) return;
    cubit_.editPurchaseLine(lines_[size_t(row)]);
    if (editFocus_) editFocus_->setFocus();
}

void PurchaseCartTable::removeLine(int row) {
    if (row < 0 || row >= int(lines_.size()) || isInEditor(row)) return;
    const PurchaseLine line = lines_[size_t(row)];
    const QString name = productNameOf(line);
    QPointer<PurchaseCartTable> self(this);
    // The question names the product in its message, with no name of its own.
    uikit::showDeleteDialog(
        uikit::DeleteConfirmationDialog<PurchaseLine>{
            line, QString(), uikit::tr2(texts::cartRemovePrefix) + name + uikit::tr2(texts::cartRemoveSuffix),
            [self](const PurchaseLine& l) {
                if (self) self->cubit_.removePurchaseLine(l);
            }},
        this);
}

}  // namespace purchases
