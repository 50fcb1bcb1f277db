#pragma once
// "/purchase_sms": the SMS credit, the bundles on sale, and the checkout sheet of a tapped bundle
// (its invoice and the payment methods; bKash opens the payment page).
#include "core/foundation/page_state.h"
#include "messages/state/purchase_sms_cubit.h"
#include "uikit/cards.h"

#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QStackedLayout;

namespace uikit {
class ModalOverlay;
}

namespace messages {

// What "bKash" hands to the payment route.
struct SmsBundlePayment {
    QString packageId;
    QString packageName;
    double amount = 0;
    InAppPurchaseType purchaseType = InAppPurchaseType::smsBundle;
};

class SmsBundleTile : public uikit::AccentCard {
    Q_OBJECT
public:
    explicit SmsBundleTile(const SmsBundle& bundle, QWidget* parent = nullptr);
    // The reference is into the tile, so it is valid only as long as the tile, which a change of
    // the bundles deletes.
    const SmsBundle& bundle() const { return bundle_; }

private:
    SmsBundle bundle_;
};

class PaymentInvoiceView : public QWidget {
    Q_OBJECT
public:
    PaymentInvoiceView(const SmsBundleCheckoutCubit& checkout, std::function<void()> onBkash,
                       std::function<void()> onSslCommerz, QWidget* parent = nullptr);
};

class MerchantInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit MerchantInfoForm(std::function<void()> onClose, QWidget* parent = nullptr);
};

class SmsBundleCheckoutSheet : public QFrame {
    Q_OBJECT
public:
    // `onBkash` gets the payment after the sheet has closed.
    SmsBundleCheckoutSheet(std::unique_ptr<SmsBundleCheckoutCubit> cubit,
                           std::function<void(const SmsBundlePayment&)> onBkash, QWidget* parent = nullptr);
    SmsBundleCheckoutCubit* cubit() const { return cubit_.get(); }
    // Opens the sheet over the window of `context`.
    static SmsBundleCheckoutSheet* open(QWidget* context, std::unique_ptr<SmsBundleCheckoutCubit> cubit,
                                        std::function<void(const SmsBundlePayment&)> onBkash);

private:
    void close();
    core::PageState<SmsBundleCheckoutCubit> cubit_;
    // Declared after cubit_, and so destroyed before the state object it watches. The same order
    // holds in PurchaseSmsPage.
    core::Subscription stateWatch_;
    QStackedLayout* stack_;
    // Null until open() has set it; close() does nothing while it is null.
    uikit::ModalOverlay* overlay_ = nullptr;
};

class PurchaseSmsPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        QString userId;  // the invoice number's prefix
        // May be empty: choosing bKash then only closes the sheet.
        std::function<void(const SmsBundlePayment&)> openPayment;
    };
    PurchaseSmsPage(std::unique_ptr<PurchaseSmsCubit> cubit, Actions actions, QWidget* parent = nullptr);
    PurchaseSmsCubit* cubit() const { return cubit_.get(); }
    // The list is a copy but the tiles are not: its pointers dangle once render() has rebuilt the
    // tiles for other bundles.
    QList<SmsBundleTile*> tiles() const { return tiles_; }
    QLabel* remainingLabel() const { return remaining_; }
    QLabel* purchasedLabel() const { return purchased_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(const PurchaseSmsState& state);
    // `force` lays the tiles out even when the column count is unchanged, as new tiles require.
    void placeTiles(bool force = false);
    void openCheckout(const SmsBundle& bundle);

    core::PageState<PurchaseSmsCubit> cubit_;
    Actions actions_;
    core::Subscription stateWatch_;
    QStackedLayout* stack_;
    QLabel* failure_;
    QWidget* content_;
    QWidget* balanceCard_;
    QLabel* remaining_;
    QLabel* purchased_;
    QLabel* balanceProblem_;
    QGridLayout* grid_;
    QList<SmsBundleTile*> tiles_;
    // The bundles the tiles were built from, compared with each new state to decide on a rebuild.
    QList<SmsBundle> shown_;
    // The column count of the last layout; 0 means that none has been done.
    int columns_ = 0;
};

}  // namespace messages
