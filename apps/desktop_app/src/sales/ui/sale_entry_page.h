#pragma once
// The "sale_entry" page: a progress indicator until the page's lists are ready, then one tab
// (editing a sale, or several tabs turned off) or the tab host with up to nine tabs.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_page_cubit.h"
#include "sales/ui/sale_entry_tab_frame.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedWidget;

namespace core {
class MultiTabHost;
}

class QLabel;

namespace sales {

class SaleEntryPage : public QWidget {
    Q_OBJECT
public:
    // Makes a tab over the ready page; `onSaved` runs after each successful save of that tab.
    // `ahead`: the tab waits hidden for its use, so it may be built in steps on idle turns.
    using TabFactory = std::function<SaleEntryTabFrame*(const SaleEntryPageState& page,
                                                        std::function<void(const Sale&)> onSaved, bool ahead)>;

    struct Options {
        bool multiTab = false;
        bool editing = false;
        // Single tab: replaces the page by a fresh one after a save.
        std::function<void()> replaceAfterSave;
    };

    SaleEntryPage(std::unique_ptr<SaleEntryPageCubit> cubit, TabFactory makeTab, Options options,
                  QWidget* parent = nullptr);

    core::MultiTabHost* tabHost() const { return host_; }
    // The tab on screen (none while loading).
    SaleEntryTabFrame* currentTab() const;
    // True while a tab holds a cart line: a sale the cashier has begun.
    bool hasOpenSale() const;
    // How many of its tabs hold lines.
    int openCartCount() const;
    // Shown again after a visit to another page: the field the cashier was in takes the focus
    // back (else the tab's scan field), so what is typed next is not lost.
    void restoreFocus();

    // Built hidden ahead of its use: its tabs hold no stored invoice numbers while it waits, a
    // failed read alerts nobody (the page is dropped when taken), and its first tab is polished
    // and laid out once built, so that the opening costs its show and paint alone.
    void setAsideUntilUse();
    bool isSetAside() const { return aside_; }
    // Set aside and its first tab built (its lists arrived): it can be taken as it is.
    bool isBuiltAhead() const { return aside_ && built_; }
    // Taken for use: each open tab's number and date as of now, the stored invoice numbers read
    // again; the shown tab's entry takes the focus as a fresh page's does.
    void renewForUse();

private:
    void follow(const SaleEntryPageState& state);
    SaleEntryTabFrame* track(SaleEntryTabFrame* tab);

    core::PageState<SaleEntryPageCubit> cubit_;
    TabFactory makeTab_;
    Options options_;
    QStackedWidget* stack_ = nullptr;
    QWidget* busy_ = nullptr;
    QLabel* failure_ = nullptr;
    core::MultiTabHost* host_ = nullptr;
    QPointer<SaleEntryTabFrame> single_;
    std::vector<QPointer<SaleEntryTabFrame>> tabs_;
    core::Subscription watch_;
    bool built_ = false;
    bool aside_ = false;
    bool renewed_ = false;
    QPointer<QWidget> lastFocus_;
};

}  // namespace sales
