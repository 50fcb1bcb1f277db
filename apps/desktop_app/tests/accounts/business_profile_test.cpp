// The business profile: the checked write of the businesses row, the form's checks and the
// state object's roads with the logo.
#include "accounts_fixture.h"

#include "accounts/state/business_profile_cubit.h"
#include "core/attachments/file_repository.h"
#include "uikit/file_picking.h"

#include <QFile>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// Checks the business profile at three levels: the write of the businesses row, the validators of
// the form, and the state object that loads, edits and saves. Each test starts from two rows put
// straight into the local database, one complete and one with nulls and a type id that matches no
// type. Picking and storing a logo are replaced by functions that record their calls, so a test
// can follow a save from storing the file to writing the row and, on failure, deleting the file.
// The last test uses a real file repository to see which files remain on disk.
class BusinessProfiles : public AccountsWorld {
protected:
    void SetUp() override {
        AccountsWorld::SetUp();
        db->customStatement(
            "INSERT INTO business_types(id, name, content_key) VALUES ('t1', 'Grocery', 'grocery'), "
            "('t2', 'Pharmacy', 'pharmacy')");
        db->customStatement(
            "INSERT INTO businesses(id, created_by, created_at, image, note, business_name, business_phone, "
            "business_address, city, business_type_id) VALUES "
            "('b1', 'owner', 222, 'logo-0', 'Warranty 1 year', 'Rahim Store', '01711000000', 'Mirpur 10', 'Dhaka', "
            "'t1'), "
            "('b2', 'owner', 222, NULL, NULL, 'Odd Shop', '01811000000', 'Uttara', NULL, 'gone')");
    }
    // Tests read the result by position: 0 name, 1 phone, 4 image, 5 note, 6 type, 7 and 8 the
    // creation stamps, 9 email. Add new columns at the end, and pass only an id that exists, as
    // the result is dereferenced unchecked.
    QVariantList row(const QString& id = "b1") {
        return *db->getFirstOrNull(
            "SELECT business_name, business_phone, business_address, city, image, note, business_type_id, created_by, "
            "created_at, email FROM businesses WHERE id = ?",
            {id});
    }
    ProfileFiles files() {
        ProfileFiles f;
        // The flag is read at each pick and not when the functions are handed over, so a test can
        // make picking fail after the cubit is built.
        f.pickImage = [this]() -> QString {
            if (pickFails) throw uikit::UnsupportedFileExtensionException();
            return QStringLiteral("/pictures/logo.png");
        };
        // The call is recorded before the id is made from the list's size, so the first stored
        // logo is logo-1 and the second logo-2. Each record reads old id, then ">", then path.
        f.storeAttachmentChange = [this](const QString& oldId, const QString& path) {
            stored << oldId + ">" + path;
            return QtFuture::makeReadyFuture(
                core::AttachmentChangeResult{std::nullopt, QString("logo-%1").arg(stored.size())});
        };
        f.deleteAttachmentFile = [this](const QString& id) {
            deleted << id;
            return QtFuture::makeReadyFuture(std::optional<QString>());
        };
        return f;
    }
    // Waits until the row is loaded, because entering edit mode fills the form from the loaded
    // business. The check is an EXPECT since ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<BusinessProfileCubit> open(const QString& id = "b1") {
        auto cubit = std::make_unique<BusinessProfileCubit>(*businesses, id, files());
        EXPECT_TRUE(waitUntil([&] { return cubit->state().business.id == id; }));
        return cubit;
    }
    bool pickFails = false;
    QStringList stored, deleted;
};

TEST_F(BusinessProfiles, TheRowWriteRefusesMissingRequiredValuesAndKeepsStamps) {
    const Business business = open()->state().business;
    struct Case {
        const char* what;
        std::function<void(Business&)> change;
        bool ok;
    };
    // The phone of two spaces is refused like an empty one, so blanks do not count as a value.
    // Only the first case may reach the table.
    const Case cases[] = {
        {"email added", [](Business& b) { b.email = QString("shop@example.com"); }, true},
        {"empty name", [](Business& b) { b.businessName = ""; }, false},
        {"blank phone", [](Business& b) { b.businessPhone = "  "; }, false},
        {"empty address", [](Business& b) { b.businessAddress = ""; }, false},
        {"empty type", [](Business& b) { b.businessTypeId = ""; }, false},
    };
    for (const Case& c : cases) {
        // Each case starts again from the business as loaded, which has no email. A refused case
        // that wrote anyway would wipe the email stored by the first case, and the check of r[9]
        // would show it.
        Business changed = business;
        c.change(changed);
        LogCapture log;
        const auto result = businesses->updateBusinessProfile(changed);
        EXPECT_EQ(result.ok(), c.ok) << c.what;
        if (!c.ok) {
            // The caller gets one general message whichever field is missing. The actual reason
            // goes to the log only.
            EXPECT_EQ(result.failure(), database::refusal(uikit::tr2(kUpdateBusinessProfileFailed))) << c.what;
            EXPECT_TRUE(log.text().contains("[InvalidDataException] updateBusinessProfile: ")) << c.what;
            EXPECT_TRUE(log.text().contains("Field is empty")) << c.what;
        }
    }
    const QVariantList r = row();
    EXPECT_EQ(r[0].toString(), "Rahim Store");
    EXPECT_EQ(r[9].toString(), "shop@example.com");
    EXPECT_EQ(r[5].toString(), "Warranty 1 year") << "the invoice note is not the profile's to lose";
    EXPECT_EQ(r[7].toString(), "owner");
    EXPECT_EQ(r[8].toLongLong(), 222);
}

TEST_F(BusinessProfiles, TheFormChecksNamePhoneAndAddressEachWithItsOwnMessage) {
    struct Case {
        QString name, phone, address;
        std::optional<QString> nameError, phoneError, addressError;
    };
    // An empty optional means the field is accepted. Each bad value is reported by its own
    // validator while the other two stay silent, and a single space counts as missing.
    const Case cases[] = {
        {"Rahim Store", "017", "Mirpur", {}, {}, {}},
        {"", "017", "Mirpur", QString("Business name is required!"), {}, {}},
        {"Rahim Store", " ", "Mirpur", {}, QString("Business mobile number is required!"), {}},
        {"Rahim Store", "017", "", {}, {}, QString("Business address is required!")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(businessProfileNameValidator(c.name), c.nameError) << c.name.toStdString();
        EXPECT_EQ(businessProfilePhoneValidator(c.phone), c.phoneError) << c.phone.toStdString();
        EXPECT_EQ(businessProfileAddressValidator(c.address), c.addressError) << c.address.toStdString();
    }
    // The language is shared by the whole process, so it is set back to English below. The check
    // in between is an EXPECT, which does not leave the test early and skip that step.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(businessProfilePhoneValidator(""), QString("ব্যবসার মোবাইল নম্বর দিতে হবে"));
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(BusinessProfiles, TheTypeIsFoundAmongTheLocalTypes) {
    auto known = open("b1");
    EXPECT_EQ(known->state().businessTypes.size(), 2);
    EXPECT_EQ(known->state().businessType.name, "Grocery");
    // The type id "gone" of b2 is in no business_types row. The profile still loads and carries
    // the empty type.
    auto unknown = open("b2");
    EXPECT_EQ(unknown->state().businessType, emptyBusinessType);
}

TEST_F(BusinessProfiles, AnInvalidFormIsNotSavedAndValidatesFromThenOn) {
    auto cubit = open();
    cubit->toggleProfileEditing();
    cubit->updateProfileField(BusinessProfileField::businessName, "");
    // The failed check stops the save before the database: the status does not move to failure,
    // and the only trace is that the form validates from now on.
    cubit->saveBusinessProfile();
    EXPECT_TRUE(cubit->state().validateAlways);
    EXPECT_EQ(cubit->state().status, BusinessProfileStatus::initial);
    EXPECT_EQ(row()[0].toString(), "Rahim Store");
}

TEST_F(BusinessProfiles, SavingWritesTheFormAndKeepsTheLogoWithoutANewOne) {
    auto cubit = open();
    cubit->toggleProfileEditing();
    EXPECT_EQ(cubit->state().businessName, "Rahim Store");
    EXPECT_EQ(cubit->state().city, "Dhaka");
    // Only phone and type are changed. The other fields were filled from the stored row on
    // entering edit mode, so the save writes them back as they were.
    cubit->updateProfileField(BusinessProfileField::businessPhone, "01999000000");
    cubit->updateProfileField(BusinessProfileField::businessTypeId, "t2");
    cubit->saveBusinessProfile();
    ASSERT_EQ(cubit->state().status, BusinessProfileStatus::success);
    EXPECT_EQ(cubit->state().message, "Business Information updated successfully");
    EXPECT_EQ(row()[1].toString(), "01999000000");
    EXPECT_EQ(row()[6].toString(), "t2");
    EXPECT_EQ(row()[4].toString(), "logo-0");
    // The save's status can be read at once, but the type name has to be waited for, as it follows
    // the stored row a little later.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().businessType.name == "Pharmacy"; }));

    // Entering edit mode again takes the stored values, not the unsaved ones.
    cubit->toggleProfileEditing();
    cubit->toggleProfileEditing();
    cubit->updateProfileField(BusinessProfileField::city, "Khulna");
    // Two toggles enter edit mode exactly once, whichever mode they start from, and entering it
    // replaces the unsaved Khulna with the stored Dhaka.
    cubit->toggleProfileEditing();
    cubit->toggleProfileEditing();
    EXPECT_EQ(cubit->state().city, "Dhaka");
}

TEST_F(BusinessProfiles, ANewLogoIsStoredFirstAndRemovedWhenTheWriteFails) {
    auto cubit = open();
    cubit->toggleProfileEditing();
    cubit->pickBusinessLogo();
    cubit->saveBusinessProfile();
    ASSERT_EQ(cubit->state().status, BusinessProfileStatus::success);
    EXPECT_EQ(row()[4].toString(), "logo-1");
    EXPECT_TRUE(deleted.isEmpty());

    // The form validators cover name, phone and address but not the type, so an empty type passes
    // the form and is refused only by the row write. That is how the test gets a failure after the
    // logo has been stored.
    cubit->updateProfileField(BusinessProfileField::businessTypeId, "");
    cubit->saveBusinessProfile();
    EXPECT_EQ(cubit->state().status, BusinessProfileStatus::failure);
    EXPECT_EQ(cubit->state().message, "Couldn't Update Business Profile!");
    // Nothing stands before the ">" in either record, so the store is never told of an old logo to
    // replace, although the row named one both times. The second save stores the same picture
    // again without a new pick.
    EXPECT_EQ(stored, QStringList({">/pictures/logo.png", ">/pictures/logo.png"}));
    EXPECT_EQ(deleted, QStringList({"logo-2"})) << "only the logo of the failed save goes";
    EXPECT_EQ(row()[4].toString(), "logo-1");
    // The failed save stored logo-2, but the cubit still reports logo-1, the one the row names.
    EXPECT_EQ(cubit->lastStoredLogo(), "logo-1");

    pickFails = true;
    cubit->pickBusinessLogo();
    EXPECT_EQ(cubit->state().message, "Unsupported file extension.");
}

TEST_F(BusinessProfiles, AFailedWriteKeepsTheLogoFileTheRowStillNames) {
    core::FileRepository attachments(syncDb, dir.filePath("attachments"), "attachments");
    QStringList pictures;
    // Each picture gets its own content. The QFile closes at the end of each turn, so the bytes
    // are on disk before the picture is picked.
    for (const char* name : {"first.png", "second.png", "third.png"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("picture ") + name);
        pictures << file.fileName();
    }
    ProfileFiles real;
    // Each pick uses up one picture in the order written, so there may be no more than three
    // picks: takeFirst needs a list that is not empty.
    real.pickImage = [&pictures] { return pictures.takeFirst(); };
    // The functions hold the repository by reference. It is declared before the cubit and
    // therefore outlives it.
    real.storeAttachmentChange = [&](const QString& oldId, const QString& path) {
        return attachments.storeAttachmentChange(oldId, path);
    };
    real.deleteAttachmentFile = [&](const QString& id) { return attachments.deleteAttachmentFile(id); };
    // The stored file is looked up with the ending .jpg, although the pictures picked are .png
    // files.
    auto logoFile = [&](const QString& id) { return QFile::exists(attachments.attachmentLocalPath(id, ".jpg")); };

    BusinessProfileCubit cubit(*businesses, "b1", real);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().business.id == "b1"; }));
    cubit.toggleProfileEditing();
    cubit.pickBusinessLogo();
    cubit.saveBusinessProfile();
    ASSERT_EQ(cubit.state().status, BusinessProfileStatus::success);
    const QString first = row()[4].toString();
    ASSERT_TRUE(logoFile(first));

    cubit.pickBusinessLogo();
    // Again the empty type lets the second picture be stored and then makes the row write fail.
    cubit.updateProfileField(BusinessProfileField::businessTypeId, "");
    cubit.saveBusinessProfile();
    ASSERT_EQ(cubit.state().status, BusinessProfileStatus::failure);
    EXPECT_EQ(row()[4].toString(), first);
    EXPECT_TRUE(logoFile(first)) << "the row still names this logo";
    EXPECT_EQ(QDir(attachments.attachmentsDirectory()).entryList(QDir::Files).size(), 1) << "the failed one is gone";

    // The refused empty type is still in the form, so it has to be put right before another save
    // can succeed.
    cubit.updateProfileField(BusinessProfileField::businessTypeId, "t1");
    cubit.pickBusinessLogo();
    cubit.saveBusinessProfile();
    ASSERT_EQ(cubit.state().status, BusinessProfileStatus::success);
    const QString third = row()[4].toString();
    EXPECT_NE(third, first);
    EXPECT_TRUE(logoFile(third));
    // Together with the failed save above this fixes the order: the old file may go only after the
    // row has been written with the new id. Deleting it earlier would leave the row naming a
    // missing file whenever the write fails.
    EXPECT_FALSE(logoFile(first)) << "the replaced logo goes once the row names the new one";
}

}  // namespace
