// The spreadsheet import's models, its repository against the stand-in server (answers and the
// failure each bad answer gives), the template save that never replaces a file, and the state
// object's transitions.
#include "product_excel_import_fixture.h"
#include "products/state/product_excel_import_cubit.h"
#include "uikit/file_picking.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace products;
using products_test::ImportOnStandIn;
using products_test::kNone;
using testing_support::waitUntil;

namespace {

QJsonObject object(const char* text) { return QJsonDocument::fromJson(text).object(); }

TEST(ProductImportModels, RowsAreReadStrictlyAndSentBackWithTwelveKeysAsReals) {
    // The purchase price is a whole number in the JSON and must still be read as a real, while the
    // missing status must not make the row fail.
    const ProductImportRow read = productImportRowFromJson(
        object(R"({"row_no": 4, "product_name": "Soap", "purchase_price": 12, "sale_price": 12.5,
                   "action": "insert", "error_reason": null})"));
    EXPECT_EQ(read.rowNo, 4);
    EXPECT_EQ(read.purchasePrice, 12.0);
    EXPECT_EQ(read.status, "invalid") << "a row without a status is invalid";
    EXPECT_EQ(productImportRowFromJson(object(R"({"row_no": 1, "status": null})")).status, "invalid");
    EXPECT_FALSE(isImportableRow(read));

    // Each text breaks one rule: a row number that is text or has a fraction, a number where text
    // belongs, text where a quantity belongs, a status that is not text, and no row number at all.
    // A missing or null status is tolerated, a status of the wrong type is not.
    for (const char* bad : {R"({"row_no": "1"})", R"({"row_no": 1.5})", R"({"row_no": 1, "unit": 3})",
                            R"({"row_no": 1, "opening_qty": "3"})", R"({"row_no": 1, "status": 2})", R"({})"})
        EXPECT_THROW(productImportRowFromJson(object(bad)), core::FormatException) << bad;
    EXPECT_THROW(productImportRowFromJson(QJsonValue(3)), core::FormatException);
    EXPECT_THROW(productImportPreviewFromJson(object(R"({"success": true})")), core::FormatException);
    EXPECT_THROW(productImportResultFromJson(object(R"({"total_rows": 1, "imported": 1, "rows": []})")),
                 core::FormatException);

    ProductImportRow sent = read;
    // The quotes inside the barcode must be escaped in the body; parsing it back further down has
    // to give the same text.
    sent.barcode = QStringLiteral("B \"1\"");
    sent.status = import_status::imported;
    // Checked as raw bytes because a parsed QJsonObject sorts its keys and no longer tells 12.0
    // from 12. The order of the keys, the nulls for empty fields and the ".0" on whole prices are
    // visible only here.
    const QByteArray body = productImportConfirmBody("biz-1", "user-1", {sent});
    EXPECT_TRUE(body.startsWith(R"({"business_id":"biz-1","user_id":"user-1","rows":[{"row_no":4,"category":null,)"))
        << body.toStdString();
    // The closing brace right after opening_qty shows that it is the last key of the row.
    EXPECT_TRUE(body.contains(R"("purchase_price":12.0,"mrp_price":null,"sale_price":12.5,"opening_qty":null})"))
        << body.toStdString();
    // keys() returns the names sorted, so the expected list is alphabetical and not in sending
    // order. The row carries an action and a status, yet neither is among the twelve keys.
    const QJsonObject row = QJsonDocument::fromJson(body).object()["rows"].toArray().at(0).toObject();
    EXPECT_EQ(row.keys(), (QStringList{"barcode", "brand", "category", "generic_name", "mrp_price", "opening_qty",
                                       "product_name", "purchase_price", "row_no", "sale_price", "sub_category",
                                       "unit"}));
    EXPECT_EQ(row["barcode"].toString(), "B \"1\"");
}

// Every cause of a failed call and the failure the caller receives.
TEST_F(ImportOnStandIn, EachBadAnswerGivesItsFailure) {
    const QString path = workbook("rows.xlsx", products_test::mixedRows());
    // Each lambda makes a fresh call, so one forced answer can be tried on several methods. The
    // confirm sends no rows, since the forced answer alone decides its outcome.
    auto preview = [&] { return outcome(repository->previewProductExcelImport(path)); };
    auto confirm = [&] { return outcome(repository->confirmProductExcelImport(businessId, {}, userId)); };
    auto download = [&] { return outcome(repository->downloadProductImportTemplate()); };
    using Message = QString;
    // One forced answer and the message that both the preview and the confirm must give for it.
    struct Case {
        int status;
        std::string body;
        Message message;
    };
    // The rows follow the order of the checks. The HTTP status comes first, so a 404 gives
    // "Unknown Error" even with a message in its body. Then an object must hold success as the
    // boolean true: false, a missing key and "yes" all give "Invalid Response". Only after that do
    // missing or mistyped fields count, as "Invalid Request", which is also the answer for an
    // array or for text that is not JSON.
    const std::vector<Case> answers = {
        {500, R"({"success": false})", "Server is unreachable!"},
        {404, R"({"success": false, "message": "Not found"})", "Unknown Error"},
        {200, R"({"success": false, "message": "The workbook is empty"})", "Invalid Response"},
        {200, R"({"total_rows": 1, "valid_rows": 1, "invalid_rows": 0, "rows": []})", "Invalid Response"},
        {200, R"({"success": "yes"})", "Invalid Response"},
        {200, R"({"success": true})", "Invalid Request"},
        {200, R"({"success": true, "total_rows": 1, "valid_rows": "1", "invalid_rows": 0, "rows": []})",
         "Invalid Request"},
        {200, R"([{"success": true}])", "Invalid Request"},
        {200, "not json", "Invalid Request"},
    };
    for (const Case& c : answers) {
        force(c.status, c.body);
        // std::get throws when the call succeeded, so an answer accepted by mistake fails the test
        // as well.
        EXPECT_EQ(std::get<QString>(preview()), c.message) << "preview " << c.status << " " << c.body;
        EXPECT_EQ(std::get<QString>(confirm()), c.message) << "confirm " << c.status << " " << c.body;
    }
    // The envelope is right here and only a row number is text: one bad row fails the whole
    // preview.
    force(200, R"({"success": true, "total_rows": 1, "valid_rows": 1, "invalid_rows": 0, "rows": [{"row_no": "1"}]})");
    EXPECT_EQ(std::get<QString>(preview()), "Invalid Request");

    // The template is a file and not JSON, so these empty answers are told apart by status alone.
    // 204 is a success code but brings no workbook, hence "Invalid Response".
    for (const auto& [status, message] :
         std::vector<std::pair<int, QString>>{{204, "Invalid Response"}, {404, "Unknown Error"}, {500, "Server is unreachable!"}}) {
        force(status, "");
        EXPECT_EQ(std::get<QString>(download()), message) << status;
    }

    // Offline: no request at all, so even the forced answer is never seen.
    online = false;
    force(500, "");
    EXPECT_EQ(std::get<QString>(download()), "Client Offline");
    EXPECT_EQ(std::get<QString>(preview()), "Client Offline");
    EXPECT_EQ(std::get<QString>(confirm()), "Client Offline");
    // Both switches go back before the next step: that repository shares this connectivity and
    // would otherwise stop at "Client Offline" without trying to connect.
    online = true;
    force(0, "");

    // A server that is not there.
    core::ApiClient gone(core::ApiEndpoints{"http://127.0.0.1:1", "http://127.0.0.1:1"});
    // Only the client differs from the fixture's repository. A refused connection gives "Server
    // Unreachable", a different text from the "Server is unreachable!" of a 500.
    ProductExcelImportRepository away(gone, *storage, *connectivity);
    EXPECT_EQ(std::get<QString>(outcome(away.downloadProductImportTemplate())), "Server Unreachable");
}

TEST_F(ImportOnStandIn, ThePreviewIsReadAndTheImportableRowsAreImported) {
    const auto blank = outcome(repository->downloadProductImportTemplate());
    // The text after << is evaluated only when the assertion fails, so reading the QString there
    // does not throw on the good path.
    ASSERT_TRUE(std::holds_alternative<QByteArray>(blank)) << std::get<QString>(blank).toStdString();
    const auto header = standin::readXlsx(std::get<QByteArray>(blank).toStdString());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->at(0), standin::productImportHeaders());

    const auto read = outcome(repository->previewProductExcelImport(workbook("rows.xlsx", products_test::mixedRows())));
    ASSERT_TRUE(std::holds_alternative<ProductImportPreview>(read)) << std::get<QString>(read).toStdString();
    const ProductImportPreview preview = std::get<ProductImportPreview>(read);
    // Two valid and one invalid row do not add up to four: the skipped duplicate counts in the
    // total only.
    EXPECT_EQ(preview.totalRows, 4);
    EXPECT_EQ(preview.validRows, 2);
    EXPECT_EQ(preview.invalidRows, 1);
    ASSERT_EQ(preview.rows.size(), 4);
    EXPECT_EQ(preview.rows[0].status, "imported");
    EXPECT_EQ(preview.rows[0].subCategory, "Rice");
    EXPECT_EQ(preview.rows[0].openingQty, 10.0);
    EXPECT_EQ(preview.rows[1].status, "skipped_duplicate");
    EXPECT_EQ(preview.rows[2].status, "failed");
    EXPECT_EQ(preview.rows[2].errorReason, "Category is required");
    // Row numbers are those of the sheet, where the header is row 1, so the fourth data row is
    // number 5.
    EXPECT_EQ(preview.rows[3].rowNo, 5);

    // The list is filtered before it is sent: of the four rows the duplicate and the failed one
    // drop out, and the result below reports two.
    QList<ProductImportRow> rows;
    for (const auto& r : preview.rows)
        if (isImportableRow(r)) rows << r;
    const auto done = outcome(repository->confirmProductExcelImport(businessId, rows, userId));
    ASSERT_TRUE(std::holds_alternative<ProductImportResult>(done)) << std::get<QString>(done).toStdString();
    const ProductImportResult result = std::get<ProductImportResult>(done);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.productsCreated, 2);
    // Two products but one stock entry: creating a product does not by itself create opening
    // stock. The first row is one that carries a quantity, 10.
    EXPECT_EQ(result.openingStockEntriesCreated, 1);
    EXPECT_EQ(result.categoriesCreated, 2);
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_TRUE(result.rows[0].productId.has_value());
}

TEST(ProductImportTemplateSave, AFileOfTheSameNameIsNeverReplaced) {
    QTemporaryDir dir;
    uikit::FileRepository files(std::make_unique<uikit::FakeFilePicker>());
    // The test does not create this folder, so the first save also shows that a missing folder is
    // no obstacle.
    files.setSaveFolder(dir.path() + "/Downloads");
    const QString first = files.saveProductImportTemplate("one");
    EXPECT_EQ(first, dir.path() + "/Downloads/product_import_template.xlsx");
    // The user's filled-in copy stays as it is.
    const QString second = files.saveProductImportTemplate("two");
    EXPECT_EQ(second, dir.path() + "/Downloads/product_import_template (1).xlsx");
    EXPECT_EQ(files.saveProductImportTemplate("three"), dir.path() + "/Downloads/product_import_template (2).xlsx");
    // Read back after all three saves, so a later save that wrote over the first file would show
    // as "two" or "three".
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "one");

    // A plain file stands where a parent folder would be needed, so the folder cannot be created
    // whatever rights the user running the test has.
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    files.setSaveFolder(dir.path() + "/file/inside");
    // A try block and not EXPECT_THROW, because the message is checked too; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        files.saveProductImportTemplate("x");
        ADD_FAILURE() << "saved under a file";
    } catch (const uikit::PickException& e) {
        EXPECT_EQ(e.message(), "Couldn't save the file.");
    }
}

class ImportStateOnStandIn : public ImportOnStandIn {
protected:
    void SetUp() override {
        ImportOnStandIn::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the
        // lines below could dereference a repository that was never made.
        if (HasFatalFailure()) return;
        files = filesFromFakePicker();
        cubit = std::make_unique<ProductExcelImportCubit>(*repository, *files, businessId, userId);
        watch = cubit->subscribe([this](const ProductExcelImportState& s) { seen.push_back(s.status); });
    }
    // Waits up to 15 seconds for the status with no work running. It returns at once if the cubit
    // already stands there, so a step that ends in the status it began with needs a condition on
    // the message or result instead.
    bool settlesAt(ProductExcelImportStatus status) {
        return waitUntil([&] { return cubit->state().status == status && !cubit->state().isBusy(); }, 15000);
    }
    // Hands over the statuses recorded so far and leaves the list empty, so each step is compared
    // on its own.
    std::vector<ProductExcelImportStatus> take() { return std::exchange(seen, {}); }

    // Members are destroyed in reverse order: the subscription ends while the cubit still exists,
    // and the cubit goes before the file repository it was built on.
    std::unique_ptr<uikit::FileRepository> files;
    std::unique_ptr<ProductExcelImportCubit> cubit;
    core::Subscription watch;
    std::vector<ProductExcelImportStatus> seen;
};

using S = ProductExcelImportStatus;

TEST_F(ImportStateOnStandIn, TheFlowMovesThroughItsStatesAndKeepsWhatAFailureDoesNotReplace) {
    cubit->confirmImport();
    EXPECT_TRUE(take().empty()) << "nothing to confirm without a preview";

    // An answer without a path stands for a closed dialog. The failure is published before the
    // call returns, so no wait is needed.
    picker->fileAnswers.push_back({std::nullopt});
    cubit->pickAndPreviewImport();
    EXPECT_EQ(cubit->state().status, S::failure);
    EXPECT_EQ(cubit->state().message, "No file is picked.");
    ASSERT_EQ(picker->askedGroups.size(), 1u);
    EXPECT_EQ(picker->askedGroups[0].at(0).extensions, QStringList{"xlsx"});
    take();

    const QString path = workbook("first.xlsx", products_test::mixedRows());
    picker->fileAnswers.push_back({path});
    cubit->pickAndPreviewImport();
    ASSERT_TRUE(settlesAt(S::previewLoaded));
    // The toast's message is cleared first, then the upload runs.
    EXPECT_EQ(take(), (std::vector<S>{S::failure, S::uploading, S::previewLoaded}));
    EXPECT_EQ(cubit->state().filePath, path);
    EXPECT_EQ(cubit->state().confirmCount(), 2);
    // A copy, because the cubit's state moves on and the later steps compare against this first
    // preview.
    const ProductImportPreview first = *cubit->state().preview;

    cubit->confirmImport();
    // The status changes inside the call itself, before the server can have answered.
    EXPECT_EQ(cubit->state().status, S::confirming);
    ASSERT_TRUE(settlesAt(S::done));
    EXPECT_EQ(take(), (std::vector<S>{S::confirming, S::done}));
    EXPECT_EQ(cubit->state().result->imported, 2);
    EXPECT_EQ(cubit->state().preview, first) << "the preview stays in done";
    // In done the same rows may be sent again: they now update what they made.
    cubit->confirmImport();
    // Waiting for done alone could not tell this result from the first one. The first import
    // reported 2 imported; the repeat is recognised by 2 updated.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == S::done && cubit->state().result->updated == 2; }, 15000));
    take();

    // A failed upload keeps the earlier preview under the new file name.
    const QString second = workbook("second.xlsx", {});
    picker->fileAnswers.push_back({second});
    force(500, "{}");
    cubit->pickAndPreviewImport();
    ASSERT_TRUE(settlesAt(S::failure));
    EXPECT_EQ(take(), (std::vector<S>{S::uploading, S::failure}));
    EXPECT_EQ(cubit->state().message, "Server is unreachable!");
    EXPECT_EQ(cubit->state().filePath, second);
    EXPECT_EQ(cubit->state().preview, first);
    // The result of the earlier import survives the failed upload as well, not only the preview.
    EXPECT_TRUE(cubit->state().result.has_value());
    force(0, "");

    // The template is saved beside, never over, the first; status success keeps the preview.
    cubit->downloadImportTemplate();
    ASSERT_TRUE(settlesAt(S::success));
    EXPECT_EQ(cubit->state().message, "Template saved to " + root.path() + "/saved/product_import_template.xlsx");
    cubit->downloadImportTemplate();
    // The status is already success from the first download, so the wait is on the new file name
    // in the message.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().message.endsWith("product_import_template (1).xlsx"); }, 15000));
    EXPECT_EQ(cubit->state().preview, first);
    online = false;
    cubit->downloadImportTemplate();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().message == "Client Offline"; }, 15000));
    EXPECT_EQ(cubit->state().status, S::failure);
    online = true;

    // Equality with a default state means that the preview, result, path and message are all gone.
    cubit->startOver();
    EXPECT_EQ(cubit->state(), ProductExcelImportState{});
    EXPECT_EQ(productExcelImportStatusText(S::previewLoaded), "ProductExcelImportStatus.previewLoaded");
}

// The count on display and the rows that are sent have different sources: confirmCount() follows
// the server's valid_rows, while the confirm picks rows by their own status.
TEST_F(ImportStateOnStandIn, TheConfirmSendsTheImportableRowsNotTheServersCount) {
    struct Case {
        const char* rows;
        int validRows;
        const char* outcome;  // the message after confirming, or "" when the import ran
    };
    // In the first case the server counts 3, but the rows are a duplicate, a failed one and one
    // without a status, so nothing can be sent. The second counts 1 and has no rows. The third
    // counts 0, yet its one "updated" row is importable and the import runs.
    const Case cases[] = {
        {R"([{"row_no": 2, "status": "skipped_duplicate"}, {"row_no": 3, "status": "failed"}, {"row_no": 4}])", 3,
         "No valid rows to import."},
        {R"([])", 1, "No valid rows to import."},
        {R"([{"row_no": 2, "status": "updated", "product_name": "Gone", "category": "C", "unit": "pcs"}])", 0, ""},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so its preview, message or result cannot satisfy the
        // checks of this one.
        cubit->startOver();
        // total_rows stays 3 for every case, although the lists hold three, none and one row: the
        // preview is accepted without comparing its counts to its rows.
        force(200, std::string(R"({"success": true, "total_rows": 3, "invalid_rows": 0, "valid_rows": )") +
                       std::to_string(c.validRows) + R"(, "rows": )" + c.rows + "}");
        picker->fileAnswers.push_back({workbook("any.xlsx", {})});
        cubit->pickAndPreviewImport();
        ASSERT_TRUE(settlesAt(S::previewLoaded));
        EXPECT_EQ(cubit->state().confirmCount(), c.validRows);
        force(0, "");
        cubit->confirmImport();
        // With nothing to send the failure is there as soon as confirmImport returns; only a real
        // import has to be waited for.
        if (*c.outcome) {
            EXPECT_EQ(cubit->state().status, S::failure) << c.rows;
            EXPECT_EQ(cubit->state().message, c.outcome);
        } else {
            // A product name the business does not have: the server imports it as new.
            ASSERT_TRUE(settlesAt(S::done)) << c.rows;
            EXPECT_EQ(cubit->state().result->totalRows, 1);
            EXPECT_EQ(cubit->state().result->imported, 1);
        }
    }
}

}  // namespace
