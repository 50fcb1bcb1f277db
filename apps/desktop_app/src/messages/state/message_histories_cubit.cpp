#include "messages/state/message_histories_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/connectivity_service.h"
#include "messages/state/sms_failure_text.h"

#include <QPointer>

namespace messages {

MessageHistoriesCubit::MessageHistoriesCubit(const SmsHistoryRepository& histories,
                                             core::ConnectivityService& connectivity, QString businessId,
                                             QObject* parent)
    : Cubit(MessageHistoriesState{}, parent),
      histories_(histories),
      connectivity_(connectivity),
      businessId_(std::move(businessId)) {
    QPointer<MessageHistoriesCubit> self(this);
    onlineWatch_ = connectivity_.watchOnlineStatus([self](bool online) {
        if (!self) return;
        MessageHistoriesState next = self->state();
        next.online = online;
        if (online) {
            self->emitState(next);
            self->load();
        } else {
            ++self->generation_;
            next.status = MessageHistoriesStateStatus::initial;
            self->emitState(next);
        }
    });
}

MessageHistoriesCubit::~MessageHistoriesCubit() = default;

void MessageHistoriesCubit::load() {
    const int generation = ++generation_;
    MessageHistoriesState next = state();
    next.status = MessageHistoriesStateStatus::loading;
    next.message.clear();
    emitState(next);
    auto failed = [this](const std::exception_ptr& error) {
        MessageHistoriesState next = state();
        next.status = MessageHistoriesStateStatus::failure;
        next.message = smsFailureText(error);
        emitState(next);
    };
    core::whenFinished(
        this, core::callSafely<QList<SmsPurchaseHistoryItem>>([&] { return histories_.fetchSmsPurchaseHistories(businessId_); }),
        [this, generation, failed](QFuture<QList<SmsPurchaseHistoryItem>> purchases) {
            if (generation != generation_) return;
            MessageHistoriesState next = state();
            try {
                next.purchases = purchases.result();
            } catch (...) {
                return failed(std::current_exception());
            }
            emitState(next);
            core::whenFinished(
                this,
                core::callSafely<QList<SmsHistoryItem>>([&] { return histories_.fetchSentSmsHistories(businessId_); }),
                [this, generation, failed](QFuture<QList<SmsHistoryItem>> sent) {
                    if (generation != generation_) return;
                    MessageHistoriesState next = state();
                    try {
                        next.sentMessages = sent.result();
                    } catch (...) {
                        return failed(std::current_exception());
                    }
                    next.status = MessageHistoriesStateStatus::initial;
                    emitState(next);
                });
        });
}

}  // namespace messages
