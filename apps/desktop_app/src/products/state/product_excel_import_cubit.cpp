/*
 * Leads the user through importing products from a spreadsheet: pick a file, preview its rows,
 * confirm them, with a template download beside it. Each step publishes a status, starts a
 * repository call and ends in a callback that publishes either the result or a failure. Confirming
 * works on the preview held in the state, so a preview has to succeed first. Starting over drops
 * what the steps have gathered.
 */
#include "products/state/product_excel_import_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/network_failure.h"
#include "products/data/product_excel_import_repository.h"
#include "uikit/file_picking.h"

namespace products {

namespace {

// A failure that is neither a file's nor the network's still ends the busy state.
QString failureText(const std::exception_ptr& error) {
    // Rethrowing lets the catch clauses sort the error by type. The pointer must not be null,
    // which holds for callers that pass std::current_exception() from inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure& failure) {
        return failure.message();
    } catch (const uikit::PickException& failure) {
        return failure.message();
    } catch (...) {
        return core::NetworkFailure::unknownError().message();
    }
}

}  // namespace

QString productExcelImportStatusText(ProductExcelImportStatus status) {
    // Indexed by the enum's number, so the names must follow the order of ProductExcelImportStatus
    // and a new status needs its name in the same place.
    static const char* names[] = {"initial", "uploading", "previewLoaded", "confirming", "done", "success", "failure"};
    return QStringLiteral("ProductExcelImportStatus.") + QLatin1String(names[int(status)]);
}

// A field left unset keeps its old value, so a preview or result can be replaced but not cleared
// this way. An empty QString as message is a set value and does clear the text.
ProductExcelImportState productExcelImportCopyWith(const ProductExcelImportState& s, ProductExcelImportChange change) {
    ProductExcelImportState next = s;
    if (change.status) next.status = *change.status;
    if (change.message) next.message = *change.message;
    if (change.filePath) next.filePath = *change.filePath;
    if (change.preview) next.preview = std::move(change.preview);
    if (change.result) next.result = std::move(change.result);
    return next;
}

ProductExcelImportCubit::ProductExcelImportCubit(const ProductExcelImportRepository& repository,
                                                 uikit::FileRepository& files, QString businessId, QString userId,
                                                 QObject* parent)
    : Cubit(ProductExcelImportState{}, parent),
      repository_(repository),
      files_(files),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {}

void ProductExcelImportCubit::fail(const QString& message) {
    publish({.status = ProductExcelImportStatus::failure, .message = message});
}

void ProductExcelImportCubit::downloadImportTemplate() {
    publish({.message = QString()});
    core::whenFinished(this, repository_.downloadProductImportTemplate(), [this](QFuture<QByteArray> done) {
        try {
            // `result()` throws again what the download failed with, so one try covers both the
            // download and writing the file.
            const QString path = files_.saveProductImportTemplate(done.result());
            publish({.status = ProductExcelImportStatus::success, .message = QStringLiteral("Template saved to ") + path});
        } catch (...) {
            fail(failureText(std::current_exception()));
        }
    });
}

void ProductExcelImportCubit::pickAndPreviewImport() {
    publish({.message = QString()});
    QString path;
    try {
        path = files_.pickSpreadsheetFile();
    } catch (...) {
        // Leaves before the uploading status is published, so a failed pick never shows as busy.
        return fail(failureText(std::current_exception()));
    }
    publish({.status = ProductExcelImportStatus::uploading, .message = QString(), .filePath = path});
    core::whenFinished(this, repository_.previewProductExcelImport(path), [this](QFuture<ProductImportPreview> done) {
        try {
            ProductImportPreview preview = done.result();
            publish({.status = ProductExcelImportStatus::previewLoaded, .message = QString(), .preview = preview});
        } catch (...) {
            fail(failureText(std::current_exception()));
        }
    });
}

void ProductExcelImportCubit::confirmImport() {
    // Without a preview there is nothing to confirm, and the state stays as it is.
    if (!state().preview) return;
    QList<ProductImportRow> rows;
    // Rows that fail isImportableRow are left behind: of 10 rows with 3 unusable, 7 are sent. If
    // none remain, the import fails without a repository call.
    for (const ProductImportRow& row : state().preview->rows)
        if (isImportableRow(row)) rows << row;
    if (rows.isEmpty()) return fail(QStringLiteral("No valid rows to import."));
    publish({.status = ProductExcelImportStatus::confirming, .message = QString()});
    core::whenFinished(this, repository_.confirmProductExcelImport(businessId_, rows, userId_),
                       [this](QFuture<ProductImportResult> done) {
                           try {
                               ProductImportResult result = done.result();
                               // Ends in `done` together with the result, whereas `success` is
                               // what the template download reports.
                               publish({.status = ProductExcelImportStatus::done, .message = QString(),
                                        .result = result});
                           } catch (...) {
                               fail(failureText(std::current_exception()));
                           }
                       });
}

// Emits a fresh state instead of a change, because a merged change could not clear the preview,
// file path and result.
void ProductExcelImportCubit::startOver() { emitState(ProductExcelImportState{}); }

}  // namespace products
