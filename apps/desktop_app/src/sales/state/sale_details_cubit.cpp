/*
 * Feeds a read-only view of one saved sale and turns that sale into display text. The cubit joins
 * two independent sources into one state: a lasting watch on the business, and a single read of
 * the member who created the sale. The free functions hold no state; they pick, sort and total the
 * sale's lines and format them as summary rows and table cells. Delivery challans from a saved
 * sale and from an open entry tab go through the same conversion. After close() a member answer
 * still on its way is ignored.
 */
#include "sales/state/sale_details_cubit.h"

#include "core/foundation/future_steps.h"
#include "sales/state/sale_totals.h"
#include "settings/data/pay_mode_models.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "sales/state/sale_details_cubit_texts.h"

#include <algorithm>
#include <utility>

namespace sales {

using uikit::Tx;

namespace {
// Follows the invoice amount label for normal sales only; a quick sale has no charge rows that it
// could refer to.
const QString kChargedSuffix = QStringLiteral("(discount & additional charged)");
}  // namespace

SaleDetailsCubit::SaleDetailsCubit(accounts::BusinessRepository& businesses, QString businessId, Sale sale,
                                   QObject* parent)
    : Cubit(SaleDetailsState{}, parent),
      businesses_(businesses),
      businessId_(std::move(businessId)) {
    // The business and the sale arrive in either order, so each callback starts from a copy of the
    // current state and replaces only its own part. Building a fresh state here would wipe a sale
    // that is already shown.
    businessWatch_ = businesses_.watchCurrentBusiness(businessId_, [this](const accounts::Business& business) {
        SaleDetailsState next = state();
        next.business = business;
        next.message.clear();
        emitState(std::move(next));
    });
    loadSaleDetails(sale);
}

SaleDetailsCubit::~SaleDetailsCubit() = default;

void SaleDetailsCubit::close() {
    closed_ = true;
    // Assigning an empty subscription ends the business watch. The flag is needed beside it
    // because the member read in loadSaleDetails is not held in a member and can still answer
    // later.
    businessWatch_ = {};
}

void SaleDetailsCubit::loadSaleDetails(const Sale& sale) {
    // The sale is captured by value, since the caller's reference may be gone when the answer
    // comes.
    core::thenOn(businesses_.watchUserBusiness(sale.stamp.createdBy, businessId_), this,
                 [this, sale](QFuture<accounts::UserBusiness> member) {
                     if (closed_) return;
                     Sale shown = sale;
                     try {
                         // result() rethrows a failed read, which is how a missing member ends up
                         // in the catch branch.
                         shown.soldByName = member.result().userName;
                     } catch (const std::exception&) {
                         // No member row names the creator: the sale is shown all the same.
                         shown.soldByName = QString();
                     }
                     SaleDetailsState next = state();
                     // Only this step leaves the loading status. A business that arrives first
                     // updates the state but keeps it loading.
                     next.status = SaleDetailsStatus::initial;
                     next.sale = std::move(shown);
                     next.message.clear();
                     emitState(std::move(next));
                 });
}

QString saleLineItemName(const SaleLine& line) {
    // The choice rests on productId, not on the loaded product. A line with a productId but no
    // product record shows N/A, even if it carries a service.
    if (!line.productId)
        return uikit::textOrNA(line.service ? std::optional<QString>(line.service->name) : std::nullopt);
    return uikit::textOrNA(line.product ? std::optional<QString>(line.product->name) : std::nullopt);
}

std::vector<SaleLine> sortSaleLinesForInvoice(const std::vector<SaleLine>& lines) {
    std::vector<SaleLine> sorted = lines;
    // Lines with equal names keep their order because the sort is stable. The comparison is by
    // code unit, so "Zip" comes before "apple".
    std::stable_sort(sorted.begin(), sorted.end(), [](const SaleLine& a, const SaleLine& b) {
        return QString::compare(saleLineItemName(a), saleLineItemName(b), Qt::CaseSensitive) < 0;
    });
    return sorted;
}

// An empty productId counts as no product, just like an absent one.
std::vector<SaleLine> productLinesOnly(const std::vector<SaleLine>& lines) {
    std::vector<SaleLine> out;
    for (const SaleLine& line : lines)
        if (line.productId && !line.productId->isEmpty()) out.push_back(line);
    return out;
}

// Starts from a full copy, so the number, date and customer stay as they are and only the lines
// and the note are replaced. Absent lines become an empty list, not an absent one.
Sale deliveryChallanOf(const Sale& sale) {
    Sale challan = sale;
    challan.lines = sortSaleLinesForPrint(productLinesOnly(sale.lines.value_or(std::vector<SaleLine>{})));
    challan.note = sale.note.value_or(QString());
    return challan;
}

// Fills a temporary sale with just the fields a challan needs; the others keep their defaults.
// Another field shown on the challan would have to be copied here as well.
Sale deliveryChallanOfEntry(const SaleEntryState& state) {
    Sale entered;
    entered.invoiceNo = state.invoiceNo;
    entered.invoiceDate = state.invoiceDate;
    entered.customer = state.customer;
    entered.note = state.note;
    entered.lines = state.lines;
    return deliveryChallanOf(entered);
}

// The texts "A", "" and "B" give "A, B". A list of only empty texts gives "", which the serial
// cell relies on to choose its dash.
QString joinTextsNonEmpty(const QStringList& texts) {
    QStringList kept;
    for (const QString& text : texts)
        if (!text.isEmpty()) kept << text;
    return kept.join(QStringLiteral(", "));
}

double saleDetailsItemsTotal(const Sale& sale, int decimalPoint) {
    if (!sale.lines) return 0;
    return uikit::roundHalfAwayFromZero(saleLinesTotal(*sale.lines, decimalPoint), decimalPoint);
}

double saleDetailsChargeMoney(const SaleAdditionalCharge& charge, double itemsTotal) {
    // A charge whose master record is absent counts as fixed. With an items total of 200, an
    // amount of 5 means 5 when fixed and 10 when it is a percentage.
    const bool isPercentage = charge.additionalCharge && charge.additionalCharge->isPercentage;
    if (!isPercentage) return charge.amount;
    return uikit::percentAmountOf(itemsTotal, charge.amount);
}

std::vector<SaleSummaryRow> saleDetailsSummary(const Sale& sale, int decimalPoint, const QLocale& locale) {
    std::vector<SaleSummaryRow> rows;
    auto money = [&](double value) { return uikit::formatTakaAmount(value, locale); };
    // Computed once, so the price row and every percentage charge use the same rounded base.
    const double itemsTotal = saleDetailsItemsTotal(sale, decimalPoint);
    if (!sale.isQuickSale) rows.push_back({uikit::tr2(kPriceAmount), money(itemsTotal)});
    const double discount = sale.discountAmount.value_or(0.0);
    if (discount > 0)
        rows.push_back({uikit::tr2(kDiscount) + QStringLiteral(" (") +
                            uikit::formatNumberOnScreen(sale.discountPercentage.value_or(0.0)) + QStringLiteral("%)"),
                        QStringLiteral("-") + money(discount)});
    if (!sale.isQuickSale && sale.additionalCharges) {
        for (const SaleAdditionalCharge& charge : *sale.additionalCharges) {
            const bool isPercentage = charge.additionalCharge && charge.additionalCharge->isPercentage;
            QString label = uikit::textOrNA(charge.additionalCharge ? std::optional<QString>(charge.additionalCharge->name)
                                                                    : std::nullopt) +
                            QStringLiteral(" ");
            if (isPercentage)
                label += QStringLiteral("(") + uikit::formatNumberOnScreen(charge.amount) + QStringLiteral("%)");
            rows.push_back({label, QStringLiteral("+") + money(saleDetailsChargeMoney(charge, itemsTotal))});
        }
    }
    rows.push_back({uikit::tr2(kInvoiceAmount) + QStringLiteral(" ") + (sale.isQuickSale ? QString() : kChargedSuffix),
                    money(sale.totalInvoiceAmount)});
    rows.push_back({uikit::tr2(kPaidAmount), money(sale.totalPaid.value_or(0.0)), SummaryTone::due});
    // An absent amount reads as 0 and fails the test, so the dereference below only happens on a
    // present value.
    if (sale.dueCollection.value_or(0.0) > 0)
        rows.push_back({uikit::tr2(kDue), money(*sale.dueCollection), SummaryTone::due});
    if (sale.advanceCollection.value_or(0.0) > 0)
        rows.push_back({uikit::tr2(kAdvance), money(*sale.advanceCollection), SummaryTone::advance});
    if (!sale.isQuickSale) {
        // A pay mode the server names ("Cash") in the language of the screen.
        const std::optional<QString> payMode =
            sale.paymentMode ? std::optional<QString>(settings::shownPayModeName(*sale.paymentMode)) : std::nullopt;
        rows.push_back({uikit::tr2(kPaymentMethod), uikit::textOrNA(payMode)});
    }
    return rows;
}

QStringList saleDetailsLineTitles() {
    QStringList titles;
    // The order must match the order in which saleDetailsLineCells appends its cells, as titles
    // and cells are paired only by position.
    for (const Tx& t : {kSn, kItemName, kQtyUnit, kPrice, kAmount, kDiscount, kVat, kTotalAmount, kBatchNo, kSerialNo,
                        kWarranty})
        titles << uikit::tr2(t);
    return titles;
}

QStringList saleDetailsLineCells(const SaleLine& line, int row, int decimalPoint, const QLocale& locale) {
    QStringList cells;
    cells << uikit::formatCountOnScreen(row + 1) << saleLineItemName(line);
    cells << uikit::formatNumberOnScreen(line.quantity) + QStringLiteral(" ") +
                 uikit::textOrNA(line.unit ? std::optional<QString>(line.unit->name) : std::nullopt);
    cells << uikit::formatTakaAmount(line.price, locale, decimalPoint);
    cells << uikit::formatAmountUpTo6(locale, saleLineAmount(line, decimalPoint));
    cells << QStringLiteral("-") + uikit::formatTakaAmount(line.discount.value_or(0.0), locale, decimalPoint);
    cells << QStringLiteral("+") + uikit::formatAmountUpTo6(locale, saleLineVatAmount(line, decimalPoint));
    cells << uikit::formatAmountUpTo6(locale, saleLineTotal(line, decimalPoint));
    cells << uikit::textOrNA(line.batchNo);
    // Absent serials, an empty list and a list of blank numbers all show a dash; otherwise the
    // numbers are joined by commas.
    if (!line.productSerials) {
        cells << QStringLiteral("-");
    } else {
        QStringList numbers;
        for (const SaleProductSerial& serial : *line.productSerials) numbers << serial.serialNo;
        // An empty list shows the dash too, so the cell never looks unfilled.
        const QString joined = joinTextsNonEmpty(numbers);
        cells << (joined.isEmpty() ? QStringLiteral("-") : joined);
    }
    // A service has no warranty.
    cells << (line.product ? uikit::formatCountOnScreen(line.product->warrantyDays) + QStringLiteral(" ") + uikit::tr2(kDays)
                           : QStringLiteral("-"));
    return cells;
}

}  // namespace sales
