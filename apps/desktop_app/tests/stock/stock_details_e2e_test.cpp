// A sale written while offline lowers the stock details at once, and after its upload and the
// server's new stock summary the figure stays the same: the waiting line is not counted twice.
#include "sync_test_support.h"

#include "books/data/voucher_ledger.h"
#include "products/data/product_repository.h"
#include "stock/data/stock_repository.h"
#include "stock/ui/stock_details_page.h"
#include "testing/own_catalogue_rows.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QDateTime>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sync_test;

namespace {

class StockDetailsEndToEnd : public StandInFixture {};

// Reads row 0, the row of the one product the page shows.
QString cellText(stock::BatchWiseStockPanel* panel, int column) {
    return panel->productTable()->model()->cellAt(0, column).text;
}

// The batch is found by its number in column 0, and the tone comes from the badge in column 1 of
// that row. Without such a row the result is nullopt, so a comparison with a tone fails instead of
// reading another batch's badge.
std::optional<uikit::ConditionTextType> toneOf(stock::BatchWiseStockPanel* panel, const QString& batch) {
    uikit::KitTableModel* model = panel->batchTable()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->cellAt(r, 0).text == batch) return model->cellAt(r, 1).badge;
    return std::nullopt;
}

TEST_F(StockDetailsEndToEnd, AnOfflineSaleLowersTheStockOnceBeforeAndAfterItsUpload) {
    uikit::setCurrentLanguage(uikit::Language::english);
    const Session s = signUpWithBusiness("8801711300032", "Stock Store");
    const QString user = QString::fromStdString(s.userId);
    Client* a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    // The product below refers to its category and unit as cat-1 and unit-1, so they are seeded
    // before it.
    testing_support::seedOwnCategoryAndUnit(*a->database, s.businessId, user, "Medicine");
    // One reading of the clock serves the expiry dates and the vouchers, so their distances to
    // each other are exact.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A day is 86,400,000 ms. Kept as qint64, it lets 100 * day, which is 8,640,000,000, be
    // computed without overflowing a 32-bit int.
    const qint64 day = 24LL * 3600 * 1000;
    const products::Product product{.id = "p-1",
                                    .barcode = "8901",
                                    .name = "Saline",
                                    .purchasePrice = 50,
                                    .mrpPrice = 60,
                                    .isBatchWise = true,
                                    .isManageStock = true,
                                    .categoryId = "cat-1",
                                    .unitId = "unit-1",
                                    .businessId = s.businessId,
                                    .stamp = {.createdBy = user, .createdAt = 1000}};
    auto batch = [&](const char* id, const char* number, double quantity, qint64 expiry) {
        return products::OpeningBatch{.id = id,
                                      .batchNo = QString(number),
                                      .mfgDate = now - 100 * day,
                                      .expDate = expiry,
                                      .quantity = quantity,
                                      .productId = "p-1",
                                      .businessId = s.businessId,
                                      .stamp = {.createdBy = user, .createdAt = 1000}};
    };
    products::ProductRepository products(*a->database);
    // The expiry dates lie 10 and 90 days ahead, on either side of the 30-day limit, so that A
    // must show caution and B positive further down.
    ASSERT_TRUE(products
                    .insertProduct({.product = product,
                                    .openingBatches = {batch("o-a", "A", 4, now + 10 * day),
                                                       batch("o-b", "B", 6, now + 90 * day)}})
                    .ok());
    // Finds the id of a voucher type by its content key. A missing row gives an empty string,
    // which writeVoucher turns into a failure that names the key.
    auto typeId = [&](const char* key) {
        const auto row = a->database->getFirstOrNull(
            QStringLiteral("SELECT id FROM transaction_type WHERE content_key = ?"), {QString::fromLatin1(key)});
        return row ? row->at(0).toString() : QString();
    };
    // The stock moves through vouchers: the opening stock of both batches, then a sale.
    auto writeVoucher = [&](const QString& id, const char* typeKey,
                            const std::vector<std::pair<QString, double>>& lines) {
        const QString type = typeId(typeKey);
        // A failed ASSERT returns from this lambda only, not from the test. Nothing is written in
        // that case, and the test runs on to its next wait.
        ASSERT_FALSE(type.isEmpty()) << typeKey;
        database::TransactionTableData voucher =
            books::toTransactionData({.id = id,
                                      .transactionTypeId = type,
                                      .transactionDate = now,
                                      .businessId = s.businessId,
                                      .stamp = {.createdBy = user, .createdAt = now}});
        std::vector<database::TransactionDetailsTableData> details;
        // The line id joins the voucher id and the batch number, as in v-open-A and v-open-B, so a
        // batch may appear once per voucher. With the insert-or-replace below, a second line of
        // the same batch would replace the first. The total follows from the quantity: 4 of batch
        // A make 200.
        for (const auto& [batchNo, quantity] : lines)
            details.push_back(database::TransactionDetailsTableData({.id = id + "-" + batchNo,
                                                                     .createdBy = user,
                                                                     .createdAt = now,
                                                                     .businessId = s.businessId,
                                                                     .transactionId = id,
                                                                     .productId = QString("p-1"),
                                                                     .batchNo = batchNo,
                                                                     .quantity = quantity,
                                                                     .unitPrice = 50,
                                                                     .totalAmount = quantity * 50}));
        // Header and lines in one write, as a voucher's save makes them.
        a->database->batch([&](database::engine::Batch& batch) {
            // Inside this lambda the name batch means the database write and hides the outer
            // helper that builds opening batches.
            database::engine::batchInsertOrReplace(batch, database::TransactionTableData::definition(),
                                                   voucher.toColumns(false));
            for (const auto& d : details)
                database::engine::batchInsertOrReplace(batch, database::TransactionDetailsTableData::definition(),
                                                       d.toColumns(false));
        });
    };
    writeVoucher("v-open", "product_opening_entry", {{"A", 4}, {"B", 6}});
    // The queue has to be empty before the summary is awaited, because the server can only add up
    // lines it has received.
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The opening voucher's 4 of A and 6 of B make the 10 expected here. This is the
            // figure from which the offline sale is later taken.
            return a->count("product_stock_summary", "product_id = ? AND current_stock = ?", {"p-1", 10}) == 1;
        },
        20000))
        << "the server's summary of the opening stock";

    // Offline: a sale of 3 from batch A waits in the upload queue.
    a->engine().disconnect();
    writeVoucher("v-sale", "sale", {{"A", 3}});
    // Proves that the sale is still on the device. Had it been uploaded already, the 7 below could
    // come from the server's summary and the waiting line would go untested.
    ASSERT_GT(a->sync->pendingTransactionCount(), 0);

    stock::StockRepository stockReads(*a->database);
    // The window is declared after both repositories and becomes the page's parent through the
    // layout. It is therefore destroyed first, and takes the page and its cubit with it while the
    // repositories still exist.
    QWidget window;
    window.resize(1400, 900);
    auto* layout = new QVBoxLayout(&window);
    auto* page = new stock::StockDetailsPage(
        std::make_unique<stock::StockDetailsCubit>(s.businessId, "p-1", products, stockReads),
        [](const QString&) { return QString(); });
    layout->addWidget(page);
    window.show();
    stock::BatchWiseStockPanel* panel = page->panel();
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().batches.size() == 2; }));
    // The summary still says 10 and the waiting sale takes 3, which leaves 7 with no word from the
    // server.
    ASSERT_TRUE(waitUntil([&] { return cellText(panel, 5) == "7 pc"; })) << cellText(panel, 5).toStdString();
    EXPECT_EQ(toneOf(panel, "A"), uikit::ConditionTextType::caution) << "expires within 30 days";
    EXPECT_EQ(toneOf(panel, "B"), uikit::ConditionTextType::positive);
    EXPECT_EQ(stockReads.getCurrentStock(s.businessId, "p-1").value().currentStock, 7.0)
        << "the summary's 10 less the waiting sale";

    // Back online: the sale goes up and the summary comes back lowered.
    a->connectWith(s.token);
    // The empty queue alone is not enough: the lowered summary comes back separately, so a second
    // wait follows. Only when both have happened can the line be counted twice.
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    ASSERT_TRUE(waitUntil(
        [&] {
            return a->count("product_stock_summary", "product_id = ? AND current_stock = ?", {"p-1", 7}) == 1;
        },
        20000));
    // If the uploaded line were still taken off the lowered summary, this would read 7 - 3 = 4.
    EXPECT_EQ(stockReads.getCurrentStock(s.businessId, "p-1").value().currentStock, 7.0) << "counted once";
    // The page has stayed open since before the upload, so this cell has lived through the change
    // from 10 less 3 to a plain 7.
    EXPECT_EQ(cellText(panel, 5), "7 pc");
    EXPECT_EQ(toneOf(panel, "A"), uikit::ConditionTextType::caution);
}

}  // namespace
