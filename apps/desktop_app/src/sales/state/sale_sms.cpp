/*
 * Turns a stored sale and its customer into the path and request body of a voucher SMS; nothing is
 * sent from here.
 */
#include "sales/state/sale_sms.h"

#include "parties/data/party_sms.h"

namespace sales {

// With 500 owed before, an invoice of 1000 and 300 paid, the due is 1200; a negative result means
// the customer is ahead.
double dueAfterSale(std::optional<double> previous, double invoice, std::optional<double> paid) {
    return previous.value_or(0) + invoice - paid.value_or(0);
}

messages::VoucherSms saleSms(const QString& businessId, const QString& userId, const parties::Party& customer,
                             const Sale& sale) {
    return {messages::kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListSales"),
            messages::voucherSmsRequestBody(
                businessId, userId,
                parties::voucherSmsParty(customer, sale.previousBalance, sale.totalInvoiceAmount, sale.totalPaid,
                                         dueAfterSale(sale.previousBalance, sale.totalInvoiceAmount, sale.totalPaid)))};
}

}  // namespace sales
