#pragma once
// The spreadsheet import page: download the template, upload a filled workbook, read the
// server's preview of every row, confirm, read the summary. English only, as the page always was.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "products/state/product_excel_import_cubit.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QTableWidget;

namespace uikit {
class FileRepository;
class ModalOverlay;
class PageHeaderBar;
class ProgressStatusView;
}  // namespace uikit

namespace products {

// A row status as the preview shows it: its label and colour.
struct ImportStatusLook {
    QString label;
    QColor colour;
};
ImportStatusLook importStatusLook(const QString& status);

// The pill of a row's status: the label in the colour on the same colour at 12 % opacity.
class ImportStatusBadge : public QLabel {
    Q_OBJECT
public:
    explicit ImportStatusBadge(const QString& status, QWidget* parent = nullptr);
};

// The report of a confirmed import over the page; "Close" closes it.
class ImportSummaryDialog : public QFrame {
    Q_OBJECT
public:
    explicit ImportSummaryDialog(const ProductImportResult& result, QWidget* parent = nullptr);
    // Whether the title shows the warning (failures or skipped duplicates) rather than the check.
    static bool needsAttention(const ProductImportResult& result);
    // The "Row N: reason" lines of the rows that failed or were skipped.
    static QStringList attentionLines(const ProductImportResult& result);
    // 440 wide: the overlay sizes a card by its hint within the window, so a fixed width alone is lost.
    static constexpr int kWidth = 440;
    QSize sizeHint() const override { return {kWidth, QFrame::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {kWidth, QFrame::minimumSizeHint().height()}; }
};
uikit::ModalOverlay* showImportSummaryDialog(const ProductImportResult& result, QWidget* context);

class ProductExcelImportPage : public QWidget {
    Q_OBJECT
public:
    using MakeCubit = std::function<std::unique_ptr<ProductExcelImportCubit>(uikit::FileRepository& files)>;
    // The page keeps the file repository its state object uses; `back` leaves the page.
    ProductExcelImportPage(std::unique_ptr<uikit::FileRepository> files, const MakeCubit& make,
                           std::function<void()> back, QWidget* parent = nullptr);
    ~ProductExcelImportPage() override;

    ProductExcelImportCubit& cubit() const { return *cubit_; }
    QTableWidget* previewTable() const { return table_; }

private:
    void render(const ProductExcelImportState& previous, const ProductExcelImportState& state);
    void fillTable(const ProductImportPreview& preview);

    std::unique_ptr<uikit::FileRepository> files_;
    core::PageState<ProductExcelImportCubit> cubit_;
    uikit::PageHeaderBar* header_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* upload_ = nullptr;
    uikit::ProgressStatusView* uploadProgress_ = nullptr;
    QLabel* fileName_ = nullptr;
    QPushButton* confirm_ = nullptr;
    uikit::ProgressStatusView* confirmProgress_ = nullptr;
    QPushButton* startOver_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::optional<ProductImportPreview> shownPreview_;
    core::Subscription stateWatch_;
};

}  // namespace products
