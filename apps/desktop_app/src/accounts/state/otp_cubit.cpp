/*
 * Sends a one-time code to a phone and verifies the one typed in, with two one-second timers that
 * pace further sends. A successful send raises the count and starts both countdowns, whose ticks
 * write the remaining time into the state. Once the count reaches its limit, sending is refused
 * until the lock countdown ends and sets it back to zero. The signature for the requests is loaded
 * by a queued call after construction.
 */
#include "accounts/state/otp_cubit.h"

#include "accounts/state/failure_alert.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

std::optional<int> parseOtpCode(const QString& code) {
    if (code.size() != kOtpLength) return std::nullopt;
    // Only the ASCII digits pass; toInt alone would also accept a sign or surrounding spaces.
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // Leading zeros are lost in the number, so 0042 would become 42. A value too large for int
    // clears ok and counts as no code.
    const int value = code.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

OtpVerificationCubit::OtpVerificationCubit(AuthService& auth, OtpType type, QString phone,
                                           SignatureProvider signatureProvider, QObject* parent)
    : Cubit(OtpVerificationState{}, parent),
      auth_(auth),
      type_(type),
      phone_(std::move(phone)),
      signatureProvider_(std::move(signatureProvider)) {
    resendTimer_.setInterval(1000);
    lockTimer_.setInterval(1000);
    connect(&resendTimer_, &QTimer::timeout, this, &OtpVerificationCubit::tickResend);
    connect(&lockTimer_, &QTimer::timeout, this, &OtpVerificationCubit::tickLock);
    // Queued, so the signature is loaded after the constructor has returned and listeners can
    // connect before it is emitted.
    QMetaObject::invokeMethod(this, &OtpVerificationCubit::loadOtpSignature, Qt::QueuedConnection);
}

void OtpVerificationCubit::loadOtpSignature() {
    // A missing and an empty signature both become the default. The lambda is passed on by value
    // because the answer may come after this method has returned.
    auto apply = [this](const std::optional<QString>& signature) {
        emitState(uikit::withMember(state(), &OtpVerificationState::signature,
                                    signature && !signature->isEmpty() ? *signature : kDefaultOtpSignature));
    };
    if (!signatureProvider_) {
        apply(std::nullopt);
        return;
    }
    whenDone<std::optional<QString>>(signatureProvider_(), this, apply,
                                     [apply](std::exception_ptr) { apply(std::nullopt); });
}

void OtpVerificationCubit::sendOtpCode() {
    const int sent = state().sendCount;
    // At the limit no request is made; the state only gets the warning and the lock.
    if (sent >= kOtpMaxSends) {
        OtpVerificationState next = state();
        next.status = OtpVerificationStatus::failure;
        next.alert = uikit::StatusAlert::warning(kMaxOtpAttempts);
        next.canResend = false;
        next.resendLocked = true;
        emitState(next);
        return;
    }
    OtpVerificationState next = state();
    // A repeated send blocks the button and shows the full lock time before the answer is in; the
    // first send has nothing to block.
    if (sent > 0) {
        next.canResend = false;
        next.lockCountdown = kLockSeconds;
    }
    next.status = OtpVerificationStatus::sending;
    next.alert = uikit::StatusAlert::empty();
    emitState(next);
    whenDone<Refusal>(
        auth_.sendOtp(phone_, state().signature, type_), this,
        [this](const Refusal& refused) {
            OtpVerificationState next = state();
            if (refused) {
                next.status = OtpVerificationStatus::failure;
                next.alert = uikit::StatusAlert::warning(*refused);
                // A refused send does not raise the count, so it can be repeated at once.
                next.canResend = true;
                emitState(next);
                return;
            }
            next.status = OtpVerificationStatus::sent;
            next.sendCount = next.sendCount + 1;
            // Emitted separately because starting the countdowns sets the status back to initial,
            // so listeners see sent only in this emission.
            emitState(next);
            startResendCountdown();
            startLockCountdown();
        },
        [this](std::exception_ptr error) {
            OtpVerificationState next = state();
            next.status = OtpVerificationStatus::failure;
            next.alert = failureAlert(error);
            next.resendCountdown = std::chrono::seconds(0);
            next.canResend = true;
            emitState(next);
        });
}

void OtpVerificationCubit::startResendCountdown() {
    resendTimer_.stop();
    emitState(uikit::withMember(state(), &OtpVerificationState::status, OtpVerificationStatus::initial));
    resendLeft_ = kResendSeconds;
    resendTimer_.start();
}

// Every successful send restarts the lock from its full length, so it runs from the latest send,
// not the first.
void OtpVerificationCubit::startLockCountdown() {
    lockTimer_.stop();
    emitState(uikit::withMember(state(), &OtpVerificationState::status, OtpVerificationStatus::initial));
    lockLeft_ = kLockSeconds;
    lockTimer_.start();
}

namespace {
// One second of a countdown: the state shows what is left in `shown`; at zero the timer stops and a
// code can be sent again, otherwise a second less is left.
OtpVerificationState countdownTick(OtpVerificationState next, std::chrono::seconds& left, QTimer& timer,
                                   std::chrono::seconds OtpVerificationState::*shown) {
    // The value is shown before it is reduced: with 2 seconds left, three ticks show 2, 1 and 0,
    // and the third stops the timer.
    next.*shown = left;
    if (left.count() <= 0) {
        next.status = OtpVerificationStatus::initial;
        next.canResend = true;
        timer.stop();
    } else {
        left -= std::chrono::seconds(1);
    }
    return next;
}
}  // namespace

void OtpVerificationCubit::tickResend() {
    emitState(countdownTick(state(), resendLeft_, resendTimer_, &OtpVerificationState::resendCountdown));
}

void OtpVerificationCubit::tickLock() {
    // Must be read before the tick, which lowers lockLeft_. With 1 second left the tick leaves 0,
    // and a later check would lift the lock one tick early.
    const bool ends = lockLeft_.count() <= 0;
    OtpVerificationState next = countdownTick(state(), lockLeft_, lockTimer_, &OtpVerificationState::lockCountdown);
    if (ends) {
        next.resendLocked = false;
        // A lock that has ended gives the screen its three sends again.
        next.sendCount = 0;
    }
    emitState(next);
}

void OtpVerificationCubit::setOtpCode(const QString& text) {
    emitState(uikit::withMember(state(), &OtpVerificationState::code, text));
}

void OtpVerificationCubit::verifyOtpCode() {
    const std::optional<int> code = parseOtpCode(state().code);
    // A code that does not parse changes nothing in the state and sends no request.
    if (!code) return;
    emitState(uikit::withAlert(state(), OtpVerificationStatus::verifying, uikit::StatusAlert::empty()));
    whenDone<OtpVerification>(
        auth_.verifyOtp(phone_, *code, type_), this,
        [this](const OtpVerification& result) {
            OtpVerificationState next = state();
            // A message means the code was rejected. Without one it is verified, and the salt is
            // replaced only if the answer carries one.
            if (result.message) {
                next.status = OtpVerificationStatus::failure;
                next.alert = uikit::StatusAlert::error(*result.message);
            } else {
                next.status = OtpVerificationStatus::verified;
                if (result.salt) next.salt = *result.salt;
            }
            emitState(next);
        },
        [this](std::exception_ptr error) {
            emitState(uikit::withAlert(state(), OtpVerificationStatus::failure, failureAlert(error)));
        });
}

}  // namespace accounts
