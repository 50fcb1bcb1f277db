#pragma once
// The payment SMS request: the vendor composes the message from the payment's amounts and sends
// it to the party. Money received and money paid have their own address and due formula.
#include "core/api/api_client.h"
#include "parties/data/party_models.h"
#include "parties/data/payment_models.h"

#include <QFuture>
#include <QString>

namespace parties {

// "/api/SMSPackage/SMSPreviewListPaymentReceive" for money received, else
// "/api/SMSPackage/SMSPreviewListPartyPayment".
QString paymentSmsPath(bool isReceived);

// {"user_id", "business_id", "parties_id": [{"partyId", "partyName", "previousDue",
// "paidAmount", "dueAmount", "mobileNumber"}]}: previousDue is the payment's previous balance,
// paidAmount its amount, dueAmount the previous balance − (amount + discount) for money received
// and + (amount + discount) for money paid.
QString paymentSmsRequestBody(const QString& businessId, const QString& userId, const Party& party,
                              const PartyPayment& payment);

// Posts the request (its JSON body and options) to the payment SMS address of its kind.
QFuture<core::ApiResponse> postPaymentSmsPreview(const core::ApiClient& client, const core::ApiRequestOptions& request,
                                                 bool isReceived);

// The reply's "success"; false when absent or not a JSON object.
bool paymentSmsAccepted(const core::ApiResponse& response);

}  // namespace parties
