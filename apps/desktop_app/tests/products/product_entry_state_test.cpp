// The product entry's state object without saving: its start, the discount pair against the MRP,
// the rules that tie stock, batches and serials together, the field rules of both tabs and the
// batch dialog, and the order of the save button's warnings.
#include "products/state/product_entry_validators.h"

#include "product_entry_fixture.h"
#include "testing/master_rows.h"

#include <QRegularExpression>

using namespace products;
using namespace entry_test;
using testing_support::waitUntil;

namespace {

// A validator returns no value when the field is fine. Turning that into the word "valid" lets
// passing and failing results be compared as plain strings, with a readable text when one differs.
QString text(const uikit::ValidationResult& result) { return result.value_or(QStringLiteral("valid")); }

// Builds a batch with just the parts the quantity rules look at. A number of nullopt stands for
// stock outside any batch, which is not the same as an empty or blank number.
OpeningBatch batchOf(const QString& id, std::optional<QString> number, double quantity) {
    return OpeningBatch{
        .id = id, .batchNo = number, .quantity = quantity, .businessId = kBusiness, .stamp = {.createdBy = kUser}};
}

// Opens a new entry and checks its generated barcode and id and the lists it loads, then saves two
// products to see how typed names and barcodes are matched against stored ones.
TEST(ProductEntryStart, ANewProductGetsASixteenDigitBarcodeAndListsWithoutTheGeneralPartyOrTheEditedProduct) {
    EntryDatabase db;
    // The party rows below name pt-customer and pt-supplier as their types, so the types are put
    // in place first.
    testing_support::downloadPartyTypes(db, {"customer", "supplier"});
    db.download("parties", "walk-in", testing_support::generalPartyColumns("customer", "pt-customer", kBusiness, kUser));
    db.download("parties", "cust-1",
                {{"name", "Karim"}, {"phone", "01722222222"}, {"company_name", ""}, {"address", ""}, {"created_by", kUser}, {"created_at", 1}, {"business_id", kBusiness},
                 {"party_type_id", "pt-customer"}});
    db.download("parties", "sup-1",
                {{"name", "Rahim"}, {"phone", "01711111111"}, {"company_name", ""}, {"address", ""}, {"created_by", kUser}, {"created_at", 1}, {"business_id", kBusiness},
                 {"party_type_id", "pt-supplier"}});
    FakeFiles files;
    auto entry = db.entry(files);
    EXPECT_EQ(entry->state().status, ProductEntryStatus::initial);
    EXPECT_EQ(entry->state().barcode.size(), 16);
    bool digits = false;
    // Sixteen digits fit into 64 bits, so the conversion fails only if the barcode holds something
    // other than a number.
    entry->state().barcode.toLongLong(&digits);
    EXPECT_TRUE(digits);
    // The last three digits of the first number are replaced by the second: 1734400000123456 keeps
    // 1734400000123 and gets 789 appended, so the length stays at sixteen.
    EXPECT_EQ(generateProductBarcode(1734400000123456, 789), QStringLiteral("1734400000123789"));
    // 36 characters is the length of a UUID written with hyphens and without braces. The id exists
    // before the first save, so serials can name the product while it is still being typed.
    EXPECT_EQ(entry->newProductId().size(), 36);

    // Each list comes from a watch of its own, in any order.
    ASSERT_TRUE(waitUntil([&] {
        return !entry->state().suppliers.isEmpty() && !entry->state().units.isEmpty() &&
               !entry->state().categories.isEmpty();
    }))
        << entry->state().suppliers.size() << " " << entry->state().units.size() << " " << entry->state().categories.size();
    // Three parties were downloaded and two may show. The count is asserted before front() and
    // back() are read, as these must not be called on an empty list.
    ASSERT_EQ(entry->state().suppliers.size(), 2) << "customers may supply too; the general party may not";
    EXPECT_EQ(entry->state().suppliers.front().id, "cust-1");
    EXPECT_EQ(entry->state().suppliers.back().id, "sup-1");
    EXPECT_EQ(entry->state().categories.size(), 1);

    // Two saved products: the database finds the one an entry's typed name and barcode name, and an
    // entry on one finds only the other.
    fillBasics(*entry);
    entry->saveProductEntry(false);
    ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
    auto second = db.entry(files);
    fillBasics(*second);
    ASSERT_TRUE(keysChecked(*second));
    // Taken keys are kept in lower case: the stored "Soap" and "BC-1" come back as "soap" and
    // "bc-1".
    EXPECT_EQ(second->state().takenKeys.names, (QSet<QString>{"soap"}));
    EXPECT_EQ(second->state().takenKeys.barcodes, (QSet<QString>{"bc-1"}));
    // Typing free keys is enough to save, even though the earlier ones are still listed as taken.
    second->updateEntryBasics({.barcode = QStringLiteral("BC-2"), .name = QStringLiteral("Rice")});
    second->saveProductEntry(false);
    ASSERT_EQ(second->state().status, ProductEntryStatus::success) << second->state().message.toStdString();
    auto editor = db.entry(files, entry->newProductId());
    EXPECT_EQ(editor->state().name, "Soap");
    EXPECT_EQ(editor->state().status, ProductEntryStatus::initial);
    // Types the product's own name and barcode first and those of the other product second, in
    // another case. Only the second pair may come back as taken, otherwise a product could not be
    // saved under its own name.
    editor->updateEntryBasics({.barcode = QStringLiteral("BC-1"), .name = QStringLiteral("Soap")});
    editor->updateEntryBasics({.barcode = QStringLiteral("bc-2"), .name = QStringLiteral("RICE")});
    ASSERT_TRUE(keysChecked(*editor));
    EXPECT_EQ(editor->state().takenKeys.names, (QSet<QString>{"rice"}))
        << "the edited product never conflicts with itself";
    EXPECT_EQ(editor->state().takenKeys.barcodes, (QSet<QString>{"bc-2"}));
    // heldBarcodes keeps the spelling as stored, "BC-2", beside the lower-case form that is used
    // for comparing.
    EXPECT_EQ(editor->state().takenKeys.heldBarcodes, (QSet<QString>{"BC-2"}));
}

// The entry holds no product list: a typed barcode or name is looked up in the products' indexes,
// found whatever the case among many products, and a product outside the picker's list (its
// category gone) holds nothing.
TEST(ProductEntryStart, ATakenBarcodeOrNameIsFoundAmongManyProductsWithoutHoldingThem) {
    EntryDatabase db;
    std::vector<std::pair<QString, QJsonObject>> many;
    // The names run from Item 0 to Item 1999, so "Item 5000" and "Code-5000" further down are
    // certain to be free.
    for (int i = 0; i < 2000; ++i)
        many.push_back({QStringLiteral("p-%1").arg(i),
                        {{"name", QStringLiteral("Item %1").arg(i)},
                         {"barcode", QStringLiteral("Code-%1").arg(i)},
                         {"category_id", "cat-1"},
                         {"unit_id", "unit-1"},
                         {"business_id", kBusiness},
                         {"created_by", kUser},
                         {"created_at", 100 + i},
                         {"is_batch_wise", 0},
                         {"is_serialized", 0},
                         {"is_manage_stock", 0}}});
    db.database.downloadAll("products", many);
    // Its category does not exist, which keeps it out of the picker's list. Its name and barcode
    // must therefore count as free.
    db.download("products", "p-orphan",
                {{"name", "Orphan"},
                 {"barcode", "ORPHAN-1"},
                 {"category_id", "cat-gone"},
                 {"unit_id", "unit-1"},
                 {"business_id", kBusiness},
                 {"created_by", kUser},
                 {"created_at", 1},
                 {"is_batch_wise", 0},
                 {"is_serialized", 0},
                 {"is_manage_stock", 0}});
    FakeFiles files;
    auto entry = db.entry(files);
    entry->updateEntryBasics({.barcode = QStringLiteral("cODE-0"), .name = QStringLiteral("item 0")});
    ASSERT_TRUE(keysChecked(*entry));
    // A reference into the entry's state, used only for the two checks that follow. After the next
    // typing the test reads the state afresh.
    const TakenProductKeys& taken = entry->state().takenKeys;
    EXPECT_EQ(text(productBarcodeValidator("cODE-0", taken.barcodes)), "Product Code already existed!");
    EXPECT_EQ(text(productEntryNameValidator("item 0", taken.names)), "Product name already existed!");
    // Four near misses: keys with an added blank, keys beyond the last product, the orphan's keys,
    // and keys holding % and _, which would match many rows if the lookup used LIKE. None may add
    // anything to the keys found before.
    for (const auto& [barcode, name] : std::vector<std::pair<QString, QString>>{
             {"Code-0 ", " Item 0"}, {"Code-5000", "Item 5000"}, {"ORPHAN-1", "Orphan"}, {"Code-%", "Item _"}})
        entry->updateEntryBasics({.barcode = barcode, .name = name});
    ASSERT_TRUE(keysChecked(*entry));
    // The last text typed was "Item _", yet "item 0" is still listed: answers already found are
    // kept, and typing something else does not drop them.
    EXPECT_EQ(entry->state().takenKeys.names, (QSet<QString>{"item 0"})) << "blanks count; no pattern matches";
    EXPECT_EQ(entry->state().takenKeys.barcodes, (QSet<QString>{"code-0"}));
    // Looked up through the indexes: no step walks the products.
    const SqlQuery lookup = ProductRepository::takenProductKeysQuery(kBusiness, {}, {"item 0"}, {"code-0"});
    // SQLite writes SCAN for a step that walks a whole table and SEARCH for one that goes through
    // a key. The blank or line end after the name keeps the pattern from matching other tables
    // that merely begin with the same letters.
    const QRegularExpression walk(QStringLiteral("^SCAN (p|products)( |$)"));
    QStringList steps;
    // The query is explained with its own parameters bound, and the last column of each plan row
    // holds the readable step.
    for (const QVariantList& step : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + lookup.sql, lookup.params)) {
        steps << step.last().toString();
        EXPECT_FALSE(walk.match(steps.last()).hasMatch()) << steps.last().toStdString();
    }
    const QString plan = steps.join(QLatin1Char('\n'));
    // The absence of a scan is not enough, as a plan could leave one of the two lookups out.
    // Naming both keys proves that names and barcodes are each found through an index.
    EXPECT_TRUE(plan.contains("products_search_key") && plan.contains("INDEX products__barcode")) << plan.toStdString();
}

// The supplier picker holds a page of parties for the typed text, never every party.
TEST(ProductEntryStart, TheSupplierPickerSearchesAPageOfPartiesAndFindsOneBeyondIt) {
    EntryDatabase db;
    testing_support::downloadPartyTypes(db, {"customer", "supplier"});
    db.download("parties", "walk-in",
                testing_support::generalPartyColumns("customer", "pt-customer", kBusiness, kUser));
    // Taken from the repository so that the number of parties made below still exceeds one page
    // when the page size changes.
    const int page = parties::PartyRepository::kPickerPage;
    std::vector<std::pair<QString, QJsonObject>> many;
    // Collects supplier rows that differ only in id, name and phone. They are downloaded together
    // once the list is complete.
    auto party = [&](const QString& id, const QString& name, const QString& phone) {
        many.push_back({id,
                        {{"name", name},
                         {"phone", phone},
                         {"company_name", ""},
                         {"address", ""},
                         {"created_by", kUser},
                         {"created_at", 1},
                         {"business_id", kBusiness},
                         {"party_type_id", "pt-supplier"}}});
    };
    // Ten more parties than a page holds. The counter is padded with zeros so that order by name
    // equals order by number: without it "Abul 10" would sort before "Abul 2".
    for (int i = 0; i < page + 10; ++i)
        party(QStringLiteral("sup-%1").arg(i), QStringLiteral("Abul %1").arg(i, 3, 10, QLatin1Char('0')),
              QStringLiteral("0171%1").arg(i, 7, 10, QLatin1Char('0')));
    // Sorts after all the Abuls and so lies beyond the first page. Only a search in the database
    // can find it, not a filter over the list already loaded.
    party("sup-z", "Zahir Traders", "01999999999");
    db.database.downloadAll("parties", many);
    FakeFiles files;
    auto entry = db.entry(files);
    ASSERT_TRUE(waitUntil([&] { return !entry->state().suppliers.isEmpty(); }));
    ASSERT_EQ(entry->state().suppliers.size(), page);
    EXPECT_EQ(entry->state().suppliers.front().partyName, "Abul 000") << "by name";
    QList<parties::Party> answered;
    // The answer arrives through the callback and, as checked below, also replaces the suppliers
    // in the state, so the picker and the caller see the same list.
    entry->searchSuppliers("zah", [&](const QList<parties::Party>& found) { answered = found; });
    ASSERT_TRUE(waitUntil([&] { return !answered.isEmpty(); }));
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered.front().id, "sup-z");
    EXPECT_EQ(entry->state().suppliers, answered);
    // An optional tells "not answered yet" from "answered with nothing". Waiting for a list that
    // is not empty would never end here, as no party may be found.
    std::optional<qsizetype> general;
    entry->searchSuppliers("N/A", [&](const QList<parties::Party>& found) { general = found.size(); });
    ASSERT_TRUE(waitUntil([&] { return general.has_value(); }));
    EXPECT_EQ(*general, 0) << "the general walk-in party is no supplier";
    EXPECT_TRUE(entry->state().suppliers.isEmpty());
    entry->searchSuppliers("0199", [&](const QList<parties::Party>& found) { answered = found; });
    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1; })) << "by phone too";
}

// The failure is there as soon as the entry is opened, so a form on a deleted or mistyped id can
// show its message at once. No product is set, and readers of the state must allow for that.
TEST(ProductEntryStart, AnUnknownProductIdEndsInFailureNotInAnEndlessWait) {
    EntryDatabase db;
    FakeFiles files;
    auto entry = db.entry(files, QStringLiteral("no-such-product"));
    EXPECT_EQ(entry->state().status, ProductEntryStatus::failure);
    EXPECT_EQ(entry->state().message, "Product not found");
    EXPECT_FALSE(entry->state().product.has_value());
}

// MRP, percentage and amount depend on each other. The table gives the result of changing one side
// at a time, including values out of range and a missing MRP.
TEST(ProductEntryFields, TheDiscountPairFollowsTheMrpBothWays) {
    struct Case {
        const char* name;
        double startPercentage;  // set while the MRP is 100, before the MRP of the case
        double mrp;
        EntryDetails details;
        double percentage, amount;
    };
    // With an MRP of 200, 10 % gives 20, and an amount of 50 gives 50 / 200 = 25 %. A side that
    // goes too far is kept as typed while the other becomes 0: 150 % gives an amount of 0, and an
    // amount of 250 gives 0 %. Without an MRP nothing can be derived, so the typed percentage
    // becomes 0, or a lone amount becomes 0 and the older percentage stays.
    const std::vector<Case> cases = {
        {"150 % of 200 counts for nothing", 0, 200, {.discountPercentage = 150.0}, 150, 0},
        {"10 % of 200", 0, 200, {.discountPercentage = 10.0}, 10, 20},
        {"amount 50 of 200 is 25 %", 0, 200, {.discountAmount = 50.0}, 25, 50},
        {"amount above the MRP keeps 0 %", 0, 200, {.discountAmount = 250.0}, 0, 250},
        {"a percentage without an MRP is 0", 3, 0, {.discountPercentage = 10.0}, 0, 0},
        {"a percentage without an MRP keeps the given amount", 3, 0,
         {.discountPercentage = 10.0, .discountAmount = 7.0}, 0, 7},
        {"an amount without an MRP is 0, the percentage stays", 3, 0, {.discountAmount = 30.0}, 3, 0},
    };
    EntryDatabase db;
    FakeFiles files;
    // A new entry for each case, so that no discount is carried over from the case before.
    for (const Case& c : cases) {
        auto entry = db.entry(files);
        // The start percentage needs an MRP to be accepted, hence the detour over 100. In the last
        // case 3 % is set at an MRP of 100, the MRP drops to 0, and an amount of 30 then gives an
        // amount of 0 with the 3 % untouched.
        entry->updateEntryBasics({.mrpPrice = 100.0});
        entry->updateEntryDetails({.discountPercentage = c.startPercentage});
        entry->updateEntryBasics({.mrpPrice = c.mrp});
        entry->updateEntryDetails(c.details);
        EXPECT_DOUBLE_EQ(entry->state().discountPercentage, c.percentage) << c.name;
        EXPECT_DOUBLE_EQ(entry->state().discountAmount, c.amount) << c.name;
    }

    auto entry = db.entry(files);
    entry->updateEntryBasics({.mrpPrice = 200.0});
    entry->updateEntryDetails({.discountPercentage = 10.0});
    // When the MRP changes, the percentage is kept and the amount worked out again: 10 % of 300 is
    // 30.
    entry->updateEntryBasics({.mrpPrice = 300.0});
    EXPECT_DOUBLE_EQ(entry->state().discountAmount, 30.0) << "the amount follows a changed MRP";
    // Only the fields given in the update are applied. The ones left out keep their value and are
    // not reset to a default.
    entry->updateEntryBasics({.name = QStringLiteral("Tea")});
    EXPECT_DOUBLE_EQ(entry->state().discountAmount, 30.0) << "a name alone changes nothing else";
    EXPECT_EQ(entry->state().name, "Tea");
}

// Calls the quantity helpers on a state built by hand, with no entry or database involved, so that
// combinations the form would not easily reach can be tried.
TEST(ProductEntryFields, TheQuantityOutsideBatchesNeverGoesBelowZero) {
    ProductEntryState s;
    s.openingStock = 10;
    s.isBatchWise = true;
    s.openingBatches = {batchOf("a", QString("A"), 4), batchOf("b", QString("B"), 3), batchOf("u", std::nullopt, 9)};
    // 10 - (4 + 3) = 3. The entry of 9 has no number and is itself stock outside batches, so it is
    // not subtracted.
    EXPECT_DOUBLE_EQ(unbatchedOpeningQuantity(s), 3);
    s.openingBatches = {batchOf("a", QString("A"), 8), batchOf("b", QString("B"), 5)};
    // The batches add up to 13 against a stock of 10. The difference of -3 is cut to 0, and no
    // unbatched stock is reported.
    EXPECT_DOUBLE_EQ(unbatchedOpeningQuantity(s), 0);
    EXPECT_FALSE(hasUnbatchedOpeningStock(s));
    s.isBatchWise = false;
    EXPECT_DOUBLE_EQ(unbatchedOpeningQuantity(s), 10) << "batches count only with batch-wise stock";
    s.openingBatches = {batchOf("e", QString(""), 2), batchOf("n", std::nullopt, 2), batchOf("s", QString(" "), 2)};
    ASSERT_EQ(productEntryOpeningBatches(s).size(), 1) << "a blank batch number counts, an empty one does not";
    EXPECT_EQ(productEntryOpeningBatches(s).front().id, "s");
    EXPECT_DOUBLE_EQ(sumOpeningBatchQuantity({}), 0);
}

// The stock rules' tests each open an entry over their own database.
class ProductEntryStock : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so no rows pass from one to the next.
    // An entry is a local of its test and is destroyed before the database and files it works
    // with.
    EntryDatabase db;
    FakeFiles files;
};

// Walks one entry through the switches in a row. The steps build on each other, so the quantities
// and switches left by one block are the starting point of the next.
TEST_F(ProductEntryStock, TheSwitchesKeepStockBatchesAndSerialsTogether) {
    auto entry = db.entry(files);
    // A reference and not a copy: each check below has to see the state after the latest call.
    const ProductEntryState& s = entry->state();

    // Serials set the opening quantity.
    entry->toggleManageStock();
    // Each serial stands for one piece, so three added give a quantity of 3 and removing one gives
    // 2.
    entry->addProductSerial("SN1");
    entry->addProductSerial("SN2");
    entry->addProductSerial("SN3");
    EXPECT_DOUBLE_EQ(s.openingStock, 3);
    entry->removeProductSerial("SN2");
    EXPECT_DOUBLE_EQ(s.openingStock, 2);
    EXPECT_EQ(s.productSerials.size(), 2);
    // The serials already carry the id the product will be saved under.
    EXPECT_EQ(s.productSerials.front().productId, entry->newProductId());

    // Batch-wise stock and product serials are never both on.
    entry->toggleProductSerials();
    EXPECT_TRUE(s.hasProductSerials);
    // Keeps a copy of each state sent out, because the steps in between can no longer be read from
    // s once the call has returned.
    std::vector<ProductEntryState> seen;
    auto watch = entry->subscribe([&](const ProductEntryState& next) { seen.push_back(next); });
    // Gives both quantities a value other than 0, so that the zeros expected after the serial
    // switch are seen to come from that switch.
    entry->updateEntryDetails({.openingStock = 10.0, .minStockLevel = 2.0});
    seen.clear();
    entry->toggleBatchWise();
    EXPECT_TRUE(s.isBatchWise);
    EXPECT_FALSE(s.hasProductSerials);
    EXPECT_DOUBLE_EQ(s.openingStock, 10) << "turning batch-wise on with no batches keeps the quantity";
    seen.clear();
    entry->toggleProductSerials();
    // The first state still has batch-wise stock on; the second has it off, with the opening stock
    // gone from 10 to 0 and the minimum level from 2 to 0. A listener must be able to cope with
    // the state in between.
    ASSERT_EQ(seen.size(), 2u) << "the serial switch emits twice when it turns batch-wise off";
    EXPECT_TRUE(seen[0].isBatchWise);
    EXPECT_FALSE(seen[1].isBatchWise);
    EXPECT_DOUBLE_EQ(seen[1].openingStock, 0);
    EXPECT_DOUBLE_EQ(seen[1].minStockLevel, 0);
    // Turns product serials off again, so the batch steps below start with neither kind of stock
    // detail on.
    entry->toggleProductSerials();

    // Batches set the opening quantity to their total.
    entry->toggleBatchWise();
    entry->updateEntryDetails({.openingStock = 10.0});
    entry->addOpeningBatch(numberedBatch(*entry, "A", 4));
    // The typed 10 is overwritten by the batch total of 4. A quantity above the total has to be
    // typed after the last batch.
    EXPECT_DOUBLE_EQ(s.openingStock, 4);
    entry->addOpeningBatch(numberedBatch(*entry, "B", 6));
    // The batches hold 4 + 6 = 10, so 12 leaves 2 outside them.
    entry->updateEntryDetails({.openingStock = 12.0});
    entry->toggleBatchWise();
    EXPECT_DOUBLE_EQ(s.openingStock, 2) << "off: only the quantity outside batches is left";
    // Switching back on adds the batches, which were kept in the list meanwhile, to the 2 that
    // were left: 2 + 10 = 12.
    entry->toggleBatchWise();
    EXPECT_DOUBLE_EQ(s.openingStock, 12);

    // A removed batch takes its serials with it.
    entry->toggleBatchSerials();
    // The batch has no number yet while its dialog is open, so the serials are added with an empty
    // one. Adding the batch gives them the number B1 and moves them from the dialog's list to the
    // entry's.
    entry->addBatchEntrySerial("B1-1", "");
    entry->addBatchEntrySerial("B1-2", "");
    entry->addOpeningBatch(numberedBatch(*entry, "B1", 2));
    // A new total and not the old 12: the batches now hold 4 + 6 + 2, and the 2 pieces outside
    // them were dropped when the batch was added.
    EXPECT_DOUBLE_EQ(s.openingStock, 12);
    ASSERT_EQ(s.batchSerials.size(), 2);
    EXPECT_EQ(s.batchSerials.front().batchNo, QString("B1"));
    EXPECT_TRUE(s.batchEntrySerials.isEmpty());
    // Copied first, because removing the batch changes the list that back() refers into.
    const OpeningBatch b1 = s.openingBatches.back();
    entry->removeOpeningBatch(b1);
    EXPECT_TRUE(s.batchSerials.isEmpty());
    EXPECT_DOUBLE_EQ(s.openingStock, 10);

    // Stock management off clears batch-wise stock and the quantity; on again brings batch-wise
    // stock back only while numbered batches remain.
    entry->toggleManageStock();
    EXPECT_FALSE(s.isManageStock);
    EXPECT_FALSE(s.isBatchWise);
    EXPECT_DOUBLE_EQ(s.openingStock, 0);
    entry->toggleManageStock();
    // Batches A and B stayed in the list while stock was off, which is why the switch comes back
    // on by itself. The quantity was cleared before and is not checked here.
    EXPECT_TRUE(s.isBatchWise);
    // With the list emptied, the same off and on leaves batch-wise stock off.
    entry->setOpeningBatches({});
    entry->toggleManageStock();
    entry->toggleManageStock();
    EXPECT_FALSE(s.isBatchWise);
}

// A batch's serials are in one of two lists: the entry's batchSerials, or the dialog's
// batchEntrySerials while that batch is edited. The test goes through the dialog twice, once
// cancelled and once submitted, and checks that none is lost or doubled.
TEST_F(ProductEntryStock, EditingABatchMovesItsSerialsIntoTheDialogAndCancelGivesThemBack) {
    auto entry = db.entry(files);
    const ProductEntryState& s = entry->state();
    entry->toggleManageStock();
    entry->toggleBatchWise();
    entry->toggleBatchSerials();
    entry->addBatchEntrySerial("X1", "");
    entry->addOpeningBatch(numberedBatch(*entry, "X", 1));
    const OpeningBatch x = s.openingBatches.front();

    entry->toggleProductEntryFlag();
    // Moves the serials and does not copy them. If they stayed in both lists, submitting the
    // dialog would leave them there twice.
    entry->loadBatchSerialsIntoDialog("X");
    EXPECT_TRUE(s.batchSerials.isEmpty());
    EXPECT_EQ(s.batchEntrySerials.size(), 1);
    entry->addBatchEntrySerial("X2", "X");
    // Goes back to what was there when the dialog was loaded: X1 returns, and X2, typed in
    // between, is dropped.
    entry->restoreBatchSerials();
    EXPECT_FALSE(s.isEditingBatch);
    ASSERT_EQ(s.batchSerials.size(), 1) << "cancel restores exactly the serials it had";
    EXPECT_EQ(s.batchSerials.front().serialNo, "X1");
    EXPECT_TRUE(s.batchEntrySerials.isEmpty());

    entry->toggleProductEntryFlag();
    entry->loadBatchSerialsIntoDialog("X");
    entry->addBatchEntrySerial("X2", "X");
    // The old batch is passed along so that the edited one keeps its id. The save can then treat
    // it as the same batch and not as a new one.
    const OpeningBatch edited =
        entry->buildOpeningBatchFromDialog({.batchNo = "X", .quantityText = "2", .expDate = qint64(99)}, x);
    // Puts the edited batch in the old one's place, closes the editing and hands both dialog
    // serials back to the entry. The opening quantity follows the batch, from 1 to 2.
    entry->replaceOpeningBatch(edited, 0);
    EXPECT_FALSE(s.isEditingBatch);
    EXPECT_EQ(s.openingBatches.size(), 1);
    EXPECT_EQ(s.openingBatches.front().id, x.id);
    EXPECT_EQ(s.openingBatches.front().expDate, qint64(99));
    EXPECT_DOUBLE_EQ(s.openingStock, 2);
    EXPECT_EQ(s.batchSerials.size(), 2);
}

// Two separate rules about serial numbers: one that was sold must stay with the product, and one
// stored in the database cannot be given again unless this entry has just taken it away.
TEST_F(ProductEntryStock, ASoldSerialIsNotRemovedAndATakenNumberIsRefused) {
    db.download("sales", "sale-1", {{"invoice_no", "INV-1"}, {"invoice_date", 10}, {"business_id", kBusiness}});
    db.download("sale_details", "sale-1-d", {{"sale_id", "sale-1"}, {"product_id", "p1"}, {"quantity", 1}});
    // This row is what makes "SOLD" a sold number for p1. "FREE" has no such row and can be
    // removed further down.
    db.download("sale_product_serial", "sale-1-s", {{"sale_id", "sale-1"}, {"product_id", "p1"}, {"serial_no", "SOLD"}});
    // The product's own serials are written after the server's rows.
    Product p1{.id = "p1",
               .barcode = "P1",
               .name = "Phone",
               .purchasePrice = 9,
               .openingStock = 2,
               .isManageStock = true,
               .categoryId = "cat-1",
               .unitId = "unit-1",
               .businessId = kBusiness,
               .stamp = {.createdBy = kUser, .createdAt = 1}};
    // Fills in p1 as the owner; the serial of the other product below has its productId changed
    // afterwards.
    auto serialOf = [](const QString& id, const QString& number) {
        return ProductSerial{
            .id = id, .businessId = kBusiness, .stamp = {.createdBy = kUser}, .serialNo = number, .productId = "p1"};
    };
    ASSERT_TRUE(db.products->insertProduct({.product = p1, .serials = {serialOf("s1", "SOLD"), serialOf("s2", "FREE")}}).ok());
    auto entry = db.entry(files, QStringLiteral("p1"));
    const ProductEntryState& s = entry->state();
    ASSERT_EQ(s.productSerials.size(), 2);
    entry->removeProductSerial("SOLD");
    // A refused removal is reported through the status and message, while the serial list and the
    // quantity of 2 stay as they were.
    EXPECT_EQ(s.status, ProductEntryStatus::failure);
    EXPECT_EQ(s.message, "You cannot remove sales product serials");
    EXPECT_EQ(s.productSerials.size(), 2);
    EXPECT_DOUBLE_EQ(s.openingStock, 2);

    entry->addBatchEntrySerial("SOLD-B", "A");
    entry->removeBatchEntrySerial("SOLD-B");
    EXPECT_TRUE(s.batchEntrySerials.isEmpty()) << "an unsold dialog serial goes";

    // A stored number is looked up in the database (no list of every stored serial is held);
    // one this entry took away may be given again.
    auto taken = [&](const QStringList& numbers) {
        // Two levels of optional: the outer one is empty until the callback has run, the inner one
        // is empty when the lookup failed. Each gets a marker word below, so a failing comparison
        // shows which of them happened. The result is sorted, so the comparison does not depend on
        // the order of the answer.
        std::optional<std::optional<QStringList>> answer;
        entry->checkStoredSerialNos(numbers, [&](const std::optional<QStringList>& t) { answer = t; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        QStringList sorted = answer.value_or(QStringList{"no answer"}).value_or(QStringList{"failed"});
        sorted.sort();
        return sorted;
    };
    const Product another = storedProduct("p-other", "P2", "Tablet");
    ProductSerial stored = serialOf("s3", "STORED");
    stored.productId = "p-other";
    ASSERT_TRUE(db.products->insertProduct({.product = another, .serials = {stored}}).ok());
    // "SOLD" and "FREE" are taken although they belong to the very product being edited, since
    // they are still in its list. Only "NEW" is free.
    EXPECT_EQ(taken({"STORED", "SOLD", "FREE", "NEW"}), (QStringList{"FREE", "SOLD", "STORED"}));
    entry->removeProductSerial("FREE");
    ASSERT_EQ(s.productSerials.size(), 1) << s.message.toStdString();
    // "FREE" is no longer reported although its row is still in the table: the lookup leaves out
    // what this entry has removed but not yet saved.
    EXPECT_EQ(taken({"STORED", "FREE", "NEW"}), QStringList{"STORED"});
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_serial WHERE serial_no = 'FREE'"), 1) << "until the update";

    // The serial field: blank, listed and typed in another batch are all refused.
    ProductEntryState other;
    other.batchSerials = {ProductSerial{.serialNo = "IN-BATCH-A", .batchNo = QString("A")}};
    const QList<ProductSerial> listed{ProductSerial{.serialNo = "LISTED"}};
    EXPECT_EQ(text(serialEntryValidator("   ", listed, other)), "Please give serial no!");
    EXPECT_EQ(text(serialEntryValidator("LISTED", listed, other)), "This serial no already existed!");
    // The list passed in is empty here, so the refusal can only come from the serials of batch A
    // in the state.
    EXPECT_EQ(text(serialEntryValidator("IN-BATCH-A", {}, other)), "This serial no already existed!");
    EXPECT_EQ(text(serialEntryValidator("NEW", listed, other)), "valid");
}

// Runs the validators on plain text as typed into the fields, each case with the exact message
// expected. They need no database, as the keys taken by other products are passed in.
TEST(ProductEntryRules, TheFieldRulesOfBothTabsAndTheBatchDialog) {
    // What the database answered another product (Rice "AbC-1", Oil without barcode) holds.
    const TakenProductKeys others{.names = {"rice", "oil"}, .barcodes = {"abc-1"}, .heldBarcodes = {"AbC-1"}};
    struct Case {
        const char* name;
        uikit::ValidationResult result;
        const char* expected;
    };
    // Two states that differ only in the batch-wise switch, with batches adding up to 4 + 6 = 10.
    // An opening stock of 8 is refused for the first and accepted for the second, and 10 is just
    // enough.
    ProductEntryState batched;
    batched.isBatchWise = true;
    batched.openingBatches = {batchOf("a", QString("A"), 4), batchOf("b", QString("B"), 6)};
    ProductEntryState plain = batched;
    plain.isBatchWise = false;
    // The validators run while this table is built; the loop below only compares. An empty MRP
    // counts as 0, so a minimum sale price of 50 is too high. A name of blanks alone is missing,
    // but " rice" is a name other than "rice", because blanks are not trimmed for the comparison.
    const std::vector<Case> cases = {
        {"name blank", productEntryNameValidator("   ", others.names), "Product name is required!"},
        {"name taken in another case", productEntryNameValidator("rice", others.names),
         "Product name already existed!"},
        {"name with a leading blank", productEntryNameValidator(" rice", others.names), "valid"},
        {"MRP below purchase", productMrpValidator("100", "120", ""), "Shouldn't be less than purchase price!"},
        {"MRP below min sale", productMrpValidator("100", "50", "110"), "Shouldn't be less than min. sale price!"},
        {"MRP negative", productMrpValidator("-1", "", ""), "Should be greater than or equal 0!"},
        {"MRP unreadable", productMrpValidator("1.2.3", "", ""), "Invalid Value"},
        {"MRP fine", productMrpValidator("120", "100", "110"), "valid"},
        {"min sale above an empty MRP", productMinSalePriceValidator("50", "", ""), "Shouldn't be greater than mrp!"},
        {"purchase blank", purchasePriceValidator(""), "valid"},
        {"barcode blank", productBarcodeValidator("  ", others.barcodes), "Product Barcode is Required"},
        {"barcode in another case", productBarcodeValidator("abc-1", others.barcodes), "Product Code already existed!"},
        {"barcode new", productBarcodeValidator("XYZ", others.barcodes), "valid"},
        {"opening below the batches", openingStockValidator("8", batched),
         "Opening stock can not less than total batch quantity"},
        {"opening equal to the batches", openingStockValidator("10", batched), "valid"},
        {"opening not batch-wise", openingStockValidator("8", plain), "valid"},
        {"opening zero", openingStockValidator("0", plain), "Opening stock should be greater than 0!"},
        {"opening blank", openingStockValidator(" ", plain), "Opening stock is required!"},
        {"warranty zero", warrantyDaysValidator("0"), "Warranty days should be greater than zero"},
        {"warranty fraction", warrantyDaysValidator("1.5"), "Invalid Value"},
        {"warranty blank", warrantyDaysValidator(""), "Warranty days is required!"},
        {"discount above MRP", productDiscountAmountValidator("250", 200),
         "Discount price can not be greater than MRP"},
        {"discount negative", productDiscountAmountValidator("-1", 200), "Discount can not be less than 0"},
        {"batch number empty", batchNoValidator("", {"A"}), "Batch number is required!"},
        {"batch number taken", batchNoValidator("A", {"A", "B"}), "Batch No. already existed!"},
        {"batch quantity zero", batchQuantityValidator("0"), "Quantity should be greater than 0!"},
        {"batch quantity blank", batchQuantityValidator(""), "Quantity is Required!"},
        {"expiry before mfg", expiryAfterMfgValidator("10/05/2026", "09/05/2026"), "Exp date can not before mfg date"},
        {"expiry after mfg", expiryAfterMfgValidator("10/05/2026", "11/05/2026"), "valid"},
        {"expiry without mfg", expiryAfterMfgValidator("", "01/01/2000"), "valid"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.result), QString(c.expected)) << c.name;
    // The edited batch's own number is left out, so keeping it unchanged is not taken for a
    // duplicate.
    EXPECT_EQ(otherBatchNumbers(batched, batched.openingBatches.front()), QStringList{"B"});
}

// Only one warning is returned at a time, so their order decides what a user is asked to correct
// first. The test starts with all of them due and removes one cause per step.
TEST(ProductEntryRules, TheSaveWarningsComeInTheirOrder) {
    // Everything wrong at once, then mended one by one: each step shows the next warning.
    ProductEntryState s;
    s.isManageStock = true;
    s.purchasePrice = 0;
    s.hasWarranty = true;
    s.hasProductSerials = true;
    s.openingStock = 2;
    using W = ProductSaveWarning;
    // Each step pairs a change with the warning expected after it. One serial against a stock of 2
    // is a mismatch; a stock of 1.9 matches that one serial, so the fraction is cut off before
    // comparing and not rounded up to 2.
    const std::vector<std::pair<std::function<void(ProductEntryState&)>, std::optional<W>>> steps = {
        {[](ProductEntryState&) {}, W::purchasePriceRequired},
        {[](ProductEntryState& x) { x.purchasePrice = 5; }, W::serialsRequiredForWarranty},
        {[](ProductEntryState& x) { x.productSerials = {ProductSerial{.serialNo = "1"}}; }, W::serialCountMismatch},
        {[](ProductEntryState& x) { x.openingStock = 1.9; }, W::supplierRequiredForWarranty},
        {[](ProductEntryState& x) { x.supplierId = QString("sup-1"); }, std::nullopt},
    };
    int step = 0;
    for (const auto& [mend, expected] : steps) {
        // The changes pile up on the same state. A step in another place would meet causes not yet
        // mended and get an earlier warning.
        mend(s);
        EXPECT_EQ(productSaveWarning(s), expected) << "step " << step++;
    }
    ProductEntryState batchWise;
    batchWise.hasBatchSerials = true;
    batchWise.openingStock = 2;
    batchWise.batchSerials = {ProductSerial{.serialNo = "1"}, ProductSerial{.serialNo = "2"}};
    // Two batch serials match a stock of 2. Had the empty product list been counted, the result
    // would be a mismatch.
    EXPECT_EQ(productSaveWarning(batchWise), std::nullopt) << "the batch-wise list counts when per-product is off";

    ProductEntryState dialog;
    dialog.hasWarranty = true;
    // The quantity comes as the text in the dialog's field, not from the state. With a warranty
    // and no serials the missing serials are named first; one serial against "2" is then a
    // mismatch, and against "1" it fits.
    EXPECT_EQ(batchSubmitWarning(dialog, "2"), BatchSubmitWarning::batchSerialsRequired);
    dialog.batchEntrySerials = {ProductSerial{.serialNo = "1"}};
    EXPECT_EQ(batchSubmitWarning(dialog, "2"), BatchSubmitWarning::serialCountMismatch);
    EXPECT_EQ(batchSubmitWarning(dialog, "1"), std::nullopt);
}

}  // namespace
