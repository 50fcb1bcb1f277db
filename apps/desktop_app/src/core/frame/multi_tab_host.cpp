/*
 * Shows a strip of numbered tabs above a stack with one page per tab. tabs_ decides which tabs
 * exist and which is selected; adding, closing or selecting changes it first, then rebuild brings
 * pages and strip in line, and pageShown is emitted last. Pages are found by the tab's key in
 * pages_, so an open tab keeps its page through each rebuild. Once buildPagesAhead has been
 * called, a timer also prepares one spare page, which the next new tab takes instead of building
 * its own.
 */
#include "core/frame/multi_tab_host.h"

#include "core/foundation/guarded.h"
#include "core/frame/frame_texts.h"
#include "core/frame/page_teardown.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace core {

// The builder may be empty, in which case tabs get plain widgets. The first rebuild comes last
// because it needs the strip, the stack and the timers' settings in place.
MultiTabHost::MultiTabHost(PageBuilder builder, int maxTabs, QWidget* parent)
    : QWidget(parent),
      builder_(std::move(builder)),
      tabs_(maxTabs) {
    setObjectName("multiTabHost");
    newTabTimer_.setSingleShot(true);
    newTabTimer_.setInterval(kNewTabDelayMs);
    connect(&newTabTimer_, &QTimer::timeout, this, guarded([this] { addPendingTab(); }, "MultiTabHost"));
    aheadTimer_.setSingleShot(true);
    aheadTimer_.setInterval(kPageAheadDelayMs);
    connect(&aheadTimer_, &QTimer::timeout, this, guarded([this] { buildPageAhead(); }, "MultiTabHost"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    // "Close All" keeps clear of the window's edge.
    top->setContentsMargins(0, 0, 8, 0);
    auto* back = new QToolButton(this);
    back->setObjectName("tabStripBack");
    back->setArrowType(Qt::LeftArrow);
    auto* forward = new QToolButton(this);
    forward->setObjectName("tabStripForward");
    forward->setArrowType(Qt::RightArrow);
    strip_ = new QScrollArea(this);
    strip_->setObjectName("tabStrip");
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setFixedHeight(40);
    stripRow_ = new QWidget;
    stripLayout_ = new QHBoxLayout(stripRow_);
    stripLayout_->setContentsMargins(0, 0, 0, 0);
    strip_->setWidget(stripRow_);
    // Wheel events arrive at the viewport rather than at the scroll area, so the filter sits
    // there.
    strip_->viewport()->installEventFilter(this);
    newTabButton_ = new QPushButton(this);
    newTabButton_->setObjectName("newTabButton");
    closeAllButton_ = new QPushButton(this);
    closeAllButton_->setObjectName("closeAllTabsButton");
    top->addWidget(back);
    top->addWidget(strip_, 1);
    top->addWidget(forward);
    top->addWidget(newTabButton_);
    top->addWidget(closeAllButton_);
    column->addLayout(top);
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);

    connect(back, &QToolButton::clicked, this, [this] { scrollNavigationBar(false); });
    connect(forward, &QToolButton::clicked, this, [this] { scrollNavigationBar(true); });
    connect(newTabButton_, &QPushButton::clicked, this, [this] { requestNewTab(); });
    connect(closeAllButton_, &QPushButton::clicked, this, [this] { closeAll(); });
    // Qt's own keys for the next and the previous tab, from anywhere in the host. Shift+Tab comes
    // as Backtab from a keyboard and as Tab with Shift from some input tools: one shortcut holds both.
    const std::pair<QList<QKeySequence>, int> steps[] = {
        {{QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
         -1}};
    for (const auto& [keys, step] : steps) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int count = int(tabs_.tabs().size());
            // Adding the count keeps the sum from going negative. With three tabs, a step back
            // from index 0 gives (0 - 1 + 3) % 3 = 2, and a step on from 2 gives 0.
            if (count > 1) selectTab((tabs_.selectedIndex() + step + count) % count);
        });
    }
    // The tab labels hold translated text, so the strip is made again; the pages stay.
    uikit::onLanguageChanged(this, [this] {
        updateButtons();
        rebuild();
    });
    updateButtons();
    rebuild();
}

QWidget* MultiTabHost::currentPage() const { return stack_->currentWidget(); }

// Looks up by the number shown on the tab, while pages_ is keyed by the entry's key. Gives null
// when no tab has that number.
QWidget* MultiTabHost::pageOfTab(int number) const {
    for (const TabEntry& t : tabs_.tabs())
        if (t.number == number) return pages_.value(t.key);
    return nullptr;
}

void MultiTabHost::buildPagesAhead() {
    pagesAhead_ = true;
    planPageAhead();
}

void MultiTabHost::planPageAhead() {
    // Does nothing while a spare page is waiting. Each start restarts the delay, so a run of tab
    // changes puts the building off until they pause.
    if (pagesAhead_ && !ahead_ && builder_) aheadTimer_.start();
}

void MultiTabHost::buildPageAhead() {
    if (!pagesAhead_ || ahead_ || !builder_) return;
    // The page is built before its tab exists, so its close callback reads a shared number. At 0
    // it does nothing; rebuild writes the real number when a tab takes the page.
    auto number = std::make_shared<int>(0);
    buildingAhead_ = true;
    QWidget* page = builder_([this, number] {
        if (*number > 0) closeTab(*number);
    });
    buildingAhead_ = false;
    stack_->addWidget(page);
    // Polished and laid out now, so that taking it costs its show and paint alone.
    page->ensurePolished();
    // The size must be set before the layout is activated, or the work would be done for the wrong
    // size and repeated on show.
    page->setGeometry(stack_->contentsRect());
    if (QLayout* layout = page->layout()) layout->activate();
    ahead_ = page;
    aheadNumber_ = std::move(number);
    emit pageBuiltAhead(page);
}

// Waits a short delay before adding, so three quick presses within it give one tab. At the limit a
// press is ignored.
void MultiTabHost::requestNewTab() {
    if (int(tabs_.tabs().size()) >= tabs_.maxTabs()) return;
    newTabTimer_.start();  // restarting drops the earlier press
}

void MultiTabHost::addPendingTab() {
    // A direct call would otherwise be followed by the waiting timer's, adding a second tab.
    newTabTimer_.stop();
    if (!tabs_.addTab()) return;
    rebuild();
    emit pageShown(currentPage());
}

// Takes the tab's number, not its position, because positions shift as other tabs close while a
// page's callback keeps the number it was given.
void MultiTabHost::closeTab(int number) {
    tabs_.closeTab(number);
    rebuild();
    emit pageShown(currentPage());
}

void MultiTabHost::closeAll() {
    tabs_.closeAll();
    rebuild();
    emit pageShown(currentPage());
}

// Takes the position in the strip, unlike closeTab.
void MultiTabHost::selectTab(int index) {
    tabs_.select(index);
    rebuild();
    emit pageShown(currentPage());
}

int MultiTabHost::stripScrollValue() const { return strip_->horizontalScrollBar()->value(); }

void MultiTabHost::scrollNavigationBar(bool forward) {
    QScrollBar* bar = strip_->horizontalScrollBar();
    // Held within the bar's range, so a step near an end stops at that end.
    const int target = std::clamp(bar->value() + (forward ? kStripStep : -kStripStep), 0, bar->maximum());
    // With no start value set, the movement begins at the bar's present value. The animation
    // deletes itself when it stops.
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(250);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A curve that starts fast and slows towards the end.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation->setEasingCurve(curve);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool MultiTabHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = strip_->horizontalScrollBar();
        // The vertical wheel moves the strip sideways: one notch up, usually 120, takes it from
        // 300 to 180.
        bar->setValue(std::clamp(bar->value() - wheel->angleDelta().y(), 0, bar->maximum()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MultiTabHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout type may change with the size, and with it the choice between text and icon.
    updateButtons();
}

void MultiTabHost::updateButtons() {
    const bool desktop = uikit::layoutTypeOf(this) == uikit::LayoutType::desktop;
    newTabButton_->setText(desktop ? uikit::tr2(frame_texts::newTab) : QString());
    closeAllButton_->setText(desktop ? uikit::tr2(frame_texts::closeAll) : QString());
    newTabButton_->setIcon(desktop ? QIcon() : style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    closeAllButton_->setIcon(desktop ? QIcon() : style()->standardIcon(QStyle::SP_DialogDiscardButton));
    // Set in both layouts, because outside the desktop one the buttons show an icon without text.
    newTabButton_->setToolTip(uikit::tr2(frame_texts::newTab));
    closeAllButton_->setToolTip(uikit::tr2(frame_texts::closeAll));
}

// Works in a fixed order: drop the pages of closed tabs, find a page for each new one, redraw the
// strip, then show the selected page. Calling it with nothing changed keeps all pages and only
// renews the strip.
void MultiTabHost::rebuild() {
    // Pages of closed tabs go; open tabs keep theirs.
    QSet<quint64> open;
    for (const TabEntry& t : tabs_.tabs()) open.insert(t.key);
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (!open.contains(it.key())) {
            // Leaves the stack now but is not deleted by that. If it was the current page, the
            // stack shows another until the selected one is set below.
            stack_->removeWidget(it.value());
            // Torn down on turns of its own (a timer's, not the posted events that follow this
            // turn), a part per turn when the page can: a large page's teardown would otherwise
            // add to the turn that shows and paints its successor.
            tearDownInSteps(it.value());
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    QList<QWidget*> taken;
    for (const TabEntry& t : tabs_.tabs()) {
        if (pages_.contains(t.key)) continue;
        const int number = t.number;
        QWidget* page = nullptr;
        // Only the first new tab gets the spare page; any further one is built on the spot.
        if (ahead_) {
            // The number has to be written before the pointer is dropped, as the page's close
            // callback reads it. The callback shares ownership, so the value outlives the reset.
            page = ahead_;
            *aheadNumber_ = number;
            ahead_ = nullptr;
            aheadNumber_.reset();
            taken << page;
        } else {
            page = builder_ ? builder_([this, number] { closeTab(number); }) : new QWidget;
            stack_->addWidget(page);
        }
        pages_.insert(t.key, page);
    }
    // The strip: one label per tab, in tab order, the selected one checked.
    while (QLayoutItem* item = stripLayout_->takeAt(0)) {
        // A click on one of these buttons may have led here, so the cell is deleted later; the
        // layout item itself can go at once.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto& list = tabs_.tabs();
    for (int i = 0; i < int(list.size()); ++i) {
        const int number = list[i].number;
        // A tab label: its close icon, then "Tab N".
        auto* cell = new QWidget(stripRow_);
        auto* cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(0);
        auto* close = new QToolButton(cell);
        close->setObjectName(QStringLiteral("tabClose%1").arg(number));
        close->setAutoRaise(true);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        auto* label = new QToolButton(cell);
        label->setObjectName(QStringLiteral("tabLabel%1").arg(number));
        label->setCheckable(true);
        label->setChecked(i == tabs_.selectedIndex());
        label->setAutoRaise(true);
        label->setText(uikit::tr2(frame_texts::tabPrefix) + uikit::formatCountOnScreen(number));
        cellLayout->addWidget(close);
        cellLayout->addWidget(label);
        connect(close, &QToolButton::clicked, this, [this, number] { closeTab(number); });
        // The position can be captured because every change of the tabs makes the strip anew.
        connect(label, &QToolButton::clicked, this, [this, i] { selectTab(i); });
        stripLayout_->addWidget(cell);
    }
    stripLayout_->addStretch(1);
    // Held back until every tab has its page and the strip is complete, yet sent before the page
    // is made current.
    for (QWidget* page : taken) emit pageTaken(page);
    // Read without a check, so tabs_ must hold at least one tab and a valid selected index here.
    const TabEntry& selected = list[size_t(tabs_.selectedIndex())];
    stack_->setCurrentWidget(pages_.value(selected.key));
    // If the spare page was just taken, this sets the timer for the next one.
    planPageAhead();
}

}  // namespace core
