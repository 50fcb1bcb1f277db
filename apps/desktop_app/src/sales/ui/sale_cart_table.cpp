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
    : LineCartTable(cartLook(), editFocus, parent),
      cubit_(cubit),
      returnFocus_(returnFocus) {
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
    const std::optional<SaleLine> shown = lineAt(row, false);
    if (!shown) return;
    const SaleLine line = *shown;
    const QString name = productNameOf(line);
    QPointer<SaleCartTable> self(this);
    const auto refocus = [self] {
        if (self && self->returnFocus_) self->returnFocus_->setFocus();
    };
    showSaleLineDetailsDialog(
        line, cubit_.state().decimalPoint, this,
        [self, line, name, refocus] {
            if (!self) return;
            self->askRemoval(
                line, name, std::nullopt, [self](const SaleLine& l) { self->cubit_.removeLine(l); }, refocus);
        },
        refocus);
}

void SaleCartTable::editLine(int row) {
    editWith(row, [this](const SaleLine& line) { cubit_.editSaleLine(line); });
}

void SaleCartTable::removeLine(int row) {
    const std::optional<SaleLine> line = lineAt(row, true);
    if (!line) return;
    const QString name = productNameOf(*line);
    QPointer<SaleCartTable> self(this);
    askRemoval(
        *line, name, uikit::tr2(kCartRemoveFromList).arg(name), [this](const SaleLine& l) { cubit_.removeLine(l); },
        [self] {
            if (self && self->returnFocus_) self->returnFocus_->setFocus();
        });
}

}  // namespace sales
