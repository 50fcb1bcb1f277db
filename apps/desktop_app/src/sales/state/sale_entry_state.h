#pragma once
// The state of one sale entry tab: the sale being entered or edited and the working values of
// its line editor. Immutable; every change is a copy (saleEntryStateCopyWith).
#include "catalogue/data/catalogue_models.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "sales/data/sale_models.h"
#include "settings/data/pay_mode_models.h"
#include "stock/data/stock_models.h"
#include "uikit/status_alert.h"
#include "vouchers/state/voucher_status.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sales {

using SaleEntryTabStatus = vouchers::VoucherStatus;
enum class SaleLineType { product, service };
// The line form shows its errors only once a line was refused.
enum class LineValidationMode { disabled, always };
// What the invoice discount was last given as: a typed percentage follows the items total, a
// typed amount stays as typed.
enum class InvoiceDiscountInput { amount, percentage };

// The tab's alert; alerts compare by what they show, as their close action cannot be compared.
struct SaleEntryAlert {
    uikit::StatusAlert value{};
    friend bool operator==(const SaleEntryAlert& a, const SaleEntryAlert& b) {
        const uikit::StatusAlert& x = a.value;
        const uikit::StatusAlert& y = b.value;
        return x.type == y.type && x.closeType == y.closeType && x.title == y.title && x.message == y.message &&
               x.detail == y.detail && x.actionLabel == y.actionLabel && x.shown == y.shown;
    }
};

struct SaleEntryState {
    // Sale header and payment.
    SaleEntryTabStatus status = SaleEntryTabStatus::loading;
    QString message;
    bool creditLimitEnabled = false;  // fixed
    bool manageStock = false;         // fixed
    bool serviceSales = false;        // fixed
    int decimalPoint = 2;             // fixed: 2..6, the device setting
    bool saleFormSubmitted = false;
    parties::Party customer{};
    QString invoiceNo;
    qint64 invoiceDate = 0;  // ms
    double discountPercentage = 0;
    double discountAmount = 0;
    InvoiceDiscountInput discountInput = InvoiceDiscountInput::amount;
    std::vector<SaleAdditionalCharge> additionalCharges;
    double paidAmount = 0;
    settings::PayMode payMode{};
    bool sendSms = false;
    std::vector<SaleLine> lines;  // newest first
    QStringList existingInvoiceNumbers;
    std::vector<SaleInstallment> installments;
    QString note;
    SaleEntryAlert alert{};
    bool isEditing = false;
    double receiveAmount = 0;
    double editedSaleDue = 0;
    // fixed: the edited sale's customer, empty for a new sale. Its due counts in the customer's
    // balance only while the tab keeps that customer.
    QString editedSaleCustomerId;
    double reusePreviousBalance = 0;
    double reuseReturnQuantity = 0;
    QString attachmentPath;
    bool hasSavedCharges = false;

    // Line editor working values.
    bool isSubmittingLine = false;
    // A picked product's stock, batches and prices are being read: no line is added until they come.
    bool isLoadingLineStock = false;
    LineValidationMode lineAutovalidateMode = LineValidationMode::disabled;
    SaleLineType lineType = SaleLineType::product;
    stock::ProductStockItem pickedProduct{};
    products::Product lineProduct{};
    std::optional<catalogue::Service> lineService{};
    std::vector<catalogue::Service> services;
    std::vector<catalogue::Unit> lineUnits;
    catalogue::Unit lineUnit{};
    catalogue::Unit lineBaseUnit{};
    catalogue::UnitConversion lineUnitConversion{};
    std::vector<products::BatchStock> lineBatches;
    std::optional<products::BatchStock> lineBatch{};
    double lineQuantity = 1;
    double linePrice = 0;
    double lineSalePrice = 0;
    double lineMinSalePrice = 0;
    // The chosen stock's MRP per unit of the product's own unit, apart from the typed price: the
    // upper bound of the price while there is batch stock. None without a price record.
    std::optional<double> lineBatchMrp{};
    std::optional<double> lineOverwritePrice{};
    bool showOverwritePrice = false;
    double lineDiscountAmount = 0;
    double lineDiscountPercentage = 0;
    double lineVat = 0;
    QString lineNote;
    std::vector<products::ProductSerial> availableSerials;
    std::vector<products::ProductSerial> serialSearchResults;
    bool serialSearchActive = false;
    std::vector<SaleProductSerial> chosenSerials;
    std::vector<products::Product> cartProducts;
    bool isEditingLine = false;
    SaleLine editingLine{};
    std::optional<SaleLine> lastChangedLine{};

    friend bool operator==(const SaleEntryState&, const SaleEntryState&) = default;
};

// The members a copy may replace; one left out keeps its value. The fixed members are not here.
// A member that may be absent takes an inner none to clear it.
struct SaleEntryStateChanges {
    std::optional<SaleEntryTabStatus> status{};
    std::optional<QString> message{};
    std::optional<bool> saleFormSubmitted{};
    std::optional<parties::Party> customer{};
    std::optional<QString> invoiceNo{};
    std::optional<qint64> invoiceDate{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    std::optional<InvoiceDiscountInput> discountInput{};
    std::optional<std::vector<SaleAdditionalCharge>> additionalCharges{};
    std::optional<double> paidAmount{};
    std::optional<settings::PayMode> payMode{};
    std::optional<bool> sendSms{};
    std::optional<std::vector<SaleLine>> lines{};
    std::optional<QStringList> existingInvoiceNumbers{};
    std::optional<std::vector<SaleInstallment>> installments{};
    std::optional<QString> note{};
    std::optional<SaleEntryAlert> alert{};
    std::optional<bool> isEditing{};
    std::optional<double> receiveAmount{};
    std::optional<double> editedSaleDue{};
    std::optional<double> reusePreviousBalance{};
    std::optional<double> reuseReturnQuantity{};
    std::optional<QString> attachmentPath{};
    std::optional<bool> hasSavedCharges{};

    std::optional<bool> isSubmittingLine{};
    std::optional<bool> isLoadingLineStock{};
    std::optional<LineValidationMode> lineAutovalidateMode{};
    std::optional<SaleLineType> lineType{};
    std::optional<stock::ProductStockItem> pickedProduct{};
    std::optional<products::Product> lineProduct{};
    std::optional<std::optional<catalogue::Service>> lineService{};
    std::optional<std::vector<catalogue::Service>> services{};
    std::optional<std::vector<catalogue::Unit>> lineUnits{};
    std::optional<catalogue::Unit> lineUnit{};
    std::optional<catalogue::Unit> lineBaseUnit{};
    std::optional<std::vector<products::BatchStock>> lineBatches{};
    std::optional<std::optional<products::BatchStock>> lineBatch{};
    std::optional<double> lineQuantity{};
    std::optional<double> linePrice{};
    std::optional<double> lineSalePrice{};
    std::optional<double> lineMinSalePrice{};
    std::optional<std::optional<double>> lineBatchMrp{};
    std::optional<std::optional<double>> lineOverwritePrice{};
    std::optional<bool> showOverwritePrice{};
    std::optional<double> lineDiscountAmount{};
    std::optional<double> lineDiscountPercentage{};
    std::optional<double> lineVat{};
    std::optional<QString> lineNote{};
    std::optional<std::vector<products::ProductSerial>> availableSerials{};
    std::optional<std::vector<products::ProductSerial>> serialSearchResults{};
    std::optional<bool> serialSearchActive{};
    std::optional<std::vector<SaleProductSerial>> chosenSerials{};
    std::optional<std::vector<products::Product>> cartProducts{};
    std::optional<bool> isEditingLine{};
    std::optional<SaleLine> editingLine{};
    std::optional<std::optional<SaleLine>> lastChangedLine{};
};

SaleEntryState saleEntryStateCopyWith(const SaleEntryState& state, SaleEntryStateChanges changes);

}  // namespace sales
