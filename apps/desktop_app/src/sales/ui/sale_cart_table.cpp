/*
 * Shows the cart lines of a sale and turns row actions into cubit calls. follow() copies lines and
 * the id of the edited line from the state and has the base table redraw them; viewing, editing
 * and removing look the line up by row and act on the cubit, whose next state brings the change
 * back. The table thus never alters its own lines. Dialogs can outlive it, so their callbacks
 * check a guarded pointer.
 */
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
    // The titles from name to total price stand in the order of the texts that follow() builds for
    // a row; change both together.
    look.titles = {kCartSn, kCartName, kCartQuantity, kCartUnit, kCartPrice, kCartTotalPrice, kCartAction};
    look.view = kCartView;
    look.edit = kCartEdit;
    look.remove = kCartRemove;
    look.heldArrowRepeats = false;
    return look;
}

// A named product wins over a service. A product with an empty name falls through to the service's
// name, and only then to the N/A text.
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
    // Many states change neither the lines nor the edited line, such as one for another field of
    // the sale; they cause no redraw.
    if (state.lines == lines_ && editing == editingId_) return;
    lines_ = state.lines;
    editingId_ = editing;
    const int d = state.decimalPoint;
    // The decimals are captured by value and the locale is read on each call, so the lambda keeps
    // no reference to the state.
    showCartLines([d](const SaleLine& line) {
        const QLocale locale = uikit::currentLocale();
        return vouchers::entry::CartLineTexts{itemNameOf(line), uikit::formatAmountPlain(line.quantity, locale, d),
                                              uikit::textOrNA(line.unit ? line.unit->name : QString()),
                                              uikit::formatAmountPlain(line.price, locale, d),
                                              uikit::formatAmountPlain(saleLineTotal(line, d), locale, d)};
    });
}

void SaleCartTable::viewLine(int row) {
    const std::optional<SaleLine> shown = lineAt(row, false);
    if (!shown) return;
    // The dialog's remove action works on this copy, not on the row number, which may mean another
    // line by the time it is pressed.
    const SaleLine line = *shown;
    const QString name = productNameOf(line);
    QPointer<SaleCartTable> self(this);
    const auto refocus = [self] {
        if (self && self->returnFocus_) self->returnFocus_->setFocus();
    };
    // Removing from the dialog still goes through askRemoval(), here without a question text of
    // its own. Closing the dialog and finishing the removal both return the focus.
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
    // A row without a line ends the call before any question is asked.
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
