#pragma once
// The sale return being entered or edited, as one immutable value.
#include "returns/data/sale_return_models.h"
#include "stock/data/stock_models.h"

#include <QString>

#include <optional>
#include <vector>

namespace returns {

enum class SaleReturnEntryStatus { initial, loading, success, failure };

struct SaleReturnEntryState {
    SaleReturnEntryStatus status = SaleReturnEntryStatus::initial;
    QString message{};
    bool submitted = false;
    std::vector<sales::Sale> sales{};
    bool salesLoading = true;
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
    std::vector<parties::Party> parties{};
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
    std::vector<stock::ProductStockItem> productStockItems{};
    std::vector<catalogue::Unit> units{};
    // The serials chosen to come back with the line in the editor.
    std::vector<SaleReturnProductSerial> returnSerials{};
    friend bool operator==(const SaleReturnEntryState&, const SaleReturnEntryState&) = default;

    // The invoice lines when withInvoice, else the quick lines.
    std::vector<ReturnLine> currentLines() const;
};

// Σ line totals of the current lines.
double saleReturnSubtotal(const SaleReturnEntryState& state);
double saleReturnVatTotal(const SaleReturnEntryState& state);
double saleReturnChargesTotal(const SaleReturnEntryState& state);
// max(0, subtotal + charges).
double saleReturnTotal(const SaleReturnEntryState& state);

}  // namespace returns
