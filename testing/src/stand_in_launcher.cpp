#include "testing/stand_in_launcher.h"

namespace testing_support {

StandInLauncher::StandInLauncher(const QString& dataFile, std::function<void(standin::ServerOptions&)> adjust) {
    standin::ServerOptions o;
    // Port 0 lets the system choose a free port, so test runs side by side do not collide.
    o.apiPort = 0;
    o.syncPort = 0;
    o.dataFile = dataFile.toStdString();
    o.signingKey = "test-signing-key";
    o.signingKeyIsDefault = false;
    o.otpSink = [this](const std::string& phone, int code) {
        std::lock_guard lock(codesMutex_);
        codes_[phone] = code;
    };
    // Runs after the defaults, so the caller's changes win.
    if (adjust) adjust(o);
    server_ = std::make_unique<standin::StandInServer>(o);
    server_->start();
    options_ = std::move(o);
    // The chosen ports are kept, so comeBackOnline returns at the addresses the application
    // already uses.
    options_.apiPort = server_->apiPort();
    options_.syncPort = server_->syncPort();
}

StandInLauncher::~StandInLauncher() {
    if (server_) server_->stop();
}

void StandInLauncher::goOffline() {
    if (!server_) return;
    server_->stop();
    server_.reset();
}

void StandInLauncher::comeBackOnline() {
    if (server_) return;
    server_ = std::make_unique<standin::StandInServer>(options_);
    server_->start();
}

QString StandInLauncher::apiBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(options_.apiPort); }

QString StandInLauncher::syncBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(options_.syncPort); }

std::optional<int> StandInLauncher::lastCodeFor(const QString& phone) {
    std::lock_guard lock(codesMutex_);
    // Matches by ending, since the server's number may carry a prefix: 5550100 finds +15550100.
    for (const auto& [key, code] : codes_)
        if (QString::fromStdString(key).endsWith(phone)) return code;
    return std::nullopt;
}

}  // namespace testing_support
