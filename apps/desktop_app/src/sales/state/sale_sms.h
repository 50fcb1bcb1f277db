#pragma once
// A stored sale's SMS to its customer, as the SMS area sends it.
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"
#include "sales/data/sale_models.h"

#include <QString>

#include <optional>

namespace sales {

// The customer's due after the sale, an absent amount as 0: previous + invoice − paid.
double dueAfterSale(std::optional<double> previous, double invoice, std::optional<double> paid);

// To "/api/SMSPackage/SMSPreviewListSales", with the previous balance, invoice, paid and due.
messages::VoucherSms saleSms(const QString& businessId, const QString& userId, const parties::Party& customer,
                             const Sale& sale);

}  // namespace sales
