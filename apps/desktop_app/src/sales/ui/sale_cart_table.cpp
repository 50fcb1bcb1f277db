#include "sales/ui/sale_cart_table.h"

#include "sales/state/sale_totals.h"
#include "sales/ui/line_details_dialog.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/theme.h"
#include "sales/ui/sale_cart_table_texts.h"

namespace sales {

namespace {
vouchers::entry::CartTableLook cartLook() {
    vouchers::entry::CartTableLook look;
    look.objectName = QStringLiteral("saleCartTable");
    look.emptyObjectName = QStringLiteral("cartEmpty");
    look.tableObjectName = QStringLiteral("cartTable");
    look.empty = kCartEmpty;
    look.titles = {kCartSn, kCartName, kCartQuantity, kCartUnit, kCartPrice, kCartTotalPrice, kCartAction};
    look.view = kCartView;
    look.edit = kCartEdit;
    look.remove = kCartRemove;
    look.heldArrowRepeats = false;
    return look;
}

QString itemNameOf(const SaleLine& line) {
    if (line.product && !line.product->name.isEmpty()) return line.product->name;
    if (line.service && !line.service->name.isEmpty()) return line.service->name;
    return uikit::textOrNA(QString());
}
QString productNameOf(const SaleLine& line) { return uikit::textOrNA(line.product ? line.product->name : QString()); }
}  // namespace

SaleCartTable::SaleCartTable(SaleEntryCubit& cubit, QWidget* returnFocus, QWidget* editFocus, QWidget* parent)
    : vouchers::entry::CartTable(cartLook(), parent),
      cubit_(cubit),
      returnFocus_(returnFocus),
      editFocus_(editFocus) {
    // An empty first state changes nothing in follow(): the cart starts as the empty one.
    watch_ = cubit_.subscribe([this](const SaleEntryState& s) { follow(s); });
    follow(cubit_.state());
}

void SaleCartTable::follow(const SaleEntryState& state) {
    const QString editing = state.isEditingLine ? state.editingLine.id : QString();
    if (state.lines == lines_ && editing == editingId_) return;
    lines_ = state.lines;
    editingId_ = editing;
    const int d = state.decimalPoint;
    showLines(
        lines_,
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
        [](const SaleLine& line) { return line.id; }, editingId_);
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
