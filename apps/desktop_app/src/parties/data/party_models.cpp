#include "parties/data/party_models.h"

#include "database/schema/model_values.h"

#include "database/schema/integrity.h"

#include <QDir>

namespace parties {

namespace {

using database::jsonOf;
using database::replaceIfGiven;

const char* openingTypeName(OpeningBalanceType type) { return type == OpeningBalanceType::due ? "due" : "advance"; }

}  // namespace

QString partyTypeKey(PartyType type) {
    return type == PartyType::customer ? QStringLiteral("customer") : QStringLiteral("supplier");
}

uikit::Tx partyTypeLabel(PartyType type) {
    return type == PartyType::customer ? uikit::Tx{"Customer", "কাস্টমার"} : uikit::Tx{"Supplier", "সাপ্লায়ার"};
}

std::optional<PartyType> partyTypeOf(const std::optional<QString>& contentKey, const QString& name) {
    for (const QString& candidate : {contentKey.value_or(QString()), name.toLower()}) {
        if (candidate == QStringLiteral("customer")) return PartyType::customer;
        if (candidate == QStringLiteral("supplier")) return PartyType::supplier;
    }
    return std::nullopt;
}

Party partyCopyWith(const Party& p, const PartyChange& c) {
    Party copy = p;
    replaceIfGiven(copy.id, c.id);
    replaceIfGiven(copy.partyName, c.partyName);
    replaceIfGiven(copy.companyName, c.companyName);
    replaceIfGiven(copy.mobileNumber, c.mobileNumber);
    replaceIfGiven(copy.address, c.address);
    replaceIfGiven(copy.openingBalance, c.openingBalance);
    replaceIfGiven(copy.openingBalanceType, c.openingBalanceType);
    replaceIfGiven(copy.openingBalanceDate, c.openingBalanceDate);
    replaceIfGiven(copy.partyTypeId, c.partyTypeId);
    replaceIfGiven(copy.partyType, c.partyType);
    replaceIfGiven(copy.businessId, c.businessId);
    replaceIfGiven(copy.creditLimit, c.creditLimit);
    replaceIfGiven(copy.createdBy, c.createdBy);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.createdAt, c.createdAt);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.totalDue, c.totalDue);
    replaceIfGiven(copy.totalAdvance, c.totalAdvance);
    replaceIfGiven(copy.receivable, c.receivable);
    replaceIfGiven(copy.payable, c.payable);
    replaceIfGiven(copy.note, c.note);
    replaceIfGiven(copy.attachment, c.attachment);
    return copy;
}

nlohmann::ordered_json partyToJson(const Party& p) {
    nlohmann::ordered_json json;
    json["id"] = p.id.toStdString();
    json["partyName"] = p.partyName.toStdString();
    json["companyName"] = p.companyName.toStdString();
    json["mobileNumber"] = p.mobileNumber.toStdString();
    json["address"] = p.address.toStdString();
    json["openingBalance"] = p.openingBalance;
    json["openingBalanceType"] = openingTypeName(p.openingBalanceType);
    json["openingBalanceDate"] = p.openingBalanceDate;
    json["partyTypeId"] = p.partyTypeId.toStdString();
    json["partyType"] = p.partyType ? nlohmann::ordered_json(partyTypeKey(*p.partyType).toStdString())
                                    : nlohmann::ordered_json(nullptr);
    json["businessId"] = p.businessId.toStdString();
    json["creditLimit"] = p.creditLimit;
    json["createdBy"] = p.createdBy.toStdString();
    json["updatedBy"] = jsonOf(p.updatedBy);
    json["createdAt"] = p.createdAt;
    json["updatedAt"] = jsonOf(p.updatedAt);
    json["totalDue"] = p.totalDue;
    json["totalAdvance"] = p.totalAdvance;
    json["receivable"] = p.receivable;
    json["payable"] = p.payable;
    json["note"] = jsonOf(p.note);
    json["attachment"] = jsonOf(p.attachment);
    return json;
}

Party partyFromTableData(const database::PartyTableData& row) {
    return Party{
        .id = row.id(),
        .partyName = row.name(),
        .companyName = row.companyName(),
        .mobileNumber = row.phone(),
        .address = row.address(),
        .openingBalance = row.openingBalance().value_or(0),
        .openingBalanceType =
            row.openingBalanceType().value_or(0) == 1 ? OpeningBalanceType::advance : OpeningBalanceType::due,
        .openingBalanceDate = row.openingBalanceDate().value_or(0),
        .partyTypeId = row.partyTypeId(),
        .businessId = row.businessId(),
        .creditLimit = row.creditLimit().value_or(0),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .note = row.note(),
        .attachment = row.attachment(),
    };
}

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
        .id = p.id,
        .createdBy = p.createdBy,
        .updatedBy = p.updatedBy,
        .createdAt = p.createdAt,
        .updatedAt = p.updatedAt,
        .businessId = p.businessId,
        .attachment = p.attachment,
        .note = p.note,
        .name = p.partyName,
        .companyName = p.companyName,
        .phone = p.mobileNumber,
        .address = p.address,
        .openingBalance = p.openingBalance,
        .openingBalanceType = qint64(p.openingBalanceType == OpeningBalanceType::advance ? 1 : 0),
        .openingBalanceDate = p.openingBalanceDate,
        .partyTypeId = p.partyTypeId,
        .creditLimit = p.creditLimit,
    });
    database::requireNonEmptyFields(row.toString(), {{"id", &p.id},
                                                     {"partyName", &p.partyName},
                                                     {"mobileNumber", &p.mobileNumber},
                                                     {"partyTypeId", &p.partyTypeId},
                                                     {"businessId", &p.businessId},
                                                     {"createdBy", &p.createdBy}});
    return row;
}

PartyBalanceStatus balanceKind(const Party& party) {
    return party.balance() > 0 ? PartyBalanceStatus::receivable : PartyBalanceStatus::payable;
}

std::optional<Party> generalCustomerOf(const QList<Party>& generalParties) {
    std::optional<Party> found;
    for (const Party& p : generalParties) {
        if (p.mobileNumber != QStringLiteral("N/A") || p.partyType == PartyType::supplier) continue;
        if (p.partyType == PartyType::customer) return p;
        if (!found) found = p;
    }
    return found;
}

std::optional<QString> partyAttachmentName(const Party& party, const QString& attachmentsDirectory) {
    if (!party.attachment) return std::nullopt;
    if (party.attachment->isEmpty()) return QString();
    return QDir(attachmentsDirectory).filePath(*party.attachment + QStringLiteral(".jpg"));
}

PartyOpeningChange buildPartyOpeningTransaction(const Party& party,
                                                const std::optional<cash::VoucherTransaction>& existing,
                                                const cash::TransactionTypeModel& openingType, const QString& userId,
                                                const QString& newId) {
    PartyOpeningChange change;
    if (party.openingBalance <= 0) {
        if (existing) change.deleteId = existing->id;
        return change;
    }
    const bool customer = party.partyType == PartyType::customer;
    const bool due = party.openingBalanceType == OpeningBalanceType::due;
    cash::VoucherTransaction row = existing.value_or(cash::VoucherTransaction{
        .id = newId,
        .referenceNo = party.id,
        .note = QString(),
        .businessId = party.businessId,
        .createdBy = userId,
        .createdAt = party.createdAt,
    });
    // The row follows the party's kind, also when an edit changed it.
    row.transactionTypeId = openingType.id;
    row.customerId = customer ? std::optional<QString>(party.id) : std::nullopt;
    row.supplierId = customer ? std::nullopt : std::optional<QString>(party.id);
    // Dated at the opening date the user picked, so period reports place it there.
    row.transactionDate = party.openingBalanceDate > 0 ? party.openingBalanceDate : party.createdAt;
    row.receivable = customer && due ? party.openingBalance : 0.0;
    row.advanceReceive = customer && !due ? party.openingBalance : 0.0;
    row.payable = !customer && due ? party.openingBalance : 0.0;
    row.advancePay = !customer && !due ? party.openingBalance : 0.0;
    row.totalAmount = party.openingBalance;
    row.updatedAt = party.updatedAt.value_or(0);
    row.updatedBy = userId;
    if (existing)
        change.update = row;
    else
        change.insert = row;
    return change;
}

QString shownPartyName(const QString& name, const QString& phone) {
    if (phone != QStringLiteral("N/A")) return name;
    for (const uikit::Tx& general : {kGeneralCustomer, kGeneralSupplier})
        if (name == QString::fromUtf8(general.en)) return uikit::tr2(general);
    return name;
}

}  // namespace parties
