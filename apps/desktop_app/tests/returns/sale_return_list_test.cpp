// The sale return list, details and total list: search and filter, the items text, the delete
// (its money rows read first), the totals by kind and period, and the pages driven through their
// widgets with the menu's rights.
#include "returns_fixture.h"

#include "returns/state/sale_return_list_cubits.h"
#include "returns/ui/sale_return_list_pages.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/page_actions.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace returns;
using namespace returns_test;
using testing_support::pressRowAction;
using testing_support::waitUntil;

namespace {

// Shared ground of the list tests. GoogleTest builds a new fixture object for each test, so a test
// starts with its own database and sees only the returns it saves itself. The page tests below
// derive from it and reuse its helpers.
class SaleReturnListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second customer starts as a copy of Karim with id, name and phone replaced, so a
        // search by name or phone has two customers to tell apart.
        parties::Party rahim = karim();
        rahim.id = "cu-2";
        rahim.partyName = "Rahim Store";
        rahim.mobileNumber = "01899999999";
        testing_support::seedRows(*db.database.client, parties::toPartyData(rahim));
        // Emptied after the seeding, so rows found in ps_crud later come from what the test itself
        // does.
        db.database.sql("DELETE FROM ps_crud");
    }
    // A return of one quick line of `total`, refunded `paid`, on day `day` of the fixture's time.
    void saveReturn(const QString& no, double total, double paid, int day, const QString& customerId = "cu-1") {
        // One line with quantity 1 and price `total`, so the return's total is simply `total`,
        // with no discount or charge to reckon with.
        SaleReturnDraft d = draft({quickLine("line-" + no, 1, total)}, {}, paid);
        d.returnNo = no;
        // The cast makes the product 64-bit. As a plain int it would overflow from day 25 on,
        // since 25 × 86,400,000 is more than 2,147,483,647.
        d.returnDate = kDay0 + qint64(day) * 86'400'000;
        // draft() already carries a customer, whose fields are overwritten here. The id alone
        // decides the name: cu-g becomes the walk-in customer without a phone, and other ids
        // become Rahim.
        if (customerId != "cu-1") {
            d.customer->id = customerId;
            d.customer->partyName = customerId == "cu-g" ? "General Customer" : "Rahim Store";
            d.customer->mobileNumber = customerId == "cu-g" ? "N/A" : "01899999999";
        }
        // A failing ASSERT leaves only this helper, not the test that called it, so the return
        // number is printed to show which save went wrong.
        ASSERT_TRUE(db.repository.saveNewSaleReturn(d).ok()) << no.toStdString();
    }
    // Three returns: paid in full, owed, overpaid.
    void saveThree() {
        // What remains to be paid is 0, 120 and -30, so SR-1 and SR-3 count as paid and SR-2 as
        // due. The days put SR-3 at row 0, SR-2 at row 1 and SR-1 at row 2, newest first. The
        // tests rely on these rows and on the total of 270, so a change here reaches nearly all of
        // them.
        saveReturn("SR-1", 100, 100, 0);
        saveReturn("SR-2", 120, 0, 1);
        saveReturn("SR-3", 50, 80, 2, "cu-2");
    }
    // Keeps the order of the list, so comparing with its result checks the sorting along with the
    // content.
    static QStringList numbers(const std::vector<SaleReturn>& list) {
        QStringList out;
        for (const SaleReturn& r : list) out << r.returnNo;
        return out;
    }

    // Milliseconds since the epoch, the unit of returnDate. Saved returns lie whole multiples of
    // 24 hours after it.
    static constexpr qint64 kDay0 = 1'700'000'000'000;
    ReturnDatabase db;
    // Must stay below `db`: members are initialised in the order they are declared, and this one
    // is built from the client inside `db`.
    books::TransactionRepository transactions{*db.database.client};
};

// The list's rules over the whole list as the old whole-list watch held it: newest first; the
// lower-cased customer name, else phone, else return number holds the lower-cased text; due keeps
// a remainder (total − paid) above 0, paid one of 0 or less.
QStringList byTheOldRules(const std::vector<SaleReturn>& all, uikit::OptionKey filter, const QString& text) {
    // The result keeps the order of `all` and sorts nothing, so the caller has to pass the list
    // newest first.
    QStringList out;
    const QString lower = text.toLower();
    for (const SaleReturn& r : all) {
        // A return without a customer gets an empty name and phone, so a text can find it by its
        // return number only.
        const QString name = r.customer ? r.customer->partyName.toLower() : QString();
        const QString phone = r.customer ? r.customer->mobileNumber.toLower() : QString();
        // contains() looks for plain text, so % and _ stand for themselves here. One hit in name,
        // phone or number is enough to keep the return.
        if (!lower.isEmpty() && !name.contains(lower) && !phone.contains(lower) && !r.returnNo.toLower().contains(lower))
            continue;
        // A missing paid amount counts as 0, which leaves the whole total due.
        const double remainder = r.totalAmount - r.totalPaid.value_or(0);
        // The two filters split the list with no overlap: SR-3 with 50 − 80 = -30 is paid, SR-2
        // with 120 − 0 = 120 is due, and a remainder of exactly 0 is paid. Any other filter key
        // lets the return through.
        if (filter == uikit::OptionKey::due && !(remainder > 0)) continue;
        if (filter == uikit::OptionKey::paid && !(remainder <= 0)) continue;
        out << r.returnNo;
    }
    return out;
}

// Sends each filter and text through the cubit's paged reading and through byTheOldRules over the
// complete list, then compares rows, order, count and sum. The expected values are worked out from
// the stored returns, so a new case needs only its filter and text.
TEST_F(SaleReturnListTest, ThePagedListShowsWhatTheOldRulesShowedWithItsCountAndSum) {
    saveThree();
    // Letters beyond ASCII, the LIKE wildcards taken literally, and two returns of one day.
    parties::Party emile = karim();
    emile.id = "cu-3";
    // The capital É has to be found by a small é. A search that folds only ASCII letters would
    // miss this name.
    emile.partyName = "ÉMILE Bazar";
    emile.mobileNumber = "01555000111";
    testing_support::seedRows(*db.database.client, parties::toPartyData(emile));
    saveReturn("SR-5%", 30, 0, 3, "cu-3");
    // Shares its day with SR-5%, so the paged list must also break a tie in the same order as the
    // complete list. Its underscore makes it the one hit for the text "_", which as a wildcard
    // would match every return.
    saveReturn("SR_6", 40, 40, 3);
    // Nothing billed and nothing paid leaves a remainder of 0, the border case that belongs to
    // paid.
    saveReturn("SR-7", 0, 0, 4);
    std::optional<std::vector<SaleReturn>> whole;
    // The callback writes to `whole` by reference. `whole` is declared first and so is destroyed
    // after the watch.
    auto wholeWatch = db.repository.watchSaleReturns(kBusiness, {}, [&](const auto& list) { whole = list; });
    ASSERT_TRUE(waitUntil([&] { return whole && whole->size() == 6; }));

    SaleReturnListCubit cubit(db.repository, transactions, kBusiness);
    // The first load arrives through the event loop, so the state is read only once the revision
    // has moved past 0.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().revision > 0; }));
    EXPECT_EQ(cubit.state().status, SaleReturnListStatus::success);
    struct Case {
        uikit::OptionKey filter;
        QString text;
    };
    // Neighbouring cases differ in filter or text, so each call asks for something new. Examples
    // of what they expect: due alone gives SR-5% and SR-2, "0189" finds Rahim's phone and so SR-3,
    // and "nobody" must give an empty list with count and sum 0.
    const Case cases[] = {
        {uikit::OptionKey::due, ""},        {uikit::OptionKey::paid, ""},    {uikit::OptionKey::all, ""},
        {uikit::OptionKey::all, "RAHIM"},   {uikit::OptionKey::all, "0189"}, {uikit::OptionKey::all, "sr-2"},
        {uikit::OptionKey::paid, "karim"},  {uikit::OptionKey::all, "émile"}, {uikit::OptionKey::due, "bazar"},
        {uikit::OptionKey::all, "5%"},      {uikit::OptionKey::all, "_"},    {uikit::OptionKey::all, "nobody"},
        {uikit::OptionKey::paid, "sr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(int(c.filter)));
        // Noted before the call, because status is already success from the load before. Only a
        // higher generation shows that the rows belong to this filter and not to the previous
        // case.
        const quint64 generation = cubit.state().generation;
        cubit.filterSaleReturns(c.filter, c.text);
        ASSERT_TRUE(waitUntil([&] { return cubit.state().generation > generation; }));
        const QStringList expected = byTheOldRules(*whole, c.filter, c.text);
        QStringList rows;
        // Offset 0 and a limit of 100, well above the six returns, read the whole filtered list in
        // one go.
        for (const SaleReturnListItem& item : cubit.readRows(0, 100)) rows << item.row.returnNo;
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(cubit.state().summary.count, expected.size());
        double sum = 0;
        // Adds up the full totals of the expected returns, whatever was paid on them. Returns are
        // matched by number, so numbers must stay unique within the test.
        for (const SaleReturn& r : *whole)
            if (expected.contains(r.returnNo)) sum += r.totalAmount;
        EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), sum);
        // The two flags are independent: the text alone decides isSearching and the filter alone
        // decides isFiltered.
        EXPECT_EQ(cubit.state().isSearching, !c.text.isEmpty());
        EXPECT_EQ(cubit.state().isFiltered, c.filter != uikit::OptionKey::all);
    }
    // A page from an offset, with the items of its returns.
    cubit.filterSaleReturns(uikit::OptionKey::all, "");
    // The last case, paid with "sr", shows four returns, so a count of 6 proves that the cleared
    // filter has taken effect.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 6; }));
    // Skips one row and takes two, so page[0] is the second return of the full list and is
    // compared with index 1 below.
    const auto page = cubit.readRows(1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].row.returnNo, byTheOldRules(*whole, uikit::OptionKey::all, "").at(1));
    EXPECT_EQ(page[0].items, saleReturnItemsText((*whole)[1]));
    // Checks the text itself, since the comparison above would also hold if both sides were empty.
    EXPECT_TRUE(page[0].items.endsWith(") Product pr-box")) << page[0].items.toStdString();
}

// Follows one cubit through a filter with text, the same filter without text, a return saved
// meanwhile and no filter at all. The count and sum must keep up at each step without a new cubit.
TEST_F(SaleReturnListTest, AFilteredListFollowsNewReturnsAndKeepsItsFilterWhenTheSearchIsCleared) {
    saveThree();
    SaleReturnListCubit cubit(db.repository, transactions, kBusiness);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 3; }));
    EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), 270);
    // Reads the rows afresh on each call. Call it after waiting for the count, or it may still
    // give the list from before the change.
    const auto shown = [&] {
        QStringList out;
        for (const SaleReturnListItem& item : cubit.readRows(0, 100)) out << item.row.returnNo;
        return out;
    };
    // SR-1 is the only return that is both paid and Karim's: SR-2 is his but due, SR-3 is paid but
    // Rahim's.
    cubit.filterSaleReturns(uikit::OptionKey::paid, "karim");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 1; }));
    // Each call replaces both filter and text, so the filter must be passed again when only the
    // text is cleared.
    cubit.filterSaleReturns(uikit::OptionKey::paid, "");
    // Both flags are checked without waiting: they change within the call, while the rows and the
    // count follow later.
    EXPECT_TRUE(cubit.state().isFiltered);
    EXPECT_FALSE(cubit.state().isSearching);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 2; }));
    EXPECT_EQ(shown(), (QStringList{"SR-3", "SR-1"}));
    // SR-1 and SR-3 count with their totals, 100 + 50 = 150, not with the 180 paid on them.
    EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), 150);
    // A new paid return shows up in the filtered list by itself.
    saveReturn("SR-4", 10, 10, 3);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 3; }));
    EXPECT_EQ(shown(), (QStringList{"SR-4", "SR-3", "SR-1"}));
    EXPECT_DOUBLE_EQ(cubit.state().shownTotal(), 160);
    cubit.filterSaleReturns(uikit::OptionKey::all, "");
    // The fourth is SR-2, the due return that the paid filter had held back.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 4; }));
}

TEST(SaleReturnItems, EveryLineWithAProductAsQuantityUnitAndNameCutAtThirty) {
    SaleReturn r;
    SaleReturnLine boxes = invoiceLine("l-1", 2, 10);
    boxes.product = product("pr-1", "un-box");
    boxes.product->name = "Tea";
    boxes.unit->shortName = "box";
    QuickSaleReturnLine pieces = quickLine("l-2", 1.5, 10);
    pieces.product = product("pr-2", "un-pcs");
    pieces.product->name = "Milk";
    pieces.unit->shortName = "pc";
    // Never gets a product, so it must be missing from the text, without leaving an empty entry or
    // a stray comma.
    QuickSaleReturnLine service = quickLine("l-3", 1, 10);
    r.lines = std::vector<ReturnLine>{boxes, pieces, service};
    // Quantities print without needless decimals, 2 and 1.5. The text has 26 characters and so
    // stays uncut.
    EXPECT_EQ(saleReturnItemsText(r), "(2 box) Tea, (1.5 pc) Milk");
    pieces.product->name = "Condensed Milk Tin";
    // The vector holds copies, so renaming `pieces` changes nothing until the lines are built
    // again.
    r.lines = std::vector<ReturnLine>{boxes, pieces};
    // The cut falls after 30 characters and the dots come on top: "(2 box) Tea, " is 13, "(1.5 pc)
    // " is 9 and "Condense" is 8.
    EXPECT_EQ(saleReturnItemsText(r), "(2 box) Tea, (1.5 pc) Condense...");
}

// Covers a delete in three situations: it works, the return is already gone, and its money rows
// cannot be read. In the last case the return must stay complete, so the reading has to come
// before the first row is deleted.
TEST_F(SaleReturnListTest, ADeleteTakesTheMoneyRowsWithItAndAFailedReadDeletesNothing) {
    saveThree();
    SaleReturnListCubit cubit(db.repository, transactions, kBusiness);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 3; }));
    // Takes the id from the list row and reads the full return by it. The callback runs before
    // readSaleReturn comes back, so `read` can be returned at once; it stays empty when the read
    // fails.
    const auto whole = [&](int row) {
        std::optional<SaleReturn> read;
        cubit.readSaleReturn(cubit.readRows(row, 1).at(0).row.id, [&](const SaleReturn& r) { read = r; });
        return read;
    };
    // Row 2 is SR-1, the oldest. Its refund of 100 gives it a money row to lose.
    const std::optional<SaleReturn> first = whole(2);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->returnNo, "SR-1");
    ASSERT_TRUE(first->lines && first->lines->size() == 1) << "read whole";
    // Counted before the delete, so the check below needs only the difference of one row for SR-1.
    const int moneyRows = db.count("transaction");
    cubit.removeSaleReturn(*first);
    // Status, message and tables are checked straight after the call, as the delete finishes
    // within it. The count in the summary comes through the list's own refresh and has to be
    // waited for.
    EXPECT_EQ(cubit.state().status, SaleReturnListStatus::success);
    EXPECT_EQ(cubit.state().message, "Karim Delete Successfully");
    EXPECT_EQ(db.count("transaction"), moneyRows - 1);
    EXPECT_FALSE(db.ids("sale_returns").contains(first->id));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().summary.count == 2; }));

    // A return gone meanwhile is not handed on.
    bool handed = false;
    // Uses the id kept from before the delete. The callback must stay silent, and the state
    // reports the failure instead.
    cubit.readSaleReturn(first->id, [&](const SaleReturn&) { handed = true; });
    EXPECT_FALSE(handed);
    EXPECT_EQ(cubit.state().status, SaleReturnListStatus::failure);
    EXPECT_EQ(cubit.state().message, "Couldn't read Sale Return!");

    // The money rows cannot be read: nothing goes.
    const std::optional<SaleReturn> next = whole(0);
    ASSERT_TRUE(next);
    // The row counts of the return tables; the checks below use index 0 for sale_returns and index
    // 2 for the quick lines.
    const std::vector<int> before = db.returnRowCounts();
    // Without this table the money rows cannot be read, which forces the failure before anything
    // has been deleted.
    db.database.sql("DROP TABLE transaction_detail");
    cubit.removeSaleReturn(*next);
    EXPECT_EQ(cubit.state().status, SaleReturnListStatus::failure);
    EXPECT_FALSE(cubit.state().message.isEmpty());
    EXPECT_EQ(db.count("sale_returns"), before[0]);
    EXPECT_EQ(db.count("sale_return_details_quick"), before[2]);
}

// Runs the total list through its three kinds, then one customer, then a period, looking at both
// the returns shown and the amount that belongs to the kind.
TEST_F(SaleReturnListTest, TotalsSumByKindWithinThePeriodWhileTheDateWiseFilterIsOn) {
    saveThree();
    struct Case {
        SaleReturnType type;
        QStringList shown;
        double total;
    };
    // Paid 100, 0, 80 on totals 100, 120, 50.
    const Case cases[] = {
        {SaleReturnType::all, {"SR-3", "SR-2", "SR-1"}, 270},
        {SaleReturnType::cash, {"SR-3", "SR-1"}, 180},
        {SaleReturnType::due, {"SR-2"}, 120},
    };
    const uikit::DateRange none{};
    for (const Case& c : cases) {
        // The kind is fixed when the cubit is built, so each case needs a cubit of its own.
        TotalSaleReturnListCubit cubit(db.repository, kBusiness, c.type, none, false, std::nullopt, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return numbers(cubit.state().saleReturns) == c.shown; }))
            << numbers(cubit.state().saleReturns).join(",").toStdString();
        EXPECT_DOUBLE_EQ(totalSaleReturnAmount(c.type, cubit.state().saleReturns), c.total);
    }
    // One customer only.
    TotalSaleReturnListCubit rahims(db.repository, kBusiness, SaleReturnType::all, none, false, QString("cu-2"),
                                    std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return numbers(rahims.state().saleReturns) == QStringList{"SR-3"}; }));

    // A day picked as the range ends at the last moment of that day; off lists every day again.
    const QDateTime day1(QDateTime::fromMSecsSinceEpoch(kDay0 + 86'400'000).date(), QTime(0, 0));
    // Here the range begins and ends at the same midnight, so no return falls into it even though
    // its day is the right one.
    TotalSaleReturnListCubit cubit(db.repository, kBusiness, SaleReturnType::all, {day1, day1}, true, std::nullopt,
                                   std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().saleReturns.empty(); }));
    // The same pair given as a picked range: its end moves to the end of the day, and SR-2 comes
    // into view.
    cubit.loadCustomRange({day1, day1});
    EXPECT_EQ(cubit.state().dateRange.to, uikit::endOfDay(day1));
    ASSERT_TRUE(waitUntil([&] { return numbers(cubit.state().saleReturns) == QStringList{"SR-2"}; }));
    // Only the flag is switched. All three returns come back while the range stays in the state.
    cubit.setDateWiseFilter(false);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().saleReturns.size() == 3; }));
    EXPECT_EQ(cubit.state().dateRange.to, uikit::endOfDay(day1)) << "the range is kept";
}

// Adds a window and records what the pages ask for. Opening a route or printing only fills
// `opened` or `printed`, so a test can check the request without a real navigation or printer.
class SaleReturnListPagesTest : public SaleReturnListTest {
protected:
    // Builds the list page over a cubit of its own and shows it in the window. Call it after
    // saving the returns a test starts with, and wait for the rows, which load through the event
    // loop.
    SaleReturnListPage* listPage(core::MenuPermission permission, bool printing = false) {
        SaleReturnPageActions actions;
        actions.open = [this](const QString& route, const std::optional<SaleReturn>& r, const core::MenuPermission&) {
            opened.push_back({route, r});
        };
        // Without `printing` the hook stays empty, which the page takes as having no printing to
        // offer.
        if (printing) actions.print = [this](const SaleReturn& r) { printed.push_back(r); };
        auto* page = new SaleReturnListPage(std::make_unique<SaleReturnListCubit>(db.repository, transactions, kBusiness),
                                            permission, std::move(actions), &window);
        page->resize(window.size());
        window.show();
        return page;
    }
    // Reads the display text from the model, so a cell can be checked even when it is scrolled out
    // of view.
    QString cell(uikit::FlexTable* table, int row, int column) {
        return table->model()->data(table->model()->index(row, column), Qt::DisplayRole).toString();
    }
    QString banner() { return testing_support::currentBannerText(&window); }
    void confirm() { testing_support::confirmOverlay(screen, &window); }
    static core::MenuPermission rights(bool write, bool remove) { return testing_support::readRights(write, remove); }

    struct Opened {
        QString route;
        std::optional<SaleReturn> saleReturn;
    };
    // One entry for each route a page asked for, in order. It stays empty when a missing right
    // stops the action.
    std::vector<Opened> opened;
    std::vector<SaleReturn> printed;
    // Parent of the pages, declared after `opened` and `printed` so that it is destroyed first,
    // together with any page left in it. The hooks of those pages write to these lists, and their
    // cubits use the database of the base class, which goes last.
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("returns")};

    void SetUp() override {
        // Must run first, as it seeds Rahim, whom saveThree() needs.
        SaleReturnListTest::SetUp();
        window.resize(1366, 800);
    }
};

// Walks through the list as a user without write or delete right: viewing works, editing and
// deleting are stopped with a message, and the search narrows the rows.
TEST_F(SaleReturnListPagesTest, RowsShowTheReturnsAndTheActionsFollowTheRights) {
    saveThree();
    SaleReturnListPage* page = listPage(rights(false, false));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->table()->model(), 3); }));
    EXPECT_EQ(cell(page->table(), 0, 1), "SR-3");
    EXPECT_EQ(cell(page->table(), 0, 2), "Rahim Store");
    // SR-3 is overpaid, 80 on 50, and still reads Paid, because only a remainder above 0 is due.
    EXPECT_EQ(cell(page->table(), 0, 6), "Paid");
    EXPECT_EQ(cell(page->table(), 1, 6), "Due");
    // Paid is green and Due red, as on the details and the total list.
    auto tone = [&](int row) {
        return page->table()->model()->data(page->table()->model()->index(row, 6), uikit::KitTableModel::BadgeToneRole);
    };
    EXPECT_EQ(tone(0).toInt(), int(uikit::ConditionTextType::positive));
    EXPECT_EQ(tone(1).toInt(), int(uikit::ConditionTextType::negative));
    // The header shows the sum over the whole list, 100 + 120 + 50.
    EXPECT_TRUE(page->header()->badge()->text().contains(QStringLiteral("270"))) << page->header()->badge()->text().toStdString();
    screen.shot(QStringLiteral("sale_return_list"));

    pressRowAction(page->table(), 1, "View");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "sale_return_details");
    EXPECT_EQ(opened[0].saleReturn->returnNo, "SR-2");
    pressRowAction(page->table(), 1, "Edit");
    // Still the one entry from View, so Edit has not reached the open hook.
    EXPECT_EQ(opened.size(), 1u) << "no write right: nothing opens";
    ASSERT_TRUE(waitUntil([&] { return banner() == "You don't have edit access!"; })) << banner().toStdString();
    // Without the delete right the permission alert shows and nothing asks.
    pressRowAction(page->table(), 1, "Delete");
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Permission Required!")));
    // The alert is an overlay too, so an open overlay alone proves little. The missing Yes button
    // shows that no delete was offered for confirmation.
    EXPECT_EQ(uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("confirmationYes"), nullptr);
    uikit::ModalOverlay::closeTopOverlay(&window);
    EXPECT_EQ(db.count("sale_returns"), 3);

    // Typing a search narrows the rows; nothing found shows the searching empty view.
    screen.typeInto(page->header()->searchField(), QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return page->emptyView()->isVisible() || page->table()->model()->rowCount() == 0; }));
    EXPECT_FALSE(page->table()->isVisible());
}

// Print appears in the row menu only when the right and the hook are both there; taking away
// either one removes it.
TEST_F(SaleReturnListPagesTest, PrintIsOfferedWithThePrintRightAndHandsOnTheWholeReturn) {
    saveThree();
    struct Case {
        const char* name;
        bool printRight, hook, offered;
    };
    const Case cases[] = {{"right and hook", true, true, true},
                          {"no print right", false, true, false},
                          {"no printing hook", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MenuPermission permission = rights(false, false);
        permission.isPrint = c.printRight;
        printed.clear();
        SaleReturnListPage* page = listPage(permission, c.hook);
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->table()->model(), 3); }));
        EXPECT_EQ(page->table()->rowActionNames(1).contains(QStringLiteral("Print")), c.offered);
        if (c.offered) {
            pressRowAction(page->table(), 1, "Print");
            ASSERT_TRUE(waitUntil([&] { return printed.size() == 1; }));
            EXPECT_EQ(printed[0].returnNo, "SR-2");
            // The hook must get the return with its lines, which a printed invoice needs, and not
            // just the fields of the list row.
            EXPECT_TRUE(printed[0].lines.has_value() && !printed[0].lines->empty()) << "read whole, with its lines";
        }
        // Removed at once so that the window holds one page at a time and the next case starts
        // without the old one.
        delete page;
    }
}

TEST_F(SaleReturnListPagesTest, TheDetailsPrintInvoiceFollowsThePrintRight) {
    saveThree();
    SaleReturnListPage* list = listPage(rights(false, false));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(list->table()->model(), 3); }));
    pressRowAction(list->table(), 0, "View");
    ASSERT_EQ(opened.size(), 1u);
    // Copied out before the list page is deleted. Row 0 makes it SR-3, read whole through View, so
    // the details page gets a return as the app would hand it on.
    const SaleReturn r = *opened[0].saleReturn;
    delete list;
    for (bool canPrint : {false, true}) {
        SCOPED_TRACE(canPrint ? "may print" : "may not print");
        core::MenuPermission permission = rights(false, false);
        permission.isPrint = canPrint;
        printed.clear();
        auto* page = new SaleReturnDetailsPage(
            r, permission, {}, [this](const SaleReturn& shown) { printed.push_back(shown); }, &window);
        page->resize(window.size());
        page->show();
        // With a hook the button is there even without the right, only disabled. The row menu of
        // the list leaves Print out instead.
        ASSERT_TRUE(page->printButton());
        ASSERT_TRUE(waitUntil([&] { return page->printButton()->isVisible(); }));
        EXPECT_EQ(page->printButton()->text(), QStringLiteral("Print Invoice"));
        EXPECT_EQ(page->printButton()->isEnabled(), canPrint);
        // A disabled button takes no click.
        QTest::mouseClick(page->printButton(), Qt::LeftButton);
        // Lets a print that should not happen come through first, because waiting for 0 prints
        // would succeed at once.
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return printed.size() == (canPrint ? 1u : 0u); }));
        if (canPrint) {
            EXPECT_EQ(printed[0], r);
        }
        delete page;
    }
    // Without a printing hook there is no button.
    auto* bare = new SaleReturnDetailsPage(r, rights(false, false), {}, {}, &window);
    EXPECT_EQ(bare->printButton(), nullptr);
    delete bare;
}

TEST_F(SaleReturnListPagesTest, EditOpensTheEntryAndDeleteAsksThenRemovesTheReturn) {
    saveThree();
    SaleReturnListPage* page = listPage(rights(true, true));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->table()->model(), 3); }));
    // Row 2 is SR-1, the oldest of the three.
    pressRowAction(page->table(), 2, "Edit");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "sale_return_entry");
    EXPECT_EQ(opened[0].saleReturn->returnNo, "SR-1");

    pressRowAction(page->table(), 2, "Delete");
    // The question names the return number, so the user sees which return is about to go. The
    // database is touched only after the confirmation.
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Delete Return No: SR-1?")));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->table()->model(), 2); }));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Karim Delete Successfully")));
    EXPECT_EQ(db.count("sale_returns"), 2);
}

// Builds a return in memory, without the database, and checks the columns and sums of the details
// page, first in English and then in Bangla.
TEST_F(SaleReturnListPagesTest, TheDetailsShowLinesChargesAndTheRefundState) {
    // Two lines, the first with a discount, and a 10 % charge on the 500 of the lines.
    SaleReturnLine first = invoiceLine("rl-1", 2, 200);
    first.discountAmount = 20;
    QuickSaleReturnLine second = quickLine("rl-2", 1, 120);
    second.vat = 10;
    SaleReturn r;
    r.returnNo = "SR-9";
    r.returnDate = kDay0;
    // Set by hand and not the sum of the lines and charges, so the test can tell a stored total
    // from one the page works out itself.
    r.totalAmount = 550;
    r.totalPaid = 600;
    r.customer = karim();
    r.payMode = payMode("pm-cash", "Cash");
    r.lines = std::vector<ReturnLine>{first, second};
    SaleReturnAdditionalCharge tenPercent = charge("c-1", "ac-1", 10);
    tenPercent.additionalCharge = settings::AdditionalCharge{.id = "ac-1", .name = "Delivery", .isPercentage = true};
    // A percentage above 100 is worth 0 in the summary, yet its row stays with name and
    // percentage.
    SaleReturnAdditionalCharge tooMuch = charge("c-2", "ac-2", 150);
    tooMuch.additionalCharge = settings::AdditionalCharge{.id = "ac-2", .name = "Packing", .isPercentage = true};
    r.additionalCharges = std::vector<SaleReturnAdditionalCharge>{tenPercent, tooMuch};
    auto* page = new SaleReturnDetailsPage(r, rights(false, false), {}, {}, &window);
    page->resize(window.size());
    window.show();
    ASSERT_TRUE(page->linesTable());
    auto* model = page->linesTable()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // The first line has a discount: Discount and Total Amount columns, no VAT column.
    EXPECT_EQ(model->columnCount(), 8);
    EXPECT_EQ(cell(page->linesTable(), 0, 2), "INV-1");
    EXPECT_EQ(cell(page->linesTable(), 1, 2), "") << "a quick line has no invoice";
    const QLocale locale = uikit::currentLocale();
    // Formats with the locale the page uses, so the expected texts hold whatever its digits and
    // separators are.
    const auto taka = [&](double v) { return uikit::formatTakaAmount(v, locale); };
    // The price is (2 × 200 − 20) + (120 + 10 % VAT) = 380 + 132 = 512, and the delivery charge is
    // 10 % of that, 51.2. The bill is the stored total of 550, not 512 + 51.2. Paid 600 on 550
    // leaves 50, which is labelled as an advance.
    const QList<QPair<QString, QString>> want = {
        {"Price Amount", taka(512)},
        {"Delivery (10%)", "+" + taka(51.2)},
        {"Packing (150%)", "+" + taka(0)},
        {"Bill Amount (Discount & Additional charged)", taka(550)},
        {"Paid Amount", taka(600)},
        {"Advance", taka(50)},
        {"Payment Method", "Cash"},
    };
    EXPECT_EQ(page->summaryRows(), want);
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Paid")));
    screen.shot(QStringLiteral("sale_return_details"));
    // The language is one setting for the whole process. It is switched before the second page is
    // built and set back at the end, or later tests would read Bangla texts.
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    auto* bangla = new SaleReturnDetailsPage(r, rights(false, false), {}, {}, &window);
    bangla->resize(window.size());
    // Hidden first, so the wait for the text and the picture find only the Bangla page.
    page->hide();
    bangla->show();
    ASSERT_TRUE(screen.waitForText(QStringLiteral("দামের পরিমাণ")));
    screen.shot(QStringLiteral("sale_return_details_bn"));
    uikit::LanguageController::instance().setLanguage(uikit::Language::english);
}

// Opens the total list once in English and once in Bangla, then the main list in Bangla with a
// walk-in customer added.
TEST_F(SaleReturnListPagesTest, TheTotalsByKindAndTheListInBangla) {
    saveThree();
    // Builds a total list of one kind with no period and no customer, so only the kind narrows the
    // rows. The caller hides the page before showing the next one.
    const auto totalsPage = [this](SaleReturnType type) {
        auto* totals = new TotalSaleReturnListPage(
            std::make_unique<TotalSaleReturnListCubit>(db.repository, kBusiness, type, uikit::DateRange{}, false,
                                                       std::nullopt, std::nullopt),
            SaleReturnPageActions{}, &window);
        totals->resize(window.size());
        totals->show();
        return totals;
    };
    TotalSaleReturnListPage* due = totalsPage(SaleReturnType::due);
    ASSERT_TRUE(waitUntil([&] { return due->table()->model()->rowCount() == 1; }));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Total Sales Return In Due")));
    EXPECT_EQ(cell(due->table(), 0, 1), "Karim");
    EXPECT_EQ(cell(due->table(), 0, 4), "Due");
    EXPECT_TRUE(due->card()->amountLabel()->text().contains(QStringLiteral("120"))) << due->card()->amountLabel()->text().toStdString();
    EXPECT_FALSE(due->card()->checkBox()->isChecked()) << "no period given: the date-wise filter is off";
    screen.shot(QStringLiteral("total_sale_return"));
    due->hide();

    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    TotalSaleReturnListPage* cash = totalsPage(SaleReturnType::cash);
    ASSERT_TRUE(waitUntil([&] { return cash->table()->model()->rowCount() == 2; }));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("মোট বিক্রয় ফেরত নগদে বিক্রি")));
    screen.shot(QStringLiteral("total_sale_return_bn"));
    cash->hide();
    // The customer has to exist before a return is saved for it.
    db.seedWalkInCustomer("cu-g", "General Customer");
    // Day 3 makes it the newest, so it takes row 0 and moves the others down by one; the due SR-2
    // is now at row 2.
    saveReturn("SR-4", 30, 30, 3, "cu-g");
    SaleReturnListPage* page = listPage(rights(true, true));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(page->table()->model(), 4); }));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("মোট বিক্রয় ফেরত")));
    EXPECT_EQ(cell(page->table(), 2, 6), "বাকি");
    // The walk-in customer reads in Bangla; a named one as stored.
    EXPECT_EQ(cell(page->table(), 0, 2), "সাধারণ গ্রাহক");
    EXPECT_EQ(cell(page->table(), 1, 2), "Rahim Store");
    screen.shot(QStringLiteral("sale_return_list_bn"));
    uikit::LanguageController::instance().setLanguage(uikit::Language::english);
}

}  // namespace
