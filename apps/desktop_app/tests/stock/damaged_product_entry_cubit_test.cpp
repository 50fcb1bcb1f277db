/*
 * Drives the damaged product entry cubit over a test database, from picking a product to the rows
 * a save leaves. The tests build a cubit for a new or a stored damage, change its state, and then
 * read that state, the damage and voucher tables, or the batch stock. What the user enters stays
 * in the chosen unit on the damage row, while the voucher line and the stock are kept in the
 * product's base unit. Edits must first give the old quantity back to its batch, and refused saves
 * must leave no rows.
 */
#include "stock/state/damaged_product_entry_cubit.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stock;
using stock_testing::kBusiness;

namespace {

// The cubits, the repositories and the direct queries all go through the one database client of
// the fixture, so a test can save with one cubit, open a second on the result and check the tables
// in between.
class DamagedProductEntryTest : public ::testing::Test {
protected:
    DamagedProductEntryTest() {
        auto& d = fixture.database;
        // p2 is kept in boxes; 12 pieces make a box.
        d.download("mst_tbl_units", "box",
                   {{"name", "Box"}, {"short_name", "bx"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        // One primary unit is worth 12 of the conversion unit, so quantities divide and prices
        // multiply on the way to boxes: 6 pieces are 6 / 12 = 0.5 box, and 5 a piece is 5 * 12 =
        // 60 a box.
        d.download("mst_tbl_unit_conversions", "c-1",
                   {{"primary_unit_id", "box"}, {"conversion_unit_id", "unit-1"}, {"conversion_rate", 12},
                    {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        auto box = stock_testing::StockStateDatabase::productData("Tea", kBusiness);
        // Inserting the key after productData has filled the row replaces any unit set there,
        // which makes the box the base unit of p2.
        box.insert("unit_id", "box");
        d.download("products", "p2", box);
    }

    // With no entry the cubit starts a new damage; with one it opens that damage for editing.
    // Stock management is on in both cases.
    std::unique_ptr<DamagedProductEntryCubit> cubit(std::optional<DamagedProduct> entry = std::nullopt,
                                                    bool canWrite = true) {
        return std::make_unique<DamagedProductEntryCubit>(
            DamagedProductEntryRepositories{units, damages, transactions, stock},
            DamagedProductEntryContext{.userId = "user-1", .businessId = kBusiness, .manageStock = true,
                                       .canWrite = canWrite},
            std::move(entry));
    }
    std::optional<QVariantList> row(const QString& sql) { return fixture.database.client->getFirstOrNull(sql); }
    // Gives -1 for a batch the state does not list, so a missing batch fails the comparison
    // instead of passing for one with no stock.
    double batchStock(const DamagedProductEntryState& s, const QString& batchNo) {
        for (const auto& b : s.batches)
            if (b.batchNo == batchNo) return b.currentStock;
        return -1;
    }
    // ADD_FAILURE is used because the fatal ASSERT macros cannot be used in a function that
    // returns a value. The test is marked failed but runs on with an empty unit.
    catalogue::Unit unitOf(const DamagedProductEntryState& s, const QString& id) {
        for (const auto& u : s.units)
            if (u.id == id) return u;
        ADD_FAILURE() << "no unit " << id.toStdString();
        return {};
    }

    // Declared before the repositories because their initialisers take its client; it is also
    // destroyed after them.
    stock_testing::StockStateDatabase fixture;
    catalogue::UnitRepository units{*fixture.database.client};
    DamagedProductRepository damages{*fixture.database.client};
    books::TransactionRepository transactions{*fixture.database.client};
    StockRepository stock{*fixture.database.client};
};

TEST_F(DamagedProductEntryTest, SixPiecesOfABoxProductBookHalfABoxAtTheBoxPrice) {
    fixture.writeLocally("open-1", "product_opening_entry", "p2", 2, QString("B1"), 120);
    auto entry = cubit();
    entry->updateDamageEntry(QString("p2"));
    ASSERT_TRUE(entry->state().product.has_value());
    ASSERT_EQ(entry->state().baseUnit->id, "box");
    // The unit is chosen before the figures are entered, so that 6 and 5 are read as pieces and
    // the price of a piece. Changing the unit later would restate the price.
    entry->selectDamageUnit(unitOf(entry->state(), "unit-1"));
    // The empty arguments leave earlier choices as they are: p2 stays the product while only
    // quantity and price change.
    entry->updateDamageEntry(std::nullopt, std::nullopt, 6.0, 5.0);
    entry->save();
    ASSERT_EQ(entry->state().status, DamagedProductEntryStatus::success) << entry->state().message.toStdString();
    EXPECT_EQ(entry->state().message, "Product damage add successfully");
    const auto damage = row("SELECT quantity, price, unit_id, batch_no FROM product_damages");
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->at(0).toDouble(), 6);
    EXPECT_EQ(damage->at(1).toDouble(), 5);
    EXPECT_EQ(damage->at(2).toString(), "unit-1");
    // The test never picks a batch; the cubit has taken B1, the only one in stock, by itself.
    EXPECT_EQ(damage->at(3).toString(), "B1");
    // The join to the voucher type keeps the opening entry's line out of the result. The table
    // name transaction is quoted because it is an SQL keyword. Both units give the same total: 6 *
    // 5 = 0.5 * 60 = 30.
    const auto line = row(
        "SELECT d.quantity, d.unit_price, d.total_amount, t.total_amount FROM transaction_detail d "
        "JOIN \"transaction\" t ON t.id = d.transaction_id JOIN transaction_type tt ON tt.id = t.transaction_type_id "
        "WHERE tt.content_key = 'product_damage'");
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->at(0).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(line->at(1).toDouble(), 60);
    EXPECT_DOUBLE_EQ(line->at(2).toDouble(), 30);
    EXPECT_DOUBLE_EQ(line->at(3).toDouble(), 30);
    // The damage leaves stock: 2 boxes less half a box.
    const auto after = stock.readBatchWiseStock(kBusiness, "p2");
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after.value().size(), 1);
    EXPECT_DOUBLE_EQ(after.value().front().currentStock, 1.5);
}

TEST_F(DamagedProductEntryTest, EditingGivesTheDamagedQuantityBackToItsBatchWithoutANaNPrice) {
    fixture.writeLocally("open-1", "product_opening_entry", "p1", 13, QString("B1"), 20);
    auto first = cubit();
    first->updateDamageEntry(QString("p1"));
    first->updateDamageEntry(std::nullopt, std::nullopt, 3.0, 4.0);
    ASSERT_EQ(first->state().batch.batchNo, "B1");
    first->save();
    ASSERT_EQ(first->state().status, DamagedProductEntryStatus::success);
    EXPECT_DOUBLE_EQ(stock.readBatchWiseStock(kBusiness, "p1").value().front().currentStock, 10);

    // The list arrives through a callback, so the test waits until it has been set and holds the
    // one saved damage, then opens the edit from that.
    std::optional<QList<DamagedProduct>> listed;
    auto watch = damages.watchDamagedProducts(kBusiness, [&](const auto& list) { listed = list; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed && listed->size() == 1; }));
    auto edit = cubit(listed->front());
    const auto& s = edit->state();
    EXPECT_TRUE(s.isEdit);
    // Stock stands at 10 after the first save. The edit adds its own 3 back, so the user may
    // damage up to 13 again.
    EXPECT_DOUBLE_EQ(batchStock(s, "B1"), 13);
    EXPECT_EQ(s.batch.batchNo, "B1");
    EXPECT_EQ(s.quantity, 3);
    EXPECT_EQ(s.price, 4.0);
    // The damage is already in the base unit, so the base price equals the typed price of 4.
    // isfinite rules out infinity as well as NaN.
    EXPECT_TRUE(std::isfinite(s.basePrice));
    EXPECT_DOUBLE_EQ(s.basePrice, 4);

    // A batch no longer in stock comes first with the damaged quantity.
    auto gone = listed->front();
    // Only the copy is changed. GONE has no stock of its own, so its figure is just the 3 given
    // back.
    gone.batchNo = QString("GONE");
    auto goneEdit = cubit(gone);
    ASSERT_FALSE(goneEdit->state().batches.isEmpty());
    EXPECT_EQ(goneEdit->state().batches.front().batchNo, "GONE");
    EXPECT_DOUBLE_EQ(goneEdit->state().batches.front().currentStock, 3);

    edit->updateDamageEntry(std::nullopt, std::nullopt, 2.0);
    edit->save();
    ASSERT_EQ(edit->state().status, DamagedProductEntryStatus::success) << edit->state().message.toStdString();
    EXPECT_EQ(edit->state().message, "Product damage updated successfully");
    // The edit rewrites its row instead of adding one. Stock becomes 13 - 2 = 11; a second booking
    // on top of the first would leave 10 - 2 = 8.
    EXPECT_EQ(fixture.database.count("product_damages"), 1);
    EXPECT_DOUBLE_EQ(stock.readBatchWiseStock(kBusiness, "p1").value().front().currentStock, 11);
}

TEST_F(DamagedProductEntryTest, AStoredPriceInAnotherUnitGivesAFiniteBasePrice) {
    // A damage of 6 pieces at 5 a piece, of the box product: one box costs 60.
    fixture.writeLocally("open-1", "product_opening_entry", "p2", 2, QString("B1"), 120);
    DamagedProduct stored{.id = "d1",
                          .damageDate = 5,
                          .batchNo = QString("B1"),
                          .quantity = 6,
                          .price = 5,
                          .unitId = "unit-1",
                          .productId = "p2",
                          .businessId = kBusiness,
                          .stamp = {.createdBy = "user-1", .createdAt = 5}};
    auto edit = cubit(stored);
    const auto& s = edit->state();
    ASSERT_TRUE(s.unit.has_value());
    EXPECT_EQ(s.unit->id, "unit-1");
    EXPECT_DOUBLE_EQ(s.basePrice, 60);
    // The stored damage is handed to the cubit without being written to the database, so stock is
    // still 2 boxes and giving back 6 / 12 = 0.5 shows 2.5.
    EXPECT_DOUBLE_EQ(batchStock(s, "B1"), 2.5);
    // Going to the base unit restates the price, from 5 a piece to 60 a box.
    edit->selectDamageUnit(unitOf(s, "box"));
    ASSERT_TRUE(s.price.has_value());
    EXPECT_DOUBLE_EQ(*s.price, 60);
}

TEST_F(DamagedProductEntryTest, SerialsSetTheQuantityAndRemovingAllLeavesZero) {
    auto entry = cubit();
    entry->updateDamageEntry(QString("p1"));
    entry->addDamagedSerial("A");
    entry->addDamagedSerial("B");
    EXPECT_EQ(entry->state().quantity, 2);
    EXPECT_EQ(entry->state().serialItems.front().productId, "p1");
    entry->removeDamagedSerial("A");
    EXPECT_EQ(entry->state().quantity, 1);
    entry->removeDamagedSerial("B");
    // Removing the last serial must bring the quantity down to 0 and not leave the earlier count
    // of 1 standing.
    EXPECT_EQ(entry->state().quantity, 0);
    EXPECT_TRUE(entry->state().serialItems.isEmpty());
}

TEST_F(DamagedProductEntryTest, RefusedSavesEndInFailureAndWriteNothing) {
    struct Case {
        const char* name;
        bool canWrite;
        bool dropType;
        // Left empty where the exact text is not pinned; the failure must then still carry some
        // message.
        QString message;
    };
    const Case cases[] = {
        {"no write right", false, false, "You don't have write access!"},
        {"no voucher kind", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and the deletion is not undone, so the case that drops the
        // voucher type has to come last.
        if (c.dropType) fixture.database.sql("DELETE FROM transaction_type WHERE content_key = 'product_damage'");
        auto entry = cubit(std::nullopt, c.canWrite);
        entry->updateDamageEntry(QString("p1"), std::nullopt, 1.0, 2.0);
        entry->save();
        EXPECT_EQ(entry->state().status, DamagedProductEntryStatus::failure);
        EXPECT_FALSE(entry->state().message.isEmpty());
        if (!c.message.isEmpty()) { EXPECT_EQ(entry->state().message, c.message); }
        if (c.dropType) { EXPECT_TRUE(entry->state().message.contains("product_damage")); }
        // No opening entry is written in this test, so both tables must be empty. A damage row
        // left without its voucher would show here.
        EXPECT_EQ(fixture.database.count("product_damages"), 0);
        EXPECT_EQ(fixture.database.count("transaction"), 0);
    }
}

TEST_F(DamagedProductEntryTest, ASecondSaveWhileOneRunsDoesNothing) {
    auto entry = cubit();
    entry->updateDamageEntry(QString("p1"), std::nullopt, 1.0, 2.0);
    int saves = 0;
    auto listening = entry->subscribe([&](const DamagedProductEntryState& s) {
        // Calls save again from inside the first one, at the moment it reports loading. The
        // counter limits this to a single nested call, so the test cannot recurse without end.
        if (s.status == DamagedProductEntryStatus::loading && saves++ == 0) entry->save();
    });
    entry->save();
    EXPECT_EQ(entry->state().status, DamagedProductEntryStatus::success) << entry->state().message.toStdString();
    EXPECT_EQ(fixture.database.count("product_damages"), 1);
    // With no opening entry written, the single voucher is the damage's own; a nested save that
    // got through would make it two.
    EXPECT_EQ(fixture.database.count("transaction"), 1);
}

TEST_F(DamagedProductEntryTest, AnEditWhoseVoucherIsGoneFailsWithTheUpdateText) {
    // This damage exists only in memory, so the database holds no voucher for the update to find.
    DamagedProduct stored{.id = "d1",
                          .damageDate = 5,
                          .quantity = 1,
                          .price = 2,
                          .unitId = "unit-1",
                          .productId = "p1",
                          .businessId = kBusiness,
                          .stamp = {.createdBy = "user-1", .createdAt = 5}};
    auto edit = cubit(stored);
    edit->save();
    EXPECT_EQ(edit->state().status, DamagedProductEntryStatus::failure);
    EXPECT_EQ(edit->state().message, "Couldn't Update Damaged Product!");
}

}  // namespace
