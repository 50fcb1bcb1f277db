/*
 * Holds each scan repository call open as a promise, so a test can look at a state object between
 * the request and its answer. FakeScanRepository notes what a call was asked with and returns a
 * future from a Pending queue; the test then settles that queue with answer or fail, oldest open
 * call first. A call must therefore be made before it is answered, or the test fails with "no open
 * call". ScanDatabase supplies the parties and products, while scanLine, pendingScan and failure
 * build the values to answer with.
 */
#pragma once
// The scan state objects over a real database (suppliers and products) and a scan repository whose
// calls the test answers by hand, one by one.
#include "purchase_order_fixture.h"

#include "parties/data/party_repository.h"
#include "purchase_orders/data/invoice_scan_repository.h"

#include "core/network/network_failure.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"

#include <QPromise>

#include <memory>
#include <type_traits>
#include <vector>

namespace purchase_orders_test {

template <typename T>
struct Pending {
    // Finished promises stay here too, so count() tells how many calls were ever made, not how
    // many are open. Dropping an unfinished QPromise would cancel its future.
    std::vector<std::shared_ptr<QPromise<T>>> promises;
    QFuture<T> next() {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        promises.push_back(promise);
        return promise->future();
    }
    int count() const { return int(promises.size()); }
    // Answers the oldest open call.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    void answer(const std::type_identity_t<U>& value) {
        // The parameter type is not deduced, so U stays T and a braced value such as answer({})
        // converts to it.
        if (QPromise<T>* p = oldestOpen()) {
            p->addResult(value);
            p->finish();
        }
    }
    void answer()
        requires std::is_void_v<T>
    {
        if (QPromise<T>* p = oldestOpen()) p->finish();
    }
    void fail(std::exception_ptr error) {
        if (QPromise<T>* p = oldestOpen()) {
            // The exception alone does not mark the future finished; without finish() oldestOpen
            // would find this same call again.
            p->setException(error);
            p->finish();
        }
    }

private:
    QPromise<T>* oldestOpen() {
        for (auto& p : promises)
            if (!p->future().isFinished()) return p.get();
        ADD_FAILURE() << "no open call";
        return nullptr;
    }
};

using PendingVoid = Pending<void>;

// A base class rather than members, because FakeScanRepository passes these to its other base.
// Bases are built in the order they are listed, so this one must stay first there.
struct ScanServices {
    std::unique_ptr<core::StorageClient> storage =
        testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
    core::ApiClient fakeApi{core::ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"}};
    core::ConnectivityService connectivity{[] { return QtFuture::makeReadyFuture(true); },
                                           std::chrono::milliseconds(600000)};
};

class FakeScanRepository : private ScanServices, public purchase_orders::PurchaseInvoiceScanRepository {
public:
    FakeScanRepository() : PurchaseInvoiceScanRepository(fakeApi, *storage, connectivity) {}

    struct Upload {
        QString businessId, filePath;
        std::optional<QString> supplierId;
    };
    QFuture<purchase_orders::InvoiceScanResult> uploadInvoiceForScan(
        const QString& businessId, const QString& filePath, const std::optional<QString>& supplierId) override {
        uploadsAsked.push_back({businessId, filePath, supplierId});
        return uploads.next();
    }
    QFuture<void> deleteInvoiceScan(const QString&, const QString& scanId) override {
        deletedIds.append(scanId);
        return deletes.next();
    }
    QFuture<QList<purchase_orders::PurchaseInvoiceScan>> listInvoiceScans(const QString&,
                                                                          const QString& status) override {
        listedStatuses.append(status);
        // Each status has its own queue, so a test can settle one list while the other is still
        // open. Any status but "reviewed" lands in pendingLists.
        return status == "reviewed" ? reviewedLists.next() : pendingLists.next();
    }
    QFuture<void> confirmInvoiceReview(const nlohmann::ordered_json& body) override {
        bodies.push_back(body);
        return confirms.next();
    }
    QFuture<QByteArray> fetchInvoiceImage(const QString& sourceFileUrl) override {
        fetchedUrls.append(sourceFileUrl);
        return imageFetches.next();
    }

    std::vector<Upload> uploadsAsked;
    QStringList deletedIds, listedStatuses, fetchedUrls;
    std::vector<nlohmann::ordered_json> bodies;
    Pending<purchase_orders::InvoiceScanResult> uploads;
    PendingVoid deletes, confirms;
    Pending<QByteArray> imageFetches;
    Pending<QList<purchase_orders::PurchaseInvoiceScan>> pendingLists, reviewedLists;
};

// Suppliers su-1 and su-2 with their party type, products pr-1 and pr-2.
class ScanDatabase : public OrderDatabase {
public:
    ScanDatabase() {
        testing_support::seedRows(
            *database.client,
            database::PartyTypeTableData({.id = "pt-supplier", .name = "Supplier", .key = QStringLiteral("supplier")}));
    }
    parties::PartyRepository parties{*database.client};
};

inline std::exception_ptr failure(const core::NetworkFailure& f) { return std::make_exception_ptr(f); }

// The optional arguments let a test leave out just the value a check looks at. Every line gets
// lineNo 1, so tell lines apart by scanItemId.
inline purchase_orders::PurchaseInvoiceScanLine scanLine(const QString& id, std::optional<QString> product,
                                                         std::optional<double> quantity,
                                                         std::optional<double> unitPrice) {
    purchase_orders::PurchaseInvoiceScanLine l;
    l.scanItemId = id;
    l.lineNo = 1;
    l.matchStatus = "matched";
    l.productId = product;
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    return l;
}

// The searchable texts come from the id: "p-1" gives "Supplier of p-1" and "INV-p-1". The payable
// amount is fixed and does not follow the lines.
inline purchase_orders::PurchaseInvoiceScan pendingScan(const QString& id, std::optional<QString> supplierId,
                                                        QList<purchase_orders::PurchaseInvoiceScanLine> lines) {
    purchase_orders::PurchaseInvoiceScan s;
    s.scanId = id;
    s.businessId = kShop;
    s.status = "needs_review";
    s.supplierId = supplierId;
    s.supplierName = QStringLiteral("Supplier of ") + id;
    s.invoiceNo = "INV-" + id;
    s.payableAmount = 120;
    s.items = std::move(lines);
    return s;
}

}  // namespace purchase_orders_test
