#pragma once
// The print page: the built document's preview (its pages at 203 dpi), the copies of a roll
// receipt, Print, the printer devices sheet and Share.
#include "core/foundation/page_state.h"
#include "printing/state/print_invoice_cubit.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class ProgressStatusView;
}

namespace core {
class ShareService;
}

namespace printing {

// The file name every shared document gets.
inline const QString kSharedDocumentFileName = QStringLiteral("document.pdf");

// The document's pages rasterised at 203 dpi and scaled to `widthPixels` (beside the window's
// thread), in page order.
QFuture<QList<QImage>> renderPreviewPages(PrintedDocumentRef document, int widthPixels);

struct PrintInvoicePageActions {
    std::function<void(QWidget* over)> showPrinterDevicesSheet;  // the printer settings button
    core::ShareService* share = nullptr;                         // none: the desktop's save dialog
};

// One previewed page: the picture scaled to the width it is given.
class PreviewPageView : public QWidget {
    Q_OBJECT
public:
    PreviewPageView(QImage picture, QWidget* parent = nullptr);
    const QImage& picture() const { return picture_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

class PrintInvoicePage : public QWidget {
    Q_OBJECT
public:
    PrintInvoicePage(std::unique_ptr<PrintInvoiceCubit> cubit, PrintInvoicePageActions actions,
                     QWidget* parent = nullptr);
    ~PrintInvoicePage() override;

    PrintInvoiceCubit& cubit() { return *cubit_; }
    QPushButton* printButton() const { return print_; }
    QToolButton* decreaseButton() const { return decrease_; }
    QToolButton* increaseButton() const { return increase_; }
    QLabel* copiesLabel() const { return copies_; }
    QToolButton* printerSettingsButton() const { return printerSettings_; }
    QToolButton* shareButton() const { return share_; }
    // The previewed pages once rendered (empty before).
    QList<PreviewPageView*> previewPages() const;
    // The share of the window's width the preview takes.
    double previewWidthShare() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void startPreview();
    void fitPreviewWidth();

    core::PageState<PrintInvoiceCubit> cubit_;
    PrintInvoicePageActions actions_;
    QStackedLayout* body_ = nullptr;
    uikit::ProgressStatusView* loading_ = nullptr;
    QWidget* errorHost_ = nullptr;
    QVBoxLayout* errorLayout_ = nullptr;
    QWidget* errorView_ = nullptr;
    QWidget* previewHost_ = nullptr;
    uikit::ProgressStatusView* previewProgress_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* pages_ = nullptr;
    QVBoxLayout* pagesLayout_ = nullptr;
    QWidget* copyControl_ = nullptr;
    QToolButton* decrease_ = nullptr;
    QToolButton* increase_ = nullptr;
    QLabel* copies_ = nullptr;
    QPushButton* print_ = nullptr;
    QToolButton* printerSettings_ = nullptr;
    QToolButton* share_ = nullptr;
    PrintedDocumentRef previewed_;
    std::optional<QString> shownBuildFailure_;
    bool alertWasEmpty_ = true;
    int jobsToasted_ = 0;
};

}  // namespace printing
