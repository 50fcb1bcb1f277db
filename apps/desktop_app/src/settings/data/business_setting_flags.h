#pragma once
// The yes/no settings of the current business, folded from its "settings_details" rows whose
// "is_local" is 0. Each row is one setting by content key; only a value of exactly 1 is on.
#include "settings/data/setting_models.h"

#include <QList>
#include <QString>

#include <vector>

namespace settings {

struct BusinessSettingFlags {
    bool note = false;
    bool productImage = false;
    bool saleShowItemWiseDiscount = false;
    bool purchaseShowItemWiseDiscount = false;
    bool itemWiseNote = false;
    bool showItemWiseVat = false;
    bool overInvoice = false;
    bool manageStock = false;
    bool batchWiseStock = false;
    bool showSalesPrice = true;
    bool openingBalance = false;
    bool creditLimit = false;
    bool allowInvoicePreview = false;
    bool sendSms = false;
    bool installment = false;
    bool isUsingBarcodeReader = false;
    bool serviceSales = true;
    bool showDiscount = true;
    bool shopName = true;
    bool shopLogo = true;
    bool showTitle = true;
    bool showQrCode = true;
    bool showPaymentMode = true;
    bool showItemAlphabeticalOrder = true;
    bool showSalesNoteInInvoice = false;
    bool showSignature = true;
    bool showBrandInSales = true;
    bool showDate = true;
    bool showShopAddress = true;
    bool showTermsConditions = true;
    bool businessEmail = true;
    bool logoWaterMark = true;
    bool businessServices = true;
    bool deliveryChallan = true;
    bool showSeal = false;
    bool showInvoiceNote = true;
    bool operator==(const BusinessSettingFlags&) const = default;
};

inline const BusinessSettingFlags kDefaultBusinessSettingFlags{};

// The content key of each flag, in field order.
struct BusinessFlagKey {
    const char* contentKey;
    bool BusinessSettingFlags::*field;
};
const std::vector<BusinessFlagKey>& businessFlagKeys();

// `flags` with each row applied in list order: a row whose content key (exact, case-sensitive)
// names a flag sets it to (value == 1); any other row changes nothing. Pure.
BusinessSettingFlags foldSettingsDetailsFlags(const BusinessSettingFlags& flags, const QList<SettingDetailItem>& rows);

}  // namespace settings
