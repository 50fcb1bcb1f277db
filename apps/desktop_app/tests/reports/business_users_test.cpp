// The local user list of a business for the reports' user filters.
#include "reports/data/business_user_repository.h"

#include "report_fixture.h"

#include <optional>

namespace report_test {
namespace {

// Writes account rows with user() and memberships with member(), then reads the joined list
// through users(), which waits for the watch's first answer. A membership may name an account that
// was never written; that is how the missing-account case is made.
class BusinessUsersLocalTest : public ReportDatabaseTest {
protected:
    void user(const QString& id, const QString& name, const QJsonValue& phone, const QJsonValue& address) {
        QJsonObject row{{"user_name", name}, {"user_phone", phone}, {"own_referral_code", "R" + id}};
        // A null address leaves the field out of the row altogether, while a null phone is sent as
        // null. member() treats its name like the address.
        if (!address.isNull()) row.insert("billing_address", address);
        database.download("users", id, row);
    }
    void member(const QString& id, const QString& userId, const QJsonValue& nameHere, const QString& business = kBusiness) {
        QJsonObject row{{"business_id", business}, {"user_id", userId}, {"role_id", "role-" + userId}};
        if (!nameHere.isNull()) row.insert("user_name", nameHere);
        database.download("user_business", id, row);
    }
    QList<reports::BusinessUserModel> users(const QString& business = kBusiness) {
        std::optional<QList<reports::BusinessUserModel>> list;
        // The subscription is held in `watch` until the function returns; `list` is declared
        // first, so it outlives the callback that fills it.
        auto watch = reports::watchBusinessUsersLocal(*reports, business,
                                                      [&](const QList<reports::BusinessUserModel>& l) { list = l; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return list.has_value(); }));
        return list.value_or(QList<reports::BusinessUserModel>{});
    }
};

TEST_F(BusinessUsersLocalTest, TheBusinessUsersByNameWithTheBusinessNameFirstAndEmptyTextsForMissingValues) {
    user("u-1", "Rahim Account", "01711111111", "Mirpur");
    user("u-2", "Babul", "01722222222", QJsonValue());
    member("ub-1", "u-1", "Rahim");        // the business's own name wins over the account's
    member("ub-2", "u-2", QJsonValue());   // the account's name
    member("ub-3", "u-gone", QJsonValue()); // no account row: every text empty but id and role
    // The same user in another shop: it must neither add a second u-1 to this list nor replace the
    // name Rahim.
    member("ub-4", "u-1", "Other shop's Rahim", "b-2");

    // The order follows the name shown, so the member without any name comes first, then Babul,
    // then Rahim.
    const QList<reports::BusinessUserModel> expected{
        {"u-gone", "", "", "", "", "role-u-gone"},
        {"u-2", "Babul", "01722222222", "", "", "role-u-2"},
        {"u-1", "Rahim", "01711111111", "Mirpur", "", "role-u-1"},
    };
    EXPECT_EQ(users(), expected);
    // A business without members still gets an answer, an empty list; users() would time out if
    // nothing were delivered.
    EXPECT_EQ(users("b-none"), QList<reports::BusinessUserModel>{});
}

TEST_F(BusinessUsersLocalTest, ItAnswersOncePerSubscription) {
    user("u-1", "Rahim", "01711111111", QJsonValue());
    member("ub-1", "u-1", QJsonValue());
    int answers = 0;
    QList<reports::BusinessUserModel> last;
    auto watch = reports::watchBusinessUsersLocal(*reports, kBusiness, [&](const QList<reports::BusinessUserModel>& l) {
        ++answers;
        last = l;
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return answers == 1; }));
    // This membership would change the list, so a watch that kept listening would answer again.
    member("ub-2", "u-1", "Later");
    database.client->waitForWorkers();
    // Runs the event loop for a while after the workers are done, so a second answer, if there
    // were one, would be delivered before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(last.size(), 1);
}

}  // namespace
}  // namespace report_test
