/*
 * Words a cart line's figures as rows and shows them in the shared dialog frame. A caller joins
 * the head rows, any of its own and the total rows, then hands the list over to be shown. The
 * dialog keeps those rows as given and passes the frame a copy with colons added to the labels.
 */
#include "vouchers/entry/ui/product_line_details_dialog.h"

#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/line_details_frame.h"
#include "vouchers/entry/ui/product_line_details_dialog_texts.h"

#include <QLabel>

namespace vouchers::entry {

namespace {
// English in both languages.
const QString kVat = QStringLiteral("VAT: ");

LineDetailRow row(const uikit::Tx& label, const QString& value, const QString& note = {}) {
    return {uikit::tr2(label), note, value, false};
}
LineDetailRow separator() { return {QString(), QString(), QString(), true}; }
}  // namespace

std::vector<LineDetailRow> lineDetailHeadRows(const LineDetailFigures& line) {
    std::vector<LineDetailRow> rows;
    rows.push_back(row(kProductName, uikit::textOrNA(line.productName)));
    rows.push_back(row(kQuantity, uikit::formatNumberOnScreen(line.quantity)));
    rows.push_back(row(kUnit, uikit::textOrNA(line.unitName)));
    // This optional row shifts the grid number of every row below it by one.
    if (line.unitConversion) rows.push_back(row(kUnitConversion, uikit::textOrNA(*line.unitConversion)));
    rows.push_back(row(kUnitPrice, line.unitPrice));
    rows.push_back(separator());
    return rows;
}

std::vector<LineDetailRow> lineDetailTotalRows(const LineDetailFigures& line, const LineDetailAmounts& amounts) {
    std::vector<LineDetailRow> rows;
    // The note spells out the multiplication: a quantity shown as 2, unit "pcs" and price "50"
    // read "(2 pcs * 50)".
    rows.push_back(row(kSubTotal, amounts.subTotal,
                       QStringLiteral("(") + uikit::formatNumberOnScreen(line.quantity) + QStringLiteral(" ") +
                           uikit::textOrNA(line.unitName) + QStringLiteral(" * ") + line.unitPrice +
                           QStringLiteral(")")));
    // The number decides whether the row exists and the text is only displayed, so the caller must
    // keep the two in step. The minus sign is added here and must not be in the text.
    if (amounts.discount > 0) rows.push_back(row(kDiscount, QStringLiteral("-") + amounts.discountText));
    // Built directly because row() takes a translated label, while this one is a fixed string.
    if (amounts.vatPercent > 0)
        rows.push_back(LineDetailRow{
            kVat, QStringLiteral("(") + uikit::formatNumberOnScreen(amounts.vatPercent) + QStringLiteral("%)"),
            amounts.vatAmount, false});
    rows.push_back(separator());
    rows.push_back(row(kTotalPrice, amounts.total));
    return rows;
}

LineDetailsDialog::LineDetailsDialog(std::vector<LineDetailRow> rows, std::function<void()> onClose,
                                     std::function<void()> onRemove, QWidget* parent)
    : QFrame(parent),
      rows_(std::move(rows)) {
    std::vector<LineDetailsCell> cells;
    // "Unit" becomes "Unit: ", but the VAT label already ends in a colon and is recognised by its
    // exact text. A separator's label gets a colon too, which the frame never draws.
    for (const LineDetailRow& d : rows_)
        cells.push_back({d.label == kVat ? d.label : d.label + QStringLiteral(": "), d.note, d.value, d.separator});
    LineDetailsLook look;
    look.objectName = QStringLiteral("lineDetailsDialog");
    look.titleObjectName = QStringLiteral("lineDetailsTitle");
    look.removeObjectName = QStringLiteral("lineDetailsRemove");
    look.okayObjectName = QStringLiteral("lineDetailsOkay");
    look.title = kTitle;
    look.remove = kRemove;
    look.okay = kOkay;
    look.dressTitle = [](QLabel* title) { title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 500;")); };
    look.labelStyle = QStringLiteral(" font-size: 14px; font-weight: 500;");
    look.dressValue = [](QLabel* value, const LineDetailsCell&, int gridRow) {
        // Names follow the grid row, separators included: when the total rows directly follow head
        // rows without a conversion, the sub total is lineDetailValue_5.
        value->setObjectName(QStringLiteral("lineDetailValue_%1").arg(gridRow));
        value->setStyleSheet(
            QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(uikit::css(uikit::colors::onSurface)));
    };
    buildLineDetails(this, cells, look, std::move(onClose), std::move(onRemove));
}

uikit::ModalOverlay* showLineDetailsDialog(std::vector<LineDetailRow> rows, QWidget* context,
                                           std::function<void()> onRemove, std::function<void()> onDone) {
    // The lambda captures by reference and moves from its captures, so it must run once only,
    // before this call returns, as the overlay function does.
    return showLineDetailsOverlay(
        context,
        [&](std::function<void()> close) {
            return new LineDetailsDialog(std::move(rows), std::move(close), std::move(onRemove));
        },
        std::move(onDone));
}

}  // namespace vouchers::entry
