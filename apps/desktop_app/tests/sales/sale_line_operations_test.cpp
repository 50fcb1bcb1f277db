/*
 * Drives the sale entry tab without any window and checks how its working line is chosen, priced,
 * validated and moved into the cart. A test fills the fake source, makes a tab, calls it as the
 * screen would and reads the state after each call. With no hold flag set, the source answers
 * inside the call, so the state can be checked on the next line without running an event loop;
 * tests about late answers set a flag and release the reads themselves. Changes to the source
 * reach a tab when it reads again, usually by choosing the product anew.
 */
#include <gtest/gtest.h>

#include "sale_line_fixture.h"

#include "sales/state/sale_line_rules.h"

using namespace sales;
using namespace sale_line_test;

namespace {

// Data in the source outlives a single tab, so tests that loop over cases take a new tab for each
// case but share the maps.
class SaleLineOps : public ::testing::Test, public LineTab {
protected:
    // A product with the given stock rows, sold in its own unit.
    products::Product stocked(const QString& id, double mrp, std::vector<products::BatchStock> rows,
                              std::optional<double> minimum = {}) {
        // The product is copied into the source. A test that alters the returned product
        // afterwards must store it again, or the tab will read the old one.
        products::Product p = product(id, mrp, minimum);
        source.products[id] = p;
        source.batchLists[id] = std::move(rows);
        // This replaces the whole unit list of that unit id. Tests that sell in a second unit fill
        // the lists themselves.
        source.units[p.unitId] = {*p.unit};
        return p;
    }
    void choose(SaleEntryCubit& cubit, const products::Product& p) { cubit.selectLineProduct(pick(p)); }
    // Chooses, adds and lets the editor reset, as the screen does after each add.
    bool addOne(SaleEntryCubit& cubit, const products::Product& p, std::optional<QString> batchNo = {}) {
        choose(cubit, p);
        // A batch number that is not among the rows leaves the batch chosen by the product's own
        // selection in place.
        if (batchNo)
            for (const products::BatchStock& b : cubit.state().lineBatches)
                if (b.batchNo == *batchNo) cubit.selectLineBatch(b);
        // The result is kept before the line is reset. The reset leaves status and message alone,
        // so a test can still read why an add was refused.
        const bool added = cubit.addSaleLine();
        cubit.selectLineProduct(std::nullopt);
        return added;
    }
};

// The cart's duplicate check goes by product and batch together. Neither the same product in
// another batch nor the same batch number of another product counts as a repeat.
TEST_F(SaleLineOps, AProductComesOncePerBatchIntoTheCart) {
    stocked("pr-a", 100, {batch("pr-a", "B1", 5), batch("pr-a", "B2", 5)});
    stocked("pr-b", 100, {batch("pr-b", "B1", 5)});
    const products::Product a = source.products["pr-a"], b = source.products["pr-b"];
    struct Case {
        const char* name;
        products::Product first;
        QString firstBatch;
        products::Product second;
        QString secondBatch;
        bool secondAdded;
    };
    const Case cases[] = {
        {"same batch twice", a, "B1", a, "B1", false},
        {"another batch", a, "B1", a, "B2", true},
        {"another product's B1", b, "B1", a, "B1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = tab();
        ASSERT_TRUE(addOne(*cubit, c.first, c.firstBatch));
        EXPECT_EQ(addOne(*cubit, c.second, c.secondBatch), c.secondAdded);
        // A refused line leaves the cart as it was.
        EXPECT_EQ(cubit->state().lines.size(), c.secondAdded ? 2u : 1u);
        if (!c.secondAdded) {
            EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::failure);
            EXPECT_EQ(cubit->state().message, QStringLiteral("This Product Already Added"));
            // The submitting flag must fall on a refusal too, or the add button would stay
            // blocked.
            EXPECT_FALSE(cubit->state().isSubmittingLine);
        }
    }
}

// A product with serials in stock cannot be added without one, and choosing serials drives the
// quantity. The quantity can still be typed over, so the add compares the two again.
TEST_F(SaleLineOps, SerialsMustMatchTheQuantityAndTheLastRemovedLeavesOne) {
    stocked("pr-s", 100, {batch("pr-s", "", 5)});
    source.serials["pr-s"] = {serial("pr-s", "S1"), serial("pr-s", "S2"), serial("pr-s", "S3")};
    auto cubit = tab();
    choose(*cubit, source.products["pr-s"]);
    EXPECT_FALSE(cubit->addSaleLine());
    EXPECT_EQ(cubit->state().message, QStringLiteral("Product serial number is required"));

    cubit->addLineSerial("S1");
    cubit->addLineSerial("S2");
    EXPECT_EQ(cubit->state().lineQuantity, 2);
    // Sets the quantity alone: two serials are chosen against a quantity of 3, which the add must
    // refuse.
    cubit->updateLineFields({.quantity = 3});
    EXPECT_FALSE(cubit->addSaleLine());
    EXPECT_EQ(cubit->state().message, QStringLiteral("Product Quantity and serials Number of  must be equal!"));

    // The quantity becomes the number of serials left. It stood at 3 with two serials chosen, and
    // removing one gives 1, not 3 - 1 = 2.
    cubit->removeLineSerial("S2");
    EXPECT_EQ(cubit->state().lineQuantity, 1);
    cubit->removeLineSerial("S1");
    EXPECT_TRUE(cubit->state().chosenSerials.empty());
    // With no serial left the quantity stays at 1 instead of following the count down to 0.
    EXPECT_EQ(cubit->state().lineQuantity, 1);

    // One serial against the remaining quantity of 1 makes the line valid again.
    cubit->addLineSerial("S3");
    ASSERT_TRUE(cubit->addSaleLine());
    ASSERT_EQ(cubit->state().lines.front().productSerials->size(), 1u);
    EXPECT_EQ(cubit->state().lines.front().productSerials->front().serialNo, QStringLiteral("S3"));
}

// A second batch of a carted product is checked for its serials too.
TEST_F(SaleLineOps, ASecondBatchOfACartedSerialProductNeedsItsSerials) {
    stocked("pr-s", 100, {batch("pr-s", "B1", 5), batch("pr-s", "B2", 5)});
    // Each batch has a serial of its own, so S1 in the cart cannot serve for the B2 line.
    source.serials["pr-s"] = {serial("pr-s", "S1", "B1"), serial("pr-s", "S2", "B2")};
    auto cubit = tab();
    choose(*cubit, source.products["pr-s"]);
    cubit->addLineSerial("S1");
    ASSERT_TRUE(cubit->addSaleLine());
    cubit->selectLineProduct(std::nullopt);
    choose(*cubit, source.products["pr-s"]);
    // The rows keep the order of the source, so index 1 is B2. Without this choice the line would
    // be on B1 again and meet the duplicate check.
    cubit->selectLineBatch(cubit->state().lineBatches[1]);
    EXPECT_FALSE(cubit->addSaleLine());
    EXPECT_EQ(cubit->state().message, QStringLiteral("Product serial number is required"));
}

// The two lookup modes differ for a product already in the cart. The picker turns it away, while
// the code field takes it into the working line, where another batch of it may still be chosen.
TEST_F(SaleLineOps, ACodeOfACartedProductIsRefusedOnlyInThePicker) {
    stocked("pr-a", 100, {batch("pr-a", "B1", 5), batch("pr-a", "B2", 5)});
    source.codes["bc-pr-a"] = ProductCodeMatch{.product = source.products["pr-a"], .isSerial = false};
    auto cubit = tab();
    ASSERT_TRUE(addOne(*cubit, source.products["pr-a"], QStringLiteral("B1")));

    EXPECT_EQ(cubit->lookupLineCode("bc-pr-a", LineCodeMode::picker), LineCodeOutcome::productAlreadyAdded);
    // The refusal leaves the working line empty.
    EXPECT_TRUE(cubit->state().lineProduct.id.isEmpty());
    EXPECT_EQ(cubit->lookupLineCode("bc-pr-a", LineCodeMode::codeField), LineCodeOutcome::selected);
    EXPECT_EQ(cubit->state().lineProduct.id, QStringLiteral("pr-a"));
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::initial);
    // An unknown code sets a message but does not clear the product already in the line.
    EXPECT_EQ(cubit->lookupLineCode("nothing", LineCodeMode::codeField), LineCodeOutcome::notFound);
    EXPECT_EQ(cubit->state().message, QStringLiteral("No Product Found!"));
    EXPECT_EQ(cubit->state().lineProduct.id, QStringLiteral("pr-a"));
}

// A code that matches a serial selects its product and that serial in one step. Scanning it again,
// or a read that fails, must leave the chosen serial as it is.
TEST_F(SaleLineOps, AScannedSerialIsChosenOnceAndAMalformedLookupFailsWithItsText) {
    stocked("pr-s", 100, {batch("pr-s", "", 5)});
    source.serials["pr-s"] = {serial("pr-s", "S1"), serial("pr-s", "S2")};
    // With isSerial set, the code itself is the serial number to choose, so it has to match an
    // entry in serials.
    source.codes["S1"] = ProductCodeMatch{.product = source.products["pr-s"], .isSerial = true};
    auto cubit = tab();
    EXPECT_EQ(cubit->lookupLineCode("S1", LineCodeMode::codeField), LineCodeOutcome::selected);
    ASSERT_EQ(cubit->state().chosenSerials.size(), 1u);
    EXPECT_EQ(cubit->state().lineQuantity, 1);
    EXPECT_EQ(cubit->lookupLineCode("S1", LineCodeMode::codeField), LineCodeOutcome::serialAlreadyAdded);
    EXPECT_EQ(cubit->state().chosenSerials.size(), 1u);

    // From here on the source fails each code lookup. The text has to reach the message unchanged.
    source.codeFailure = QStringLiteral("Invalid data {product_id: null}");
    EXPECT_EQ(cubit->lookupLineCode("S2", LineCodeMode::codeField), LineCodeOutcome::failed);
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::failure);
    EXPECT_EQ(cubit->state().message, QStringLiteral("Invalid data {product_id: null}"));
    EXPECT_EQ(cubit->state().chosenSerials.size(), 1u);
}

// Scanning the product already in the line raises its quantity by one. Scanning a different one
// first adds the current line to the cart, then starts a new line.
TEST_F(SaleLineOps, TheSameBarcodeTwiceAddsOneAndASecondProductCartsTheFirst) {
    products::Product a = stocked("pr-a", 100, {batch("pr-a", "", 50)});
    a.discountPercentage = 10;
    // Stored again because the discount was set on the local copy. The code matches below carry
    // their own copies of the product, so they have to be made after this.
    source.products["pr-a"] = a;
    stocked("pr-b", 40, {batch("pr-b", "", 50)});
    source.codes["bc-pr-a"] = ProductCodeMatch{.product = a, .isSerial = false};
    source.codes["bc-pr-b"] = ProductCodeMatch{.product = source.products["pr-b"], .isSerial = false};
    auto cubit = tab();
    cubit->lookupLineCode("bc-pr-a", LineCodeMode::codeField);
    // A typed price does not survive the second scan, which sets the line's price back to 100
    // while the quantity goes from 1 to 2.
    cubit->updateLineFields({.price = 90});
    cubit->lookupLineCode("bc-pr-a", LineCodeMode::codeField);
    EXPECT_EQ(cubit->state().lineQuantity, 2);
    EXPECT_EQ(cubit->state().lineSalePrice, 100);  // back to the product's price
    EXPECT_EQ(cubit->state().lineDiscountPercentage, 10);
    EXPECT_TRUE(cubit->state().lines.empty());

    cubit->lookupLineCode("bc-pr-b", LineCodeMode::codeField);
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    EXPECT_EQ(cubit->state().lines.front().productId, QStringLiteral("pr-a"));
    // The cart gets the quantity of 2 built up by the scans, and the new line starts at 1.
    EXPECT_EQ(cubit->state().lines.front().quantity, 2);
    EXPECT_EQ(cubit->state().lineProduct.id, QStringLiteral("pr-b"));
    EXPECT_EQ(cubit->state().lineQuantity, 1);
}

// When the current line cannot go into the cart, the scan of the next product fails with that
// line's own message. Nothing is replaced, so the cashier can complete the first product.
TEST_F(SaleLineOps, AFirstProductThatCannotBeAddedStaysWhenASecondIsScanned) {
    stocked("pr-s", 100, {batch("pr-s", "", 5)});
    source.serials["pr-s"] = {serial("pr-s", "S1")};
    stocked("pr-b", 40, {batch("pr-b", "", 50)});
    source.codes["bc-pr-b"] = ProductCodeMatch{.product = source.products["pr-b"], .isSerial = false};
    auto cubit = tab();
    choose(*cubit, source.products["pr-s"]);
    EXPECT_EQ(cubit->lookupLineCode("bc-pr-b", LineCodeMode::codeField), LineCodeOutcome::failed);
    EXPECT_EQ(cubit->state().message, QStringLiteral("Product serial number is required"));
    EXPECT_EQ(cubit->state().lineProduct.id, QStringLiteral("pr-s"));
    EXPECT_TRUE(cubit->state().lines.empty());
}

// The workers may answer a later code first: the codes are still taken in the order they came,
// so two quick scans of two products cart the first and leave the second in the line.
TEST_F(SaleLineOps, CodesAnsweredOutOfOrderAreTakenInTheOrderTheyCame) {
    stocked("pr-a", 100, {batch("pr-a", "", 50)});
    stocked("pr-b", 40, {batch("pr-b", "B1", 50)});
    // The batch MRP of 45 differs from the product's 40, which shows below which of the two priced
    // the line.
    source.prices[{"B1", "pr-b"}] = stock::BatchPrices{.unitId = "un-pcs", .purchasePrice = 30, .mrpPrice = 45};
    source.codes["bc-pr-a"] = ProductCodeMatch{.product = source.products["pr-a"], .isSerial = false};
    source.codes["bc-pr-b"] = ProductCodeMatch{.product = source.products["pr-b"], .isSerial = false};
    // Set before the lookups so that all three are caught. A held lookup returns pending and
    // reports its outcome through the callback.
    source.holdCodes = true;
    auto cubit = tab();
    std::vector<std::pair<QString, LineCodeOutcome>> outcomes;
    for (const char* code : {"nothing", "bc-pr-a", "bc-pr-b"})
        EXPECT_EQ(cubit->lookupLineCode(code, LineCodeMode::codeField,
                                        [&outcomes, code](LineCodeOutcome o) { outcomes.emplace_back(code, o); }),
                  LineCodeOutcome::pending);
    EXPECT_TRUE(cubit->state().isLoadingLineStock);
    // An add at this point would save a line that the waiting codes are about to change.
    EXPECT_FALSE(cubit->addSaleLine()) << "added while the codes' reads were out";

    // Indexes follow the order of the lookups: 0 is the unknown code, 1 is product a and 2 is
    // product b. Releasing 2 and then 1 leaves the first one open, so the tab has to keep both
    // answers back.
    source.answerHeldCodes({2, 1});
    EXPECT_TRUE(outcomes.empty()) << "a later code was taken before an earlier one";
    EXPECT_TRUE(cubit->state().lineProduct.id.isEmpty());
    EXPECT_TRUE(cubit->state().isLoadingLineStock);
    // The line waits until the last code is in: no passing state says otherwise.
    std::vector<bool> waiting;
    auto watch = cubit->subscribe([&](const SaleEntryState& st) { waiting.push_back(st.isLoadingLineStock); });
    // Drops anything recorded by subscribing itself, so that just the states caused by the next
    // answer are counted.
    waiting.clear();
    // The answer to the first code frees the two kept back, and all three are taken within this
    // call.
    source.answerHeldCodes({0});
    ASSERT_FALSE(waiting.empty());
    EXPECT_FALSE(waiting.back());
    // Exactly one state says the wait is over, and the check above shows it is the last. Product a
    // goes into the cart in between, and an earlier false would let an add slip in there.
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), false), 1);
    const std::vector<std::pair<QString, LineCodeOutcome>> inOrder{{"nothing", LineCodeOutcome::notFound},
                                                                   {"bc-pr-a", LineCodeOutcome::selected},
                                                                   {"bc-pr-b", LineCodeOutcome::selected}};
    EXPECT_EQ(outcomes, inOrder);
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    EXPECT_EQ(cubit->state().lines.front().productId, QStringLiteral("pr-a"));
    EXPECT_EQ(cubit->state().lineProduct.id, QStringLiteral("pr-b"));
    EXPECT_EQ(cubit->state().lineSalePrice, 45) << "the first batch's price";
    EXPECT_FALSE(cubit->state().isLoadingLineStock);
    // The line's cost comes from what the scan read.
    const int before = source.reads;
    ASSERT_TRUE(cubit->addSaleLine()) << cubit->state().message.toStdString();
    EXPECT_EQ(source.reads, before);
    // New lines go to the front, so this is product b's line with the cost of 30 from batch B1.
    // Product a's line has moved behind it.
    EXPECT_EQ(cubit->state().lines.front().purchasePrice, 30);
}

// A failed read ends the wait with its text; a pick, a reset or a change of line type drops the
// codes still waiting, whose answers then change nothing.
TEST_F(SaleLineOps, AFailedCodeReadEndsWithItsTextAndAPickDropsTheCodesStillWaiting) {
    stocked("pr-a", 100, {batch("pr-a", "", 50)});
    stocked("pr-b", 40, {batch("pr-b", "", 50)});
    source.codes["bc-pr-a"] = ProductCodeMatch{.product = source.products["pr-a"], .isSerial = false};
    source.holdCodes = true;
    auto cubit = tab();
    int answered = 0;
    cubit->lookupLineCode("bc-pr-a", LineCodeMode::codeField, [&](LineCodeOutcome) { ++answered; });
    // Set after the lookup was asked. It still takes effect because the held read runs when it is
    // released.
    source.codeFailure = QStringLiteral("Couldn't read the product of the code!");
    source.answerHeldCodes({0});
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::failure);
    EXPECT_EQ(cubit->state().message, QStringLiteral("Couldn't read the product of the code!"));
    EXPECT_FALSE(cubit->state().isLoadingLineStock);
    // Cleared so that the cases below have a code that would be found. An unchanged line then
    // comes from dropping the lookup, not from a failed read.
    source.codeFailure.reset();

    struct Case {
        const char* name;
        std::function<void(SaleEntryCubit&)> act;
        QString inLine;
    };
    // The third field is the product id expected in the line after the late answer: the picked
    // product, or none after a reset or a change to a service line.
    const Case cases[] = {
        {"a pick", [&](SaleEntryCubit& c) { c.selectLineProduct(pick(source.products["pr-b"])); }, "pr-b"},
        {"a reset", [](SaleEntryCubit& c) { c.selectLineProduct(std::nullopt); }, ""},
        {"a service line", [](SaleEntryCubit& c) { c.changeLineType(SaleLineType::service); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tabOfCase = tab();
        answered = 0;
        tabOfCase->lookupLineCode("bc-pr-a", LineCodeMode::codeField, [&](LineCodeOutcome) { ++answered; });
        c.act(*tabOfCase);
        // Dropping the codes ends the wait at once, before their answers come in.
        EXPECT_FALSE(tabOfCase->state().isLoadingLineStock);
        // The held list keeps growing over the cases and the first entry was used above, so the
        // newest one is always at the end.
        source.answerHeldCodes({source.heldCodes.size() - 1});
        // The callback of a dropped lookup is not called at all, not even with a failure.
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(tabOfCase->state().lineProduct.id, c.inLine);
        EXPECT_TRUE(tabOfCase->state().lines.empty());
    }
}

// Another batch's prices come later; the line waits for them, and a later choice drops an
// earlier answer. A line from that batch costs what was read for it.
TEST_F(SaleLineOps, AnotherBatchsPricesComeLaterAndTheLatestChoiceWins) {
    stocked("pr-a", 100, {batch("pr-a", "B1", 5), batch("pr-a", "B2", 5), batch("pr-a", "B3", 5)});
    source.prices[{"B2", "pr-a"}] = stock::BatchPrices{.unitId = "un-pcs", .purchasePrice = 70, .mrpPrice = 120};
    source.prices[{"B3", "pr-a"}] = stock::BatchPrices{.unitId = "un-pcs", .purchasePrice = 80, .mrpPrice = 130};
    auto cubit = tab();
    choose(*cubit, source.products["pr-a"]);
    // Set after the product was chosen, so the first batch is loaded straight away and just the
    // two later choices wait.
    source.holdPrices = true;
    cubit->selectLineBatch(cubit->state().lineBatches[1]);
    cubit->selectLineBatch(cubit->state().lineBatches[2]);
    EXPECT_TRUE(cubit->state().isLoadingLineStock);
    // The batch itself changes at once; its prices are what the line still waits for.
    EXPECT_EQ(cubit->state().lineBatch->batchNo, QStringLiteral("B3"));
    EXPECT_FALSE(cubit->addSaleLine());
    // B3's answer, then B2's older one.
    source.answerHeldPrices();
    EXPECT_FALSE(cubit->state().isLoadingLineStock);
    EXPECT_EQ(cubit->state().lineBatch->batchNo, QStringLiteral("B3"));
    // B2's answer with MRP 120 arrives last and must not overwrite B3's 130.
    EXPECT_EQ(cubit->state().lineSalePrice, 130);
    ASSERT_TRUE(cubit->state().lineBatchMrp);
    EXPECT_EQ(*cubit->state().lineBatchMrp, 130);
    const int before = source.reads;
    ASSERT_TRUE(cubit->addSaleLine()) << cubit->state().message.toStdString();
    EXPECT_EQ(source.reads, before) << "the cost was read again on the window's thread";
    // The cost of 80 also belongs to B3, so price and cost come from the same answer.
    EXPECT_EQ(cubit->state().lines.front().purchasePrice, 80);
}

// For stock without a batch number, the cost per sold unit is the cost of the layers used up,
// divided by the quantity sold. Quantities are converted before the walk, and whatever the layers
// do not cover adds no cost.
TEST_F(SaleLineOps, TheCostWalksTheLayersInTheProductsOwnUnit) {
    // A box product (own unit box) sold in pieces, twelve to a box.
    const catalogue::Unit box = unit("un-box", "Box"), piece = unit("un-pcs", "Piece", 12);
    products::Product p = product("pr-box", 200, {}, box);
    source.products[p.id] = p;
    source.batchLists[p.id] = {batch(p.id, "", 10), batch(p.id, "B7", 10)};
    // Both directions are listed, pieces in a box and boxes in a piece, because a layer may be
    // counted in either unit.
    source.units["un-box"] = {box, piece};
    source.units["un-pcs"] = {unit("un-box", "Box", 1.0 / 12), unit("un-pcs", "Piece")};
    struct Case {
        const char* name;
        QList<stock::FifoStockLot> lots;
        double quantity;  // in pieces
        double cost;      // per piece
    };
    const Case cases[] = {
        // 24 pieces of a box product at a box cost of 120 cost 240: 10 a piece.
        {"box layer", {{.unitId = "un-box", .quantity = 5, .unitPrice = 120}}, 24, 10},
        // The layers cover 1 box of the 3 asked: 120 over 36 pieces.
        {"part covered", {{.unitId = "un-box", .quantity = 1, .unitPrice = 120}}, 36, 120.0 / 36},
        // Two layers, the first in pieces: 12 pieces at 9 and 12 pieces of a box at 132.
        {"mixed units",
         {{.unitId = "un-pcs", .quantity = 12, .unitPrice = 9}, {.unitId = "un-box", .quantity = 4, .unitPrice = 132}},
         24,
         10},
        {"no layers", {}, 24, 0},
    };
    // In the mixed case the first layer gives 12 × 9 = 108 and one box of the second gives 132.
    // Together that is 240 for 24 pieces, or 10 a piece.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Erased rather than set to an empty list, so the source reports that there are no layers
        // at all. The cost is then 0 and the line can still be added.
        if (c.lots.isEmpty())
            source.lots.erase(p.id);
        else
            source.lots[p.id] = c.lots;
        auto cubit = tab();
        // The unnumbered row is first in the list and is taken by default, which sends the cost
        // through the layers.
        choose(*cubit, p);
        cubit->selectLineUnit(piece);
        // Counted in the unit just selected: 24 here means pieces, which is 2 boxes.
        cubit->updateLineFields({.quantity = c.quantity});
        ASSERT_TRUE(cubit->addSaleLine()) << cubit->state().message.toStdString();
        EXPECT_NEAR(cubit->state().lines.front().purchasePrice, c.cost, 1e-9);
    }
    // A numbered batch's purchase price is converted from its unit.
    source.prices[{"B7", p.id}] = stock::BatchPrices{.unitId = "un-box", .purchasePrice = 120, .mrpPrice = 240};
    auto cubit = tab();
    choose(*cubit, p);
    // Index 1 is B7. A numbered batch is costed from its own purchase price, not from the layers.
    cubit->selectLineBatch(cubit->state().lineBatches[1]);
    cubit->selectLineUnit(piece);
    cubit->updateLineFields({.quantity = 24});
    ASSERT_TRUE(cubit->addSaleLine());
    // One box cost 120 and holds 12 pieces, so a piece costs 10. The box MRP of 240 turns into a
    // piece price of 20 in the same way.
    EXPECT_NEAR(cubit->state().lines.front().purchasePrice, 10, 1e-9);
    EXPECT_NEAR(cubit->state().lines.front().price, 20, 1e-9);
}

// The last layer in the list sets the prices of unbatched stock, ahead of the product's own MRP of
// 15 and minimum of 5. Its figures are converted from the layer's unit into the product's.
TEST_F(SaleLineOps, TheNewestLayerPricesUnbatchedStockInTheProductsUnit) {
    const catalogue::Unit piece = unit("un-pcs", "Piece"), box = unit("un-box", "Box", 1.0 / 12);
    products::Product p = product("pr-p", 15, 5.0, piece);
    source.products[p.id] = p;
    source.batchLists[p.id] = {batch(p.id, "", 30)};
    source.units["un-pcs"] = {piece, box};
    // Needed to convert the newest layer, which is counted in boxes while the product is counted
    // in pieces.
    source.units["un-box"] = {unit("un-box", "Box"), unit("un-pcs", "Piece", 12)};
    // Oldest first: the newest layer, counted in boxes, holds MRP 144 and minimum 96 a box.
    source.lots[p.id] = {{.unitId = "un-pcs", .quantity = 6, .unitPrice = 8, .mrpPrice = 11, .salePrice = 9},
                         {.unitId = "un-box", .quantity = 2, .unitPrice = 100, .mrpPrice = 144, .salePrice = 96}};
    auto cubit = tab();
    choose(*cubit, p);
    // 144 a box over 12 pieces is 12 a piece. The older layer would have given 11 and the product
    // 15.
    EXPECT_NEAR(cubit->state().linePrice, 12, 1e-9);
    EXPECT_NEAR(cubit->state().lineSalePrice, 12, 1e-9);
    // The minimum comes from the same layer: 96 / 12 = 8.
    EXPECT_NEAR(cubit->state().lineMinSalePrice, 8, 1e-9);
    ASSERT_TRUE(cubit->state().lineBatchMrp);
    EXPECT_NEAR(*cubit->state().lineBatchMrp, 12, 1e-9);
    // Sold by the box: the price follows the unit, the bound stays per piece.
    cubit->selectLineUnit(box);
    // Selling by the box divides the piece price by the box's rate: 12 / (1/12) = 144.
    EXPECT_NEAR(cubit->state().lineSalePrice, 144, 1e-9);
}

// The stock on record no longer contains what the stored sale took. Opening one of its lines adds
// that quantity back to the batch, converted into the product's unit, so that the line is not
// counted against itself.
TEST_F(SaleLineOps, AStoredLineGivesItsQuantityBackToItsBatch) {
    const catalogue::Unit box = unit("un-box", "Box"), piece = unit("un-pcs", "Piece", 12);
    products::Product p = product("pr-box", 240, {}, box);
    source.products[p.id] = p;
    source.units["un-box"] = {box, piece};
    // Stock is counted in boxes, the product's own unit, although the stored line was sold in
    // pieces.
    source.batchLists[p.id] = {batch(p.id, "B1", 3), batch(p.id, "B2", 1)};
    SaleLine stored;
    stored.id = "ln-1";
    stored.saleId = "sa-1";
    stored.productId = p.id;
    stored.product = p;
    stored.batchNo = "B1";
    stored.quantity = 24;  // pieces: 2 boxes
    stored.price = 20;
    stored.unitId = piece.id;
    stored.unit = piece;
    struct Case {
        const char* name;
        QString batchNo;
        double stockAfter;
        size_t rows;
    };
    // The line holds 24 / 12 = 2 boxes. B1 still has 3 and goes to 5 with the two rows unchanged.
    // B9 is no longer listed, so it gets a row of its own with the 2 boxes, which makes three.
    const Case cases[] = {{"batch still there", "B1", 5, 2}, {"batch emptied by the sale", "B9", 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleLine line = stored;
        line.batchNo = c.batchNo;
        auto cubit = tab();
        cubit->editSaleLine(line);
        const SaleEntryState& s = cubit->state();
        ASSERT_TRUE(s.lineBatch);
        EXPECT_EQ(s.lineBatch->batchNo, c.batchNo);
        EXPECT_NEAR(s.lineBatch->currentStock, c.stockAfter, 1e-9);
        EXPECT_EQ(s.lineBatches.size(), c.rows);
        EXPECT_EQ(s.lineUnit.id, piece.id);
        // The line stays in pieces as it was sold, while the base unit remains the box.
        EXPECT_EQ(s.lineBaseUnit.id, box.id);
        // linePrice is kept per product unit and lineSalePrice per sold unit: 20 a piece × 12 =
        // 240 a box.
        EXPECT_NEAR(s.linePrice, 240, 1e-9);
        EXPECT_EQ(s.lineSalePrice, 20);
        EXPECT_EQ(s.lineQuantity, 24);
        EXPECT_TRUE(s.isEditingLine);
        // The line may be saved again unchanged.
        EXPECT_EQ(validateLineQuantity("24", s), std::nullopt);
    }
}

// The cart keeps one product entry per line, so a product sold from two batches is listed twice.
// Editing or removing one line may take out just one of those entries.
TEST_F(SaleLineOps, UpdatingAnEditedLineKeepsItsPlaceAndRemovingTakesOneOccurrence) {
    stocked("pr-a", 100, {batch("pr-a", "B1", 5), batch("pr-a", "B2", 5)});
    auto cubit = tab();
    ASSERT_TRUE(addOne(*cubit, source.products["pr-a"], QStringLiteral("B1")));
    ASSERT_TRUE(addOne(*cubit, source.products["pr-a"], QStringLiteral("B2")));
    ASSERT_EQ(cubit->state().cartProducts.size(), 2u);
    // Lines are added at the front, so index 1 is the B1 line, which was added first. It is copied
    // because the cart changes below.
    const SaleLine older = cubit->state().lines[1];
    cubit->editSaleLine(older);
    // Opening the line for editing takes its entry out of cartProducts, while the entry of the B2
    // line remains.
    EXPECT_EQ(cubit->state().cartProducts.size(), 1u);
    cubit->updateLineFields({.quantity = 3});
    ASSERT_TRUE(cubit->updateSaleLine()) << cubit->state().message.toStdString();
    ASSERT_EQ(cubit->state().lines.size(), 2u);
    // The updated line keeps both its id and its position, instead of coming back at the front as
    // a new line would.
    EXPECT_EQ(cubit->state().lines[1].id, older.id);
    EXPECT_EQ(cubit->state().lines[1].quantity, 3);
    EXPECT_FALSE(cubit->state().isEditingLine);

    // Removes the B2 line. One entry for the same product has to remain for the B1 line.
    cubit->removeLine(cubit->state().lines[0]);
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    ASSERT_EQ(cubit->state().cartProducts.size(), 1u);
    // The remaining B1 line still guards its batch.
    cubit->selectLineProduct(std::nullopt);
    EXPECT_FALSE(addOne(*cubit, source.products["pr-a"], QStringLiteral("B1")));
}

// These validators take the text as typed and return a message, or nothing when it is accepted.
// Apart from the VAT check they compare it with the tab's current state, so the order of choosing
// and updating matters.
TEST_F(SaleLineOps, PriceQuantityVatAndOverwriteChecks) {
    const catalogue::Unit piece = unit("un-pcs", "Piece"), dozen = unit("un-dz", "Dozen", 1.0 / 12),
                          tenth = unit("un-tenth", "Tenth", 12);
    // Stock management is switched on here, since the quantity checks below expect stock to set a
    // limit.
    auto cubit = tab(true);
    products::Product p = product("pr-p", 100, 80.0, piece);
    source.products[p.id] = p;
    source.units["un-pcs"] = {piece, dozen, tenth};
    // No stock rows: the bound is the product's MRP.
    choose(*cubit, p);
    struct PriceCase {
        const char* text;
        std::optional<QString> message;
    };
    // Both bounds are inclusive: 80 and 100 pass, 79 and 101 do not. An empty text and an
    // unreadable one have different messages.
    const PriceCase prices[] = {{"79", "Price should be greater than minimum sale price"},
                                {"80", std::nullopt},
                                {"100", std::nullopt},
                                {"101", "Price should be less than or equal MRP"},
                                {"", "Price is Required!"},
                                {"1.2.3", "Invalid Price!"}};
    for (const PriceCase& c : prices) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validateLinePrice(c.text, cubit->state()), c.message);
    }
    // With batch stock the bound is the batch's MRP, not the typed price.
    source.batchLists[p.id] = {batch(p.id, "", 5)};
    source.lots[p.id] = {{.unitId = "un-pcs", .quantity = 5, .unitPrice = 60, .mrpPrice = 100, .salePrice = 80}};
    // Chosen again so that the tab reads the batch and layer just added to the source.
    choose(*cubit, p);
    // The typed 101 is now in the state as the line's price. If the bound came from there, 101
    // would pass its own check.
    cubit->updateLineFields({.price = 101});
    EXPECT_EQ(validateLinePrice("101", cubit->state()), QStringLiteral("Price should be less than or equal MRP"));
    EXPECT_EQ(validateLinePrice("79", cubit->state()),
              QStringLiteral("Price should be greater than minimum sale price"));

    // Overwrite price must pass the bound.
    EXPECT_EQ(validateOverwritePrice("100", cubit->state()),
              QStringLiteral("Over Price should be greater than mrp Price!"));
    // An overwrite price has to lie strictly above the MRP. 100 is refused and 100.01 accepted,
    // and an empty text gets the same message as one that is too low.
    EXPECT_EQ(validateOverwritePrice("100.01", cubit->state()), std::nullopt);
    EXPECT_EQ(validateOverwritePrice("", cubit->state()),
              QStringLiteral("Over Price should be greater than mrp Price!"));

    // Stock 5, manage stock on.
    struct QuantityCase {
        const char* text;
        std::optional<QString> message;
    };
    // The whole stock of 5 may be sold. Zero, an empty text and an unreadable one each get their
    // own message.
    const QuantityCase quantities[] = {{"5", std::nullopt},
                                       {"5.01", "Quantity exceeds stock!"},
                                       {"0", "Quantity should be greater than 0!"},
                                       {"", "Quantity is Required!"},
                                       {"x", "Invalid Quantity!"}};
    for (const QuantityCase& c : quantities) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validateLineQuantity(c.text, cubit->state()), c.message);
    }

    // A unit twelve to the piece: a typed 10 is 120 a piece, and 24 of it counts 2.
    cubit->selectLineUnit(tenth);
    // The price is typed per selected unit, and twelve of those make a piece, so linePrice becomes
    // 10 × 12 = 120.
    cubit->updateLineFields({.price = 10});
    EXPECT_EQ(cubit->state().lineSalePrice, 10);
    EXPECT_EQ(cubit->state().linePrice, 120);
    // The limit is compared in the product's unit. 24 counts as 2 of the 5 pieces in stock, while
    // 61 counts as about 5.08 and is too much.
    EXPECT_EQ(validateLineQuantity("24", cubit->state()), std::nullopt);
    EXPECT_EQ(validateLineQuantity("61", cubit->state()), QStringLiteral("Quantity exceeds stock!"));

    struct VatCase {
        const char* text;
        std::optional<QString> message;
    };
    // 0 and 100 are both allowed, and an empty field is accepted, unlike an empty price or
    // quantity.
    const VatCase vats[] = {{"100", std::nullopt},
                            {"0", std::nullopt},
                            {"", std::nullopt},
                            {"100.5", "VAT can not be greater than 100%"},
                            {"-1", "VAT can not be less than 0%"},
                            {"abc", "Invalid VAT!"}};
    for (const VatCase& c : vats) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validateLineVat(c.text), c.message);
    }
}

// Shows the order of the sums: VAT is taken on the gross amount before the discount, and the
// discount is then subtracted from the two together.
TEST_F(SaleLineOps, ThePreviewAddsVatAndTakesTheDiscount) {
    auto cubit = tab();
    products::Product p = stocked("pr-p", 50, {batch("pr-p", "", 10)});
    choose(*cubit, p);
    cubit->updateLineFields({.price = 50, .quantity = 2, .vat = 10});
    // Sent after price and quantity, when the gross is already 50 × 2 = 100, so an amount of 5
    // works out as 5 %.
    cubit->updateLineFields({.discountAmount = 5});
    EXPECT_EQ(cubit->state().lineDiscountPercentage, 5);
    EXPECT_EQ(lineGrossAmount(cubit->state()), 100);
    EXPECT_EQ(workingLineVat(cubit->state()), 10);
    // 100 + 10 - 5 = 105. VAT on the discounted 95 would have given 104.5.
    EXPECT_EQ(workingLineTotal(cubit->state()), 105);
    cubit->updateLineFields({.discountAmount = 500});
    // 100 + 10 - 500 would be negative, so the total stops at 0.
    EXPECT_EQ(workingLineTotal(cubit->state()), 0);
}

// A product with warranty days gets a warranty record for the sold serial, filled from the
// purchase of its batch. The tests go from no batch, to a batch without a supplier, to a complete
// purchase.
TEST_F(SaleLineOps, AWarrantySerialNeedsItsBatchAndItsSupplier) {
    products::Product p = stocked("pr-w", 100, {batch("pr-w", "B1", 5)});
    p.warrantyDays = 365;
    source.products[p.id] = p;
    source.serials[p.id] = {serial(p.id, "W1", "B1")};
    source.prices[{"B1", p.id}] = stock::BatchPrices{.unitId = p.unitId, .purchasePrice = 60, .mrpPrice = 100};

    // Without a batch the line is refused and the button is free again.
    {
        source.batchLists[p.id] = {};
        auto cubit = tab();
        choose(*cubit, p);
        EXPECT_FALSE(cubit->addSaleLine());
        // No serial is chosen either, but the missing batch is what the cashier is told about.
        EXPECT_EQ(cubit->state().message, QStringLiteral("Select Batch Number"));
        EXPECT_FALSE(cubit->state().isSubmittingLine);
        // Put back for the blocks below, which need the B1 row.
        source.batchLists[p.id] = {batch(p.id, "B1", 5)};
    }
    // Stock without purchase voucher or supplier: refused when the line is added.
    {
        source.openings[p.id] =
            products::OpeningBatch{.id = "op-1", .batchNo = "B1", .productId = p.id, .stamp = {.createdAt = 7}};
        // The opening batch is found but names no supplier, so no warranty can be made from it.
        auto cubit = tab();
        choose(*cubit, p);
        cubit->addLineSerial("W1");
        EXPECT_FALSE(cubit->addSaleLine());
        // The message names the serial in question.
        EXPECT_TRUE(cubit->state().message.contains("W1"));
        EXPECT_TRUE(cubit->state().lines.empty());
        EXPECT_FALSE(cubit->state().isSubmittingLine);
    }
    // From a purchase: its bill, date and supplier.
    source.purchases[{p.id, "B1"}] =
        vouchers::BatchPurchase{.id = "pu-1", .billNo = "BILL-9", .billDate = 42, .supplierId = "sup-1"};
    auto cubit = tab();
    // The opening batch is still in the source here, so this also shows that the purchase is used
    // when both exist.
    choose(*cubit, p);
    cubit->addLineSerial("W1");
    ASSERT_TRUE(cubit->addSaleLine()) << cubit->state().message.toStdString();
    // A reference into the tab's state, valid while the cart is left alone, as it is until the end
    // of the test.
    const SaleLine& line = cubit->state().lines.front();
    ASSERT_TRUE(line.warranties);
    ASSERT_EQ(line.warranties->size(), 1u);
    const ProductWarranty& w = line.warranties->front();
    EXPECT_EQ(w.purchaseVoucherNo, QStringLiteral("BILL-9"));
    EXPECT_EQ(w.purchaseDate, 42);
    EXPECT_EQ(w.supplierId, QStringLiteral("sup-1"));
    EXPECT_EQ(w.productSerialNo, QStringLiteral("W1"));
    EXPECT_EQ(w.warrantyDays, 365);
}

// Choosing the type the line already has changes nothing. A real change clears product, price and
// quantity, so that nothing of a product is left on a service line.
TEST_F(SaleLineOps, SwitchingTheLineTypeResetsTheWorkingLine) {
    auto cubit = tab();
    products::Product p = stocked("pr-p", 50, {batch("pr-p", "", 10)});
    choose(*cubit, p);
    cubit->updateLineFields({.quantity = 4});
    cubit->changeLineType(SaleLineType::product);
    // The typed quantity of 4 is still there, as the type did not change.
    EXPECT_EQ(cubit->state().lineQuantity, 4);
    cubit->changeLineType(SaleLineType::service);
    // The reset quantity is 1, the same starting value a newly chosen product has.
    EXPECT_EQ(cubit->state().lineQuantity, 1);
    EXPECT_EQ(cubit->state().lineSalePrice, 0);
    EXPECT_TRUE(cubit->state().lineProduct.id.isEmpty());
    EXPECT_FALSE(cubit->addSaleLine());
    EXPECT_EQ(cubit->state().message, QStringLiteral("Select a service to continue"));
    catalogue::Service fitting;
    fitting.id = "sv-1";
    fitting.name = "Fitting";
    fitting.charge = 50;
    fitting.cost = 10;
    cubit->selectLineService(fitting);
    ASSERT_TRUE(cubit->addSaleLine());
    EXPECT_EQ(cubit->state().lines.front().serviceId, QStringLiteral("sv-1"));
    // The service's cost becomes the line's purchase price and its charge becomes the sale price.
    EXPECT_EQ(cubit->state().lines.front().purchasePrice, 10);
    EXPECT_EQ(cubit->state().lines.front().price, 50);
    // A service line leaves no entry in the list of carted products.
    EXPECT_TRUE(cubit->state().cartProducts.empty());
}

// The search looks for the text anywhere in the number and minds upper and lower case. It narrows
// the list without changing its order.
TEST_F(SaleLineOps, SerialSearchNarrowsByTheExactText) {
    stocked("pr-s", 100, {batch("pr-s", "", 5)});
    source.serials["pr-s"] = {serial("pr-s", "A123"), serial("pr-s", "a12"), serial("pr-s", "B9")};
    auto cubit = tab();
    choose(*cubit, source.products["pr-s"]);
    cubit->searchLineSerials("12");
    EXPECT_EQ(listedLineSerialNumbers(cubit->state()), (QStringList{"A123", "a12"}));
    cubit->searchLineSerials("A1");
    // a12 is left out because of its small letter, although 12 found it before.
    EXPECT_EQ(listedLineSerialNumbers(cubit->state()), (QStringList{"A123"}));
    cubit->searchLineSerials("");
    // An empty text brings the whole list back.
    EXPECT_EQ(listedLineSerialNumbers(cubit->state()), (QStringList{"A123", "a12", "B9"}));
    EXPECT_EQ(joinSerialNumbers({SaleProductSerial{.serialNo = "S1"}, SaleProductSerial{.serialNo = "S2"}}),
              QStringLiteral("S1, S2"));
}

// After close the tab must ignore calls made on it. A button or a scanner may still reach it while
// its window is going away.
TEST_F(SaleLineOps, NothingIsReadOrEmittedOnceTheTabClosed) {
    products::Product p = stocked("pr-p", 50, {batch("pr-p", "", 10)});
    auto cubit = tab();
    cubit->close();
    // Taken after close, so the comparison below covers just the calls made on the closed tab.
    const int before = source.reads;
    int emitted = 0;
    auto watch = cubit->subscribe([&](const SaleEntryState&) { ++emitted; });
    // Set back to 0 in case subscribing itself delivered a state.
    emitted = 0;
    cubit->selectLineProduct(pick(p));
    cubit->lookupLineCode("bc-pr-p", LineCodeMode::codeField);
    EXPECT_FALSE(cubit->addSaleLine());
    EXPECT_EQ(source.reads, before);
    EXPECT_EQ(emitted, 0);
}

}  // namespace
