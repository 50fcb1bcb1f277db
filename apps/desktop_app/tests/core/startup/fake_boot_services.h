/*
 * Plays the boot services for tests of the start-up sequence. An operation that can be made to
 * fail goes through step(), which notes its name in calls and then throws AppException or hands
 * back the canned value. Operations with a Done callback use later(), which turns that throw into
 * an exception_ptr and answers from a timer, so a test must keep the event loop running. Tests set
 * failOnce, user and business before a run and read calls and backups after it.
 */
#pragma once
// Boot services that make nothing real: they record the calls and fail where a test asks.
#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/startup/boot_services.h"

#include <QStringList>
#include <QTimer>

namespace core::testing_fakes {

class FakeBootServices : public BootServices {
public:
    // Operation that throws once when named here ("openSyncDatabase", ...).
    QString failOnce;
    bool failAlways = false;
    bool online = true;
    QStringList calls;
    int backups = 0;
    UserAccount user;
    CurrentBusinessRecord business;

    PackageInfo readPackageInfo() override {
        return step("readPackageInfo", PackageInfo{"Brivano", "brivano", "1.4.2", "17"});
    }
    void obtainApiClient(ServerMode) override { step("obtainApiClient", 0); }
    AppDirectories computeAppDirectories() override {
        return step("computeAppDirectories",
                    resolveAppDirectories("/home/u/Documents", "/home/u/.local/share/brivano", PlatformOS::linux));
    }
    void obtainStorageClient(Done done) override { later("obtainStorageClient", done); }
    // Not noted in calls, so expected call lists leave it out. The failure test searches the log
    // for the start of this text.
    QString databaseKey() override { return QStringLiteral("SECRET-KEY-0123456789abcdefghijklmnopqrstu="); }
    void openSyncDatabase(const QString&, const QString&, Done done) override { later("openSyncDatabase", done); }
    void createPowersyncClient(const QString&) override { step("createPowersyncClient", 0); }
    // The 1 turns up as "Database Version: 1" in reports of stages that fail after this call.
    int createDatabaseClient() override { return step("createDatabaseClient", 1); }
    void createSessionServices() override { step("createSessionServices", 0); }
    UserAccount readSignedInUser() override { return step("readSignedInUser", user); }
    CurrentBusinessRecord readCurrentBusiness() override { return step("readCurrentBusiness", business); }
    void checkInternet(std::function<void(bool)> done) override {
        calls << "checkInternet";
        // Reads online when the timer fires, not when the check is asked for. It bypasses step(),
        // so failOnce has no effect here.
        QTimer::singleShot(1, [done, this] { done(online); });
    }
    void fillBundle(DependencyBundle&) override { step("fillBundle", 0); }
    void emergencyBackup(const Logger& logger, const QString&, std::function<void()> done) override {
        ++backups;
        calls << "emergencyBackup";
        logger.info("Database backed up (fake)");
        QTimer::singleShot(1, done);
    }

private:
    // A step that answers later, as the real one may.
    void later(const QString& name, const Done& done) {
        try {
            step(name, 0);
        } catch (...) {
            auto error = std::current_exception();
            // Both are captured by value because this call has returned by the time the timer
            // fires.
            QTimer::singleShot(1, [done, error] { done(error); });
            return;
        }
        QTimer::singleShot(1, [done] { done(nullptr); });
    }
    template <typename T>
    T step(const QString& name, T value) {
        calls << name;
        if (name == failOnce || (failAlways && name == failOnceName())) {
            // The first throw uses the name up, so a retry gets past the same stage.
            if (!failAlways) failOnce.clear();
            throw AppException("injected failure in " + name);
        }
        return value;
    }
    QString failOnceName() const { return failOnce; }
};

}  // namespace core::testing_fakes
