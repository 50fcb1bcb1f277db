// The carry of a changed installment amount: a receipt, an amount edit and the edit of a
// receipt's payment on small plans, with collected installments never touched and what the
// later uncollected ones cannot absorb refused.
#include "books/data/installment_carry.h"

#include <gtest/gtest.h>

#include <map>

using namespace books;

namespace {

// Serials 1..n with the given amounts; a '*' in `collected` marks a collected one.
std::vector<SaleInstallment> plan(std::vector<double> amounts, std::string collected = {}) {
    std::vector<SaleInstallment> out;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        SaleInstallment s;
        s.id = QStringLiteral("in-%1").arg(i + 1);
        s.saleId = QStringLiteral("sa-1");
        s.serialNo = qint64(i + 1);
        s.installmentNumber = qint64(amounts.size());
        // Due dates follow from the serial, 1000 for the first and 2000 for the second, so a test
        // can tell an untouched date without looking it up.
        s.dueDate = qint64(i + 1) * 1000;
        s.amount = amounts[i];
        // The string may be shorter than the plan; installments past its end are uncollected. " *"
        // marks the second one alone.
        s.isCredit = i < collected.size() && collected[i] == '*';
        out.push_back(s);
    }
    // Stored order is by due date, not serial: the walk must sort.
    std::reverse(out.begin(), out.end());
    return out;
}

// id → amount of what the change set replaces; deleted ids as -1.
std::map<QString, double> written(const InstallmentChangeSet& c) {
    // Merges kept and deleted rows into one map, so that a case can state its whole outcome in one
    // place. -1 cannot be mistaken for an amount that was kept.
    std::map<QString, double> out;
    for (const auto& i : c.keptItems) out[i.id] = i.amount;
    for (const auto& id : c.removedKeys) out[id] = -1;
    // A carry changes or deletes rows of the plan and must not add any; checking it here covers
    // every case that reads its result through this helper.
    EXPECT_TRUE(c.insertedItems.empty());
    return out;
}

// The difference between the amount received and the installment's own amount moves to later
// uncollected ones, nearest first, so that the plan's sum stays the same.
TEST(InstallmentCarry, AReceiptCarriesIntoLaterUncollectedInstallmentsOrIsRefused) {
    struct Case {
        const char* what;
        std::vector<double> amounts;
        std::string collected;
        int serial;
        double received;
        std::map<QString, double> rows;
        std::optional<uikit::Tx> refusal;
    };
    // In "150 over", the extra 150 uses up in-2's 100, which deletes that row, and takes 50 from
    // in-3. With in-2 collected, 250 needs the same 150 but in-3 has just 100, so it is refused. A
    // shortfall needs a later uncollected row as well: with in-3 collected, the missing 20 of in-2
    // has nowhere to go. For the last one, 33.344 differs from 33.34 by 0.004 and passes, while 90
    // for 100 does not.
    const Case cases[] = {
        {"short by 20", {100, 100, 100}, "", 1, 80, {{"in-1", 80}, {"in-2", 120}, {"in-3", 100}}, {}},
        {"150 over", {100, 100, 100}, "", 1, 250, {{"in-1", 250}, {"in-2", -1}, {"in-3", 50}}, {}},
        {"a collected later one is skipped", {100, 100, 100}, " *", 1, 150,
         {{"in-1", 150}, {"in-2", 100}, {"in-3", 50}}, {}},
        {"the collected one cannot absorb", {100, 100, 100}, " *", 1, 250, {}, carry_texts::receiptNotCovered},
        {"more than the rest", {100, 100, 100}, "", 2, 250, {}, carry_texts::receiptNotCovered},
        {"short with only collected ones after", {100, 100, 100}, "  *", 2, 80, {}, carry_texts::receiptNotCovered},
        {"the last for its amount", {100, 100, 100}, "**", 3, 100, {{"in-1", 100}, {"in-2", 100}, {"in-3", 100}}, {}},
        {"the last for another", {100, 100, 100}, "**", 3, 90, {}, carry_texts::lastAmountFixed},
        {"the last as shown, within half a cent", {33.33, 33.33, 33.34}, "**", 3, 33.344,
         {{"in-1", 33.33}, {"in-2", 33.33}, {"in-3", 33.344}}, {}},
        {"exactly the rest", {100, 100, 100}, "", 1, 300, {{"in-1", 300}, {"in-2", -1}, {"in-3", -1}}, {}},
    };
    for (const Case& c : cases) {
        // 777 is the payment's date. It is no multiple of 1000, so it cannot be confused with a
        // due date of the plan.
        const InstallmentCarry got = carryInstallmentReceipt(plan(c.amounts, c.collected),
                                                             QStringLiteral("in-%1").arg(c.serial), c.received, 777, 2);
        // Must hold before the refusal is dereferenced below, since one side could be empty.
        ASSERT_EQ(got.refusal.has_value(), c.refusal.has_value()) << c.what;
        if (c.refusal) {
            EXPECT_EQ(QString::fromUtf8(got.refusal->en), QString::fromUtf8(c.refusal->en)) << c.what;
            // A refusal comes with an empty change set, so a caller has no half-finished carry to
            // store.
            EXPECT_TRUE(got.changes.keptItems.empty() && got.changes.removedKeys.isEmpty()) << c.what;
            continue;
        }
        const auto rows = written(got.changes);
        // A receipt lists the whole plan, including rows it leaves as they were, such as in-3 at
        // 100 in the first case. The edit further down lists just the rows it touches.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (const auto& [id, amount] : c.rows) EXPECT_NEAR(rows.at(id), amount, 1e-9) << c.what << " " << id.toStdString();
        for (const auto& i : got.changes.keptItems) {
            // The received installment becomes collected and takes the payment's date; the others
            // keep their own due dates even when their amounts changed.
            if (i.serialNo == c.serial) {
                EXPECT_TRUE(i.isCredit) << c.what;
                EXPECT_EQ(i.dueDate, 777) << c.what;
            } else {
                EXPECT_EQ(i.dueDate, i.serialNo * 1000) << c.what;
            }
        }
    }
}

TEST(InstallmentCarry, TheReceiptLimitIsThisInstallmentAndTheLaterUncollectedOnes) {
    // plan() returns the installments reversed, so index 2 is in-1 and index 1 is in-2. From in-1
    // the whole 300 can be received.
    EXPECT_DOUBLE_EQ(installmentReceiptLimit(plan({100, 100, 100}), plan({100, 100, 100})[2]), 300);
    // Earlier uncollected installments are not reached by the carry.
    EXPECT_DOUBLE_EQ(installmentReceiptLimit(plan({100, 100, 100}), plan({100, 100, 100})[1]), 200);
    // in-2 is collected and cannot give anything, which leaves in-1 and in-3 with 100 each.
    EXPECT_DOUBLE_EQ(installmentReceiptLimit(plan({100, 100, 100}, " *"), plan({100, 100, 100})[2]), 200);
    // An installment that is not in the plan has a limit of 0, so nothing can be received for it.
    SaleInstallment stranger;
    stranger.id = QStringLiteral("elsewhere");
    EXPECT_DOUBLE_EQ(installmentReceiptLimit(plan({100}), stranger), 0);
}

// Same carry as for a receipt, but the installment stays uncollected, 0 is a valid amount that
// deletes it, and the change set leaves out rows the carry did not reach.
TEST(InstallmentCarry, AnAmountEditChangesOnlyWhatTheCarryReaches) {
    struct Case {
        const char* what;
        std::string collected;
        int serial;
        double amount;
        std::map<QString, double> rows;
        std::optional<uikit::Tx> refusal;
    };
    // Lowering in-1 to 40 frees 60, which all goes to in-2 and makes 160. Raising it to 350 needs
    // 250, more than the 200 in in-2 and in-3. The last installment has no later one to balance
    // it, so its amount is fixed, yet an edit that keeps 100 still goes through to change the
    // date.
    const Case cases[] = {
        {"to 40", "", 1, 40, {{"in-1", 40}, {"in-2", 160}}, {}},
        {"to 0 deletes it", "", 1, 0, {{"in-1", -1}, {"in-2", 200}}, {}},
        {"to 150", "", 1, 150, {{"in-1", 150}, {"in-2", 50}}, {}},
        {"to 250 spans two", "", 1, 250, {{"in-1", 250}, {"in-2", -1}, {"in-3", 50}}, {}},
        {"to 350", "", 1, 350, {}, carry_texts::editNotCovered},
        {"past a collected one", " *", 1, 150, {{"in-1", 150}, {"in-3", 50}}, {}},
        {"only collected after", " **", 1, 40, {}, carry_texts::editNotCovered},
        {"the last one's amount", "", 3, 90, {}, carry_texts::lastAmountFixed},
        {"the last one's date only", "", 3, 100, {{"in-3", 100}}, {}},
    };
    for (const Case& c : cases) {
        const InstallmentCarry got =
            carryInstallmentEdit(plan({100, 100, 100}, c.collected), QStringLiteral("in-%1").arg(c.serial), c.amount,
                                 555, 2);
        ASSERT_EQ(got.refusal.has_value(), c.refusal.has_value()) << c.what;
        if (c.refusal) {
            EXPECT_EQ(QString::fromUtf8(got.refusal->en), QString::fromUtf8(c.refusal->en)) << c.what;
            continue;
        }
        const auto rows = written(got.changes);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (const auto& [id, amount] : c.rows) EXPECT_NEAR(rows.at(id), amount, 1e-9) << c.what << " " << id.toStdString();
        for (const auto& i : got.changes.keptItems) {
            // No collected row may appear here: the edit does not collect, and collected
            // installments are not part of what it writes.
            EXPECT_FALSE(i.isCredit) << c.what;
            // The edited row takes the new date 555, and rows changed by the carry keep theirs.
            EXPECT_EQ(i.dueDate, i.serialNo == c.serial ? 555 : i.serialNo * 1000) << c.what;
        }
    }
}

// Here the edited installment is already collected, and the carry follows the change from the old
// to the new payment total. An installment that is used up stays in the plan with 0 instead of
// being deleted.
TEST(InstallmentCarry, APaymentEditCarriesTheSameWayAndNeverGoesNegative) {
    struct Case {
        const char* what;
        std::string collected;
        int serial;
        double oldTotal, newTotal;
        std::map<QString, double> rows;
        std::optional<uikit::Tx> refusal;
    };
    // From 100 to 250 needs 150: in-2 drops to 0 and in-3 to 50. From 100 to 400 needs 300, but
    // 200 is left. An unchanged total still returns the edited row itself. The last installment is
    // refused with a text of its own, different from the one for a receipt.
    const Case cases[] = {
        {"second 100 to 70", " *", 2, 100, 70, {{"in-2", 70}, {"in-3", 130}}, {}},
        {"unchanged total", " *", 2, 100, 100, {{"in-2", 100}}, {}},
        {"first 100 to 250", "*", 1, 100, 250, {{"in-1", 250}, {"in-2", 0}, {"in-3", 50}}, {}},
        {"more than the rest", "*", 1, 100, 400, {}, carry_texts::receiptNotCovered},
        {"a collected next one is skipped", "**", 1, 100, 150, {{"in-1", 150}, {"in-3", 50}}, {}},
        {"nothing uncollected after", "***", 1, 100, 150, {}, carry_texts::receiptNotCovered},
        {"the last one", "***", 3, 100, 90, {}, carry_texts::paymentLastFixed},
    };
    for (const Case& c : cases) {
        const InstallmentPaymentEdit got = carryInstallmentPaymentEdit(
            plan({100, 100, 100}, c.collected), QStringLiteral("in-%1").arg(c.serial), c.oldTotal, c.newTotal);
        ASSERT_EQ(got.refusal.has_value(), c.refusal.has_value()) << c.what;
        if (c.refusal) {
            EXPECT_EQ(QString::fromUtf8(got.refusal->en), QString::fromUtf8(c.refusal->en)) << c.what;
            // As with a receipt, a refused edit returns no rows to store.
            EXPECT_TRUE(got.installments.empty()) << c.what;
            continue;
        }
        // Equal counts, together with at() throwing on an unknown id in the loop, rule out rows
        // the case did not name.
        ASSERT_EQ(got.installments.size(), c.rows.size()) << c.what;
        for (const auto& i : got.installments) {
            EXPECT_NEAR(i.amount, c.rows.at(i.id), 1e-9) << c.what << " " << i.id.toStdString();
            EXPECT_GE(i.amount, 0) << c.what;
        }
    }
}

}  // namespace
