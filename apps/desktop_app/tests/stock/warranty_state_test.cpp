// The warranty screens' rules without a display: the sale search by serial, the entry's choices
// and save (F13), the list's filter and delete, the details' steps and messages, the dialogs' checks.
#include "stock/state/warranty_dialog_rules.h"
#include "stock/state/warranty_entry_cubit.h"
#include "stock/state/warranty_list_cubit.h"
#include "warranty_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using namespace warranty_test;

namespace {

// Checks the rules at two levels: plain functions get hand-built sales, flags and dates, while the
// cubits run over a temporary database with one sold serial. A cubit's action sets its status and
// message before it returns, so tests read those at once; changed rows come back later through the
// cubit's subscription and are waited for. Clocks and "today" are passed in where a result depends
// on them, which keeps the expected values fixed.
WarrantySaleLine lineWith(const QString& id, const QString& productId, const QStringList& serials,
                          const QStringList& warrantySerials = {}) {
    WarrantySaleLine line{.id = id, .productId = productId};
    // Both lists are set even when nothing goes into them, so a line built without serials holds
    // an empty list rather than no list.
    line.productSerials.emplace();
    for (const QString& s : serials) line.productSerials->push_back({.serialNo = s, .productId = productId});
    line.warranties.emplace();
    for (const QString& s : warrantySerials)
        line.warranties->push_back({.id = "w-" + s, .productId = productId, .productSerialNo = s});
    return line;
}

// The id is derived from the invoice number: INV-100 becomes s-INV-100. Distinct invoices
// therefore give distinct sales.
WarrantySale saleWith(const QString& invoice, std::vector<WarrantySaleLine> lines) {
    return WarrantySale{.id = "s-" + invoice, .invoiceNo = invoice, .lines = std::move(lines)};
}

TEST(WarrantySaleSearch, SerialTestsIgnoreLetterCaseAndAnExactSerialPicksItsSaleAtOnce) {
    const WarrantySale first = saleWith("INV-100", {lineWith("l1", "p1", {"A12"})});
    const WarrantySale second = saleWith("INV-200", {lineWith("l2", "p1", {"B7"}), lineWith("l3", "p2", {})});
    struct Case {
        const char* text;
        bool contain1, match1;
    };
    // With the serial A12, "a1" is contained but is not the whole serial, and "a12" is both. The
    // empty text is contained in a serial but equals none, so it must not pick a sale.
    const Case cases[] = {{"a1", true, false}, {"A12", true, true}, {"a12", true, true}, {"", true, false},
                          {"x", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(lineSerialsContain(first, c.text), c.contain1) << c.text;
        EXPECT_EQ(lineSerialsMatch(first, c.text), c.match1) << c.text;
    }
    EXPECT_FALSE(lineSerialsContain(WarrantySale{}, "")) << "no lines, no serial";

    const std::vector<WarrantySale> all{first, second};
    // The text b7 equals B7 apart from case, so the second sale comes back as the exact hit and
    // the suggestions stay empty.
    SaleSearchResult r = searchSalesForWarranty(all, "b7");
    ASSERT_TRUE(r.exact.has_value());
    EXPECT_EQ(r.exact->invoiceNo, "INV-200");
    EXPECT_TRUE(r.suggestions.empty());
    // No serial contains "inv-1", but the number INV-100 does and INV-200 does not. A partial
    // invoice number gives a suggestion, never an exact hit.
    r = searchSalesForWarranty(all, "inv-1");
    EXPECT_FALSE(r.exact);
    ASSERT_EQ(r.suggestions.size(), 1u);
    EXPECT_EQ(r.suggestions[0].invoiceNo, "INV-100");
    EXPECT_EQ(searchSalesForWarranty(all, "").suggestions.size(), 2u) << "an empty text lists every sale";
    EXPECT_EQ(searchSalesForWarranty(all, "a1").suggestions.size(), 1u) << "part of a serial";
}

class WarrantyEntryTest : public ::testing::Test {
protected:
    void SetUp() override { seedSoldSerial(*database.client); }
    // Waits until the seeded sale is loaded, so callers may use sales.front() straight away. The
    // clock is fixed at 1'700'000'000'000 ms, which makes the default warranty date predictable.
    // EXPECT is used because an ASSERT cannot leave a function that returns a value.
    std::unique_ptr<WarrantyEntryCubit> entry(bool canWrite = true) {
        auto cubit = std::make_unique<WarrantyEntryCubit>(salesSource, repository, kUser, kBusiness, canWrite,
                                                          [] { return qint64(1'700'000'000'000); });
        EXPECT_TRUE(testing_support::waitUntil([&] { return cubit->state().sales.size() == 1; }));
        return cubit;
    }
    // Callers read the columns by position, 0 for warranty_voucher_no up to 11 for
    // product_serial_no, so a change to the column order must be carried into their checks. An
    // empty table gives nullopt. There is no WHERE, so the table should hold one row at most.
    std::optional<QVariantList> stored() {
        return database.client->getFirstOrNull(
            "SELECT warranty_voucher_no, warranty_date, delivery_date, delivery_product_serial_no, is_delivery, "
            "is_claim, is_receive, claim_date, receive_date, sale_voucher_no, product_id, product_serial_no "
            "FROM product_warranty_details");
    }

    // The repositories refer to the database and the sales source refers to the sales repository,
    // so the declaration order is also the order in which they must be built.
    testing_support::TempAppDatabase database;
    sales::SaleRepository salesRepository{*database.client};
    sales::SaleWarrantySource salesSource{salesRepository};
    WarrantyRepository repository{*database.client};
};

TEST_F(WarrantyEntryTest, AnExactSerialChoosesSaleLineAndWarrantyAndAnotherLineDropsTheWarranty) {
    auto cubit = entry();
    EXPECT_EQ(cubit->state().warrantyDate.toMSecsSinceEpoch(), 1'700'000'000'000);
    // A copy, because the calls below replace the cubit's state while the test still needs the
    // sale's lines and warranties.
    const WarrantySale sale = cubit->state().sales.front();
    cubit->selectSaleBySerial(sale, "sn-abc");
    EXPECT_EQ(cubit->state().selectedSale->invoiceNo, "INV-1");
    EXPECT_EQ(cubit->state().selectedLine.id, "sd-1");
    EXPECT_EQ(cubit->state().selectedWarranty.id, "w-1");

    // F13: the warranty of one line never stays with another.
    cubit->selectSaleLine(lineWith("other", "p-2", {"Q1"}));
    EXPECT_FALSE(cubit->state().warrantyChosen());
    EXPECT_TRUE(cubit->state().lineChosen());

    // Line and warranty are chosen again first, so that the next call has something to clear. It
    // passes the same sale as before: even choosing that again starts the selection over, while
    // the sale's one line stays on offer.
    cubit->selectSaleLine(sale.lines->front());
    cubit->selectWarranty(sale.lines->front().warranties->front());
    cubit->selectSale(sale);
    EXPECT_FALSE(cubit->state().lineChosen()) << "another sale clears line and warranty";
    EXPECT_FALSE(cubit->state().warrantyChosen());
    EXPECT_EQ(cubit->state().lines.size(), 1u);

    // An exact serial on a line without warranty rows leaves the warranty empty: the save is refused.
    cubit->selectSaleBySerial(saleWith("INV-X", {lineWith("l1", "p-1", {"ZZ"})}), "zz");
    EXPECT_TRUE(cubit->state().lineChosen());
    EXPECT_FALSE(cubit->state().warrantyChosen());
    cubit->saveWarrantyEntry("");
    EXPECT_EQ(cubit->state().status, WarrantyEntryStatus::failure);
    EXPECT_EQ(cubit->state().message, "Couldn't Insert Warranty!");
    EXPECT_EQ(database.count("product_warranty_details"), 0);
}

TEST_F(WarrantyEntryTest, TheDeliveredSerialIsStoredOnlyWhileTheInstantReplacementIsOn) {
    struct Case {
        bool instant;
        const char* typed;
        qint64 deliveryDate;
        std::optional<QString> stored;
    };
    const qint64 date = QDateTime(QDate(2026, 3, 1), QTime(10, 30)).toMSecsSinceEpoch();
    // The first case keeps the spaces around NEW-1 as typed. The second has text but the switch
    // off, so no serial is stored and the delivery date is 0. The third has only spaces: the
    // serial is stored as null, yet the case still counts as delivered on the given date.
    const Case cases[] = {
        {true, " NEW-1 ", date, QString(" NEW-1 ")},
        {false, "NEW-1", 0, std::nullopt},
        {true, "   ", date, std::nullopt},
    };
    for (const Case& c : cases) {
        // Clears the row of the previous case, since stored() takes the first row it finds.
        database.sql("DELETE FROM product_warranty_details");
        auto cubit = entry();
        cubit->selectSaleBySerial(cubit->state().sales.front(), "SN-ABC");
        cubit->setWarrantyDate(QDateTime::fromMSecsSinceEpoch(date));
        // The switch is turned on before the case's own value is set, so the case with false tests
        // switching it off again and not just a switch never touched.
        cubit->setInstantReplacement(true);
        cubit->setInstantReplacement(c.instant);
        cubit->saveWarrantyEntry(c.typed);
        ASSERT_EQ(cubit->state().status, WarrantyEntryStatus::success) << cubit->state().message.toStdString();
        EXPECT_EQ(cubit->state().message, "Add successfully");
        const auto row = stored();
        ASSERT_TRUE(row) << c.typed;
        EXPECT_EQ(row->at(0).toString(), "w-1");
        EXPECT_EQ(row->at(1).toLongLong(), date);
        // With instant replacement the delivery date is the warranty date itself, so both columns
        // hold the same milliseconds; without it the column holds 0.
        EXPECT_EQ(row->at(2).toLongLong(), c.deliveryDate) << c.typed;
        // A null column read as text would look like an empty string, so null is tested first to
        // keep the two apart.
        EXPECT_EQ(row->at(3).isNull() ? std::nullopt : std::optional<QString>(row->at(3).toString()), c.stored)
            << c.typed;
        EXPECT_EQ(row->at(4).toBool(), c.instant);
        // An instant replacement counts as delivery only. Claim and receive stay unset with dates
        // of 0, and the case can still be claimed later.
        EXPECT_FALSE(row->at(5).toBool());
        EXPECT_FALSE(row->at(6).toBool());
        EXPECT_EQ(row->at(7).toLongLong(), 0);
        EXPECT_EQ(row->at(8).toLongLong(), 0);
        EXPECT_EQ(row->at(9).toString(), "INV-1");
        EXPECT_EQ(row->at(10).toString(), "p-1");
        EXPECT_EQ(row->at(11).toString(), "SN-ABC");
    }
}

// Sale, line and warranty are all chosen, so the missing right is the only reason left for the
// refusal.
TEST_F(WarrantyEntryTest, WithoutTheWriteRightTheSaveIsRefusedAndWritesNothing) {
    auto cubit = entry(false);
    cubit->selectSaleBySerial(cubit->state().sales.front(), "SN-ABC");
    cubit->saveWarrantyEntry("");
    EXPECT_EQ(cubit->state().status, WarrantyEntryStatus::failure);
    EXPECT_EQ(cubit->state().message, "You don't have write access!");
    EXPECT_EQ(database.count("product_warranty_details"), 0);
}

// Inherits the seeded database and the repository and adds ready-made cases, for the list and the
// details alike.
class WarrantyListTest : public WarrantyEntryTest {
protected:
    // Each step is written on its own flag, so a case may skip one: claimed and delivered but
    // never received is allowed. The step dates are 10, 20 and 30.
    void addCase(const QString& id, bool claim, bool receive, bool delivery) {
        ASSERT_TRUE(repository.insertWarrantyDetails(newCase(id)).ok());
        if (claim) { ASSERT_TRUE(repository.claimWarrantyDetails(id, 10, 1, kUser).ok()); }
        if (receive) { ASSERT_TRUE(repository.receiveWarrantyDetails(id, 20, std::nullopt, 1, kUser).ok()); }
        if (delivery) { ASSERT_TRUE(repository.deliverWarrantyDetails(id, 30, std::nullopt, 1, kUser).ok()); }
    }
    // Sorted, so the comparisons do not depend on the order in which the list delivers its cases.
    static QStringList ids(const std::vector<WarrantyDetail>& details) {
        QStringList out;
        for (const WarrantyDetail& d : details) out << d.id;
        out.sort();
        return out;
    }
};

TEST_F(WarrantyListTest, TheFilterAndSearchFollowEveryNewListAndClaimedLeavesOutDelivered) {
    addCase("requested", false, false, false);
    addCase("claimed", true, false, false);
    addCase("claimed-delivered", true, false, true);
    WarrantyListCubit cubit(repository, kBusiness, {true, true});
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().details.size() == 3; }));
    EXPECT_EQ(cubit.state().shownDetails().size(), 3u);

    // Two cases carry the claim flag, but the delivered one is left out: a case is listed under
    // claimed only until it moves on.
    cubit.filterWarranties(WarrantyListFilter::claimed, "");
    EXPECT_EQ(ids(cubit.state().shownDetails()), QStringList{"claimed"});
    EXPECT_TRUE(cubit.state().isFiltering);
    // Step and text must both fit. PHONE finds the product Phone X, and the delivered filter then
    // leaves one case.
    cubit.filterWarranties(WarrantyListFilter::delivered, "PHONE");
    EXPECT_EQ(ids(cubit.state().shownDetails()), QStringList{"claimed-delivered"}) << "letter case ignored";
    cubit.filterWarranties(WarrantyListFilter::all, "cable");
    EXPECT_TRUE(cubit.state().shownDetails().empty());
    EXPECT_TRUE(cubit.state().isSearching);

    // A case that moves on leaves the filtered rows at the next list.
    cubit.filterWarranties(WarrantyListFilter::claimed, "");
    // The filter is not called again after this write. The shown rows must empty by themselves,
    // which shows that the cubit applies its current filter to each newly arrived list.
    ASSERT_TRUE(repository.receiveWarrantyDetails("claimed", 20, QString("R"), 1, kUser).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().shownDetails().empty(); }));
    // Going back to all without a text brings the three cases back, so filtering narrows the view
    // and does not drop loaded cases.
    cubit.filterWarranties(WarrantyListFilter::all, "");
    EXPECT_FALSE(cubit.state().isFiltering);
    EXPECT_EQ(cubit.state().shownDetails().size(), 3u);
}

TEST_F(WarrantyListTest, DeleteNeedsTheDeleteRight) {
    addCase("c-1", false, false, false);
    WarrantyListCubit viewer(repository, kBusiness, {true, false});
    ASSERT_TRUE(testing_support::waitUntil([&] { return viewer.state().details.size() == 1; }));
    viewer.deleteWarranty(viewer.state().details.front());
    EXPECT_EQ(viewer.state().status, WarrantyListStatus::failure);
    EXPECT_EQ(viewer.state().message, "You don't have delete access!");
    EXPECT_EQ(database.count("product_warranty_details"), 1);

    // Collects the repository's log lines, so that a failed delete prints its cause with the
    // status check.
    LogLines log("WarrantyRepository");
    WarrantyListCubit owner(repository, kBusiness, {true, true});
    ASSERT_TRUE(testing_support::waitUntil([&] { return owner.state().details.size() == 1; }));
    owner.deleteWarranty(owner.state().details.front());
    EXPECT_EQ(owner.state().status, WarrantyListStatus::success) << log.take().join("\n").toStdString();
    EXPECT_EQ(owner.state().message, "Warranty Delete Successfully");
    // Success is reported when the delete returns, while the list empties only when the new rows
    // arrive; hence the wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return owner.state().details.empty(); }));
}

TEST(WarrantySteps, TheCardsThatCanBePressedFollowTheFlags) {
    struct Case {
        bool claim, receive, delivery;
        WarrantyStepActions expected;
    };
    // The rows follow three rules: claim is open until it is done, receive is open once claimed
    // and stays open for corrections, and delivery is open once received or already delivered. The
    // last row shows the final part: delivered without a claim gives claim and delivery, but not
    // receive.
    const Case cases[] = {
        {false, false, false, {true, false, false}},
        {true, false, false, {false, true, false}},
        {true, true, false, {false, true, true}},
        {true, true, true, {false, true, true}},
        {false, false, true, {true, false, true}},  // instant replacement
    };
    for (const Case& c : cases) {
        const WarrantyStepActions a =
            warrantyStepActions(WarrantyDetail{.isClaim = c.claim, .isReceive = c.receive, .isDelivery = c.delivery});
        EXPECT_EQ(a.claim, c.expected.claim) << c.claim << c.receive << c.delivery;
        EXPECT_EQ(a.receive, c.expected.receive) << c.claim << c.receive << c.delivery;
        EXPECT_EQ(a.deliver, c.expected.deliver) << c.claim << c.receive << c.delivery;
    }
}

TEST_F(WarrantyListTest, TheDetailsFollowTheirCaseAndShowNotFoundOnceItIsDeleted) {
    addCase("c-1", false, false, false);
    // The acting user and the clock value 777 are given here, so the stamp read back below can be
    // traced to this cubit's write.
    WarrantyDetailsCubit details(repository, kBusiness, "c-1", "user-2", true, [] { return qint64(777); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().detail.id == "c-1"; }));
    const QDateTime day(QDate(2026, 2, 1), QTime(0, 0));
    details.claimWarranty(day);
    EXPECT_EQ(details.state().message, "Add claimed successfully");
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().detail.isClaim; }));
    EXPECT_EQ(details.state().detail.claimDate, day.toMSecsSinceEpoch());
    EXPECT_EQ(details.state().detail.stamp.updatedBy, std::optional<QString>("user-2"));
    EXPECT_EQ(details.state().detail.stamp.updatedAt, std::optional<qint64>(777));
    // The second argument says whether this is an update and selects the message: false gives "Add
    // Received", true gives "Updated Received". Delivery takes it in the same way.
    details.receiveWarranty(std::nullopt, false, "R-1");
    EXPECT_EQ(details.state().message, "Add Received successfully");
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().detail.isReceive; }));
    EXPECT_EQ(details.state().detail.receiveDate, 0) << "no date stores 0";
    details.receiveWarranty(day, true, "R-2");
    EXPECT_EQ(details.state().message, "Updated Received successfully");
    details.deliverWarranty(day, false, "R-2");
    EXPECT_EQ(details.state().message, "Add delivery successfully");
    details.deliverWarranty(day, true, "R-2");
    EXPECT_EQ(details.state().message, "Updated delivery successfully");

    // F19: the deleted case becomes "not found", and a step then writes nothing.
    ASSERT_TRUE(repository.deleteWarrantyDetails("c-1").ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().notFound; }));
    // The old details are replaced by the empty value, so nothing of the deleted case stays in the
    // state.
    EXPECT_EQ(details.state().detail, kEmptyWarrantyDetail);
    details.claimWarranty(day);
    EXPECT_EQ(details.state().status, WarrantyDetailsStatus::failure);
    // The failed claim must not bring the case back as a new row.
    EXPECT_EQ(database.count("product_warranty_details"), 0);
}

TEST_F(WarrantyListTest, WithoutTheWriteRightNoStepIsWritten) {
    addCase("c-1", false, false, false);
    WarrantyDetailsCubit details(repository, kBusiness, "c-1", kUser, false);
    // Waits for the case to load, so the refusal below comes from the missing right and not from a
    // case that is not there yet.
    ASSERT_TRUE(testing_support::waitUntil([&] { return details.state().loaded; }));
    details.claimWarranty(QDateTime::currentDateTime());
    EXPECT_EQ(details.state().message, "You don't have write access!");
    // The row is used without a null check, which holds because addCase inserted it and nothing
    // here deletes it.
    EXPECT_EQ(database.client->getFirstOrNull("SELECT is_claim FROM product_warranty_details")->at(0).toInt(), 0);
}

TEST(WarrantyDialogRules, DatesFollowTheEarlierStepsAndTheDeliveredSerialMustBeTheReplacedOne) {
    const QDate today(2026, 5, 10);
    // Midnight of the given day, wrapped as the optional a date picker would hand over; the time
    // of day matters for the comparison with a noon delivery below.
    auto at = [](int y, int m, int d) { return std::optional<QDateTime>(QDateTime(QDate(y, m, d), QTime(0, 0))); };
    const qint64 deliveredAtNoon = QDateTime(today, QTime(12, 0)).toMSecsSinceEpoch();
    struct ClaimCase {
        std::optional<QDateTime> picked;
        bool delivered, instant;
        qint64 deliveryDate;
        const char* expected;
    };
    // An ordinary claim may lie on or before today, 10 May, so 11 May is refused. For an instant
    // replacement the day may not be before today and the moment must follow the delivery:
    // midnight on 10 May is earlier than noon that day and fails, while 11 May passes even though
    // it is after today.
    const ClaimCase claims[] = {
        {std::nullopt, false, false, 0, "Claim date is required!"},
        {at(2026, 5, 10), false, false, 0, ""},
        {at(2026, 5, 1), false, false, 0, ""},
        {at(2026, 5, 11), false, false, 0, "Claim date can't be after today"},
        {at(2026, 5, 9), true, true, 0, "For instant replace Claim date can't be before today"},
        {at(2026, 5, 10), true, true, deliveredAtNoon, "For instant replace Claim date should after delivered date"},
        {at(2026, 5, 11), true, true, deliveredAtNoon, ""},
    };
    for (const ClaimCase& c : claims)
        EXPECT_EQ(claimDateProblem(c.picked, c.delivered, c.deliveryDate, c.instant, today), c.expected);

    const qint64 claimDay = at(2026, 5, 5)->toMSecsSinceEpoch();
    EXPECT_EQ(receiveDateProblem(std::nullopt, claimDay), "Received date is required!");
    EXPECT_EQ(receiveDateProblem(at(2026, 5, 5), claimDay), "") << "the claim date itself passes";
    EXPECT_EQ(receiveDateProblem(at(2026, 5, 4), claimDay), "Received date should after claim date");
    // The same 5 May value now serves as the received date, so 4 May is too early for a delivery.
    EXPECT_EQ(deliveryDateProblem(at(2026, 5, 4), claimDay), "Delivered Date should after Received Date");
    // A received date of 0 means there is no such step, so no lower limit applies and even a day
    // in 2000 passes.
    EXPECT_EQ(deliveryDateProblem(at(2000, 1, 1), 0), "") << "never received";
    EXPECT_EQ(deliveryDateProblem(std::nullopt, 0), "Delivery date is required!");

    EXPECT_EQ(replacedSerialProblem("  "), "Replaced Serial No date is required!");
    // The comparison is exact: another letter case or a trailing space already counts as a
    // different serial.
    EXPECT_EQ(deliveredSerialProblem("abc123", "ABC123"), "Delivered Serial No is not matched to Received Serial No");
    EXPECT_EQ(deliveredSerialProblem("ABC123 ", "ABC123"), "Delivered Serial No is not matched to Received Serial No");
    EXPECT_EQ(deliveredSerialProblem("ABC123", "ABC123"), "");
    // With no received serial there is nothing to match, so any text passes unless it is blank.
    EXPECT_EQ(deliveredSerialProblem("anything", ""), "");
    EXPECT_EQ(deliveredSerialProblem(" ", ""), "Delivered Serial No is required!");
    EXPECT_EQ(instantSerialProblem(" "), "Delivered Product Serial No date is required!");
}

}  // namespace
