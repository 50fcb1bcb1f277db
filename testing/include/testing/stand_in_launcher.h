#pragma once
// The stand-in server on free loopback ports, its data in a folder of the test's, stopped when
// the launcher goes. One-time codes it "sends" are kept by phone.
#include "http_server.h"
#include "options.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace testing_support {

class StandInLauncher {
public:
    // `adjust` changes the options (signing key, fixed code, ...) before the start.
    explicit StandInLauncher(const QString& dataFile, std::function<void(standin::ServerOptions&)> adjust = {});
    ~StandInLauncher();
    StandInLauncher(const StandInLauncher&) = delete;
    StandInLauncher& operator=(const StandInLauncher&) = delete;

    standin::StandInServer& server() { return *server_; }
    // The addresses stay the same while the server is offline.
    QString apiBase() const;
    QString syncBase() const;
    // The last code sent to a phone whose digits (country code first, no "+") end with `phone`;
    // none before one.
    std::optional<int> lastCodeFor(const QString& phone);

    // The server stops: its ports refuse every connection, as a machine without a network finds
    // them. Back online it listens again on the same ports over the same data.
    void goOffline();
    void comeBackOnline();
    bool isOnline() const { return server_ != nullptr; }

private:
    std::mutex codesMutex_;
    std::map<std::string, int> codes_;
    standin::ServerOptions options_;
    std::unique_ptr<standin::StandInServer> server_;
};

}  // namespace testing_support
