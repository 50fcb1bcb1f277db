// The label product entry page's state object over a real database: the first in-stock product
// chosen at the start, batches and serial numbers, quantities, one line a product, the lines
// built on the stock repository, and the design page's job.
#include <gtest/gtest.h>

#include "labels/state/label_entry_cubit.h"
#include "label_stock_bench.h"
#include "testing/event_loop.h"

using namespace labels;
using testing_support::waitUntil;
using Status = BarcodeProductEntryStatus;

namespace {

using labels_test::kShop;
using labels_test::kExpiry;

// The bench is a base class, so it is built before the test body and destroyed after it; each test
// keeps its cubit in a local, which therefore goes first. The helpers wait for the cubit's state
// to settle, so a test can read it straight after calling them.
class LabelEntryTest : public ::testing::Test, protected labels_test::LabelStockBench {
protected:
    // Returns once the first load has brought the status to initial. A timeout is recorded with
    // EXPECT, because ASSERT cannot be used in a function that returns a value, so the cubit comes
    // back even then.
    std::unique_ptr<BarcodeProductEntryCubit> open() {
        auto cubit = std::make_unique<BarcodeProductEntryCubit>(repository, labelRows, kShop);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == Status::initial; }));
        return cubit;
    }
    // Chooses by id among the offered stock only. An id that is not offered calls nothing, and the
    // wait then fails unless that product was already chosen. A failed ASSERT here leaves the
    // helper, not the test that called it.
    void pick(BarcodeProductEntryCubit& cubit, const QString& id) {
        for (const auto& item : cubit.state().stockProducts)
            if (item.item.id == id) cubit.pickLabelProduct(item);
        // The id is checked along with the status, since initial is also the status before the
        // choice.
        ASSERT_TRUE(waitUntil([&] {
            return cubit.state().status == Status::initial && cubit.state().selectedProduct.item.id == id;
        }));
    }
    void add(BarcodeProductEntryCubit& cubit) {
        const auto before = cubit.state().labelProducts.size();
        int added = 0;
        cubit.addLabelProduct([&] { ++added; });
        // Read before the event loop runs again, so addLabelProduct must set the loading status
        // itself before it returns.
        EXPECT_EQ(cubit.state().status, Status::productsLoading);
        ASSERT_TRUE(waitUntil([&] { return added == 1; }));
        // Not strictly greater, because updating an edited line need not lengthen the list: with
        // Biscuit and Green tea lined, updating Biscuit ends at two lines again.
        EXPECT_GE(cubit.state().labelProducts.size(), before);
    }
};

TEST_F(LabelEntryTest, OpensWithTheFirstInStockProductByNameAndItsBatch) {
    shelves();
    auto cubit = open();
    const auto& s = cubit->state();
    QStringList offered;
    for (const auto& item : s.stockProducts) offered << item.item.name;
    EXPECT_EQ(offered, (QStringList{"Biscuit", "Green tea"})) << "Almond has no stock";
    EXPECT_EQ(s.selectedProduct.item.name, "Biscuit");
    // A product without batches holds the empty batch, not nullopt.
    EXPECT_EQ(s.selectedBatch, std::optional(emptyBatchStock())) << "no batch rows";
    EXPECT_TRUE(s.availableSerials.isEmpty());
    EXPECT_EQ(s.quantity, 1);
    EXPECT_FALSE(s.canGenerateLabels());
    pick(*cubit, "p-tea");
    // The state is read afresh from here on, as s was taken before the second choice.
    ASSERT_TRUE(cubit->state().selectedBatch);
    EXPECT_EQ(cubit->state().selectedBatch->batchNo, "B-12");
    EXPECT_EQ(cubit->state().batches.size(), 1);
    EXPECT_EQ(cubit->state().availableSerials.size(), 2);
}

TEST_F(LabelEntryTest, NothingInStockOpensWithNoProduct) {
    product("p-zero", "Almond", 0);
    auto cubit = open();
    EXPECT_FALSE(cubit->state().hasProduct());
    EXPECT_TRUE(cubit->state().stockProducts.isEmpty());
}

TEST_F(LabelEntryTest, QuantitiesNeverFallBelowOneAndFollowTheSerials) {
    shelves();
    auto cubit = open();
    cubit->decrementLabelQuantity();
    EXPECT_EQ(cubit->state().quantity, 1);
    // Neither zero nor a negative number gets through: the quantity stays at 1.
    for (int typed : {0, -3}) cubit->setLabelQuantity(typed);
    EXPECT_EQ(cubit->state().quantity, 1);
    cubit->incrementLabelQuantity();
    cubit->incrementLabelQuantity();
    EXPECT_EQ(cubit->state().quantity, 3);
    pick(*cubit, "p-tea");
    // Choosing another product drops the 3 set for the previous one.
    EXPECT_EQ(cubit->state().quantity, 1);
    cubit->addLabelSerial("S1");
    cubit->addLabelSerial("S2");
    // Each serial stands for one label, so the quantity follows their count: two serials give 2,
    // one gives 1, and none gives the floor of 1 instead of 0.
    EXPECT_EQ(cubit->state().quantity, 2);
    cubit->removeLabelSerial("S1");
    EXPECT_EQ(cubit->state().quantity, 1);
    cubit->removeLabelSerial("S2");
    EXPECT_EQ(cubit->state().quantity, 1) << "removing the last serial leaves quantity 1";
    EXPECT_TRUE(cubit->state().selectedSerials.isEmpty());
}

TEST_F(LabelEntryTest, AnAddedLineCarriesTheStockRowTheBatchAndTheSerials) {
    shelves();
    auto cubit = open();
    pick(*cubit, "p-tea");
    cubit->addLabelSerial("S1");
    cubit->addLabelSerial("S2");
    add(*cubit);
    const auto& s = cubit->state();
    ASSERT_EQ(s.labelProducts.size(), 1u);
    const BarcodeLabelProduct& line = s.labelProducts.front();
    EXPECT_EQ(line.id, "p-tea");
    EXPECT_EQ(line.name, "Green tea");
    EXPECT_EQ(line.businessName, "Rahim Store");
    EXPECT_EQ(line.categoryName, "Grocery");
    EXPECT_EQ(line.unitName, "Piece");
    EXPECT_EQ(line.barcode, "GRE-1");
    EXPECT_EQ(line.strength, std::optional<QString>("Strong"));
    EXPECT_EQ(line.batchNumber, "B-12");
    ASSERT_TRUE(line.expDate);
    EXPECT_EQ(line.expDate->toMSecsSinceEpoch(), kExpiry);
    EXPECT_EQ(line.expDate->timeSpec(), Qt::UTC);
    EXPECT_EQ(line.mrpPrice, 250.0);
    EXPECT_EQ(line.warrantyDays, 30);
    EXPECT_EQ(line.currentStock, 10.0);
    EXPECT_EQ(line.serialNumbers, (QStringList{"S1", "S2"}));
    // Never set by hand here: it comes from the two serials.
    EXPECT_EQ(line.quantity, 2);
    // The form starts again; the quantity keeps the line's until the next choice.
    EXPECT_FALSE(s.hasProduct());
    EXPECT_TRUE(s.selectedSerials.isEmpty());
    EXPECT_EQ(s.quantity, 2);
    EXPECT_TRUE(s.canGenerateLabels());
    EXPECT_EQ(s.entry().products.size(), 1u);
}

TEST_F(LabelEntryTest, OneLineAProductAndEditOrDeleteClearTheForm) {
    shelves();
    auto cubit = open();
    // No pick is needed, since open() leaves Biscuit chosen; after this add the form is empty, so
    // Green tea has to be picked.
    add(*cubit);  // Biscuit, quantity 1
    pick(*cubit, "p-tea");
    cubit->setLabelQuantity(4);
    add(*cubit);
    ASSERT_EQ(cubit->state().labelProducts.size(), 2u);
    // Edit Biscuit: the form starts from its product again, and Update moves it to the end.
    const BarcodeLabelProduct biscuit = cubit->state().labelProducts.front();
    // The line is passed from a local copy, which stays valid whatever the edit does to the list.
    cubit->editLabelProduct(biscuit);
    EXPECT_TRUE(cubit->state().isEditing);
    // Two lines were added, yet labels cannot be generated while an edit is open.
    EXPECT_FALSE(cubit->state().canGenerateLabels());
    ASSERT_TRUE(waitUntil([&] {
        return cubit->state().status == Status::initial && cubit->state().selectedProduct.item.id == "p-bis";
    }));
    cubit->setLabelQuantity(7);
    add(*cubit);
    ASSERT_EQ(cubit->state().labelProducts.size(), 2u);
    EXPECT_EQ(cubit->state().labelProducts.back().id, "p-bis");
    EXPECT_EQ(cubit->state().labelProducts.back().quantity, 7);
    EXPECT_FALSE(cubit->state().isEditing);
    pick(*cubit, "p-tea");
    // The front line is now Green tea, because the update moved Biscuit to the back.
    cubit->removeLabelProduct(cubit->state().labelProducts.front());
    ASSERT_EQ(cubit->state().labelProducts.size(), 1u);
    EXPECT_FALSE(cubit->state().hasProduct()) << "deleting a line clears the product being entered";
    EXPECT_EQ(cubit->state().quantity, 1);
}

TEST_F(LabelEntryTest, BuildingALineFailsForAMissingProductOrAValueOfTheWrongKind) {
    // Text in warranty_days, which is read as a number, gives the wrong kind of value; p-none
    // below is never inserted.
    product("p-odd", "Odd", 3, {{"warranty_days", "thirty"}});
    struct Case {
        const char* id;
        QString failure;
    };
    const Case cases[] = {{"p-none", "Product not found"}, {"p-odd", "Invalid data "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::optional<QString> failure;
        auto read = labelRows.readProductLabelRow(
            kShop, c.id, [](const ProductLabelRow&) {}, [&](const QString& e) { failure = e; });
        // The row callback does nothing, so a read that succeeds leaves failure empty and ends
        // here as a timeout. The ASSERT also guards the dereference that follows.
        ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
        EXPECT_TRUE(failure->contains(c.failure)) << failure->toStdString();
    }
}

}  // namespace
