#pragma once
// The sale SMS request: the vendor composes the message from the sale's amounts and sends it
// to the customer.
#include "core/api/api_client.h"
#include "parties/data/party_models.h"
#include "sales/data/sale_models.h"

#include <QFuture>
#include <QString>

namespace sales {

// apiBase + "/api" + "/SMSPackage/SMSPreviewListSales".
QString saleSmsPreviewUrl(const QString& apiBase);

// {"user_id", "business_id", "parties_id": [{"partyId", "partyName", "previousDue",
// "invoiceAmount", "paidAmount", "dueAmount", "mobileNumber"}]}; the due after the sale is the
// previous balance + the invoice amount − what was paid.
QString saleSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& customer,
                           const Sale& sale);

// Posts the request (its JSON body and options) to the sale SMS address.
QFuture<core::ApiResponse> postSaleSmsPreview(const core::ApiClient& client, const core::ApiRequestOptions& request);

// The reply's "success"; false when absent or not a JSON object.
bool saleSmsAccepted(const core::ApiResponse& response);

}  // namespace sales
