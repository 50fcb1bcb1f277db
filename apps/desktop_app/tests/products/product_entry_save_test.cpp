// The save of product entry on a real database: the rows, the opening voucher and its lines of a
// new and of an edited product, serials only with stock management, refusals that write nothing,
// and the picture stored first and removed again when the write fails.
#include "product_entry_fixture.h"

using namespace products;
using namespace entry_test;

namespace {

// Row counts of five tables, taken together so that one call shows everything a save left behind.
// written() fills the members by position, so their order has to match the order of its queries: a
// swapped pair would still compile and report one table's count under another's name.
struct Written {
    qint64 products, openingRows, serials, vouchers, lines;
};

// Counts whole tables with no filter by product or business. The numbers speak for a single
// product only because each test works on an EntryDatabase of its own.
Written written(EntryDatabase& db) {
    return {db.count("SELECT COUNT(*) FROM products"), db.count("SELECT COUNT(*) FROM product_opening_entry"),
            db.count("SELECT COUNT(*) FROM product_serial"), db.count("SELECT COUNT(*) FROM \"transaction\""),
            db.count("SELECT COUNT(*) FROM transaction_detail")};
}

// Starts a save and hands the id out through savedId, which may stay null when a test has no use
// for it. The outcome is not returned: callers read it from the entry's state. The callback holds
// the bare pointer, so the string behind it must live until the save has ended.
void save(ProductEntryCubit& entry, bool isEdit, QString* savedId = nullptr) {
    entry.saveProductEntry(isEdit, [savedId](const QString& id) {
        if (savedId) *savedId = id;
    });
}

// Follows one opening quantity through all the tables: 10 pieces at a purchase price of 5 become
// one opening row, one voucher and one voucher line, each worth or counting the same stock.
TEST(ProductEntrySave, TenAtFiveWithoutBatchesIsOneUnbatchedRowAndAVoucherOfFifty) {
    EntryDatabase db;
    FakeFiles files;
    auto entry = db.entry(files);
    fillBasics(*entry, 5);
    // A new entry starts with stock management off, so a single toggle switches it on. The product
    // row is checked for that at the end.
    entry->toggleManageStock();
    entry->updateEntryDetails({.openingStock = 10.0, .note = QStringLiteral("first stock")});
    QString savedId;
    save(*entry, false, &savedId);
    // No wait is needed here: without a picture to store, the save has ended by the time the call
    // returns. The assertion also guards the row checks below, which index into results that a
    // failed save would leave empty.
    ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
    EXPECT_EQ(entry->state().message, "Product add successfully");
    EXPECT_EQ(savedId, entry->newProductId());

    const auto rows = db.rows("SELECT batch_no, quantity, product_id FROM product_opening_entry");
    ASSERT_EQ(rows.size(), 1u);
    // Null and empty both mean a row outside batches, so either is accepted for the opening row.
    EXPECT_TRUE(rows[0][0].isNull() || rows[0][0].toString().isEmpty());
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 10);
    EXPECT_EQ(rows[0][2].toString(), savedId);
    const auto vouchers =
        db.rows("SELECT total_amount, capital, reference_no, transaction_type_id, note, id FROM \"transaction\"");
    ASSERT_EQ(vouchers.size(), 1u);
    // 10 pieces at 5 give 50, once as the voucher's total and once as its capital.
    EXPECT_DOUBLE_EQ(vouchers[0][0].toDouble(), 50);
    EXPECT_DOUBLE_EQ(vouchers[0][1].toDouble(), 50);
    EXPECT_EQ(vouchers[0][2].toString(), savedId);
    EXPECT_EQ(vouchers[0][3].toString(), "tt-product_opening_entry");
    EXPECT_EQ(vouchers[0][4].toString(), "first stock");
    const auto lines = db.rows("SELECT quantity, unit_price, total_amount, batch_no, transaction_id, product_id "
                               "FROM transaction_detail");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0][0].toDouble(), 10);
    EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), 5);
    EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 50);
    EXPECT_EQ(lines[0][3].toString(), "");
    // The rows hang together by ids: the voucher's reference_no names the product, and the line's
    // transaction_id names the voucher. A line with the right amounts but another voucher's id
    // would fail here.
    EXPECT_EQ(lines[0][4].toString(), vouchers[0][5].toString());
    EXPECT_EQ(lines[0][5].toString(), savedId);
    const auto product = db.rows("SELECT opening_stock, is_manage_stock, vat, warranty_days FROM products");
    EXPECT_DOUBLE_EQ(product[0][0].toDouble(), 10);
    EXPECT_EQ(product[0][1].toInt(), 1);
}

// Two batches of 4 and 6 under an opening stock of 12 leave 2 pieces without a batch, and these
// need a line of their own after the batches.
TEST(ProductEntrySave, BatchesAAndBWithTwelveGiveThreeLinesInOrder) {
    EntryDatabase db;
    FakeFiles files;
    auto entry = db.entry(files);
    fillBasics(*entry, 2);
    entry->toggleManageStock();
    entry->toggleBatchWise();
    entry->addOpeningBatch(numberedBatch(*entry, "A", 4));
    entry->addOpeningBatch(numberedBatch(*entry, "B", 6));
    // Has to come after the batches, because adding a batch sets the opening quantity to the batch
    // total. Typed earlier, the 12 would fall back to 10 and there would be no remainder to write.
    entry->updateEntryDetails({.openingStock = 12.0});
    save(*entry, false);
    ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();

    // The join keeps only lines whose reference_no names an existing opening row, so the count of
    // three also proves that link. Sorting by rowid reads the lines in the order they were
    // inserted.
    const auto lines = db.rows(
        "SELECT d.batch_no, d.quantity, d.reference_no = o.id FROM transaction_detail d "
        "JOIN product_opening_entry o ON o.id = d.reference_no ORDER BY d.rowid");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][0].toString(), "A");
    EXPECT_EQ(lines[1][0].toString(), "B");
    EXPECT_EQ(lines[2][0].toString(), "");
    EXPECT_DOUBLE_EQ(lines[2][1].toDouble(), 2);
    // The remainder counts towards the voucher: (4 + 6 + 2) pieces at 2 give 24.
    EXPECT_DOUBLE_EQ(db.rows("SELECT total_amount FROM \"transaction\"")[0][0].toDouble(), 24);
}

// Saves the same product twice, first with serials typed but stock switched off, then through an
// editor with stock on, to show that the stock switch decides whether serial rows are written.
TEST(ProductEntrySave, SerialsAreWrittenOnlyWhileStockIsManaged) {
    EntryDatabase db;
    FakeFiles files;
    {
        auto entry = db.entry(files);
        fillBasics(*entry);
        entry->toggleManageStock();
        entry->addProductSerial("S1");
        entry->addProductSerial("S2");
        entry->toggleManageStock();  // off again: the typed serials stay in the form only
        // Turns the serial switch on while stock is off, so the missing rows below are owed to the
        // stock switch and not to serials being disabled.
        entry->toggleProductSerials();
        save(*entry, false);
        ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
        EXPECT_EQ(written(db).serials, 0) << "no serial rows without stock behind them";
        EXPECT_EQ(written(db).vouchers, 0);
    }
    const QString id = db.rows("SELECT id FROM products")[0][0].toString();
    auto editor = db.entry(files, id);
    // Opening a stored product reads it at once; an id that cannot be found would show failure
    // here instead of initial.
    ASSERT_EQ(editor->state().status, ProductEntryStatus::initial);
    editor->toggleManageStock();
    editor->toggleProductSerials();
    // The numbers are typed again because the first save wrote none of them. Each added serial
    // also raises the opening quantity, so it reaches 2 without updateEntryDetails.
    editor->addProductSerial("S1");
    editor->addProductSerial("S2");
    save(*editor, true);
    ASSERT_EQ(editor->state().status, ProductEntryStatus::success) << editor->state().message.toStdString();
    EXPECT_EQ(editor->state().message, "Product update successfully");
    EXPECT_EQ(written(db).serials, 2);
    EXPECT_EQ(written(db).vouchers, 1) << "two serials are an opening of 2 with its voucher";
    // Both serials belong to one opening row, so they share one voucher line of quantity 2.
    EXPECT_EQ(written(db).lines, 1);
}

// Takes one product through three saves: created with a batch and a remainder, edited to other
// quantities, and finally switched off stock. After each save the voucher lines must match the
// opening rows, with no leftovers from the save before.
TEST(ProductEntrySave, AnEditKeepsRowsAndLinesInStepAndSwitchingStockOffRemovesThemWithTheVoucher) {
    EntryDatabase db;
    FakeFiles files;
    QString id;
    {
        auto entry = db.entry(files);
        fillBasics(*entry, 3);
        entry->toggleManageStock();
        entry->toggleBatchWise();
        entry->addOpeningBatch(numberedBatch(*entry, "A", 4));
        // 5 in stock with 4 in batch A leaves 1 outside, hence the two lines asserted below.
        entry->updateEntryDetails({.openingStock = 5.0});
        save(*entry, false, &id);
        ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
    }
    ASSERT_EQ(written(db).lines, 2);

    {
        auto editor = db.entry(files, id);
        ASSERT_EQ(editor->state().openingBatches.size(), 2);
        // The loaded list has two entries, batch A and the unnumbered remainder;
        // productEntryOpeningBatches leaves out the unnumbered one. The batch is copied because
        // replacing it changes the list it came from, while the old value is still needed to find
        // its index.
        const OpeningBatch a = productEntryOpeningBatches(editor->state()).front();
        editor->toggleProductEntryFlag();
        editor->replaceOpeningBatch(editor->buildOpeningBatchFromDialog({.batchNo = "A", .quantityText = "7"}, a),
                                    editor->state().openingBatches.indexOf(a));
        // Replacing a batch sets the quantity anew from the batches, so the 9 is typed afterwards.
        // With 7 in batch A it leaves 2 outside.
        editor->updateEntryDetails({.openingStock = 9.0});
        save(*editor, true);
        ASSERT_EQ(editor->state().status, ProductEntryStatus::success) << editor->state().message.toStdString();
    }
    // Descending order puts "A" ahead of the empty batch number, since SQLite sorts null and empty
    // text before letters.
    const auto lines = db.rows("SELECT batch_no, quantity FROM transaction_detail ORDER BY batch_no DESC");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][0].toString(), "A");
    EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), 7);
    EXPECT_DOUBLE_EQ(lines[1][1].toDouble(), 2);
    // (7 + 2) pieces at 3 give 27. The single voucher counted next shows that the edit did not add
    // a second one beside the first.
    EXPECT_DOUBLE_EQ(db.rows("SELECT total_amount FROM \"transaction\"")[0][0].toDouble(), 27);
    EXPECT_EQ(written(db).vouchers, 1);

    auto editor = db.entry(files, id);
    // The stored product has stock management on, so this toggle switches it off.
    editor->toggleManageStock();
    save(*editor, true);
    ASSERT_EQ(editor->state().status, ProductEntryStatus::success) << editor->state().message.toStdString();
    const Written after = written(db);
    EXPECT_EQ(after.openingRows, 0);
    EXPECT_EQ(after.lines, 0);
    EXPECT_EQ(after.vouchers, 0);
    EXPECT_DOUBLE_EQ(db.rows("SELECT opening_stock FROM products")[0][0].toDouble(), 0);
}

// Removes the voucher behind the entry's back and then saves an unrelated change, to show that a
// save restores a missing voucher from the opening rows already stored.
TEST(ProductEntrySave, AnEditedProductWithOpeningRowsButNoVoucherGetsItsVoucher) {
    EntryDatabase db;
    FakeFiles files;
    QString id;
    {
        auto entry = db.entry(files);
        fillBasics(*entry, 4);
        entry->toggleManageStock();
        entry->updateEntryDetails({.openingStock = 3.0});
        save(*entry, false, &id);
        ASSERT_EQ(entry->state().status, ProductEntryStatus::success);
    }
    // As a bulk edit left it: the opening row without its voucher.
    db.database.sql("DELETE FROM transaction_detail");
    db.database.sql("DELETE FROM \"transaction\"");

    auto editor = db.entry(files, id);
    // Only the name changes. The quantity of 3 expected below therefore comes from the stored
    // opening row, not from anything typed in this editor.
    editor->updateEntryBasics({.name = QStringLiteral("Soap bar")});
    save(*editor, true);
    ASSERT_EQ(editor->state().status, ProductEntryStatus::success) << editor->state().message.toStdString();
    EXPECT_EQ(written(db).vouchers, 1);
    // Inner joins on both sides make the row count a check of the links: a line shows up only if
    // its opening row and its voucher both exist.
    const auto lines = db.rows(
        "SELECT d.quantity, d.reference_no = o.id, t.reference_no FROM transaction_detail d "
        "JOIN product_opening_entry o ON o.id = d.reference_no JOIN \"transaction\" t ON t.id = d.transaction_id");
    ASSERT_EQ(lines.size(), 1u) << "one line per opening row";
    EXPECT_DOUBLE_EQ(lines[0][0].toDouble(), 3);
    EXPECT_EQ(lines[0][2].toString(), id);
}

// Covers two refusals, one from the database and one from the missing edit right, and checks after
// each that no table was half written.
TEST(ProductEntrySave, RefusalsWriteNothing) {
    {
        EntryDatabase db(false);
        FakeFiles files;
        auto entry = db.entry(files);
        fillBasics(*entry);
        entry->toggleManageStock();
        entry->updateEntryDetails({.openingStock = 10.0});
        save(*entry, false);
        EXPECT_EQ(entry->state().status, ProductEntryStatus::failure);
        EXPECT_TRUE(entry->state().message.contains("product_opening_entry")) << entry->state().message.toStdString();
        const Written w = written(db);
        // Counts cannot be negative, so a sum of 0 means that each of the four tables is empty.
        EXPECT_EQ(w.products + w.openingRows + w.vouchers + w.lines, 0) << "no stock without its voucher";

        // Without opening stock no voucher is needed.
        entry->toggleManageStock();
        // Uses the same entry again: a failed save leaves it open for another attempt.
        save(*entry, false);
        EXPECT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
    }
    EntryDatabase db;
    FakeFiles files;
    // The last argument withholds the edit right, which a new product needs as well as an edited
    // one.
    auto noRight = db.entry(files, std::nullopt, false);
    fillBasics(*noRight);
    save(*noRight, false);
    EXPECT_EQ(noRight->state().status, ProductEntryStatus::failure);
    EXPECT_EQ(noRight->state().message, "You don't have edit access!");
    EXPECT_EQ(written(db).products, 0);
}

// The picture is stored before the product is written, so a failed write leaves a stored picture
// that no row names. This test forces that failure, retries with the same entry, and then holds a
// store open to press save twice.
TEST(ProductEntrySave, AFailedWriteRemovesTheNewPictureAndASecondSaveWhileOneRunsDoesNothing) {
    EntryDatabase db;
    FakeFiles files;
    auto entry = db.entry(files);
    // The category is left out on purpose. The save gets far enough to store the picture and fails
    // only at the write.
    entry->updateEntryBasics({.barcode = QStringLiteral("BC"), .name = QStringLiteral("No category")});
    entry->pickProductImage();
    EXPECT_EQ(entry->state().imagePath, "/pictures/new.png");
    save(*entry, false);
    // With a picture the save goes on after the call returns, so the test waits for the status to
    // leave loading before it looks at anything.
    ASSERT_TRUE(testing_support::waitUntil([&] { return entry->state().status != ProductEntryStatus::loading; }));
    EXPECT_EQ(entry->state().status, ProductEntryStatus::failure);
    EXPECT_EQ(entry->state().message, "Couldn't Insert Product!");
    EXPECT_EQ(files.stored, QStringList{"|/pictures/new.png"});
    EXPECT_EQ(files.deleted, QStringList{"att-1"});
    EXPECT_EQ(written(db).products, 0);

    fillBasics(*entry);
    save(*entry, false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return entry->state().status == ProductEntryStatus::success; }));
    // The retry stores the picture anew as att-2, since att-1 was already deleted. The row must
    // name the new one, and the list of deletions must not grow.
    EXPECT_EQ(db.rows("SELECT image FROM products")[0][0].toString(), "att-2");
    EXPECT_EQ(files.deleted, QStringList{"att-1"});

    // A store that never answers keeps the save running: another press changes nothing.
    auto held = std::make_shared<QPromise<core::AttachmentChangeResult>>();
    held->start();
    ProductEntryFiles waiting = files.files();
    waiting.storeAttachmentChange = [held](const QString&, const QString&) { return held->future(); };
    ProductEntryCubit second(db.repositories(), waiting, {kUser, kBusiness, true}, std::nullopt);
    second.updateEntryBasics({.barcode = QStringLiteral("BC-9"), .name = QStringLiteral("Tea")});
    second.pickProductImage();
    int saved = 0;
    // Both presses happen while the store is still unanswered. The counter goes up only for a save
    // that succeeded.
    second.saveProductEntry(false, [&](const QString&) { ++saved; });
    second.saveProductEntry(false, [&](const QString&) { ++saved; });
    EXPECT_EQ(second.state().status, ProductEntryStatus::loading);
    // Lets the held store answer, after which the save runs on to the write and fails there for
    // want of a category.
    held->addResult(core::AttachmentChangeResult{std::nullopt, QStringLiteral("att-held")});
    held->finish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return second.state().status != ProductEntryStatus::loading; }));
    EXPECT_EQ(saved, 0) << "no category: the one save fails";
}

TEST(ProductEntrySave, AnUnchangedPictureIsNotStoredAgainAndAClearedOneIsDeletedAfterTheSave) {
    EntryDatabase db;
    FakeFiles files;
    Product stored = storedProduct("p1", "P1", "Lamp");
    stored.image = "att-old";
    // Inserted through the repository and not through an entry, so the fake's lists of stored and
    // deleted pictures start empty.
    ASSERT_TRUE(db.products->insertProduct({.product = stored}).ok());
    auto editor = db.entry(files, QStringLiteral("p1"));
    // The form shows a file path while the row holds the bare attachment name. Both are checked
    // because the save must write the name back and not the path.
    EXPECT_EQ(editor->state().imagePath, "/att/att-old.jpg");
    EXPECT_EQ(editor->storedImageName(), "att-old");
    save(*editor, true);
    ASSERT_EQ(editor->state().status, ProductEntryStatus::success) << editor->state().message.toStdString();
    EXPECT_TRUE(files.stored.isEmpty());
    EXPECT_TRUE(files.deleted.isEmpty());
    EXPECT_EQ(db.rows("SELECT image FROM products")[0][0].toString(), "att-old");

    auto again = db.entry(files, QStringLiteral("p1"));
    // Clears the picture in the form; the stored file is deleted by the save that follows.
    again->clearProductImage();
    save(*again, true);
    ASSERT_EQ(again->state().status, ProductEntryStatus::success);
    EXPECT_EQ(db.rows("SELECT image FROM products")[0][0].toString(), "");
    EXPECT_EQ(files.deleted, QStringList{"att-old"}) << "the old picture goes once the row no longer names it";
}

}  // namespace
