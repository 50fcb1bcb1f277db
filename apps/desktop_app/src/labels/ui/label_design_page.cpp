/*
 * Shows built labels as pictures and lets the user customize and print them. The page listens to
 * its cubit: a loading state brings up the progress view, any other state hands changed documents
 * to the thermal grid or the A4 sheet preview, whichever the entry's paper type created. Both
 * previews rasterize through renderLabelPages on a worker thread and make their picture widgets in
 * a completion callback, where a render number drops results that a newer request has overtaken.
 * The Customize sheet works on the page's own cubit, so after Generate it can close while the page
 * follows the new labels through its own subscription.
 */
#include "labels/ui/label_design_page.h"

#include "core/foundation/future_steps.h"
#include "uikit/assets.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/tile_columns.h"
#include "labels/ui/label_design_page_texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QSvgWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <set>

namespace labels {

namespace {
// 3 columns on a mobile window, 4 on a tablet's, 5 on a desktop's.
int labelPreviewColumns(int width) {
    // Each limit belongs to the wider layout: 639 gives 3 columns, 640 gives 4, 1023 still 4 and
    // 1024 gives 5.
    if (width < 640) return 3;
    if (width < 1024) return 4;
    return 5;
}

uikit::ProgressStatusView* labelRenderProgress(QWidget* parent) {
    uikit::ProgressStatusView::Options options = uikit::ProgressStatusView::loading();
    options.showLabel = true;
    options.label = uikit::tr2(kGeneratingPdf);
    return new uikit::ProgressStatusView(options, parent);
}

// A render that failed shows no pictures.
std::vector<QImage> renderedPictures(const QFuture<std::vector<QImage>>& done) {
    // An exception thrown in the worker is stored in the future and thrown again by result().
    // Caught here, it becomes an empty list, so the previews' callbacks still run to their end and
    // hide the progress.
    try {
        return done.result();
    } catch (...) {
        return {};
    }
}

}  // namespace

QFuture<std::vector<QImage>> renderLabelPages(std::vector<LabelDocumentRef> documents, bool everyPage) {
    // The task owns its own list of references, so a preview may replace its documents while an
    // older render is still running.
    return QtConcurrent::run([documents = std::move(documents), everyPage] {
        std::vector<QImage> pictures;
        // Equal labels share a document: each is rendered once.
        std::map<const LabelDocument*, QImage> rendered;
        for (const LabelDocumentRef& document : documents) {
            // An empty reference adds no picture at all, unlike a document without pages, which
            // still gets a blank one below.
            if (!document) continue;
            // The sheet preview's mode: each page becomes its own picture, in document and page
            // order, without the sharing used below.
            if (everyPage) {
                for (const auto& page : document->laid.pages)
                    pictures.push_back(printing::layout::rasterizePage(page, 203));
                continue;
            }
            // The key is the document's address, not its content. For the references A, A, B the
            // pages of A and B are rasterized once each and three pictures come back, in the order
            // of the list.
            auto at = rendered.find(document.get());
            if (at == rendered.end() && !document->laid.pages.empty())
                at = rendered.emplace(document.get(), printing::layout::rasterizePage(document->laid.pages[0], 203)).first;
            // A document with no pages gives a null picture, so it keeps its place in the list and
            // its cell is drawn as an empty card.
            pictures.push_back(at == rendered.end() ? QImage() : at->second);
        }
        return pictures;
    });
}

// ---- LabelPictureView ----

LabelPictureView::LabelPictureView(QImage picture, double aspectRatio, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), aspectRatio_(aspectRatio) {
    setObjectName(QStringLiteral("labelPreviewPicture"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(40);
}

QSize LabelPictureView::sizeHint() const {
    // Without a preferred width the hint is the widget's default, and the height comes from
    // heightForWidth when the layout asks for it.
    if (preferredWidth_ <= 0) return QWidget::sizeHint();
    return {preferredWidth_, heightForWidth(preferredWidth_)};
}

int LabelPictureView::heightForWidth(int width) const {
    // The ratio is width over height and 0.5 rounds to the nearest pixel: 100 wide at a ratio of
    // 1.5 is 66.67, so 67 high. A ratio of zero or less gives a square instead of a division by
    // zero.
    return aspectRatio_ > 0 ? int(width / aspectRatio_ + 0.5) : width;
}

void LabelPictureView::resizeEvent(QResizeEvent* event) {
    // Fixing the height can bring a second resize event, but the height depends on the width
    // alone, so that event computes the same value and the size settles.
    QWidget::resizeEvent(event);
    // A page placed by its hint keeps its proportions at whatever width the room leaves.
    if (preferredWidth_ > 0) setFixedHeight(heightForWidth(width()));
}

void LabelPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(uikit::colors::cardBorder);
    // A one pixel outline is drawn one pixel beyond the rectangle's width and height. Without the
    // -1 the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The white ground and the border are already drawn, so a null picture leaves a blank card.
    if (picture_.isNull()) return;
    // The 4 leaves two pixels free on each side, so the picture does not cover the border. A 300
    // by 200 picture in a 104 by 104 cell is fitted into 100 by 100, becomes 100 by 66.7 and is
    // centred at x 2, y 18.7.
    const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()) - QSizeF(4, 4), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, picture_);
}

// ---- ThermalLabelPreviewGrid ----

ThermalLabelPreviewGrid::ThermalLabelPreviewGrid(BarcodeLabelSize size, QWidget* parent)
    : QScrollArea(parent), size_(size) {
    setObjectName(QStringLiteral("thermalLabelPreviewGrid"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    host_ = new QWidget(this);
    auto* column = new QVBoxLayout(host_);
    column->setContentsMargins(0, 0, 0, 0);
    progress_ = labelRenderProgress(host_);
    column->addWidget(progress_);
    grid_ = new QGridLayout;
    grid_->setSpacing(2);
    grid_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(grid_);
    // The stretch takes the height left over, so a few cells stay at the top instead of spreading
    // down the area.
    column->addStretch(1);
    progress_->hide();
    setWidget(host_);
}

void ThermalLabelPreviewGrid::setDocuments(const std::vector<LabelDocumentRef>& documents) {
    documents_ = documents;
    // The old cells go at once, and the list is cleared with them because a resize during the
    // render calls placeCells(), which must not meet deleted widgets.
    qDeleteAll(cells_);
    cells_.clear();
    // Each request takes the next number and its callback compares it with the newest. If request
    // 2 starts while 1 is running, the result of 1 finds renderId_ at 2 and is dropped, and the
    // progress stays up until 2 is done.
    const int id = ++renderId_;
    rendering_ = true;
    progress_->show();
    core::whenFinished(this, renderLabelPages(documents, false), [this, id](QFuture<std::vector<QImage>> done) {
        if (id != renderId_) return;
        std::vector<QImage> pictures = renderedPictures(done);
        // The cell's shape comes from the label size, not from the picture, so a blank cell is as
        // large as its neighbours.
        const double ratio = labelSizeNumbers(size_).previewAspectRatio;
        for (QImage& picture : pictures) cells_.append(new LabelPictureView(std::move(picture), ratio, host_));
        rendering_ = false;
        progress_->hide();
        placeCells();
        // A child created under a parent already on screen starts hidden and has to be shown
        // explicitly.
        for (LabelPictureView* cell : cells_) cell->show();
    });
}

QList<LabelPictureView*> ThermalLabelPreviewGrid::cells() const { return cells_; }

void ThermalLabelPreviewGrid::placeCells() {
    // The window's width decides, not the grid's own. resizeEvent must use the same measure, or
    // its comparison with columns_ would lay the cells again needlessly or miss a change.
    columns_ = labelPreviewColumns(window()->width());
    uikit::layTilesInColumns(grid_, cells_, columns_, 5);
}

void ThermalLabelPreviewGrid::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The cells are laid again only when a limit is crossed: from 1100 to 1000 goes from 5 columns
    // to 4, from 1100 to 1050 changes nothing.
    if (labelPreviewColumns(window()->width()) != columns_) placeCells();
}

// ---- LabelSheetPreview ----

constexpr int kSheetPreviewWidth = 820;

LabelSheetPreview::LabelSheetPreview(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("labelSheetPreview"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    host_ = new QWidget(this);
    pages_ = new QVBoxLayout(host_);
    pages_->setSpacing(12);
    progress_ = labelRenderProgress(host_);
    pages_->addWidget(progress_);
    // The stretch has to stay the last item, because setDocument() inserts the pages just before
    // it.
    pages_->addStretch(1);
    progress_->hide();
    setWidget(host_);
}

void LabelSheetPreview::setDocument(const LabelDocumentRef& document) {
    document_ = document;
    // pages() returns a list of its own, so deleting the widgets does not disturb the loop. A
    // deleted page also leaves the layout, which brings the item count back to the progress view
    // and the stretch.
    for (LabelPictureView* page : pages()) delete page;
    const int id = ++renderId_;
    rendering_ = true;
    progress_->show();
    core::whenFinished(this, renderLabelPages({document}, true), [this, id](QFuture<std::vector<QImage>> done) {
        // The same numbering as in the thermal grid: a result overtaken by a later setDocument()
        // adds no pages.
        if (id != renderId_) return;
        std::vector<QImage> pictures = renderedPictures(done);
        // Width over height, as LabelPictureView expects. For A4, 210 by 297, that is about 0.707,
        // so a page 820 wide is 1160 high.
        const double a4 = labelSheetPageFormat().width / labelSheetPageFormat().height;
        for (QImage& picture : pictures) {
            auto* page = new LabelPictureView(std::move(picture), a4, host_);
            // A sheet as wide as a page on a desk, not as the window; centred, so placed by its hint.
            page->setMaximumWidth(kSheetPreviewWidth);
            page->setPreferredWidth(kSheetPreviewWidth);
            // Inserting before the stretch keeps the pages in order: with the progress view and
            // the stretch the count is 2, so the first page goes to index 1, the next to 2.
            pages_->insertWidget(pages_->count() - 1, page, 0, Qt::AlignHCenter);
            page->show();
        }
        rendering_ = false;
        progress_->hide();
    });
}

// There is no separate list to keep in step: the pages are found among the host's children, so a
// page must be created with host_ as its parent.
QList<LabelPictureView*> LabelSheetPreview::pages() const { return host_->findChildren<LabelPictureView*>(); }

// ---- LabelCustomizeSheet ----

LabelCustomizeSheet::LabelCustomizeSheet(BarcodeLabelDesignCubit& cubit, QWidget* parent)
    : QFrame(parent), cubit_(cubit) {
    uikit::styleRoundedSheet(this, QStringLiteral("labelCustomizeSheet"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(this);
    // The title is markup because of the bold part, so the translated texts are read as rich text
    // too.
    title->setTextFormat(Qt::RichText);
    title->setText(uikit::tr2(kCustomize) + QStringLiteral(" <b>") + uikit::tr2(kBarcodeLabel) + QStringLiteral("</b>"));
    header->addWidget(title, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("labelCustomizeClose"));
    close_->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::danger));
    close_->setAutoRaise(true);
    connect(close_, &QToolButton::clicked, this, &LabelCustomizeSheet::closeRequested);
    header->addWidget(close_);
    layout->addLayout(header);

    auto* band = new QHBoxLayout;
    band->addStretch(1);
    auto* art = new QSvgWidget(uikit::assetPath(QStringLiteral("packages/uikit/assets/images/sign_up_desktop.svg")), this);
    art->setFixedSize(160, 110);
    band->addWidget(art);
    band->addSpacing(24);
    generate_ = new uikit::PrimaryButton(
        kGenerate,
        [this] {
            // Not awaited: the sheet closes and the page shows the progress.
            cubit_.generateLabels(true);
            emit closeRequested();
        },
        this);
    generate_->setIcon(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::onPrimary));
    generate_->setObjectName(QStringLiteral("labelGenerate"));
    band->addWidget(generate_);
    generating_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    band->addWidget(generating_);
    band->addStretch(1);
    layout->addLayout(band, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* lower = new QVBoxLayout(list);
    auto* typeHeading = new QLabel(uikit::tr2(kBarcodeType), list);
    typeHeading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lower->addWidget(typeHeading);
    auto* typeRow = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    for (ProductBarcodeType type : {ProductBarcodeType::product, ProductBarcodeType::serialOrProduct}) {
        auto* radio = new QRadioButton(barcodeTypeLabel(type), list);
        group->addButton(radio);
        // Connected to clicked, which only the user causes. render() calls setChecked(), which
        // does not emit clicked, so drawing a state never sends a choice back to the cubit. The
        // field boxes below rely on the same rule.
        connect(radio, &QRadioButton::clicked, this, [this, type] { cubit_.selectBarcodeType(type); });
        types_[type] = radio;
        typeRow->addWidget(radio);
    }
    typeRow->addStretch(1);
    lower->addLayout(typeRow);
    auto* fieldsHeading = new QHBoxLayout;
    auto* fieldsTitle = new QLabel(uikit::tr2(kLabelFields), list);
    fieldsTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    fieldsHeading->addWidget(fieldsTitle, 1);
    fieldsHeading->addWidget(new QLabel(uikit::tr2(kMaxSizeWise), list));
    auto* badge = new QLabel(uikit::formatCountOnScreen(labelSizeNumbers(cubit.entry().labelSize).maxFields), list);
    badge->setObjectName(QStringLiteral("labelMaxFieldsBadge"));
    badge->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold; padding: 1px 6px; "
                                        "border-radius: 4px;"));
    fieldsHeading->addWidget(badge);
    lower->addLayout(fieldsHeading);
    auto* boxes = new QGridLayout;
    const auto& keys = allLabelFieldKeys();
    // Three boxes to a row: index 4 lands in row 1, column 1, counted from 0.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ProductBarcodeLabelFieldKey key = keys[i];
        auto* box = new QCheckBox(labelFieldCaption(key), list);
        box->setObjectName(QStringLiteral("labelField_") + labelFieldKeyName(key));
        connect(box, &QCheckBox::clicked, this, [this, key] { cubit_.toggleLabelField(key); });
        fields_[key] = box;
        // As wide as its box and caption: a tap beside them ticks nothing.
        boxes->addWidget(box, int(i / 3), int(i % 3), Qt::AlignLeft);
    }
    lower->addLayout(boxes);
    lower->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 3);

    // render() touches the buttons and both maps, so it can run only once they are all built.
    // Drawing the current state here means the sheet does not wait for a change to show the right
    // choices.
    render(cubit_.state());
    watch_ = cubit_.subscribe([this](const BarcodeLabelDesignState& state) { render(state); });
}

// at() throws for a type that has no button, so only the two types listed in the constructor may
// be asked for.
QRadioButton* LabelCustomizeSheet::barcodeTypeButton(ProductBarcodeType type) const { return types_.at(type); }
QCheckBox* LabelCustomizeSheet::fieldBox(ProductBarcodeLabelFieldKey key) const { return fields_.at(key); }

void LabelCustomizeSheet::render(const BarcodeLabelDesignState& state) {
    const bool loading = state.status == BarcodeLabelDesignStatus::loading;
    // The button and the progress view take turns, so Generate cannot be pressed again while
    // labels are being built.
    generate_->setVisible(!loading);
    generating_->setVisible(loading);
    // The order of the map does not matter. An exclusive group ignores unchecking its checked
    // button, and checking another one releases it.
    for (auto& [type, radio] : types_) radio->setChecked(type == state.barcodeType);
    const std::set<ProductBarcodeLabelFieldKey> chosen(state.selectedFields.begin(), state.selectedFields.end());
    for (auto& [key, box] : fields_) box->setChecked(chosen.count(key) > 0);
}

uikit::ModalOverlay* showLabelCustomizeSheet(QWidget* context, BarcodeLabelDesignCubit& cubit) {
    auto* sheet = new LabelCustomizeSheet(cubit);
    auto* overlay = uikit::openSheetOverlay(context, sheet, 320, 0.625, QStringLiteral("labelCustomizeOverlay"));
    // The overlay is the connection's context, so the call is dropped if the overlay is destroyed
    // before the sheet asks to close.
    QObject::connect(sheet, &LabelCustomizeSheet::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

// ---- BarcodeLabelDesignPage ----

BarcodeLabelDesignPage::BarcodeLabelDesignPage(std::unique_ptr<BarcodeLabelDesignCubit> cubit,
                                               LabelDesignPageActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("barcodeLabelDesignPage"));
    // The paper type is read once and fixes the page's make-up. The preview not created stays
    // null, and render() tells the two cases apart by that.
    const bool thermal = cubit_->entry().paperType == BarcodePaperType::thermal;
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    if (thermal) {
        printerSettings_ = new QToolButton(this);
        printerSettings_->setObjectName(QStringLiteral("labelPrinterSettings"));
        printerSettings_->setIcon(uikit::kitIcon(uikit::KitIcon::print, uikit::colors::primary));
        printerSettings_->setAutoRaise(true);
        connect(printerSettings_, &QToolButton::clicked, this, [this] {
            // The action is optional: calling an empty std::function would throw.
            if (actions_.showPrinterDevicesSheet) actions_.showPrinterDevicesSheet(this);
        });
        bar->addWidget(printerSettings_);
    }
    customize_ = new QToolButton(this);
    customize_->setIcon(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::primary));
    customize_->setText(uikit::tr2(kCustomize));
    customize_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    customize_->setAutoRaise(true);
    customize_->setObjectName(QStringLiteral("labelCustomize"));
    connect(customize_, &QToolButton::clicked, this, [this] { showLabelCustomizeSheet(this, *cubit_); });
    bar->addWidget(customize_);
    layout->addLayout(bar);

    auto* bodyHost = new QWidget(this);
    body_ = new QStackedLayout(bodyHost);
    progress_ = new uikit::GenerationProgressView(bodyHost);
    body_->addWidget(progress_);
    if (thermal) {
        thermal_ = new ThermalLabelPreviewGrid(cubit_->entry().labelSize, bodyHost);
        body_->addWidget(thermal_);
    } else {
        sheet_ = new LabelSheetPreview(bodyHost);
        body_->addWidget(sheet_);
    }
    layout->addWidget(bodyHost, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    print_ = new uikit::PrimaryButton(kPrint, [this] { cubit_->printBarcodeLabels(); }, this);
    print_->setObjectName(QStringLiteral("labelPrint"));
    print_->setIcon(uikit::kitIcon(uikit::KitIcon::print, uikit::colors::onPrimary));
    print_->setFixedWidth(120);
    bottom->addWidget(print_);
    layout->addLayout(bottom);

    // Taken before the first render(), so an alert already in the state when the page opens counts
    // as seen and no dialog appears from the constructor.
    alertWasEmpty_ = cubit_->state().alert.isEmpty();
    render(cubit_->state());
    watch_ = cubit_->subscribe([this](const BarcodeLabelDesignState& state) { render(state); });
}

BarcodeLabelDesignPage::~BarcodeLabelDesignPage() = default;

void BarcodeLabelDesignPage::render(const BarcodeLabelDesignState& state) {
    if (state.status == BarcodeLabelDesignStatus::loading) {
        progress_->setProgress(state.progress.done, state.progress.total);
        body_->setCurrentWidget(progress_);
    } else if (thermal_) {
        body_->setCurrentWidget(thermal_);
        // States also arrive for other changes, such as an alert. Only a different list starts a
        // new render; otherwise the pictures stay as they are. Both lists start empty, so a state
        // without labels renders nothing.
        if (state.labelDocuments != shownDocuments_) {
            shownDocuments_ = state.labelDocuments;
            thermal_->setDocuments(shownDocuments_);
        }
    } else if (sheet_) {
        body_->setCurrentWidget(sheet_);
        if (state.sheetDocument != shownSheet_) {
            shownSheet_ = state.sheetDocument;
            sheet_->setDocument(shownSheet_);
        }
    }
    // An alert is shown once, when it follows the empty one.
    const bool empty = state.alert.isEmpty();
    if (alertWasEmpty_ && !empty) uikit::showStatusAlertDialog(state.alert, this);
    // Kept from state to state: after an empty alert, "A" opens a dialog, a repeated "A" does not,
    // and once the alert has been empty again the next one does.
    alertWasEmpty_ = empty;
}

}  // namespace labels
