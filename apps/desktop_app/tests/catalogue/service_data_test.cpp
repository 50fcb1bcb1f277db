// Service items: the model's row and JSON forms, the repository's reads and writes with their
// failure texts and log lines, and the delete refused while a sale line or stock row names it.
#include "catalogue/data/service_models.h"
#include "catalogue/data/service_repository.h"
#include "catalogue/data/unit_texts.h"
#include "core/foundation/logger.h"

#include "testing/event_loop.h"
#include "unit_service_fixture.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace catalogue;
using testing_support::waitUntil;
using unit_test::service;
using unit_test::UnitDatabase;

namespace {

// The repositories' failure lines on one logger.
struct FailureLines {
    // Inside the lambda the bare name would mean the constructor's parameter, which isn't
    // captured, so the member is reached through this->. The listener keeps a pointer to this
    // object; the mutex member makes the struct neither copyable nor movable, so that pointer
    // stays valid until the destructor removes the listener.
    explicit FailureLines(QString logger) : logger(std::move(logger)) {
        core::Logger::setRootLevel(core::LogLevel::All);
        id = core::Logger::addListener([this](const core::LogRecord& r) {
            if (r.loggerName != this->logger) return;
            // The mutex guards lines between the listener, which appends, and take(), which
            // empties it.
            std::lock_guard lock(mutex);
            lines << r.message;
        });
    }
    ~FailureLines() { core::Logger::removeListener(id); }
    // Hands over the lines gathered since the last call and leaves the list empty, so a count
    // checked after it covers just the steps in between.
    QStringList take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
    QString logger;
    // The handle from addListener, set in the constructor body and needed by the destructor to
    // unregister.
    int id;
    std::mutex mutex;
    QStringList lines;
};

TEST(ServiceModels, JsonKeysSnakeCaseForAuditFieldsAndNullsForAbsentValues) {
    Service s = service("s-1", "Repair");
    // An absent code must still appear as a key, with a null value, so the key list below stays
    // complete.
    s.code.reset();
    const auto json = serviceToJson(s);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    // The expected order isn't alphabetical, so this comparison holds the order of the keys as
    // well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "code", "charge", "cost", "note", "business_id",
                                              "created_by", "updated_by", "attachment", "created_at", "updated_at"}));
    EXPECT_TRUE(json["code"].is_null());
    EXPECT_TRUE(json["updated_at"].is_null());
    // Amounts go out as floating-point numbers and times as integers; these check the JSON type
    // and not the value.
    EXPECT_TRUE(json["charge"].is_number_float());
    EXPECT_TRUE(json["created_at"].is_number_integer());
}

TEST(ServiceModels, RowRoundTripAndANullNoteReadsEmpty) {
    const Service s = service("s-1", "Repair");
    EXPECT_EQ(serviceFromTableData(serviceToTableData(s)), s);
    // Note and attachment are both left out here. The model reads the missing note as an empty
    // string but keeps the missing attachment absent.
    const database::ServiceTableData noNote({.id = "s-2",
                                             .businessId = "b-1",
                                             .createdBy = "u-1",
                                             .createdAt = 5,
                                             .name = "Fitting",
                                             .charge = 1,
                                             .cost = 0});
    // In Qt a null QString equals an empty one, so either form passes.
    EXPECT_EQ(serviceFromTableData(noNote).note, QString());
    EXPECT_FALSE(serviceFromTableData(noNote).attachment.has_value());
}

TEST(ServiceModels, ImagePathIsNoneWithoutAttachmentAndEmptyForAnEmptyOne) {
    const AttachmentPathOf pathOf = [](const QString& name) { return "/att/" + name + ".jpg"; };
    Service s = service("s-1", "Repair");
    s.attachment.reset();
    EXPECT_EQ(serviceImagePath(s, pathOf), std::nullopt);
    // An empty attachment must not go through pathOf, which would turn it into "/att/.jpg". The
    // result is present but empty, unlike the nullopt above for no attachment at all.
    s.attachment = QString();
    EXPECT_EQ(serviceImagePath(s, pathOf), QString());
    s.attachment = QString("abc");
    EXPECT_EQ(serviceImagePath(s, pathOf), QString("/att/abc.jpg"));
}

TEST(ServiceRepository, ReadsWritesAndFailsWithItsOwnTextsAndLogLines) {
    UnitDatabase db;
    FailureLines log(QStringLiteral("ServiceRepository"));
    db.addService(service("s-1", "Repair", 1000));
    db.addService(service("s-2", "Delivery", 2000));

    const auto read = db.services->readService("s-1");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().name, "Repair");
    const auto missing = db.services->readService("nope");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().text, "Couldn't Read Service!");
    // An id that isn't there gives a failure with a text but no log line, while the refused writes
    // below do log.
    EXPECT_TRUE(log.take().isEmpty());

    // A plain insert: the same id again is a failure.
    EXPECT_EQ(db.services->insertService(service("s-1", "Again")).failureText(), "Couldn't Create Service!");
    // Drops what the duplicate insert logged, so that the count of one below belongs to the
    // unnamed insert alone.
    log.take();

    // The id is new, so the empty name is the only cause left for the refusal.
    Service unnamed = service("s-3", "");
    EXPECT_EQ(db.services->insertService(unnamed).failureText(), "Couldn't Create Service!");
    QStringList lines = log.take();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[InvalidDataException] insertService: ")) << lines[0].toStdString();
    // Takes the id of an existing row so that the update has a target, while the name stays empty.
    unnamed.id = "s-1";
    EXPECT_EQ(db.services->updateService(unnamed).failureText(), "Couldn't Update Service!");
    lines = log.take();
    ASSERT_EQ(lines.size(), 1);
    // The database layer's one log form names the refused row's kind for updates too.
    EXPECT_TRUE(lines[0].startsWith("[InvalidDataException] update Service: ")) << lines[0].toStdString();

    Service changed = service("s-1", "Repair+");
    changed.stamp.updatedBy = QString("u-2");
    EXPECT_TRUE(db.services->updateService(changed).ok());
    EXPECT_EQ(db.services->readService("s-1").value().name, "Repair+");

    // Declared before the watch whose callback writes to it, so that it is destroyed after the
    // watch.
    QList<Service> listed;
    auto watch = db.services->watchServices(unit_test::kBusiness, [&](const QList<Service>& s) { listed = s; });
    ASSERT_TRUE(waitUntil([&] { return listed.size() == 2; }));
    EXPECT_EQ(listed[0].id, "s-2");  // newest first
}

TEST(ServiceRepository, AServiceNamedByASaleLineOrStockRowIsRefusedAndAFailedCheckRefusesToo) {
    UnitDatabase db;
    const QString refusal = uikit::tr2(unit_texts::serviceInUse);
    // Pins the wording itself; the loop below compares against the looked-up text.
    EXPECT_EQ(refusal, "This service is used in vouchers. Could not delete!");
    for (const QString& table : {QStringLiteral("sale_details"), QStringLiteral("transaction_detail")}) {
        // Each table gets a service of its own, so a refusal can only come from the table under
        // test.
        const QString id = "used-" + table;
        db.addService(service(id, "Used"));
        db.use(table, "service_id", id);
        const auto result = db.services->deleteService(id);
        ASSERT_FALSE(result.ok()) << table.toStdString();
        EXPECT_EQ(result.failure().text, refusal);
        // A refused delete must leave the row in place.
        EXPECT_TRUE(db.services->readService(id).ok());
    }
    db.addService(service("free", "Free"));
    db.addService(service("free-2", "Free 2"));
    EXPECT_TRUE(db.services->deleteService("free").ok());
    EXPECT_FALSE(db.services->readService("free").ok());

    // With the table gone the stock usage check can't run. "free-2" is named by no row, so only
    // the failed check can stop its delete, and the answer is the general failure text, not the
    // in-use one.
    db.sql("DROP TABLE transaction_detail");
    EXPECT_EQ(db.services->deleteService("free-2").failureText(), "Couldn't Delete Service!");
    EXPECT_TRUE(db.services->readService("free-2").ok());
}

}  // namespace
