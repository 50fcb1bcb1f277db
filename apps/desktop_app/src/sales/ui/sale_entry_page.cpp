#include "sales/ui/sale_entry_page.h"

#include "core/frame/multi_tab_host.h"

#include "uikit/dialogs.h"
#include "uikit/searchable_dropdown.h"
#include "vouchers/entry/ui/busy_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sales {

SaleEntryPage::SaleEntryPage(std::unique_ptr<SaleEntryPageCubit> cubit, TabFactory makeTab, Options options,
                             QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      makeTab_(std::move(makeTab)),
      options_(std::move(options)) {
    setObjectName(QStringLiteral("saleEntryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    auto* waiting = new QWidget(stack_);
    auto* waitingLayout = new QVBoxLayout(waiting);
    QProgressBar* busy = vouchers::entry::busyBar(waiting, QStringLiteral("saleEntryBusy"));
    busy_ = busy;
    // Said in place of the indicator when a read the page needs failed.
    failure_ = new QLabel(waiting);
    failure_->setObjectName(QStringLiteral("saleEntryFailure"));
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    failure_->hide();
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(busy);
    waitingLayout->addWidget(failure_);
    waitingLayout->addStretch(1);
    stack_->addWidget(waiting);
    watch_ = cubit_->subscribe([this](const SaleEntryPageState& s) { follow(s); });
    follow(cubit_->state());
    // Only fields the cashier types into: a hidden page hands its focus on to its buttons.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now) &&
            (qobject_cast<QLineEdit*>(now) || qobject_cast<QComboBox*>(now) || qobject_cast<QPlainTextEdit*>(now)))
            lastFocus_ = now;
    });
}

SaleEntryTabFrame* SaleEntryPage::currentTab() const {
    if (single_) return single_;
    if (host_) return qobject_cast<SaleEntryTabFrame*>(host_->currentPage());
    return nullptr;
}

bool SaleEntryPage::hasOpenSale() const { return openCartCount() > 0; }

int SaleEntryPage::openCartCount() const {
    // The single tab is among the tracked ones.
    int carts = 0;
    for (const QPointer<SaleEntryTabFrame>& tab : tabs_)
        if (tab && !tab->cubit().state().lines.empty()) ++carts;
    return carts;
}

void SaleEntryPage::setAsideUntilUse() { aside_ = true; }

void SaleEntryPage::renewForUse() {
    if (!aside_) return;
    aside_ = false;
    renewed_ = true;
    if (single_) single_->cubit().renewForUse();
    // The page the host holds for the next tab stays set aside until that tab opens.
    if (host_)
        for (const core::TabEntry& t : host_->tabList().tabs())
            if (auto* tab = qobject_cast<SaleEntryTabFrame*>(host_->pageOfTab(t.number))) tab->cubit().renewForUse();
}

void SaleEntryPage::restoreFocus() {
    if (renewed_) {
        renewed_ = false;
        // As a fresh page's first tab takes it once out of loading.
        if (SaleEntryTabFrame* tab = currentTab()) tab->focusEntry();
        return;
    }
    if (lastFocus_ && lastFocus_->isVisible() && lastFocus_->isEnabled()) {
        // A picker's list waits for the next key instead of opening over the fields by itself.
        for (QWidget* up = lastFocus_->parentWidget(); up && up != this; up = up->parentWidget())
            if (auto* picker = qobject_cast<uikit::SearchableDropdown*>(up); picker && picker->lineEdit() == lastFocus_) {
                picker->focusWithoutList(Qt::OtherFocusReason);
                // The half-typed search goes on with the next key, after the field's select-all.
                QTimer::singleShot(0, lastFocus_, [edit = QPointer<QWidget>(lastFocus_)] {
                    if (auto* line = qobject_cast<QLineEdit*>(edit.data()); line && line->hasFocus()) line->end(false);
                });
                return;
            }
        lastFocus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (SaleEntryTabFrame* tab = currentTab(); tab && tab->focusTarget()) tab->focusTarget()->setFocus();
}

SaleEntryTabFrame* SaleEntryPage::track(SaleEntryTabFrame* tab) {
    if (!tab) return nullptr;
    tab->setPageState(cubit_->state());
    tabs_.emplace_back(tab);
    return tab;
}

void SaleEntryPage::follow(const SaleEntryPageState& state) {
    if (state.status == SaleEntryStatus::failure) {
        if (built_ || aside_) return;
        stack_->setCurrentIndex(0);
        busy_->hide();
        if (!state.alert.message.isEmpty()) {
            failure_->setText(state.alert.message);
            failure_->show();
            uikit::showStatusAlertDialog(state.alert, this);
        }
        return;
    }
    if (state.status == SaleEntryStatus::loading) {
        if (!built_) stack_->setCurrentIndex(0);
        return;
    }
    if (!built_) {
        built_ = true;
        if (options_.editing || !options_.multiTab) {
            std::function<void()> replace = options_.replaceAfterSave;
            single_ = track(makeTab_(
                state,
                [replace](const Sale&) {
                    if (replace) replace();
                },
                aside_));
            if (single_) stack_->addWidget(single_);
        } else {
            host_ = new core::MultiTabHost(
                [this](std::function<void()> closeThisTab) -> QWidget* {
                    // A saved tab closes; the host keeps or opens the others.
                    // The page's first tab while the page waits aside, or the next sale's.
                    const bool ahead = aside_ || (host_ && host_->isBuildingAhead());
                    return track(makeTab_(
                        cubit_->state(),
                        [closeThisTab](const Sale&) {
                            if (closeThisTab) closeThisTab();
                        },
                        ahead));
                },
                9, stack_);
            // The shown tab's entry takes the focus, so its shortcuts and typing answer at once.
            connect(host_, &core::MultiTabHost::pageShown, this, [](QWidget* page) {
                if (auto* tab = qobject_cast<SaleEntryTabFrame*>(page)) tab->focusEntry();
            });
            // The next sale's tab waits built (a save's successor then costs its show alone).
            connect(host_, &core::MultiTabHost::pageBuiltAhead, this, [](QWidget* page) {
                if (auto* tab = qobject_cast<SaleEntryTabFrame*>(page)) tab->cubit().setAsideUntilUse();
            });
            connect(host_, &core::MultiTabHost::pageTaken, this, [](QWidget* page) {
                if (auto* tab = qobject_cast<SaleEntryTabFrame*>(page)) tab->cubit().renewForUse();
            });
            host_->buildPagesAhead();
            stack_->addWidget(host_);
        }
        stack_->setCurrentIndex(1);
        if (aside_) {
            for (const QPointer<SaleEntryTabFrame>& tab : tabs_)
                if (tab) tab->cubit().setAsideUntilUse();
            // Polished and laid out now, hidden, so that taking the page costs its show and paint alone.
            ensurePolished();
            if (QLayout* own = layout()) own->activate();
        }
        return;
    }
    for (const QPointer<SaleEntryTabFrame>& tab : tabs_)
        if (tab) tab->setPageState(state);
}

}  // namespace sales
