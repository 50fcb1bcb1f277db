#include "settings/data/pay_mode_models.h"

#include "database/schema/model_fields.h"

#include "database/schema/integrity.h"
#include "uikit/labels.h"
#include "uikit/l10n.h"

#include <stdexcept>

namespace settings {
namespace {

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
bool isInteger(const QVariant& v) { return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int; }
// SQLite hands back whole numbers as integers, such as the literal 0 in the ledger's transfer
// rows, so an amount may be of either type.
bool isNumber(const QVariant& v) { return isInteger(v) || v.typeId() == QMetaType::Double; }
// Covers both a column that is not there (an invalid QVariant) and a stored NULL.
bool isAbsent(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Stops at the shorter of the two lists. Columns id and date with the values a1 and NULL give
// "{id: a1, date: null}".
QString rowText(const QStringList& columns, const QVariantList& row) {
    QStringList parts;
    for (int i = 0; i < columns.size() && i < row.size(); ++i)
        parts << columns[i] + QStringLiteral(": ") + (isAbsent(row[i]) ? QStringLiteral("null") : row[i].toString());
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

}  // namespace

// The field table (named apart from the other model files of a unity build). A copy keeps the
// id, business, built-in flag and creation; the balance is neither stored nor written.
namespace pay_mode_fields {

using PayModeRow = database::PayModeTableData;
// The edited, stamp-edited and copied fields each have a member of the same name in
// PayModeChanges; the stored ones have none.
constexpr auto payMode = std::tuple{
    MODEL_STORED(PayMode, id),
    MODEL_EDITED(PayMode, name, contentKey),
    MODEL_STORED(PayMode, businessId, isGlobal),
    MODEL_STAMP_STORED(PayMode, createdBy),
    MODEL_STAMP_EDITED(PayMode, updatedBy),
    MODEL_STAMP_STORED(PayMode, createdAt),
    MODEL_STAMP_EDITED(PayMode, updatedAt),
    MODEL_EDITED(PayMode, bankShortName, bankAccountName, bankAccountNo, bankPhone, bankAddress, openingBalance,
                 openingBalanceDate),
    MODEL_COPIED(PayMode, balance),
};

}  // namespace pay_mode_fields

// As none means "keep", a change cannot reset an optional field to none; an empty account number
// has that effect for hasAccountNo.
PayMode payModeCopyWith(const PayMode& payMode, const PayModeChanges& changes) {
    return copyWith(payMode, changes, pay_mode_fields::payMode);
}

nlohmann::ordered_json payModeToJson(const PayMode& payMode) { return toJson(payMode, pay_mode_fields::payMode); }

PayMode payModeFromRow(const database::PayModeTableData& row) {
    return fromRow<PayMode>(row, pay_mode_fields::payMode);
}

database::PayModeTableData payModeToRow(const PayMode& p) {
    database::PayModeTableData row(
        {ROW_STAMP(p), ROW_COPIED(p, isGlobal, name, contentKey, bankShortName, bankAccountName, bankAccountNo,
                                  bankPhone, bankAddress, openingBalance, openingBalanceDate)});
    database::requireNonEmptyFields([&row] { return row.toString(); },
                                    {{"id", &p.id}, {"name", &p.name}, {"createdBy", &p.stamp.createdBy}});
    return row;
}

// A "cash" pay mode that is not global is passed over. The result refers into `payModes`, so the
// vector must outlive it and stay unchanged.
const PayMode& findCashPayMode(const std::vector<PayMode>& payModes) {
    if (payModes.empty()) throw std::out_of_range("findCashPayMode: no element");
    for (const PayMode& p : payModes)
        if (p.isGlobal && p.contentKey == kPayModeCash) return p;
    return payModes.front();
}

bool hasAccountNo(const std::optional<PayMode>& payMode) {
    return payMode && payMode->bankAccountNo && !payMode->bankAccountNo->isEmpty();
}

// Only a name still equal to the English label is translated: "Cash" follows the language, while a
// pay mode renamed "Front Till" keeps its name in every language.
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

// The fallback may be a pay mode of another kind, so a caller that needs a due one must check its
// content key.
const PayMode& findDuePayMode(const std::vector<PayMode>& payModes) {
    if (payModes.empty()) throw std::out_of_range("findDuePayMode: no element");
    for (const PayMode& p : payModes)
        if (p.contentKey == kPayModeDue) return p;
    return payModes.front();
}

PayModeLedgerEntry payModeLedgerEntryFromRow(const QStringList& columns, const QVariantList& row) {
    // Looks values up by name, so the order of the columns is free, and a missing column counts as
    // absent.
    auto at = [&](const char* name) -> QVariant {
        const int i = int(columns.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i < row.size() ? row[i] : QVariant();
    };
    const QVariant id = at("id"), date = at("date"), party = at("party_name"), label = at("transaction"),
                   amount = at("amount"), in = at("in"), out = at("out"), balance = at("balance"),
                   sortOrder = at("sort_order"), kind = at("kind");
    const bool fits = isText(id) && (isAbsent(date) || isInteger(date)) && isText(party) && isText(label) &&
                      isNumber(amount) && (isAbsent(in) || isNumber(in)) && (isAbsent(out) || isNumber(out)) &&
                      (isAbsent(balance) || isNumber(balance)) && isInteger(sortOrder) &&
                      (isAbsent(kind) || isText(kind));
    if (!fits) throw LedgerFormatError(QStringLiteral("Invalid data ") + rowText(columns, row));
    // An absent date stays none, while absent in, out and balance become 0.
    return PayModeLedgerEntry{.id = id.toString(),
                              .date = isAbsent(date) ? std::nullopt : std::optional<qint64>(date.toLongLong()),
                              .partyName = party.toString(),
                              .transaction = label.toString(),
                              .amount = amount.toDouble(),
                              .inAmount = isAbsent(in) ? 0.0 : in.toDouble(),
                              .outAmount = isAbsent(out) ? 0.0 : out.toDouble(),
                              .balance = isAbsent(balance) ? 0.0 : balance.toDouble(),
                              .isOpening = sortOrder.toLongLong() == 0,
                              .voucherKind = isAbsent(kind) ? QString() : kind.toString()};
}

// "Sales" has to match exactly, or "Sales Return" would count as an inflow. Other income is also
// found by substring, because ledger labels add the type's name in brackets.
bool isPayModeInflow(const QString& label) {
    static const QStringList kLabels{QStringLiteral("Sales"), QStringLiteral("Purchase Return"),
                                     QStringLiteral("Party Due Receive"), QStringLiteral("Other Income"),
                                     QStringLiteral("Cash In")};
    return kLabels.contains(label) || label.contains(QStringLiteral("Other Income"));
}

// "Expense (Rent)" matches by substring; "Opening Balance" matches neither this test nor the
// inflow one.
bool isPayModeOutflow(const QString& label) {
    static const QStringList kLabels{QStringLiteral("Sales Return"), QStringLiteral("Purchase"),
                                     QStringLiteral("Party Payment"), QStringLiteral("Expense"),
                                     QStringLiteral("Cash Out")};
    return kLabels.contains(label) || label.contains(QStringLiteral("Expense"));
}

}  // namespace settings
