#pragma once
// One sale entry tab: the sale being entered or edited, its summary fields, its line editor's
// discount and units, and saving it with its attachment, print hand-off and SMS.
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/service_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "core/network/connectivity_service.h"
#include "messages/data/sms_switch.h"
#include "parties/data/party_repository.h"
#include "sales/data/sale_entry_reads.h"
#include "sales/data/sale_repository.h"
#include "sales/state/sale_entry_checks.h"
#include "sales/state/sale_entry_hooks.h"
#include "sales/state/sale_entry_operations.h"
#include "sales/state/sale_entry_state.h"
#include "sales/state/sale_line_source.h"
#include "stock/data/reuse_product_record.h"
#include "uikit/file_picking.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sales {

// The repositories and services of a tab. The pointers may be null: no connectivity or no SMS
// service keeps "Send SMS" off, no print hook makes a print request a plain save, and without the
// business memberships an edited sale prints the seller name it was read with.
struct SaleEntryServices {
    SaleRepository& sales;
    books::TransactionRepository& transactions;
    stock::ReuseProductRecordRepository& reuseRecords;
    SaleEntryReads& reads;
    catalogue::ServiceRepository& serviceItems;
    core::FileRepository& attachments;
    uikit::FileRepository& picker;
    core::ConnectivityService* connectivity = nullptr;
    SaleSmsService* sms = nullptr;
    SalePrintHook* printer = nullptr;
    accounts::BusinessRepository* businesses = nullptr;
    // The line editor's reads; without them no product line can be put together.
    SaleLineSource* lineSource = nullptr;
    // The customer picker's search and the reads of the route's party and the edited sale's
    // customer; without it no customer is searched or read.
    parties::PartyRepository* parties = nullptr;
};

// The line editor's typed inputs; one left out changes nothing.
struct LineFieldsChange {
    std::optional<double> price{};
    std::optional<double> quantity{};
    std::optional<double> vat{};
    std::optional<double> overwritePrice{};
    std::optional<QString> note{};
    std::optional<double> discountAmount{};
    std::optional<double> discountPercentage{};
};

// Where a code was typed: the code field (barcode reader) or the product picker's search.
enum class LineCodeMode { codeField, picker };
// What a code lookup came to; the two "already" outcomes are shown as warning toasts; pending
// while its reads are out.
enum class LineCodeOutcome { selected, notFound, failed, productAlreadyAdded, serialAlreadyAdded, pending };

// What the page gives a new tab; the tab keeps these as they were.
struct SaleEntryTabSetup {
    QString businessId;
    QString userId;
    QString userName;
    int decimalPoint = 2;
    bool creditLimit = false;
    bool manageStock = false;
    bool serviceSales = false;
    accounts::Business business{};
    // The party a new sale starts with (phone "N/A").
    std::optional<parties::Party> generalParty{};
    std::vector<settings::PayMode> payModes;
    std::vector<SaleAdditionalCharge> chargeTemplates;
    std::optional<Sale> saleToEdit{};
    std::optional<parties::Party> routeParty{};
    std::function<qint64()> now;
};

class SaleEntryCubit : public core::Cubit<SaleEntryState> {
    Q_OBJECT
public:
    SaleEntryCubit(SaleEntryServices services, SaleEntryTabSetup setup, QObject* parent = nullptr);
    ~SaleEntryCubit() override;

    // A new sale's tab built ahead of its use holds no stored invoice numbers while it waits.
    void setAsideUntilUse();
    // A new sale's tab built ahead of its use, now taken: its number and date as of now, and the
    // stored invoice numbers read again (the ones saved meanwhile among them).
    void renewForUse();
    // Ends the SMS checks; later results are dropped.
    void close();
    bool isClosed() const { return closed_; }

    // The initial state of a tab before its loads ran (status loading).
    static SaleEntryState initialState(const SaleEntryTabSetup& setup);

    void saleEntryLoading();
    void saleEntrySucceeded(const QString& message);
    void saleEntryFailed(const QString& message);
    void saleEntryLineStarted();
    void saleEntryLineDone();
    void markLineFormInvalid();
    void markSaleFormSubmitted();

    void updateLineDiscount(const LineDiscountChange& change);
    // Each emission of the product's unit list: the own unit goes into lineProduct, the unit to
    // select becomes lineUnit.
    void onLineUnitsLoaded(const std::vector<catalogue::Unit>& units, const QString& ownUnitId,
                           const std::optional<QString>& unitToSelect = std::nullopt);

    // ---- line editor: item choice, batches, units, fields and serials
    void changeLineType(SaleLineType type);
    // None puts the product part of the working line back to its defaults. A product's stock,
    // batches, units and serials are read by the line source and applied when they come (the
    // state says isLoadingLineStock until then); a later pick or reset drops an earlier answer.
    void selectLineProduct(const std::optional<stock::ProductStockItem>& item);
    void selectLineService(const std::optional<catalogue::Service>& service);
    void selectLineBatch(const std::optional<products::BatchStock>& batch);
    void selectLineUnit(const std::optional<catalogue::Unit>& unit);
    void loadLineUnits(const QString& ownUnitId, const std::optional<QString>& unitToSelect = std::nullopt);
    // With a line being edited, its own quantity counts back into its batch.
    void loadLineBatches(const QString& productId, const std::optional<SaleLine>& editedLine = std::nullopt);
    void updateLineFields(const LineFieldsChange& change);
    void setLinePrice(std::optional<double> price);
    void toggleOverwritePrice();
    // The code's product and its stock are read by the line source; the line waits for them
    // (isLoadingLineStock). Codes are handled in the order they came, each once its reads and
    // those of every code and pick before it are in: a scanned item is never lost. `onOutcome`
    // gets the outcome once it is known (before the return when the source answered at once;
    // the return is pending otherwise); a pick, a reset, a change of line type, a line opened
    // for edit or the tab's close drops what is still waiting, and its outcome never comes.
    LineCodeOutcome lookupLineCode(const QString& code, LineCodeMode mode,
                                   std::function<void(LineCodeOutcome)> onOutcome = {});
    void addLineSerial(const QString& serialNo);
    void removeLineSerial(const QString& serialNo);
    void searchLineSerials(const QString& text);
    // The purchase price per chosen unit of `quantity` (in the chosen unit) from the chosen stock.
    database::RepositoryResult<double> lineCostPrice(const std::optional<products::BatchStock>& batch,
                                                     const QString& productId, const std::optional<QString>& lineId,
                                                     double quantity);
    // ---- cart
    bool addSaleLine();
    bool updateSaleLine();
    bool submitSaleLine();
    void editSaleLine(const SaleLine& line);
    // Leaves the line being edited as it stands in the cart (its product counts in the cart again).
    void cancelLineEdit();
    void removeLine(const SaleLine& line);

    // The pickers' pages for a typed text (SaleLineSource), again after every commit that changes
    // them; each search replaces the one before it, whose answers no longer come. The product
    // picker offers only products in stock when the business manages stock.
    void searchLineProducts(const QString& text, SaleLineSource::ProductsAnswer onData);
    void searchCustomers(const QString& text, std::function<void(const QList<parties::Party>&)> onData);

    void updateSaleEntryFields(const SaleEntryFields& fields);
    void loadReuseBalance(const parties::Party& customer);
    // The customer's reuse balance as read; none (a failed read) counts 0.
    void onReuseBalanceLoaded(std::optional<double> amount);
    void pickSaleAttachment(uikit::PickSource source);
    void removeAttachment();
    // Replaces the charge at `index` (its expense flag, and its amount when given); an index
    // outside the list changes nothing.
    void updateAdditionalCharge(int index, bool isMyExpense, std::optional<double> amount = std::nullopt);
    // The charges the business offers now (the page follows the database): one added for every
    // charge the tab does not have yet, those it has kept as typed.
    void offerChargeTemplates(const std::vector<SaleAdditionalCharge>& templates);
    // Pays the grand total (the pay mode and installments follow the paid amount).
    void payFullAmount();
    // The plan handed back by the installment dialog; an empty one removes the sale's plan.
    void setSaleInstallments(const std::vector<SaleInstallment>& installments);
    void toggleSendSms();

    // The stored sale's lines, each product line with its serials read again, newest first.
    std::vector<SaleLine> loadSaleLinesForEdit(const Sale& sale) const;

    // Checks, stores the image when it changed, writes, hands the sale to printing (when asked
    // and there is a print hook), runs afterSave, sends the SMS when ticked, then reports
    // success. Ignored while a save runs and once a save has written the sale (the tab is done:
    // its page replaces it by a fresh one). The future ends with the save.
    QFuture<void> saveSale(bool print, std::function<void(const Sale&)> afterSave = {});

    // The sale last built by a save (the edited sale until then).
    const std::optional<Sale>& savedSale() const { return savedSale_; }

protected:
    // Every emission of the tab goes through here.
    void publish(SaleEntryState next);

private:
    void update(SaleEntryStateChanges changes);
    // Line editor helpers (sale_line_operations.cpp).
    template <typename T>
    bool took(const database::RepositoryResult<T>& read);
    struct StockPrices {
        double mrp = 0;      // per own unit
        double minimum = 0;  // per own unit
    };
    // The chosen stock's MRP and minimum sale price in the product's own unit; none without a record.
    database::RepositoryResult<std::optional<StockPrices>> stockPricesOf(const products::BatchStock& batch);
    // The same from what was read for it.
    std::optional<StockPrices> stockPricesFrom(const products::BatchStock& batch, const StockPriceReads& reads) const;
    void applyStockPrices(const products::BatchStock& batch, const std::optional<StockPrices>& prices);
    // How many of the product's own unit make one of `unitId` (1 when no conversion links them).
    database::RepositoryResult<double> ownUnitsPer(const QString& unitId);
    // The same from the units converted to `unitId`.
    double ownUnitsPerFrom(const QString& unitId, const std::vector<catalogue::Unit>& units) const;
    void applyPickedProduct(const stock::ProductStockItem& item,
                            const database::RepositoryResult<PickedProductReads>& read);
    // The picked product's unit, prices, discount and VAT into the working line (its quantity kept).
    void applyProductDetails(const stock::ProductStockItem& item, const products::Product& product);
    // Ends the read of a picked product's stock or a chosen batch's prices: its answer, if it
    // still comes, is dropped.
    void dropLineStockRead();
    // Drops the codes still waiting: their answers are not taken.
    void dropPendingCodes();
    // The product part of the working line back to its defaults.
    void resetLineProduct();
    // isLoadingLineStock while a stock read is out or codes wait.
    void updateLineWaiting();
    void takeCodeAnswer(quint64 id, const database::RepositoryResult<ScannedCodeReads>& read);
    // Applies the waiting codes whose turn it is, in order.
    void applyAnsweredCodes();
    LineCodeOutcome applyLineCode(const QString& code, LineCodeMode mode,
                                  const database::RepositoryResult<ScannedCodeReads>& read);
    // False when the product already in the editor could not be added first (the failure shows).
    bool selectScannedProduct(const products::Product& product, const std::optional<QString>& scannedSerial,
                              const PickedProductReads& reads);
    void applyBatchPrices(const products::BatchStock& batch, const database::RepositoryResult<StockPriceReads>& read);
    bool prepareLineWarranties(const std::optional<std::vector<ProductWarranty>>& previous);
    database::RepositoryResult<SaleLine> buildSaleLine(const std::optional<SaleLine>& old);
    void applyAvailableSerials(const std::vector<products::ProductSerial>& serials,
                               const std::optional<QString>& scannedSerial);
    void loadInitialCustomer();
    void loadInitialPayMode();
    void loadSaleForEdit();
    void loadExistingInvoiceNos();
    void loadServices();
    bool isReuseBusiness() const;
    SaleBuildContext context() const;
    QFuture<database::RepositoryResult<>> insertSaleFromEntry();
    database::RepositoryResult<> updateSaleFromEntry();
    void afterWrite(bool print, bool update, const std::function<void(const Sale&)>& afterSave,
                    const std::shared_ptr<QPromise<void>>& done);
    void finishSave(bool isUpdate, const std::shared_ptr<QPromise<void>>& done);
    // Sends the saved sale's SMS to the customer and tells its answer, then runs `then`.
    void notifySaleSms(const parties::Party& customer, const Sale& sale, std::function<void()> then);
    void failSave(const QString& message, const std::shared_ptr<QPromise<void>>& done);

    SaleEntryServices services_;
    SaleEntryTabSetup setup_;
    qint64 openedDate_ = 0;
    // The edited sale as it was loaded: the base of every update's change sets.
    std::optional<Sale> loadedSale_;
    std::optional<Sale> savedSale_;
    // The stored image's name without extension; empty for none.
    QString attachmentName_;
    std::optional<stock::ReuseProductRecord> heldReuseRecord_;
    // Built for the next line by prepareLineWarranties; emptied after each add and update.
    std::vector<ProductWarranty> pendingWarranties_;
    // The start-up reads of the invoice numbers and the services, delivered later.
    database::engine::WatchSubscription invoiceNumbersRead_;
    database::engine::WatchSubscription servicesRead_;
    messages::SmsSwitch smsSwitch_;
    core::Subscription productSearch_;
    // The read of the picked product's stock, and which pick it answers.
    core::Subscription lineStockRead_;
    quint64 lineStockPick_ = 0;
    // A pick's stock or a chosen batch's prices are being read (lineStockRead_).
    bool stockReadOut_ = false;
    // What the last pick or scan read of its first batch's prices, for the cost of a new line from that batch.
    std::optional<PickedProductReads> pickedReads_;
    // The codes waiting for their reads or their turn, oldest first.
    struct PendingCode {
        quint64 id = 0;
        QString code;
        LineCodeMode mode = LineCodeMode::codeField;
        std::optional<database::RepositoryResult<ScannedCodeReads>> answer;
        core::Subscription read;
        std::function<void(LineCodeOutcome)> onOutcome;
    };
    std::deque<PendingCode> pendingCodes_;
    // What the last batch chosen by hand read of its prices, for the cost of a new line from it.
    struct BatchReads {
        QString productId;
        products::BatchStock batch;
        StockPriceReads reads;
    };
    std::optional<BatchReads> batchReads_;
    quint64 lastCode_ = 0;
    bool applyingCodes_ = false;
    core::Subscription customerSearch_;
    // The route's party or the edited sale's customer, read once.
    core::Subscription customerRead_;
    bool closed_ = false;
    // A save wrote the sale; the tab writes nothing more.
    bool written_ = false;
};

}  // namespace sales
