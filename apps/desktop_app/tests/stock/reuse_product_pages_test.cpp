/*
 * Works the reuse entry and history screens as a user would, with clicks, typing and key presses
 * sent through a ScreenDriver that finds widgets by object name. The pages sit in one window and
 * have separate cubits over the same repositories, so a record saved in the entry reaches the
 * history through the database. Focus, searches and lists settle in the event loop, so the tests
 * wait for an effect before a later step depends on it.
 */
#include "stock/ui/reuse_product_pages.h"

#include "parties/data/party_repository.h"
#include "reuse_customers.h"
#include "testing/app_database.h"
#include "testing/picker_offers.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"
#include "testing/test_window.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTableView>

#include <gtest/gtest.h>

using namespace stock;
using testing_support::waitUntil;

namespace {

// Members are destroyed in reverse order, so the window and the pages it has taken over go before
// the repositories their cubits use.
class ReusePagesTest : public testing_support::ShopDatabaseTest {
protected:
    // Seeding runs in the constructor, where ASSERT can't be used, hence EXPECT; the repositories
    // are ready because members are built before the body runs. The window also gets the layout
    // here that the tests add their pages to.
    ReusePagesTest() {
        testing_support::downloadPartyTypes(database, {"customer"});
        for (const auto& [id, name, phone] :
             {std::tuple{"karim", "Karim Traders", "01711111111"}, std::tuple{"general", "General Customer", "N/A"}})
            EXPECT_TRUE(stock_testing::insertCustomer(parties, id, name, phone, kBusiness));
        testing_support::layOutEnglishRow(window, {1400, 800});
    }

    parties::PartyRepository parties{*database.client};
    ReuseProductRecordRepository records{*database.client};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("stock_reuse")};
};

TEST_F(ReusePagesTest, ARecordTypedIntoTheEntryShowsInTheHistoryWithItsBalance) {
    int closed = 0;
    auto* history = new ReuseProductHistoryPage(
        std::make_unique<ReuseProductHistoryCubit>(records, kBusiness, ReuseRights{true, true}), {});
    auto* entry = new ReuseProductRecordEntryPage(
        std::make_unique<ReuseProductRecordEntryCubit>(parties, records, kBusiness, "u-7"), false, [&] { ++closed; });
    window.layout()->addWidget(history);
    window.layout()->addWidget(entry);
    window.show();

    // Zero of both is refused before anything is written.
    screen.click(QStringLiteral("reuseSaveButton"));
    // The customer is asked for first, though no quantity has been typed either.
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Select a Party to Continue")));

    auto* customer = screen.find<QLineEdit>(QStringLiteral("reuseCustomerField"));
    screen.typeInto(customer, QStringLiteral("gen"));
    // Waits for the search to finish; before that, the missing name would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return customer->text() == "gen" && !entry->customerField()->isSearching(); }));
    EXPECT_FALSE(screen.shownText(QStringLiteral("General Customer"))) << "the general customer is never offered";
    // Selected so that the next keys replace "gen"; otherwise the field would hold "genkar".
    customer->selectAll();
    screen.type(QStringLiteral("kar"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Karim Traders")));
    // Down moves the focus from the field into the list, and Return must arrive there to choose
    // the row, so the focus is awaited in between.
    screen.press(Qt::Key_Down);
    auto* list = entry->customerField()->listView();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return customer->text() == QStringLiteral("Karim Traders"); }));

    screen.click(QStringLiteral("reuseSaveButton"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("invalid Attempt !")));

    // Only the sale is typed. With no earlier record the balance is 0 + 5 = 5, which the history
    // shows as 5.00.
    screen.typeInto(QStringLiteral("reuseSaleQtyField"), QStringLiteral("5"));
    screen.click(QStringLiteral("reuseSaveButton"));
    ASSERT_TRUE(waitUntil([&] { return closed == 1; })) << "a saved record closes the entry";
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Karim Traders")));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("5.00")));
    EXPECT_EQ(database.count("reuse_product_history"), 1);
    screen.shot(QStringLiteral("reuse_history_and_entry_en"));
}

// Both screens switched to Bangla while open, one record shown and then edited: every label
// Bangla (the names of the data aside), each screen at the window's full width.
TEST_F(ReusePagesTest, BothScreensReadInBangla) {
    // The quantities agree with the balance: 12 sold less 3 back leaves 9.
    ReuseProductRecord record{.id = "r-1",
                              .partyId = "karim",
                              .saleQuantity = 12,
                              .currentBalance = 9,
                              .returnQty = 3,
                              .returnDate = 1'700'000'000'000,
                              .businessId = kBusiness,
                              .stamp = {.createdBy = "u", .createdAt = 1}};
    ASSERT_TRUE(records.insertReuseProductRecord(record).ok());
    const auto karim = parties.getPartyWithBalance("karim");
    ASSERT_TRUE(karim.ok());
    auto* history = new ReuseProductHistoryPage(
        std::make_unique<ReuseProductHistoryCubit>(records, kBusiness, ReuseRights{true, true}), {});
    window.layout()->addWidget(history);
    window.show();
    // The row is on screen before the language changes, so the switch is tested on a filled page.
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Karim Traders")));
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText(QString::fromUtf8("মোট বর্তমান ব্যালেন্স")));
    // The texts settle once the switch has reached every widget; English that stays fails.
    const auto expectBangla = [&](const char* where) {
        // Kept outside the wait so that a failure can list what the last poll still found in
        // English.
        QStringList left;
        const bool bangla = waitUntil([&] {
            left = testing_support::englishLeftovers(&window, {"Karim", "Traders"});
            return left.isEmpty();
        });
        EXPECT_TRUE(bangla) << where << ": " << left.join(" | ").toStdString();
        if (!bangla) screen.shot(QStringLiteral("english_left_") + QString::fromLatin1(where));
    };
    expectBangla("history");
    screen.shot(QStringLiteral("reuse_history_bn"));

    // Deleting the page also takes it out of the window's layout, which gives the entry the full
    // width and keeps the history's texts out of the next check.
    delete history;
    auto* entry = new ReuseProductRecordEntryPage(
        std::make_unique<ReuseProductRecordEntryCubit>(parties, records, kBusiness, "u-7", karim.value(), record), true,
        [] {});
    window.layout()->addWidget(entry);
    ASSERT_TRUE(screen.waitForText(QString::fromUtf8("আপডেট")));
    ASSERT_TRUE(waitUntil([&] { return entry->customerField()->lineEdit()->text() == "Karim Traders"; }));
    expectBangla("entry");
    screen.shot(QStringLiteral("reuse_record_entry_bn"));
    // The language isn't tied to this window, so English is put back for the tests that follow.
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace

namespace {

TEST_F(ReusePagesTest, TheHistoryListsHighlightFollowsTheKeyboardFromItsFirstRow) {
    auto* history = new ReuseProductHistoryPage(
        std::make_unique<ReuseProductHistoryCubit>(records, kBusiness, ReuseRights{true, true}), {});
    // A second widget for the focus to go to, so the table can lose it and get it back.
    auto* other = new QLineEdit(&window);
    window.layout()->addWidget(history);
    window.layout()->addWidget(other);
    window.show();
    // A widget has the keyboard focus only in the active window, and the waits on hasFocus depend
    // on that.
    QApplication::setActiveWindow(&window);
    QTableView* view = history->table()->view();
    // Past loading, the list is known to be empty rather than not yet read.
    ASSERT_TRUE(waitUntil([&] { return history->cubit()->state().status != ReuseProductHistoryStatus::loading; }));
    view->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); }));
    EXPECT_EQ(history->table()->navigation().highlighted(), std::nullopt) << "an empty list highlights nothing";

    // Focus leaves before the rows come, so that giving it back later is a focus change on a
    // filled list.
    other->setFocus();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(records
                        .insertReuseProductRecord({.id = QStringLiteral("r-%1").arg(i),
                                                   .partyId = "karim",
                                                   .saleQuantity = 1.0 + i,
                                                   .returnDate = 100 + i,
                                                   .businessId = kBusiness,
                                                   .stamp = {.createdBy = "u", .createdAt = 100 + i}})
                        .ok());
    ASSERT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 3; }));
    view->setFocus();
    ASSERT_TRUE(waitUntil([&] { return history->table()->navigation().highlighted() == 0; }))
        << "focus highlights the first row";
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return history->table()->navigation().highlighted() == 1; }));
    // Row 1 must survive the round trip; starting at row 0 is for a list with nothing highlighted
    // yet.
    other->setFocus();
    view->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); }));
    EXPECT_EQ(history->table()->navigation().highlighted(), 1) << "a highlighted row is kept when focus comes back";
}

TEST_F(ReusePagesTest, TypingIntoTheCustomerPickerOffersWhatItsRankingOfferedOverThePartiesItOffers) {
    // Together with Karim Traders these put "karim" at the start of two names and at the end of a
    // third, in different cases.
    for (const auto& [id, name, phone] : {std::tuple{"karima", "karima store", "01811111112"},
                                          std::tuple{"abdul", "ABDUL KARIM", "01911111113"}})
        ASSERT_TRUE(stock_testing::insertCustomer(parties, id, name, phone, kBusiness));
    auto* entry = new ReuseProductRecordEntryPage(
        std::make_unique<ReuseProductRecordEntryCubit>(parties, records, kBusiness, "u-7"), false, [] {});
    window.layout()->addWidget(entry);
    window.show();
    // What the picker offered over the whole list: every party but the general ones, ranked.
    std::optional<QList<parties::Party>> all;
    auto watch = parties.watchPartiesByName(kBusiness, [&](const QList<parties::Party>& list) { all = list; });
    ASSERT_TRUE(waitUntil([&] { return all.has_value(); }));
    QList<parties::Party> offeredBefore;
    std::vector<uikit::DropdownEntry> entries;
    for (const parties::Party& p : *all)
        if (p.mobileNumber != "N/A") {
            // Both lists grow in the same step, so the names taken from one stay in the order of
            // the entries in the other.
            offeredBefore << p;
            entries.push_back({p.partyName, p.mobileNumber.toLower()});
        }
    uikit::SearchableDropdown* picker = entry->customerField();
    QStringList names;
    for (const parties::Party& p : offeredBefore) names << p.partyName;
    // "0171" occurs only in the phone of Karim Traders, "n/a" and "general" aim at the party left
    // out above, and "zzz" is in no name or phone.
    testing_support::expectOffersAsRanked(screen, picker, entries, names,
                                          {"k", "karim", "KAR", "0171", "n/a", "general", "zzz"});
}

}  // namespace
