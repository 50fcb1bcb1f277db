#pragma once
// The account screens over a world (AccountsWorld or one built on it): the services the screens
// are given, each the world's own, with the session the sync delivered (DbSession).
#include "accounts_fixture.h"

#include "accounts/ui/account_routes.h"
#include "core/navigation/navigator.h"
#include "testing/event_loop.h"
#include "testing/played_roles.h"

#include <memory>

namespace accounts_test {

// The application state as the screens see it: the user and business the sync delivered.
class DbSession : public FakeSession {
public:
    explicit DbSession(database::engine::DatabaseClient& db) : db_(db) {}
    QString currentBusinessId() const override {
        const auto row = db_.getFirstOrNull("SELECT business_id FROM user_packages");
        return row ? row->at(0).toString() : QString();
    }
    QString currentUserId() const override {
        const auto row = db_.getFirstOrNull("SELECT id FROM users");
        return row ? row->at(0).toString() : QString();
    }

private:
    database::engine::DatabaseClient& db_;
};

template <typename World>
class AccountScreensWorld : public World {
protected:
    accounts::AccountServices accountServices() {
        accounts::AccountServices s;
        s.auth = [this]() -> accounts::AuthService& { return *this->auth; };
        s.users = [this]() -> accounts::UserRepository& { return *this->users; };
        s.businesses = [this]() -> accounts::BusinessRepository& { return *this->businesses; };
        s.businessTypes = [this]() -> accounts::BusinessTypeRepository& { return *this->businessTypes; };
        s.sync = [this]() -> accounts::AccountSync& { return *this->sync; };
        s.session = [this]() -> accounts::AccountSession& { return *dbSession; };
        s.storage = [this]() -> core::StorageClient& { return *this->storage; };
        s.roles = &testing_support::playedRouteRoles();  // the home screen is the dashboard area's
        return s;
    }

    // The page on top of the navigator once it is the route `name`'s (null after 20 s).
    template <typename Page>
    Page* waitForPage(const QString& name) {
        const bool ok = testing_support::waitUntil(
            [&] { return navigator->topName() == name && qobject_cast<Page*>(navigator->topPage()); }, 20000);
        EXPECT_TRUE(ok) << "expected " << name.toStdString() << ", at " << navigator->topName().toStdString();
        return ok ? qobject_cast<Page*>(navigator->topPage()) : nullptr;
    }

    std::unique_ptr<DbSession> dbSession;
    std::unique_ptr<core::Navigator> navigator;
};

}  // namespace accounts_test
