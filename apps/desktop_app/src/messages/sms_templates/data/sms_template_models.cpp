/*
 * Holds one table with a row per SMS type and answers questions about a type's key, name and
 * labels by looking into it. Stored rows are turned into entries and back here, with the required
 * texts checked on the way to the database. The last function joins both halves: it walks the
 * types in table order and picks for each the row that the given business should see.
 */
#include "messages/sms_templates/data/sms_template_models.h"

#include "catalogue/data/record_rows.h"
#include "database/schema/integrity.h"
#include "messages/sms_templates/data/sms_template_models_texts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace messages {

namespace {

using T = SmsTemplateType;

// The key is what rows store in smsType; the name follows the enum spelling and serves only the
// text form of the type.
struct TypeInfo {
    T type;
    const char* key;
    const char* name;
    uikit::Tx label;
    std::optional<uikit::Tx> subLabel;
};

// Built on the first call and kept until the program ends, so references into it stay valid.
const std::vector<TypeInfo>& infos() {
    static const std::vector<TypeInfo> list{
        {T::dueMessage, "due_message", "dueMessage", {"Due SMS", "বাকি এসএমএস"}, std::nullopt},
        {T::sales, "sales", "sales", {"Sales SMS", "বিক্রয় এসএমএস"}, std::nullopt},
        {T::purchase, "purchase", "purchase", {"Purchase SMS", "ক্রয় এসএমএস"}, std::nullopt},
        {T::greeting, "greeting", "greeting", {"Greeting SMS", "শুভেচ্ছা এসএমএস"}, std::nullopt},
        {T::saleReturn, "sale_return", "saleReturn", {"Sale Return SMS", "বিক্রয় ফেরত এসএমএস"}, std::nullopt},
        {T::purchaseOrder, "purchase_order", "purchaseOrder", {"Purchase Order SMS", "ক্রয় আদেশ এসএমএস"},
         std::nullopt},
        {T::partyPayment, "party_payment", "partyPayment", kPartyPayment, kStandard},
        {T::partyPaymentAdvancePaid, "party_payment_advance_paid", "partyPaymentAdvancePaid", kPartyPayment,
         uikit::Tx{"Advance Paid", "অগ্রিম প্রদান"}},
        {T::partyPaymentSattlement, "party_payment_sattlement", "partyPaymentSattlement", kPartyPayment,
         kFullySettled},
        {T::paymentReceive, "payment_receive", "paymentReceive", kPaymentReceive, kStandard},
        {T::paymentReceiveAdvanceReceived, "payment_receive_advance_received", "paymentReceiveAdvanceReceived",
         kPaymentReceive, uikit::Tx{"Advance Received", "অগ্রিম গ্রহণ"}},
        {T::paymentReceiveSattlement, "payment_receive_sattlement", "paymentReceiveSattlement", kPaymentReceive,
         kFullySettled},
    };
    return list;
}

// The enum value is the index: greeting is 3 and so finds the fourth row. A row out of place would
// hand back another type's key without an error, while a value past the end makes at() throw
// std::out_of_range.
const TypeInfo& infoOf(T type) { return infos().at(size_t(type)); }

const QString kShopName = QStringLiteral("[SHOP_NAME]");
const QString kShopContact = QStringLiteral("[SHOP_CONTACT_NUMBER]");
const QString kPreviousDue = QStringLiteral("[PREVIOUS_DUE_AMOUNT]");
const QString kInvoiceAmount = QStringLiteral("[INVOICE_AMOUNT]");
const QString kPaidAmount = QStringLiteral("[PAID_AMOUNT]");
const QString kCurrentDue = QStringLiteral("[CURRENT_DUE_AMOUNT]");

}  // namespace

const std::vector<SmsTemplateType>& smsTemplateTypes() {
    static const std::vector<SmsTemplateType> types = [] {
        std::vector<SmsTemplateType> list;
        for (const TypeInfo& info : infos()) list.push_back(info.type);
        return list;
    }();
    return types;
}

QString smsTemplateKey(SmsTemplateType type) { return QString::fromLatin1(infoOf(type).key); }

// The match is exact and case-sensitive: "sale_return" gives saleReturn, while "saleReturn" is a
// name, not a key, and gives nothing.
std::optional<SmsTemplateType> smsTemplateTypeOfKey(const QString& key) {
    for (const TypeInfo& info : infos())
        if (key == QLatin1String(info.key)) return info.type;
    return std::nullopt;
}

QString smsTemplateTypeText(SmsTemplateType type) {
    return QStringLiteral("SmsTemplateType.") + QString::fromLatin1(infoOf(type).name);
}

uikit::Tx smsTemplateLabel(SmsTemplateType type) { return infoOf(type).label; }
std::optional<uikit::Tx> smsTemplateSubLabel(SmsTemplateType type) { return infoOf(type).subLabel; }

QString smsTemplateTitle(SmsTemplateType type) {
    QString title = uikit::tr2(smsTemplateLabel(type));
    // With the sub-label "Advance Paid" the English title ends in " (Advance Paid)"; a type
    // without one, such as dueMessage, stays "Due SMS".
    if (const auto sub = smsTemplateSubLabel(type)) title += QStringLiteral(" (") + uikit::tr2(*sub) + QStringLiteral(")");
    return title;
}

const QStringList& smsTemplateTokens(SmsTemplateType type) {
    static const QStringList due{kCurrentDue, kShopName, kShopContact};
    static const QStringList voucher{kPreviousDue, kInvoiceAmount, kPaidAmount, kCurrentDue, kShopName, kShopContact};
    static const QStringList greeting{kShopName, kShopContact};
    static const QStringList saleReturn{kPreviousDue, kInvoiceAmount, QStringLiteral("[RETURN_AMOUNT]"),
                                        kCurrentDue, kShopName, kShopContact};
    static const QStringList order{QStringLiteral("[PO_NUMBER]"), QStringLiteral("[GRAND_TOTAL]"), kShopName,
                                   kShopContact};
    static const QStringList payment{kPreviousDue, kPaidAmount, kCurrentDue, kShopName, kShopContact};
    switch (type) {
        case T::dueMessage: return due;
        case T::sales:
        case T::purchase: return voucher;
        case T::greeting: return greeting;
        case T::saleReturn: return saleReturn;
        case T::purchaseOrder: return order;
        // Covers the six partyPayment and paymentReceive types. A newly added enum value also
        // lands here unless it gets a case of its own.
        default: return payment;
    }
}

QString smsTemplateEntryJson(const SmsTemplateEntry& e) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), e.id);
    o.insert(QStringLiteral("smsType"), e.smsType);
    o.insert(QStringLiteral("message"), e.message);
    o.insert(QStringLiteral("isGlobal"), e.isGlobal);
    // A default QJsonValue is null, so a missing value is written as null and its key stays in the
    // object.
    o.insert(QStringLiteral("businessId"), e.businessId ? QJsonValue(*e.businessId) : QJsonValue());
    o.insert(QStringLiteral("createdBy"), e.stamp.createdBy);
    o.insert(QStringLiteral("updatedBy"), e.stamp.updatedBy ? QJsonValue(*e.stamp.updatedBy) : QJsonValue());
    o.insert(QStringLiteral("createdAt"), e.stamp.createdAt);
    o.insert(QStringLiteral("updatedAt"), e.stamp.updatedAt ? QJsonValue(*e.stamp.updatedAt) : QJsonValue());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

SmsTemplateEntry smsTemplateEntryFromRow(const database::SmsTemplateTableData& row) {
    return SmsTemplateEntry{ROW_READ(row, id, smsType, message, isGlobal, businessId), .stamp = database::stampOf(row)};
}

database::SmsTemplateTableData smsTemplateEntryToRow(const SmsTemplateEntry& e) {
    database::SmsTemplateTableData row({.id = e.id,
                                        ROW_STAMP_COPIED(e, createdBy, updatedBy, createdAt, updatedAt),
                                        ROW_COPIED(e, businessId, isGlobal, smsType, message)});
    // Checked once the row exists, since the row's own text is handed to the check; a failure
    // throws before the caller has a row to write.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(e, id, smsType, message), RECORD_REQUIRED_CREATOR(e)});
    return row;
}

std::vector<SmsTemplateListItem> smsTemplateListItems(const std::vector<SmsTemplateEntry>& rows,
                                                      const QString& businessId) {
    std::vector<SmsTemplateListItem> items;
    // Going through the types rather than the rows gives an item even to a type with no row, and
    // leaves out rows whose key is unknown.
    for (const SmsTemplateType type : smsTemplateTypes()) {
        const QString key = smsTemplateKey(type);
        const SmsTemplateEntry* own = nullptr;
        const SmsTemplateEntry* fallback = nullptr;
        for (const SmsTemplateEntry& row : rows) {
            if (row.smsType != key) continue;
            // The first match wins, so the order of rows settles duplicates. A row of another
            // business fits neither test and is passed over.
            if (!own && row.businessId && *row.businessId == businessId) own = &row;
            if (!fallback && !row.businessId) fallback = &row;
        }
        // With a default and an own row for sales, the item holds the own row and isCustomized is
        // true; with the default alone it holds that and the flag is false. With neither,
        // template_ stays empty.
        SmsTemplateListItem item{.type = type, .isCustomized = own != nullptr};
        if (own)
            item.template_ = *own;
        else if (fallback)
            item.template_ = *fallback;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace messages
