/*
 * Converts parties between their stored row, the in-memory form and JSON, and derives what follows
 * from a party: its kind, picture file, opening-balance money row and shown name. One field table
 * drives copying, JSON and reading from a row, while writing to a row is spelled out separately,
 * so a new stored member has to be added in both places. The balances are not written back with
 * the party; they are figures the caller lays over the row it has read.
 */
#include "parties/data/party_models.h"

#include "catalogue/data/record_rows.h"
#include "core/attachments/attachment_names.h"
#include "database/schema/model_fields.h"

#include "database/schema/integrity.h"

#include <QDir>

namespace parties {

QString partyTypeKey(PartyType type) {
    return type == PartyType::customer ? QStringLiteral("customer") : QStringLiteral("supplier");
}

uikit::Tx partyTypeLabel(PartyType type) {
    return type == PartyType::customer ? uikit::Tx{"Customer", "কাস্টমার"} : uikit::Tx{"Supplier", "সাপ্লায়ার"};
}

std::optional<PartyType> partyTypeOf(const std::optional<QString>& contentKey, const QString& name) {
    // An unknown key does not end the search: key "vip" with name "Supplier" still gives supplier
    // on the second pass. Only the name is lower-cased, so a key must match exactly.
    for (const QString& candidate : {contentKey.value_or(QString()), name.toLower()}) {
        if (candidate == QStringLiteral("customer")) return PartyType::customer;
        if (candidate == QStringLiteral("supplier")) return PartyType::supplier;
    }
    return std::nullopt;
}

// The field table (named apart from the other model files of a unity build). A copy may replace
// every member; an absent figure reads as 0, an opening type other than 1 as due.
namespace party_fields {

using namespace database::fields;

using PartyRow = database::PartyTableData;
using PartyChanges = PartyChange;

OpeningBalanceType openingTypeOf(const PartyRow& row) {
    return row.openingBalanceType().value_or(0) == 1 ? OpeningBalanceType::advance : OpeningBalanceType::due;
}
const char* openingTypeName(OpeningBalanceType type) { return type == OpeningBalanceType::due ? "due" : "advance"; }
nlohmann::ordered_json partyTypeJson(const std::optional<PartyType>& type) {
    return type ? nlohmann::ordered_json(partyTypeKey(*type).toStdString()) : nlohmann::ordered_json(nullptr);
}

// An entry spells out its names where the member and the column differ, as with mobileNumber and
// the column phone. The party type has no column reader here, since the row holds only the type's
// id; partyFromRow fills it in.
constexpr auto party = std::tuple{
    MODEL_EDITED(Party, id),
    field("partyName", &Party::partyName, &PartyRow::name, &PartyChanges::partyName),
    MODEL_EDITED(Party, companyName),
    field("mobileNumber", &Party::mobileNumber, &PartyRow::phone, &PartyChanges::mobileNumber),
    MODEL_EDITED(Party, address),
    MODEL_EDITED_OR_DEFAULT(Party, openingBalance),
    converted("openingBalanceType", &Party::openingBalanceType, openingTypeName, openingTypeOf,
              &PartyChanges::openingBalanceType),
    MODEL_EDITED_OR_DEFAULT(Party, openingBalanceDate),
    MODEL_EDITED(Party, partyTypeId),
    converted("partyType", &Party::partyType, partyTypeJson, &PartyChanges::partyType),
    MODEL_EDITED(Party, businessId),
    MODEL_EDITED_OR_DEFAULT(Party, creditLimit),
    MODEL_STAMP_EDITED(Party, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_KEYED_COPIED(Party, totalDue, totalAdvance, receivable, payable),
    MODEL_EDITED(Party, note, attachment),
};

}  // namespace party_fields

Party partyCopyWith(const Party& party, const PartyChange& change) {
    return copyWith(party, change, party_fields::party);
}

nlohmann::ordered_json partyToJson(const Party& party) { return toJson(party, party_fields::party); }

Party partyFromTableData(const database::PartyTableData& row) { return fromRow<Party>(row, party_fields::party); }

Party partyFromRow(const database::PartyTableData& row, std::optional<PartyType> type, double totalDue,
                   double totalAdvance, double receivable, double payable) {
    Party party = partyFromTableData(row);
    party.partyType = type;
    party.totalDue = totalDue;
    party.totalAdvance = totalAdvance;
    party.receivable = receivable;
    party.payable = payable;
    return party;
}

database::PartyTableData toPartyData(const Party& p) {
    database::PartyTableData row({
        ROW_STAMP(p),
        ROW_COPIED(p, attachment, note),
        .name = p.partyName,
        .companyName = p.companyName,
        .phone = p.mobileNumber,
        .address = p.address,
        .openingBalance = p.openingBalance,
        .openingBalanceType = qint64(p.openingBalanceType == OpeningBalanceType::advance ? 1 : 0),
        ROW_COPIED(p, openingBalanceDate, partyTypeId, creditLimit),
    });
    // The check comes before the row is handed out, so a caller that converts first and writes
    // afterwards stores nothing for an incomplete party.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(p, id, partyName, mobileNumber, partyTypeId, businessId),
                         RECORD_REQUIRED_CREATOR(p)});
    return row;
}

PartyBalanceStatus balanceKind(const Party& party) {
    // Works on the plain form's totals. A party filled in the split form has both totals at 0 and
    // therefore comes out as payable here.
    return party.balance() > 0 ? PartyBalanceStatus::receivable : PartyBalanceStatus::payable;
}

std::optional<Party> generalCustomerOf(const QList<Party>& generalParties) {
    std::optional<Party> found;
    for (const Party& p : generalParties) {
        // A typed customer ends the search at once, while an untyped party is only remembered.
        // With untyped A before customer B the result is B; with two untyped parties it is the
        // first.
        if (p.mobileNumber != QStringLiteral("N/A") || p.partyType == PartyType::supplier) continue;
        if (p.partyType == PartyType::customer) return p;
        if (!found) found = p;
    }
    return found;
}

std::optional<QString> partyAttachmentName(const Party& party, const QString& attachmentsDirectory) {
    if (!party.attachment) return std::nullopt;
    if (party.attachment->isEmpty()) return QString();
    const QString path = core::attachmentLocalPath(attachmentsDirectory, *party.attachment, QStringLiteral(".jpg"));
    if (path.isEmpty()) return std::nullopt;  // a name that is no plain file of the folder
    return path;
}

PartyOpeningChange buildPartyOpeningTransaction(const Party& party,
                                                const std::optional<books::VoucherTransaction>& existing,
                                                const books::TransactionTypeModel& openingType, const QString& userId,
                                                const QString& newId) {
    PartyOpeningChange change;
    // A negative opening balance is treated like 0. Without a stored row the returned change stays
    // empty, so the save touches no money row.
    if (party.openingBalance <= 0) {
        if (existing) change.deleteId = existing->id;
        return change;
    }
    // Any type other than customer, including none, takes the supplier side below, so the party's
    // type has to be filled in before this call.
    const bool customer = party.partyType == PartyType::customer;
    const bool due = party.openingBalanceType == OpeningBalanceType::due;
    // An edit starts from the stored row and so keeps its id, reference, note, business and
    // creation stamp; newId is used only when there is no stored row.
    books::VoucherTransaction row = existing.value_or(books::VoucherTransaction{
        .id = newId,
        .referenceNo = party.id,
        .note = QString(),
        .businessId = party.businessId,
        .stamp = {.createdBy = userId, .createdAt = party.stamp.createdAt},
    });
    // The row follows the party's kind, also when an edit changed it.
    row.transactionTypeId = openingType.id;
    // One party column is set and the other cleared, so a row whose party changed kind does not go
    // on naming it under the old one.
    row.customerId = customer ? std::optional<QString>(party.id) : std::nullopt;
    row.supplierId = customer ? std::nullopt : std::optional<QString>(party.id);
    // Dated at the opening date the user picked, so period reports place it there.
    row.transactionDate = party.openingBalanceDate > 0 ? party.openingBalanceDate : party.stamp.createdAt;
    // All four amounts are assigned on each save, which clears the one used before an edit. A
    // customer with an advance of 500 gets advanceReceive 500 and 0 in the other three; switched
    // to due, the 500 moves to receivable.
    row.receivable = customer && due ? party.openingBalance : 0.0;
    row.advanceReceive = customer && !due ? party.openingBalance : 0.0;
    row.payable = !customer && due ? party.openingBalance : 0.0;
    row.advancePay = !customer && !due ? party.openingBalance : 0.0;
    row.totalAmount = party.openingBalance;
    row.stamp.updatedAt = party.stamp.updatedAt.value_or(0);
    row.stamp.updatedBy = userId;
    if (existing)
        change.update = row;
    else
        change.insert = row;
    return change;
}

QString shownPartyName(const QString& name, const QString& phone) {
    // The phone is tested before the name, so an ordinary party that happens to be called "General
    // Customer" keeps its stored name.
    if (phone != QStringLiteral("N/A")) return name;
    for (const uikit::Tx& general : {kGeneralCustomer, kGeneralSupplier})
        if (name == QString::fromUtf8(general.en)) return uikit::tr2(general);
    return name;
}

}  // namespace parties
