#pragma once
// The kinds of SMS the server sends in a business's name, each with its stored key, its labels
// and the tokens offered while its text is edited; one template text and its row.
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"
#include "uikit/l10n.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace messages {

// In this order; the key is the text of "sms_type".
enum class SmsTemplateType : int {
    dueMessage,
    sales,
    purchase,
    greeting,
    saleReturn,
    purchaseOrder,
    partyPayment,
    partyPaymentAdvancePaid,
    partyPaymentSattlement,
    paymentReceive,
    paymentReceiveAdvanceReceived,
    paymentReceiveSattlement,
};

// The twelve types in enum order.
const std::vector<SmsTemplateType>& smsTemplateTypes();
QString smsTemplateKey(SmsTemplateType type);
std::optional<SmsTemplateType> smsTemplateTypeOfKey(const QString& key);
// "SmsTemplateType." + the value's name.
QString smsTemplateTypeText(SmsTemplateType type);
uikit::Tx smsTemplateLabel(SmsTemplateType type);
std::optional<uikit::Tx> smsTemplateSubLabel(SmsTemplateType type);
// The label, and " (" + sub-label + ")" when there is one, in the current language.
QString smsTemplateTitle(SmsTemplateType type);
const QStringList& smsTemplateTokens(SmsTemplateType type);

struct SmsTemplateEntry {
    QString id{};
    QString smsType{};
    QString message{};
    bool isGlobal = false;
    std::optional<QString> businessId{};  // none: the server's default row
    database::RecordStamp stamp{};
    friend bool operator==(const SmsTemplateEntry&, const SmsTemplateEntry&) = default;
};

// The JSON form written into the update's log line.
QString smsTemplateEntryJson(const SmsTemplateEntry& entry);
SmsTemplateEntry smsTemplateEntryFromRow(const database::SmsTemplateTableData& row);
// Throws database::InvalidDataException for an empty id, smsType, message or createdBy.
database::SmsTemplateTableData smsTemplateEntryToRow(const SmsTemplateEntry& entry);

struct SmsTemplateListItem {
    SmsTemplateType type = SmsTemplateType::dueMessage;
    std::optional<SmsTemplateEntry> template_{};
    bool isCustomized = false;
    friend bool operator==(const SmsTemplateListItem&, const SmsTemplateListItem&) = default;
};

// One item per type in enum order: the business's own row of the type hides the default row.
std::vector<SmsTemplateListItem> smsTemplateListItems(const std::vector<SmsTemplateEntry>& rows,
                                                      const QString& businessId);

}  // namespace messages
