/*
 * Runs DamagedProductRepository against the database of the stock fixture and reads the tables
 * back after each write. The builders derive every related id from the damage id, so "d1" gives
 * voucher "v-d1" and detail line "l-d1", and a test can name the rows it expects without looking
 * them up. An insert, update or delete covers the damage, its voucher, its detail line and its
 * serials as one unit, which is why most checks count rows over all four tables. The last test
 * follows the same writes through the watched list.
 */
#include "stock/data/damaged_product.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

// The damage id is left unset here; the tests expect the stored rows to carry the id of the damage
// they were saved with.
DamagedSerialItem serialItem(const QString& id, const QString& serial) {
    return {.id = id,
            .businessId = kBusiness,
            .stamp = {.createdBy = "u", .createdAt = 5},
            .serialNo = serial,
            .productId = "p1"};
}

// An empty serial list becomes nullopt, so a damage without serials carries no list at all.
// Quantity 2 at price 5 agrees with the voucher's total of 10.
DamagedProduct damage(const QString& id, QList<DamagedSerialItem> serials = {}, const QString& unitId = "unit-1") {
    return {.id = id,
            .damageDate = 100,
            .batchNo = QString(),
            .quantity = 2,
            .price = 5,
            .unitId = unitId,
            .productId = "p1",
            .businessId = kBusiness,
            .stamp = {.createdBy = "u", .createdAt = 50, .updatedAt = 60},
            .serials = serials.isEmpty() ? std::nullopt : std::optional(serials)};
}

// The reference number holds the damage id, and the voucher id is the one line() points to.
books::VoucherTransaction voucher(const QString& damageId) {
    return {.id = "v-" + damageId,
            .transactionTypeId = "tt-product_damage",
            .transactionDate = 100,
            .referenceNo = damageId,
            .totalAmount = 10,
            .businessId = kBusiness,
            .stamp = {.createdBy = "u", .createdAt = 50}};
}

// The total follows the quantity: 2 gives 10, and the 3 used by the update test gives 15.
books::TransactionDetailLine line(const QString& damageId, double quantity = 2) {
    return {.id = "l-" + damageId,
            .transactionId = "v-" + damageId,
            .referenceNo = damageId,
            .productId = "p1",
            .totalAmount = quantity * 5,
            .quantity = quantity,
            .unitPrice = 5,
            .businessId = kBusiness,
            .stamp = {.createdBy = "u", .createdAt = 50}};
}

class DamagedProductRepositoryTest : public ::testing::Test {
protected:
    // A damage without serials adds 3 to this sum (damage, voucher, detail line), and each serial
    // adds one more.
    int rowsWritten() {
        auto& d = fixture.database;
        return d.count("product_damages") + d.count("transaction") + d.count("transaction_detail") +
               d.count("damage_product_serial");
    }
    // Keeps the order the repository returns, so a comparison with this list checks order as well
    // as content.
    QStringList serialsOf(const QString& damageId) {
        QStringList out;
        const auto items = repository.readDamageSerialItems(damageId, "p1");
        EXPECT_TRUE(items.ok());
        for (const auto& item : items.value()) out << item.id + ":" + item.serialNo + ":" + item.damageId;
        return out;
    }
    // Must stay above the repository, which is built from this fixture's client; members are built
    // in the order they are declared.
    stock_testing::StockStateDatabase fixture;
    DamagedProductRepository repository{*fixture.database.client};
};

TEST_F(DamagedProductRepositoryTest, InsertWritesTheDamageItsVoucherAndOneRowPerSerial) {
    ASSERT_TRUE(repository.insertDamageProduct(damage("d1"), voucher("d1"), line("d1")).ok());
    EXPECT_EQ(rowsWritten(), 3);
    ASSERT_TRUE(repository
                    .insertDamageProduct(damage("d2", {serialItem("s1", "A"), serialItem("s2", "B")}), voucher("d2"),
                                         line("d2"))
                    .ok());
    // The second insert adds 5: damage, voucher, detail line and two serials.
    EXPECT_EQ(rowsWritten(), 3 + 5);
    // Both items were built without a damage id, so the trailing "d2" comes from the repository.
    EXPECT_EQ(serialsOf("d2"), (QStringList{"s1:A:d2", "s2:B:d2"}));
}

TEST_F(DamagedProductRepositoryTest, ARefusedRowWritesNothingAndAnswersTheInsertText) {
    // Empty unit, then an empty voucher type: each refusal leaves every table as it was.
    const auto noUnit = repository.insertDamageProduct(damage("d1", {serialItem("s1", "A")}, ""), voucher("d1"),
                                                       line("d1"));
    ASSERT_FALSE(noUnit.ok());
    EXPECT_EQ(noUnit.failure().text, "Couldn't Insert Damaged Product!");
    auto typeless = voucher("d2");
    typeless.transactionTypeId.clear();
    EXPECT_FALSE(repository.insertDamageProduct(damage("d2"), typeless, line("d2")).ok());
    // A serial id already stored fails the whole batch.
    ASSERT_TRUE(repository.insertDamageProduct(damage("d3", {serialItem("s9", "Z")}), voucher("d3"), line("d3")).ok());
    // Four rows by now, all from d3. The d4 damage, voucher and line have fresh ids and only the
    // serial "s9" clashes, so an equal count afterwards shows that the valid rows were not kept
    // either.
    const int before = rowsWritten();
    EXPECT_FALSE(repository.insertDamageProduct(damage("d4", {serialItem("s9", "Z")}), voucher("d4"), line("d4")).ok());
    EXPECT_EQ(rowsWritten(), before);
    EXPECT_EQ(fixture.database.count("product_damages"), 1);
}

TEST_F(DamagedProductRepositoryTest, UpdateRewritesTheSerialsAndTheVoucher) {
    ASSERT_TRUE(repository
                    .insertDamageProduct(damage("d1", {serialItem("s1", "A"), serialItem("s2", "B")}), voucher("d1"),
                                         line("d1"))
                    .ok());
    // Starts from a damage without serials and gives it a new list: s1 is dropped, s2 stays and s3
    // is new.
    auto changed = damagedProductCopyWith(damage("d1"), {.quantity = 3, .serials = QList{serialItem("s2", "B"),
                                                                                          serialItem("s3", "C")}});
    ASSERT_TRUE(repository.updateDamageProduct(changed, voucher("d1"), line("d1", 3)).ok());
    EXPECT_EQ(serialsOf("d1"), (QStringList{"s2:B:d1", "s3:C:d1"}));
    auto client = fixture.database.client.get();
    // The two quantities reach the database by different arguments, this one through the detail
    // line and the next through the damage, so both are read.
    EXPECT_EQ(client->getFirstOrNull("SELECT quantity FROM transaction_detail WHERE id = 'l-d1'")->at(0).toDouble(),
              3.0);
    EXPECT_EQ(client->getFirstOrNull("SELECT quantity FROM product_damages WHERE id = 'd1'")->at(0).toDouble(), 3.0);
    // The voucher rows went meanwhile: the update still succeeds and brings none back.
    fixture.database.sql("DELETE FROM transaction_detail");
    fixture.database.sql("DELETE FROM \"transaction\"");
    EXPECT_TRUE(repository.updateDamageProduct(changed, voucher("d1"), line("d1")).ok());
    EXPECT_EQ(fixture.database.count("transaction"), 0);
}

TEST_F(DamagedProductRepositoryTest, DeleteTakesTheNamedVouchersWithTheDamage) {
    ASSERT_TRUE(repository.insertDamageProduct(damage("d1", {serialItem("s1", "A")}), voucher("d1"), line("d1")).ok());
    ASSERT_TRUE(repository.insertDamageProduct(damage("d2", {serialItem("s2", "B")}), voucher("d2"), line("d2")).ok());
    // Detail line ids come first, voucher ids second.
    ASSERT_TRUE(repository.deleteDamagedProduct(damage("d1"), {"l-d1"}, {"v-d1"}).ok());
    // Two damages with one serial each made 8 rows; d1 takes its damage, serial, line and voucher
    // with it, which leaves 4.
    EXPECT_EQ(rowsWritten(), 4);
    // Empty id lists remove only the damage and its serials.
    ASSERT_TRUE(repository.deleteDamagedProduct(damage("d2"), {}, {}).ok());
    EXPECT_EQ(fixture.database.count("product_damages"), 0);
    EXPECT_EQ(fixture.database.count("damage_product_serial"), 0);
    // The voucher left is v-d2, since its id was not passed.
    EXPECT_EQ(fixture.database.count("transaction"), 1);
}

TEST_F(DamagedProductRepositoryTest, TheWatchedListFollowsWritesAndLeavesOutDanglingUnits) {
    std::optional<QList<DamagedProduct>> shown;
    auto watch = repository.watchDamagedProducts(kBusiness, [&](const QList<DamagedProduct>& list) { shown = list; });
    // The optional tells "no list delivered yet" from "an empty list delivered"; only the second
    // lets the test go on.
    ASSERT_TRUE(waitUntil([&] { return shown && shown->isEmpty(); }));
    auto older = damage("d1", {serialItem("s1", "A")});
    // Dated 50 against the default 100, so d1 is expected after d2.
    older.damageDate = 50;
    ASSERT_TRUE(repository.insertDamageProduct(older, voucher("d1"), line("d1")).ok());
    ASSERT_TRUE(repository.insertDamageProduct(damage("d2"), voucher("d2"), line("d2")).ok());
    // Unlike an empty unit, an unknown one is accepted by the insert. The row is stored, which the
    // count of 3 below confirms, yet never reaches the list.
    ASSERT_TRUE(repository.insertDamageProduct(damage("d3", {}, "no-such-unit"), voucher("d3"), line("d3")).ok());
    ASSERT_TRUE(waitUntil([&] { return shown && shown->size() == 2; }));
    EXPECT_EQ(shown->at(0).id, "d2");
    EXPECT_EQ(shown->at(1).id, "d1");
    ASSERT_TRUE(shown->at(1).serials.has_value());
    EXPECT_EQ(shown->at(1).serials->size(), 1);
    ASSERT_TRUE(shown->at(0).product.has_value());
    EXPECT_EQ(shown->at(0).product->name, "Rice");
    EXPECT_EQ(shown->at(0).unit->shortName, "pc");
    EXPECT_EQ(fixture.database.count("product_damages"), 3);
    ASSERT_TRUE(repository.deleteDamagedProduct(damage("d2"), {"l-d2"}, {"v-d2"}).ok());
    ASSERT_TRUE(waitUntil([&] { return shown && shown->size() == 1; }));
    EXPECT_EQ(shown->at(0).id, "d1");
}

}  // namespace
