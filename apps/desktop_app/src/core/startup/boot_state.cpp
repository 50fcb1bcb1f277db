/*
 * Keeps the state of a start-up and publishes each change as a whole new BootState. Stages move
 * the progress through bootProgress, which stops short of its target, and a run ends in finishBoot
 * or failBoot. Both steps go through setBootProgress or copyWith, so progress cannot fall until
 * resetBoot puts a fresh state in place.
 */
#include "core/startup/boot_state.h"

#include "uikit/enum_names.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace core {

QString bootloaderStatusText(BootloaderStatus status) {
    return uikit::enumName<BootloaderStatus::failure>(
        status, {"BootloaderStatus.initial", "BootloaderStatus.success", "BootloaderStatus.failure"});
}

// An empty optional keeps the old field; an optional holding a null bundle pointer would clear the
// result.
BootState BootState::copyWith(std::optional<BootloaderStatus> s, std::optional<bool> e, std::optional<double> p,
                              std::optional<DependencyBundlePtr> r) const {
    BootState next = *this;
    if (s) next.status = *s;
    if (e) next.error = *e;
    if (p) next.progress = *p;
    if (r) next.result = *r;
    return next;
}

QString BootState::text() const {
    return QStringLiteral("BootState(%1, %2, %3, %4)")
        .arg(bootloaderStatusText(status), error ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(progress)
        .arg(result ? QStringLiteral("DependencyBundle") : QStringLiteral("null"));
}

// For example 0.12345 gives 12.345, floor(123.45) is 123, and the text is "12.3".
QString bootProgressPercent(double progress) {
    const double percent = std::clamp(progress, 0.0, 1.0) * 100.0;
    if (percent >= 100.0) return QStringLiteral("100");
    // Truncate to one decimal so that 24.99 never shows as 25.0 before the stage is done.
    const double shown = std::floor(percent * 10.0) / 10.0;
    return QString::number(shown, 'f', 1);
}

QString bootProgressText(double progress) { return bootProgressPercent(progress) + QStringLiteral("% Loading..."); }

BootStateObject::BootStateObject(QObject* parent)
    : Cubit<BootState>(BootState{}, parent),
      engine_(std::random_device{}()) {
    random_ = [this] { return std::generate_canonical<double, 53>(engine_); };
}

BootStateObject::BootStateObject(RandomSource random, QObject* parent)
    : Cubit<BootState>(BootState{}, parent),
      random_(std::move(random)) {}

void BootStateObject::setBootProgress(double value) {
    const double v = std::clamp(value, 0.0, 1.0);
    if (v > state().progress) emitState(state().copyWith({}, {}, v));
}

// With progress 0.25, target 0.5 and a random part of 0.4 the bar moves to 0.35. A target at or
// behind the progress changes nothing.
void BootStateObject::bootProgress(double target) {
    const double t = std::clamp(target, 0.0, 1.0);
    const double p = state().progress;
    if (t <= p) return;
    double r = random_();
    // Written as a negation so that NaN also lands here; 0 leaves the bar where it is.
    if (!(r >= 0.0 && r < 1.0)) r = 0.0;
    double next = p + r * (t - p);
    if (next >= t) next = std::nextafter(t, p);  // a part of the way never reaches the target
    setBootProgress(next);
}

void BootStateObject::finishBoot(DependencyBundlePtr bundle, std::function<void()> done) {
    setBootProgress(1.0);
    QPointer<BootStateObject> self(this);
    // With this object as the timer's context, neither the success state nor done() comes once it
    // is destroyed.
    QTimer::singleShot(handOverDelayMs_, this, [self, bundle = std::move(bundle), done = std::move(done)] {
        if (!self) return;
        self->emitState(self->state().copyWith(BootloaderStatus::success, {}, {}, bundle));
        if (done) done();
    });
}

void BootStateObject::failBoot() { emitState(state().copyWith(BootloaderStatus::failure, true)); }

void BootStateObject::resetBoot() { emitState(BootState{}); }

}  // namespace core
