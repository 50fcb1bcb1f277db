// SMS templates, notes and reminders: their repositories and state objects on a real database.
#include "messages/notes/state/note_cubits.h"
#include "messages/reminders/state/reminder_cubits.h"
#include "messages/sms_templates/state/sms_template_cubits.h"

#include "core/attachments/file_repository.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace messages;
using testing_support::waitUntil;

namespace {

const QString kBusiness = QStringLiteral("b-1");
const QString kUser = QStringLiteral("u-1");
// A fixed "now" handed to the state objects and rules that take a clock, so limits can be tested
// to the millisecond.
constexpr qint64 kNow = 1'750'000'000'000;

QDateTime at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

// Gives each test an empty database and short helpers that write one row each. Rows go straight
// into the tables, so a test can set up what the state objects wouldn't create, such as other
// shops' rows.
class RecordsTest : public ::testing::Test {
protected:
    testing_support::TempAppDatabase database;
    // A reference into the database above, which must therefore be declared first.
    database::engine::DatabaseClient& client = *database.client;
    // Never opened: a client over it whose opening fails fails every write.
    testing_support::TempAppDatabase fresh;

    // Without a business the row is a default: is_global is 1 and business_id is left out. With
    // one it is that shop's own row.
    void templateRow(const QString& id, const QString& type, const QString& message,
                     const std::optional<QString>& business) {
        QJsonObject data{{"sms_type", type}, {"message", message}, {"is_global", business ? 0 : 1},
                         {"created_by", "server"}, {"created_at", 1}};
        if (business) data.insert("business_id", *business);
        database.download("sms_template", id, data);
    }
    // A deleted note keeps its row and only gets a deleted_at, so a list has to filter it out
    // itself.
    void noteRow(const QString& id, qint64 date, const QString& text, std::optional<qint64> deletedAt = std::nullopt,
                 const QString& business = kBusiness) {
        QJsonObject data{{"date", date}, {"note", text}, {"business_id", business}, {"created_by", kUser},
                         {"created_at", 1}};
        if (deletedAt) data.insert("deleted_at", *deletedAt);
        database.download("note_entry", id, data);
    }
    void reminderRow(const QString& id, qint64 date, bool complete, const QString& business = kBusiness) {
        database.download("reminders", id,
                          QJsonObject{{"date", date}, {"title", "T " + id}, {"reminder_type", 2},
                                      {"is_complete", complete ? 1 : 0}, {"business_id", business},
                                      {"created_by", kUser}, {"created_at", 1}});
    }
};

// ---- SMS templates ----

TEST_F(RecordsTest, TheBusinessRowHidesTheDefaultAndResetBringsTheDefaultBack) {
    // A default, the shop's own row of the same type and a row of another shop: together they show
    // which one wins and which one must stay unseen.
    templateRow("t-default-due", "due_message", "Server due text", std::nullopt);
    templateRow("t-own-due", "due_message", "Our due text", kBusiness);
    templateRow("t-other-sales", "sales", "Another shop's text", QStringLiteral("b-2"));
    SmsTemplateRepository repository(client);
    SmsTemplateListCubit list(repository, kBusiness);
    // The list loads on construction, so the test only waits for it.
    ASSERT_TRUE(waitUntil([&] { return list.state().status == SmsTemplateListStatus::success; }));
    const auto& items = list.state().items;
    // There is an item for each type, with or without a stored row.
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0].type, SmsTemplateType::dueMessage);
    EXPECT_TRUE(items[0].isCustomized);
    EXPECT_EQ(items[0].template_->message, "Our due text");
    EXPECT_FALSE(items[1].isCustomized) << "another business's row is never the shop's own";
    EXPECT_FALSE(items[1].template_) << "nor its default";
    list.resetToDefault(items[0]);
    ASSERT_TRUE(waitUntil([&] { return !list.state().items[0].isCustomized; }));
    EXPECT_EQ(list.state().items[0].template_->id, "t-default-due");
    // Reset removes the shop's own row only, leaving the default and the other shop's row of the
    // three.
    EXPECT_EQ(database.count("sms_template"), 2);
}

TEST_F(RecordsTest, EditingADefaultCreatesTheBusinessRowAndASecondSaveUpdatesIt) {
    templateRow("t-default-greet", "greeting", "Eid Mubarak from [SHOP_NAME]", std::nullopt);
    SmsTemplateRepository repository(client);
    // Stands for the default the editor was opened with. It has no business id, and that is why it
    // isn't taken as the shop's own.
    const SmsTemplateEntry fallback{.id = "t-default-greet",
                                    .smsType = "greeting",
                                    .message = "x",
                                    .stamp = {.createdBy = "server", .createdAt = 1}};
    // The clock lambda reads this variable by reference, so raising it later moves the time the
    // editor sees.
    qint64 now = kNow;
    SmsTemplateEntryCubit entry(repository, kUser, kBusiness, SmsTemplateType::greeting, fallback, [&] { return now; });
    EXPECT_FALSE(entry.ownTemplate()) << "a default row is never written over";
    entry.messageChanged("Greetings from [SHOP_NAME]");
    entry.saveTemplate();
    ASSERT_EQ(entry.state().status, SmsTemplateEntryStatus::success);
    EXPECT_EQ(entry.state().message, "SMS template saved successfully.");
    ASSERT_TRUE(entry.ownTemplate());
    // Copied, so that the id can still be compared after the next save.
    const SmsTemplateEntry first = *entry.ownTemplate();
    EXPECT_EQ(first.businessId, kBusiness);
    EXPECT_FALSE(first.isGlobal);
    EXPECT_EQ(first.smsType, "greeting");
    // The untouched default plus the newly created row.
    EXPECT_EQ(database.count("sms_template"), 2);
    now += 5000;
    entry.messageChanged("Happy Eid from [SHOP_NAME]");
    entry.saveTemplate();
    ASSERT_EQ(entry.state().status, SmsTemplateEntryStatus::success);
    EXPECT_EQ(database.count("sms_template"), 2) << "the second save updates the same row";
    // Only the shop's row has this business id, so the query can't pick up the default.
    const auto row = client.getFirstOrNull(
        "SELECT id, message, created_at, updated_at, updated_by FROM sms_template WHERE business_id = ?", {kBusiness});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toString(), first.id);
    EXPECT_EQ(row->at(1).toString(), "Happy Eid from [SHOP_NAME]");
    EXPECT_EQ(row->at(2).toLongLong(), kNow) << "createdAt kept";
    EXPECT_EQ(row->at(3).toLongLong(), kNow + 5000);
    EXPECT_EQ(row->at(4).toString(), kUser);
}

TEST_F(RecordsTest, ABlankTemplateIsRefusedAndAFailedWriteIsAFailure) {
    SmsTemplateRepository repository(client);
    SmsTemplateEntryCubit blank(repository, kUser, kBusiness, SmsTemplateType::sales, std::nullopt);
    blank.messageChanged("   ");
    blank.saveTemplate();
    // Blank input isn't a failure: the status stays as it was and only the validation mode
    // changes, so the field is checked from then on.
    EXPECT_EQ(blank.state().status, SmsTemplateEntryStatus::initial);
    EXPECT_EQ(blank.state().validationMode, TemplateValidationMode::always);
    EXPECT_EQ(smsTemplateMessageProblem("  "), "Message is Required!");
    EXPECT_EQ(database.count("sms_template"), 0);
    // Built over the database that is never opened, so valid text passes the check and then fails
    // at the write.
    const auto broken = testing_support::brokenClient(fresh);
    SmsTemplateRepository failing(*broken);
    SmsTemplateEntryCubit entry(failing, kUser, kBusiness, SmsTemplateType::sales, std::nullopt);
    entry.messageChanged("Thanks for buying");
    entry.saveTemplate();
    EXPECT_EQ(entry.state().status, SmsTemplateEntryStatus::failure);
    EXPECT_EQ(entry.state().message, "Couldn't Create Sms Template!");
    // A row that was never written must not be remembered as the shop's own, or a later save would
    // try to update it.
    EXPECT_FALSE(entry.ownTemplate());
}

TEST(SmsTemplateTokens, ATokenGoesAtTheCursorOrAtTheEnd) {
    // The expected cursor is the position right behind the token, which is 11 characters long:
    // appended to 13 characters it is 24, inserted at 4 it is 15. A start of -1 means there is no
    // cursor.
    const struct {
        const char* text;
        int start;
        const char* expected;
        int cursor;
    } cases[] = {
        {"Dear customer", -1, "Dear customer[SHOP_NAME]", 24},  // no selection: appended
        {"Dear customer", 4, "Dear[SHOP_NAME] customer", 15},   // at the cursor (or a range's start)
        {"", -1, "[SHOP_NAME]", 11},
        {"Hi", 0, "[SHOP_NAME]Hi", 11},
    };
    for (const auto& c : cases) {
        const TokenInsertion done = insertTemplateToken(c.text, c.start, "[SHOP_NAME]");
        EXPECT_EQ(done.text, c.expected) << c.text << " at " << c.start;
        EXPECT_EQ(done.cursor, c.cursor) << c.text << " at " << c.start;
    }
}

TEST(SmsTemplateTypes, TwelveTypesWithTheirKeysAndTokens) {
    ASSERT_EQ(smsTemplateTypes().size(), 12u);
    // The key is what rows hold in sms_type, so its spelling is stored data and has to stay
    // exactly like this.
    EXPECT_EQ(smsTemplateKey(SmsTemplateType::paymentReceiveSattlement), "payment_receive_sattlement");
    EXPECT_EQ(smsTemplateTypeOfKey("purchase_order"), SmsTemplateType::purchaseOrder);
    // This text is built from the type's name and differs from the key, so the two can't be
    // swapped.
    EXPECT_EQ(smsTemplateTypeText(SmsTemplateType::saleReturn), "SmsTemplateType.saleReturn");
    EXPECT_EQ(smsTemplateTokens(SmsTemplateType::dueMessage),
              (QStringList{"[CURRENT_DUE_AMOUNT]", "[SHOP_NAME]", "[SHOP_CONTACT_NUMBER]"}));
    EXPECT_TRUE(smsTemplateTokens(SmsTemplateType::saleReturn).contains("[RETURN_AMOUNT]"));
    EXPECT_EQ(smsTemplateTokens(SmsTemplateType::partyPaymentAdvancePaid),
              smsTemplateTokens(SmsTemplateType::paymentReceive));
}

// ---- Notes ----

TEST_F(RecordsTest, TheNoteListKeepsToItsPeriodLeavesDeletedNotesOutAndSearchesAgainOnEveryChange) {
    // The notes sit on and around the limits of a one-day period. Both ends belong to it, while
    // one millisecond before the start is already outside.
    const qint64 start = kNow, end = kNow + 86'400'000;
    noteRow("n-start", start, "Call the Supplier");
    noteRow("n-end", end, "supplier paid");
    noteRow("n-before", start - 1, "supplier old");
    noteRow("n-deleted", start + 10, "supplier gone", start + 20);
    noteRow("n-other", start + 10, "supplier elsewhere", std::nullopt, "b-2");
    noteRow("n-plain", start + 30, "Buy rice");
    NoteRepository repository(client);
    NoteListCubit list(repository, kBusiness);
    list.loadNotes({at(start), at(end)});
    // Start, end and plain are left; the early, the deleted and the other shop's note are out. The
    // first number counts the period, the second what the search lets through.
    ASSERT_TRUE(waitUntil([&] { return list.state().counts == NoteListCounts{3, 3}; })) << list.state().counts.total;
    list.searchNotes("SUPPLIER");
    ASSERT_TRUE(waitUntil([&] { return list.state().counts == NoteListCounts{3, 2}; }))
        << "case-insensitive, anywhere; the badge still counts the period";
    const auto page = list.query()->rows(0, 10);
    const auto notes = NoteRepository::notesOf(page);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].id, "n-end") << "newest first";
    EXPECT_EQ(notes[1].id, "n-start");
    // A deletion while searching: the search is applied again to the new list.
    list.removeNote(notes[0]);
    EXPECT_EQ(list.state().message, "Note Delete Successfully");
    // The start note and the rice note remain in the period, and only the start note matches the
    // search.
    ASSERT_TRUE(waitUntil([&] { return list.state().counts == NoteListCounts{2, 1}; }));
    EXPECT_EQ(NoteRepository::notesOf(list.query()->rows(0, 10)).size(), 1u);
    list.searchNotes("");
    // An empty search lets everything through again.
    ASSERT_TRUE(waitUntil([&] { return list.state().counts == NoteListCounts{2, 2}; }));
}

// Adds real attachment storage in the temporary directory and a fake file picker, so that saving a
// note moves actual files.
class NoteFilesTest : public RecordsTest {
protected:
    core::FileRepository files{database.db, database.filePath("attachments"), "attachments"};
    NoteRepository repository{client};
    // Has to point to a live fake before a test picks a file, since the pick function dereferences
    // it without a check.
    uikit::FakeFilePicker* picker = nullptr;

    // Wires the note editor to the fixture's picker and file store. The functions hold the
    // fixture's pointer, so they may be used only while the fixture lives.
    NoteFiles noteFiles() {
        NoteFiles f;
        f.pickAttachment = [this] {
            // The file repository takes ownership of its backend, so it gets a copy and the test's
            // fake stays where it is. The copy is made at the moment of picking.
            auto backend = std::make_unique<uikit::FakeFilePicker>(*picker);
            return uikit::FileRepository(std::move(backend)).pickAttachmentFile();
        };
        f.storeAttachmentChange = [this](const QString& old, const QString& path) {
            return files.storeAttachmentChange(old, path, true);
        };
        f.deleteAttachmentFile = [this](const QString& name) { return files.deleteAttachmentFile(name); };
        f.attachmentsDirectory = files.attachmentsDirectory();
        return f;
    }
    // Creates the file a user would pick. It lies beside the attachments directory, not in it, so
    // it isn't mistaken for a stored copy.
    QString source(const QString& name) {
        const QString path = database.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.endsWith(".pdf") ? "%PDF-1.4 test" : "\xFF\xD8\xFF\xE0 jpeg");
        return path;
    }
    // Runs a whole new note, from picking to saving, and returns the name the attachment was
    // stored under.
    QString storedAfterSaving(const QString& fileName) {
        uikit::FakeFilePicker fake;
        fake.fileAnswers = {{source(fileName)}};
        // The fake lives only in this function, so the pointer is cleared again before returning.
        picker = &fake;
        NoteEntryCubit entry(kBusiness, noteFiles(), std::nullopt, repository, kUser);
        entry.noteChanged("Invoice from the wholesaler");
        entry.pickNoteAttachment();
        EXPECT_EQ(entry.state().attachmentPath, database.filePath(fileName));
        entry.saveNote(false);
        // Saving with a file doesn't finish within the call, so the result has to be waited for.
        EXPECT_TRUE(waitUntil([&] { return entry.state().status == NoteEntryStatus::success; }))
            << entry.state().message.toStdString();
        EXPECT_EQ(entry.state().message, "Note added successfully");
        picker = nullptr;
        return entry.storedAttachment();
    }
};

TEST_F(NoteFilesTest, APdfIsStoredUnderItsIdWithTheExtensionAndAJpegUnderTheBareId) {
    // The shape of a random UUID: a 4 opens the third group, and 8, 9, a or b the fourth.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // The capital extension checks that the type is recognised whatever its case and that the
    // stored name ends in small letters.
    const QString pdf = storedAfterSaving("bill.PDF");
    ASSERT_TRUE(pdf.endsWith(".pdf")) << pdf.toStdString();
    // Cuts off the four characters of ".pdf" to leave the id.
    EXPECT_TRUE(uuid.match(pdf.chopped(4)).hasMatch()) << pdf.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(files.attachmentsDirectory()).filePath(pdf)));
    const QString jpeg = storedAfterSaving("shelf.jpeg");
    EXPECT_TRUE(uuid.match(jpeg).hasMatch()) << "a JPEG: the bare id " << jpeg.toStdString();
    // On disk the picture does have an extension; only the name kept in the row goes without it.
    EXPECT_TRUE(QFile::exists(QDir(files.attachmentsDirectory()).filePath(jpeg + ".jpg")));
    const auto row = client.getFirstOrNull("SELECT COUNT(*) FROM note_entry WHERE attachment IN (?, ?)", {pdf, jpeg});
    EXPECT_EQ(row->at(0).toInt(), 2);
    EXPECT_EQ(noteAttachmentLocalPath("/a", pdf), "/a/" + pdf);
    // Whoever opens an attachment has to go through this function, because it adds the ".jpg" that
    // the stored name lacks.
    EXPECT_EQ(noteAttachmentLocalPath("/a", jpeg), "/a/" + jpeg + ".jpg");
}

TEST_F(NoteFilesTest, ABlankNoteIsRefusedAndAFailedWriteRemovesTheNewFile) {
    NoteEntryCubit blank(kBusiness, noteFiles(), std::nullopt, repository, kUser);
    // Spaces and a line break count as blank, not just an empty text.
    blank.noteChanged("  \n ");
    blank.saveNote(false);
    EXPECT_EQ(blank.state().status, NoteEntryStatus::initial);
    EXPECT_EQ(noteTextProblem(" "), "Note is Required!");
    const auto broken = testing_support::brokenClient(fresh);
    NoteRepository failing(*broken);
    uikit::FakeFilePicker fake;
    fake.fileAnswers = {{source("scan.pdf")}};
    picker = &fake;
    NoteEntryCubit entry(kBusiness, noteFiles(), std::nullopt, failing, kUser);
    entry.noteChanged("Scan");
    entry.pickNoteAttachment();
    entry.saveNote(false);
    ASSERT_TRUE(waitUntil([&] { return entry.state().status == NoteEntryStatus::failure; }));
    EXPECT_EQ(entry.state().message, "Couldn't Create Note!");
    EXPECT_TRUE(entry.storedAttachment().isEmpty());
    // The file is stored along with a note whose row then can't be written, so the copy has to be
    // removed again or it would stay with no note pointing to it.
    const QStringList left = QDir(files.attachmentsDirectory()).entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(',').toStdString();
}

// ---- Reminders ----

TEST(ReminderRules, ExpiredIsNotCompleteAndBeforeNow) {
    // Each case names the one filter it belongs to. Being complete decides first, then the date:
    // at exactly now a reminder is still upcoming, and only before that has it expired.
    const struct {
        qint64 date;
        bool complete;
        bool expired;
        ReminderStatusFilter matches;
    } cases[] = {
        {kNow - 60'000, false, true, ReminderStatusFilter::expired},    // a minute ago
        {kNow, false, false, ReminderStatusFilter::upcoming},           // due now
        {kNow + 60'000, false, false, ReminderStatusFilter::upcoming},
        {kNow - 60'000, true, false, ReminderStatusFilter::completed},  // complete whatever its date
        {kNow + 60'000, true, false, ReminderStatusFilter::completed},
    };
    for (const auto& c : cases) {
        const Reminder r{.isComplete = c.complete, .date = c.date};
        EXPECT_EQ(isReminderExpired(r, kNow), c.expired) << c.date - kNow;
        // Checks that the three filters don't overlap: just the named one matches, while "all"
        // takes every case.
        for (const auto f : {ReminderStatusFilter::upcoming, ReminderStatusFilter::completed, ReminderStatusFilter::expired})
            EXPECT_EQ(reminderMatches(r, f, kNow), f == c.matches) << c.date - kNow << " " << int(f);
        EXPECT_TRUE(reminderMatches(r, ReminderStatusFilter::all, kNow));
    }
}

TEST(ReminderRules, TheTitleMustBeGivenAndNotANumber) {
    // A null problem means the title is accepted. Spaces around a number don't save it, Bangla
    // digits count as digits, and a number within other words is fine.
    const struct {
        const char* title;
        const char* problem;
    } cases[] = {
        {"2024", "Title should't represent as number!"}, {" 12.5 ", "Title should't represent as number!"},
        {"২০২৪", "Title should't represent as number!"}, {"", "Title is required!"},
        {"   ", "Title is required!"},                   {"Collect 2024 dues", nullptr},
        {"Karim", nullptr},
    };
    for (const auto& c : cases) {
        // The titles are UTF-8 bytes, which matters for the Bangla digits.
        const auto problem = reminderTitleProblem(QString::fromUtf8(c.title));
        if (c.problem)
            EXPECT_EQ(problem, QString::fromUtf8(c.problem)) << c.title;
        else
            EXPECT_FALSE(problem) << c.title;
    }
}

TEST_F(RecordsTest, TheReminderListKeepsToThePeriodAndTheBusinessAndFiltersAgainOnEveryChange) {
    // An hour to each side of now, both ends included: the reminder at the end counts and the one
    // a millisecond later doesn't.
    const qint64 start = kNow - 3'600'000, end = kNow + 3'600'000;
    reminderRow("r-start", start, false);
    reminderRow("r-end", end, false);
    reminderRow("r-done", kNow - 60'000, true);
    reminderRow("r-outside", end + 1, false);
    reminderRow("r-other", kNow, false, "b-2");
    ReminderRepository repository(client);
    ReminderListCubit list(repository, kBusiness, [] { return kNow; });
    list.loadReminders({at(start), at(end)});
    // Waits for the count and the status together, so the filter is applied to a finished load.
    ASSERT_TRUE(waitUntil([&] { return list.state().count == 3 && list.state().status == ReminderListStatus::initial; }));
    list.applyReminderFilter(ReminderStatusFilter::expired);
    ASSERT_TRUE(waitUntil([&] { return list.state().count == 1; }));
    // The finished reminder is also in the past, but being complete keeps it out of this filter.
    EXPECT_EQ(ReminderRepository::remindersOf(list.query()->rows(0, 10)).front().id, "r-start");
    // Completing the expired reminder takes it out of the filtered list at once.
    ReminderEntryCubit edit(repository, kUser, kBusiness, ReminderRepository::remindersOf(list.query()->rows(0, 1)).front(),
                            std::nullopt, [] { return kNow; });
    edit.completedChanged(true);
    edit.saveReminder();
    // This save is done when the call returns; only the list has to be waited for.
    EXPECT_EQ(edit.state().status, ReminderEntryStatus::success);
    EXPECT_EQ(edit.state().message, "Reminder Edit successful");
    // The list isn't told about the edit. It shares the repository with the editor and has to
    // notice the change by itself.
    ASSERT_TRUE(waitUntil([&] { return list.state().count == 0; }));
    list.applyReminderFilter(ReminderStatusFilter::all);
    // The completed reminder is still in the period, so the count is back at three.
    ASSERT_TRUE(waitUntil([&] { return list.state().count == 3; }));
    EXPECT_FALSE(list.state().filterActive);
}

// Covers the three ways a write can fail: saving from the editor, deleting from the list, and
// deleting directly in the repository.
TEST_F(RecordsTest, AFailedReminderSaveOrDeleteReportsFailure) {
    const auto broken = testing_support::brokenClient(fresh);
    ReminderRepository failing(*broken);
    ReminderEntryCubit entry(failing, kUser, kBusiness, std::nullopt, QStringLiteral("Karim"), [] { return kNow; });
    EXPECT_EQ(entry.state().reminderType, ReminderType::payment) << "a given title makes a payment reminder";
    EXPECT_EQ(entry.state().date.toMSecsSinceEpoch(), kNow);
    EXPECT_FALSE(entry.state().isComplete);
    entry.saveReminder();
    EXPECT_EQ(entry.state().status, ReminderEntryStatus::failure);
    EXPECT_EQ(entry.state().message, "Reminder Entry failed");
    ReminderListCubit list(failing, kBusiness);
    // The caller passes both messages, so the list only chooses between them by the outcome.
    list.removeReminder(Reminder{.id = "r-1"}, "Reminder Delete successful", "Reminder Delete failed");
    EXPECT_EQ(list.state().status, ReminderListStatus::failure);
    EXPECT_EQ(list.state().message, "Reminder Delete failed");
    // The repository reports the failure in its result and doesn't throw.
    EXPECT_FALSE(failing.deleteReminder("r-1").ok());
}

TEST_F(RecordsTest, TheDashboardGetsAtMostFiveUpcomingRemindersOfTheNextThreeDays) {
    const qint64 hour = 3'600'000;
    // Seven open reminders, one to seven hours ahead, which is more than the dashboard takes.
    for (int i = 0; i < 7; ++i) reminderRow(QStringLiteral("r-%1").arg(i), kNow + (i + 1) * hour, false);
    // One millisecond past and therefore no longer upcoming, though it would come first by date.
    // The next row is sooner than r-0 as well, but complete.
    reminderRow("r-past", kNow - 1, false);
    reminderRow("r-done", kNow + hour / 2, true);
    reminderRow("r-late", kNow + 72 * hour + 1, false);
    reminderRow("r-edge", kNow + 72 * hour, false);
    ReminderRepository repository(client);
    // Both variables are changed by the callback, so they are declared before the watch and
    // outlive it.
    std::vector<Reminder> shown;
    bool answered = false;
    auto watch = repository.watchUpcomingReminders(kBusiness, kNow, [&](const std::vector<Reminder>& list) {
        shown = list;
        answered = true;
    });
    // An empty list would be an answer too, so the flag and not the size tells that the callback
    // has run.
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    // The soonest five, at one to five hours, in order of date; r-5 and r-6 fall to the limit.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.front().id, "r-0");
    EXPECT_EQ(shown.back().id, "r-4");
}

}  // namespace
