// The scan calls against the stand-in (the multipart body as it receives it, the lists, the
// confirmation with its notes, the deletion) and, for replies the stand-in never gives, against a
// loopback server: each failure reaches the caller as its text.
#include "purchase_orders/data/invoice_scan_repository.h"

#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"
#include "loopback_server.h"
#include "testing/sms_server.h"
#include "testing/memory_store.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace purchase_orders;
using json = nlohmann::json;

namespace {

const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

// What a failed future carries as text: the NetworkFailure's message, else the error's own.
template <typename T>
QString failureOf(QFuture<T> future) {
    // The future is awaited here first because result() and waitForFinished() block the calling
    // thread until the future is finished.
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, 15000));
    try {
        // A QFuture<void> has no result() to read, so it takes the other branch; both calls
        // rethrow an exception stored in the future.
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            (void)future.result();
    } catch (const core::NetworkFailure& f) {
        return f.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // No exception gives an empty string, which compares equal to the "" that the table of replies
    // uses for success.
    return {};
}

// Nothing is caught here, so a failed future throws out of result() and fails the test. It needs a
// future with a value; a void one is first chained to a bool.
template <typename T>
T valueOf(QFuture<T> future) {
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, 15000));
    return future.result();
}

class ScanStandIn : public testing_support::SmsServerTest {
protected:
    void SetUp() override {
        // The base runs first: the server, client, token, businessId and userId used below come
        // from it.
        SmsServerTest::SetUp();
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
        // The lambda reads the online field each time it is called, so a test can go offline after
        // the repository is built.
        connectivity = std::make_unique<core::ConnectivityService>([this] { return QtFuture::makeReadyFuture(online); },
                                                                   std::chrono::milliseconds(600000));
        repository = std::make_unique<PurchaseInvoiceScanRepository>(*client, *storage, *connectivity);
        // A supplier of the business, as the sync brings it.
        auto& backend = server->server().backend();
        const json supplier = {{"txn", "t1"},
                               {"method", "PUT"},
                               {"location", "parties"},
                               {"data",
                                {{"id", "sup-1"},
                                 {"business_id", businessId.toStdString()},
                                 {"name", "Rahim Pharma"},
                                 {"phone", "01711223355"},
                                 {"created_by", userId.toStdString()},
                                 {"created_at", 1}}}};
        // A fatal failure in SetUp keeps the test body from running, so no test starts without the
        // supplier.
        ASSERT_EQ(backend.syncUpload(token.toStdString(), json::array({supplier}).dump()).status, 200);
    }

    // The QFile closes when the function returns, which flushes the bytes before the caller
    // uploads the path. The name is kept as given, spaces included, because the tests check it on
    // the server.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = root.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The stand-in's own list of a status, as it stores the scans.
    json stored(const std::string& status) {
        // Asks the server directly and returns raw JSON, so a mistake in the repository's own list
        // parsing cannot hide a wrongly stored scan.
        return get(
            "/api/purchase-invoice-scans/review-list?business_id=" + businessId.toStdString() + "&status=" + status,
            token.toStdString())["data"];
    }

    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    // Declared after storage and connectivity, so it is destroyed before the objects it was built
    // from.
    std::unique_ptr<PurchaseInvoiceScanRepository> repository;
    bool online = true;
};

}  // namespace

TEST_F(ScanStandIn, TheMultipartBodyReachesTheStandInWithItsFieldsFileNameAndContentType) {
    // The two uploads differ in each optional or derived part: a PNG with a supplier and a space
    // in its name, then plain bytes with an extension of no known type and no supplier.
    const InvoiceScanResult withSupplier =
        valueOf(repository->uploadInvoiceForScan(businessId, writeFile("bill 1.png", kPng), QString("sup-1")));
    EXPECT_EQ(withSupplier.businessId, businessId);
    EXPECT_EQ(withSupplier.supplierId, QString("sup-1"));
    EXPECT_EQ(withSupplier.itemCount, 3);
    const InvoiceScanResult without =
        valueOf(repository->uploadInvoiceForScan(businessId, writeFile("scan.bin2", "raw bytes"), std::nullopt));
    EXPECT_FALSE(without.supplierId);

    const json scans = stored("needs_review");
    ASSERT_EQ(scans.size(), 2u) << scans.dump();
    // The result is held by reference, so both uploads' results must outlive the loop below.
    struct Expect {
        const InvoiceScanResult& result;
        const char* fileName;
        const char* contentType;
        QByteArray bytes;
        bool supplier;
    };
    for (const Expect& e : {Expect{withSupplier, "bill 1.png", "image/png", kPng, true},
                            Expect{without, "scan.bin2", "application/octet-stream", "raw bytes", false}}) {
        // Starts as null on each pass and stays null if no stored scan has the id, which the
        // is_object() check then reports. Matching by id keeps the test independent of the list's
        // order.
        json document;
        for (const json& s : scans)
            if (s["scan_id"] == e.result.scanId.toStdString()) document = s;
        ASSERT_TRUE(document.is_object()) << e.fileName;
        EXPECT_EQ(document["file_name"], e.fileName);
        // Tests for the key itself: without a supplier it must be absent, and a stored null would
        // fail too.
        EXPECT_EQ(document.contains("supplier_id"), e.supplier) << document.dump();
        if (e.supplier) { EXPECT_EQ(document["supplier_name"], "Rahim Pharma"); }
        // A plain client without the token. The source URL is passed as a path, so it has to be
        // relative to the server's origin.
        httplib::Client cli("127.0.0.1", server->server().apiPort());
        auto file = cli.Get(e.result.sourceFileUrl.toStdString().c_str());
        // The result is false when the request itself failed; it has to be checked before the
        // response is read.
        ASSERT_TRUE(file);
        EXPECT_EQ(file->get_header_value("Content-Type"), e.contentType) << e.fileName;
        EXPECT_EQ(QByteArray::fromStdString(file->body), e.bytes);
        // The review fetches the same file with the token.
        EXPECT_EQ(valueOf(repository->fetchInvoiceImage(e.result.sourceFileUrl)), e.bytes);
    }
}

TEST_F(ScanStandIn, ListsConfirmationWithNotesAndDeletion) {
    const InvoiceScanResult first =
        valueOf(repository->uploadInvoiceForScan(businessId, writeFile("a.png", kPng), QString("sup-1")));
    const InvoiceScanResult second =
        valueOf(repository->uploadInvoiceForScan(businessId, writeFile("b.pdf", "%PDF-1.4"), std::nullopt));
    QList<PurchaseInvoiceScan> pending = valueOf(repository->listInvoiceScans(businessId, "needs_review"));
    ASSERT_EQ(pending.size(), 2);
    // Either order of the list is accepted; the size check above makes the second index valid.
    const PurchaseInvoiceScan scan = pending[0].scanId == first.scanId ? pending[0] : pending[1];
    ASSERT_EQ(scan.items.size(), 3);
    EXPECT_EQ(scan.sourceFileUrl, first.sourceFileUrl);

    QList<PurchaseInvoiceScanItem> items;
    // Each scanned line becomes an editable item, then gets a product and a price as a reviewer
    // would enter them. The 99.5 must come back as corrected_mrp_price.
    for (const auto& line : scan.items) {
        PurchaseInvoiceScanItem item = scanItemFromLine(line);
        item.productId = "prod-x";
        item.mrpPrice = 99.5;
        items.append(item);
    }
    // The confirmation's future carries no value, so then() adds one for valueOf. On a failure the
    // continuation is skipped and the exception passes through to valueOf.
    valueOf(QFuture<bool>(repository
                              ->confirmInvoiceReview(
                                  confirmReviewBody({scan, "sup-1", "Rahim Pharma", userId, "Check the expiry", items}))
                              .then([] { return true; })));
    const json reviewed = stored("reviewed");
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0]["notes"], "Check the expiry") << "the notes are sent and stored";
    EXPECT_EQ(reviewed[0]["items"][0]["corrected_mrp_price"], 99.5);
    EXPECT_EQ(valueOf(repository->listInvoiceScans(businessId, "reviewed")).size(), 1);

    valueOf(QFuture<bool>(repository->deleteInvoiceScan(businessId, second.scanId).then([] { return true; })));
    // The first scan has moved to reviewed and the second is deleted, so nothing is left under
    // needs_review.
    EXPECT_TRUE(valueOf(repository->listInvoiceScans(businessId, "needs_review")).isEmpty());
    EXPECT_EQ(failureOf(repository->deleteInvoiceScan(businessId, second.scanId)), "Unknown Error")
        << "a second delete is refused (404)";
}

TEST_F(ScanStandIn, OfflineFailsBeforeTheFileIsReadOrAnythingIsSent) {
    online = false;
    // The file does not exist, so the text shows the order of the steps: if the file were read
    // before the connectivity check, the failure would not be "Client Offline".
    EXPECT_EQ(failureOf(repository->uploadInvoiceForScan(businessId, root.path() + "/missing.png", std::nullopt)),
              "Client Offline");
    EXPECT_EQ(failureOf(repository->listInvoiceScans(businessId, "needs_review")), "Client Offline");
    EXPECT_EQ(failureOf(repository->confirmInvoiceReview(json::object())), "Client Offline");
    EXPECT_EQ(failureOf(repository->deleteInvoiceScan(businessId, "s")), "Client Offline");
    online = true;
    EXPECT_TRUE(stored("needs_review").empty());
}

namespace {

// Replies the stand-in never gives, each served by a loopback server.
class ScanReplies : public ::testing::Test {
protected:
    // Routes are registered before the server starts, and the client is built afterwards from its
    // origin. A test chooses the reply through status and body, which the handler reads without
    // the lock, so change them only while no request is under way.
    void SetUp() override {
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        core::writeTokenRecord(*storage, core::TokenRecord{.token = "t"});
        connectivity = std::make_unique<core::ConnectivityService>([] { return QtFuture::makeReadyFuture(true); },
                                                                   std::chrono::milliseconds(600000));
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                // The target is the path and query as they came over the wire, before decoding,
                // which lets the encoding test compare them character by character.
                targets.push_back(req.method + " " + req.target);
            }
            res.status = status;
            res.set_content(body, "application/json");
        };
        http.server().Post("/api/purchase-invoice-scans/scan",
                           [this, answer](const httplib::Request& req, httplib::Response& res) {
                               {
                                   // The inner block releases the mutex before answer() runs.
                                   // answer() locks the same mutex, and std::mutex cannot be
                                   // locked twice by one thread.
                                   std::lock_guard lock(mutex);
                                   for (const auto& [name, part] : req.files) parts.push_back(name);
                               }
                               answer(req, res);
                           });
        http.server().Get("/api/purchase-invoice-scans/review-list", answer);
        http.server().Post("/api/purchase-invoice-scans/confirm-review", answer);
        // The pattern (.+) also takes slashes, which the id s/../x contains once its path is
        // decoded.
        http.server().Delete(R"(/api/purchase-invoice-scans/(.+))", answer);
        http.start();
        client = std::make_unique<core::ApiClient>(core::ApiEndpoints{http.origin(), http.origin()});
        repository = std::make_unique<PurchaseInvoiceScanRepository>(*client, *storage, *connectivity);
        QFile f(dir.path() + "/bill.png");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPng);
        file = f.fileName();
    }

    QTemporaryDir dir;
    api_test::LoopbackServer http;
    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<core::ApiClient> client;
    std::unique_ptr<PurchaseInvoiceScanRepository> repository;
    QString file;
    int status = 200;
    std::string body;
    std::mutex mutex;
    std::vector<std::string> parts;
    std::vector<std::string> targets;
};

// A complete upload reply. The cases below change one spot at a time by searching for exact pieces
// of this text; if a piece is no longer found, replace() throws out_of_range.
const char* kUpload = R"({"success": true, "scan_id": "s", "item_count": 1, "business_id": "b", "supplier_id": null,
    "source_file_url": "/f", "template_matched": false, "template_key": null, "invoice": {}})";
const char* kScan = R"({"scan_id": "s", "business_id": "b", "status": "needs_review",
    "items": [{"scan_item_id": "i", "line_no": 1, "match_status": "matched"}]})";

}  // namespace

TEST_F(ScanReplies, EachReplyReachesTheCallerAsItsText) {
    // One row gives the same reply to the four calls, so reading across it shows how strict each
    // call is about that reply.
    struct Case {
        const char* name;
        int status;
        std::string body;
        QString upload, list, confirm, remove;  // empty: success
    };
    const std::string scanList = std::string(R"({"success": true, "data": [)") + kScan + "]}";
    std::string realLineNo = scanList;
    // The count is the length of the piece replaced: "line_no": 1 with its quotes is 12
    // characters. The replacements below count in the same way.
    realLineNo.replace(realLineNo.find("\"line_no\": 1"), 12, "\"line_no\": 1.0");
    std::string upload30 = kUpload;
    upload30.replace(upload30.find("\"item_count\": 1"), 15, "\"item_count\": 3.0");
    std::string noSupplierKey = kUpload;
    noSupplierKey.replace(noSupplierKey.find("\"supplier_id\": null,"), 20, "");
    std::string typed = kUpload;
    typed.replace(typed.find("\"invoice\": {}"), 13, R"("invoice": {"invoiceNo": 5})");
    // One reply that every call accepts.
    json answersAll = json::parse(kUpload);
    // The upload reply has no data list and the list reply needs one, so adding it makes a single
    // body that fits both.
    answersAll["data"] = json::array({json::parse(kScan)});
    const QString typeText = "Invalid value of \"invoiceNo\": number where text is expected";
    // Confirm and delete look only at the status and the success flag, hence their empty texts for
    // malformed scans. The list gives "Invalid Response" for the upload-shaped bodies, which have
    // no data, but "Invalid Request" when a line in data has the wrong number type.
    const std::vector<Case> cases = {
        {"success true", 200, answersAll.dump(), "", "", "", ""},
        {"success false", 200, R"({"success": false, "data": []})", "Invalid Response", "Invalid Response",
         "Invalid Response", "Invalid Response"},
        {"no success key", 200, R"({"data": []})", "Invalid Response", "Invalid Response", "Invalid Response",
         "Invalid Response"},
        {"a real line_no", 200, realLineNo, "Invalid Request", "Invalid Request", "", ""},
        {"item_count 3.0", 200, upload30, "Invalid Request", "Invalid Response", "", ""},
        {"supplier_id key missing", 200, noSupplierKey, "Invalid Request", "Invalid Response", "", ""},
        {"a number for the invoice number", 200, typed, typeText, "Invalid Response", "", ""},
        {"status 500", 500, R"({"success": true})", "Server is unreachable!", "Server is unreachable!",
         "Server is unreachable!", "Server is unreachable!"},
        {"not JSON", 200, "<html>", "Invalid Request", "Invalid Request", "Invalid Request", "Invalid Request"},
    };
    for (const Case& c : cases) {
        status = c.status;
        body = c.body;
        EXPECT_EQ(failureOf(repository->uploadInvoiceForScan("b", file, std::nullopt)), c.upload) << c.name;
        EXPECT_EQ(failureOf(repository->listInvoiceScans("b", "needs_review")), c.list) << c.name;
        EXPECT_EQ(failureOf(repository->confirmInvoiceReview(json::object())), c.confirm) << c.name;
        EXPECT_EQ(failureOf(repository->deleteInvoiceScan("b", "s")), c.remove) << c.name;
    }
    std::lock_guard lock(mutex);
    // The uploads here pass no supplier, so any third part name would mean that an empty supplier
    // was sent.
    for (const std::string& name : parts) EXPECT_TRUE(name == "businessId" || name == "file") << name;
    // Without this the loop above would also pass on an empty list of parts.
    EXPECT_NE(std::find(parts.begin(), parts.end(), "businessId"), parts.end());
}

TEST_F(ScanReplies, PartsOfTheAddressArePercentEncoded) {
    body = R"({"success": true, "data": []})";
    // Sent raw, this business id would add a second status parameter to the query; encoded, it
    // stays one value.
    EXPECT_EQ(failureOf(repository->listInvoiceScans("b&status=reviewed", "needs review")), "");
    EXPECT_EQ(failureOf(repository->deleteInvoiceScan("b 1", "s/../x")), "");
    std::lock_guard lock(mutex);
    // Here & becomes %26, = becomes %3D, a slash %2F and a space %20 rather than a plus sign,
    // while the dots stay as they are.
    EXPECT_EQ(targets,
              (std::vector<std::string>{
                  "GET /api/purchase-invoice-scans/review-list?business_id=b%26status%3Dreviewed&status=needs%20review",
                  "DELETE /api/purchase-invoice-scans/s%2F..%2Fx?business_id=b%201"}));
}
