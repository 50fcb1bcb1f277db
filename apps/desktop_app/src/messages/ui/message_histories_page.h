#pragma once
// "/sms_histories": two tabs, the messages sent and the bundles bought, as grids of cards
// (two columns on a desktop-wide window, else one).
#include "core/foundation/page_state.h"
#include "messages/state/message_histories_cubit.h"
#include "uikit/dates.h"

#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QStackedLayout;
class QTabWidget;

namespace messages {

// One tab: progress, the empty view, the failure text or the grid.
class SmsHistoryTab : public QWidget {
    Q_OBJECT
public:
    explicit SmsHistoryTab(const QString& name, QWidget* parent = nullptr);
    // Replaces the cards (the tab owns them).
    void setCards(QList<QWidget*> cards);
    void showLoading();
    void showFailure(const QString& text);
    void showCards();
    int columnCount() const { return columns_; }
    QList<QWidget*> cards() const { return cards_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QStackedLayout* stack_;
    QLabel* failure_;
    QWidget* gridHost_;
    QGridLayout* grid_;
    QList<QWidget*> cards_;
    int columns_ = 0;
};

// The sent messages, one `SentSmsTile` each.
class SentSmsTab : public SmsHistoryTab {
public:
    explicit SentSmsTab(QWidget* parent = nullptr);
    void showItems(const QList<SmsHistoryItem>& items, uikit::DateType dateType);
};

// The SMS purchases, one `PurchasedSmsTile` each.
class PurchasedSmsTab : public SmsHistoryTab {
public:
    explicit PurchasedSmsTab(QWidget* parent = nullptr);
    void showItems(const QList<SmsPurchaseHistoryItem>& items, uikit::DateType dateType);
};

class MessageHistoriesPage : public QWidget {
    Q_OBJECT
public:
    MessageHistoriesPage(std::unique_ptr<MessageHistoriesCubit> cubit, uikit::DateType dateType,
                         QWidget* parent = nullptr);
    MessageHistoriesCubit* cubit() const { return cubit_.get(); }
    QTabWidget* tabs() const { return tabs_; }
    SentSmsTab* sentTab() const { return sent_; }
    PurchasedSmsTab* purchasedTab() const { return purchased_; }

private:
    void render(const MessageHistoriesState& state);

    core::PageState<MessageHistoriesCubit> cubit_;
    uikit::DateType dateType_;
    core::Subscription stateWatch_;
    QStackedLayout* stack_;
    QTabWidget* tabs_;
    SentSmsTab* sent_;
    PurchasedSmsTab* purchased_;
    std::optional<QList<SmsHistoryItem>> shownSent_;
    std::optional<QList<SmsPurchaseHistoryItem>> shownPurchases_;
};

}  // namespace messages
