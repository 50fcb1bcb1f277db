/*
 * Flattens the device settings and business flags into the plain values that documents read. Both
 * readers share one mapping, so a field common to page documents and rolls is filled in one place.
 */
#include "printing/data/print_settings.h"

#include "printing/data/invoice_page_formats.h"
#include "uikit/number_format.h"

namespace printing {

// Takes one copy of each source up front, so the decimal places, date type and page format come
// from the same device settings.
RegularInvoicePrintSettings readRegularPrintSettings(const PrintSettingsSource& source) {
    const settings::LocalSettings local = source.localSettings();
    const settings::BusinessSettingFlags flags = source.businessSettingFlags();
    RegularInvoicePrintSettings s;
    s.dateType = local.dateType;
    s.showShopLogo = flags.shopLogo;
    s.showShopName = flags.shopName;
    s.showShopAddress = flags.showShopAddress;
    s.showPaymentMode = flags.showPaymentMode;
    s.showBusinessEmail = flags.businessEmail;
    s.showBusinessServices = flags.businessServices;
    s.decimalPlaces = uikit::decimalDigitsOf(local.decimalPoint);
    s.pageFormat = invoicePageFormat(local);
    s.showDiscount = flags.showDiscount;
    s.showItemsAlphabetically = flags.showItemAlphabeticalOrder;
    s.showSalesNote = flags.showSalesNoteInInvoice;
    s.showInvoiceNote = flags.showInvoiceNote;
    s.showDate = flags.showDate;
    s.showTitle = flags.showTitle;
    s.showLogoWatermark = flags.logoWaterMark;
    s.showSeal = flags.showSeal;
    s.showBrandInSales = flags.showBrandInSales;
    s.showItemWiseDiscount = flags.saleShowItemWiseDiscount;
    s.showItemWiseVat = flags.showItemWiseVat;
    s.showItemWiseNote = flags.itemWiseNote;
    return s;
}

// Returning the derived struct by value as its base copies just the base fields; the page-only
// ones, such as showSeal, are dropped.
ThermalInvoicePrintSettings readRollPrintSettings(const PrintSettingsSource& source) {
    return readRegularPrintSettings(source);
}

}  // namespace printing
