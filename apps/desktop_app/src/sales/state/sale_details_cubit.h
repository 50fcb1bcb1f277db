#pragma once
// The sale details: one saved sale shown read-only, with the current business and the name of
// the user who made the sale; and what its lines table and summary box show.
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "sales/data/sale_models.h"
#include "sales/state/sale_entry_state.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sales {

enum class SaleDetailsStatus { loading, initial };

struct SaleDetailsState {
    SaleDetailsStatus status = SaleDetailsStatus::loading;
    QString message{};
    accounts::Business business{};
    std::optional<Sale> sale{};
    bool operator==(const SaleDetailsState&) const = default;
};

class SaleDetailsCubit : public core::Cubit<SaleDetailsState> {
    Q_OBJECT
public:
    SaleDetailsCubit(accounts::BusinessRepository& businesses, QString businessId, Sale sale,
                     QObject* parent = nullptr);
    ~SaleDetailsCubit() override;

    QString typeName() const override { return QStringLiteral("SaleDetailsCubit"); }
    // Shows the sale once its creator's user name is known; without a member row of the
    // creator the sale is shown with an empty seller name.
    void loadSaleDetails(const Sale& sale);
    void close();

private:
    accounts::BusinessRepository& businesses_;
    QString businessId_;
    database::engine::WatchSubscription businessWatch_;
    bool closed_ = false;
};

// The service's name for a line without a product, else the product's; "N/A" when missing.
QString saleLineItemName(const SaleLine& line);
// A copy sorted by item name, code unit by code unit (upper case before lower case).
std::vector<SaleLine> sortSaleLinesForInvoice(const std::vector<SaleLine>& lines);
// The lines that sell a product.
std::vector<SaleLine> productLinesOnly(const std::vector<SaleLine>& lines);
// The sale as its delivery challan shows it: its product lines only, newest first, and the note
// ("" when absent).
Sale deliveryChallanOf(const Sale& sale);
// The challan of the cart as it stands in an entry tab (number, date, customer, note, lines).
Sale deliveryChallanOfEntry(const SaleEntryState& state);
// The texts that are not empty, joined by ", ".
QString joinTextsNonEmpty(const QStringList& texts);

// The items total r(Σ line totals, d): the base of percentage charges, as the entry takes it.
double saleDetailsItemsTotal(const Sale& sale, int decimalPoint);
// The money of one charge: a fixed charge its amount, a percentage one its share of the items
// total (0 outside 0 < percent <= 100 or without items).
double saleDetailsChargeMoney(const SaleAdditionalCharge& charge, double itemsTotal);

enum class SummaryTone { plain, due, advance };
struct SaleSummaryRow {
    QString label;
    QString value;
    SummaryTone tone = SummaryTone::plain;
    bool operator==(const SaleSummaryRow&) const = default;
};
// The summary box's rows in order, in the current language.
std::vector<SaleSummaryRow> saleDetailsSummary(const Sale& sale, int decimalPoint, const QLocale& locale);

// The eleven cells of a line in the lines table (row counted from 0).
QStringList saleDetailsLineCells(const SaleLine& line, int row, int decimalPoint, const QLocale& locale);
// The lines table's titles, in the current language.
QStringList saleDetailsLineTitles();

}  // namespace sales
