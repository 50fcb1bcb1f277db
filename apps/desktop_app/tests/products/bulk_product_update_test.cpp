// The bulk product grid's rows, validation, state object and Save All over a real database.
#include "product_entry_fixture.h"
#include "products/state/bulk_product_update_cubit.h"
#include "testing/menu_rights.h"
#include "uikit/l10n.h"

#include <QPromise>
#include <QTimer>

using namespace products;
using namespace entry_test;
using testing_support::waitUntil;

namespace {

QFuture<QStringList> answer(QStringList duplicates) { return ready(std::move(duplicates)); }
// The future is already finished and holds an exception. start comes before setException and
// finish after it, so whoever waits on the future is told of the failure and does not hang.
QFuture<QStringList> failedAnswer() {
    QPromise<QStringList> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("Client Offline")));
    promise.finish();
    return promise.future();
}

// A product that passes validation: the required fields are set and the prices are in order, 5 <=
// 6 <= 8. Tests spoil one thing at a time, so an error can be traced to that change.
Product validProduct(const QString& id, const QString& barcode) {
    Product p;
    p.id = id;
    p.barcode = barcode;
    p.name = "Item " + id;
    p.categoryId = "cat-1";
    p.unitId = "unit-1";
    p.purchasePrice = 5;
    p.mrpPrice = 8;
    p.salePrice = 6;
    p.businessId = kBusiness;
    p.stamp.createdBy = kUser;
    return p;
}

// The "row-" prefix keeps these keys apart from those of existing rows, which are the bare product
// id.
BulkRow newRowOf(const Product& p) {
    return BulkRow{.key = "row-" + p.id, .product = p, .kind = BulkRowKind::newRow};
}

// Keeps the order of the errors, so a test can check the order of the rules as well as which of
// them failed.
QStringList errorKeys(const BulkRowErrors& errors) {
    QStringList keys;
    for (const auto& [key, message] : errors) keys << key;
    return keys;
}

// The second argument names the optional columns to show. With none named, six of the 24 columns
// remain; with all of them named, the width is 12 + 2608 + 144 = 2764, where 144 is 6 for each
// column.
TEST(BulkRows, TheGridIs726WideWithEveryHideableColumnHidden) {
    EXPECT_EQ(kBulkProductColumns.size(), 24u);
    QStringList shown;
    for (const BulkProductColumn& c : kBulkProductColumns)
        if (bulkColumnShown(c, {})) shown << c.key;
    EXPECT_EQ(shown, (QStringList{"select", "sl", "name", "category", "unit", "actions"}));
    EXPECT_EQ(bulkGridWidth({}), 726);
    EXPECT_EQ(bulkGridWidth(allBulkColumnKeys()), 12 + 2608 + 24 * 6);
}

TEST(BulkRows, ValidationRulesInTheirOrder) {
    // The messages depend on a language shared by the whole process, so it is set before texts are
    // compared and put back to English at the end for later tests.
    uikit::setCurrentLanguage(uikit::Language::english);
    // An empty product breaks the six required fields at once. An empty barcode is not among the
    // errors.
    const BulkRow fresh{.key = "k", .product = Product{}, .kind = BulkRowKind::newRow};
    EXPECT_EQ(errorKeys(validateBulkRow(fresh, {fresh})),
              (QStringList{"name", "category", "unit", "purchasePrice", "mrpPrice", "salePrice"}));
    EXPECT_EQ(validateBulkRow(fresh, {fresh}).front().second, "Product name is required!");

    // An empty string here stands for no error, matching the value_or("") in the loop.
    struct Case {
        double purchase, mrp;
        std::optional<double> sale;
        QString mrpError, saleError;
    };
    // Where two rules fail for one field, one message wins. In the second case mrp 100 is below
    // both purchase 120 and sale 110, and the purchase message is given; sale 110 is below 120 but
    // above 100, and the mrp message is given. The last case has no sale price, so the mrp has
    // nothing to fail against.
    const Case cases[] = {
        {120, 100, 100, "Shouldn't be less than purchase price!", "Shouldn't be less than purchase price!"},
        {120, 100, 110, "Shouldn't be less than purchase price!", "Shouldn't be greater than mrp!"},
        {90, 100, 110, "Shouldn't be less than min. sale price!", "Shouldn't be greater than mrp!"},
        {90, 100, 80, "", "Shouldn't be less than purchase price!"},
        {90, 100, std::nullopt, "", "Minimum sale price is required"},
    };
    for (const Case& c : cases) {
        Product p = validProduct("a", "");
        p.purchasePrice = c.purchase;
        p.mrpPrice = c.mrp;
        p.salePrice = c.sale;
        const BulkRow row = newRowOf(p);
        const BulkRowErrors errors = validateBulkRow(row, {row});
        EXPECT_EQ(bulkRowError(errors, "mrpPrice").value_or(""), c.mrpError) << c.purchase << " " << c.mrp;
        EXPECT_EQ(bulkRowError(errors, "salePrice").value_or(""), c.saleError) << c.purchase << " " << c.mrp;
    }

    // With serials present the opening quantity must equal their number, here 3.0 against 2. The
    // message prints the quantity with one decimal and the count without.
    Product serial = validProduct("s", "");
    serial.productSerials = {ProductSerial{.id = "1", .serialNo = "A1"}, ProductSerial{.id = "2", .serialNo = "A2"}};
    BulkRow withSerials = newRowOf(serial);
    withSerials.batch = OpeningBatch{.id = "b", .quantity = 3.0};
    EXPECT_EQ(bulkRowError(validateBulkRow(withSerials, {withSerials}), "quantity"),
              QString("Opening quantity (3.0) must match total serial numbers (2)"));

    // A warranty asks for serials once there is opening stock: quantity 5.0 without serials is an
    // error, quantity 0.0 further down is not. The dates are reversed (made at 2000, expired at
    // 1000), and the same message goes to both date fields so that either cell can show it.
    Product warranty = validProduct("w", "");
    warranty.warrantyDays = 30;
    BulkRow noSerials = newRowOf(warranty);
    noSerials.batch = OpeningBatch{.id = "b", .mfgDate = 2000, .expDate = 1000, .quantity = 5.0};
    const BulkRowErrors errors = validateBulkRow(noSerials, {noSerials});
    EXPECT_EQ(bulkRowError(errors, "serialNumber"), QString("Serial number is required when warranty is set"));
    EXPECT_EQ(bulkRowError(errors, "mfgDate"), QString("Manufacturing date cannot be after expiry date"));
    EXPECT_EQ(bulkRowError(errors, "expDate"), QString("Manufacturing date cannot be after expiry date"));
    noSerials.batch->quantity = 0.0;
    EXPECT_FALSE(bulkRowError(validateBulkRow(noSerials, {noSerials}), "serialNumber"));

    // One value over the upper limit of 100 and one under the lower limit of 0, in a single row,
    // to show that the two fields are judged separately.
    Product vat = validProduct("v", "");
    vat.vat = 101;
    vat.discountPercentage = -1;
    const BulkRow vatRow = newRowOf(vat);
    EXPECT_EQ(bulkRowError(validateBulkRow(vatRow, {vatRow}), "vat"), QString("VAT can not greater than 100%"));
    EXPECT_EQ(bulkRowError(validateBulkRow(vatRow, {vatRow}), "discountPercentage"),
              QString("Discount can not be less than 0%"));

    // The same row gives another text after the switch, so messages are put together during
    // validation, in the language current at that moment.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(validateBulkRow(fresh, {fresh}).front().second, "পণ্যের নাম দিতে হবে");
    uikit::setCurrentLanguage(uikit::Language::english);
}

// "ab-1" and " AB-1" count as one barcode, and both rows get the message, not just the later one.
TEST(BulkRows, BarcodesSharedInTheGridDifferingInCaseAndBlanks) {
    BulkRow a = newRowOf(validProduct("a", "ab-1"));
    BulkRow b = newRowOf(validProduct("b", " AB-1"));
    const QString message = "Barcode is used by another row in this grid";
    EXPECT_EQ(bulkRowError(validateBulkRow(a, {a, b}), "barcode"), message);
    EXPECT_EQ(bulkRowError(validateBulkRow(b, {a, b}), "barcode"), message);
    // Marking makes the rule one-sided: b no longer counts against a, but a is unmarked and still
    // counts against b.
    b.markedForDeletion = true;
    EXPECT_FALSE(bulkRowError(validateBulkRow(a, {a, b}), "barcode")) << "a marked row holds no barcode";
    EXPECT_EQ(bulkRowError(validateBulkRow(b, {a, b}), "barcode"), message) << "the marked one keeps its message";
}

// Takes the names before and after and returns an index into the second list. " piece " and "BOX"
// are the old names again, so nothing is new. In the second call Kg (1) and Litre (2) are both
// new, and the lower index wins.
TEST(BulkRows, NewlyAddedItemIgnoresCaseAndBlanksAndTakesTheFirst) {
    EXPECT_EQ(newlyAddedItem({"Piece", "Box"}, {" piece ", "BOX"}), std::nullopt);
    EXPECT_EQ(newlyAddedItem({"Piece"}, {"Piece", "Kg", "Litre"}), 1);
}

// ---------------------------------------------------------------- Save All, with a recorded writer

class BulkSaverTest : public ::testing::Test {
protected:
    // Handed to the saver as its owner, and declared first so that it outlives the saver.
    QObject owner;
    QStringList events;
    QList<double> progress;
    std::optional<BulkSaveResult> result;
    QStringList written;
    // The writer and the server check are replaced by recorders that share one events list, which
    // makes their order relative to each other visible. A writer that returns std::nullopt has
    // saved the row.
    BulkProductSaver saver{&owner,
                           [this](const BulkRow& row) -> std::optional<QString> {
                               written << row.key;
                               events << "write";
                               return std::nullopt;
                           },
                           [this](const QStringList& barcodes) {
                               events << "server:" + barcodes.join(",");
                               return serverAnswer();
                           }};
    // The saver's lambda reads this member at the time of the call, so a test can swap the answer
    // after the saver is built, and it does no harm that the member is declared after the saver.
    std::function<QFuture<QStringList>()> serverAnswer = [] { return answer({}); };

    // Waits for result to be set. A test that calls this twice has to reset result in between, or
    // the second wait ends at once with the old result.
    void save(const QList<BulkRow>& rows) {
        saver.saveBulkRows(
            rows, rows, [this](double f) { progress << f; },
            [this](const BulkRow& row) {
                // Records just the change to saving; the saved and failed states that follow are
                // left out of events.
                if (row.saveStatus == BulkRowSaveStatus::saving) events << "saving";
            },
            [this](const BulkSaveResult& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    }
};

TEST_F(BulkSaverTest, FortyFiveRowsGoInChunksOfTwentyTwentyAndFive) {
    QList<BulkRow> rows;
    for (int i = 0; i < 45; ++i) {
        // The barcodes are empty, so there is nothing to ask the server and no "server:" entry
        // breaks up the runs counted below.
        BulkRow row = newRowOf(validProduct(QString::number(i), ""));
        rows.append(row);
    }
    // Calls the saver directly because save() would run the event loop to the end, and the state
    // after the first chunk has to be seen before that.
    saver.saveBulkRows(
        rows, rows, [this](double f) { progress << f; },
        [this](const BulkRow& row) {
            if (row.saveStatus == BulkRowSaveStatus::saving) events << "saving";
        },
        [&](const BulkSaveResult& r) { result = r; });
    EXPECT_EQ(written.size(), 20) << "the second chunk waits for a turn of the event loop";
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    QStringList runs;
    QString current;
    int count = 0;
    // Folds equal neighbours into runs such as "saving x20". A whole chunk is marked as saving
    // before its first write; marking and writing row by row would give ninety runs of one.
    for (const QString& e : events) {
        if (e != current && count) {
            runs << current + " x" + QString::number(count);
            count = 0;
        }
        current = e;
        ++count;
    }
    // The loop closes a run when the next one begins, so the last run has to be closed here.
    runs << current + " x" + QString::number(count);
    EXPECT_EQ(runs, (QStringList{"saving x20", "write x20", "saving x20", "write x20", "saving x5", "write x5"}));
    // Progress is reported once per row, not once per chunk, and the last report is exactly 1.0.
    EXPECT_EQ(progress.size(), 45);
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(result->summary.saved, 45);
}

TEST_F(BulkSaverTest, OnlyInvalidRowsWriteNothingAndReachOne) {
    BulkRow nameless = newRowOf(validProduct("a", ""));
    // A name made of blanks counts as missing.
    nameless.product.name = "  ";
    save({nameless});
    EXPECT_TRUE(written.isEmpty());
    // Although nothing is written, one report of 1.0 is still sent, so a progress display reaches
    // its end.
    EXPECT_EQ(progress, (QList<double>{1.0}));
    EXPECT_EQ(result->summary.failed, 1);
    ASSERT_EQ(result->summary.failures.size(), 1);
    EXPECT_EQ(result->summary.failures.front().message, "Product name is required!");
    // The failure is kept twice: in the summary and on the returned row, where the grid can show
    // it.
    EXPECT_EQ(result->rows.front().saveStatus, BulkRowSaveStatus::failed);
    EXPECT_EQ(result->rows.front().saveError, QString("Product name is required!"));
}

TEST_F(BulkSaverTest, AServerDuplicateFailsTheRowAndOfflineSavesItWithTheNote) {
    // The server answers in lower case while the row holds " DUP-1", so the answer has to be
    // matched ignoring case.
    serverAnswer = [] { return answer({"dup-1"}); };
    BulkRow taken = newRowOf(validProduct("a", " DUP-1"));
    BulkRow free = newRowOf(validProduct("b", "free-1"));
    // An existing row with a new name but its loaded barcode: it needs saving, yet gives no reason
    // to ask the server.
    BulkRow unchanged = existingBulkRow(validProduct("c", "same"));
    unchanged.product.name = "Renamed";
    save({taken, free, unchanged});
    EXPECT_EQ(events.front(), "server:DUP-1,free-1") << "an unchanged barcode is not asked about";
    // The duplicate stops its own row and not the batch. The key "c" is the bare product id of the
    // existing row.
    EXPECT_EQ(written, (QStringList{"row-b", "c"}));
    EXPECT_EQ(result->rows.front().saveError, QString("Barcode already exists for this business"));
    EXPECT_FALSE(result->summary.serverCheckFailed);

    // Without the reset, save() would return before the second run has finished. written is
    // cleared so that the next check sees that run alone.
    result.reset();
    written.clear();
    serverAnswer = [] { return failedAnswer(); };
    // The row refused a moment ago is now written: a check that fails does not block saving, it
    // just sets serverCheckFailed.
    save({taken});
    EXPECT_EQ(written, (QStringList{"row-a"}));
    EXPECT_TRUE(result->summary.serverCheckFailed);
}

TEST_F(BulkSaverTest, AServerThatDoesNotAnswerCountsAsUnreachable) {
    // The promise is gone once the lambda has returned, so its future never delivers a list of
    // duplicates. The saver must still come to a result, and it treats this like the offline case.
    BulkProductSaver slow(&owner, [this](const BulkRow& row) -> std::optional<QString> {
        written << row.key;
        return std::nullopt;
    }, [](const QStringList&) { return QPromise<QStringList>().future(); }, 50);
    std::optional<BulkSaveResult> done;
    const BulkRow row = newRowOf(validProduct("a", "x-1"));
    // The progress and row callbacks are left empty, so the saver has to manage without them.
    slow.saveBulkRows({row}, {row}, {}, {}, [&](const BulkSaveResult& r) { done = r; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(done->summary.serverCheckFailed);
    EXPECT_EQ(written, (QStringList{"row-a"}));
}

// ---------------------------------------------------------------- the state object over a database

class BulkCubitTest : public ::testing::Test {
protected:
    // The flag decides whether the database is set up with the opening entry type. The default is
    // what the tests of this fixture use; the derived fixture further down passes false.
    explicit BulkCubitTest(bool withOpeningType = true) : db(withOpeningType) {}
    // The product id also becomes the key of its grid row, which is why tests can address rows as
    // "p-1". managed sets is_manage_stock.
    void stored(const QString& id, const QString& barcode, int at, bool managed = false) {
        db.download("products", id,
                    {{"name", "Item " + id},  {"barcode", barcode},        {"category_id", "cat-1"},
                     {"unit_id", "unit-1"},   {"business_id", kBusiness}, {"created_by", kUser},
                     {"created_at", at},      {"purchase_price", 5},      {"mrp_price", 8},
                     {"sale_price", 6},       {"is_batch_wise", 0},       {"is_serialized", 0},
                     {"is_manage_stock", managed ? 1 : 0}});
    }
    // Returns without waiting. The rows arrive later through the event loop, so a test has to wait
    // on the state before it touches them.
    std::unique_ptr<BulkProductUpdateCubit> open(bool canWrite = true) {
        const core::MenuPermission rights = testing_support::readRights(canWrite, true);
        auto cubit = std::make_unique<BulkProductUpdateCubit>(
            BulkProductUpdateDeps{*db.products, *db.transactions, *db.categories, *db.brands, *db.genericNames,
                                  *db.units, files.files(),
                                  [this](const QStringList& barcodes) {
                                      asked << barcodes;
                                      return answer({});
                                  },
                                  kBusiness, kUser, [] { return qint64(7000); }, 6000, 0},
            rights);
        return cubit;
    }
    // Compares saveCount with its value before the call, because a finished flag from an earlier
    // save could not be told from this one. The second condition waits until the cubit has left
    // its saving state.
    bool saveAndWait(BulkProductUpdateCubit& cubit) {
        const int before = cubit.state().saveCount;
        cubit.saveAllBulkProducts();
        return waitUntil([&] { return cubit.state().saveCount == before + 1 && !cubit.state().isSaving; });
    }
    // Gives the first new row in grid order, or an empty key if there is none. With two new rows a
    // test has to tell them apart itself.
    QString newRowKey(const BulkProductUpdateCubit& cubit) {
        for (const BulkRow& row : cubit.state().rows)
            if (row.kind == BulkRowKind::newRow) return row.key;
        return {};
    }
    // Sets what validation demands of a new row. The barcode stays as addProductRow generated it.
    void fill(BulkProductUpdateCubit& cubit, const QString& key, const QString& name) {
        cubit.updateRowProduct(key, [&](Product& p) {
            p.name = name;
            p.categoryId = "cat-1";
            p.unitId = "unit-1";
            p.purchasePrice = 5;
            p.mrpPrice = 8;
            p.salePrice = 6;
        });
    }
    EntryDatabase db;
    FakeFiles files;
    QList<QStringList> asked;
};

TEST_F(BulkCubitTest, EditingBackToTheLoadedValueUnmodifiesTheRow) {
    stored("p-1", "B-1", 1);
    auto cubit = open();
    // A reference to the live state, so the waits and checks below see later changes through it.
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 1 && s.status == BulkProductUpdateStatus::ready; }));
    EXPECT_FALSE(s.canSaveAll());
    cubit->updateRowProduct("p-1", [](Product& p) { p.name = "Changed"; });
    EXPECT_TRUE(isRowModified(s.rows.front()));
    EXPECT_TRUE(s.canSaveAll());
    // The row counts as modified by comparison with its loaded values, not by a flag set on the
    // first edit. Typing the old name again therefore also takes away the reason to save.
    cubit->updateRowProduct("p-1", [](Product& p) { p.name = "Item p-1"; });
    EXPECT_FALSE(isRowModified(s.rows.front()));
    EXPECT_FALSE(s.canSaveAll());
    cubit->toggleRowDeletion("p-1");
    cubit->toggleRowDeletion("p-1");
    EXPECT_FALSE(s.hasUnsavedChanges()) << "marked and unmarked is no change";
}

TEST_F(BulkCubitTest, HasMoreAtAHundredAndNotAtNinetyNine) {
    // Ids are padded to three digits, p-000 to p-098, and the creation times run from 1 to 99.
    for (int i = 0; i < 99; ++i) stored(QString("p-%1").arg(i, 3, 10, QChar('0')), QString("B%1").arg(i), i + 1);
    auto cubit = open();
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 99 && s.status == BulkProductUpdateStatus::ready; }));
    EXPECT_FALSE(s.hasMore);
    // The hundredth product arrives while the grid is open, and no reload is asked for.
    stored("p-999", "B999", 500);
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 100; })) << "the page watch delivers again";
    // A full page of 100 is taken as a sign of more, although no further product exists. That is
    // settled by the next load, which comes back empty and clears hasMore.
    EXPECT_TRUE(s.hasMore);
    cubit->loadMoreBulkProducts();
    ASSERT_TRUE(waitUntil([&] { return !s.hasMore && s.status == BulkProductUpdateStatus::ready; }));
    EXPECT_EQ(s.rows.size(), 100) << "the empty next page adds nothing";
}

TEST_F(BulkCubitTest, RowOperationsNewDuplicatedDeletedAndTheSearchKeepsEdits) {
    stored("p-1", "B-1", 1);
    stored("p-2", "B-2", 2);
    auto cubit = open();
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 2; }));
    cubit->updateRowProduct("p-1", [](Product& p) { p.name = "Soap"; });
    cubit->addProductRow();
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.rows.front().kind, BulkRowKind::newRow) << "new rows come first";
    // A new row starts with a generated barcode of 16 characters.
    EXPECT_EQ(s.rows.front().product.barcode.size(), 16);
    cubit->setRowSerials("p-2", {"S1", "S2"});
    cubit->duplicateRow("p-2");
    // The copy is at index 1, after the new row at 0 and ahead of the stored products. It is taken
    // by value because the rows change in the steps that follow.
    const BulkRow copy = s.rows.at(1);
    EXPECT_EQ(copy.kind, BulkRowKind::duplicated);
    EXPECT_TRUE(copy.product.productSerials.isEmpty());
    EXPECT_NE(copy.product.barcode, "B-2");
    ASSERT_TRUE(copy.batch);
    EXPECT_EQ(copy.batch->quantity, 2.0) << "serials set the opening quantity, the copy keeps it";

    // One row that was never stored and one that was: the same command removes the first from the
    // grid and just marks the second.
    cubit->toggleRowSelection(copy.key);
    cubit->toggleRowSelection("p-2");
    cubit->deleteSelectedRows();
    EXPECT_FALSE(cubit->findRow(copy.key)) << "a new row goes at once";
    EXPECT_TRUE(cubit->findRow("p-2")->markedForDeletion);
    // Repeating the command must not undo the mark, unlike toggleRowDeletion, which flips it.
    cubit->deleteSelectedRows();
    EXPECT_TRUE(cubit->findRow("p-2")->markedForDeletion) << "a marked row stays marked";

    cubit->setSearchText("B-2");
    // Three rows remain: the edited p-1, the new row and p-2. The search finds p-2 alone, and the
    // other two stay because their changes are not saved yet.
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 3 && s.rows.back().key == "p-2"; }));
    EXPECT_EQ(s.rows.at(0).key, "p-1") << "an edited row the search leaves out stays, at the top";
    EXPECT_EQ(s.rows.at(0).product.name, "Soap");
    EXPECT_EQ(s.rows.at(1).kind, BulkRowKind::newRow) << "pending rows keep the order they became pending in";
}

// Setting a list of serials is matched by serial number against the present one: S1 keeps its id,
// S2 goes and S3 is added. Without that, each edit would replace the stored serials with new ones.
TEST_F(BulkCubitTest, KeptSerialsKeepTheirRows) {
    stored("p-1", "B-1", 1);
    auto cubit = open();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().rows.size() == 1; }));
    cubit->setRowSerials("p-1", {"S1", "S2"});
    const QString s1 = cubit->findRow("p-1")->product.productSerials.front().id;
    cubit->setRowSerials("p-1", {"S1", "S3"});
    const BulkRow row = *cubit->findRow("p-1");
    ASSERT_EQ(row.product.productSerials.size(), 2);
    EXPECT_EQ(row.product.productSerials.front().id, s1);
    EXPECT_EQ(row.product.productSerials.at(1).serialNo, "S3");
    // The product was stored with is_serialized 0; giving it serials turns the flag on.
    EXPECT_TRUE(row.product.isSerialized);
}

TEST_F(BulkCubitTest, OpeningQuantityOfANewRowWritesTheVoucherAndAnEditUpdatesItsLine) {
    auto cubit = open();
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.status == BulkProductUpdateStatus::ready; }));
    cubit->addProductRow();
    const QString key = newRowKey(*cubit);
    fill(*cubit, key, "Rice");
    // Just the quantity is entered. The stock flag, the opening stock and the voucher checked
    // below all follow from the save.
    cubit->updateRowBatch(key, [](OpeningBatch& b) { b.quantity = 10.0; });
    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(s.lastSaveResult->saved, 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products WHERE name = 'Rice' AND is_manage_stock = 1 AND opening_stock = 10"), 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_opening_entry WHERE quantity = 10"), 1);
    // The voucher total is quantity times purchase price, 10 * 5 = 50.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE transaction_type_id = 'tt-product_opening_entry' "
                       "AND total_amount = 50"),
              1);
    // The voucher line points to its opening entry through reference_no, and the join proves that
    // the link is right.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM transaction_detail d JOIN product_opening_entry o ON o.id = d.reference_no "
                       "WHERE d.quantity = 10 AND d.unit_price = 5"), 1);

    // After the save the product comes back as an existing row under another key, so it is found
    // by name. Waiting for its batch matters, because the next step edits the opening quantity.
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        for (const BulkRow& r : s.rows)
            if (r.kind == BulkRowKind::existing && r.product.name == "Rice" && r.batch) id = r.key;
        return !id.isEmpty();
    }));
    // From 10 to 12 on a saved row: the opening stock and the line change in place.
    cubit->updateRowBatch(id, [](OpeningBatch& b) { b.quantity = 12.0; });
    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(s.lastSaveResult->saved, 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM transaction_detail"), 1) << "the line is updated, not added";
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM transaction_detail WHERE quantity = 12"), 1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products WHERE opening_stock = 12"), 1);
}

TEST_F(BulkCubitTest, OpeningRowsWithoutAVoucherGetOne) {
    stored("p-1", "B-1", 1, true);
    // An opening entry with neither voucher nor line, as it may arrive from a download.
    db.download("product_opening_entry", "o-1",
                {{"product_id", "p-1"}, {"quantity", 4}, {"business_id", kBusiness}, {"created_by", kUser},
                 {"created_at", 1}});
    auto cubit = open();
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 1 && s.rows.front().batch; }));
    // The price is the one thing changed; the quantity is not touched. 6 is the highest purchase
    // price this row allows, since its sale price is 6.
    cubit->updateRowProduct("p-1", [](Product& p) { p.purchasePrice = 6; });
    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(s.lastSaveResult->saved, 1);
    // The voucher refers to the product, while its line refers to the opening entry o-1 and takes
    // the stored quantity 4 with the new price 6.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = 'p-1' AND transaction_type_id = "
                       "'tt-product_opening_entry'"),
              1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM transaction_detail WHERE reference_no = 'o-1' AND quantity = 4 AND unit_price = 6"), 1);
}

TEST_F(BulkCubitTest, AMarkedProductWithVouchersFailsAndStaysMarked) {
    stored("p-1", "B-1", 1);
    // The voucher line in the next step names p-1, and that is what stands in the way of deleting
    // the product.
    db.download("transaction", "t-1",
                {{"transaction_type_id", "tt-product_opening_entry"},
                 {"transaction_date", 1},
                 {"business_id", kBusiness},
                 {"created_by", kUser},
                 {"created_at", 1}});
    db.download("transaction_detail", "d-1",
                {{"transaction_id", "t-1"}, {"product_id", "p-1"}, {"quantity", 1}, {"unit_price", 1},
                 {"total_amount", 1}, {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 1}});
    auto cubit = open();
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.rows.size() == 1; }));
    cubit->toggleRowDeletion("p-1");
    ASSERT_TRUE(saveAndWait(*cubit));
    // A refused deletion is counted as a failed row. The product stays in the table, and its row
    // keeps both the mark and the failure.
    EXPECT_EQ(s.lastSaveResult->failed, 1);
    ASSERT_EQ(s.lastSaveResult->failures.size(), 1);
    EXPECT_TRUE(s.lastSaveResult->failures.front().message.contains(
        "You have transactions with this product, cannot be deleted"))
        << s.lastSaveResult->failures.front().message.toStdString();
    EXPECT_TRUE(cubit->findRow("p-1")->markedForDeletion);
    EXPECT_EQ(cubit->findRow("p-1")->saveStatus, BulkRowSaveStatus::failed);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products"), 1);
}

TEST_F(BulkCubitTest, WithoutTheWriteRightSaveAllDoesNothing) {
    stored("p-1", "B-1", 1);
    auto cubit = open(false);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().rows.size() == 1; }));
    // The edit itself is accepted; the right is checked when it comes to saving.
    cubit->updateRowProduct("p-1", [](Product& p) { p.name = "Changed"; });
    EXPECT_FALSE(cubit->state().canSaveAll());
    // Called directly, as if no disabled button stood in the way. The state is read right after
    // the call, so a save that had started would show.
    cubit->saveAllBulkProducts();
    EXPECT_FALSE(cubit->state().isSaving);
    EXPECT_EQ(cubit->state().saveCount, 0);
}

// Same fixture over a database without the opening entry type, so an opening voucher cannot be
// written.
class BulkCubitWithoutOpeningType : public BulkCubitTest {
protected:
    BulkCubitWithoutOpeningType() : BulkCubitTest(false) {}
};

TEST_F(BulkCubitWithoutOpeningType, RowsWithStockFailWithTheLedgerTextAndTheOthersSave) {
    auto cubit = open();
    const auto& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return s.status == BulkProductUpdateStatus::ready; }));
    cubit->addProductRow();
    const QString stocked = newRowKey(*cubit);
    fill(*cubit, stocked, "Rice");
    cubit->updateRowBatch(stocked, [](OpeningBatch& b) { b.quantity = 10.0; });
    cubit->addProductRow();
    // newRowKey returns the first new row, which could be either of the two, so the second is
    // found by leaving out the first.
    QString plain;
    for (const BulkRow& r : s.rows)
        if (r.kind == BulkRowKind::newRow && r.key != stocked) plain = r.key;
    fill(*cubit, plain, "Salt");
    // One row fails and one succeeds in the same run. Rice passes validation and fails while
    // writing, so its product must not remain without its stock.
    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(s.lastSaveResult->saved, 1);
    EXPECT_EQ(s.lastSaveResult->failed, 1);
    EXPECT_TRUE(s.lastSaveResult->failures.front().message.contains("product_opening_entry") ||
                s.lastSaveResult->failures.front().message.contains("Opening"))
        << s.lastSaveResult->failures.front().message.toStdString();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products WHERE name = 'Rice'"), 0) << "nothing of the row is written";
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_opening_entry"), 0);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products WHERE name = 'Salt'"), 1);
}


// ---------------------------------------------------------------- one writer of opening stock

// The opening rows of the one product in a database, ids replaced by how they refer to each other.
std::vector<QVariantList> openingRowsOf(EntryDatabase& db) {
    // Comparisons such as t.reference_no = p.id give 1 or 0 in place of ids, which differ between
    // databases. COALESCE makes a missing batch number or note equal to an empty one, while
    // d.batch_no is compared as it is stored.
    auto rows = db.rows(
        "SELECT p.opening_stock, p.is_manage_stock, p.is_serialized, o.quantity, COALESCE(o.batch_no, ''), "
        "o.supplier_id, o.created_at, o.updated_at, o.created_by, t.transaction_type_id, t.transaction_date, "
        "t.reference_no = p.id, COALESCE(t.note, ''), t.supplier_id, t.total_amount, t.capital, t.created_at, "
        "t.updated_at, t.created_by, t.updated_by, t.business_id, d.product_id = p.id, d.batch_no, d.quantity, "
        "d.unit_price, d.total_amount, d.created_at, d.updated_at, d.created_by, d.updated_by, d.business_id "
        "FROM products p JOIN product_opening_entry o ON o.product_id = p.id "
        "JOIN transaction_detail d ON d.reference_no = o.id JOIN \"transaction\" t ON t.id = d.transaction_id "
        "ORDER BY o.quantity");
    for (auto& serial : db.rows("SELECT s.serial_no, s.product_id = p.id, COALESCE(s.batch_no, ''), s.business_id, "
                                "s.created_by FROM product_serial s JOIN products p ON p.id = s.product_id "
                                "ORDER BY s.serial_no"))
        rows.push_back(serial);
    // The joins would not show a surplus voucher or a line without an opening entry, so the plain
    // counts are added as the last row.
    rows.push_back({db.count("SELECT COUNT(*) FROM \"transaction\""), db.count("SELECT COUNT(*) FROM transaction_detail")});
    return rows;
}

// Two databases, one per writer, get the same product and later the same edit. The entry side is
// the reference, and the grid must produce equal rows.
TEST(OpeningStockWriters, ProductEntryAndTheBulkGridWriteTheSameRowsForANewProductAndAnEdit) {
    // The compared rows include creation and update times, so the grid's clock has to agree with
    // the time the entry form writes.
    const qint64 clock = 5000;
    EntryDatabase entryDb, gridDb;
    FakeFiles files;
    auto entry = entryDb.entry(files);
    fillBasics(*entry, 5);
    entry->toggleManageStock();
    entry->toggleProductSerials();
    for (const char* serial : {"S1", "S2", "S3"}) entry->addProductSerial(serial);
    // The opening stock follows from the number of serials and is not typed in.
    ASSERT_DOUBLE_EQ(entry->state().openingStock, 3);
    entry->saveProductEntry(false);
    ASSERT_TRUE(waitUntil([&] { return entry->state().status == ProductEntryStatus::success; }))
        << entry->state().message.toStdString();

    core::MenuPermission rights;
    rights.isRead = rights.isWrite = rights.isDelete = true;
    BulkProductUpdateCubit grid(BulkProductUpdateDeps{*gridDb.products, *gridDb.transactions, *gridDb.categories,
                                                      *gridDb.brands, *gridDb.genericNames, *gridDb.units,
                                                      files.files(), [](const QStringList&) { return answer({}); },
                                                      kBusiness, kUser, [clock] { return clock; }, 6000, 0},
                                rights);
    ASSERT_TRUE(waitUntil([&] { return grid.state().status == BulkProductUpdateStatus::ready; }));
    // Waits in the same way as saveAndWait, which belongs to a fixture this test does not use.
    auto saveGrid = [&] {
        const int before = grid.state().saveCount;
        grid.saveAllBulkProducts();
        return waitUntil([&] { return grid.state().saveCount == before + 1 && !grid.state().isSaving; });
    };
    grid.addProductRow();
    QString key;
    for (const BulkRow& row : grid.state().rows)
        if (row.kind == BulkRowKind::newRow) key = row.key;
    grid.updateRowProduct(key, [](Product& p) {
        p.barcode = "BC-1";
        p.name = "Soap";
        p.categoryId = "cat-1";
        p.unitId = "unit-1";
        // The same purchase price as on the entry side. It feeds unit_price and the totals, 3 * 5
        // = 15, so another value would make the rows differ.
        p.purchasePrice = 5;
        p.mrpPrice = 8;
        p.salePrice = 8;
    });
    grid.setRowSerials(key, {"S1", "S2", "S3"});
    ASSERT_TRUE(saveGrid());
    ASSERT_EQ(grid.state().lastSaveResult->saved, 1);

    const auto inserted = openingRowsOf(entryDb);
    // 1 + 3 + 1 = 5. The size is checked first because two empty results would also be equal.
    ASSERT_EQ(inserted.size(), 5u) << "one opening row with its line, three serials and the counts";
    EXPECT_EQ(openingRowsOf(gridDb), inserted);

    // The same edit in both: a fourth serial, so an opening of 4 on the kept row and line.
    const QString id = entryDb.rows("SELECT id FROM products")[0][0].toString();
    // Opens the stored product for editing. Its id is read from the table, since it was generated
    // by the first save.
    auto editor = entryDb.entry(files, id);
    ASSERT_EQ(editor->state().status, ProductEntryStatus::initial);
    editor->addProductSerial("S4");
    editor->saveProductEntry(true);
    ASSERT_TRUE(waitUntil([&] { return editor->state().status == ProductEntryStatus::success; }))
        << editor->state().message.toStdString();
    QString existing;
    // The grid's row is usable once the watch has delivered it as existing and with its batch.
    ASSERT_TRUE(waitUntil([&] {
        for (const BulkRow& row : grid.state().rows)
            if (row.kind == BulkRowKind::existing && row.product.name == "Soap" && row.batch) existing = row.key;
        return !existing.isEmpty();
    }));
    grid.setRowSerials(existing, {"S1", "S2", "S3", "S4"});
    ASSERT_TRUE(saveGrid());
    ASSERT_EQ(grid.state().lastSaveResult->saved, 1);

    const auto edited = openingRowsOf(entryDb);
    // A fourth serial makes it 1 + 4 + 1 = 6; a second opening entry would add another row.
    ASSERT_EQ(edited.size(), 6u);
    // Column 3 of the first row is o.quantity.
    EXPECT_DOUBLE_EQ(edited.front().at(3).toDouble(), 4);
    EXPECT_EQ(edited.back(), (QVariantList{1, 1})) << "the voucher and its line are kept, not added";
    EXPECT_EQ(openingRowsOf(gridDb), edited);
}

}  // namespace
