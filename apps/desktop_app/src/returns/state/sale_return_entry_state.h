#pragma once
// The sale return being entered or edited, as one immutable value.
#include "returns/data/sale_return_models.h"
#include "stock/data/stock_models.h"
#include "vouchers/state/voucher_line_rules.h"
#include "vouchers/state/voucher_status.h"

#include <QString>

#include <optional>
#include <vector>

namespace returns {

using SaleReturnEntryStatus = vouchers::VoucherStatus;

struct SaleReturnEntryState {
    SaleReturnEntryStatus status = SaleReturnEntryStatus::initial;
    QString message{};
    bool submitted = false;
    // The invoice picker's page for `invoiceSearchText` (a search of the database).
    std::vector<sales::Sale> sales{};
    bool salesLoading = true;
    QString invoiceSearchText{};
    QString returnNo{};
    // Milliseconds.
    qint64 returnDate = 0;
    std::vector<SaleReturnAdditionalCharge> additionalCharges{};
    double paidAmount = 0;
    std::vector<settings::PayMode> payModes{};
    std::optional<settings::PayMode> selectedPayMode{};
    // The user chose the pay mode (directly or through the paid amount): deliveries keep it.
    bool payModeChosen = false;
    bool sendSms = false;
    std::vector<SaleReturnLine> invoiceLines{};
    std::vector<QuickSaleReturnLine> quickLines{};
    bool isEditing = false;
    std::optional<parties::Party> customer{};
    // The walk-in customer of quick lines (phone "N/A"; the last of them by name).
    std::optional<parties::Party> generalCustomer{};
    bool withInvoice = true;
    QString note{};
    // Local path of the attached image; empty for none.
    QString attachmentImage{};
    double savedPaidAmount = 0;
    double savedTotalAmount = 0;
    std::optional<QString> savedPayModeId{};
    double customerBalance = 0;
    // The line editor: the chosen invoice and its lines with what each still allows.
    std::optional<sales::Sale> selectedSale{};
    std::vector<sales::SaleLine> saleLines{};
    std::optional<sales::SaleLine> selectedSaleLine{};
    std::optional<ReturnLine> editingLine{};
    // Quick lines: the product chosen and its price per own unit (the last purchase MRP, else
    // the product's MRP).
    std::optional<products::Product> selectedProduct{};
    double referencePrice = 0;
    // The products quick lines may take, and the units the line in the editor may use.
    // The product picker's page for `pickerText`.
    std::vector<stock::ProductStockItem> pickerProducts{};
    QString pickerText{};
    std::vector<catalogue::Unit> units{};
    // The serials chosen to come back with the line in the editor.
    std::vector<SaleReturnProductSerial> returnSerials{};
    // The line in the editor: its unit (and the unit it was sold in, which labels the choices),
    // quantity in that unit (0 for none), price per that unit, the discount pair and the VAT.
    std::optional<catalogue::Unit> selectedUnit{};
    std::optional<catalogue::Unit> soldUnit{};
    double quantity = 0;
    double linePrice = 0;
    double lineDiscountPercentage = 0;
    double lineDiscountAmount = 0;
    double lineVatPercentage = 0;
    // Per own unit: the price a unit change starts from (a typed price becomes it).
    double linePriceBase = 0;
    friend bool operator==(const SaleReturnEntryState&, const SaleReturnEntryState&) = default;

    // The invoice lines when withInvoice, else the quick lines.
    std::vector<ReturnLine> currentLines() const;
    // The customer whose invoices alone the picker offers once the return has invoice lines: the
    // chosen sale's, else the return's (empty, none at all, without either); none before.
    std::optional<QString> offeredInvoiceCustomer() const;
};

// The amounts of the line in the editor: the sub total is price × quantity when both are above
// 0, else the price; VAT only between 0 and 100 %.
struct LineEditorAmounts {
    double subTotal = 0;
    double vatAmount = 0;
    double total = 0;
};
double lineEditorSubTotal(const SaleReturnEntryState& state);
double lineEditorVatAmount(const SaleReturnEntryState& state);
// Sub total + VAT − the line's discount amount.
double lineEditorTotal(const SaleReturnEntryState& state);
LineEditorAmounts lineEditorAmounts(const SaleReturnEntryState& state);

// The discount pair after a change (the voucher lines' rule).
using vouchers::DiscountPair;
using vouchers::recomputeLineDiscount;

// Σ line totals of the current lines.
double saleReturnSubtotal(const SaleReturnEntryState& state);
double saleReturnVatTotal(const SaleReturnEntryState& state);
double saleReturnChargesTotal(const SaleReturnEntryState& state);
// max(0, subtotal + charges).
double saleReturnTotal(const SaleReturnEntryState& state);

}  // namespace returns
