#pragma once
// Records and enums that route extras carry. Records of areas that are not built yet are only
// declared here and travel as std::shared_ptr<const T>; when an area is built, its routes' argument
// types and parsers move into it (as the accounts and settings areas did). Enums live here until
// their area defines them.
#include "core/navigation/menu_permission.h"
#include "uikit/dates.h"

#include <QString>

#include <memory>
#include <vector>

namespace printing {
class InvoicePdfBuilder;
}  // namespace printing
namespace products {
struct Product;
}
namespace catalogue {
struct ProductCategory;
struct ProductBrand;
struct Unit;
struct Service;
}  // namespace catalogue
namespace stock {
struct DamagedProduct;
struct ReuseProductRecord;
}  // namespace stock
namespace parties {
struct Party;
struct PartyPayment;
// Payments made to parties, and due collections; defined with the payment records
// (parties/data/payment_models.h).
enum class PaymentType : int;
}  // namespace parties
namespace returns {
// Both are defined with the sale return records (returns/data/sale_return_models.h).
struct SaleReturn;
enum class SaleReturnType : int;
}  // namespace returns
namespace sales {
// Defined with its values in sales/data/sale_models.h.
enum class SaleType;
}  // namespace sales
namespace purchases {
// Defined with their values in purchases/data/purchase_models.h and purchase_return_models.h.
struct Purchase;
struct PurchaseReturn;
enum class PurchaseType;
enum class PurchaseReturnType;
}  // namespace purchases
namespace messages {
struct SmsTemplateEntry;
// Defined with the SMS records (messages/data/sms_models.h).
struct DueSmsParty;
struct Note;
// Defined with the template records (messages/sms_templates/data/sms_template_models.h).
enum class SmsTemplateType : int;
// What the payment page is paying for; sent as its index.
enum class InAppPurchaseType { smsBundle };

// A due message to one party or to several, as the party list hands it to the preview.
struct SmsPreviewRequest {
    QString businessId;
    std::vector<std::shared_ptr<const DueSmsParty>> parties;
    QString userId;
};
}  // namespace messages

namespace core {
template <typename T>
using Ref = std::shared_ptr<const T>;
}  // namespace core
