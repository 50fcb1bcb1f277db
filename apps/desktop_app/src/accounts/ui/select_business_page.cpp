/*
 * Lets a signed-in user choose a business, shows its download and then moves to home. One stack
 * holds four views (loading, downloading, the list, no business), and `render` picks one from the
 * cubit's state. Next checks the stored session, if a check was given, and then asks the cubit to
 * connect the selected business. The page leaves when the current business id changes or when the
 * already current business has finished downloading; both signals meet in `moveOn`, which acts
 * once. Signing out goes through the cubit, which can raise a warning about unsent changes before
 * it is carried out.
 */
#include "accounts/ui/select_business_page.h"

#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/phone_field.h"
#include "uikit/scanner.h"
#include "uikit/small_views.h"
#include "uikit/state_rendering.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace accounts {

namespace {

constexpr int kShopPictureSize = 32;
constexpr int kUnavailableHeight = 140;

// The kit's shop picture, 32 x 32 and round, in front of every business of the list.
QIcon roundShopIcon() {
    // Built once at the first call and shared by the tiles, so the picture is not loaded and
    // scaled again for each business. It needs a running GUI application, as pixmaps do.
    static const QIcon icon = [] {
        const QPixmap shop = uikit::uikitAssetImage(QStringLiteral("assets/images/shop_1.jpg"));
        QIcon result;
        // One pixmap for each screen density: 32 pixels at ratio 1 and 64 at ratio 2. With its
        // ratio set, the 64 pixel one still measures 32 logical pixels and looks sharp on a dense
        // screen.
        for (const qreal ratio : {1.0, 2.0}) {
            const int side = int(kShopPictureSize * ratio);
            QPixmap round(side, side);
            // A new pixmap has undefined content, so the corners outside the circle must be
            // cleared first.
            round.fill(Qt::transparent);
            QPainter p(&round);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath circle;
            circle.addEllipse(QRectF(0, 0, side, side));
            p.setClipPath(circle);
            // Without the asset the icon stays transparent but keeps its size, so the tile texts
            // still line up.
            if (!shop.isNull())
                p.drawPixmap(QRect(0, 0, side, side),
                             shop.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
            // The painter must be finished before the pixmap is changed and copied into the icon.
            p.end();
            round.setDevicePixelRatio(ratio);
            result.addPixmap(round);
        }
        return result;
    }();
    return icon;
}

// The owner's badge is in the catalogue; other roles carry the names their business gave them.
QString shownRoleKind(const QString& roleName) {
    const QString kind = roleKindLabel(roleName);
    return kind == QLatin1String("Owner") ? uikit::enumLabel(uikit::OptionKey::owner) : kind;
}

QWidget* picture(const QString& asset, int height, QWidget* parent) {
    auto* view = new uikit::FittedPicture(asset, 0, parent);
    view->setFixedHeight(height);
    return view;
}

// One business of the list: its radio, the round shop picture, the name over phone and address.
class BusinessChoiceTile : public QRadioButton {
public:
    // The three texts go into one `arg` call, which fills the places in a single pass, so a
    // business name that contains "%2" is not filled in again. Chained calls would do that.
    BusinessChoiceTile(const UserBusinessItem& business, bool selected)
        : QRadioButton(QStringLiteral("%1\n%2 | %3")
                           .arg(business.businessName, uikit::localPhoneText(business.businessPhone),
                                business.businessAddress)) {
        setObjectName(QStringLiteral("businessTile_") + business.businessId);
        setIcon(roundShopIcon());
        setIconSize(QSize(kShopPictureSize, kShopPictureSize));
        setChecked(selected);
    }
};

}  // namespace

SelectBusinessPage::SelectBusinessPage(
    std::unique_ptr<BusinessSelectionCubit> cubit, AccountNavigation navigation,
    std::function<std::function<void()>(std::function<void(const QString&)>)> watchCurrentBusinessId,
    core::StoredSessionCheck sessionCheck, CreateBusinessOpener openCreate, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      navigation_(std::move(navigation)),
      sessionCheck_(std::move(sessionCheck)),
      openCreate_(std::move(openCreate)),
      shown_(cubit_->state()) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 40, 24, 40);
    body_ = new QStackedWidget(column);
    loading_ = parts::loadingView(body_);
    body_->addWidget(loading_);
    downloading_ = new QWidget(body_);
    auto* downloadLayout = new QVBoxLayout(downloading_);
    downloadLayout->addStretch();
    downloadBar_ = new QProgressBar(downloading_);
    downloadBar_->setTextVisible(false);
    // An empty range makes the bar a moving busy indicator, used until a real progress value
    // arrives.
    downloadBar_->setRange(0, 0);
    downloadLayout->addWidget(downloadBar_);
    downloadLabel_ = new QLabel(downloading_);
    downloadLabel_->setAlignment(Qt::AlignCenter);
    downloadLabel_->hide();
    downloadLayout->addWidget(downloadLabel_);
    downloadLayout->addStretch();
    body_->addWidget(downloading_);

    list_ = new QWidget(body_);
    auto* listLayout = new QVBoxLayout(list_);
    auto* listPicture = picture(QStringLiteral("packages/uikit/assets/images/login_1.svg"), 96, list_);
    listPicture->setObjectName("selectBusinessPicture");
    listLayout->addWidget(listPicture);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(parts::textLabel(texts::selectYourBusiness, 20, 500, list_), 1);
    auto* signOutIcon = new QToolButton(list_);
    signOutIcon->setObjectName("selectBusinessSignOut");
    signOutIcon->setText(QStringLiteral("⏻"));
    signOutIcon->setStyleSheet(QStringLiteral("color: %1; font-size: 18px").arg(uikit::css(uikit::colors::danger)));
    connect(signOutIcon, &QToolButton::clicked, this, [this] { confirmSignOut(); });
    titleRow->addWidget(signOutIcon);
    listLayout->addLayout(titleRow);
    auto* tilesHost = new QWidget(list_);
    tiles_ = new QVBoxLayout(tilesHost);
    tiles_->setSpacing(8);
    listLayout->addWidget(tilesHost);
    selectedLine_ = new QLabel(list_);
    selectedLine_->setTextFormat(Qt::RichText);  // the server's names inside are escaped
    selectedLine_->setWordWrap(true);
    listLayout->addWidget(selectedLine_);
    auto* nextButton = parts::tallButton(
        texts::next, "selectBusinessNext", [this] { checkSessionBeforeBusinessSelect(); }, list_);
    next_ = nextButton;
    listLayout->addWidget(nextButton);
    listLayout->addStretch();
    body_->addWidget(list_);

    none_ = new QWidget(body_);
    auto* noneLayout = new QVBoxLayout(none_);
    // One picture: the closed shop says "no business"; the sign-in's shop above it stacked two shops.
    auto* unavailable = new QLabel(none_);
    unavailable->setObjectName("businessUnavailablePicture");
    unavailable->setAlignment(Qt::AlignCenter);
    const QPixmap unavailablePicture = uikit::uikitAssetImage(QStringLiteral("assets/images/business_unavailable.png"));
    if (!unavailablePicture.isNull())
        unavailable->setPixmap(unavailablePicture.scaledToHeight(kUnavailableHeight, Qt::SmoothTransformation));
    noneLayout->addWidget(unavailable);
    noneLayout->addWidget(parts::textLabel(texts::noBusiness, 20, 500, none_));
    noneLayout->addWidget(parts::textLabel(texts::getStarted, 14, 400, none_));
    auto* ownerWill = new QRadioButton(none_);
    uikit::bindText(ownerWill, texts::ownerWillAdd);
    auto* createOwn = new QRadioButton(none_);
    createOwn->setObjectName("createOwnBusiness");
    uikit::bindText(createOwn, texts::createOwn);
    createOwn->setChecked(true);
    // Connected after the initial check, so only the user's later choices reach the cubit. The two
    // radio buttons share a parent and exclude each other, so choosing the other one switches this
    // one off and reports false; one connection covers both.
    connect(createOwn, &QRadioButton::toggled, this, [this](bool on) { cubit_->setWantsOwnBusiness(on); });
    noneLayout->addWidget(ownerWill);
    noneLayout->addWidget(createOwn);
    // The button's action is decided at the click from the same flag that `render` uses for its
    // label, so the two must stay in step. The opener gets a callback that loads the list again,
    // which lets a new business appear.
    noneButton_ = parts::tallButton(
        texts::createNewBusiness, "noBusinessButton",
        [this] {
            if (cubit_->state().wantsOwnBusiness) {
                if (openCreate_) openCreate_(this, [this] { cubit_->loadBusinesses(); });
            } else {
                signOutToSignIn(false);
            }
        },
        none_);
    noneLayout->addWidget(noneButton_);
    noneLayout->addStretch();
    body_->addWidget(none_);
    layout->addWidget(body_);
    parts::fill(this,
                parts::authLayout(QStringLiteral(":/packages/uikit/assets/images/select_business.svg"), column, this));

    uikit::renderEachChange(this, cubit_.get(), shown_, &SelectBusinessPage::render);
    // The first drawing passes the same state twice, so the steps that wait for a change (the move
    // to home, the unsent changes dialog) do not run. The tiles are still built, because their
    // count of 0 differs from the number of businesses.
    render(shown_, shown_);
    if (watchCurrentBusinessId) {
        QPointer<SelectBusinessPage> self(this);
        // The watcher returns the function that ends the watch, which the destructor calls.
        stopWatch_ = watchCurrentBusinessId([self](const QString& id) {
            if (!self) return;
            // The first id reported is only remembered, since there is nothing to compare it with.
            // After "a", a report of "b" counts as a change and moves on, while an empty id is
            // stored without moving on, so a later "b" still counts.
            const bool changed = self->lastBusinessId_ && *self->lastBusinessId_ != id && !id.isEmpty();
            self->lastBusinessId_ = id;
            if (changed)
                self->moveOn();
            else
                self->moveOnWhenDownloaded();
        });
    }
}

// Both the id watch and the finished download can lead here, so the flag lets only the first
// through. It is set before the cubit is told, because a state change from there may come back
// through `render`. Navigation comes last, as it may destroy the page.
void SelectBusinessPage::moveOn() {
    if (movedOn_) return;
    movedOn_ = true;
    cubit_->businessArrived();
    if (navigation_.replace) navigation_.replace(navigation_.home, {});
}

void SelectBusinessPage::moveOnWhenDownloaded() {
    // The chosen business was already the current one (a sign-in again to the same business):
    // its completed download is the signal, not a change of the id.
    const BusinessSelectionState& now = cubit_->state();
    // Called by both the id watch and `render`, so it does not matter whether the id or the
    // finished download comes first. With "a" current and "a" selected it moves on once
    // `downloaded` is true; with "b" selected it waits for the id to change.
    if (now.downloaded && lastBusinessId_ && !now.selected.businessId.isEmpty() &&
        *lastBusinessId_ == now.selected.businessId)
        moveOn();
}

// Ends both subscriptions, so their sources stop calling a page that is going away.
SelectBusinessPage::~SelectBusinessPage() {
    if (stopWatch_) stopWatch_();
    if (stopProgress_) stopProgress_();
}

// Takes a fraction, so 0.25 gives "Loading 25.00%". Zero or less means there is no figure to show
// yet.
std::optional<QString> downloadProgressLabel(double progress) {
    if (progress <= 0) return std::nullopt;
    return QStringLiteral("Loading ") + QString::number(progress * 100, 'f', 2) + QStringLiteral("%");
}

// The earlier source is stopped before a new one is attached, so two sources never drive the bar
// together. An empty source only detaches.
void SelectBusinessPage::setDownloadProgressSource(const DownloadProgressSource& source) {
    if (stopProgress_) stopProgress_();
    stopProgress_ = {};
    if (!source) return;
    QPointer<SelectBusinessPage> self(this);
    stopProgress_ = source([self](double progress) {
        if (!self) return;
        self->progress_ = progress;
        const std::optional<QString> label = downloadProgressLabel(progress);
        if (label) {
            // Thousandths give the bar finer steps than whole percents: 0.25 becomes 250 of 1000.
            self->downloadBar_->setRange(0, 1000);
            self->downloadBar_->setValue(int(progress * 1000));
        } else {
            // Back to the busy indicator, which matters when a second download starts after the
            // first had shown a figure.
            self->downloadBar_->setRange(0, 0);
        }
        self->downloadLabel_->setVisible(label.has_value());
        self->downloadLabel_->setText(label.value_or(QString()));
    });
}

void SelectBusinessPage::rebuildList(const BusinessSelectionState& state) {
    // `takeAt` gives up the layout item but leaves its widget alive under the parent, so both are
    // deleted.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const UserBusinessItem& business : state.businesses) {
        auto* tile = new BusinessChoiceTile(business, business == state.selected);
        // `clicked` comes from the user only, whereas `toggled` would also fire when `render` sets
        // the check marks and would send the selection back to the cubit. The business is captured
        // by value, so the tile does not depend on the state's list.
        connect(tile, &QRadioButton::clicked, this, [this, business] { cubit_->selectBusiness(business); });
        tiles_->addWidget(tile);
    }
}

void SelectBusinessPage::render(const BusinessSelectionState& previous, const BusinessSelectionState& now) {
    QWidget* const shown = body_->currentWidget();
    // Loading has two meanings here. Without businesses the list itself is being fetched; with
    // businesses already known, the chosen one is being connected, so the download view is shown.
    if (now.status == BusinessSelectionStatus::loading)
        body_->setCurrentWidget(now.businesses.isEmpty() ? loading_ : downloading_);
    else if (!now.businesses.isEmpty())
        body_->setCurrentWidget(list_);
    else
        body_->setCurrentWidget(none_);
    // The page's own step has the keyboard as it appears, so Return goes on (never to sign-out).
    if (body_->currentWidget() != shown) {
        if (body_->currentWidget() == list_) next_->setFocus();
        if (body_->currentWidget() == none_) noneButton_->setFocus();
    }
    // A click changes the selection but not the list, so the tiles are kept. Rebuilding on every
    // state would delete the clicked tile while its own signal is still being handled.
    if (previous.businesses != now.businesses || tiles_->count() != now.businesses.size()) rebuildList(now);
    // The cubit's selection decides the marks, not the radio buttons. The buttons exclude each
    // other, so marking the new tile also clears the old one.
    for (int i = 0; i < tiles_->count(); ++i)
        if (auto* tile = qobject_cast<QRadioButton*>(tiles_->itemAt(i)->widget()))
            tile->setChecked(now.businesses.value(i) == now.selected);
    selectedLine_->setText(uikit::tr2(texts::type) + "/" + uikit::tr2(texts::role) + ": <b>" +
                           uikit::labelOfServerName(now.selected.businessType).toHtmlEscaped() + "</b>  [" +
                           shownRoleKind(now.selected.roleName).toHtmlEscaped() + "]");
    uikit::bindText(noneButton_, now.wantsOwnBusiness ? texts::createNewBusiness : texts::signOut);
    parts::showAlertWhenNew(previous.alert, now.alert, this);
    // The id may have been reported long before the download ended, so this side has to ask as
    // well.
    if (!previous.downloaded && now.downloaded) moveOnWhenDownloaded();
    if (!previous.unsentChangesWarning && now.unsentChangesWarning) {
        uikit::showConfirmationDialog({uikit::tr2(texts::unsentChanges), [this] { signOutToSignIn(true); }}, this,
                                      [this](std::optional<bool> answer) {
                                          // Both a refusal and a dialog closed without an answer
                                          // count as no. The warning is then withdrawn in the
                                          // state, so that the next attempt to sign out can raise
                                          // it, and this dialog, again.
                                          if (answer != true) cubit_->dismissUnsentChangesWarning();
                                      });
    }
}

void SelectBusinessPage::confirmSignOut() {
    uikit::showConfirmationDialog({uikit::tr2(texts::wantSignOut), [this] { signOutToSignIn(false); }}, this);
}

// Leaving for the sign-in page waits for the cubit's callback, by which time the page may be gone,
// hence the guard. Callers pass false at first; only a yes to the unsent changes dialog passes
// true.
void SelectBusinessPage::signOutToSignIn(bool discardUnsent) {
    QPointer<SelectBusinessPage> self(this);
    cubit_->signOutFromSelection(
        [self] {
            if (self && self->navigation_.go) self->navigation_.go(QStringLiteral("sign_in"), {});
        },
        discardUnsent);
}

// With no check supplied the selected business is connected at once; otherwise `continueNext`
// decides from the result.
void SelectBusinessPage::checkSessionBeforeBusinessSelect() {
    if (!sessionCheck_) {
        cubit_->connectSelectedBusiness();
        return;
    }
    parts::whenSessionChecked(sessionCheck_, this, checkingSession_,
                              [this](core::StoredSession session) { continueNext(session); });
}

// Only an expired session stops the user; any other result goes on to connect.
void SelectBusinessPage::continueNext(core::StoredSession session) {
    if (session == core::StoredSession::expired) {
        uikit::StatusAlert alert =
            uikit::StatusAlert::warning(uikit::tr2(texts::loginAgain), uikit::tr2(texts::sessionTimeOut));
        alert.actionLabel = uikit::tr2(texts::signOut);
        QPointer<SelectBusinessPage> self(this);
        // Closing the alert signs out, so an expired session cannot be dismissed to return to the
        // list.
        alert.onClose = [self] {
            if (self) self->signOutToSignIn(false);
        };
        uikit::showStatusAlertDialog(alert, this);
        return;
    }
    cubit_->connectSelectedBusiness();
}

}  // namespace accounts
