// The reminder dialog, the note form and the template editor in a real window, typed into key by key.
#include "messages/notes/ui/note_pages.h"
#include "messages/reminders/ui/reminder_pages.h"
#include "messages/reminders/ui/reminders_area.h"
#include "messages/sms_templates/ui/sms_template_pages.h"

#include "testing/app_database.h"
#include "testing/screen_driver.h"

#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace messages;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const QString kBusiness = QStringLiteral("b-1");
const QString kUser = QStringLiteral("u-1");

// Gives each test a real window with one column for pages, a driver that clicks and types in it,
// and an empty database. Repositories are made in the tests, so that a test can choose a working
// or a failing client.
class RecordsPagesTest : public ::testing::Test {
protected:
    // The driver gets a function and not a pointer because the window is created only in the
    // constructor's body, after the driver.
    RecordsPagesTest() : screen([this] { return window.get(); }, QStringLiteral("messages_records")) {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        column = new QVBoxLayout(window.get());
    }
    ~RecordsPagesTest() override {
        // Takes the window and its pages down while the databases still exist, then lets queued
        // events run before the other members go.
        window.reset();
        QCoreApplication::processEvents();
    }
    // Adding the page to the layout makes the window its parent, which later deletes it; tests
    // therefore create pages with a bare new. A failed ASSERT in here leaves only this helper, not
    // the calling test.
    void show(QWidget* page) {
        column->addWidget(page);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    // Keeps looking until a toast in this window has a label with exactly this text, and gives
    // false when the wait runs out. Waiting matters because a toast may come up a little after the
    // click.
    bool toastShows(const QString& text) {
        return waitUntil([&] {
            for (uikit::StatusToastView* toast : uikit::visibleStatusToasts(window.get()))
                for (QLabel* label : toast->findChildren<QLabel*>())
                    if (label->text() == text) return true;
            return false;
        });
    }
    // Opens the dialog for a new reminder, as no existing one is passed. The overlay is kept in
    // the fixture so that tests can see whether the dialog closed.
    ReminderEntryDialog* openDialog(ReminderRepository& repository, std::optional<QString> title = std::nullopt) {
        auto* dialog = new ReminderEntryDialog(
            std::make_unique<ReminderEntryCubit>(repository, kUser, kBusiness, std::nullopt, title));
        overlay = showReminderEntryDialog(dialog, window.get());
        return dialog;
    }
    // Selects every character of the line and types over it.
    void retype(QLineEdit* line, const QString& text) {
        screen.click(line);
        line->selectAll();
        screen.type(text);
    }

    testing_support::TempAppDatabase database;
    testing_support::TempAppDatabase fresh;  // never opened: its broken client fails every write
    std::unique_ptr<QWidget> window;
    QVBoxLayout* column;
    ScreenDriver screen;
    // Becomes null by itself when the overlay is deleted, so "!overlay" means closed and gone,
    // while isClosed() can be asked only before that.
    QPointer<uikit::ModalOverlay> overlay;
};

// Follows one dialog through a refused save, a correction and a good save, so the order of the
// steps is part of what is tested.
TEST_F(RecordsPagesTest, ANumberTitleIsRefusedAsTypedAndAGoodOneIsSavedAndClosesTheDialog) {
    ReminderRepository repository(*database.client);
    window->show();
    ReminderEntryDialog* dialog = openDialog(repository);
    QLineEdit* title = dialog->titleField()->lineEdit();
    screen.typeInto(title, "2024");
    EXPECT_FALSE(dialog->titleField()->errorText()) << "no field shows an error before the first refused save";
    screen.click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->titleField()->errorLabel()->isVisible(); }));
    EXPECT_EQ(dialog->titleField()->errorLabel()->text(), "Title should't represent as number!");
    // The refusal has to happen before the database is touched.
    EXPECT_EQ(database.count("reminders"), 0);
    ASSERT_TRUE(overlay && !overlay->isClosed()) << "the dialog stays open";
    // From now on the field is checked as it is typed.
    retype(title, "Collect from Karim");
    // The error goes away on typing alone, with no second click on save.
    ASSERT_TRUE(waitUntil([&] { return !dialog->titleField()->errorLabel()->isVisible(); }));
    // Ticked so that the stored is_complete of 1 below can't come from the default.
    screen.click(dialog->completedBox());
    screen.click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !overlay; })) << "a saved reminder closes the dialog";
    EXPECT_TRUE(toastShows("Reminder Entry successful"));
    const auto row = database.client->getFirstOrNull("SELECT title, is_complete, reminder_type, business_id FROM reminders");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toString(), "Collect from Karim");
    EXPECT_EQ(row->at(1).toInt(), 1);
    EXPECT_EQ(row->at(2).toInt(), 0) << "a new reminder without a given title starts as a task";
    EXPECT_EQ(row->at(3).toString(), kBusiness);
}

// Needs the failing client because the input itself is valid: the given title passes the check and
// only the write goes wrong.
TEST_F(RecordsPagesTest, AFailedReminderSaveShowsFailureAndKeepsTheDialogOpen) {
    const auto broken = testing_support::brokenClient(fresh);
    ReminderRepository failing(*broken);
    window->show();
    ReminderEntryDialog* dialog = openDialog(failing, QStringLiteral("Karim"));
    EXPECT_EQ(dialog->titleField()->lineEdit()->text(), "Karim");
    // A title handed in from outside switches the type to Payment, unlike the task that an
    // untitled reminder starts as.
    EXPECT_EQ(dialog->typeField()->comboBox()->currentText(), "Payment");
    screen.click(dialog->saveButton());
    EXPECT_TRUE(toastShows("Reminder Entry failed"));
    EXPECT_TRUE(overlay && !overlay->isClosed()) << "the dialog stays open with its data";
    EXPECT_EQ(dialog->titleField()->lineEdit()->text(), "Karim");
    EXPECT_TRUE(dialog->saveButton()->isEnabled()) << "and can be saved again";
}

TEST_F(RecordsPagesTest, ThePartyListsReminderIsAPaymentReminderTitledWithThePartysName) {
    ReminderRepository repository(*database.client);
    core::Providers providers;
    // Registered before opening, because openReminderEntry is given only the providers and no
    // repository.
    providers.provideInstance(repository);
    window->show();
    overlay = openReminderEntry(providers, core::RouteSession{.userId = kUser, .businessId = kBusiness}, std::nullopt,
                                QStringLiteral("Karim Traders"), window.get());
    // The call above returns the overlay, so the dialog is looked up by its object name.
    auto* dialog = screen.find<ReminderEntryDialog>("reminderEntryDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleField()->lineEdit()->text(), "Karim Traders");
    EXPECT_EQ(dialog->typeField()->comboBox()->currentText(), "Payment");
    EXPECT_FALSE(dialog->completedBox()->isChecked());
    screen.click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !overlay; }));
    const auto row = database.client->getFirstOrNull("SELECT title, reminder_type, created_by FROM reminders");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toString(), "Karim Traders");
    // The number stored for the type the dialog shows as Payment.
    EXPECT_EQ(row->at(1).toInt(), 2);
    EXPECT_EQ(row->at(2).toString(), kUser);
}

TEST_F(RecordsPagesTest, TheReminderListShowsTheStatusOfEachRow) {
    // The list's cubit gets no clock of its own here, so the dates are set around the real time
    // and with wide margins.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto row = [&](const QString& id, qint64 date, bool complete) {
        database.download("reminders", id,
                          QJsonObject{{"date", date}, {"title", "Title " + id}, {"reminder_type", 1},
                                      {"is_complete", complete ? 1 : 0}, {"business_id", kBusiness},
                                      {"created_by", kUser}, {"created_at", 1}});
    };
    // One row for each status: open and a minute late, open and an hour ahead, and complete
    // although two minutes late.
    row("r-1", now - 60'000, false);
    row("r-2", now + 3'600'000, false);
    row("r-3", now - 120'000, true);
    ReminderRepository repository(*database.client);
    auto* page = new ReminderListPage(std::make_unique<ReminderListCubit>(repository, kBusiness),
                                      [](const std::optional<Reminder>&, QWidget*) {});
    // The range runs from the start of yesterday to the end of tomorrow, so the rows stay inside
    // it even when the test runs around midnight.
    page->cubit().loadReminders({uikit::startOfDay(QDateTime::fromMSecsSinceEpoch(now - 86'400'000)),
                                 uikit::endOfDay(QDateTime::fromMSecsSinceEpoch(now + 86'400'000))});
    show(page);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->model(), 3); }));
    auto cell = [&](int r, int c) { return page->model()->index(r, c).data().toString(); };
    // Rows come by date, earliest first: r-3 two minutes ago, r-1 one minute ago, r-2 in an hour.
    EXPECT_EQ(cell(0, 2), "Title r-3");
    EXPECT_EQ(cell(0, 5), "Completed");
    EXPECT_EQ(cell(1, 5), "Expired");
    EXPECT_EQ(cell(2, 5), "Upcoming");
    EXPECT_EQ(cell(2, 1), "Event");
    page->cubit().applyReminderFilter(ReminderStatusFilter::expired);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->model(), 1); }));
    // r-3 lies further back but is complete, so it doesn't count as expired.
    EXPECT_EQ(cell(0, 2), "Title r-1");
}

TEST_F(RecordsPagesTest, ANoteTypedAndSavedIsStoredAndABlankOneIsRefused) {
    NoteRepository repository(*database.client);
    bool closed = false;
    // An empty NoteFiles is enough for a note without an attachment. The callback is how the page
    // says it is done; here it only sets the flag.
    auto* page = new NoteEntryPage(
        std::make_unique<NoteEntryCubit>(kBusiness, NoteFiles{}, std::nullopt, repository, kUser),
        [&] { closed = true; });
    show(page);
    // Saving the untouched form is the refused attempt, and it makes the error visible.
    screen.click(page->saveButton());
    ASSERT_TRUE(waitUntil([&] { return page->noteField()->errorLabel()->isVisible(); }));
    EXPECT_EQ(page->noteField()->errorLabel()->text(), "Note is Required!");
    screen.typeInto(page->noteField()->textEdit(), "Order rice on Sunday");
    ASSERT_TRUE(waitUntil([&] { return !page->noteField()->errorLabel()->isVisible(); }));
    screen.click(page->saveButton());
    // The row is read only after the page has reported that it is done.
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    const auto row = database.client->getFirstOrNull("SELECT note, attachment, business_id, created_by FROM note_entry");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toString(), "Order rice on Sunday");
    EXPECT_TRUE(row->at(1).isNull()) << "no attachment: no file";
    EXPECT_EQ(row->at(2).toString(), kBusiness);
    EXPECT_EQ(row->at(3).toString(), kUser);
}

TEST_F(RecordsPagesTest, ANoteSavedOnTheBanglaScreenSaysSoInBangla) {
    // Puts English back when the test ends, on an early return too. The language is set through a
    // global call, so later tests in the same process would otherwise see Bangla.
    struct EnglishAgain {
        ~EnglishAgain() { uikit::setCurrentLanguage(uikit::Language::english); }
    } englishAgain;
    // Switched before the page is built, so its texts are made in Bangla from the start.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    NoteRepository repository(*database.client);
    auto* page = new NoteEntryPage(
        std::make_unique<NoteEntryCubit>(kBusiness, NoteFiles{}, std::nullopt, repository, kUser), [] {});
    show(page);
    screen.typeInto(page->noteField()->textEdit(), "Order rice on Sunday");
    screen.click(page->saveButton());
    EXPECT_TRUE(toastShows(QString::fromUtf8("নোট সফলভাবে যোগ হয়েছে")));
    // Checked after the Bangla toast has been seen; earlier, the English text could be missing
    // simply because no toast was up yet.
    EXPECT_FALSE(screen.shownText(QStringLiteral("Note added successfully")));
}

// Mixes typing and token taps to show that both change the same text, then checks the row written
// for a type without a template.
TEST_F(RecordsPagesTest, ATokenTappedWithoutACursorIsAppendedAndTheSaveCreatesTheBusinessRow) {
    SmsTemplateRepository repository(*database.client);
    bool closed = false;
    auto* page = new SmsTemplateEntryPage(
        std::make_unique<SmsTemplateEntryCubit>(repository, kUser, kBusiness, SmsTemplateType::dueMessage, std::nullopt),
        [&] { closed = true; });
    show(page);
    screen.typeInto(page->messageField()->textEdit(), "Please pay ");
    screen.click(page->tokenChip("[CURRENT_DUE_AMOUNT]"));
    EXPECT_EQ(page->messageField()->textEdit()->toPlainText(), "Please pay [CURRENT_DUE_AMOUNT]");
    // No click into the field comes first, so a tap on a token has to leave the message ready for
    // more typing right behind the token.
    screen.type(" to ");
    screen.click(page->tokenChip("[SHOP_NAME]"));
    EXPECT_EQ(page->messageField()->textEdit()->toPlainText(), "Please pay [CURRENT_DUE_AMOUNT] to [SHOP_NAME]");
    screen.click(page->saveButton());
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    const auto row = database.client->getFirstOrNull("SELECT sms_type, message, business_id, is_global FROM sms_template");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toString(), "due_message");
    EXPECT_EQ(row->at(1).toString(), "Please pay [CURRENT_DUE_AMOUNT] to [SHOP_NAME]");
    EXPECT_EQ(row->at(2).toString(), kBusiness);
    // The new row belongs to the shop and isn't a default shared by all, hence a business id
    // together with a zero here.
    EXPECT_EQ(row->at(3).toInt(), 0);
}

}  // namespace
