#include "sales/ui/sale_cart_table.h"

#include "sales/state/sale_totals.h"
#include "sales/ui/line_details_dialog.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace sales {

namespace {
inline constexpr uikit::Tx kCartEmpty{"No Product Added!", "কোন পণ্য যোগ করা হয়নি!"};
inline constexpr uikit::Tx kCartSn{"SN", "SN"};
inline constexpr uikit::Tx kCartName{"Name", "নাম"};
inline constexpr uikit::Tx kCartQuantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx kCartUnit{"Unit", "ইউনিট"};
inline constexpr uikit::Tx kCartPrice{"Price", "দাম"};
inline constexpr uikit::Tx kCartTotalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx kCartAction{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx kCartView{"View", "দেখুন"};
inline constexpr uikit::Tx kCartEdit{"Edit", "এডিট"};
inline constexpr uikit::Tx kCartRemove{"Remove", "রিমুভ করুন"};
inline constexpr uikit::Tx kCartRemoveFromList{"Remove %1 from the list!", "তালিকা থেকে %1 সরিয়ে ফেলবেন!"};

QString itemNameOf(const SaleLine& line) {
    if (line.product && !line.product->name.isEmpty()) return line.product->name;
    if (line.service && !line.service->name.isEmpty()) return line.service->name;
    return uikit::textOrNA(QString());
}
}  // namespace

SaleCartTable::SaleCartTable(SaleEntryCubit& cubit, QWidget* returnFocus, QWidget* editFocus, QWidget* parent)
    : QWidget(parent),
      cubit_(cubit),
      returnFocus_(returnFocus),
      editFocus_(editFocus) {
    setObjectName(QStringLiteral("saleCartTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    empty_ = new QLabel(this);
    uikit::bindText(empty_, kCartEmpty);
    empty_->setObjectName(QStringLiteral("cartEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_, 1);
    const auto titles = [] {
        return QStringList{uikit::tr2(kCartSn),    uikit::tr2(kCartName),       uikit::tr2(kCartQuantity),
                           uikit::tr2(kCartUnit),  uikit::tr2(kCartPrice),      uikit::tr2(kCartTotalPrice),
                           uikit::tr2(kCartAction)};
    };
    table_ = new uikit::FlexTable(titles(), this);
    connect(&uikit::LanguageController::instance(), &uikit::LanguageController::languageChanged, table_,
            [this, titles] { table_->sourceModel()->setColumnTitles(titles()); });
    table_->setObjectName(QStringLiteral("cartTable"));
    table_->setFlexes({1, 7, 3, 3, 3, 4, 5});
    // The columns share the width the cart has: nothing to scroll sideways.
    table_->setWidthRule(uikit::FlexTable::WidthRule::fit);
    column->addWidget(table_, 1);

    table_->setRowColor([this](int row) -> std::optional<QColor> {
        if (navigation_.highlighted() == row) return uikit::colors::cartRowHighlight;
        if (isInEditor(row)) return uikit::colors::cartRowInEditor;
        return std::nullopt;
    });
    table_->setOnRowTap([this](int row) {
        table_->view()->setFocus(Qt::MouseFocusReason);
        highlight(row);
    });
    table_->setKeyHandler([this](QKeyEvent* key) { return onKey(key); });
    table_->view()->installEventFilter(this);
    table_->setRowActions(6, [this](int row) {
        const bool locked = isInEditor(row);
        const QColor grey = uikit::colors::disabledGrey;
        std::vector<uikit::RowActionItem> items;
        items.push_back({uikit::tr2(kCartView), uikit::KitIcon::eye, locked ? grey : uikit::colors::primary,
                         [this, row] { viewLine(row); }});
        items.push_back({uikit::tr2(kCartEdit), uikit::KitIcon::edit, locked ? grey : uikit::colors::primary,
                         [this, row] { editLine(row); }});
        items.push_back({uikit::tr2(kCartRemove), uikit::KitIcon::deleteOutline, locked ? grey : uikit::colors::danger,
                         [this, row] { removeLine(row); }});
        return items;
    });

    // An empty first state changes nothing in follow(): start as the empty cart.
    table_->setVisible(false);
    watch_ = cubit_.subscribe([this](const SaleEntryState& s) { follow(s); });
    follow(cubit_.state());
}

QString SaleCartTable::productNameOf(const SaleLine& line) const {
    return uikit::textOrNA(line.product ? line.product->name : QString());
}

bool SaleCartTable::isInEditor(int row) const {
    return row >= 0 && row < int(lines_.size()) && !editingId_.isEmpty() && lines_[size_t(row)].id == editingId_;
}

void SaleCartTable::follow(const SaleEntryState& state) {
    const QString editing = state.isEditingLine ? state.editingLine.id : QString();
    if (state.lines == lines_ && editing == editingId_) return;
    lines_ = state.lines;
    editingId_ = editing;
    const bool empty = lines_.empty();
    empty_->setVisible(empty);
    table_->setVisible(!empty);
    navigation_.setRowCount(int(lines_.size()));
    const int d = state.decimalPoint;
    auto items = std::make_shared<const std::vector<SaleLine>>(lines_);
    table_->setSource(uikit::tableRowSource(
        items,
        [d](const SaleLine& line, int row, int column) -> uikit::TableCell {
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                case 0:
                    return {uikit::formatCountOnScreen(row + 1), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 1:
                    return {itemNameOf(line), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 500};
                case 2:
                    return {uikit::formatAmountPlain(line.quantity, locale, d)};
                case 3:
                    return {uikit::textOrNA(line.unit ? line.unit->name : QString())};
                case 4:
                    return {uikit::formatAmountPlain(line.price, locale, d)};
                case 5:
                    return {uikit::formatAmountPlain(saleLineTotal(line, d), locale, d), std::nullopt, Qt::AlignCenter,
                            uikit::colors::primary, 700};
                default:
                    return {QString()};
            }
        },
        [](const SaleLine& line) { return line.id; }));
    table_->view()->viewport()->update();
}

void SaleCartTable::highlight(int row) {
    if (lines_.empty()) return;
    navigation_.highlight(row);
    if (const std::optional<int> at = navigation_.highlighted()) {
        const QModelIndex index = table_->view()->model()->index(*at, 0);
        table_->view()->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    table_->view()->viewport()->update();
}

bool SaleCartTable::onKey(QKeyEvent* key) {
    if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) return false;
    // A held key repeats its press: only the first one moves.
    if (key->isAutoRepeat()) return true;
    if (lines_.empty()) return true;
    navigation_.move(key->key() == Qt::Key_Down ? 1 : -1);
    highlight(*navigation_.highlighted());
    return true;
}

bool SaleCartTable::eventFilter(QObject* watched, QEvent* event) {
    // Entering the table highlights its first row when none is highlighted.
    if (watched == table_->view() && event->type() == QEvent::FocusIn && !navigation_.highlighted()) {
        navigation_.onFocusGained();
        table_->view()->viewport()->update();
    }
    return QWidget::eventFilter(watched, event);
}

void SaleCartTable::viewLine(int row) {
    if (row < 0 || row >= int(lines_.size())) return;
    const SaleLine line = lines_[size_t(row)];
    const QString name = productNameOf(line);
    QPointer<SaleCartTable> self(this);
    showSaleLineDetailsDialog(
        line, cubit_.state().decimalPoint, this,
        [self, line, name] {
            if (!self) return;
            uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<SaleLine>{line, name, std::nullopt,
                                                                              [self](const SaleLine& l) {
                                                                                  if (self) self->cubit_.removeLine(l);
                                                                              }},
                                    self, [self] {
                                        if (self && self->returnFocus_) self->returnFocus_->setFocus();
                                    });
        },
        [self] {
            if (self && self->returnFocus_) self->returnFocus_->setFocus();
        });
}

void SaleCartTable::editLine(int row) {
    if (row < 0 || row >= int(lines_.size()) || isInEditor(row)) return;
    cubit_.editSaleLine(lines_[size_t(row)]);
    if (editFocus_) editFocus_->setFocus();
}

void SaleCartTable::removeLine(int row) {
    if (row < 0 || row >= int(lines_.size()) || isInEditor(row)) return;
    const SaleLine line = lines_[size_t(row)];
    const QString name = productNameOf(line);
    QPointer<SaleCartTable> self(this);
    uikit::showDeleteDialog(
        uikit::DeleteConfirmationDialog<SaleLine>{line, name, uikit::tr2(kCartRemoveFromList).arg(name),
                                                  [self](const SaleLine& l) {
                                                      if (self) self->cubit_.removeLine(l);
                                                  }},
        this, [self] {
            if (self && self->returnFocus_) self->returnFocus_->setFocus();
        });
}

}  // namespace sales
