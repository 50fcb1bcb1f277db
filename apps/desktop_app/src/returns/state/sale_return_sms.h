#pragma once
// A stored sale return's SMS to its customer, as the SMS area sends it.
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"
#include "returns/data/sale_return_models.h"

#include <QString>

#include <optional>

namespace returns {

// A return lowers what the customer owes by what it gives back beyond the money refunded:
// previous − (invoice − paid), an absent amount as 0, the same formula whatever the previous balance.
double dueAfterSaleReturn(std::optional<double> previous, double invoice, std::optional<double> paid);

// To "/api/SMSPackage/SMSPreviewListSaleReturn", the return's total as the invoice amount.
messages::VoucherSms saleReturnSms(const QString& businessId, const QString& userId, const parties::Party& customer,
                                   const SaleReturn& saleReturn);

}  // namespace returns
