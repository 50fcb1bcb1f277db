#pragma once
// "/payment_gateway": the bKash checkout inside a web view. Every address the view opens goes to
// the state object, which verifies a returned successful payment; meanwhile and while the
// checkout address is asked for, the progress shows.
#include "core/foundation/page_state.h"
#include "messages/state/payment_gateway_cubit.h"
#include "messages/ui/payment_web_view.h"

#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace messages {

class PaymentGatewayPage : public QWidget {
    Q_OBJECT
public:
    // The page owns the view (its child) and starts the payment.
    PaymentGatewayPage(std::unique_ptr<PaymentGatewayCubit> cubit, PaymentWebView* view, QWidget* parent = nullptr);
    PaymentGatewayCubit* cubit() const { return cubit_.get(); }
    PaymentWebView* webView() const { return view_; }
    // What the body shows: "loading", "web" or "failure".
    QString shownPane() const;

private:
    void render(const PaymentGatewayState& previous, const PaymentGatewayState& state);

    core::PageState<PaymentGatewayCubit> cubit_;
    core::Subscription stateWatch_;
    PaymentWebView* view_;
    QStackedLayout* stack_;
    QLabel* failure_;
};

}  // namespace messages
