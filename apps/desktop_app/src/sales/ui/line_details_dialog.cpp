#include "sales/ui/line_details_dialog.h"

#include "catalogue/data/unit_models.h"
#include "sales/state/sale_line_rules.h"
#include "sales/state/sale_totals.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sales {

namespace {
inline constexpr uikit::Tx kTitle{"Product Line Details", "পণ্য লাইন বিবরণ"};
inline constexpr uikit::Tx kProductName{"Product Name", "পণ্যের নাম"};
inline constexpr uikit::Tx kQuantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx kUnit{"Unit", "ইউনিট"};
inline constexpr uikit::Tx kUnitConversion{"Unit Conversion", "ইউনিট কনভার্সন"};
inline constexpr uikit::Tx kUnitPrice{"Unit Price", "ইউনিট মূল্য"};
inline constexpr uikit::Tx kBatchNo{"Batch No.", "ব্যাচ নং"};
inline constexpr uikit::Tx kSerialNo{"Serial No", "সিরিয়াল নং"};
inline constexpr uikit::Tx kNoProductSerial{"No Product Serial", "কোনো  পণ্য সিরিয়াল পাওয়া যায় নি"};
inline constexpr uikit::Tx kWarranty{"Warranty", "ওয়ারেন্টি"};
inline constexpr uikit::Tx kSubTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx kDiscount{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx kTotalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx kRemove{"Remove", "রিমুভ করুন"};
inline constexpr uikit::Tx kOkay{"Okay", "ঠিক আছে"};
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
    setObjectName(QStringLiteral("lineDetailsDialog"));
    setStyleSheet(QStringLiteral("#lineDetailsDialog { background: white; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    auto* title = new QLabel(uikit::tr2(kTitle), this);
    title->setObjectName(QStringLiteral("lineDetailsTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 500;"));
    column->addWidget(title);

    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    const QString grey = QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText));
    int r = 0;
    for (const LineDetailRow& d : rows_) {
        if (d.separator) {
            auto* line = new QFrame(body);
            line->setFixedHeight(2);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::pickerDivider)));
            grid->addWidget(line, r++, 0, 1, 3);
            continue;
        }
        auto* label = new QLabel(d.label == QStringLiteral("VAT: ") ? d.label : d.label + QStringLiteral(": "), body);
        label->setStyleSheet(grey + QStringLiteral(" font-size: 14px; font-weight: 500;"));
        auto* note = new QLabel(d.note, body);
        note->setStyleSheet(grey + QStringLiteral(" font-size: 10px;"));
        note->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(d.value, body);
        value->setObjectName(QStringLiteral("lineDetailValue_%1").arg(r));
        value->setStyleSheet(
            QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(uikit::css(uikit::colors::onSurface)));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setWordWrap(true);
        grid->addWidget(label, r, 0);
        grid->addWidget(note, r, 1);
        grid->addWidget(value, r, 2);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body->adjustSize();
    scroll->setMinimumHeight(qMin(body->sizeHint().height() + 4, 420));
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* remove = new QPushButton(uikit::tr2(kRemove), this);
    remove->setObjectName(QStringLiteral("lineDetailsRemove"));
    remove->setFlat(true);
    auto* okay = new QPushButton(uikit::tr2(kOkay), this);
    okay->setObjectName(QStringLiteral("lineDetailsOkay"));
    okay->setFlat(true);
    buttons->addWidget(remove);
    buttons->addWidget(okay);
    column->addLayout(buttons);
    connect(okay, &QPushButton::clicked, this, [onClose] {
        if (onClose) onClose();
    });
    connect(remove, &QPushButton::clicked, this, [onClose, onRemove] {
        if (onClose) onClose();
        if (onRemove) onRemove();
    });
}

uikit::ModalOverlay* showSaleLineDetailsDialog(const SaleLine& line, int decimals, QWidget* context,
                                               std::function<void()> onRemove, std::function<void()> onDone) {
    auto overlay = std::make_shared<QPointer<uikit::ModalOverlay>>();
    auto* dialog = new LineDetailsDialog(
        saleLineDetailRows(line, decimals, uikit::currentLocale()),
        [overlay] {
            if (*overlay) (*overlay)->closeOverlay();
        },
        std::move(onRemove));
    auto* shown = new uikit::ModalOverlay(context, dialog, true);
    *overlay = shown;
    if (onDone) QObject::connect(shown, &uikit::ModalOverlay::finished, shown, onDone);
    shown->show();
    shown->raise();
    return shown;
}

}  // namespace sales
