/*
 * Works out a customer's balance after a sale return and wraps the stored return as an SMS
 * request.
 */
#include "returns/state/sale_return_sms.h"

#include "parties/data/party_sms.h"

namespace returns {

// With 1000 owed before, a return of 300 and 100 refunded, 800 remains. Without a previous balance
// the same return gives −200; the result may be negative.
double dueAfterSaleReturn(std::optional<double> previous, double invoice, std::optional<double> paid) {
    return previous.value_or(0) - (invoice - paid.value_or(0));
}

messages::VoucherSms saleReturnSms(const QString& businessId, const QString& userId, const parties::Party& customer,
                                   const SaleReturn& saleReturn) {
    const double due = dueAfterSaleReturn(saleReturn.previousBalance, saleReturn.totalAmount, saleReturn.totalPaid);
    return {
        messages::kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListSaleReturn"),
        messages::voucherSmsRequestBody(businessId, userId,
                                        parties::voucherSmsParty(customer, saleReturn.previousBalance,
                                                                 saleReturn.totalAmount, saleReturn.totalPaid, due))};
}

}  // namespace returns
