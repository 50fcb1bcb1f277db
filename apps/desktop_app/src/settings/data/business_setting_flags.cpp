/*
 * Maps the content keys of settings rows to yes/no members and folds a list of such rows into a
 * set of flags. The key table is the only link between a row and its member, so the fold itself
 * names no setting.
 */
#include "settings/data/business_setting_flags.h"

namespace settings {

const std::vector<BusinessFlagKey>& businessFlagKeys() {
    using F = BusinessSettingFlags;
    // Built once on first use and shared by later calls. A flag added to the struct also needs an
    // entry here, or no row can ever change it.
    static const std::vector<BusinessFlagKey> keys{
        {"note", &F::note},
        {"product_image", &F::productImage},
        {"sale_show_item_wise_discount", &F::saleShowItemWiseDiscount},
        {"purchase_show_item_wise_discount", &F::purchaseShowItemWiseDiscount},
        {"item_wise_note", &F::itemWiseNote},
        {"show_item_wise_vat", &F::showItemWiseVat},
        {"over_invoice", &F::overInvoice},
        {"manage_stock", &F::manageStock},
        {"batch_wise_stock", &F::batchWiseStock},
        {"show_sales_price", &F::showSalesPrice},
        {"opening_balance", &F::openingBalance},
        {"credit_limit", &F::creditLimit},
        {"allow_invoice_preview", &F::allowInvoicePreview},
        {"send_sms", &F::sendSms},
        {"installment", &F::installment},
        {"is_using_barcode_reader", &F::isUsingBarcodeReader},
        {"service_sales", &F::serviceSales},
        {"show_discount", &F::showDiscount},
        {"shop_name", &F::shopName},
        {"shop_logo", &F::shopLogo},
        {"show_title", &F::showTitle},
        {"show_QR_code", &F::showQrCode},
        {"show_payment_mode", &F::showPaymentMode},
        {"show_item_alphabetical_order", &F::showItemAlphabeticalOrder},
        {"show_sales_note_in_invoice", &F::showSalesNoteInInvoice},
        {"show_signature", &F::showSignature},
        {"show_brand_in_sales", &F::showBrandInSales},
        {"show_date", &F::showDate},
        {"show_shop_address", &F::showShopAddress},
        {"show_terms_conditions", &F::showTermsConditions},
        {"business_email", &F::businessEmail},
        {"logo_water_mark", &F::logoWaterMark},
        {"business_services", &F::businessServices},
        {"delivery_challan", &F::deliveryChallan},
        {"show_seal", &F::showSeal},
        {"show_invoice_note", &F::showInvoiceNote},
    };
    return keys;
}

BusinessSettingFlags foldSettingsDetailsFlags(const BusinessSettingFlags& flags, const QList<SettingDetailItem>& rows) {
    // Work starts from the caller's flags, so a setting without a row keeps the value it came
    // with, and an empty list returns the input unchanged.
    BusinessSettingFlags out = flags;
    for (const auto& row : rows) {
        for (const auto& key : businessFlagKeys()) {
            if (row.contentKey == QLatin1String(key.contentKey)) {
                // Values such as 0, 2 or -1 all switch the flag off. When a key occurs twice the
                // later row wins: "note" with 1 and then "note" with 0 ends as false.
                out.*key.field = row.value == 1;
                // Each content key stands in the table once, so the search can stop here; only the
                // inner loop ends and the next row follows.
                break;
            }
        }
    }
    return out;
}

}  // namespace settings
