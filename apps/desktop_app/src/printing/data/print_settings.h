#pragma once
// The print settings a document reads when it is built: snapshots of the device settings and
// the business setting flags at that moment, never kept between documents.
#include "printing/data/page_format.h"
#include "settings/data/business_setting_flags.h"
#include "settings/data/local_settings.h"
#include "uikit/dates.h"

namespace printing {

// Where the snapshots come from: the application state's current settings.
class PrintSettingsSource {
public:
    virtual ~PrintSettingsSource() = default;
    virtual settings::LocalSettings localSettings() const = 0;
    virtual settings::BusinessSettingFlags businessSettingFlags() const = 0;
};

// Roll receipts: the first twelve fields of the page documents' settings.
struct ThermalInvoicePrintSettings {
    uikit::DateType dateType = uikit::DateType::simpleDate;
    bool showShopLogo = false;
    bool showShopName = false;
    bool showShopAddress = false;
    bool showPaymentMode = false;
    bool showBusinessEmail = false;
    bool showBusinessServices = false;
    int decimalPlaces = 2;
    PdfPageFormat pageFormat;
    bool showDiscount = false;
    bool showItemsAlphabetically = false;
    bool showSalesNote = false;
    bool operator==(const ThermalInvoicePrintSettings&) const = default;
};

// Page documents (A4, A5): the roll receipts' fields and these.
struct RegularInvoicePrintSettings : ThermalInvoicePrintSettings {
    bool showInvoiceNote = false;
    bool showDate = false;
    bool showTitle = false;
    bool showLogoWatermark = false;
    bool showSeal = false;
    bool showBrandInSales = false;
    bool showItemWiseDiscount = false;
    bool showItemWiseVat = false;
    bool showItemWiseNote = false;
    bool operator==(const RegularInvoicePrintSettings&) const = default;
};

RegularInvoicePrintSettings readRegularPrintSettings(const PrintSettingsSource& source);
ThermalInvoicePrintSettings readRollPrintSettings(const PrintSettingsSource& source);

}  // namespace printing
