#include "messages/ui/message_histories_page.h"

#include "messages/ui/sms_texts.h"
#include "messages/ui/sms_tiles.h"
#include "uikit/cards.h"
#include "uikit/layout.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/tile_columns.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace messages {

namespace {
// The values are stack indexes and must follow the order of the addWidget calls in the
// SmsHistoryTab constructor.
enum TabPane { tabLoading = 0, tabEmpty, tabFailure, tabGrid };
}

SmsHistoryTab::SmsHistoryTab(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    auto* empty = new uikit::EmptyRecordsView(false, std::nullopt, this);
    empty->setObjectName(QStringLiteral("historyEmpty"));
    stack_->addWidget(empty);
    failure_ = smsFailureLabel(this, QStringLiteral("historyFailure"));
    stack_->addWidget(failure_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    gridHost_ = new QWidget(scroll);
    grid_ = new QGridLayout(gridHost_);
    grid_->setAlignment(Qt::AlignTop);
    grid_->setSpacing(16);
    scroll->setWidget(gridHost_);
    stack_->addWidget(scroll);
}

// Deletes the old cards, so pointers taken earlier from cards() dangle after this call. It doesn't
// switch the pane; showCards does that and must come after, since it looks at the new list.
void SmsHistoryTab::setCards(QList<QWidget*> cards) {
    qDeleteAll(cards_);
    cards_ = std::move(cards);
    for (QWidget* card : std::as_const(cards_)) card->setParent(gridHost_);
    // Zero matches no layout, so place lays out the new cards even if the window still has, say, 2
    // columns.
    columns_ = 0;
    place();
}

void SmsHistoryTab::showLoading() { stack_->setCurrentIndex(tabLoading); }

void SmsHistoryTab::showFailure(const QString& text) {
    failure_->setText(text);
    stack_->setCurrentIndex(tabFailure);
}

void SmsHistoryTab::showCards() { stack_->setCurrentIndex(cards_.isEmpty() ? tabEmpty : tabGrid); }

void SmsHistoryTab::place() {
    const int columns = uikit::layoutTypeOf(this) == uikit::LayoutType::desktop ? 2 : 1;
    // A resize within the same column count stops here; the grid is laid again only when the count
    // goes from 1 to 2 or back, or after setCards.
    if (columns == columns_) return;
    columns_ = columns;
    uikit::layTilesInColumns(grid_, cards_, columns, 2);
    for (QWidget* card : std::as_const(cards_)) card->show();
}

void SmsHistoryTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

MessageHistoriesPage::MessageHistoriesPage(std::unique_ptr<MessageHistoriesCubit> cubit, uikit::DateType dateType,
                                           QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), dateType_(dateType) {
    setObjectName(QStringLiteral("messageHistoriesPage"));
    stack_ = new QStackedLayout(this);
    stack_->addWidget(smsOfflineLabel(this, QStringLiteral("historiesOffline")));
    auto* card = new uikit::AccentCard(this);
    card->contentLayout()->setContentsMargins(8, 8, 8, 8);
    tabs_ = new QTabWidget(card);
    tabs_->setObjectName(QStringLiteral("historyTabs"));
    sent_ = new SentSmsTab(tabs_);
    purchased_ = new PurchasedSmsTab(tabs_);
    tabs_->addTab(sent_, uikit::tr2(sms_texts::sendSms));
    tabs_->addTab(purchased_, uikit::tr2(sms_texts::purchasedSms));
    card->contentLayout()->addWidget(tabs_);
    stack_->addWidget(card);
    uikit::onLanguageChanged(this, [this] {
        tabs_->setTabText(0, uikit::tr2(sms_texts::sendSms));
        tabs_->setTabText(1, uikit::tr2(sms_texts::purchasedSms));
        shownSent_.reset();
        shownPurchases_.reset();
        render(cubit_->state());
    });
    stateWatch_ = cubit_->subscribe([this](const MessageHistoriesState& state) { render(state); });
    render(cubit_->state());
}

SentSmsTab::SentSmsTab(QWidget* parent) : SmsHistoryTab(QStringLiteral("SentSmsTab"), parent) {}

void SentSmsTab::showItems(const QList<SmsHistoryItem>& items, uikit::DateType dateType) {
    QList<QWidget*> cards;
    for (const SmsHistoryItem& item : items) cards << new SentSmsTile(item, dateType);
    setCards(cards);
}

PurchasedSmsTab::PurchasedSmsTab(QWidget* parent) : SmsHistoryTab(QStringLiteral("PurchasedSmsTab"), parent) {}

void PurchasedSmsTab::showItems(const QList<SmsPurchaseHistoryItem>& items, uikit::DateType dateType) {
    QList<QWidget*> cards;
    for (const SmsPurchaseHistoryItem& item : items) cards << new PurchasedSmsTile(item, dateType);
    setCards(cards);
}

void MessageHistoriesPage::render(const MessageHistoriesState& state) {
    stack_->setCurrentIndex(state.online ? 1 : 0);
    if (!state.online) return;
    if (shownSent_ != state.sentMessages) {
        shownSent_ = state.sentMessages;
        sent_->showItems(state.sentMessages, dateType_);
    }
    if (shownPurchases_ != state.purchases) {
        shownPurchases_ = state.purchases;
        purchased_->showItems(state.purchases, dateType_);
    }
    for (SmsHistoryTab* tab : std::initializer_list<SmsHistoryTab*>{sent_, purchased_}) {
        if (state.status == MessageHistoriesStateStatus::loading)
            tab->showLoading();
        else if (state.status == MessageHistoriesStateStatus::failure)
            tab->showFailure(state.message);
        else
            tab->showCards();
    }
}

}  // namespace messages
