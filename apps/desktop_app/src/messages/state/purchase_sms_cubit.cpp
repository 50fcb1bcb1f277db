/*
 * Keeps the SMS credit and the bundles on sale in one state while the machine is online. Each
 * online value starts two independent watches, whose answers are merged into a copy of the current
 * state; an offline value cancels both. A separate small cubit holds the checkout's chosen view
 * and an invoice number that is fixed when it is built.
 */
#include "messages/state/purchase_sms_cubit.h"

#include "core/network/connectivity_service.h"
#include "messages/state/sms_failure_text.h"
#include "uikit/dates.h"

#include <QPointer>

namespace messages {

PurchaseSmsCubit::PurchaseSmsCubit(QString businessId, core::ConnectivityService& connectivity, SmsRepository& sms,
                                   QObject* parent)
    : Cubit(PurchaseSmsState{}, parent), businessId_(std::move(businessId)), connectivity_(connectivity), sms_(sms) {
    QPointer<PurchaseSmsCubit> self(this);
    onlineWatch_ = connectivity_.watchOnlineStatus([self](bool online) {
        if (!self) return;
        PurchaseSmsState next = self->state();
        next.online = online;
        if (!online) {
            // Cancelled before the offline state goes out, so that answers still on the way don't
            // write over it.
            self->bundlesWatch_.cancel();
            self->balanceWatch_.cancel();
            next.status = PurchaseSmsStateStatus::initial;
            self->emitState(next);
            return;
        }
        next.message.clear();
        // Bundles already read stay in the state during the new read; only an empty list shows
        // progress.
        if (next.bundles.isEmpty()) next.status = PurchaseSmsStateStatus::loading;
        self->emitState(next);
        self->balanceWatch_ = self->sms_.watchSmsBalance(
            self->businessId_,
            [self](const SmsBalance& balance) {
                if (!self) return;
                PurchaseSmsState next = self->state();
                next.balance = balance;
                self->emitState(next);
            },
            [self](std::exception_ptr error) {
                if (self) self->failed(error, false);
            });
        self->bundlesWatch_ = self->sms_.watchSmsBundles(
            [self](const QList<SmsBundle>& bundles) {
                if (!self) return;
                PurchaseSmsState next = self->state();
                // There is no success status: initial also means that the bundles are in. The
                // message is left as it is, so a balance failure reported meanwhile is not lost.
                next.status = PurchaseSmsStateStatus::initial;
                next.bundles = bundles;
                self->emitState(next);
            },
            [self](std::exception_ptr error) {
                if (self) self->failed(error, true);
            });
    });
}

PurchaseSmsCubit::~PurchaseSmsCubit() {
    bundlesWatch_.cancel();
    onlineWatch_.reset();
    balanceWatch_.cancel();
}

void PurchaseSmsCubit::failed(const std::exception_ptr& error, bool bundles) {
    PurchaseSmsState next = state();
    // The bundles' failure replaces the progress; the balance's keeps what is shown.
    if (bundles) next.status = PurchaseSmsStateStatus::failure;
    next.message = smsFailureText(error);
    emitState(next);
}

SmsBundleCheckoutCubit::SmsBundleCheckoutCubit(SmsBundle bundle, const QString& userId, QObject* parent)
    : Cubit(0, parent),
      bundle_(std::move(bundle)),
      invoiceNumber_(uikit::generateVoucherNo(uikit::lastThreeChars(userId))) {}

void SmsBundleCheckoutCubit::setTabIndex(int index) {
    // Choosing the current index again emits nothing.
    if (index != state()) emitState(index);
}

}  // namespace messages
