#pragma once
// The purchase order editor: a new or stored order, its header and line rows, the checks, the
// draft save (attachment, then one write), the submit and the supplier SMS after it.
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "core/network/connectivity_service.h"
#include "messages/data/sms_switch.h"
#include "database/engine/repository_result.h"
#include "purchase_orders/data/purchase_order_repository.h"
#include "purchase_orders/state/purchase_order_entry_state.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace purchase_orders {

template <typename T>
using Feed = std::function<void(const T&)>;

// What the editor reads; the repositories serve it in the application, a test by hand.
class PurchaseOrderEditorFeeds {
public:
    virtual ~PurchaseOrderEditorFeeds() = default;
    // The supplier picker's page for a typed text: the parties of every kind whose name or phone
    // matches, ranked as the picker ranks them; again after every change.
    [[nodiscard]] virtual core::Subscription searchSuppliers(const QString& text,
                                                             Feed<QList<parties::Party>> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchBrands(Feed<QList<catalogue::ProductBrand>> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchUnits(Feed<QList<catalogue::Unit>> onData) = 0;
    // The products whose name or codes match the text, over all products (blank: the newest).
    [[nodiscard]] virtual core::Subscription watchProducts(const QString& text, Feed<QList<products::Product>> onData) = 0;
    // The product's active variants.
    [[nodiscard]] virtual core::Subscription watchVariants(const QString& productId,
                                                           Feed<QList<products::ProductVariant>> onData) = 0;
    virtual database::RepositoryResult<parties::Party> readSupplier(const QString& partyId) = 0;
};

// The order SMS and the SMS credit it needs.
class PurchaseOrderSmsSender {
public:
    virtual ~PurchaseOrderSmsSender() = default;
    // True when the server accepted it; a failed request fails the future.
    virtual QFuture<bool> sendPurchaseOrderSms(const PurchaseOrder& order, const parties::Party& supplier) = 0;
    [[nodiscard]] virtual core::Subscription watchSmsBalance(const QString& businessId,
                                                             std::function<void(int)> onBalance) = 0;
};

struct PurchaseOrderEntryServices {
    PurchaseOrderRepository& orders;
    PurchaseOrderEditorFeeds& feeds;
    // Without it an attachment cannot be stored.
    core::FileRepository* files = nullptr;
    // Without these two the SMS tick cannot be set.
    PurchaseOrderSmsSender* sms = nullptr;
    core::ConnectivityService* connectivity = nullptr;
};

struct PurchaseOrderEntrySetup {
    QString businessId;
    QString userId;
    core::MenuPermission permission{};
    std::optional<PurchaseOrder> order{};  // none: a new order
    std::function<qint64()> now;
};

class PurchaseOrderEntryCubit : public core::Cubit<PurchaseOrderEditorState> {
    Q_OBJECT
public:
    PurchaseOrderEntryCubit(PurchaseOrderEntryServices services, PurchaseOrderEntrySetup setup,
                            QObject* parent = nullptr);
    ~PurchaseOrderEntryCubit() override;

    // Ends every watch; later deliveries are dropped.
    void closePurchaseOrderEntry();

    // The header.
    void setPurchaseOrderNumber(const QString& text);
    void setPurchaseOrderSupplier(const parties::Party& supplier);
    void setPurchaseOrderBrand(const catalogue::ProductBrand& brand);
    void setPurchaseOrderDate(const QDate& date);
    void setPurchaseOrderDeliveryDate(const QDate& date);
    void setPurchaseOrderSupplierReference(const QString& text);
    void setPurchaseOrderNotes(const QString& text);

    // The Item cells' search: the offered products are those matching the typed text.
    void searchPurchaseOrderProducts(const QString& text);
    // The supplier picker's search; each one replaces the one before it, whose answers no longer come.
    void searchPurchaseOrderSuppliers(const QString& text, Feed<QList<parties::Party>> onData);

    // The rows.
    void addPurchaseOrderLine();
    void updatePurchaseOrderLine(const QString& key, const std::function<PurchaseOrderLine(PurchaseOrderLine)>& change);
    void togglePurchaseOrderLineRemoved(const QString& key);
    void clearPurchaseOrderLines();
    // Cell handlers.
    void setPurchaseOrderLineProduct(const QString& key, const std::optional<products::Product>& product);
    void setPurchaseOrderLineVariant(const QString& key, const std::optional<products::ProductVariant>& variant);
    void setPurchaseOrderLineUnit(const QString& key, const std::optional<catalogue::Unit>& unit);
    void setPurchaseOrderLineQuantity(const QString& key, const QString& text);
    void setPurchaseOrderLineUnitPrice(const QString& key, const QString& text);
    void setPurchaseOrderLineVat(const QString& key, const QString& text);

    // The attachment: the picker's path (empty: closed without a choice) is stored at the next save.
    void pickPurchaseOrderAttachment(const std::function<QString()>& pick);
    void removePurchaseOrderAttachment();

    // Each future ends with whether it succeeded; a press while one runs answers false at once.
    QFuture<bool> savePurchaseOrderDraft();
    QFuture<bool> submitPurchaseOrderFromEditor();
    void toggleSendPurchaseOrderSms();

    core::FileRepository* files() const { return services_.files; }
    PurchaseOrderEditorFeeds& feeds() const { return services_.feeds; }

private:
    void publish(PurchaseOrderEditorState next);
    void change(const std::function<void(PurchaseOrderEditorState&)>& edit);
    void report(const QString& message);
    // The attachment step, then the write; the future ends with the failure text, none on success.
    QFuture<std::optional<QString>> persistPurchaseOrder();
    // The pending attachment stored in place of the order's own (needs the files and a pending one).
    QFuture<core::AttachmentChangeResult> storePurchaseOrderAttachment();
    std::optional<QString> writePurchaseOrder(const std::optional<QString>& attachment);
    void notifyPurchaseOrderSms(const PurchaseOrder& order, std::function<void()> done);
    qint64 now() const;

    PurchaseOrderEntryServices services_;
    PurchaseOrderEntrySetup setup_;
    bool isStored_ = false;
    bool closed_ = false;
    core::Subscription supplierSearch_;
    core::Subscription brandsWatch_;
    core::Subscription unitsWatch_;
    core::Subscription productsWatch_;
    messages::SmsSwitch smsSwitch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace purchase_orders
