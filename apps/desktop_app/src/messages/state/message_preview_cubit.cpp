/*
 * Loads the SMS previews for the chosen parties and sends them once the balance proves large
 * enough. A send runs in stages: sendPreviewMessages() waits for one balance value,
 * sendAfterBalance() compares it with the number of messages and then hands them to the
 * repository. The sending_ flag spans these stages to hold back a second press, so each way out of
 * them has to clear it. Loads are guarded separately, by a generation number.
 */
#include "messages/state/message_preview_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/connectivity_service.h"
#include "messages/state/sms_failure_text.h"
#include "uikit/state_outcome.h"

#include <QPointer>

namespace messages {

namespace {

// Sets the disabled close type on the alerts this cubit raises.
uikit::StatusAlert alertOf(uikit::StatusAlert alert) { return alert.withCloseType(uikit::AlertCloseType::disabled); }

}  // namespace

MessagePreviewCubit::MessagePreviewCubit(QString businessId, SmsPreviewRequest request,
                                         core::ConnectivityService& connectivity, const PartySmsRepository& parties,
                                         SmsRepository& balances, QObject* parent)
    : OnlineReadCubit(MessagePreviewState{}, parent),
      businessId_(std::move(businessId)),
      request_(std::move(request)),
      connectivity_(connectivity),
      parties_(parties),
      balances_(balances) {
    readWhileOnline(connectivity_, this, &MessagePreviewCubit::loadPartySmsPreviews,
                    MessagePreviewStateStatus::initial);
}

MessagePreviewCubit::~MessagePreviewCubit() = default;

// The way out for exceptions from loading, the balance watch and sending: they become a message
// text, while expected refusals such as a low balance raise an alert.
void MessagePreviewCubit::fail(const QString& text) {
    emitState(uikit::withStatus(state(), MessagePreviewStateStatus::failure, text));
}

// A thrown error and an empty optional are both failures, the first with a text and the second
// with an alert. An empty list counts as success; it is sendPreviewMessages() that then warns.
void MessagePreviewCubit::loadPartySmsPreviews() {
    MessagePreviewState next = state();
    next.status = MessagePreviewStateStatus::loading;
    next.alert = uikit::StatusAlert::empty();
    emitState(next);
    // Parties without a value are skipped, so the request may hold fewer parties than were chosen.
    QList<DueSmsParty> list;
    for (const auto& party : request_.parties)
        if (party) list << *party;
    const int generation = ++generation_;
    core::whenFinished(this, parties_.fetchPartySmsPreviews(request_.businessId, list, request_.userId),
                       [this, generation](QFuture<std::optional<QList<SmsPreviewMessage>>> done) {
                           if (generation != generation_) return;  // superseded by a later load
                           std::optional<QList<SmsPreviewMessage>> result;
                           try {
                               result = done.result();
                           } catch (...) {
                               return fail(smsFailureText(std::current_exception()));
                           }
                           MessagePreviewState next = state();
                           if (!result) {
                               next.status = MessagePreviewStateStatus::failure;
                               next.alert = alertOf(uikit::StatusAlert::error(kFailedToLoadPartyMessages));
                           } else {
                               next.status = MessagePreviewStateStatus::success;
                               next.messages = *result;
                           }
                           emitState(next);
                       });
}

void MessagePreviewCubit::sendPreviewMessages() {
    if (sending_) return;
    // The alert goes too, so that a second press shows its dialog again.
    MessagePreviewState next = state();
    next.message.clear();
    next.alert = uikit::StatusAlert::empty();
    emitState(next);
    // Leaves before sending_ is set, so the next press is accepted without a reset.
    if (state().messages.isEmpty()) {
        next.alert = alertOf(uikit::StatusAlert::warning(kNoMessagesToSend));
        emitState(next);
        return;
    }
    // Set before the watch starts, because its callbacks clear the flag and might run before the
    // watch call returns.
    sending_ = true;
    next.status = MessagePreviewStateStatus::loading;
    next.alert = uikit::StatusAlert::empty();
    emitState(next);
    // The first balance only: the last known one when there is one, else the fresh read.
    auto taken = std::make_shared<bool>(false);
    // The callbacks may run after the cubit is gone, so they hold a guarded pointer. They share
    // taken, so whichever comes first wins; a later balance update cannot start the same send
    // again.
    QPointer<MessagePreviewCubit> self(this);
    balanceWatch_ = balances_.watchSmsBalance(
        businessId_,
        [self, taken](const SmsBalance& balance) {
            if (!self || *taken) return;
            *taken = true;
            // Queued, so the watch is not cancelled from inside its own callback and balanceWatch_
            // has been assigned by then, even if the first value arrives during the watch call.
            // The cubit may go while the step waits, hence the second check.
            QMetaObject::invokeMethod(
                self, [self, balance] {
                    if (!self) return;
                    self->balanceWatch_.cancel();
                    self->sendAfterBalance(balance);
                },
                Qt::QueuedConnection);
        },
        [self, taken](std::exception_ptr error) {
            // An error after a balance was taken is ignored: the send is already under way and
            // reports its own outcome.
            if (!self || *taken) return;
            *taken = true;
            self->sending_ = false;
            self->fail(smsFailureText(error));
        });
}

void MessagePreviewCubit::sendAfterBalance(const SmsBalance& balance) {
    // A copy, so the messages counted against the balance are the ones sent, even if a reload
    // replaces the state meanwhile.
    const QList<SmsPreviewMessage> messages = state().messages;
    // Each message counts as one: 4 left for 5 messages stops here with a warning, while 5 for 5
    // goes ahead.
    if (balance.remainingSMSBalance < messages.size()) {
        sending_ = false;
        MessagePreviewState next = state();
        next.status = MessagePreviewStateStatus::failure;
        next.alert = alertOf(uikit::StatusAlert::warning(kInsufficientSmsBalance));
        emitState(next);
        return;
    }
    core::whenFinished(this, core::callSafely<bool>([&] { return parties_.sendSmsMessages(messages); }),
                       [this](QFuture<bool> done) {
                           // Cleared before the result is read, so a send that threw also allows
                           // another try.
                           sending_ = false;
                           bool sent = false;
                           try {
                               sent = done.result();
                           } catch (...) {
                               return fail(smsFailureText(std::current_exception()));
                           }
                           MessagePreviewState next = state();
                           // A result of false is a failure without an exception, so it gets a
                           // general text in place of one made from an error.
                           next.status = sent ? MessagePreviewStateStatus::success : MessagePreviewStateStatus::failure;
                           next.message = sent ? uikit::tr2(kSmsSentSuccessfully) : kSomethingWentWrong;
                           emitState(next);
                       });
}

}  // namespace messages
