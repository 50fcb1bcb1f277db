#include "sales/ui/line_details_dialog.h"

#include "catalogue/data/unit_models.h"
#include "sales/state/sale_line_rules.h"
#include "sales/state/sale_totals.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/line_details_frame.h"
#include "sales/ui/line_details_dialog_texts.h"

#include <QLabel>

namespace sales {

namespace {
const QString kVat = QStringLiteral("VAT: ");
const QString kDays = QStringLiteral(" Days");

LineDetailRow row(const uikit::Tx& label, const QString& value, const QString& note = {}) {
    return {uikit::tr2(label), note, value, false};
}
LineDetailRow separator() { return {QString(), QString(), QString(), true}; }
}  // namespace

std::vector<LineDetailRow> saleLineDetailRows(const SaleLine& line, int decimals, const QLocale& locale) {
    std::vector<LineDetailRow> rows;
    const QString productName = line.product ? line.product->name : QString();
    const QString unitName = line.unit ? line.unit->name : QString();
    const QString quantity = uikit::formatNumberOnScreen(line.quantity);
    const QString unitPrice = uikit::formatTakaAmount(line.price, locale, 2);
    rows.push_back(row(kProductName, uikit::textOrNA(productName)));
    rows.push_back(row(kQuantity, quantity));
    rows.push_back(row(kUnit, uikit::textOrNA(unitName)));
    if (line.unitConversion && !(*line.unitConversion == catalogue::UnitConversion{}))
        rows.push_back(row(kUnitConversion, uikit::textOrNA(catalogue::unitConversionText(*line.unitConversion))));
    rows.push_back(row(kUnitPrice, unitPrice));
    rows.push_back(separator());
    const bool hasBatch = line.batchNo && !line.batchNo->isEmpty();
    if (hasBatch) rows.push_back(row(kBatchNo, uikit::textOrNA(*line.batchNo)));
    if (line.warranties) {
        const bool hasSerials = line.productSerials && !line.productSerials->empty();
        rows.push_back(
            row(kSerialNo, hasSerials ? joinSerialNumbers(*line.productSerials) : uikit::tr2(kNoProductSerial)));
        const qint64 days = line.product ? line.product->warrantyDays : 0;
        rows.push_back(row(kWarranty, uikit::textOrNA(QString::number(days)) + kDays));
    }
    if (hasBatch) rows.push_back(separator());
    rows.push_back(row(kSubTotal, uikit::formatAmountUpTo6(locale, saleLineAmount(line, decimals)),
                       QStringLiteral("(") + quantity + QStringLiteral(" ") + uikit::textOrNA(unitName) +
                           QStringLiteral(" * ") + unitPrice + QStringLiteral(")")));
    const double discount = line.discount.value_or(0);
    if (discount > 0)
        rows.push_back(row(kDiscount, QStringLiteral("-") + uikit::formatTakaAmount(discount, locale, decimals)));
    const double vat = line.vat.value_or(0);
    if (vat > 0)
        rows.push_back(LineDetailRow{kVat,
                                     QStringLiteral("(") + uikit::formatNumberOnScreen(vat) + QStringLiteral("%)"),
                                     uikit::formatAmountUpTo6(locale, saleLineVatAmount(line, decimals)), false});
    rows.push_back(separator());
    rows.push_back(row(kTotalPrice, uikit::formatAmountUpTo6(locale, saleLineTotal(line, decimals))));
    return rows;
}

LineDetailsDialog::LineDetailsDialog(std::vector<LineDetailRow> rows, std::function<void()> onClose,
                                     std::function<void()> onRemove, QWidget* parent)
    : QFrame(parent),
      rows_(std::move(rows)) {
    std::vector<vouchers::entry::LineDetailsCell> cells;
    for (const LineDetailRow& d : rows_)
        cells.push_back({d.label == kVat ? d.label : d.label + QStringLiteral(": "), d.note, d.value, d.separator});
    vouchers::entry::LineDetailsLook look;
    look.objectName = QStringLiteral("lineDetailsDialog");
    look.titleObjectName = QStringLiteral("lineDetailsTitle");
    look.removeObjectName = QStringLiteral("lineDetailsRemove");
    look.okayObjectName = QStringLiteral("lineDetailsOkay");
    look.title = kTitle;
    look.remove = kRemove;
    look.okay = kOkay;
    look.dressTitle = [](QLabel* title) { title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 500;")); };
    look.labelStyle = QStringLiteral(" font-size: 14px; font-weight: 500;");
    look.dressValue = [](QLabel* value, const vouchers::entry::LineDetailsCell&, int gridRow) {
        value->setObjectName(QStringLiteral("lineDetailValue_%1").arg(gridRow));
        value->setStyleSheet(
            QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(uikit::css(uikit::colors::onSurface)));
    };
    vouchers::entry::buildLineDetails(this, cells, look, std::move(onClose), std::move(onRemove));
}

uikit::ModalOverlay* showSaleLineDetailsDialog(const SaleLine& line, int decimals, QWidget* context,
                                               std::function<void()> onRemove, std::function<void()> onDone) {
    return vouchers::entry::showLineDetailsOverlay(
        context,
        [&](std::function<void()> close) {
            return new LineDetailsDialog(saleLineDetailRows(line, decimals, uikit::currentLocale()), std::move(close),
                                         std::move(onRemove));
        },
        std::move(onDone));
}

}  // namespace sales
