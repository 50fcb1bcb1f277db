#pragma once
// The spreadsheet import page's state: download the template, choose a workbook for the
// server's preview, confirm the importable rows, read the report; or start over.
#include "core/foundation/cubit.h"
#include "products/data/product_excel_import_models.h"

#include <QString>

#include <optional>

namespace uikit {
class FileRepository;
}

namespace products {

class ProductExcelImportRepository;

enum class ProductExcelImportStatus { initial, uploading, previewLoaded, confirming, done, success, failure };

// "ProductExcelImportStatus." followed by the value's name.
QString productExcelImportStatusText(ProductExcelImportStatus status);

struct ProductExcelImportState {
    ProductExcelImportStatus status = ProductExcelImportStatus::initial;
    QString message;  // the next toast; empty when none is due
    QString filePath;
    std::optional<ProductImportPreview> preview;
    std::optional<ProductImportResult> result;
    bool operator==(const ProductExcelImportState&) const = default;

    bool isBusy() const {
        return status == ProductExcelImportStatus::uploading || status == ProductExcelImportStatus::confirming;
    }
    // The confirm button's count: the server's "valid_rows", 0 without a preview.
    qint64 confirmCount() const { return preview ? preview->validRows : 0; }
};

// The fields to replace in a copy; one left empty keeps the current value, so a copy never
// clears the preview or the result.
struct ProductExcelImportChange {
    std::optional<ProductExcelImportStatus> status = std::nullopt;
    std::optional<QString> message = std::nullopt;
    std::optional<QString> filePath = std::nullopt;
    std::optional<ProductImportPreview> preview = std::nullopt;
    std::optional<ProductImportResult> result = std::nullopt;
};
ProductExcelImportState productExcelImportCopyWith(const ProductExcelImportState& s, ProductExcelImportChange change);

class ProductExcelImportCubit : public core::Cubit<ProductExcelImportState> {
    Q_OBJECT
public:
    // The business and the user are read once, by the caller, when the page opens.
    ProductExcelImportCubit(const ProductExcelImportRepository& repository, uikit::FileRepository& files,
                            QString businessId, QString userId, QObject* parent = nullptr);

    void downloadImportTemplate();
    void pickAndPreviewImport();
    void confirmImport();
    void startOver();

private:
    void publish(ProductExcelImportChange change) { emitState(productExcelImportCopyWith(state(), std::move(change))); }
    void fail(const QString& message);

    const ProductExcelImportRepository& repository_;
    uikit::FileRepository& files_;
    QString businessId_;
    QString userId_;
};

}  // namespace products
