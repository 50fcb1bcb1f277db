#pragma once
// Several sales side by side, each in a numbered tab whose page stays alive while it is open.
#include "core/frame/sale_tabs.h"

#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace core {

class MultiTabHost : public QWidget {
    Q_OBJECT
public:
    // Given the close action of one tab, builds that tab's page (the host owns it).
    using PageBuilder = std::function<QWidget*(std::function<void()> closeThisTab)>;
    static constexpr int kNewTabDelayMs = 250;
    static constexpr int kStripStep = 200;

    MultiTabHost(PageBuilder builder, int maxTabs = 9, QWidget* parent = nullptr);

    const SaleTabList& tabList() const { return tabs_; }
    QWidget* currentPage() const;
    QWidget* pageOfTab(int number) const;

    // Keeps one page built ahead, kPageAheadDelayMs after the host last opened or closed a tab,
    // for the next tab that opens (a saved tab's successor): the build then falls between the
    // cashier's keys instead of into the turn after a save.
    static constexpr int kPageAheadDelayMs = 1000;
    void buildPagesAhead();
    bool hasPageAhead() const { return ahead_ != nullptr; }
    // True while the builder makes the page built ahead (hidden until a tab takes it).
    bool isBuildingAhead() const { return buildingAhead_; }

    // Presses closer together than kNewTabDelayMs add one tab.
    void requestNewTab();
    // What the pending timer does when it fires (public for tests that drive time themselves).
    void addPendingTab();
    bool hasPendingTab() const { return newTabTimer_.isActive(); }
    void closeTab(int number);
    void closeAll();
    void selectTab(int index);
    void scrollNavigationBar(bool forward);
    int stripScrollValue() const;

signals:
    // After the cashier chose, opened or closed a tab: the page now shown (the strip's buttons
    // are rebuilt, so the focus they held is gone and the page takes it).
    void pageShown(QWidget* page);
    // A page was built ahead; later it becomes a tab's (before that tab is shown).
    void pageBuiltAhead(QWidget* page);
    void pageTaken(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void updateButtons();
    void buildPageAhead();
    void planPageAhead();

    PageBuilder builder_;
    SaleTabList tabs_;
    QMap<quint64, QWidget*> pages_;
    QTimer newTabTimer_;
    bool pagesAhead_ = false;
    bool buildingAhead_ = false;
    QTimer aheadTimer_;
    QPointer<QWidget> ahead_;
    // The tab number the page built ahead closes, once it is a tab's.
    std::shared_ptr<int> aheadNumber_;
    QScrollArea* strip_ = nullptr;
    QWidget* stripRow_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QPushButton* newTabButton_ = nullptr;
    QPushButton* closeAllButton_ = nullptr;
};

}  // namespace core
