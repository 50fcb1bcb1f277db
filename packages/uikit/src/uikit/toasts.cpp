/*
 * Shows short-lived messages inside a window, in two forms that share no state. Status toasts
 * stack at the bottom: each has its own timer, and they find one another as direct children of the
 * window, so placing one lays out them all. Warning banners appear at the top one at a time: a
 * BannerMessenger per window holds the current banner and a queue, and the banner's timer and
 * button both act through it. AppBanners feeds fixed texts into that second path by way of
 * showWarningToast(). Widgets taken down are hidden first and deleted later, from the event loop.
 */
#include "uikit/toasts.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "uikit/kit_log.h"
#include "uikit/text_binding.h"
#include "uikit/texts/kit_texts.h"
#include "uikit/theme.h"

namespace uikit {

ToastColors scaffoldStatusColors(ScaffoldStatus status) {
    switch (status) {
        case ScaffoldStatus::success:
            return {colors::successDark, Qt::white};
        case ScaffoldStatus::warning:
            return {colors::warningOrange, colors::onSurface};
        case ScaffoldStatus::error:
            return {colors::errorDark, Qt::white};
        case ScaffoldStatus::info:
            // Info leaves the switch for the shared return, which also serves a value outside the
            // enumerators. Without a default label, compilers can warn when a new status is not
            // handled.
            break;
    }
    return {colors::primary, Qt::white};
}

// ---------------------------------------------------------------- toast

StatusToastView::StatusToastView(const QString& message, const ToastColors& toastColors, QWidget* window)
    : QFrame(window) {
    setObjectName(QStringLiteral("statusToast"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // The selector names this frame, so the ground and radius do not spread to the label inside.
    // HexArgb keeps the alpha of a colour chosen by the caller, "#ff2e7d32" for the success
    // ground; the text colour below is written without its alpha.
    setStyleSheet(QStringLiteral("QFrame#statusToast { background: %1; border-radius: 12px; }")
                      .arg(toastColors.background.name(QColor::HexArgb)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    label_ = new QLabel(message, this);
    label_->setObjectName(QStringLiteral("statusToastText"));
    label_->setWordWrap(true);
    label_->setFont(appFont(14, 400));
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(toastColors.text.name()));
    layout->addWidget(label_);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(colors::shadow);
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("toastTimer"));
    timer_->setSingleShot(true);
    timer_->setInterval(kStatusToastLifetimeMs);
    connect(timer_, &QTimer::timeout, this, &StatusToastView::remove);
    timer_->start();

    // The parent window is required, as it is used here unchecked. Watching it lets the toast
    // follow a change of the window's size.
    window->installEventFilter(this);
    // Placing before showing works because visibleStatusToasts() goes by the "removed" property
    // and not by isVisible(), so this toast already counts. It spares a first paint at the wrong
    // place.
    place();
    show();
    // Besides putting the toast on top, raise() moves it to the end of the window's child list.
    // place() relies on that order, oldest to newest.
    raise();
}

QString StatusToastView::message() const { return label_->text(); }

// Both the timer and a click end here, and the "removed" flag makes a second call do nothing. It
// is set before the remaining toasts are looked up: until deleteLater() takes effect this object
// is still a child of the window and would keep its slot in the stack.
void StatusToastView::remove() {
    if (property("removed").toBool()) return;
    setProperty("removed", true);
    timer_->stop();
    hide();
    // The others close the gap.
    if (const QList<StatusToastView*> left = visibleStatusToasts(parentWidget()); !left.isEmpty()) left.back()->place();
    deleteLater();
}

void StatusToastView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    remove();
}

bool StatusToastView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
}

// Works upwards from 50 px above the window's lower edge, newest toast first, leaving 8 px between
// toasts and 16 px at each side. In an 800 x 600 window with two toasts 44 px high, the width is
// 768, the newer one gets y = 550 - 44 = 506, bottom becomes 498, and the older one gets y = 454.
void StatusToastView::place() {
    QWidget* window = parentWidget();
    if (!window) return;
    // Toasts shown together stack, the newest at the bottom: a refusal shown right after a success
    // (a saved sale that could not print) is not hidden under it.
    int bottom = window->height() - 50;
    const QList<StatusToastView*> toasts = visibleStatusToasts(window);
    for (auto it = toasts.crbegin(); it != toasts.crend(); ++it) {
        StatusToastView* toast = *it;
        const int width = qMax(0, window->width() - 32);
        QLayout* column = toast->layout();
        // The text wraps, so the height depends on the width: a narrower window gives a taller
        // toast. The total includes the layout's margins.
        const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : toast->sizeHint().height();
        toast->setGeometry(16, bottom - height, width, height);
        bottom -= height + 8;
    }
}

StatusToastView* showStatusToast(QWidget* context, const QString& message, std::optional<QColor> color,
                                 ScaffoldStatus status) {
    if (!context) return nullptr;
    ToastColors toastColors = scaffoldStatusColors(status);
    // Just the ground is replaced; the text colour still comes from the status, so a custom colour
    // has to be readable with it.
    if (color) toastColors.background = *color;
    // The window owns the toast, which deletes itself after its time or a click, so a caller must
    // not keep the plain pointer for longer.
    return new StatusToastView(message, toastColors, context->window());
}

QList<StatusToastView*> visibleStatusToasts(const QWidget* context) {
    QList<StatusToastView*> toasts;
    if (!context) return toasts;
    for (StatusToastView* toast : context->window()->findChildren<StatusToastView*>(Qt::FindDirectChildrenOnly))
        if (!toast->property("removed").toBool()) toasts.append(toast);
    return toasts;
}

// ---------------------------------------------------------------- banner

namespace {
class WarningIcon : public QWidget {
public:
    explicit WarningIcon(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF triangle;
        triangle << QPointF(11, 2) << QPointF(21, 20) << QPointF(1, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(triangle);
        // The mark is drawn in the banner's own red, so it looks cut out of the white triangle.
        // The round cap is what turns the single point into a dot.
        p.setPen(QPen(colors::alertRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 8), QPointF(11, 13.5));
        p.drawPoint(QPointF(11, 17));
    }
};
}  // namespace

// Builds the banner hidden and with its timer idle, as it may have to wait in the messenger's
// queue; becameVisible() does the rest when its turn comes.
WarningBanner::WarningBanner(const QString& message, BannerMessenger* messenger, QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("warningBanner"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#warningBanner { background: %1; }").arg(css(colors::alertRed)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 8, 10);
    layout->setSpacing(12);
    layout->addWidget(new WarningIcon(this), 0, Qt::AlignVCenter);
    text_ = new QLabel(message, this);
    text_->setObjectName(QStringLiteral("warningBannerText"));
    text_->setWordWrap(true);
    text_->setFont(appFont(14, 400));
    text_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    layout->addWidget(text_, 1);
    auto* dismiss = new QPushButton(tr2(kit_texts::dismiss), this);
    dismiss->setObjectName(QStringLiteral("warningBannerDismiss"));
    QFont dismissFont({QStringLiteral("Inconsolata"), QStringLiteral("Noto Sans")});
    dismissFont.setPixelSize(10);
    dismissFont.setWeight(QFont::Bold);
    dismiss->setFont(dismissFont);
    dismiss->setCursor(Qt::PointingHandCursor);
    dismiss->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; padding: 4px 8px; }"));
    layout->addWidget(dismiss, 0, Qt::AlignVCenter);
    QPointer<BannerMessenger> guard(messenger);
    // The button shows only while its banner is the current one, so hiding the current banner
    // hides this one.
    connect(dismiss, &QPushButton::clicked, this, [guard] {
        if (guard) guard->hideCurrentBanner();
    });
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("bannerTimer"));
    timer_->setSingleShot(true);
    timer_->setInterval(kWarningBannerLifetimeMs);
    // The timer hides whichever banner is current when it fires, as a newer one may have
    // replaced this one meanwhile.
    connect(timer_, &QTimer::timeout, messenger, [guard] {
        if (guard)
            guard->hideCurrentBanner();
        else
            kitLog(KitLogLevel::warning, QStringLiteral("AppBanners"),
                   QStringLiteral("hideCurrentMaterialBanner no banner host"));
    });
    // An explicit hide() matters: showing a window also shows its children except those hidden
    // explicitly, so a waiting banner could otherwise appear along with it.
    hide();
}

QString WarningBanner::message() const { return text_->text(); }

// Spans the window's full width at its top edge, with the height the wrapped text needs at that
// width. It is run again on each resize while the banner is current.
void WarningBanner::fitWidth() {
    const int width = parentWidget()->width();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry(0, 0, width, height);
}

void WarningBanner::becameVisible() {
    fitWidth();
    show();
    raise();
    // Started here and not in the constructor, so time spent waiting in the queue does not shorten
    // the display.
    timer_->start();
}

BannerMessenger::BannerMessenger(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("bannerMessenger"));
    window->installEventFilter(this);
}

bool BannerMessenger::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize && current_) current_->fitWidth();
    return QObject::eventFilter(watched, event);
}

// Finds the window's messenger by object name, or makes one owned by the window, so that all
// widgets of a window share one queue. The name must match the one set in the constructor, or each
// call would make another messenger. Only direct children are searched.
BannerMessenger* BannerMessenger::of(QWidget* context) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    if (auto* existing =
            window->findChild<BannerMessenger*>(QStringLiteral("bannerMessenger"), Qt::FindDirectChildrenOnly))
        return existing;
    return new BannerMessenger(window);
}

// The banner joins the end of the queue and appears at once only if none is current; the one
// returned may therefore still be hidden.
WarningBanner* BannerMessenger::showBanner(const QString& message) {
    auto* banner = new WarningBanner(message, this, window_);
    waiting_.push_back(banner);
    if (!current_) showNext();
    return banner;
}

// Callers make sure that no banner is current; this does not check it. Entries whose banner has
// been destroyed while waiting are skipped, and an empty queue leaves current_ as it was.
void BannerMessenger::showNext() {
    while (!waiting_.empty()) {
        QPointer<WarningBanner> next = waiting_.front();
        waiting_.pop_front();
        if (!next) continue;
        current_ = next;
        current_->becameVisible();
        return;
    }
}

void BannerMessenger::hideCurrentBanner() {
    if (!current_) return;
    WarningBanner* banner = current_;
    current_ = nullptr;
    // The banner lives on until the event loop deletes it. If its timer still ran, a timeout in
    // between would hide the banner that showNext() is about to bring up.
    banner->timer()->stop();
    banner->hide();
    // Deletion is put off because this may be running inside a signal of the banner's own button
    // or timer.
    banner->deleteLater();
    showNext();
}

void BannerMessenger::clearBanners() {
    for (const QPointer<WarningBanner>& banner : waiting_)
        if (banner) banner->deleteLater();
    // The queue has to be emptied first: hideCurrentBanner() ends in showNext(), which would
    // otherwise bring up the next waiting banner.
    waiting_.clear();
    hideCurrentBanner();
}

WarningBanner* showWarningToast(QWidget* context, const QString& message) {
    BannerMessenger* messenger = BannerMessenger::of(context);
    if (!messenger) return nullptr;
    // Hiding the current banner brings up the next waiting one, if any, and the new message queues
    // behind it. With A shown and B waiting, a call for C hides A, shows B and leaves C waiting;
    // with nothing waiting, C replaces A at once.
    messenger->hideCurrentBanner();
    return messenger->showBanner(message);
}

// ---------------------------------------------------------------- AppBanners

AppBanners& AppBanners::of(QWidget* context) {
    static std::unique_ptr<AppBanners> cached;
    // One instance serves all callers: while its context_ is set, the context passed in is ignored
    // and banners go to the earlier one's window. Once context_ reads null the object is replaced
    // and the old one destroyed, so call of() each time and do not store the reference.
    if (!cached || !cached->context_) cached.reset(new AppBanners(context));
    return *cached;
}

WarningBanner* AppBanners::show(const char* text) {
    // Without a context the text goes to the log and the caller gets null, so results of the
    // methods below need a check before use.
    if (!context_) {
        kitLog(KitLogLevel::warning, QStringLiteral("AppBanners"),
               QStringLiteral("No screen to show: ") + QString::fromUtf8(text));
        return nullptr;
    }
    return showWarningToast(context_, QString::fromUtf8(text));
}

// From here on each method passes one fixed UTF-8 text to show() and returns its answer. Showing
// one of them hides the banner then current in that window, as showWarningToast() does.
WarningBanner* AppBanners::toastInsufficientFunds() {
    return show("Your account has insufficient funds. Please update your payment method.");
}
WarningBanner* AppBanners::toastSerialCountMismatch() {
    return show("Product Quantity and serials Number of  must be equal!");
}
WarningBanner* AppBanners::toastSerialRequiredForWarranty() {
    return show("Product serial number is required to manage warranty!");
}
WarningBanner* AppBanners::toastProductAlreadyAdded() { return show("This Product Already Added"); }
WarningBanner* AppBanners::toastCrossCreditLimit() { return show("Cross Credit Limit"); }
WarningBanner* AppBanners::toastSelectParty() { return show("Select a Party to Continue"); }
WarningBanner* AppBanners::toastGeneralSupplierNoAdvance() { return show("General Supplier can't Advance payment"); }
WarningBanner* AppBanners::toastGeneralCustomerNoDue() { return show("General Customer can't due payment"); }
WarningBanner* AppBanners::showNoEditAccess() { return show("You don't have edit access!"); }
WarningBanner* AppBanners::toastNoProductSelected() {
    return show("No product selected. Please add at least one product!");
}
WarningBanner* AppBanners::toastGeneralSupplierNoDue() { return show("General Supplier can't due payment"); }
WarningBanner* AppBanners::toastNoPermission() { return show("You don't have permission to do this"); }
WarningBanner* AppBanners::toastSelectValidCustomer() { return show("Select a Valid Customer"); }
WarningBanner* AppBanners::showNoDeleteAccess() { return show("You don't have delete access!"); }
WarningBanner* AppBanners::toastOpeningBalanceDisabled() { return show("Opening Balance is disabled from settings."); }
WarningBanner* AppBanners::toastSerialAlreadyAdded() { return show("This serial Number already added in your list!"); }
WarningBanner* AppBanners::toastPartyWithOpeningBalance() {
    return show("Couldn't delete party with opening balance!");
}
WarningBanner* AppBanners::toastBatchSerialsRequired() {
    return show("Batch-Wise Serials is required to manage Batch and warranty!");
}
WarningBanner* AppBanners::toastInvalidAttempt() { return show("invalid Attempt !"); }
WarningBanner* AppBanners::toastSelectSupplierForWarranty() { return show("Select supplier to manage warranty!"); }
WarningBanner* AppBanners::toastSerialsOrBatchSerialsRequired() {
    return show("product Serials Or Batch-Wise Serials is required to manage warranty!");
}
WarningBanner* AppBanners::toastPurchasePriceRequired() { return show("Purchase Price is required to manage stock!"); }

}  // namespace uikit
