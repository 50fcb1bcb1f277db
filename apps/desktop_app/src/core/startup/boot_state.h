#pragma once
#include "core/foundation/cubit.h"
#include "core/startup/dependency_bundle.h"

#include <QString>

#include <functional>
#include <optional>
#include <random>

namespace core {

enum class BootloaderStatus { initial, success, failure };
QString bootloaderStatusText(BootloaderStatus status);  // "BootloaderStatus.success"

struct BootState {
    BootloaderStatus status = BootloaderStatus::initial;
    bool error = false;
    double progress = 0.0;
    DependencyBundlePtr result;

    BootState copyWith(std::optional<BootloaderStatus> status = {}, std::optional<bool> error = {},
                       std::optional<double> progress = {}, std::optional<DependencyBundlePtr> result = {}) const;
    bool operator==(const BootState& other) const {
        return status == other.status && error == other.error && progress == other.progress && result == other.result;
    }
    QString text() const;
};

// Percentage under the progress bar: one decimal below 100, none at 100, then "% Loading...".
QString bootProgressText(double progress);
// The number of that text alone ("12.3", "100"); the splash follows it with its words in the
// language shown.
QString bootProgressPercent(double progress);

// Progress and outcome of the start-up. Progress only moves forward within a run.
class BootStateObject : public Cubit<BootState> {
    Q_OBJECT
public:
    using RandomSource = std::function<double()>;  // uniform in [0, 1)

    explicit BootStateObject(QObject* parent = nullptr);
    // For tests: a fixed source of the "random part of the way".
    BootStateObject(RandomSource random, QObject* parent = nullptr);

    void setBootProgress(double value);
    void bootProgress(double target);
    // Progress 1.0, a pause of handOverDelayMs, then success with the bundle; done() after publication.
    void finishBoot(DependencyBundlePtr bundle, std::function<void()> done);
    void failBoot();
    // Back to the initial state (progress 0.0) before a new run.
    void resetBoot();

    void setHandOverDelayMs(int ms) { handOverDelayMs_ = ms; }
    static constexpr int kHandOverDelayMs = 500;

private:
    std::mt19937_64 engine_;
    RandomSource random_;
    int handOverDelayMs_ = kHandOverDelayMs;
};

}  // namespace core
