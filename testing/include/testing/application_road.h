#pragma once
// The whole application as scripts/run starts it (the real start-up services, state and sync)
// against a stand-in server in this process, and the first road a person walks in it, typed and
// clicked: onboarding, sign-up with the code, the PIN and a new business, to the main frame.
#include "testing/screen_driver.h"
#include "testing/stand_in_data.h"
#include "testing/stand_in_launcher.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace app {
class AppBootServices;
class ApplicationView;
class RootView;
}  // namespace app
namespace database::engine {
class DatabaseClient;
}

namespace testing_support {

// Points the application at the launcher's server, its profile (HOME, the XDG folders) in `home`,
// its settings under `applicationName`; remote server mode and the application's route table.
void pointApplicationAt(const QString& home, const StandInLauncher& launcher, const QString& applicationName);

// Stores a raw cipher key of its own as the profile's database key (after pointApplicationAt), so
// the application's connections skip deriving a key from a passphrase. A road that checks the first
// start of a fresh install leaves this out: that start makes its own key.
void storeRawDatabaseKey(const QString& seed);

// The application's window over `services`, shown and active at the laptop screen's size.
std::unique_ptr<app::RootView> showApplication(app::AppBootServices& services);

// Who signs up, with which phone (national digits, typed with a leading 0) and PIN, and the
// business they create.
struct NewAccount {
    QString national;
    QString person;
    QString pin;
    QString business;
    QString address;
    QString businessType{};  // its name in the list; empty takes the first one
};

// Who is signed in at the end of the sign-up road: the token another device of the user uploads
// with, and the ids of the business and the user that the rows it uploads name.
struct SignedUpBusiness {
    std::string token;
    std::string business;
    std::string user;

    // A row's data as the signed-up user writes it at `createdAt` (ms): in the business, by the user.
    nlohmann::json owned(nlohmann::json data, qint64 createdAt) const {
        data["business_id"] = business;
        data["created_by"] = user;
        data["created_at"] = createdAt;
        return data;
    }
};

// A test over the whole application on a fresh profile (holding only its raw database key) and
// stand-in server: both start before each test (the window shown), and go after it, the window first.
class ApplicationOnStandIn : public ::testing::Test {
protected:
    // The server's signing key and the application's settings name are both named after the test
    // suite, so that each road has its own.
    ApplicationOnStandIn();
    ~ApplicationOnStandIn() override;
    void SetUp() override;
    void TearDown() override;

    // The application's view once the boot has handed over to it (null before), and the local
    // database it works on.
    app::ApplicationView* view() const;
    database::engine::DatabaseClient& local() const;

    // The first row the statement reads from the local database (empty where there is none), its
    // first value (invalid where there is none), and that value as a whole number (-1 where none).
    QVariantList localRow(const QString& sql, const QVariantList& params = {}) const;
    QVariant localValue(const QString& sql, const QVariantList& params = {}) const;
    int localCount(const QString& sql, const QVariantList& params = {}) const;
    // Waits (30 s at the most) until the local database holds a transaction type of each content key.
    bool hasTransactionTypes(std::initializer_list<const char*> contentKeys) const;
    // The database client of the start-up services, and the id of its row of `table` whose content
    // key is `contentKey` (empty where there is none).
    database::engine::DatabaseClient& client();
    QString idOf(const char* table, const char* contentKey);

    // Who is signed in now (the token and the ids of the current business and user).
    SignedUpBusiness signedIn() const;

    // The messages of the status toasts the window shows now.
    QStringList toasts() const;

    // The thermal printer on (80 mm, ESC/POS) with the spooler queue `queue` chosen as its
    // printer; fails the test (fatally) where the application's state does not come to hold both.
    void chooseThermalPrinter(const QString& queue);

    // Closes the window and starts the application again on the same profile, database and server,
    // as a person quits it and starts it again: a signed-in user is asked for the PIN.
    // `whileClosed` runs while no window or service of the application is left (the server
    // comes back online, another device uploads).
    void restartApplication(const std::function<void()>& whileClosed = {});
    // The PIN typed on the PIN screen, and the main frame of the business `business` shown (30 s at
    // the most). Fails the test (fatally) where either does not come.
    void unlockWithPin(ScreenDriver& screen, const QString& pin, const QString& business);

    // The sign-up road into the new business (signUpIntoANewBusiness below), and who is signed in
    // after it; all empty where the road stopped (the test has then failed fatally).
    SignedUpBusiness signUpToNewBusiness(ScreenDriver& screen, const NewAccount& account);
    // A value of the server's data (stand_in_data.h).
    nlohmann::json serverValue(const std::string& sql, const std::vector<std::string>& params = {}) const;
    // The ids of the server's own rows the road's vouchers name (stand_in_data.h).
    ServerMasterIds serverMasterIds(const std::string& business) const;
    // An upload of another device of the user to this server (stand_in_data.h).
    void upload(const std::string& token, const std::string& txn, const UploadRows& rows,
                UploadCheck check = UploadCheck::answered) const;

    QTemporaryDir home;
    std::unique_ptr<StandInLauncher> launcher;
    std::unique_ptr<app::AppBootServices> services;
    std::unique_ptr<app::RootView> root;

private:
    std::string signingKey_;
    QString applicationName_;
};

// A road that starts signed up into a new business: who signed up, the server's master ids its
// rows name, and the time (ms) those rows are written at.
class SignedUpRoad : public ApplicationOnStandIn {
protected:
    // The sign-up road, then the master ids, each of `needed` found, and `now`. Fails the test
    // (fatally) where the road stops, no token came or a needed id is missing.
    void signUpWithMasters(ScreenDriver& screen, const NewAccount& account,
                           std::initializer_list<std::string ServerMasterIds::*> needed);
    // A row's data as the signed-up user writes it at `now`.
    nlohmann::json common(nlohmann::json data) const { return signedUp.owned(std::move(data), now); }
    // The rows of the sale, its line, its money entry and that entry's line, in that order, each
    // as common() writes it.
    UploadRows saleRows(const UploadedSale& sale) const {
        return {{"sales", common(sale.sale)},
                {"sale_details", common(sale.line)},
                {"transaction", common(sale.entry)},
                {"transaction_detail", common(sale.entryLine)}};
    }

    SignedUpBusiness signedUp;
    ServerMasterIds server;
    qint64 now = 0;
};

// A product of a road's shelf, as another device enters it: kept in stock by the server's unit,
// with these prices, and an opening entry `openingEntry` of 10 at 50.
struct ShelfProduct {
    std::string id;
    std::string barcode;
    std::string name;
    std::string openingEntry;
    nlohmann::json prices;
};

// A road whose products another device of the signed-in user uploads.
class ShelfOnStandIn : public ApplicationOnStandIn {
protected:
    // A row's data as the signed-in user writes it now.
    nlohmann::json common(nlohmann::json data) const {
        return signedIn_.owned(std::move(data), QDateTime::currentMSecsSinceEpoch());
    }
    // Who is signed in now, then one upload of the category "road-cat" (Grocery) and each product
    // with its opening stock. Fails the test (fatally) where the unit or the opening type is
    // missing or the server does not answer.
    void uploadShelf(std::initializer_list<ShelfProduct> products);

    SignedUpBusiness signedIn_;
};

// From "no business yet": the create-business form with the business type of this name (empty:
// the first one) chosen from its list, the name and the address typed in; not yet saved.
void fillNewBusiness(ScreenDriver& screen, const QString& business, const QString& address,
                     const QString& businessType = {});

// The whole road from onboarding to the main frame naming the new business; the code is the
// one the launcher's server sent. Fails the test (fatally) where the road stops.
void signUpIntoANewBusiness(ScreenDriver& screen, StandInLauncher& launcher, const NewAccount& account);

// Answers the next file dialog as a person does: the path typed into its name field and Enter,
// again while the dialog stays (the name field's completion list may take the first Enter). It
// keeps to the dialog it first saw, so it never types into a later one; a dialog still open after
// 20 s is cancelled, so the test fails instead of waiting for ever.
void answerFileDialogWith(const QString& path);

// Opens a menu tile from the navigation panel, opening its group first when the tile is hidden.
void openFromPanel(ScreenDriver& screen, const QString& group, const QString& tile);

}  // namespace testing_support
