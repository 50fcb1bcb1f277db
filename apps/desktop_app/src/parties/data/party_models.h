#pragma once
// A customer or supplier of the business, its row conversions, its balances as the server's
// summary gives them, and the opening-balance money row that carries what it owed at the start.
#include "books/data/voucher_ledger.h"
#include "catalogue/data/record_stamps.h"
#include "database/generated/rows.h"
#include "uikit/l10n.h"

#include <nlohmann/json.hpp>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace parties {

// The value's name is the content key of its "party_types" row.
enum class PartyType { supplier, customer };
// Stored as its index.
enum class OpeningBalanceType { due, advance };
enum class PartyBalanceStatus { receivable, payable };

QString partyTypeKey(PartyType type);
uikit::Tx partyTypeLabel(PartyType type);
// By content key first, then by the lower-cased name; none for a row with neither.
std::optional<PartyType> partyTypeOf(const std::optional<QString>& contentKey, const QString& name);

struct Party {
    QString id;
    QString partyName;
    QString companyName;
    QString mobileNumber;
    QString address;
    double openingBalance = 0;
    OpeningBalanceType openingBalanceType = OpeningBalanceType::due;
    qint64 openingBalanceDate = 0;
    QString partyTypeId;
    std::optional<PartyType> partyType{};
    double creditLimit = 0;
    QString businessId;
    database::RecordStamp stamp{};
    // Balances: the plain form fills totalDue and totalAdvance, the split form receivable and payable.
    double totalDue = 0;
    double totalAdvance = 0;
    double receivable = 0;
    double payable = 0;
    std::optional<QString> note{};
    std::optional<QString> attachment{};
    bool operator==(const Party&) const = default;

    // What the party owes the business (negative: what the business owes the party).
    double balance() const { return totalDue - totalAdvance; }
};

struct PartyChange {
    std::optional<QString> id, partyName, companyName, mobileNumber, address;
    std::optional<double> openingBalance;
    std::optional<OpeningBalanceType> openingBalanceType;
    std::optional<qint64> openingBalanceDate;
    std::optional<QString> partyTypeId;
    std::optional<PartyType> partyType;
    std::optional<QString> businessId;
    std::optional<double> creditLimit;
    std::optional<QString> createdBy, updatedBy;
    std::optional<qint64> createdAt, updatedAt;
    std::optional<double> totalDue, totalAdvance, receivable, payable;
    std::optional<QString> note, attachment;
};
Party partyCopyWith(const Party& party, const PartyChange& change);

nlohmann::ordered_json partyToJson(const Party& party);
// Absent opening balance, date and credit limit read 0, an absent opening type due.
Party partyFromTableData(const database::PartyTableData& row);
Party partyFromRow(const database::PartyTableData& row, std::optional<PartyType> type, double totalDue = 0,
                   double totalAdvance = 0, double receivable = 0, double payable = 0);
// Refuses an empty id, name, mobile number, party type, business or creator ("Field is empty").
database::PartyTableData toPartyData(const Party& party);

// Receivable when the party owes the business; a zero balance counts as payable.
PartyBalanceStatus balanceKind(const Party& party);
// The local file of the party's picture: empty for an empty attachment, none for none.
std::optional<QString> partyAttachmentName(const Party& party, const QString& attachmentsDirectory);
// The walk-in customer among the general parties: both walk-in parties have the phone "N/A", so
// the general supplier is never taken; a typed customer goes before an untyped party.
std::optional<Party> generalCustomerOf(const QList<Party>& generalParties);

// The party's voucher totals over a period. The "in cash" totals are the cash of the vouchers
// alone: an advance is already part of the cash paid.
struct PartyTotals {
    double totalDueCollection = 0;
    double totalPartyPayment = 0;
    double totalSales = 0;
    double totalPurchase = 0;
    double totalSalesInCash = 0;
    double totalPurchaseInCash = 0;
    double totalSalesInDue = 0;
    double totalPurchaseInDue = 0;
    double totalSalesReturn = 0;
    double totalPurchaseReturn = 0;
    bool operator==(const PartyTotals&) const = default;
};

// What the save of a party does to its opening-balance money row.
struct PartyOpeningChange {
    std::optional<books::VoucherTransaction> insert{};
    std::optional<books::VoucherTransaction> update{};
    std::optional<QString> deleteId{};
    bool operator==(const PartyOpeningChange&) const = default;
};

// The opening row of `party` given its stored row (none for a new party) and the money-row type of
// the party's kind ("customer_opening" / "supplier_opening"). A balance above 0 puts the whole
// amount in one of receivable, advance receive, payable or advance pay by kind and opening type;
// the row is dated at the opening date (the creation time when there is none); a changed kind
// rewrites the stored row's type and party column. A balance of 0 deletes a stored row.
PartyOpeningChange buildPartyOpeningTransaction(const Party& party,
                                                const std::optional<books::VoucherTransaction>& existing,
                                                const books::TransactionTypeModel& openingType, const QString& userId,
                                                const QString& newId);

// The general customer and supplier (phone "N/A") under the names the server gives them show those
// names in the language; any other party shows its stored name.
inline constexpr uikit::Tx kGeneralCustomer{"General Customer", "সাধারণ গ্রাহক"};
inline constexpr uikit::Tx kGeneralSupplier{"General Supplier", "সাধারণ সরবরাহকারী"};
QString shownPartyName(const QString& name, const QString& phone);
inline QString shownPartyName(const Party& party) { return shownPartyName(party.partyName, party.mobileNumber); }

}  // namespace parties

// A list row carries its party (the windowed lists keep it as a value of the row).
Q_DECLARE_METATYPE(parties::Party)
