#include "settings/data/pay_mode_models.h"

#include "database/schema/model_values.h"

#include "database/schema/integrity.h"
#include "uikit/labels.h"
#include "uikit/l10n.h"

#include <stdexcept>

namespace settings {
namespace {

using database::jsonOf;
using database::replaceIfGiven;

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
bool isInteger(const QVariant& v) { return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int; }
bool isNumber(const QVariant& v) { return isInteger(v) || v.typeId() == QMetaType::Double; }
bool isAbsent(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString rowText(const QStringList& columns, const QVariantList& row) {
    QStringList parts;
    for (int i = 0; i < columns.size() && i < row.size(); ++i)
        parts << columns[i] + QStringLiteral(": ") + (isAbsent(row[i]) ? QStringLiteral("null") : row[i].toString());
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

}  // namespace

PayMode payModeCopyWith(const PayMode& payMode, const PayModeChanges& c) {
    PayMode copy = payMode;
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.name, c.name);
    replaceIfGiven(copy.contentKey, c.contentKey);
    replaceIfGiven(copy.bankShortName, c.bankShortName);
    replaceIfGiven(copy.bankAccountName, c.bankAccountName);
    replaceIfGiven(copy.bankAccountNo, c.bankAccountNo);
    replaceIfGiven(copy.bankPhone, c.bankPhone);
    replaceIfGiven(copy.bankAddress, c.bankAddress);
    replaceIfGiven(copy.openingBalance, c.openingBalance);
    replaceIfGiven(copy.openingBalanceDate, c.openingBalanceDate);
    replaceIfGiven(copy.balance, c.balance);
    return copy;
}

nlohmann::ordered_json payModeToJson(const PayMode& p) {
    nlohmann::ordered_json o;
    o["id"] = p.id.toStdString();
    o["name"] = p.name.toStdString();
    o["contentKey"] = jsonOf(p.contentKey);
    o["businessId"] = jsonOf(p.businessId);
    o["isGlobal"] = p.isGlobal;
    o["createdBy"] = p.createdBy.toStdString();
    o["updatedBy"] = jsonOf(p.updatedBy);
    o["createdAt"] = p.createdAt;
    o["updatedAt"] = jsonOf(p.updatedAt);
    o["bankShortName"] = jsonOf(p.bankShortName);
    o["bankAccountName"] = jsonOf(p.bankAccountName);
    o["bankAccountNo"] = jsonOf(p.bankAccountNo);
    o["bankPhone"] = jsonOf(p.bankPhone);
    o["bankAddress"] = jsonOf(p.bankAddress);
    o["openingBalance"] = jsonOf(p.openingBalance);
    o["openingBalanceDate"] = jsonOf(p.openingBalanceDate);
    return o;
}

PayMode payModeFromRow(const database::PayModeTableData& r) {
    return PayMode{.id = r.id(),
                   .isGlobal = r.isGlobal(),
                   .createdBy = r.createdBy(),
                   .updatedBy = r.updatedBy(),
                   .createdAt = r.createdAt(),
                   .updatedAt = r.updatedAt(),
                   .businessId = r.businessId(),
                   .name = r.name(),
                   .contentKey = r.contentKey(),
                   .bankShortName = r.bankShortName(),
                   .bankAccountName = r.bankAccountName(),
                   .bankAccountNo = r.bankAccountNo(),
                   .bankPhone = r.bankPhone(),
                   .bankAddress = r.bankAddress(),
                   .openingBalance = r.openingBalance(),
                   .openingBalanceDate = r.openingBalanceDate(),
                   .balance = std::nullopt};
}

database::PayModeTableData payModeToRow(const PayMode& p) {
    database::PayModeTableData row({.id = p.id,
                                    .createdBy = p.createdBy,
                                    .updatedBy = p.updatedBy,
                                    .createdAt = p.createdAt,
                                    .updatedAt = p.updatedAt,
                                    .businessId = p.businessId,
                                    .isGlobal = p.isGlobal,
                                    .name = p.name,
                                    .contentKey = p.contentKey,
                                    .bankShortName = p.bankShortName,
                                    .bankAccountName = p.bankAccountName,
                                    .bankAccountNo = p.bankAccountNo,
                                    .bankPhone = p.bankPhone,
                                    .bankAddress = p.bankAddress,
                                    .openingBalance = p.openingBalance,
                                    .openingBalanceDate = p.openingBalanceDate});
    for (const auto& [field, text] : {std::pair{"id", &p.id}, {"name", &p.name}, {"createdBy", &p.createdBy}}) {
        if (text->isEmpty())
            throw database::InvalidDataException(row.toString(),
                                                 {{QString::fromLatin1(field), QStringLiteral("Field is empty")}});
    }
    return row;
}

const PayMode& findCashPayMode(const std::vector<PayMode>& payModes) {
    if (payModes.empty()) throw std::out_of_range("findCashPayMode: no element");
    for (const PayMode& p : payModes)
        if (p.isGlobal && p.contentKey == kPayModeCash) return p;
    return payModes.front();
}

bool hasAccountNo(const std::optional<PayMode>& payMode) {
    return payMode && payMode->bankAccountNo && !payMode->bankAccountNo->isEmpty();
}

QString shownPayModeName(const PayMode& m) {
    if (!m.contentKey) return m.name;
    // The report menu of the same key holds "mobile_banking"'s label; the kind's own is "mobileBanking".
    const QString key = *m.contentKey == QStringLiteral("mobile_banking") ? QStringLiteral("mobileBanking") : *m.contentKey;
    const std::optional<uikit::Tx> label = uikit::contentKeyTx(key);
    if (!label || m.name != QString::fromUtf8(label->en)) return m.name;
    return uikit::l10n().text(*label);
}

QString payModeChoiceText(const PayMode& m) {
    if (m.bankAccountNo && !m.bankAccountNo->isEmpty())
        return shownPayModeName(m) + QStringLiteral(" \nA/C: ") + *m.bankAccountNo;
    return shownPayModeName(m);
}

const PayMode& findDuePayMode(const std::vector<PayMode>& payModes) {
    if (payModes.empty()) throw std::out_of_range("findDuePayMode: no element");
    for (const PayMode& p : payModes)
        if (p.contentKey == kPayModeDue) return p;
    return payModes.front();
}

PayModeLedgerEntry payModeLedgerEntryFromRow(const QStringList& columns, const QVariantList& row) {
    auto at = [&](const char* name) -> QVariant {
        const int i = int(columns.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i < row.size() ? row[i] : QVariant();
    };
    const QVariant id = at("id"), date = at("date"), party = at("party_name"), label = at("transaction"),
                   amount = at("amount"), in = at("in"), out = at("out"), balance = at("balance"),
                   sortOrder = at("sort_order");
    const bool fits = isText(id) && (isAbsent(date) || isInteger(date)) && isText(party) && isText(label) &&
                      isNumber(amount) && (isAbsent(in) || isNumber(in)) && (isAbsent(out) || isNumber(out)) &&
                      (isAbsent(balance) || isNumber(balance)) && isInteger(sortOrder);
    if (!fits) throw LedgerFormatError(QStringLiteral("Invalid data ") + rowText(columns, row));
    return PayModeLedgerEntry{.id = id.toString(),
                              .date = isAbsent(date) ? std::nullopt : std::optional<qint64>(date.toLongLong()),
                              .partyName = party.toString(),
                              .transaction = label.toString(),
                              .amount = amount.toDouble(),
                              .inAmount = isAbsent(in) ? 0.0 : in.toDouble(),
                              .outAmount = isAbsent(out) ? 0.0 : out.toDouble(),
                              .balance = isAbsent(balance) ? 0.0 : balance.toDouble(),
                              .isOpening = sortOrder.toLongLong() == 0};
}

bool isPayModeInflow(const QString& label) {
    static const QStringList kLabels{QStringLiteral("Sales"), QStringLiteral("Purchase Return"),
                                     QStringLiteral("Party Due Receive"), QStringLiteral("Other Income"),
                                     QStringLiteral("Cash In")};
    return kLabels.contains(label) || label.contains(QStringLiteral("Other Income"));
}

bool isPayModeOutflow(const QString& label) {
    static const QStringList kLabels{QStringLiteral("Sales Return"), QStringLiteral("Purchase"),
                                     QStringLiteral("Party Payment"), QStringLiteral("Expense"),
                                     QStringLiteral("Cash Out")};
    return kLabels.contains(label) || label.contains(QStringLiteral("Expense"));
}

}  // namespace settings
