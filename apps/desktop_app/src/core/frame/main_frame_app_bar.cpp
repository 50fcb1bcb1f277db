// The frame's app bar: back or home, the title, the business, the quick entries and the user.
#include "core/frame/main_frame.h"

#include "core/foundation/guarded.h"
#include "core/frame/app_bar_logic.h"
#include "core/frame/followed_avatar.h"
#include "core/frame/frame_texts.h"
#include "core/frame/shortcuts_button.h"
#include "core/navigation/navigator.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/theme.h"
#include "uikit/l10n.h"
#include "uikit/scanner.h"
#include "uikit/text_binding.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace core {

namespace {
constexpr int kQuickEntryIconSize = 32;
}  // namespace

// Called once from the constructor, after working_ is set. It stores the leading button, labels
// and avatars in members and leaves them unfilled; updateAppBar() gives them their content and
// must not run before this.
QWidget* MainFrame::buildAppBar() {
    auto* bar = new QFrame(working_);
    bar->setObjectName("appBar");
    // Its colours come from the theme: a primary bar with white texts and icons.
    bar->setProperty("role", "appBar");
    bar->setFixedHeight(appBarHeight_);
    auto* row = new QHBoxLayout(bar);
    leading_ = new QToolButton(bar);
    leading_->setObjectName("appBarLeading");
    leading_->setAutoRaise(true);
    connect(leading_, &QToolButton::clicked, this, [this] {
        // Asked again at the click, because the stack may have changed since updateAppBar() last
        // enabled the button.
        if (context_.navigator && context_.navigator->canPop()) context_.navigator->pop();
    });
    row->addWidget(leading_);
    title_ = new QLabel(bar);
    title_->setObjectName("appBarTitle");
    title_->setProperty("role", "appBarTitle");
    title_->setFont(uikit::appFont(16, 600));
    // The stretch gives the title all spare width, which pushes the business, the quick entries
    // and the user to the right edge.
    row->addWidget(title_, 1);
    businessAvatar_ = new FollowedAvatar(context_.attachmentsDirectory, 0, bar);
    businessAvatar_->setObjectName("appBarBusinessAvatar");
    row->addWidget(businessAvatar_);
    businessName_ = new QLabel(bar);
    businessName_->setObjectName("appBarBusinessName");
    businessName_->setMaximumWidth(220);
    businessName_->setWordWrap(true);
    row->addWidget(businessName_);

    const uikit::Tx quickTexts[] = {frame_texts::pointOfSale, frame_texts::purchase, frame_texts::productEntry,
                                    frame_texts::eCommerce};
    // Texts, pictures and the cases of openQuickEntry() share one index: 1 is the purchase label,
    // Purchase.png and the purchase route. A new entry needs its place in all three, and the
    // loop's bound raised.
    const char* quickImages[] = {"POS.png", "Purchase.png", "Product.png", "online.png"};
    for (int i = 0; i < 4; ++i) {
        auto* entry = new QToolButton(bar);
        entry->setObjectName(QStringLiteral("quickEntry%1").arg(i));
        entry->setAutoRaise(true);
        // A tile with its picture; the label is its tooltip.
        entry->setIcon(QIcon(uikit::uikitAssetImage(QStringLiteral("assets/images/") + QLatin1String(quickImages[i]))));
        entry->setIconSize(QSize(kQuickEntryIconSize, kQuickEntryIconSize));
        entry->setToolButtonStyle(Qt::ToolButtonIconOnly);
        uikit::bindToolTip(entry, quickTexts[i]);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(entry, &QToolButton::clicked, this, guarded([this, i] { openQuickEntry(i); }, "MainFrame"));
        row->addWidget(entry);
    }
    // Without a factory the bar simply has no sync button. The refresh action captures the frame,
    // so it must not be kept beyond the frame's life.
    if (context_.syncButton) row->addWidget(context_.syncButton(bar, [this] { cubit_->refreshSync(); }));
    row->addWidget(new ShortcutsButton(bar));
    auto* profile = new QToolButton(bar);
    profile->setObjectName("profileButton");
    profile->setAutoRaise(true);
    profile->setIcon(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onPrimary, 16));
    profile->setIconSize(QSize(16, 16));
    profile->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(profile, &QToolButton::clicked, this, [this] { toggleProfileMenu(); });
    userAvatar_ = new FollowedAvatar(context_.attachmentsDirectory, 0, bar);
    userAvatar_->setObjectName("appBarUserAvatar");
    row->addWidget(userAvatar_);
    row->addWidget(profile);
    userName_ = new QLabel(bar);
    userName_->setObjectName("appBarUserName");
    row->addWidget(userName_);
    return bar;
}

// Runs on every state, location change and language change, and recomputes the whole bar from the
// navigator and lastState_, so it may be called at any time after buildAppBar().
void MainFrame::updateAppBar() {
    // No navigator counts as nothing to go back to: the button then shows the home icon and is
    // disabled.
    const bool canPop = context_.navigator && context_.navigator->canPop();
    leading_->setIcon(
        uikit::kitIcon(canPop ? uikit::KitIcon::arrowBack : uikit::KitIcon::home, uikit::colors::onPrimary, 24));
    leading_->setEnabled(canPop);
    // A page that names itself (an entry that edits, say) gives the bar its title; the bar is
    // told when that title changes.
    QWidget* page = context_.navigator ? context_.navigator->topPage() : nullptr;
    // The filter moves along with the top page, so one page at a time is watched and repeated
    // updates leave it alone. titledPage_ is a QPointer: if the old page has been destroyed it
    // reads null and there is no filter to remove.
    if (page != titledPage_) {
        if (titledPage_) titledPage_->removeEventFilter(this);
        titledPage_ = page;
        if (page) page->installEventFilter(this);
    }
    // The page's own title wins; otherwise the title comes from the location, so "/sale_list"
    // without a declared title shows "Sale List".
    if (page && !page->windowTitle().isEmpty())
        title_->setText(page->windowTitle());
    else
        title_->setText(context_.navigator
                            ? shownAppBarTitle(context_.navigator->location(), context_.navigator->routes())
                            : QString());
    const QString name = lastState_.userBusiness.businessName;
    // A missing business name gets a placeholder in the shown language, while a missing user name
    // leaves its label empty.
    businessName_->setText(name.isEmpty() ? uikit::tr2(frame_texts::notAvailableText) : name);
    userName_->setText(lastState_.user.userName);
    // setImageName() returns early for an unchanged name, so these frequent calls do not load the
    // pictures again.
    businessAvatar_->setImageName(lastState_.userBusiness.businessImage);
    userAvatar_->setImageName(lastState_.user.image);
}

// Opens the entry at a position of the bar. For the entries with a route, the user's menus act as
// the permission: if the matching menu item is missing from groups_, or no area claims the route,
// the tap does nothing.
void MainFrame::openQuickEntry(int index) {
    if (!context_.navigator) return;
    // The permission is looked up at the moment of the tap.
    switch (index) {
        case 0:
        case 1: {
            // Index 0 pairs the menu "sales" with the sale entry route, index 1 the menu
            // "purchase" with the purchase entry route.
            const QString menuKey = index == 0 ? QStringLiteral("sales") : QStringLiteral("purchase");
            const QString route = routeOf(index == 0 ? RouteRole::saleEntry : RouteRole::purchaseEntry);
            if (const auto permission = core::findMenuItemByKey(groups_, menuKey); permission && !route.isEmpty()) {
                // The menu item found goes along as the extra "permission". The top page is
                // replaced, so switching between quick entries does not deepen the stack.
                openQuickEntryRoute(*context_.navigator, route,
                                    RouteExtras::map({{QStringLiteral("permission"), *permission}}));
                // Also runs when the route was already on top, so the panel's mark agrees with the
                // page either way.
                selectMenuOfRoute(route);
            }
            break;
        }
        case 2:
            // Here the menu item just decides whether the page may open; unlike the sale and
            // purchase entries, it is not passed on as an extra.
            if (const QString route = routeOf(RouteRole::productEntry);
                core::findMenuItemByKey(groups_, QStringLiteral("product_name")) && !route.isEmpty()) {
                openQuickEntryRoute(*context_.navigator, route);
                selectMenuOfRoute(route);
            }
            break;
        // Opens no route and leaves the panel's mark alone; the user gets a notice in the shown
        // language.
        case 3: {
            uikit::StatusAlert alert;
            alert.type = uikit::StatusAlertType::info;
            alert.closeType = uikit::AlertCloseType::disabled;
            alert.title = uikit::tr2(frame_texts::eCommerceTitle);
            alert.message = uikit::tr2(frame_texts::comingSoon);
            alert.actionLabel = uikit::l10n().okay();
            uikit::showStatusAlertDialog(alert, this);
            break;
        }
        // An index outside 0 to 3 is ignored.
        default:
            break;
    }
}

}  // namespace core
