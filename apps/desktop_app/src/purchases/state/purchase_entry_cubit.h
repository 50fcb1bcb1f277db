#pragma once
// The purchase entry: one purchase being keyed in or edited, with its line editor, its totals and
// its save (the checks in their order, the attachment, one write, the SMS).
#include "books/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "core/network/connectivity_service.h"
#include "messages/data/sms_switch.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/state/purchase_entry_feeds.h"
#include "purchases/state/purchase_entry_state.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace purchases {

// The purchase SMS and the SMS credit it needs.
class PurchaseSmsSender {
public:
    virtual ~PurchaseSmsSender() = default;
    // Sends the purchase SMS to the supplier; true when the server accepted it.
    virtual QFuture<bool> sendPurchaseSms(const parties::Party& supplier, const Purchase& purchase) = 0;
    // The business's SMS left, now and after each change.
    [[nodiscard]] virtual core::Subscription watchSmsBalance(const QString& businessId,
                                                             std::function<void(int)> onBalance) = 0;
};

// The services of the entry. Without attachments no image is stored; without an SMS sender or
// a connectivity check "Send SMS" cannot be turned on.
struct PurchaseEntryServices {
    PurchaseRepository& purchases;
    books::TransactionRepository& transactions;
    PurchaseEntryFeeds& feeds;
    core::FileRepository* attachments = nullptr;
    PurchaseSmsSender* sms = nullptr;
    // Without it the business stays empty.
    accounts::BusinessProfileStore* businesses = nullptr;
    core::ConnectivityService* connectivity = nullptr;
};

struct PurchaseEntrySetup {
    QString businessId;
    QString userId;
    QString userName;
    int decimalPlaces = 2;
    // The business setting "credit_limit".
    bool creditLimit = false;
    core::MenuPermission permission{};
    std::optional<Purchase> entry{};
    std::optional<parties::Party> fromParty{};
    std::function<qint64()> now;
};

// The header fields a page edit passes; each only when given.
struct PurchaseHeaderChange {
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    std::optional<double> paidAmount{};
    std::optional<QString> billNo{};
    std::optional<qint64> date{};
    std::optional<parties::Party> supplier{};
    std::optional<settings::PayMode> payMode{};
    std::optional<QString> note{};
};

// Typed values of the line editor; each only when given.
struct PurchaseLineFieldChange {
    std::optional<double> quantity{};
    std::optional<qint64> mfgDate{};
    std::optional<qint64> expDate{};
    std::optional<double> salePrice{};
    std::optional<double> unitPrice{};
    std::optional<double> mrp{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
};

class PurchaseEntryCubit : public core::Cubit<PurchaseEntryState> {
    Q_OBJECT
public:
    PurchaseEntryCubit(PurchaseEntryServices services, PurchaseEntrySetup setup, QObject* parent = nullptr);
    ~PurchaseEntryCubit() override;

    // Ends every watch; later results are dropped.
    void closePurchaseEntry();

    // Header and cart.
    void updatePurchaseHeader(const PurchaseHeaderChange& change);
    void setPurchaseChargeAmount(int index, double amount);
    void removePurchaseLine(const PurchaseLine& line);
    // A supplier just created becomes the chosen one unless the page follows a given or an edited
    // supplier.
    void reloadSuppliers(const std::optional<parties::Party>& created = std::nullopt);
    // The pickers' pages for a typed text (PurchaseEntryFeeds), again after every change; each
    // search replaces the one before it, whose answers no longer come.
    void searchProducts(const QString& text, Feed<QList<stock::ProductStockItem>> onData);
    void searchSuppliers(const QString& text, Feed<QList<parties::Party>> onData);
    void setAttachmentPath(const QString& path);
    // The picker's path becomes the attachment; a picker failure only puts its text in the message.
    void pickPurchaseAttachment(const std::function<QString()>& pick);
    void removePurchaseAttachment();
    // Off: turns it off. On: only once the line is up and the business has SMS left; otherwise
    // a failure says why.
    void togglePurchaseSms();
    void purchaseEntryFailed(const QString& message);
    void purchaseEntryReset();

    // The line editor.
    void loadPurchaseProductLine(const std::optional<stock::ProductStockItem>& item);
    // Picked from the list or scanned: refused with a warning when the product is in the cart.
    void loadScannedProduct(const stock::ProductStockItem& item);
    // Reads the product with that barcode (off the window's thread) and loads it; `found` runs once
    // it is loaded. None: "No product found".
    void findProductByBarcode(const QString& barcode, std::function<void()> found = {});
    void updatePurchaseLineEditor(const PurchaseLineFieldChange& change);
    void changePurchaseLineUnit(const std::optional<catalogue::Unit>& unit);
    void applyProductUnits(const QList<catalogue::Unit>& units, const QString& productUnitId,
                           const std::optional<QString>& preselect);
    void applyBatchStock(const QList<products::BatchStock>& batches);
    void toggleSerialSection();
    void setBatchSection(bool on);
    void setEditorBatchNo(const QString& batchNo);
    void addPurchaseSerial(const products::ProductSerial& serial);
    // A typed or generated serial of the editor's product, made by the current user now.
    void addPurchaseSerial(const QString& serialNo);
    void toggleBatchSection();
    void removePurchaseSerial(const QString& serialNo);
    // The line editor's field checks, in order; the first problem, none when the line may be added.
    std::optional<QString> purchaseLineProblem() const;
    // Checks and stages the editor's line: a new line goes first in the cart, an edited one stays
    // in place. Answers whether a line was staged.
    bool addPurchaseLineFromDialog();
    // Loads a cart line back into the editor.
    void editPurchaseLine(PurchaseLine line);

    // The save handler: the ten checks in order, then savePurchase. A second call while one runs
    // does nothing. The future ends with the save. `fieldsValid`: the page's own field checks
    // (the paid amount as typed), which stop the save with the form's.
    QFuture<void> onPurchaseEntrySave(std::function<void(const Purchase&)> afterSave = {}, bool fieldsValid = true);
    // The form's own checks: bill number, pay mode, paid amount; none when valid.
    std::optional<QString> purchaseFormProblem() const;

    const std::optional<Purchase>& savedPurchase() const { return saved_; }
    bool isSaving() const { return saving_; }

private:
    // The state the page opens with (a new bill or the edited one), then the watches.
    void initPurchaseEntryCubit();
    void publish(PurchaseEntryState next);
    void warn(const QString& text);
    void startWatches();
    void loadExistingPurchase();
    // The chosen supplier is read by id, its balance following its changes; the general parties
    // give the default supplier.
    void followSupplier(const QString& partyId);
    void onFollowedSupplier(const QString& partyId, const std::optional<parties::Party>& party);
    void selectSupplierFromList(const QList<parties::Party>& parties);
    void onPayModes(const std::vector<settings::PayMode>& modes);
    void mergePurchaseCharges(const QList<settings::AdditionalCharge>& masters);
    // The last purchase's prices of the product (its own when none) into the editor.
    void applyLastPurchasePrices(PurchaseEntryState& s, const products::Product& product) const;
    // Follows the product's batch-wise stock into the editor.
    void loadProductBatchStock(const QString& productId);
    // A typed price and/or MRP in the chosen unit, kept per the product's own unit too.
    void setPurchaseLinePrices(PurchaseEntryState& s, std::optional<double> price, std::optional<double> mrp) const;
    // The line form shows its checks from now on.
    void setPurchaseLineValidateAlways();
    // The editor's line: the edited one changed, or a new row.
    PurchaseLine newPurchaseLine(const PurchaseEntryState& s) const;
    static void putPendingLineFirst(PurchaseEntryState& s, const PurchaseLine& line);
    static void replaceEditedLine(PurchaseEntryState& s, const PurchaseLine& line);
    // The cart line's values into the editor (its product read again by id).
    void loadEditedPurchaseLine(const PurchaseLine& line);
    void recomputePurchaseLineDiscount(PurchaseEntryState& s, std::optional<double> percent,
                                       std::optional<double> amount, bool byPercent) const;
    std::optional<QString> saveCheck();
    // Save was pressed: the form validates from now on, whatever the checks say.
    void setPurchaseSaving();
    void savePurchase(std::function<void(const Purchase&)> afterSave, const std::shared_ptr<QPromise<void>>& done);
    std::optional<QString> writePurchase(const QString& attachmentName);
    // The two save paths; each answers a failure text, none on success.
    std::optional<QString> runPurchaseInsert(const PurchaseEntryFigures& figures, const QString& transactionTypeId,
                                             const PurchaseSaveContext& ctx);
    std::optional<QString> runPurchaseUpdate(const PurchaseEntryFigures& figures, const QString& transactionTypeId,
                                             const PurchaseSaveContext& ctx);
    void finishSave(const std::function<void(const Purchase&)>& afterSave, const std::shared_ptr<QPromise<void>>& done);
    // The supplier's SMS of the saved purchase; `then` runs after its answer, whatever it is.
    void sendPurchaseSmsAfterSave(const parties::Party& supplier, const Purchase& saved, std::function<void()> then);
    PurchaseSaveContext context() const;
    QString storedAttachmentPath() const;

    PurchaseEntryServices services_;
    PurchaseEntrySetup setup_;
    qint64 openedDate_ = 0;  // the date a new purchase opened with
    std::optional<Purchase> saved_;
    QString attachmentName_;
    bool saving_ = false;
    bool closed_ = false;
    int warnings_ = 0;
    core::Subscription generalParties_, supplierWatch_, business_, charges_, payModes_, billNumbers_, serialNumbers_;
    core::Subscription productSearch_, supplierSearch_, barcodeRead_;
    // The first general party of the supplier kind, the default of a new purchase.
    std::optional<parties::Party> generalSupplier_;
    QString followedSupplierId_;
    // A given or edited supplier is being read: the general supplier waits for its answer.
    bool supplierPending_ = false;
    core::Subscription batchWatch_, unitsWatch_;
    messages::SmsSwitch smsSwitch_;
};

}  // namespace purchases
