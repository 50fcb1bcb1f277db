/*
 * Drives the additional charge list page and entry dialog as a user would, over a real repository
 * and a test database. The fixture stores three charges; listPage() or openEntry() then puts the
 * widget in one shared window and waits for its data, after which a test types, clicks or sends
 * keys. Results are read both from the widgets and from the database, so a refused action must
 * show its reason and also leave the rows alone. The last tests open the page through its route
 * and save pictures in both languages.
 */
#include "settings/ui/additional_charge_pages.h"
#include "settings/ui/additional_charge_routes.h"

#include "additional_charge_fixture.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "settings/ui/settings_declared_routes.h"
#include "testing/event_loop.h"
#include "testing/visible_texts.h"
#include "testing/menu_rights.h"
#include "testing/page_actions.h"
#include "uikit/dialogs.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "testing/test_window.h"
#include "testing/both_languages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace settings;
using charge_test::ChargeDatabase;
using testing_support::waitUntil;

namespace {

// Reading is granted in each case; just writing and removing vary.
core::MenuPermission rights(bool write, bool remove) { return testing_support::readRights(write, remove); }

class AdditionalChargePagesTest : public ::testing::Test {
protected:
    // One charge of each kind the tests tell apart: "c1" with the default options, "c2" a
    // percentage, "c3" global. The counts of 3 and the row numbers in the tests rest on these,
    // sorted by name as Delivery, Service, VAT on charges.
    AdditionalChargePagesTest() {
        testing_support::layOutEnglishWindow(window, {1280, 800});
        db.charge("c1", "Delivery");
        db.charge("c2", "Service", {.percentage = true});
        db.charge("c3", "VAT on charges", {.global = true});
    }
    // The language is shared by the whole process, so a test that ends in Bangla would otherwise
    // leave it to the next one.
    ~AdditionalChargePagesTest() override { uikit::setCurrentLanguage(uikit::Language::english); }

    AdditionalChargeListPage* listPage(core::MenuPermission permission) {
        // The page does not open the dialog itself but calls this function. Counting the calls
        // lets a test prove that the page refused before asking for a dialog.
        auto* page = new AdditionalChargeListPage(
            std::make_unique<AdditionalChargeListCubit>(*db.repository), permission,
            [this](std::optional<AdditionalCharge> charge, QWidget* over) {
                ++entryOpenings;
                showAdditionalChargeEntryDialog(*db.repository, "b-1", "u-7", std::move(charge), over);
            });
        // The layout makes the window the page's parent, so the window deletes the page.
        window.layout()->addWidget(page);
        window.show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(waitUntil([&] { return page->cubit().state().status == AdditionalChargeListStatus::success; }));
        return page;
    }
    AdditionalChargeEntryDialog* openEntry(std::optional<AdditionalCharge> charge) {
        window.show();
        overlay = showAdditionalChargeEntryDialog(*db.repository, "b-1", "u-7", std::move(charge), &window);
        auto* dialog = overlay->findChild<AdditionalChargeEntryDialog*>();
        // The check for a taken name needs the stored names. Without this wait a test could type
        // "delivery" before they are loaded and see no message. It ends because the fixture has
        // stored charges.
        EXPECT_TRUE(waitUntil([&] { return !dialog->cubit().state().chargeNames.isEmpty(); }));
        return dialog;
    }
    QStringList overlayTexts(const QString& labelName) {
        return testing_support::overlayLabelTexts(&window, labelName);
    }
    void shoot(const QString& name) { testing_support::saveWindowShot(window, "settings", name); }

    // Declared before the window, so it is destroyed after the window and the widgets in it, which
    // were given its repository.
    ChargeDatabase db;
    QWidget window;
    // Turns null when the overlay is deleted. A closed dialog may be either gone or still there
    // and marked closed, so the tests accept both.
    QPointer<uikit::ModalOverlay> overlay;
    int entryOpenings = 0;
};

TEST_F(AdditionalChargePagesTest, NameFieldMessagesInBothLanguages) {
    auto* dialog = openEntry(std::nullopt);
    // The field counts blanks as empty and ignores case, so "delivery" and "SERVICE" are taken. A
    // trailing space is not ignored here: "Delivery " passes the field and is refused at saving,
    // as the test of the taken name shows.
    struct Case {
        uikit::Language language;
        const char* typed;
        std::optional<QString> expected;
    } cases[] = {
        {uikit::Language::english, "", QString("Name is required!")},
        {uikit::Language::english, "   ", QString("Name is required!")},
        {uikit::Language::english, "delivery", QString("Additional Charge Name already existed!")},
        {uikit::Language::english, "Delivery ", std::nullopt},
        {uikit::Language::english, "Packing", std::nullopt},
        {uikit::Language::bengali, "", QString("নাম দিতে হবে")},
        {uikit::Language::bengali, "SERVICE", QString("অতিরিক্ত চার্জের নাম পার্টি ইতিমধ্যে বিদ্যমান")},
    };
    for (const Case& c : cases) {
        // The language changes while the dialog stays open, so the message has to be looked up
        // again at each validation.
        uikit::setCurrentLanguage(c.language);
        dialog->nameField()->setText(c.typed);
        // The result and the message must agree: validate() is true exactly when no message is
        // expected.
        EXPECT_TRUE(dialog->nameField()->validate() == !c.expected.has_value()) << c.typed;
        EXPECT_EQ(dialog->nameField()->errorText(), c.expected) << c.typed;
    }
}

// A new charge's dialog opens quiet: the name's message shows once something was typed (or a
// save was tried), and Escape closes the dialog like its close icon.
TEST_F(AdditionalChargePagesTest, TheNewChargeDialogShowsNoMessageBeforeTypingAndClosesOnEscape) {
    auto* dialog = openEntry(std::nullopt);
    EXPECT_EQ(dialog->nameField()->errorText(), std::nullopt);
    auto* message = dialog->nameField()->findChild<QLabel*>("fieldErrorText");
    ASSERT_TRUE(message);
    // The label exists from the start but is hidden. isVisibleTo() asks whether it would show
    // along with the dialog, so the answer does not hang on the window being on screen.
    EXPECT_FALSE(message->isVisibleTo(dialog));
    ASSERT_TRUE(dialog->nameField()->lineEdit());
    dialog->nameField()->lineEdit()->setFocus();
    QTest::keyClicks(dialog->nameField()->lineEdit(), "x");
    // The text is empty again as at the opening, but the field has now been edited, so the same
    // empty text gives a message.
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(dialog->nameField()->errorText(), QString("Name is required!")) << "typed, then emptied";
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return overlay.isNull() || overlay->isClosed(); }));
    EXPECT_EQ(db.chargeCount(), 3) << "nothing saved";
}

TEST_F(AdditionalChargePagesTest, NameTakenExceptForSurroundingSpacesIsRefusedOnSaveAndTheDialogStaysOpen) {
    auto* dialog = openEntry(std::nullopt);
    dialog->nameField()->setText("Delivery ");
    dialog->submit();
    // Read right after submit() without a wait: the refusal is there when the call returns. The
    // message names "Delivery" without the typed space.
    EXPECT_EQ(dialog->cubit().state().status, AdditionalChargeEntryStatus::failure);
    EXPECT_EQ(dialog->cubit().state().message, "Delivery already exists!");
    EXPECT_FALSE(overlay.isNull() || overlay->isClosed());
    EXPECT_EQ(db.chargeCount(), 3);
}

TEST_F(AdditionalChargePagesTest, EditingAPercentageChargeOpensFilledInAndSavesItAsAPercentage) {
    auto* dialog = openEntry(db.stored("c2"));
    EXPECT_EQ(dialog->nameField()->text(), "Service");
    EXPECT_TRUE(dialog->percentageOption()->isChecked());
    EXPECT_FALSE(dialog->amountOption()->isChecked());
    EXPECT_EQ(dialog->nameField()->errorText(), std::nullopt);  // its own name is not taken
    dialog->nameField()->setText("Service charge");
    dialog->submit();
    EXPECT_TRUE(waitUntil([&] { return overlay.isNull() || overlay->isClosed(); }));
    // The dialog was saved without touching the options, so the percentage flag has to come from
    // the charge it was opened with.
    EXPECT_TRUE(db.stored("c2").isPercentage);
    EXPECT_EQ(db.stored("c2").name, "Service charge");
}

TEST_F(AdditionalChargePagesTest, ChoosingAmountOnAPercentageChargeMakesItAnAmount) {
    auto* dialog = openEntry(db.stored("c2"));
    // One click must change both options, since they exclude each other; the stored flag then
    // follows the new choice.
    dialog->amountOption()->click();
    EXPECT_TRUE(dialog->amountOption()->isChecked());
    EXPECT_FALSE(dialog->percentageOption()->isChecked());
    dialog->submit();
    EXPECT_TRUE(waitUntil([&] { return overlay.isNull() || overlay->isClosed(); }));
    EXPECT_FALSE(db.stored("c2").isPercentage);
}

TEST_F(AdditionalChargePagesTest, GlobalRowsHaveNoActionsAndMissingRightsShowThePermissionAlert) {
    auto* page = listPage(rights(false, false));
    // Rows by name: Delivery, Service, VAT on charges (global).
    ASSERT_EQ(page->table()->model()->rowCount(), 3);
    // The actions are listed although the rights are missing: rights are checked at the click,
    // while a global charge offers no action at all.
    EXPECT_EQ(page->table()->rowActionNames(0), (QStringList{"Edit", "Delete"}));
    EXPECT_TRUE(page->table()->rowActionNames(2).isEmpty());

    for (const char* action : {"Edit", "Delete"}) {
        const QRect icon = page->table()->rowActionRect(0, action);
        // An empty rectangle would make the click land on some other place, and the alert check
        // would then fail for the wrong reason.
        ASSERT_FALSE(icon.isEmpty()) << action;
        // The rectangle is in the coordinates of the viewport, the child widget of the table view
        // that receives its mouse clicks.
        QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {}, icon.center());
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"}) << action;
        // Closed before the next round, so that the text check finds one alert and not two; the
        // short wait lets pending events run.
        uikit::ModalOverlay::closeTopOverlay(&window);
        QTest::qWait(1);
    }
    EXPECT_EQ(entryOpenings, 0);
    EXPECT_EQ(db.chargeCount(), 3);
}

TEST_F(AdditionalChargePagesTest, DeleteAsksFirstAndAChargeInUseStaysWithTheReasonShown) {
    // A purchase line that uses "c1" is what makes its deletion fail later on.
    db.chargeLine("purchase_additional_charges", "purchase_id", "c1");
    auto* page = listPage(rights(true, true));
    const AdditionalCharge delivery = page->cubit().state().charges.at(0);

    page->confirmDelete(delivery);
    EXPECT_EQ(overlayTexts("confirmationMessage"), QStringList{"Delete Delivery?"});
    // Answering No must leave the row, which proves that the question comes before the deletion.
    // The last overlay in the list is the question just opened.
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("confirmationNo")->click();
    EXPECT_TRUE(db.row("c1", "id"));

    page->confirmDelete(delivery);
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("confirmationYes")->click();
    // Yes reaches the repository, which refuses because of the purchase line. The reason is
    // compared in the current language through tr2().
    EXPECT_EQ(page->cubit().state().status, AdditionalChargeListStatus::failure);
    EXPECT_EQ(overlayTexts("statusAlertMessage"), QStringList{uikit::tr2(kAdditionalChargeInUse)});
    EXPECT_TRUE(db.row("c1", "id"));
}

TEST_F(AdditionalChargePagesTest, ArrowKeyPressesMoveTheSelectionAndRepeatsOfAHeldKeyDoNot) {
    auto* page = listPage(rights(true, true));
    ASSERT_EQ(page->table()->model()->rowCount(), 3);
    auto press = [&](Qt::Key key, bool held) {
        // The last argument marks the event as a repeat of a held key. sendEvent() delivers it
        // before returning, so the selection can be read at once; -1 would mean that no row is
        // selected.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), held);
        QApplication::sendEvent(page->table()->view(), &event);
        return page->table()->navigation().highlighted().value_or(-1);
    };
    // The first press gives 1, so row 0 was selected when the list opened.
    EXPECT_EQ(press(Qt::Key_Down, false), 1);
    EXPECT_EQ(press(Qt::Key_Down, true), 1);
    EXPECT_EQ(press(Qt::Key_Down, false), 2);
    EXPECT_EQ(press(Qt::Key_Down, false), 2) << "Arrow Down on the last row keeps it";
    EXPECT_EQ(press(Qt::Key_Up, true), 2);
    EXPECT_EQ(press(Qt::Key_Up, false), 1);
    EXPECT_EQ(press(Qt::Key_Up, false), 0);
    EXPECT_EQ(press(Qt::Key_Up, false), 0) << "Arrow Up on the first row keeps it";
}

TEST_F(AdditionalChargePagesTest, DeletingUnderTheSelectedLastRowSelectsTheNewLastRow) {
    db.charge("c4", "Wrapping");
    auto* page = listPage(rights(true, true));
    ASSERT_EQ(page->table()->model()->rowCount(), 4);
    page->table()->view()->setFocus();
    // "Wrapping" sorts last and is row 3 of 4. Deleting Delivery at row 0 leaves rows 0 to 2, so
    // the selection has to move from 3 to 2 and not point past the end.
    page->table()->navigation().highlight(3);
    page->cubit().deleteCharge(page->cubit().state().charges.at(0));
    ASSERT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 3; }));
    EXPECT_EQ(page->table()->navigation().highlighted(), std::optional<int>(2));
    EXPECT_FALSE(page->table()->rowActionNames(0).isEmpty());  // Service keeps its actions after the refill
    EXPECT_TRUE(page->table()->rowActionNames(1).isEmpty());   // the global charge has none
}

TEST_F(AdditionalChargePagesTest, SearchNarrowsTheTableAndTheCount) {
    auto* page = listPage(rights(false, false));
    EXPECT_EQ(page->header()->badge()->text(), "3");
    // The search ignores case and matches part of a name: of the three names just "Service"
    // contains "serv". The badge counts the rows shown, not those stored.
    page->header()->searchField()->setText("SERV");
    EXPECT_EQ(page->table()->model()->rowCount(), 1);
    EXPECT_EQ(page->table()->model()->data(page->table()->model()->index(0, 0), Qt::DisplayRole).toString(), "Service");
    EXPECT_EQ(page->header()->badge()->text(), "1");
    page->header()->searchField()->setText("none like this");
    EXPECT_NE(page->findChild<uikit::EmptyRecordsView*>(), nullptr);
    EXPECT_EQ(page->header()->badge()->text(), "0");
    page->header()->searchField()->clear();
    EXPECT_EQ(page->table()->model()->rowCount(), 3);
    EXPECT_EQ(page->header()->badge()->text(), "3");
}

TEST_F(AdditionalChargePagesTest, RouteNeedsThePermissionArgument) {
    // The route asks for the repository, business and user through functions, so their values can
    // be fetched when they are needed.
    AdditionalChargeRouteDeps deps{[this]() -> AdditionalChargeRepository& { return *db.repository; },
                                   [] { return QString("b-1"); }, [] { return QString("u-7"); }};
    core::Providers repositories;
    core::AreaRegistry registry({}, repositories);
    registry.beginArea(settingsRoutes());
    attachAdditionalChargeRoutes(registry, deps);
    core::Navigator::Options options;
    options.routes = registry.routes();
    core::Navigator navigator(std::move(options));
    // Without the permission the route must give the error page, not a page with guessed rights.
    // The second call passes it under the key "permission" and gets the list.
    navigator.go("additional_charge_list");
    auto* error = qobject_cast<core::ErrorPage*>(navigator.topPage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type(), core::ErrorType::missing);
    navigator.go("additional_charge_list", core::RouteExtras::map({{"permission", rights(true, false)}}));
    EXPECT_NE(qobject_cast<AdditionalChargeListPage*>(navigator.topPage()), nullptr);
}

TEST_F(AdditionalChargePagesTest, Screenshots) {
    auto* page = listPage(rights(true, true));
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        uikit::setCurrentLanguage(language);
        // In Bangla every text is Bangla but the stored names of the charges.
        auto expectBangla = [&, language = language](const char* where) {
            if (language != uikit::Language::bengali) return;
            QStringList names;
            for (const auto& charge : page->cubit().state().charges) names << charge.name.split(' ');
            const QStringList left = testing_support::englishLeftovers(&window, names);
            EXPECT_TRUE(left.isEmpty()) << where << ": " << left.join(" | ").toStdString();
        };
        shoot(QString("additional_charge_list_%1").arg(suffix));
        expectBangla("list");
        // Goes through the page and is therefore counted, while the dialog for a new charge below
        // is opened directly and is not. One edit in each of two languages gives the 2 expected at
        // the end.
        page->editCharge(page->cubit().state().charges.at(1));
        shoot(QString("additional_charge_entry_edit_%1").arg(suffix));
        expectBangla("edit");
        uikit::ModalOverlay::closeTopOverlay(&window);
        showAdditionalChargeEntryDialog(*db.repository, "b-1", "u-7", std::nullopt, &window);
        shoot(QString("additional_charge_entry_new_%1").arg(suffix));
        expectBangla("new");
        uikit::ModalOverlay::closeTopOverlay(&window);
    }
    EXPECT_EQ(entryOpenings, 2);
}

}  // namespace
