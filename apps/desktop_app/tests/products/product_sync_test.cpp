// A product's road through the stand-in server: saved on one device with its opening stock, read
// back equal on a fresh device that synced it down.
#include "sync_test_support.h"

#include "products/data/product_repository.h"
#include "testing/own_catalogue_rows.h"

#include <gtest/gtest.h>

using namespace sync_test;

namespace {

class ProductSync : public StandInFixture {};

// Client a writes and uploads, client b downloads with the same session token, and the two
// repository reads are compared. The order matters: b connects only once a's queue is empty.
TEST_F(ProductSync, AProductSavedLocallyReadsBackEqualOnAFreshDevice) {
    const Session s = signUpWithBusiness("8801711300001", "Rahim Store");
    const QString user = QString::fromStdString(s.userId);
    Client* a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    // The business's own category and unit go up first, as their quick-add dialogs save them.
    testing_support::seedOwnCategoryAndUnit(*a->database, s.businessId, user, "Grocery");
    // Ids and timestamps are fixed literals, so the batch and the serial can name product p-1
    // before anything is stored.
    const products::Product product{.id = "p-1",
                                    .barcode = "8901",
                                    .name = "Rice 5kg",
                                    .purchasePrice = 400,
                                    .isManageStock = true,
                                    .categoryId = "cat-1",
                                    .unitId = "unit-1",
                                    .businessId = s.businessId,
                                    .stamp = {.createdBy = user, .createdAt = 1000}};
    const products::OpeningBatch batch{.id = "o-1",
                                       .batchNo = QString("A"),
                                       .quantity = 4.0,
                                       .productId = "p-1",
                                       .businessId = s.businessId,
                                       .stamp = {.createdBy = user, .createdAt = 1000}};
    // The serial is tied to the product by productId and sets no batch here; the batch's quantity
    // of 4 is given separately from this single serial.
    const products::ProductSerial serial{.id = "s-1",
                                         .businessId = s.businessId,
                                         .stamp = {.createdBy = user, .createdAt = 1000},
                                         .serialNo = "SN-1",
                                         .productId = "p-1"};
    products::ProductRepository local(*a->database);
    ASSERT_TRUE(local.insertProduct({.product = product, .openingBatches = {batch}, .serials = {serial}}).ok());
    // Until the queue drains, b could sync before the product's rows have left a.
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    // An empty queue alone does not show that the upload went without an error, so the status is
    // checked too.
    EXPECT_FALSE(a->sync->currentStatus().uploadError.has_value());
    // The expected value is what a's repository reads back, not the structs above, so both sides
    // of the comparison take the same read path.
    const auto saved = local.readProductDetails("p-1");
    ASSERT_TRUE(saved.ok() && saved.value());

    Client* b = makeClient("b");
    ASSERT_TRUE(b->connectAndWaitSynced(s.token));
    products::ProductRepository fresh(*b->database);
    // The details are read just once below, so the serial's row is awaited first; one was
    // inserted, hence 1.
    ASSERT_TRUE(waitUntil([&] { return b->count("product_serial", "product_id = ?", {"p-1"}) == 1; }));
    const auto read = fresh.readProductDetails("p-1");
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read.value().has_value());
    // Each side unwraps a result and then an optional, which the assertions above have shown to be
    // filled.
    EXPECT_EQ(*read.value(), *saved.value());
}

}  // namespace
