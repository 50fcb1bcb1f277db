/*
 * Drives the party details page over a seeded shop database and checks the texts, tiles and table
 * rows it shows and the routes it asks for. The fixture constructor stores two parties and two
 * transactions of p-1, then open() builds the page on the shared window and waits for its data.
 * Clicks go through the screen driver, and the page's navigation callback only appends to a list,
 * so no other screen is needed. That list grows in click order, which is why tests either count on
 * from the last entry or clear it first. The page pointer is usable only after open().
 */
#include "parties/ui/party_details_page.h"

#include "core/navigation/routes/route_models.h"
#include "parties/data/payment_models.h"
#include "sales/data/sale_models.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/shop_database_test.h"
#include "testing/test_window.h"
#include "testing/played_roles.h"
#include "testing/voucher_details.h"
#include "uikit/filters.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace parties;
using testing_support::waitUntil;

namespace party_details_page_test {
namespace {

// One navigation request as the page made it: the route, the extras handed over with it and the
// URL query.
struct Opened {
    QString route;
    core::RouteExtras extras;
    QUrlQuery query;
};

// Members are destroyed in reverse order, so the window, and the page it parents, goes before the
// repositories the page was built on. Keep the repositories declared above the window.
class PartyDetailsPageTest : public testing_support::ShopDatabaseTest {
protected:
    PartyDetailsPageTest() {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        testing_support::downloadTransactionTypes(*database.db,
                                                  {"sale", "purchase", "payment_received", "customer_opening"});
        // p-1 is a customer who owes 1500, p-2 a supplier with a zero balance. The tests rely on
        // both the type and the balance.
        party("p-1", "Karim", "pt-customer", 1500, 0);
        party("p-2", "Rahim Traders", "pt-supplier", 0, 0);
        // Ten hours after the start of the current day. The opening entry, 60,000 ms earlier, then
        // falls on the same date whatever time the test runs, and the newest-first order of the
        // two rows is fixed.
        const qint64 today = QDate::currentDate().startOfDay().addSecs(10 * 3600).toMSecsSinceEpoch();
        money("t-open", "customer_opening", today - 60'000, {{"total_amount", 1500}, {"receivable", 1500}});
        // A sale of 100 for which 130 was handed over: 100 for the goods and 30 as an advance. The
        // reference s-1 is what the sale loader receives when the row is viewed.
        money("t-sale", "sale", today,
              {{"total_amount", 100}, {"cash", 130}, {"advance_receive", 30}, {"reference_no", "s-1"}});
        testing_support::layOutEnglishWindow(window, {1280, 900});
        window.show();
    }
    // The language is set for the whole process, so it is put back here; otherwise the Bangla test
    // would change the texts that later tests look for.
    ~PartyDetailsPageTest() override { uikit::setCurrentLanguage(uikit::Language::english); }
    void party(const QString& id, const QString& name, const QString& type, double due, double advance) {
        downloadOwn("parties", id,
                    {{"name", name},
                     {"company_name", ""},
                     {"phone", "01712345678"},
                     {"address", "Dhaka"},
                     {"party_type_id", type},
                     {"note", "Pays on Friday"}});
        downloadBalance(id, due, advance);
    }
    // The amounts are taken by value, so each call adds the common keys to its own copy. Inserting
    // replaces an existing key, so every transaction made here belongs to p-1.
    void money(const QString& id, const char* kind, qint64 at, QJsonObject amounts) {
        amounts.insert("transaction_type_id", testing_support::transactionTypeId(kind));
        amounts.insert("transaction_date", at);
        amounts.insert("customer_id", "p-1");
        downloadOwn("transaction", id, amounts);
    }
    // Shows the page for a stored party and returns once its data is loaded. Only the id, and the
    // type if given, are passed in; name, balance and totals must come from the database. It
    // returns void because ASSERT_TRUE needs that.
    void open(const QString& id, core::MenuPermission permission = {"m", "party_list", true, true, true, true, "r",
                                                                     "m"},
              std::optional<PartyType> type = std::nullopt) {
        Party shown;
        shown.id = id;
        shown.partyType = type;
        PartyDetailsSources sources{parties, transactions, menus, {kUser, kBusiness}, {}};
        // Stands for reading a sale: it returns a recognisable text instead of a record, "sale
        // s-1" for s-1, and counts its calls so a test can tell a repeated read from a reused
        // result.
        sources.loaders["sale"] = [this](const QString& ref) -> database::RepositoryResult<std::optional<std::any>> {
            ++saleReads;
            return std::optional<std::any>(QStringLiteral("sale ") + ref);
        };
        PartyDetailsPage::Actions actions;
        actions.open = [this](const QString& route, const core::RouteExtras& extras, const QUrlQuery& query) {
            opened.push_back({route, extras, query});
        };
        actions.salesPermission.isWrite = true;
        actions.roles = &testing_support::playedRouteRoles();
        actions.vouchers = &testing_support::detailsOnlyOpeners();
        // The window is the parent and so deletes the page, unless a test deletes it first.
        page = new PartyDetailsPage(std::make_unique<PartyDetailsCubit>(sources, shown), permission,
                                    std::move(actions), &window);
        window.layout()->addWidget(page);
        page->show();
        // The id was known from the start, so it does not show that the party was read; the filled
        // name does. Totals and transactions are awaited as well, since the tests look at both
        // straight after opening.
        ASSERT_TRUE(waitUntil([&] {
            const auto& s = page->cubit().state();
            return s.totalsReady && s.transactionsReady && s.party.id == id && !s.party.partyName.isEmpty();
        }));
    }
    int rows() const { return page->transactionsTable()->view()->model()->rowCount(); }
    // Reads through the model attached to the view, so row 0 is the first row as the table
    // presents it.
    QString cell(int row, int column) const {
        auto* model = page->transactionsTable()->view()->model();
        return model->data(model->index(row, column)).toString();
    }
    // Finds the action by its English text, so it works only while the page is in English. A row
    // without the action is reported as a failure, and the test goes on.
    void view(int row) {
        for (const auto& item : page->rowActions(row))
            if (item.text == "View") return item.press();
        ADD_FAILURE() << "no View on row " << row;
    }

    PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
    core::MenuRepository menus{*database.client};
    QWidget window;
    PartyDetailsPage* page = nullptr;
    std::vector<Opened> opened;
    int saleReads = 0;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("parties")};
};

// Synced names, addresses and notes are shown as written: markup in them is never read.
TEST_F(PartyDetailsPageTest, HostileNamesShowLiterally) {
    uikit::applyAppTheme(*qApp);
    const QString name = "Rahim <b>Store</b>";
    const QString address = "<a href=\"https://x.example\">Road 1</a>";
    const QString note = "<font color=red size=7>99,999</font>";
    // Written directly, because party() fixes the address and note. The business and creator
    // therefore have to be given here too.
    database.download("parties", "p-h",
                      QJsonObject{{"name", name}, {"company_name", ""}, {"phone", "01712345678"},
                                  {"address", address}, {"party_type_id", "pt-customer"}, {"note", note},
                                  {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 1}});
    open("p-h");
    for (const QString& text : {name, address, "Note: " + note})
        EXPECT_TRUE(waitUntil([&] { return testing_support::visibleTexts(page).join('\n').contains(text); }))
            << text.toStdString() << " is not shown as written among:\n"
            << testing_support::visibleTexts(page).join('\n').toStdString();
}

TEST_F(PartyDetailsPageTest, InfoTabShowsTheBalanceTotalsAndTheCustomersActions) {
    open("p-1");
    ASSERT_TRUE(screen.waitForText("Karim"));
    ASSERT_TRUE(screen.waitForText("Receivable"));
    EXPECT_TRUE(screen.shownText("Payment Receive"));
    EXPECT_TRUE(screen.shownText("Note: Pays on Friday"));
    EXPECT_TRUE(screen.visible<QWidget>("partyNewSale"));
    EXPECT_TRUE(screen.visible<QWidget>("partyQuickSale"));
    // A purchase is offered for suppliers only; the supplier test below checks the opposite case.
    EXPECT_FALSE(page->findChild<QWidget*>("partyNewPurchase"));
    // Total Sales 100, Total Sales in Cash 130: the advance is inside the cash.
    ASSERT_TRUE(waitUntil([&] { return page->tiles()[0]->valueLabel()->text().contains("100"); }));
    EXPECT_TRUE(page->tiles()[2]->valueLabel()->text().contains("130"));
    EXPECT_EQ(page->tiles()[0]->titleLabel()->text(), "Total Sales");
    screen.shot("party_details_info_en");

    screen.click(page->tiles()[2]);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "total_sale_list");
    ASSERT_TRUE(opened[0].extras.get<QString>("partyId"));
    EXPECT_EQ(*opened[0].extras.get<QString>("partyId"), "p-1");
    ASSERT_TRUE(opened[0].extras.get<sales::SaleType>("type"));
    EXPECT_EQ(*opened[0].extras.get<sales::SaleType>("type"), sales::SaleType::cash);
    ASSERT_TRUE(opened[0].extras.get<uikit::DateRange>("date_time_scope"));
    // Compared with the page's own state and not with fixed dates, so the check holds whatever
    // period the page starts with.
    EXPECT_EQ(*opened[0].extras.get<uikit::DateRange>("date_time_scope"), page->cubit().state().dateRange);

    screen.click("partyInfoPayment");
    // The list is not cleared in this test, so each click must add exactly one entry, and the
    // index below moves on with it.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].route, "add_new_party_payment");
    EXPECT_EQ(*opened[1].extras.get<parties::PaymentType>("type"), parties::PaymentType::received);

    screen.click("partyNewSale");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].route, "sale_entry");
    ASSERT_TRUE(opened[2].extras.get<core::MenuPermission>("permission"));
    EXPECT_TRUE(opened[2].extras.get<core::MenuPermission>("permission")->isWrite);
    // The party travels as a shared pointer inside an optional value, hence the two steps to reach
    // its id.
    EXPECT_EQ((*opened[2].extras.get<std::shared_ptr<const Party>>("from_party"))->id, "p-1");

    screen.click("partyDetailsEdit");
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3].route, "party_entry");
}

// Every total opens its list with this party, its own type and the period on screen, also after
// the period changed.
TEST_F(PartyDetailsPageTest, EveryTotalOpensItsListWithThePartyItsTypeAndThePeriodOnScreen) {
    open("p-1");
    ASSERT_TRUE(screen.waitForText("Total Party Payment"));
    auto* filter = page->findChild<uikit::DateScopeFilter*>();
    ASSERT_TRUE(filter);
    filter->choose(3);
    const uikit::DateRange month = uikit::pastScopeRange(uikit::OptionKey::thisMonth);
    // The new period must have reached the state before a tile is clicked, or the tile could still
    // send the earlier one.
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().dateRange == month; }));

    using purchases::PurchaseReturnType;
    using purchases::PurchaseType;
    using returns::SaleReturnType;
    using sales::SaleType;
    // The types belong to different enums, so each case carries a check of its own instead of a
    // value to compare.
    struct Case {
        const char* title;
        const char* route;
        std::function<bool(const core::RouteExtras&)> typeIs;
    };
    // Builds a check that remembers both the value and its enum type. For SaleType::cash it reads
    // "type" as a SaleType and wants cash; a missing entry gives false.
    const auto is = [](auto value) {
        return [value](const core::RouteExtras& extras) {
            const auto got = extras.get<decltype(value)>("type");
            return got && *got == value;
        };
    };
    // Listed in tile order, because the loop pairs case i with tile i. Adding or moving a tile
    // means changing the same place here.
    const std::vector<Case> cases{
        {"Total Sales", "total_sale_list", is(SaleType::all)},
        {"Total Purchase", "total_purchase_list", is(PurchaseType(0))},
        {"Total Sales in Cash", "total_sale_list", is(SaleType::cash)},
        {"Total Purchase In Cash", "total_purchase_list", is(PurchaseType(1))},
        {"Total Sales in Due", "total_sale_list", is(SaleType::due)},
        {"Total Purchase In Due", "total_purchase_list", is(PurchaseType(2))},
        {"Total Sales Return", "total_sale_return", is(SaleReturnType(0))},
        {"Total Purchase Return", "total_purchase_return", is(PurchaseReturnType(0))},
        {"Total Due Collection", "total_payment", is(PaymentType::received)},
        {"Total Party Payment", "total_payment", is(PaymentType::party)},
    };
    // Checked with a fatal assertion first, so that indexing the tiles below stays in range.
    ASSERT_EQ(page->tiles().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        EXPECT_EQ(page->tiles()[i]->titleLabel()->text(), cases[i].title);
        opened.clear();
        screen.click(page->tiles()[i]);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].route, cases[i].route);
        EXPECT_TRUE(cases[i].typeIs(opened[0].extras));
        ASSERT_TRUE(opened[0].extras.get<QString>("partyId"));
        EXPECT_EQ(*opened[0].extras.get<QString>("partyId"), "p-1");
        ASSERT_TRUE(opened[0].extras.get<uikit::DateRange>("date_time_scope"));
        EXPECT_EQ(*opened[0].extras.get<uikit::DateRange>("date_time_scope"), month);
    }
}

// The edit button opens the party entry with "redirect_from" fixed by the party the page opened with.
TEST_F(PartyDetailsPageTest, EditOpensThePartyEntryRedirectedFromTheCustomerOrSupplierList) {
    // The last case passes no type, so the supplier redirect must come from the stored type of
    // p-2.
    const struct {
        const char* id;
        std::optional<PartyType> type;
        QString redirect;
    } cases[] = {
        {"p-1", PartyType::customer, "from_customer"},
        {"p-2", PartyType::supplier, "from_supplier"},
        {"p-2", std::nullopt, "from_supplier"},
    };
    for (const auto& c : cases) {
        opened.clear();
        open(c.id, {"m", "party_list", true, true, true, true, "r", "m"}, c.type);
        screen.click("partyDetailsEdit");
        ASSERT_EQ(opened.size(), 1u) << c.id;
        EXPECT_EQ(opened[0].route, "party_entry");
        // Here the party is the whole extras object and not an entry under a key, unlike
        // "from_party" on the sale entry.
        EXPECT_EQ((*opened[0].extras.whole<std::shared_ptr<const Party>>())->id, c.id);
        EXPECT_EQ(opened[0].query.queryItemValue("redirect_from"), c.redirect) << c.id;
        EXPECT_EQ(opened[0].query.queryItems().size(), 1);
        // The next round opens another page in the same window, where the driver would find two
        // edit buttons. Deleting a child also takes it out of its parent, so the window will not
        // delete it again.
        delete page;
        page = nullptr;
    }
}

// The ten total tiles stand in two columns on a wide page and never overlap on a short one: the
// tab scrolls instead.
TEST_F(PartyDetailsPageTest, TheTotalTilesStandInTwoColumnsAndNeverOverlap) {
    window.resize(1366, 600);
    open("p-1");
    ASSERT_TRUE(screen.waitForText("Total Party Payment"));
    const auto& tiles = page->tiles();
    ASSERT_EQ(tiles.size(), 10u);
    // Equal heights on the page for the first two tiles mean they share a row, so the two-column
    // layout has settled.
    ASSERT_TRUE(waitUntil([&] { return tiles[1]->mapTo(page, QPoint()).y() == tiles[0]->mapTo(page, QPoint()).y(); }));
    // In two columns the tile below number i is number i + 2: 0 is compared with 2, 1 with 3, and
    // so on up to 7 with 9. Positions are mapped to the page to give them all one common origin.
    for (size_t i = 0; i + 2 < tiles.size(); ++i) {
        const QRect upper(tiles[i]->mapTo(page, QPoint()), tiles[i]->size());
        const QRect lower(tiles[i + 2]->mapTo(page, QPoint()), tiles[i + 2]->size());
        EXPECT_GE(lower.top(), upper.bottom()) << "tile " << i + 2 << " overlaps tile " << i;
        EXPECT_EQ(tiles[i]->height(), 68);
    }
    // At 700 wide there is room for one column only, so tile 1 moves from beside tile 0 to below
    // it.
    window.resize(700, 600);
    ASSERT_TRUE(waitUntil([&] { return tiles[1]->mapTo(page, QPoint()).y() > tiles[0]->mapTo(page, QPoint()).y(); }));
    EXPECT_GE(tiles[1]->mapTo(page, QPoint()).y(), tiles[0]->mapTo(page, QPoint()).y() + tiles[0]->height());
}

TEST_F(PartyDetailsPageTest, ASupplierWithZeroBalanceShowsPayableAndNewPurchaseAndEditNeedsTheRight) {
    // The first right stays true and the other three are false, so the page opens but its edit
    // button must answer with a message instead of a route.
    open("p-2", core::MenuPermission{"m", "party_list", true, false, false, false, "r", "m"});
    ASSERT_TRUE(screen.waitForText("Rahim Traders"));
    ASSERT_TRUE(screen.waitForText("Party Payment"));
    EXPECT_TRUE(screen.shownText("Payable"));
    EXPECT_TRUE(screen.visible<QWidget>("partyNewPurchase"));
    screen.click("partyDetailsEdit");
    EXPECT_TRUE(opened.empty()) << "no write right: no entry";
    ASSERT_TRUE(screen.waitForText("You don't have edit access!"));
}

TEST_F(PartyDetailsPageTest, TransactionsTabListsTheRowsAndViewOpensTheSaleButNotTheOpening) {
    open("p-1");
    page->tabs()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    EXPECT_EQ(cell(0, 1), "Sale") << "newest first";
    EXPECT_EQ(cell(1, 1), "Customer Opening");
    // The 130 paid less the sale total of 100 leaves the advance of 30.
    EXPECT_EQ(cell(0, 4), "Advance Paid: ৳ 30");
    EXPECT_EQ(cell(1, 4), "Due: ৳ 1,500");
    ASSERT_TRUE(screen.waitForText("Receivable:"));
    screen.shot("party_details_transactions_en");

    // The opening row is tried first, while the list is still empty, so an entry added by it
    // cannot be confused with the sale's.
    view(1);
    EXPECT_TRUE(opened.empty()) << "an opening row opens nothing";
    view(0);
    // Checked without waiting, so the sale must be read and its route requested before the press
    // returns.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "sale_details");
    EXPECT_EQ(*opened[0].extras.get<QString>("entry"), "sale s-1");
    view(0);
    ASSERT_EQ(opened.size(), 2u) << "viewed again, opened again";
    // Two views but one read: the second must reuse the sale that the first one loaded.
    EXPECT_EQ(saleReads, 1);
}

TEST_F(PartyDetailsPageTest, BothTabsReadInBangla) {
    open("p-1");
    // Switched after the page is built, so the texts already on screen have to change too, not
    // just those created later.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText("মোট বিক্রয়"));
    ASSERT_TRUE(screen.waitForText("পেমেন্ট রিসিভ"));
    screen.shot("party_details_info_bn");
    // The listed words may stay in English, most of them because they come from the stored party
    // and not from the interface. Any other English word left in the window fails the test.
    QStringList left = testing_support::englishLeftovers(&window, {"Karim", "Dhaka", "Pays", "on", "Friday", "N/A"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    page->tabs()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    EXPECT_EQ(page->tabs()->tabText(0), "তথ্য");
    EXPECT_EQ(page->tabs()->tabText(1), "লেনদেন সমূহ");
    ASSERT_TRUE(screen.waitForText("প্রাপ্য:"));
    EXPECT_EQ(page->transactionsTable()->view()->model()->headerData(1, Qt::Horizontal).toString(), "লেনদেনের ধরণ");
    // Row 1 is the opening entry, which read "Due: ৳ 1,500" in English. Only the translated start
    // is checked, so the way the amount is written does not matter.
    EXPECT_TRUE(cell(1, 4).startsWith("বাকি"));
    screen.shot("party_details_transactions_bn");
    left = testing_support::englishLeftovers(&window, {"Karim", "SN", "sale", "customer", "opening"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
}

}  // namespace
}  // namespace party_details_page_test
