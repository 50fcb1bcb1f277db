#pragma once
// A stored purchase's SMS to its supplier, as the SMS area sends it.
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"
#include "purchases/data/purchase_models.h"

#include <QString>

#include <optional>

namespace purchases {

// A purchase raises what the shop owes the supplier, an absent amount as 0: previous + bill − paid.
double dueAfterPurchase(std::optional<double> previous, double bill, std::optional<double> paid);

// To "/api/SMSPackage/SMSPreviewListPurchase", the bill as the invoice amount.
messages::VoucherSms purchaseSms(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                 const Purchase& purchase);

}  // namespace purchases
