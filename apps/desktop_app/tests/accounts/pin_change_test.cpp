// Changing the PIN against the stand-in server: the local check of the previous PIN, the two
// new ones, and what the server ends up holding.
#include "accounts_fixture.h"

#include "accounts/state/pin_change_cubit.h"
#include "accounts/data/pin_hash.h"
#include "backend.h"
#include "uikit/l10n.h"

#include <sqlite3.h>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// The sign-up and the lookup in serverHash must use the same form of the number, as the query
// compares the text exactly.
const QString kPhone = QStringLiteral("8801811000021");

// Drives a PIN change in its required order, fields first, then the local check, then the submit.
// The outcome is read from the server's own database file, so a test sees the hash that was stored
// and not just the cubit's report of it.
class PinChange : public AccountsWorld {
protected:
    // The hash the server keeps for the phone.
    QString serverHash() {
        sqlite3* server = nullptr;
        QString hash;
        const std::string path = this->server->backend().options().dataFile;
        // Read-only keeps the check from changing or creating the server's file. If the open fails
        // or no row matches, the hash comes back empty.
        if (sqlite3_open_v2(path.c_str(), &server, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(server, "SELECT user_pin FROM users WHERE user_phone = ?", -1, &stmt, nullptr);
            const QByteArray phone = kPhone.toUtf8();
            sqlite3_bind_text(stmt, 1, phone.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            // The column text dies with the statement, so it is copied into hash first. The
            // statement goes before the connection because sqlite3_close refuses one that still
            // has statements.
            sqlite3_finalize(stmt);
        }
        // Also runs after a failed open, since SQLite normally hands back a handle then too.
        sqlite3_close(server);
        return hash;
    }
    void confirm(PinChangeCubit& cubit, const QString& oldPin, const QString& newPin, const QString& confirmPin) {
        cubit.setOldPin(oldPin);
        cubit.setNewPin(newPin);
        cubit.setConfirmNewPin(confirmPin);
        cubit.validatePinChange();
        // The check ends either confirmed or with an alert. A timeout leaves this helper but not
        // the calling test, which goes on to its own checks.
        ASSERT_TRUE(waitUntil([&] { return cubit.state().confirmed || !cubit.state().alert.isEmpty(); }, 20000));
        if (cubit.state().confirmed) {
            cubit.submitPinChange();
            // submitPinChange has to set loading before it returns, otherwise this wait would end
            // at once on the old status.
            ASSERT_TRUE(waitUntil([&] { return cubit.state().status != PinChangeStatus::loading; }, 20000));
        }
    }
};

TEST_F(PinChange, ConfirmNeedsFourDigitsInEachField) {
    PinChangeCubit cubit(*users);
    const std::tuple<QString, QString, QString, bool> cases[] = {{"1234", "5678", "5678", true},
                                                                 {"123", "5678", "5678", false},
                                                                 {"1234", "567", "5678", false},
                                                                 {"1234", "5678", "", false}};
    for (const auto& [oldPin, newPin, confirmPin, can] : cases) {
        cubit.setOldPin(oldPin);
        cubit.setNewPin(newPin);
        cubit.setConfirmNewPin(confirmPin);
        EXPECT_EQ(cubit.canConfirm(), can) << oldPin.toStdString() << "/" << newPin.toStdString();
    }
}

TEST_F(PinChange, AWrongOldPinOrAMismatchSendsNothing) {
    signUpUser(kPhone, "Rahim", "2468");
    const QString before = serverHash();
    // The bcrypt prefix also proves that a row was found; without it, two empty hashes would
    // compare equal at the end.
    ASSERT_TRUE(before.startsWith("$2b$12$"));
    struct Case {
        uikit::Language language;
        QString oldPin, newPin, confirmPin, title, message;
    };
    // The third case is wrong in both ways and gets the message about the previous PIN, so that
    // check takes precedence.
    const Case cases[] = {
        {uikit::Language::english, "1111", "5678", "5678", "Invalid Pin", "Previous pin is not valid."},
        {uikit::Language::english, "2468", "5678", "5679", "Mismatched Pin", "Confirm pin is not matched."},
        {uikit::Language::english, "1111", "5678", "5679", "Invalid Pin", "Previous pin is not valid."},
        {uikit::Language::bengali, "1111", "5678", "5678", "ভুল পিন", "আগের পিনটি সঠিক নয়।"},
        {uikit::Language::bengali, "2468", "5678", "5679", "পিন মেলেনি", "নিশ্চিত পিনটি মেলেনি।"},
    };
    for (const Case& c : cases) {
        uikit::setCurrentLanguage(c.language);
        // A fresh cubit for each case, because an alert left from the last one would end the wait
        // in confirm at once.
        PinChangeCubit cubit(*users);
        confirm(cubit, c.oldPin, c.newPin, c.confirmPin);
        EXPECT_FALSE(cubit.state().confirmed);
        EXPECT_EQ(cubit.state().status, PinChangeStatus::initial) << "a warning does not change the status";
        EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::warning);
        EXPECT_EQ(cubit.state().alert.title, c.title);
        EXPECT_EQ(cubit.state().alert.message, c.message);
    }
    uikit::setCurrentLanguage(uikit::Language::english);
    // A rewritten hash would carry a new salt and differ even for the same PIN, so equal text
    // means that nothing was stored.
    EXPECT_EQ(serverHash(), before);
}

TEST_F(PinChange, TheServerTakesAFreshHashOfTheNewPinAuthorisedByTheStoredOne) {
    signUpUser(kPhone, "Rahim", "2468");
    const QString first = serverHash();
    PinChangeCubit cubit(*users);
    confirm(cubit, "2468", "1357", "1357");
    ASSERT_EQ(cubit.state().status, PinChangeStatus::success);
    EXPECT_EQ(cubit.state().alert.title, "Pin Changed");
    EXPECT_EQ(cubit.state().alert.message, "New pin code has been set successfully.");
    const QString second = serverHash();
    EXPECT_NE(second, first);
    // The salt makes the hash text unpredictable, so the PIN is checked against it instead of
    // comparing texts.
    EXPECT_TRUE(checkPin("1357", second));

    // The same new PIN again (once the row carries the new hash) is another hash with its own salt.
    sync->writeUserRowFromServer();
    PinChangeCubit again(*users);
    confirm(again, "1357", "1357", "1357");
    ASSERT_EQ(again.state().status, PinChangeStatus::success);
    EXPECT_NE(serverHash(), second);
    EXPECT_TRUE(checkPin("1357", serverHash()));

    // A row still holding the previous hash is refused by the server with its message.
    PinChangeCubit stale(*users);
    // The row matches 2468 again, so the local check passes and the refusal comes from the server,
    // which holds a hash of 1357.
    db->customStatement("UPDATE users SET user_pin = ?", {first});
    confirm(stale, "2468", "9753", "9753");
    EXPECT_EQ(stale.state().status, PinChangeStatus::failure);
    EXPECT_EQ(stale.state().alert.title, "Pin Not Changed");
    EXPECT_EQ(stale.state().alert.message, "Old PIN does not match");
    EXPECT_TRUE(checkPin("1357", serverHash()));

    // A second press after the refusal submits again instead of doing nothing.
    stale.validatePinChange();
    ASSERT_TRUE(waitUntil([&] { return stale.state().confirmed; }, 20000));
}

TEST_F(PinChange, OfflineIsTheNetworkAlert) {
    signUpUser(kPhone, "Rahim", "2468");
    // Goes offline after the sign-up, which needs the server. serverHash still works then, as it
    // opens the data file directly.
    setOnline(false);
    PinChangeCubit cubit(*users);
    confirm(cubit, "2468", "1357", "1357");
    EXPECT_EQ(cubit.state().status, PinChangeStatus::failure);
    EXPECT_EQ(cubit.state().alert.message, "This operation requires internet access.");
    EXPECT_TRUE(checkPin("2468", serverHash()));
}

}  // namespace
