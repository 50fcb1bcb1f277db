/*
 * Shows a built document as scaled page pictures, under controls that forward to the cubit. The
 * constructor lays out the widgets once; after that each stateChanged runs render(), which picks
 * the loading, error or preview view and starts the preview. The pages are rasterised on a worker
 * thread and come back as PreviewPageView widgets. The page remembers the document, build failure,
 * alert and job count it has already shown, so a repeated render doesn't repeat a dialog, a toast
 * or the rasterising.
 */
#include "printing/ui/print_invoice_page.h"

#include "core/foundation/future_steps.h"
#include "core/attachments/ui/preview_icons.h"
#include "core/attachments/ui/share_service.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace printing {

namespace {

constexpr uikit::Tx kNumberOfCopy{"Number of copy", "কপি সংখ্যা"};
constexpr uikit::Tx kPrint{"Print", "প্রিন্ট"};
constexpr int kPreviewMargin = 20;

QToolButton* iconButton(uikit::KitIcon icon, const char* name, QWidget* parent, int size = 24) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(core::dimmableKitIcon(icon, uikit::colors::primary, size));
    button->setIconSize(QSize(size, size));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

QFuture<QList<QImage>> renderPreviewPages(PrintedDocumentRef document, int widthPixels) {
    // The worker builds QImage rather than QPixmap, because QImage may be used outside the GUI
    // thread. The document handle is captured by value, so the worker has its own.
    return QtConcurrent::run([document, widthPixels] {
        QList<QImage> pictures;
        for (const layout::LaidPage& page : document->laid.pages) {
            const QImage raster = layout::rasterizePage(page, 203);
            // Pictures are shrunk but not enlarged: a raster 576 pixels wide becomes 400 wide for
            // widthPixels 400 and stays 576 for 800. A width of zero or less turns scaling off.
            pictures.append(widthPixels > 0 && raster.width() > widthPixels
                                ? raster.scaledToWidth(widthPixels, Qt::SmoothTransformation)
                                : raster);
        }
        return pictures;
    });
}

// ---- PreviewPageView ----

PreviewPageView::PreviewPageView(QImage picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
    setObjectName(QStringLiteral("printPreviewPage"));
    // With height-for-width set, the layout takes the height from heightForWidth(), and the fixed
    // vertical policy keeps it from stretching the page beyond that.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PreviewPageView::heightForWidth(int width) const {
    // A missing picture takes no height, and the division below can't meet a zero width.
    if (picture_.isNull() || picture_.width() == 0) return 0;
    // Rounded up so that the last row isn't cut off: a 576 x 1000 picture at width 300 needs
    // 520.83, so it gets 521.
    return int(std::ceil(double(width) * picture_.height() / picture_.width()));
}

QSize PreviewPageView::sizeHint() const {
    // The picture's width counts device pixels while the hint is in logical ones: 800 pixels at a
    // ratio of 2 give a hint of 400.
    const int w = picture_.isNull() ? 0 : int(picture_.width() / picture_.devicePixelRatio());
    return {w, heightForWidth(w)};
}

void PreviewPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The height comes from the picture's proportions rather than from height(), so the page isn't
    // distorted if the widget has another height.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(width(), heightForWidth(width()))), picture_);
}

// ---- PrintInvoicePage ----

PrintInvoicePage::PrintInvoicePage(std::unique_ptr<PrintInvoiceCubit> cubit, PrintInvoicePageActions actions,
                                   QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("printInvoicePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("printInvoicePanel"));
    // The id selector confines the border and radius to this frame; a bare rule would also reach
    // the labels and buttons inside it.
    panel->setStyleSheet(QStringLiteral("#printInvoicePanel { background: white; border: 1px solid %1; border-radius: 12px; }")
                             .arg(uikit::css(uikit::colors::cardBorder)));
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 12, 16, 12);
    panelColumn->setSpacing(12);
    // The window's bar carries the title and the back arrow; the panel starts with its controls.

    auto* controls = new QHBoxLayout;
    controls->setSpacing(16);
    copyControl_ = new QWidget(panel);
    copyControl_->setObjectName(QStringLiteral("printCopyControl"));
    auto* copyRow = new QHBoxLayout(copyControl_);
    copyRow->setContentsMargins(0, 0, 0, 0);
    copyRow->setSpacing(8);
    auto* copyLabel = new QLabel(copyControl_);
    copyLabel->setFont(uikit::appFont(15, 700));
    uikit::bindText(copyLabel, kNumberOfCopy);
    decrease_ = iconButton(uikit::KitIcon::minus, "printCopiesDecrease", copyControl_);
    copies_ = new QLabel(copyControl_);
    copies_->setObjectName(QStringLiteral("printCopies"));
    copies_->setFont(uikit::appFont(18, 700));
    copies_->setMinimumWidth(32);
    copies_->setAlignment(Qt::AlignCenter);
    increase_ = iconButton(uikit::KitIcon::plus, "printCopiesIncrease", copyControl_);
    // The buttons don't touch the label themselves: the cubit changes the count, and the new value
    // comes back through stateChanged and render().
    connect(decrease_, &QToolButton::clicked, cubit_, &PrintInvoiceCubit::decreaseCopies);
    connect(increase_, &QToolButton::clicked, cubit_, &PrintInvoiceCubit::increaseCopies);
    copyRow->addWidget(copyLabel);
    copyRow->addWidget(decrease_);
    copyRow->addWidget(copies_);
    copyRow->addWidget(increase_);
    // Only a roll receipt's copies reach its job; the system dialog counts a page document's.
    copyControl_->setVisible(cubit_->isRollReceipt());
    controls->addWidget(copyControl_);
    controls->addStretch(1);
    print_ = new QPushButton(panel);
    print_->setObjectName(QStringLiteral("printInvoicePrint"));
    print_->setIcon(uikit::kitIcon(uikit::KitIcon::print, uikit::colors::onPrimary, 20));
    print_->setMinimumSize(220, 44);
    print_->setCursor(Qt::PointingHandCursor);
    print_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " font-size: 16px; font-weight: 600; padding: 0 24px; }")
                              .arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(print_, kPrint);
    connect(print_, &QPushButton::clicked, cubit_, &PrintInvoiceCubit::printCurrentDocument);
    controls->addWidget(print_);
    printerSettings_ = iconButton(uikit::KitIcon::print, "printPrinterSettings", panel);
    connect(printerSettings_, &QToolButton::clicked, this, [this] {
        if (actions_.showPrinterDevicesSheet) actions_.showPrinterDevicesSheet(this);
    });
    // Without a hook the button is hidden, and the test in its click handler keeps an empty
    // std::function from being called, which would throw.
    printerSettings_->setVisible(bool(actions_.showPrinterDevicesSheet));
    controls->addWidget(printerSettings_);
    share_ = iconButton(uikit::KitIcon::arrowUp, "printShare", panel);
    share_->setIcon(core::dimmableKitIcon(uikit::KitIcon::share, uikit::colors::primary, 24));
    connect(share_, &QToolButton::clicked, this, [this] {
        // Read at the moment of the click, so Share sends the document the cubit holds now, not
        // one captured when the page was built.
        const PrintedDocumentRef document = cubit_->state().document;
        if (!document) return;
        core::ShareService& share = actions_.share ? *actions_.share : core::desktopShareService();
        // Turns null when the page is destroyed, so a failure that arrives later opens no dialog
        // over a page that is gone.
        QPointer<PrintInvoicePage> self(this);
        core::whenFinished(this, share.shareBytes(document->pdf, kSharedDocumentFileName, this),
                           [self](QFuture<std::optional<QString>> done) {
                               try {
                                   // The future is already finished, so this doesn't block; it is
                                   // called to rethrow a stored exception into the handler below.
                                   done.waitForFinished();
                               } catch (...) {
                                   if (self)
                                       uikit::showStatusAlertDialog(
                                           uikit::StatusAlert::error(failureTextOf(std::current_exception())), self);
                               }
                           });
    });
    controls->addWidget(share_);
    panelColumn->addLayout(controls);
    column->addWidget(panel);

    auto* bodyHost = new QWidget(this);
    // The stack shows one of its three views at a time: loading, build error or preview. render()
    // does the switching.
    body_ = new QStackedLayout(bodyHost);
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), bodyHost);
    loading_->setObjectName(QStringLiteral("printInvoiceLoading"));
    errorHost_ = new QWidget(bodyHost);
    errorHost_->setObjectName(QStringLiteral("printInvoiceBuildError"));
    errorLayout_ = new QVBoxLayout(errorHost_);
    previewHost_ = new QWidget(bodyHost);
    previewHost_->setObjectName(QStringLiteral("printInvoicePreview"));
    auto* previewColumn = new QVBoxLayout(previewHost_);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(0);
    uikit::ProgressStatusView::Options bar;
    bar.type = uikit::ProgressIndicatorType::linear;
    bar.centered = false;
    // Sits above the scroll area in the same column and is hidden by startPreview() once the page
    // pictures have been added.
    previewProgress_ = new uikit::ProgressStatusView(bar, previewHost_);
    previewProgress_->setObjectName(QStringLiteral("printPreviewProgress"));
    previewColumn->addWidget(previewProgress_);
    scroll_ = new QScrollArea(previewHost_);
    scroll_->setObjectName(QStringLiteral("printPreviewScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, #printPreviewPages { background: %1; }")
                               .arg(uikit::css(uikit::colors::paleGrey)));
    pages_ = new QWidget;
    pages_->setObjectName(QStringLiteral("printPreviewPages"));
    auto* centring = new QHBoxLayout(pages_);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* pageColumnHost = new QWidget(pages_);
    pageColumnHost->setObjectName(QStringLiteral("printPreviewColumn"));
    pagesLayout_ = new QVBoxLayout(pageColumnHost);
    pagesLayout_->setContentsMargins(kPreviewMargin, kPreviewMargin, kPreviewMargin, kPreviewMargin);
    pagesLayout_->setSpacing(kPreviewMargin);
    // This stretch has to stay the last item: startPreview() inserts the pages in front of it,
    // which keeps a short document at the top.
    pagesLayout_->addStretch(1);
    // Equal stretches on both sides keep the preview column, whose width fitPreviewWidth() fixes,
    // in the middle of the scroll area.
    centring->addStretch(1);
    centring->addWidget(pageColumnHost);
    centring->addStretch(1);
    // The scroll area takes ownership of pages_, which was created without a parent.
    scroll_->setWidget(pages_);
    previewColumn->addWidget(scroll_, 1);
    body_->addWidget(loading_);
    body_->addWidget(errorHost_);
    body_->addWidget(previewHost_);
    column->addWidget(bodyHost, 1);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Draws the state as it stands now. The cubit starts building on its own construction, so a
    // change made before the connection above would otherwise not be shown.
    render();
}

PrintInvoicePage::~PrintInvoicePage() = default;

double PrintInvoicePage::previewWidthShare() const {
    const uikit::LayoutType type = uikit::layoutTypeOf(this);
    if (type == uikit::LayoutType::mobile) return 1.0;
    // A roll receipt is narrow, so it takes a smaller share than a page document: in a desktop
    // window 1600 wide, about 560 against 980.
    if (cubit_->isRollReceipt()) return type == uikit::LayoutType::desktop ? 0.35 : 0.40;
    return type == uikit::LayoutType::desktop ? 0.6125 : 0.70;
}

QList<PreviewPageView*> PrintInvoicePage::previewPages() const { return pages_->findChildren<PreviewPageView*>(); }

void PrintInvoicePage::fitPreviewWidth() {
    const double windowWidth = window() ? window()->width() : width();
    // The share is taken of the whole window, not of this widget, with a floor of 120: at a share
    // of 0.35, a width of 1600 gives 560, while 300 gives 105 and is raised to 120.
    const int width = std::max(120, int(windowWidth * previewWidthShare()));
    if (QWidget* host = pagesLayout_->parentWidget()) host->setFixedWidth(width);
}

void PrintInvoicePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing changes the column's width only. The pictures aren't rasterised again;
    // PreviewPageView scales the ones it has as it paints.
    fitPreviewWidth();
}

void PrintInvoicePage::startPreview() {
    const PrintedDocumentRef document = cubit_->state().document;
    // render() calls this on each state change while a document is shown. Comparing with
    // previewed_ rasterises a document once, so changing the copies doesn't add its pages a second
    // time.
    if (!document || document == previewed_) return;
    previewed_ = document;
    previewProgress_->show();
    fitPreviewWidth();
    const double windowWidth = window() ? window()->width() : width();
    // The room for a page inside the column's margins, in device pixels: a window of 1600 at a
    // share of 0.35 gives 560, less 40 is 520, and at a pixel ratio of 2 that makes 1040. In a
    // very narrow window this can fall to zero or below, which renderPreviewPages() takes as no
    // scaling.
    const int widthPixels =
        int((windowWidth * previewWidthShare() - 2 * kPreviewMargin) * std::max(1.0, devicePixelRatioF()));
    core::whenFinished(this, renderPreviewPages(document, widthPixels), [this](QFuture<QList<QImage>> done) {
        QList<QImage> pictures;
        try {
            pictures = done.result();
        } catch (...) {
            // A failed raster adds no pages, but the code below still runs and hides the progress
            // bar. Printing doesn't use these pictures.
            pictures.clear();
        }
        for (QImage& picture : pictures) {
            auto* view = new PreviewPageView(std::move(picture), pagesLayout_->parentWidget());
            // Inserts just before the closing stretch, which keeps page order: with the stretch
            // alone the index is 0, and with one page already there it is 1.
            pagesLayout_->insertWidget(pagesLayout_->count() - 1, view);
        }
        previewProgress_->hide();
    });
}

void PrintInvoicePage::render() {
    const PrintInvoiceState& s = cubit_->state();
    copies_->setText(uikit::formatCountOnScreen(s.copies));
    share_->setEnabled(bool(s.document));
    // Nothing to print until the document is built: the button says so instead of doing nothing.
    print_->setEnabled(bool(s.document));
    // A build failure is tested first, so it takes the view even if the state also holds a
    // document.
    if (s.buildFailure) {
        // The error view is rebuilt only for a different text; other state changes keep the one on
        // screen.
        if (shownBuildFailure_ != s.buildFailure) {
            if (errorView_) errorView_->deleteLater();
            errorView_ = new QWidget(errorHost_);
            auto* lines = new QVBoxLayout(errorView_);
            lines->addStretch(1);
            lines->addWidget(uikit::statusMessageView(errorView_, false, uikit::StatusTextType::error));
            auto* why = new QLabel(*s.buildFailure, errorView_);
            why->setObjectName(QStringLiteral("printInvoiceBuildFailure"));
            why->setAlignment(Qt::AlignCenter);
            why->setWordWrap(true);
            why->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
            lines->addWidget(why);
            lines->addStretch(1);
            errorLayout_->addWidget(errorView_);
            // Not cleared when a later build succeeds: if the same text comes back, the view
            // already in errorHost_ is shown again.
            shownBuildFailure_ = s.buildFailure;
        }
        body_->setCurrentWidget(errorHost_);
    } else if (!s.document) {
        body_->setCurrentWidget(loading_);
    } else {
        body_->setCurrentWidget(previewHost_);
        startPreview();
    }
    const bool empty = s.alert.isEmpty();
    // The dialog opens on the step from an empty alert to a filled one, so rendering the same
    // alert again doesn't open a second. The state has to pass through an empty alert before the
    // next one is shown.
    if (alertWasEmpty_ && !empty) uikit::showStatusAlertDialog(s.alert, this);
    alertWasEmpty_ = empty;
    // The state carries a running count, not an event. A rise from 1 to 2 shows one toast and
    // stores 2, so a later render with 2 shows none.
    if (s.jobsHandedOver > jobsToasted_) {
        jobsToasted_ = s.jobsHandedOver;
        uikit::showStatusToast(this, uikit::tr2(print_texts::printedSuccessfully), std::nullopt,
                               uikit::ScaffoldStatus::success);
    }
}

}  // namespace printing
