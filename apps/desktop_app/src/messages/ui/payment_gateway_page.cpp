/*
 * Leads the user through the checkout in a web view. The constructor subscribes to the cubit and
 * then starts the payment; the address that comes back is loaded into the view, and each address
 * the view reports is passed to the cubit, which may start a verification. render moves between
 * progress, web view and failure text from the resulting states.
 */
#include "messages/ui/payment_gateway_page.h"

#include "messages/ui/sms_tiles.h"
#include "uikit/cards.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace messages {

namespace {
// The values match the order in which the constructor fills the stack.
enum GatewayPane { gatewayLoading = 0, gatewayWeb, gatewayFailure };
}

PaymentGatewayPage::PaymentGatewayPage(std::unique_ptr<PaymentGatewayCubit> cubit, PaymentWebView* view,
                                       QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), view_(view) {
    setObjectName(QStringLiteral("paymentGatewayPage"));
    auto* column = new QVBoxLayout(this);
    auto* card = new uikit::AccentCard(this);
    card->contentLayout()->setContentsMargins(8, 8, 8, 8);
    column->addWidget(card);
    auto* host = new QWidget(card);
    stack_ = new QStackedLayout(host);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), host));
    // Reparenting makes the page's widget tree the owner of the view, which must not be null.
    view_->setParent(host);
    stack_->addWidget(view_);
    failure_ = smsFailureLabel(host, QStringLiteral("paymentFailure"));
    stack_->addWidget(failure_);
    card->contentLayout()->addWidget(host, 1);
    connect(view_, &PaymentWebView::addressOpened, this,
            [this](const QUrl& address) { cubit_->parsePaymentCallbackUrl(address); });

    auto previous = std::make_shared<PaymentGatewayState>(cubit_->state());
    stateWatch_ = cubit_->subscribe([this, previous](const PaymentGatewayState& state) {
        const PaymentGatewayState before = *previous;
        *previous = state;
        render(before, state);
    });
    // The subscription has to be in place before createPayment, whose states drive the panes from
    // here on.
    stack_->setCurrentIndex(gatewayLoading);
    cubit_->createPayment();
}

QString PaymentGatewayPage::shownPane() const {
    switch (stack_->currentIndex()) {
        case gatewayWeb: return QStringLiteral("web");
        case gatewayFailure: return QStringLiteral("failure");
        default: return QStringLiteral("loading");
    }
}

void PaymentGatewayPage::render(const PaymentGatewayState& previous, const PaymentGatewayState& state) {
    if (state.status == PaymentGatewayStatus::loading) {
        stack_->setCurrentIndex(gatewayLoading);
        return;
    }
    // The address survives a failed verification, so this pane is for a payment that got none.
    if (state.paymentUrl.isEmpty()) {
        // No checkout to show: say why.
        failure_->setText(state.message);
        stack_->setCurrentIndex(gatewayFailure);
        return;
    }
    // A new checkout, or the same one again after a failed verification.
    if (previous.status == PaymentGatewayStatus::loading) view_->load(QUrl(state.paymentUrl));
    stack_->setCurrentIndex(gatewayWeb);
    // After a failed verification the checkout is on screen again, so the reason goes into a
    // toast.
    if (state.status == PaymentGatewayStatus::failure && !state.message.isEmpty())
        uikit::showStatusToast(this, state.message, std::nullopt, uikit::ScaffoldStatus::error);
}

}  // namespace messages
