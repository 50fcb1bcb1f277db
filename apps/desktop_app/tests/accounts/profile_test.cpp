// The signed-in user's profile: the users row write, the name check and the profile state
// object; the membership reads of the business repository.
#include "accounts_fixture.h"

#include "accounts/state/profile_cubit.h"
#include "uikit/file_picking.h"

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// The tests that build a UserProfileCubit wait until its state carries this id before they act, so
// it has to be the id insertUser() binds.
const QString kUserId = QStringLiteral("7f0c1f7a-3b8e-4c8e-9d49-1f6a2b3c4d5e");

class Profiles : public AccountsWorld {
protected:
    // postal_code is left out of the column list and so starts as NULL. The test that saves an
    // unchanged form depends on this: it expects that one column to turn into the empty text.
    void insertUser() {
        db->customStatement(
            "INSERT INTO users(id, created_by, created_at, image, user_name, user_phone, billing_address, "
            "billing_phone, "
            "city, user_pin, cipher_key, other_referral_code, own_referral_code) "
            "VALUES (?, 'creator', 111, 'photo-0', 'Rahim Uddin', '8801811000009', 'Old Road 1', '01711', 'Dhaka', "
            "'$2b$12$hash', 'server-key', 'FRIEND1', 'OWN123')",
            {kUserId});
    }
    // The tests read the result by position, so the column order is part of the contract: 0 is the
    // name, 2 the billing address, 4 the city, 5 the postal code, 6 the image, 7 the PIN hash. The
    // row is dereferenced without a check, so insertUser() must have run.
    QVariantList userRow() {
        return *db->getFirstOrNull(
            "SELECT user_name, user_phone, billing_address, billing_phone, city, postal_code, image, user_pin, "
            "cipher_key, created_by, created_at, own_referral_code, other_referral_code FROM users WHERE id = ?",
            {kUserId});
    }
    // Files that answer as told and remember what they were asked.
    ProfileFiles files() {
        // The lambdas capture the fixture and read pickFails and storeFailure when they are
        // called, not when they are made. A test can therefore set the flags at any time before
        // the step that should fail.
        ProfileFiles f;
        f.pickImage = [this]() -> QString {
            if (pickFails) throw uikit::NoImagePickedException();
            return QStringLiteral("/pictures/me.png");
        };
        // On success the new id is numbered by the count of requests so far. The request is
        // recorded first, so the first store answers "photo-1" and the second "photo-2". A failure
        // carries its text and an empty id, and is recorded in `stored` as well.
        f.storeAttachmentChange = [this](const QString& oldId, const QString& path) {
            stored << oldId + ">" + path;
            return QtFuture::makeReadyFuture(
                storeFailure ? core::AttachmentChangeResult{storeFailure, QString()}
                             : core::AttachmentChangeResult{std::nullopt, QString("photo-%1").arg(stored.size())});
        };
        // The empty optional means that no error occurred. The future is already finished when it
        // is returned, so no event loop is needed to complete it.
        f.deleteAttachmentFile = [this](const QString& id) {
            deleted << id;
            return QtFuture::makeReadyFuture(std::optional<QString>());
        };
        return f;
    }
    bool pickFails = false;
    std::optional<QString> storeFailure;
    QStringList stored, deleted;
};

TEST(UserNameCheck, WordsWithSingleSpacesAfterTrimming) {
    // The validator returns an error text or nothing. Outer spaces are trimmed before the check,
    // but two spaces between words are refused. An absent name passes while an empty one does not.
    const std::pair<std::optional<QString>, bool> cases[] = {
        {QString("Rahim Uddin"), true},
        {QString("  Rahim Uddin  "), true},
        {QString("Rahim  Uddin"), false},
        {QString("রহিম উদ্দিন"), true},
        {QString("Rahim 😀"), true},
        {QString("Rahim!"), false},
        {QString(""), false},
        {QString("   "), false},
        {std::nullopt, true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(!userNameValidator(text).has_value(), valid) << text.value_or("<none>").toStdString();
    // The message follows the kit's language, which is one setting for the whole process.
    // Switching back to English checks the second text and also leaves that setting as later tests
    // expect it.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(userNameValidator(QString("a  b")), QString("সঠিক নাম দিতে হবে!"));
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_EQ(userNameValidator(QString("a  b")), QString("Valid name is required!"));
}

TEST_F(Profiles, AProfileWriteTouchesOnlyTheColumnsItHasValuesFor) {
    insertUser();
    UserAccount account = await(users->currentUser(CurrentUserMode::empty));
    // The two resets look alike but end differently: the missing name is written as "", while the
    // missing billing address leaves its column untouched. The cleared PIN behaves like the
    // address.
    account.userName.reset();
    account.billingAddress.reset();
    account.city = QString("Khulna");
    account.pin.clear();
    ASSERT_TRUE(users->updateUserProfile(account).ok());
    const QVariantList row = userRow();
    EXPECT_EQ(row[0].toString(), "") << "an absent name is written as the empty text";
    EXPECT_EQ(row[2].toString(), "Old Road 1") << "an absent billing address stays";
    EXPECT_EQ(row[4].toString(), "Khulna");
    EXPECT_EQ(row[7].toString(), "$2b$12$hash") << "an account without a hash keeps the stored one";
    EXPECT_EQ(row[8].toString(), "server-key");
    EXPECT_EQ(row[9].toString(), "creator");
    EXPECT_EQ(row[10].toLongLong(), 111);
}

TEST_F(Profiles, SavingUnchangedKeepsEveryValueAndThePhoneNeverComesFromTheForm) {
    insertUser();
    UserProfileCubit cubit(*users, files());
    ASSERT_TRUE(waitUntil([&] { return cubit.state().user.id == kUserId; }));
    const QVariantList before = userRow();
    cubit.toggleUserProfileEditing();
    EXPECT_TRUE(cubit.state().editing);
    EXPECT_EQ(cubit.state().name, "Rahim Uddin");
    EXPECT_EQ(cubit.state().billingPhone, "01711");
    // The typed number must be ignored. user_phone is column 1 of userRow(), so the comparison
    // loop below fails if this value reaches the row.
    cubit.updateUserProfileField(UserProfileField::mobile, "8801999999999");
    cubit.saveUserProfile();
    ASSERT_EQ(cubit.state().status, UserProfileStatus::success);
    EXPECT_EQ(cubit.state().message, "User profile updated successfully");
    const QVariantList after = userRow();
    // The form holds texts, so the absent postal code comes back as the empty text.
    for (int i = 0; i < before.size(); ++i) {
        // Column 5 is the postal code, NULL before the save and "" after it, so it is checked on
        // its own below the loop.
        if (i != 5) {
            EXPECT_EQ(after[i], before[i]) << "column " << i;
        }
    }
    EXPECT_EQ(after[5].toString(), "");
    EXPECT_TRUE(stored.isEmpty()) << "no photo was picked";
}

TEST_F(Profiles, APickedPhotoIsStoredUnderANewNameOnEverySave) {
    insertUser();
    UserProfileCubit cubit(*users, files());
    ASSERT_TRUE(waitUntil([&] { return cubit.state().user.id == kUserId; }));
    cubit.toggleUserProfileEditing();
    cubit.pickUserPhoto();
    EXPECT_EQ(cubit.state().pickedImagePath, "/pictures/me.png");
    cubit.updateUserProfileField(UserProfileField::name, "Rahim Mia");
    cubit.saveUserProfile();
    ASSERT_EQ(cubit.state().status, UserProfileStatus::success);
    EXPECT_EQ(userRow()[0].toString(), "Rahim Mia");
    EXPECT_EQ(userRow()[6].toString(), "photo-1");
    // The picked path is still in the state after the first save, so a second save stores the same
    // file again and gets "photo-2". The row changes first and "photo-1" is deleted after that.
    cubit.saveUserProfile();
    ASSERT_TRUE(waitUntil([&] { return userRow()[6].toString() == "photo-2"; }));
    // Nothing stands before the ">" because the cubit passes an empty old id both times, asking
    // for a new name instead of overwriting the current photo. The row's first image, "photo-0",
    // does not appear among the deleted ones.
    EXPECT_EQ(stored, QStringList({">/pictures/me.png", ">/pictures/me.png"}));
    EXPECT_EQ(deleted, QStringList({"photo-1"})) << "the name it replaced goes once the row holds the newer one";
    EXPECT_EQ(cubit.lastStoredPhoto(), "photo-2");
}

TEST_F(Profiles, FailuresLeaveTheRowAsItWas) {
    insertUser();
    struct Case {
        const char* what;
        bool pickFails;
        std::optional<QString> storeFailure;
        QString name;
        UserProfileStatus status;
        QString message;
    };
    // The three cases stop at different steps: the picker reports its failure at once, the store
    // fails during the save, and a name with two inner spaces is refused with neither a failure
    // status nor a message.
    const Case cases[] = {
        {"picker cancelled", true, std::nullopt, "Rahim Mia", UserProfileStatus::failure, "No image is picked."},
        {"photo not stored", false, QString("Couldn't Save File!"), "Rahim Mia", UserProfileStatus::failure,
         "Couldn't Save File!"},
        {"name refused", false, std::nullopt, "Rahim  Mia", UserProfileStatus::initial, ""},
    };
    for (const Case& c : cases) {
        pickFails = c.pickFails;
        storeFailure = c.storeFailure;
        // A new cubit for each case starts without the status, message and picked photo of the
        // case before.
        UserProfileCubit cubit(*users, files());
        ASSERT_TRUE(waitUntil([&] { return cubit.state().user.id == kUserId; }));
        cubit.toggleUserProfileEditing();
        cubit.pickUserPhoto();
        cubit.updateUserProfileField(UserProfileField::name, c.name);
        // After a cancelled pick the save is left out: the name in that case is valid and a save
        // without a photo succeeds, so it would change the row and hide the picker's failure.
        if (!c.pickFails) cubit.saveUserProfile();
        EXPECT_EQ(cubit.state().status, c.status) << c.what;
        EXPECT_EQ(cubit.state().message, c.message) << c.what;
        EXPECT_TRUE(cubit.state().editing) << c.what;
        EXPECT_EQ(userRow()[0].toString(), "Rahim Uddin") << c.what;
    }
}

TEST_F(Profiles, MembershipReadsPickTheBusinessAndFollowItsRow) {
    db->customStatement("INSERT INTO business_types(id, name, content_key) VALUES ('t1', 'Grocery', 'grocery')");
    db->customStatement(
        "INSERT INTO businesses(id, business_name, business_phone, business_address, business_type_id) VALUES "
        "('b1', 'Rahim Store', '017', 'Mirpur', 't1'), ('b2', 'Rahim Pharma', '018', 'Uttara', 't1')");
    // u1 belongs to two businesses under different names, which shows whether the business id is
    // respected. u2 has a NULL name, and u9, asked for below, has no membership at all.
    db->customStatement(
        "INSERT INTO user_business(id, business_id, user_id, role_id, user_name) VALUES "
        "('ub1', 'b1', 'u1', 'r1', 'Rahim'), ('ub2', 'b2', 'u1', 'r2', 'Rahim M'), ('ub3', 'b1', 'u2', 'r3', NULL)");
    EXPECT_EQ(await(businesses->watchUserBusiness("u1", "b2")).userName, "Rahim M");
    EXPECT_EQ(await(businesses->watchUserBusiness("u1")).id, "ub1");
    EXPECT_EQ(await(businesses->watchUserBusiness("u2")).userName, "") << "no name is the empty text";
    EXPECT_FALSE(awaitError(businesses->watchUserBusiness("u9")).isEmpty());

    QList<UserBusiness> seen;
    auto watch = businesses->watchUserBusinessDetails("b1", "u1", [&](const UserBusiness& ub) { seen << ub; });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(seen[0].business.has_value());
    EXPECT_EQ(seen[0].roleId, "r1");
    EXPECT_EQ(seen[0].business->businessName, "Rahim Store");
    EXPECT_EQ(seen[0].business->businessType.name, "Grocery");
    EXPECT_EQ(seen[0].business->businessType.contentKey, "grocery");
    // The update touches the businesses table and not user_business, so a second answer proves
    // that the watch also follows the joined business row.
    db->customStatement("UPDATE businesses SET business_name = 'Rahim Super Store' WHERE id = 'b1'");
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].business->businessName, "Rahim Super Store");
}

}  // namespace
