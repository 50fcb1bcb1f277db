/*
 * Shows the purchase's lines as a cart table and turns the row actions into calls on the entry
 * cubit. The cubit's state arrives through follow, which copies the lines, the id of the line
 * being edited and the decimals, and redraws when one of them has changed. Actions do not alter
 * the copied lines; a removal or an edit goes to the cubit and shows up here with its next state.
 */
#include "purchases/ui/purchase_cart_table.h"

#include "purchases/data/purchase_totals.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "purchases/ui/purchase_line_details_dialog.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace purchases {

namespace {
vouchers::entry::CartTableLook cartLook() {
    vouchers::entry::CartTableLook look;
    look.objectName = QStringLiteral("purchaseCartTable");
    look.emptyObjectName = QStringLiteral("purchaseCartEmpty");
    look.tableObjectName = QStringLiteral("purchaseCart");
    look.empty = texts::cartEmpty;
    look.titles = {texts::cartSn,    texts::cartName,       texts::cartQuantity, texts::cartUnit,
                   texts::cartPrice, texts::cartTotalPrice, texts::cartAction};
    look.view = texts::cartView;
    look.edit = texts::cartEdit;
    look.remove = texts::cartDelete;
    look.emptyMargin = 32;
    return look;
}
// A line may have no product; its name is then empty.
QString productNameOf(const PurchaseLine& line) { return line.product ? line.product->name : QString(); }
}  // namespace

PurchaseCartTable::PurchaseCartTable(PurchaseEntryCubit& cubit, QWidget* editFocus, QWidget* parent)
    : LineCartTable(cartLook(), editFocus, parent),
      cubit_(cubit) {
    watch_ = cubit_.subscribe([this](const PurchaseEntryState& s) { follow(s); });
    follow(cubit_.state());
}

void PurchaseCartTable::follow(const PurchaseEntryState& state) {
    const QString editing = state.editingLine ? state.editedLine.id : QString();
    // An unchanged state needs no redraw. An empty cart never leaves here, so the first call still
    // reaches showCartLines when there are no lines and the other values match their defaults.
    if (state.lines == lines_ && editing == editingId_ && state.decimalPlaces == decimals_ && !lines_.empty()) return;
    lines_ = state.lines;
    editingId_ = editing;
    decimals_ = state.decimalPlaces;
    const int d = decimals_;
    // The quantity is formatted with a fixed 2, while the price and the subtotal follow the
    // state's decimalPlaces.
    showCartLines([d](const PurchaseLine& line) {
        const QLocale locale = uikit::currentLocale();
        return vouchers::entry::CartLineTexts{productNameOf(line), uikit::formatAmountPlain(line.quantity, locale, 2),
                                              line.unit ? line.unit->name : QString(),
                                              uikit::formatTakaAmount(line.price, locale, d),
                                              uikit::formatTakaAmount(purchaseLineSubtotal(line), locale, d)};
    });
}

void PurchaseCartTable::viewLine(int row) {
    const std::optional<PurchaseLine> shown = lineAt(row, false);
    if (!shown) return;
    // The dialog's callback runs later, when the rows may have shifted, so it keeps a copy of the
    // line instead of its row number.
    const PurchaseLine line = *shown;
    const QString name = productNameOf(line);
    QPointer<PurchaseCartTable> self(this);
    showPurchaseLineDetailsDialog(line, uikit::DateType::simpleDate, this, [self, line, name] {
        // The table may have been destroyed while the dialog was open; the QPointer is null then.
        if (!self) return;
        self->askRemoval(line, name, std::nullopt,
                         [self](const PurchaseLine& l) { self->cubit_.removePurchaseLine(l); });
    });
}

void PurchaseCartTable::editLine(int row) {
    editWith(row, [this](const PurchaseLine& line) { cubit_.editPurchaseLine(line); });
}

void PurchaseCartTable::removeLine(int row) {
    const std::optional<PurchaseLine> line = lineAt(row, true);
    if (!line) return;
    // For a product named Rice the message reads "Remove Rice from the list!"; the spaces around
    // the name come from the prefix and the suffix.
    const QString name = productNameOf(*line);
    // The question names the product in its message, with no name of its own.
    askRemoval(*line, QString(), uikit::tr2(texts::cartRemovePrefix) + name + uikit::tr2(texts::cartRemoveSuffix),
               [this](const PurchaseLine& l) { cubit_.removePurchaseLine(l); });
}

}  // namespace purchases
