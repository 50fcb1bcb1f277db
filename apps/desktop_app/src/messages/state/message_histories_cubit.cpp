/*
 * Reads a business's SMS purchases and then its sent messages into one state. The reads run in
 * sequence: the second starts after the first has succeeded, and the status stays loading until
 * both are in. Each load takes a new generation number, and answers carrying an older number are
 * dropped.
 */
#include "messages/state/message_histories_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/connectivity_service.h"
#include "messages/state/sms_failure_text.h"
#include "uikit/state_outcome.h"

#include <optional>

namespace messages {

MessageHistoriesCubit::MessageHistoriesCubit(const SmsHistoryRepository& histories,
                                             core::ConnectivityService& connectivity, QString businessId,
                                             QObject* parent)
    : OnlineReadCubit(MessageHistoriesState{}, parent),
      histories_(histories),
      connectivity_(connectivity),
      businessId_(std::move(businessId)) {
    // Gives the base class the load to run and the status that stands for a finished read, the
    // same one load() sets at its end.
    readWhileOnline(connectivity_, this, &MessageHistoriesCubit::load, MessageHistoriesStateStatus::initial);
}

MessageHistoriesCubit::~MessageHistoriesCubit() = default;

void MessageHistoriesCubit::load() {
    const int generation = ++generation_;
    // Starts from the current state, so lists read earlier stay in place during a reload.
    MessageHistoriesState next = state();
    next.status = MessageHistoriesStateStatus::loading;
    next.message.clear();
    emitState(next);
    // Does not check the generation itself; it is called only from received, after that check.
    auto failed = [this](const std::exception_ptr& error) {
        emitState(uikit::withStatus(state(), MessageHistoriesStateStatus::failure, smsFailureText(error)));
    };
    // The state with one answer taken in; nothing for a stale answer or a failed one (then failed).
    auto received = [this, generation, failed]<typename T>(const QFuture<T>& done, T MessageHistoriesState::*field)
        -> std::optional<MessageHistoriesState> {
        // If a second load starts while the first waits, generation_ is 2 and the answer carrying
        // 1 changes nothing, not even to report its error.
        if (generation != generation_) return std::nullopt;
        MessageHistoriesState next = state();
        try {
            // result() throws again what the read threw, so a failed read ends up in the catch
            // below.
            next.*field = done.result();
        } catch (...) {
            failed(std::current_exception());
            return std::nullopt;
        }
        return next;
    };
    core::whenFinished(
        this, core::callSafely<QList<SmsPurchaseHistoryItem>>([&] { return histories_.fetchSmsPurchaseHistories(businessId_); }),
        [this, received](QFuture<QList<SmsPurchaseHistoryItem>> purchases) {
            const std::optional<MessageHistoriesState> next = received(purchases, &MessageHistoriesState::purchases);
            if (!next) return;
            // The purchases go out at once, with the status still loading.
            emitState(*next);
            core::whenFinished(
                this,
                core::callSafely<QList<SmsHistoryItem>>([&] { return histories_.fetchSentSmsHistories(businessId_); }),
                [this, received](QFuture<QList<SmsHistoryItem>> sent) {
                    std::optional<MessageHistoriesState> next = received(sent, &MessageHistoriesState::sentMessages);
                    if (!next) return;
                    next->status = MessageHistoriesStateStatus::initial;
                    emitState(*next);
                });
        });
}

}  // namespace messages
