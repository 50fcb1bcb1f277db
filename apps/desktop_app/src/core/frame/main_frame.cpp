// The frame's layout: the Quick Sale box, the working area, the loading view and the panel's place;
// the panel, the app bar and the profile menu live in main_frame_panel.cpp, main_frame_app_bar.cpp
// and main_frame_profile_menu.cpp.
#include "core/frame/main_frame.h"

#include "core/foundation/errors.h"
#include "core/frame/frame_texts.h"
#include "core/navigation/navigator.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/scanner.h"
#include "uikit/text_binding.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace core {
namespace {

// Runs in the constructor's initializer list, so a frame without services throws before the cubit
// or any widget is made.
NavigationServices& servicesOf(const MainFrame::Context& context) {
    if (!context.services) throw StateError(QStringLiteral("The frame was given no navigation services."));
    return *context.services;
}

}  // namespace

// The initializers lean on the declaration order of the members: context_ is filled before cubit_,
// which reads the services and onSignedOut from the member because the parameter has been moved
// from by then.
MainFrame::MainFrame(const QString& key, QWidget* frameStack, Context context, QWidget* parent)
    : QWidget(parent),
      key_(key),
      context_(std::move(context)),
      cubit_(this, std::make_unique<NavigationCubit>(servicesOf(context_), key, context_.onSignedOut)),
      selected_(homeMenuItem()) {
    setObjectName("mainFrame");

    // The working area must be added first and the loading view second: render() fetches the
    // working area as widget(0).
    body_ = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body_);

    // Working area: the Quick Sale box, then the app bar above the frame's pages.
    auto* frameBody = new QWidget;
    auto* row = new QHBoxLayout(frameBody);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* leftColumn = new QVBoxLayout;
    auto* quickSale = new QToolButton(frameBody);
    quickSale_ = quickSale;
    quickSale->setObjectName("quickSaleButton");
    quickSale->setProperty("role", "quickSale");
    quickSale->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    quickSale->setIcon(twoStateIcon(QStringLiteral("packages/uikit/assets/icons/sales.svg"), true));
    quickSale->setIconSize(QSize(kIconSize, kIconSize));
    quickSale->setCursor(Qt::PointingHandCursor);
    // The label has to be in place before fitQuickSale() measures it at the end of the
    // constructor.
    uikit::bindText(quickSale, frame_texts::quickSale);
    uikit::bindToolTip(quickSale, frame_texts::quickSale);
    connect(quickSale, &QToolButton::clicked, this, [this] {
        // The route is looked up at the click; with no navigator, or no area claiming the role,
        // the click does nothing.
        const QString route = routeOf(RouteRole::quickSale);
        if (context_.navigator && !route.isEmpty()) context_.navigator->push(route);
    });
    leftColumn->addWidget(quickSale);
    leftColumn->addStretch(1);
    row->addLayout(leftColumn);
    // Must exist before buildAppBar() runs, which makes the bar a child of it.
    working_ = new QWidget(frameBody);
    working_->setObjectName("workingArea");
    auto* workColumn = new QVBoxLayout(working_);
    workColumn->setContentsMargins(0, 0, 0, 0);
    workColumn->addWidget(buildAppBar());
    workColumn->addWidget(frameStack, 1);
    row->addWidget(working_, 1);
    working_->installEventFilter(this);
    body_->addWidget(frameBody);

    loading_ = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading_);
    auto* spinner = new QProgressBar(loading_);
    spinner->setObjectName("frameLoading");
    // An equal minimum and maximum turn the bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setFixedWidth(240);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(loading_);

    // The panel lies over the left edge, below the app bar's height so it never covers it.
    panel_ = new QFrame(frameBody);
    panel_->setObjectName("navigationPanel");
    panel_->setProperty("role", "drawer");
    // The panel is a child of the working area's page but sits in no layout, so layoutPanel() has
    // to place it. As a child of that page it is hidden along with it while the loading view
    // shows.
    auto* panelColumn = new QVBoxLayout(panel_);
    panelColumn->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    auto* scroll = new QScrollArea(panel_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelLists_ = new QStackedWidget;
    scroll->setWidget(panelLists_);
    // The panel's own colour shows through the list.
    scroll->viewport()->setAutoFillBackground(false);
    panelLists_->setAutoFillBackground(false);
    panelColumn->addWidget(scroll, 1);
    panelLogo_ = new QLabel(panel_);
    panelLogo_->setObjectName("panelLogo");
    panelLogo_->setProperty("role", "drawerLogo");
    panelLogo_->setAlignment(Qt::AlignCenter);
    panelLogo_->setFixedHeight(kLogoHeight);
    panelColumn->addWidget(panelLogo_);
    auto* version = new QLabel(QStringLiteral("v") + context_.appVersion, panel_);
    version->setObjectName("panelVersion");
    version->setProperty("role", "drawerFooter");
    panelColumn->addWidget(version, 0, Qt::AlignHCenter);
    panel_->installEventFilter(this);
    // Drives the Qt property panelWidth, so each step of the animation goes through
    // setPanelWidth().
    panelAnimation_ = new QPropertyAnimation(this, "panelWidth", this);
    panelAnimation_->setDuration(kPanelAnimationMs);

    // Each change of the menus starts the timer anew, so a burst leads to one build: changes at 0
    // ms and 1500 ms fire it once, at 3500 ms.
    aheadTimer_.setSingleShot(true);
    aheadTimer_.setInterval(kSaleEntryAheadDelayMs);
    connect(&aheadTimer_, &QTimer::timeout, this, [this] {
        // With the permission "Point of Sale" would open it with, looked up now.
        const auto permission = core::findMenuItemByKey(groups_, QStringLiteral("sales"));
        if (context_.navigator && context_.pagesAhead && permission)
            context_.pagesAhead->buildAhead(*context_.navigator, routeOf(RouteRole::saleEntry),
                                            RouteExtras::map({{QStringLiteral("permission"), *permission}}));
    });
    // Subscribed after the widgets are built, since render() uses the page stack, the panel lists
    // and the animation without null checks.
    stateWatch_ = cubit_->subscribe([this](const NavigationState& s) { render(s); });
    if (context_.watchMenuGroups)
        menuWatch_ = context_.watchMenuGroups([this](const QList<core::ReportMenuGroup>& groups) {
            groups_ = groups;
            rebuildPanel();
            if (context_.pagesAhead) aheadTimer_.start();
        });
    if (context_.navigator) connect(context_.navigator, &Navigator::locationChanged, this, [this] { updateAppBar(); });
    // The Quick Sale label changes length with the language, so the collapsed width is measured
    // again before the panel is rebuilt.
    uikit::onLanguageChanged(this, [this] {
        fitQuickSale();
        rebuildPanel();
        updateAppBar();
    });
    // Sets collapsedWidth_, which render() below takes as the animation's end value for a
    // collapsed panel.
    fitQuickSale();
    rebuildPanel();
    // Shows the state the cubit already holds, which also fills the app bar for the first time.
    render(cubit_->state());
}

void MainFrame::fitQuickSale() {
    // The box is as wide as its label needs, so the label is never cut; the collapsed panel matches it.
    const int textWidth = quickSale_->fontMetrics().horizontalAdvance(quickSale_->text());
    // With the margin of 8 on both sides, a label of 70 pixels gives 86; one of 40 gives 56 and is
    // raised to the minimum of 64.
    collapsedWidth_ = std::max(kCollapsedWidth, textWidth + 2 * kPanelMargin);
    quickSale_->setFixedSize(collapsedWidth_, appBarHeight_);
    // A collapsed panel takes the new width at once, without animation. An expanded one keeps its
    // width and goes to the new value when render() next collapses it.
    if (!cubit_->state().panelExpanded) setPanelWidth(collapsedWidth_);
}

// Empty also when the frame was given no roles, so callers that navigate test for an empty route
// first.
QString MainFrame::routeOf(RouteRole role) const { return context_.roles ? context_.roles->routeOf(role) : QString(); }

// The menu watch ends before anything is torn down, so no late menu change rebuilds a
// half-destroyed panel. stateWatch_ ends with the members, before the cubit goes with the frame's
// children. profileMenu_ is a QPointer and reads null if the menu has already gone.
MainFrame::~MainFrame() {
    menuWatch_.cancel();
    if (profileMenu_) profileMenu_->deleteLater();
}

// Brings the whole frame in line with one state. The alert must be compared before lastState_ is
// overwritten: the dialog opens on the step from no alert to an alert, so later states that still
// carry one do not open it again.
void MainFrame::render(const NavigationState& s) {
    const bool alertAppeared = lastState_.alert.isEmpty() && !s.alert.isEmpty();
    lastState_ = s;
    // Loading hides the pages without destroying them: a half-entered sale survives a refresh.
    body_->setCurrentWidget(s.status == NavigationStatus::loading ? loading_ : body_->widget(0));
    // Starts from the width reached so far, so a toggle in mid-animation turns round without a
    // jump: collapsing at 150 runs from 150 down to collapsedWidth_.
    panelAnimation_->stop();
    panelAnimation_->setStartValue(panelWidth_);
    panelAnimation_->setEndValue(s.panelExpanded ? expandedWidth_ : collapsedWidth_);
    panelAnimation_->start();
    // Page 0 of the lists belongs to the expanded panel and page 1 to the collapsed one;
    // rebuildPanel() has to keep that order.
    panelLists_->setCurrentIndex(s.panelExpanded ? 0 : 1);
    // Reads the names and pictures from lastState_, so it has to follow the assignment above.
    updateAppBar();
    // Comes last, so the frame behind the dialog already shows the new state.
    if (alertAppeared) uikit::showStatusAlertDialog(s.alert, this);
}

void MainFrame::resizeEvent(QResizeEvent* event) {
    // No layout manages the panel, so a new window size reaches it through layoutPanel().
    QWidget::resizeEvent(event);
    layoutPanel();
}

}  // namespace core
