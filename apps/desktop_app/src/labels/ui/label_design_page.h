#pragma once
// The label design page: the labels built (one preview per thermal label, or the A4 sheets),
// the Customize sheet (barcode type, fields, Generate) and Print.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "labels/state/label_design_cubit.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <map>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class GenerationProgressView;
class ModalOverlay;
class ProgressStatusView;
}  // namespace uikit

namespace labels {

// Each laid document's first page (or every page) at 203 dpi, beside the window's thread.
QFuture<std::vector<QImage>> renderLabelPages(std::vector<LabelDocumentRef> documents, bool everyPage);

// A picture scaled to the cell it is given, keeping its proportions, on white.
class LabelPictureView : public QWidget {
    Q_OBJECT
public:
    explicit LabelPictureView(QImage picture, double aspectRatio, QWidget* parent = nullptr);
    const QImage& picture() const { return picture_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The width the picture asks of a layout that places it by its hint (a centred page); none: the
    // width its layout gives.
    void setPreferredWidth(int width) { preferredWidth_ = width; updateGeometry(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture_;
    double aspectRatio_;
    int preferredWidth_ = 0;
};

// One cell per thermal label document, 3/4/5 columns by the width, cells of the size's preview ratio.
class ThermalLabelPreviewGrid : public QScrollArea {
    Q_OBJECT
public:
    explicit ThermalLabelPreviewGrid(BarcodeLabelSize size, QWidget* parent = nullptr);
    void setDocuments(const std::vector<LabelDocumentRef>& documents);
    // The cells once rendered (empty while rendering).
    QList<LabelPictureView*> cells() const;
    int columns() const { return columns_; }
    bool isRendering() const { return rendering_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCells();

    BarcodeLabelSize size_;
    std::vector<LabelDocumentRef> documents_;
    QWidget* host_;
    QGridLayout* grid_;
    uikit::ProgressStatusView* progress_;
    QList<LabelPictureView*> cells_;
    int columns_ = 5;
    int renderId_ = 0;
    bool rendering_ = false;
};

// The A4 sheets, page under page.
class LabelSheetPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit LabelSheetPreview(QWidget* parent = nullptr);
    void setDocument(const LabelDocumentRef& document);
    QList<LabelPictureView*> pages() const;
    bool isRendering() const { return rendering_; }

private:
    LabelDocumentRef document_;
    QWidget* host_;
    QVBoxLayout* pages_;
    uikit::ProgressStatusView* progress_;
    int renderId_ = 0;
    bool rendering_ = false;
};

// The Customize sheet over the page's state object.
class LabelCustomizeSheet : public QFrame {
    Q_OBJECT
public:
    explicit LabelCustomizeSheet(BarcodeLabelDesignCubit& cubit, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {760, QFrame::sizeHint().height()}; }
    QPushButton* generateButton() const { return generate_; }
    QRadioButton* barcodeTypeButton(ProductBarcodeType type) const;
    QCheckBox* fieldBox(ProductBarcodeLabelFieldKey key) const;
    QToolButton* closeButton() const { return close_; }

signals:
    void closeRequested();

private:
    void render(const BarcodeLabelDesignState& state);

    BarcodeLabelDesignCubit& cubit_;
    core::Subscription watch_;
    QPushButton* generate_;
    uikit::ProgressStatusView* generating_;
    QToolButton* close_;
    std::map<ProductBarcodeType, QRadioButton*> types_;
    std::map<ProductBarcodeLabelFieldKey, QCheckBox*> fields_;
};

uikit::ModalOverlay* showLabelCustomizeSheet(QWidget* context, BarcodeLabelDesignCubit& cubit);

struct LabelDesignPageActions {
    std::function<void(QWidget* over)> showPrinterDevicesSheet;
};

class BarcodeLabelDesignPage : public QWidget {
    Q_OBJECT
public:
    BarcodeLabelDesignPage(std::unique_ptr<BarcodeLabelDesignCubit> cubit, LabelDesignPageActions actions,
                           QWidget* parent = nullptr);
    ~BarcodeLabelDesignPage() override;

    BarcodeLabelDesignCubit& cubit() { return *cubit_; }
    QPushButton* printButton() const { return print_; }
    QToolButton* customizeButton() const { return customize_; }
    QToolButton* printerSettingsButton() const { return printerSettings_; }
    uikit::GenerationProgressView* progressView() const { return progress_; }
    ThermalLabelPreviewGrid* thermalPreview() const { return thermal_; }
    LabelSheetPreview* sheetPreview() const { return sheet_; }

private:
    void render(const BarcodeLabelDesignState& state);

    core::PageState<BarcodeLabelDesignCubit> cubit_;
    LabelDesignPageActions actions_;
    core::Subscription watch_;
    QStackedLayout* body_;
    uikit::GenerationProgressView* progress_;
    ThermalLabelPreviewGrid* thermal_ = nullptr;
    LabelSheetPreview* sheet_ = nullptr;
    QPushButton* print_;
    QToolButton* customize_;
    QToolButton* printerSettings_ = nullptr;
    bool alertWasEmpty_ = true;
    std::vector<LabelDocumentRef> shownDocuments_;
    LabelDocumentRef shownSheet_;
};

}  // namespace labels
