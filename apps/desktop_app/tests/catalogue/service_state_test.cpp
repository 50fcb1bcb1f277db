// The service screens' state objects: the entry's save path with its picture (stored first, and
// removed again when the write fails), its field rules, and the list and details objects.
#include "catalogue/state/service_cubits.h"

#include "testing/event_loop.h"
#include "testing/fake_attachment_files.h"
#include "testing/ready_future.h"
#include "uikit/file_picking.h"
#include "unit_service_fixture.h"

#include <QPromise>

#include <gtest/gtest.h>

using namespace catalogue;
using testing_support::waitUntil;
using unit_test::kAuthor;
using unit_test::kBusiness;
using unit_test::service;
using unit_test::UnitDatabase;

namespace {

using testing_support::ready;

// Records what the entry asked of the file handling; the picker fails with `pickFailure` when set.
struct FakeFiles : testing_support::FakeAttachmentFiles {
    std::optional<QString> pickFailure;
    // The picker captures this, so the fake must outlive the entry that uses it. pickFailure is
    // read when the picker runs, so a test may set it before or after calling files().
    ServiceFiles files() {
        ServiceFiles f;
        f.pickImage = [this]() -> QString {
            if (pickFailure) throw uikit::PickException(*pickFailure);
            return QStringLiteral("/pictures/new.png");
        };
        return answering(std::move(f));
    }
};

// Columns by position: 0 name, 1 attachment, 2 updated_by, 3 updated_at. An unknown id gives
// nullopt, so callers that dereference the result directly need a row that exists.
std::optional<QVariantList> serviceRow(UnitDatabase& db, const QString& id) {
    return db.client->getFirstOrNull("SELECT name, attachment, updated_by, updated_at FROM services WHERE id = ?", {id});
}

// A constant time lets a test compare updated_at exactly.
Clock fixedClock() {
    return [] { return qint64(4242); };
}

TEST(ServiceEntryRules, FieldChecks) {
    // A field of nothing but spaces counts as missing, as the cost check with three spaces shows
    // too.
    EXPECT_EQ(serviceNameProblem("  "), std::optional<QString>("Service name is required"));
    EXPECT_EQ(serviceCodeProblem(""), std::optional<QString>("Service code is required"));
    EXPECT_EQ(serviceCostProblem("   "), std::optional<QString>("Cost is required"));
    EXPECT_EQ(serviceCostProblem("abc"), std::optional<QString>("Invalid amount"));
    EXPECT_EQ(serviceCostProblem("-3"), std::optional<QString>("Cost cannot be negative"));
    // Zero is a valid cost: the limit is "not negative", and nullopt means there is no problem to
    // show.
    EXPECT_EQ(serviceCostProblem("0"), std::nullopt);
    EXPECT_EQ(serviceChargeProblem("-1"), std::optional<QString>("Charge cannot be negative"));
    EXPECT_EQ(serviceChargeProblem("12.5"), std::nullopt);
}

TEST(ServiceEntry, ANewServiceWithoutAPictureStoresAnEmptyAttachmentAndCallsNoStore) {
    UnitDatabase db;
    FakeFiles files;
    // nullopt means there is no service to start from; the true is the edit right, which another
    // test passes as false.
    ServiceEntryCubit entry(*db.services, files.files(), std::nullopt, kAuthor, kBusiness, true, fixedClock());
    entry.updateServiceFields({.name = QString("Repair"), .code = QString("R1"), .charge = 500.0, .cost = 200.0});
    // The argument tells an update (true) from a new service (false), as the success messages
    // show. With no picture to store, the result is in the state as soon as the call returns, so
    // nothing is waited for.
    entry.saveService(false);
    EXPECT_EQ(entry.state().status, ServiceEntryStateStatus::success);
    EXPECT_EQ(entry.state().message, "Service saved successfully");
    EXPECT_TRUE(files.stored.isEmpty());
    const auto row = db.client->getFirstOrNull(
        "SELECT name, attachment, created_by, updated_by, updated_at, business_id FROM services");
    ASSERT_TRUE(row);
    // A new row already names the author as updater and carries the clock's 4242 in updated_at.
    // The attachment is an empty string.
    EXPECT_EQ(*row, (QVariantList{"Repair", "", kAuthor, kAuthor, 4242, kBusiness}));
}

TEST(ServiceEntry, AnUntouchedPictureIsKeptAndARemovedOneDeletedAfterTheWrite) {
    UnitDatabase db;
    Service stored = service("s-1", "Repair");
    stored.attachment = QString("old-pic");
    db.addService(stored);
    FakeFiles files;
    {
        ServiceEntryCubit entry(*db.services, files.files(), stored, kAuthor, kBusiness, true, fixedClock());
        EXPECT_EQ(entry.state().imagePath, "/att/old-pic.jpg");
        EXPECT_EQ(entry.state().name, "Repair");
        // Only the name is set, and the picture isn't touched, so the save must neither store nor
        // delete a file and the row must keep "old-pic".
        entry.updateServiceFields({.name = QString("Repair 2")});
        entry.saveService(true);
        EXPECT_EQ(entry.state().message, "Service updated successfully");
        EXPECT_TRUE(files.stored.isEmpty());
        EXPECT_TRUE(files.deleted.isEmpty());
        EXPECT_EQ(serviceRow(db, "s-1")->at(1), "old-pic");
    }
    {
        // Opened from the same stored object as before, so this entry again starts with the
        // picture "old-pic".
        ServiceEntryCubit entry(*db.services, files.files(), stored, kAuthor, kBusiness, true, fixedClock());
        entry.removeServiceImage();
        entry.saveService(true);
        EXPECT_EQ(entry.state().status, ServiceEntryStateStatus::success);
        EXPECT_EQ(serviceRow(db, "s-1")->at(1), "");
        // The old file is deleted once the service no longer names it; the row's attachment is now
        // empty.
        EXPECT_EQ(files.deleted, QStringList{"old-pic"});
    }
}

TEST(ServiceEntry, ANewPictureIsStoredFirstAndRemovedAgainWhenTheWriteFails) {
    UnitDatabase db;
    FakeFiles files;
    ServiceEntryCubit entry(*db.services, files.files(), std::nullopt, kAuthor, kBusiness, true, fixedClock());
    // Picking only puts the chosen path into the state. The copy is made at save, which is why the
    // second save below makes another one without a new pick.
    entry.pickServiceImage();
    EXPECT_EQ(entry.state().imagePath, "/pictures/new.png");
    // No name: the row is refused after the picture was stored.
    entry.saveService(false);
    // Storing a picture answers through a future, so the outcome needs the event loop to run
    // before the state is final.
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == ServiceEntryStateStatus::failure; }));
    EXPECT_EQ(entry.state().message, "Couldn't Create Service!");
    EXPECT_EQ(files.stored, QStringList{"|/pictures/new.png"});
    // The copy "att-1" was made before the row was refused, so it has to be deleted again or it
    // would stay behind with no row naming it.
    EXPECT_EQ(files.deleted, QStringList{"att-1"});
    EXPECT_EQ(db.count("services"), 0);

    // Saving again retries with a new copy, which the row then names.
    entry.updateServiceFields({.name = QString("Repair")});
    entry.saveService(false);
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == ServiceEntryStateStatus::success; }));
    // The first save stored "att-1", failed and deleted it; the retry stores "att-2", and that is
    // the name the row must carry.
    EXPECT_EQ(db.client->getFirstOrNull("SELECT attachment FROM services")->at(0), "att-2");
    // Still one entry: the copy belonging to the successful save is kept.
    EXPECT_EQ(files.deleted, QStringList{"att-1"});
}

TEST(ServiceEntry, AFailedStoreWritesNothingAndASecondSaveWhileOneRunsDoesNothing) {
    UnitDatabase db;
    FakeFiles files;
    files.storeFailure = QString("Couldn't Save File!");
    ServiceEntryCubit entry(*db.services, files.files(), std::nullopt, kAuthor, kBusiness, true, fixedClock());
    // The name is valid here, so the failed store is the only thing that can keep the row from
    // being written.
    entry.updateServiceFields({.name = QString("Repair")});
    entry.pickServiceImage();
    entry.saveService(false);
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == ServiceEntryStateStatus::failure; }));
    EXPECT_EQ(entry.state().message, "Couldn't Save File!");
    EXPECT_EQ(db.count("services"), 0);

    files.storeFailure.reset();
    // An unfinished promise keeps the next save in the loading state until the test completes it.
    // start() has to come before a result is added.
    files.held = std::make_shared<QPromise<core::AttachmentChangeResult>>();
    files.held->start();
    entry.saveService(false);
    EXPECT_EQ(entry.state().status, ServiceEntryStateStatus::loading);
    // While the status is loading, a further save must be dropped; otherwise the picture would be
    // stored a third time and a second row could follow.
    entry.saveService(false);
    EXPECT_EQ(files.stored.size(), 2);  // the failed one and the running one
    files.held->addResult(core::AttachmentChangeResult{std::nullopt, QStringLiteral("att-held")});
    // The result alone doesn't end the future; finish() does.
    files.held->finish();
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == ServiceEntryStateStatus::success; }));
    // One row from three calls: one failed to store, one ran and one was ignored.
    EXPECT_EQ(db.count("services"), 1);
}

TEST(ServiceEntry, APickFailureAndAMissingRightChangeNothingStored) {
    UnitDatabase db;
    FakeFiles files;
    files.pickFailure = QString("No image is picked.");
    // The false takes away the edit right. It shows only at save: the pick below fails with the
    // picker's own text.
    ServiceEntryCubit entry(*db.services, files.files(), std::nullopt, kAuthor, kBusiness, false, fixedClock());
    entry.pickServiceImage();
    EXPECT_EQ(entry.state().status, ServiceEntryStateStatus::failure);
    EXPECT_EQ(entry.state().message, "No image is picked.");
    EXPECT_EQ(entry.state().imagePath, "");
    // A valid name leaves the missing right as the reason for the refusal.
    entry.updateServiceFields({.name = QString("Repair")});
    entry.saveService(false);
    EXPECT_EQ(entry.state().message, "You don't have edit access!");
    EXPECT_EQ(db.count("services"), 0);
}

TEST(ServiceList, SearchKeepsTheCountOfAllAndDeleteRefusesUsedOrWithoutTheRight) {
    UnitDatabase db;
    db.addService(service("s-1", "Screen repair", 1000));
    db.addService(service("s-2", "Delivery", 2000));
    db.use("sale_details", "service_id", "s-1");
    ServiceListCubit list(*db.services, kBusiness, true);
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 2; }));
    // The search ignores case and matches inside the name, so "REP" finds "Screen repair". shown()
    // is the filtered list, while items keeps both rows.
    list.search("REP");
    ASSERT_EQ(list.state().shown().size(), 1);
    EXPECT_EQ(list.state().items.size(), 2);
    list.deleteItem(list.state().shown()[0]);
    EXPECT_EQ(list.state().message, "This service is used in vouchers. Could not delete!");
    // The search still hides this row, so the item is built here instead of being taken from
    // shown().
    list.deleteItem(service("s-2", "Delivery", 2000));
    EXPECT_EQ(list.state().message, "Delivery deleted successfully");

    ServiceListCubit readOnly(*db.services, kBusiness, false);
    // "s-1" is also named by a sale line, yet the answer is about access: the missing right is
    // reported ahead of the usage.
    readOnly.deleteItem(service("s-1", "Screen repair"));
    EXPECT_EQ(readOnly.state().message, "You don't have delete access!");
    // Only "s-1" is left, since "s-2" was deleted above.
    EXPECT_EQ(db.count("services"), 1);
}

TEST(ServiceDetails, ReadsOnceAndAFailedReadLeavesNoService) {
    UnitDatabase db;
    db.addService(service("s-1", "Repair"));
    // The read is done within the constructor, so the state can be checked without waiting.
    ServiceDetailsCubit details(*db.services, "s-1", true);
    EXPECT_EQ(details.state().status, ServiceDetailsStatus::success);
    ASSERT_TRUE(details.state().service);
    EXPECT_EQ(details.state().service->name, "Repair");
    ServiceDetailsCubit missing(*db.services, "nope", true);
    EXPECT_EQ(missing.state().status, ServiceDetailsStatus::failure);
    EXPECT_FALSE(missing.state().service);
    // The delete ends in success as well, so the status alone doesn't tell it from a finished
    // read; the row count does.
    details.deleteCurrentService();
    EXPECT_EQ(details.state().status, ServiceDetailsStatus::success);
    EXPECT_EQ(db.count("services"), 0);
}

}  // namespace
