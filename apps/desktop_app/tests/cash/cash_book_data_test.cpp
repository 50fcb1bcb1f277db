/*
 * Runs fund transfers and owner cash entries through their builders and repositories on the
 * fixture's database, then checks the stored rows, the pay mode balances and the watched lists. A
 * write has two halves: the record itself and a money row in "transaction" whose reference number
 * is the record's id. The money row is built first and handed to the insert or update, and nullopt
 * there stores the record alone. Deletes take the ids of the money rows, so the tests look those
 * up by reference before deleting.
 */
#include "cash/data/fund_transfer.h"
#include "cash/data/owner_cash.h"

#include "cash_book_fixture.h"
#include "testing/event_loop.h"

using namespace cash;
using namespace books;
using namespace cash_book_test;
using testing_support::waitUntil;

namespace {

class FundTransferDataTest : public CashBookDatabaseTest {
protected:
    // Builds the money row as the entry does, then inserts both.
    database::RepositoryResult<> insert(const FundTransfer& t) {
        // The kinds are worked out from the ids so that they agree with the pay modes SetUp seeds;
        // the builder picks the transaction type from them.
        const auto money = buildFundTransferTransaction(*repository, t, payModeOf(t.fromPaymentModeId, kindOf(t.fromPaymentModeId)),
                                                        payModeOf(t.toPaymentModeId, kindOf(t.toPaymentModeId)),
                                                        kBusiness, kUser);
        // A failed build ends here, before the insert, so a transfer whose type is missing leaves
        // no contra row either.
        if (!money) return money.failure();
        return transfers->insertFundTransfer(t, money.value());
    }
    // Mirrors the ids and kinds seeded by the fixture; an id outside the first three, an empty one
    // included, counts as "due".
    static QString kindOf(const QString& id) {
        if (id == "pm-cash") return "cash";
        if (id == "pm-bank") return "bank";
        return id == "pm-bkash" ? "mobile_banking" : "due";
    }
    // Finds the money row by its reference number and gives the content key of its type. Without
    // such a row the result is an empty string, so a comparison fails instead of reading through
    // an empty optional.
    QString kindKeyOfMoneyRow(const QString& transferId) {
        const auto row = client->getFirstOrNull(
            "SELECT tt.content_key, t.total_amount, t.cash, t.payment_mode_id FROM \"transaction\" t "
            "JOIN transaction_type tt ON tt.id = t.transaction_type_id WHERE t.reference_no = ?",
            {transferId});
        return row ? row->at(0).toString() : QString();
    }
};

TEST_F(FundTransferDataTest, TheKindOfTheMoneyRowFollowsFromAndTo) {
    struct Case {
        const char *from, *to, *kind;
    };
    // The from side decides first: cash to cash is still a cash out. Cash only on the to side
    // gives a cash in, and bank to bKash, with cash on neither side, gives the plain kind.
    const Case cases[] = {{"pm-cash", "pm-bank", "fund_transfer_cash_out"},
                          {"pm-bank", "pm-cash", "fund_transfer_cash_in"},
                          {"pm-bank", "pm-bkash", "fund_transfer"},
                          {"pm-cash", "pm-cash", "fund_transfer_cash_out"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The ids run c1 to c4, so a lookup by reference finds just the row of its own case and
        // the contra count ends at 4.
        const QString id = QStringLiteral("c%1").arg(++n);
        ASSERT_TRUE(insert(transfer(id, c.from, c.to, 500.0, 10)));
        EXPECT_EQ(kindKeyOfMoneyRow(id), c.kind);
        const auto row = client->getFirstOrNull(
            "SELECT total_amount, cash, payment_mode_id FROM \"transaction\" WHERE reference_no = ?", {id});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->at(0).toDouble(), 500.0);
        EXPECT_EQ(row->at(1).toDouble(), 500.0);
        // A transfer touches two pay modes, so its money row names neither.
        EXPECT_TRUE(row->at(2).isNull());
    }
    EXPECT_EQ(count("contra"), 4);
}

TEST_F(FundTransferDataTest, BalancesMoveByTheAmountAndComeBackOnDelete) {
    // The later checks are relative to these readings, so they hold whatever the pay modes start
    // with.
    const double cash = balance("pm-cash"), bank = balance("pm-bank");
    ASSERT_TRUE(insert(transfer("c1", "pm-cash", "pm-bank", 500.0, 10)));
    EXPECT_EQ(balance("pm-cash"), cash - 500.0);
    EXPECT_EQ(balance("pm-bank"), bank + 500.0);
    const auto stored = repository->readTransactionsByReference("c1").value();
    ASSERT_EQ(stored.size(), 1u);
    // The transfer's id and its money row's id go in together, and both tables must be empty
    // afterwards. A money row left behind would show in the second count.
    ASSERT_TRUE(transfers->deleteFundTransfer("c1", {stored.front().id}));
    EXPECT_EQ(balance("pm-cash"), cash);
    EXPECT_EQ(balance("pm-bank"), bank);
    EXPECT_EQ(count("contra"), 0);
    EXPECT_EQ(count("transaction"), 0);
}

TEST_F(FundTransferDataTest, AMissingTypeOrAnEmptyKeyRefusesAndWritesNothing) {
    // Only the plain type goes. Bank to bKash needs it and is refused, while the cash to bank
    // transfer further down still finds "fund_transfer_cash_out" and can be built.
    database.sql("DELETE FROM transaction_type WHERE content_key = 'fund_transfer'");
    const auto missing = insert(transfer("c1", "pm-bank", "pm-bkash", 50.0, 1));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failureText().contains("fund_transfer")) << missing.failureText().toStdString();

    LogCapture log;
    FundTransfer noTo = transfer("c2", "pm-cash", "pm-bank", 50.0, 1);
    // The key is cleared on the transfer only. The kinds passed to the builder are still cash and
    // bank, so the build succeeds and the refusal comes from the insert.
    noTo.toPaymentModeId.clear();
    const auto refused = transfers->insertFundTransfer(
        noTo, buildFundTransferTransaction(*repository, noTo, payModeOf("pm-cash", "cash"), payModeOf("", "bank"),
                                           kBusiness, kUser)
                  .value());
    EXPECT_EQ(refused.failureText(), "Couldn't Create Fund Transfer!");
    EXPECT_TRUE(log.text().contains("[InvalidDataException] insertFundTransfer: ")) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("Field is empty"));
    // These counts cover both refusals above: neither the failed build nor the empty key left half
    // a transfer behind.
    EXPECT_EQ(count("contra"), 0);
    EXPECT_EQ(count("transaction"), 0);
}

TEST_F(FundTransferDataTest, AnEditKeepsTheKeysAndWritesAMoneyRowThatWasMissing) {
    // Saved while the type row had not arrived: the contra row alone.
    const FundTransfer first = transfer("c1", "pm-cash", "pm-bank", 500.0, 10);
    ASSERT_TRUE(transfers->insertFundTransfer(first, std::nullopt));
    // Fields not named here keep their values, so the pay modes, the business and the creation
    // stamp carry over from the first version.
    const FundTransfer edited = fundTransferCopyWith(
        first, {.date = 20, .amount = 300.0, .note = QStringLiteral("less"), .updatedBy = QStringLiteral("u-2"),
                .updatedAt = 30});
    // No money row refers to c1 yet, so the builder starts a new one, and its creator is the
    // editing user, not the one who made the transfer.
    auto money = buildFundTransferTransaction(*repository, edited, payModeOf("pm-cash", "cash"),
                                              payModeOf("pm-bank", "bank"), kBusiness, "u-2");
    ASSERT_TRUE(money);
    ASSERT_TRUE(transfers->updateFundTransfer(edited, money.value()));
    const auto stored = repository->readTransactionsByReference("c1").value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().cash, 300.0);
    EXPECT_EQ(stored.front().stamp.createdBy, "u-2");  // made by the edit
    EXPECT_EQ(stored.front().stamp.updatedBy, "u-2");

    // A second edit changes the same money row.
    const FundTransfer again = fundTransferCopyWith(edited, {.amount = 250.0, .updatedAt = 40});
    money = buildFundTransferTransaction(*repository, again, payModeOf("pm-cash", "cash"), payModeOf("pm-bank", "bank"),
                                         kBusiness, "u-3");
    // The builder must come back with the stored row's id; with a new id the update would leave
    // two money rows for one transfer.
    ASSERT_EQ(money.value().id, stored.front().id);
    ASSERT_TRUE(transfers->updateFundTransfer(again, money.value()));
    EXPECT_EQ(count("transaction"), 1);
    const auto row = client->getFirstOrNull(
        "SELECT created_by, created_at, business_id, updated_by, updated_at, amount FROM contra WHERE id = 'c1'");
    // The creator and time 10 survive from the first insert. "u-2" stays because the second edit
    // sets no updatedBy; the "u-3" given to the builder concerns the money row, not the contra
    // row.
    EXPECT_EQ(*row, (QVariantList{kUser, 10, kBusiness, "u-2", 40, 250.0}));
}

TEST_F(FundTransferDataTest, TheWatchListsTheBusinessesTransfersWithinTheBoundsNewestFirst) {
    std::vector<FundTransfer> seen;
    bool delivered = false;
    ASSERT_TRUE(insert(transfer("c1", "pm-cash", "pm-bank", 1.0, 100)));
    ASSERT_TRUE(insert(transfer("c2", "pm-bank", "pm-bkash", 2.0, 200)));
    ASSERT_TRUE(insert(transfer("c3", "pm-bank", "pm-cash", 3.0, 300)));
    ASSERT_TRUE(insert(transfer("c4", "pm-bank", "pm-cash", 4.0, 301)));
    // Its date of 200 lies inside the bounds, so only the business can keep it out. It skips the
    // insert helper, which builds money rows for kBusiness.
    FundTransfer other = transfer("c5", "pm-bank", "pm-cash", 5.0, 200);
    other.businessId = "b-other";
    ASSERT_TRUE(transfers->insertFundTransfer(other, std::nullopt));
    // Both bounds are inclusive: c1 at 100 and c3 at 300 are listed, c4 at 301 is not. The
    // callback writes to seen and delivered by reference, and they are declared before the watch
    // so that they outlive it.
    auto watch = transfers->watchFundTransfers(kBusiness, 100, 300, [&](const std::vector<FundTransfer>& list) {
        seen = list;
        delivered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return delivered; }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].id, "c3");
    EXPECT_EQ(seen[2].id, "c1");
    ASSERT_TRUE(seen[1].fromPayMode && seen[1].toPayMode);
    EXPECT_EQ(seen[1].fromPayMode->name, "pm-bank");
    EXPECT_EQ(seen[1].fromPayMode->bankAccountNo, "1234");
    EXPECT_EQ(seen[1].toPayMode->contentKey, "mobile_banking");
    EXPECT_EQ(seen[1].note, "moved");

    // Transfer c2 goes to this pay mode, so it drops out of the list, which shows that the watch
    // also follows changes to the pay mode table.
    database.sql("DELETE FROM mst_tbl_payment_mode WHERE id = 'pm-bkash'");
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2u; }));
}

class OwnerCashDataTest : public CashBookDatabaseTest {};

TEST_F(OwnerCashDataTest, TheMoneyRowCarriesTheAmountByKindAndEditsKeepItsKeys) {
    const OwnerCashInEntry in = ownerEntry<OwnerCashInEntry>("oc-1", 1000.0, 50);
    // The flag true means cash in: the 1,000 goes into cash and cashIn while cashOut stays unset.
    // With false, as for oc-2 below, cashOut is filled instead.
    const VoucherTransaction first = buildOwnerCashTransaction(std::nullopt, "tt-cash_in", in, true, kBusiness, kUser);
    EXPECT_EQ(first.referenceNo, "oc-1");
    EXPECT_EQ(first.cash, 1000.0);
    EXPECT_EQ(first.cashIn, 1000.0);
    EXPECT_EQ(first.cashOut, std::nullopt);
    EXPECT_EQ(first.paymentModeId, "pm-cash");
    EXPECT_EQ(first.transactionDate, 50);

    // Copies only the base part of the entry, which is what the builder reads.
    OwnerCashEntry changed = in;
    changed.amount = 700.0;
    changed.paymentModeId = "pm-bank";
    changed.stamp.updatedAt = 90;
    // Given an earlier row, the builder keeps its id, type, creator and business, so "tt-other"
    // and "b-x" have no effect. The amount, the pay mode and the update stamp come from the new
    // values.
    const VoucherTransaction again = buildOwnerCashTransaction(first, "tt-other", changed, true, "b-x", "u-2");
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.transactionTypeId, "tt-cash_in");
    EXPECT_EQ(again.stamp.createdBy, kUser);
    EXPECT_EQ(again.businessId, kBusiness);
    EXPECT_EQ(again.cashIn, 700.0);
    EXPECT_EQ(again.paymentModeId, "pm-bank");
    EXPECT_EQ(again.stamp.updatedBy, "u-2");
    EXPECT_EQ(again.stamp.updatedAt, 90);

    const OwnerCashOutEntry out = ownerEntry<OwnerCashOutEntry>("oc-2", 300.0, 60);
    const VoucherTransaction outRow = buildOwnerCashTransaction(std::nullopt, "tt-cash_out", out, false, kBusiness, kUser);
    EXPECT_EQ(outRow.cashOut, 300.0);
    EXPECT_EQ(outRow.cashIn, std::nullopt);
}

TEST_F(OwnerCashDataTest, WritesAreOneBatchAndAnEmptyKeyWritesNothing) {
    const double cash = balance("pm-cash");
    ownerCashIn("oc-1", 1000.0, 50);
    EXPECT_EQ(balance("pm-cash"), cash + 1000.0);
    EXPECT_EQ(count("transaction"), 1);
    ASSERT_TRUE(cashIn->readOwnerCashIn("oc-1").value());
    // An unknown id is not a failed read: the result holds an empty optional.
    EXPECT_FALSE(cashIn->readOwnerCashIn("nope").value());

    struct Case {
        const char* field;
        // Gives a reference to the key to blank, so one loop body serves the four fields.
        QString& (*text)(OwnerCashEntry&);
    };
    const Case cases[] = {{"id", [](OwnerCashEntry& e) -> QString& { return e.id; }},
                          {"businessId", [](OwnerCashEntry& e) -> QString& { return e.businessId; }},
                          {"createdBy", [](OwnerCashEntry& e) -> QString& { return e.stamp.createdBy; }},
                          {"paymentModeId", [](OwnerCashEntry& e) -> QString& { return e.paymentModeId; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new capture for each case, so a message logged for an earlier field can't satisfy the
        // checks for this one.
        LogCapture log;
        OwnerCashOutEntry out = ownerEntry<OwnerCashOutEntry>("oc-2", 10.0, 60);
        c.text(out) = QString();
        // The money row is built from a complete entry, so only the blanked key of the record can
        // cause the refusal.
        const auto refused = cashOut->insertOwnerCashOut(
            out, buildOwnerCashTransaction(std::nullopt, "tt-cash_out", ownerEntry<OwnerCashOutEntry>("oc-2", 10.0, 60), false,
                                   kBusiness, kUser));
        EXPECT_EQ(refused.failureText(), "Couldn't Create Owner Cash Out!");
        EXPECT_TRUE(log.text().contains("[InvalidDataException] insert owner cash out: ")) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains("Field is empty"));
        EXPECT_EQ(count("transaction_cash_out"), 0);
        // The one remaining row belongs to oc-1, inserted above; a second would mean that half of
        // a refused write was kept.
        EXPECT_EQ(count("transaction"), 1);
    }

    const auto stored = repository->readTransactionsByReference("oc-1").value();
    ASSERT_TRUE(cashIn->deleteOwnerCashIn("oc-1", {stored.front().id}));
    EXPECT_EQ(count("transaction_cash_in"), 0);
    EXPECT_EQ(count("transaction"), 0);
    EXPECT_EQ(balance("pm-cash"), cash);
}

TEST_F(OwnerCashDataTest, AnUpdateWritesAMoneyRowThatWasMissing) {
    OwnerCashOutEntry out = ownerEntry<OwnerCashOutEntry>("oc-1", 300.0, 50);
    ASSERT_TRUE(cashOut->insertOwnerCashOut(out, std::nullopt));
    EXPECT_EQ(count("transaction"), 0);
    out.amount = 250.0;
    out.stamp.updatedBy = "u-2";
    // With no earlier row to pass, the builder makes a new one, and the update has to insert it,
    // not just change the record.
    ASSERT_TRUE(cashOut->updateOwnerCashOut(
        out, buildOwnerCashTransaction(std::nullopt, "tt-cash_out", out, false, kBusiness, "u-2")));
    const auto stored = repository->readTransactionsByReference("oc-1").value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().cashOut, 250.0);
    const auto back = cashOut->readOwnerCashOut("oc-1").value();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->amount, 250.0);
    EXPECT_EQ(back->stamp.updatedBy, "u-2");

    // Updating the same record again keeps one money row.
    out.amount = 200.0;
    // Passing the stored row keeps its id, so the 200 replaces the 250 in place.
    ASSERT_TRUE(cashOut->updateOwnerCashOut(
        out, buildOwnerCashTransaction(stored.front(), "tt-cash_out", out, false, kBusiness, "u-2")));
    EXPECT_EQ(count("transaction"), 1);
    EXPECT_EQ(repository->readTransactionsByReference("oc-1").value().front().cash, 200.0);
}

TEST_F(OwnerCashDataTest, TheWatchListsTheBusinessesRecordsOldestFirstWithInclusiveBounds) {
    // Inserted out of date order, so the expected lists can only come from sorting.
    ownerCashIn("oc-3", 3.0, 3000);
    ownerCashIn("oc-1", 1.0, 1000);
    ownerCashIn("oc-2", 2.0, 2000);
    OwnerCashInEntry other = ownerEntry<OwnerCashInEntry>("oc-4", 4.0, 2000);
    other.businessId = "b-other";
    // Dated 2000, this record would appear in the first three cases below if the business were not
    // checked.
    ASSERT_TRUE(cashIn->insertOwnerCashIn(other, std::nullopt));
    struct Case {
        std::optional<qint64> from, to;
        QStringList ids;
    };
    // An unset bound leaves that side open, and from equal to to still matches that exact moment.
    const std::vector<Case> cases = {{{}, {}, {"oc-1", "oc-2", "oc-3"}},
                                     {1000, 2000, {"oc-1", "oc-2"}},
                                     {2000, 2000, {"oc-2"}},
                                     {2001, {}, {"oc-3"}}};
    for (const Case& c : cases) {
        // Stays unset until the first delivery, which tells a list that hasn't arrived from one
        // that is empty.
        std::optional<QStringList> ids;
        auto watch = cashIn->watchOwnerCashIn(kBusiness, c.from, c.to, [&](const std::vector<OwnerCashInEntry>& list) {
            QStringList got;
            for (const auto& e : list) got << e.id;
            ids = got;
        });
        ASSERT_TRUE(waitUntil([&] { return ids.has_value(); }));
        EXPECT_EQ(*ids, c.ids);
    }
}

}  // namespace
