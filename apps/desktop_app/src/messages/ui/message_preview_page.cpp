/*
 * Draws each state of the preview cubit: a header with the number of messages, one pane of the
 * stack below it, and a "Send" button that floats above them. render gets the state before as well
 * as the new one, because a toast or an alert dialog opens only when its text goes from empty to
 * filled. A click goes to sendPreviewMessages, and its result comes back as further states through
 * the same subscription.
 */
#include "messages/ui/message_preview_page.h"

#include "messages/ui/sms_texts.h"
#include "messages/ui/sms_tiles.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace messages {

namespace {
// The values are stack indexes, so the constructor must add the panes in this order.
enum PreviewPane { offlinePane = 0, loadingPane, listPane, emptyPane, failurePane };

QLabel* centredText(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
}  // namespace

MessagePreviewPage::MessagePreviewPage(std::unique_ptr<MessagePreviewCubit> cubit, Actions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("messagePreviewPage"));
    auto* column = new QVBoxLayout(this);
    uikit::PageHeaderBar::Options header;
    header.title = uikit::tr2(sms_texts::messagesPreview);
    // The app bar already offers the way back.
    header_ = new uikit::PageHeaderBar(header, this);
    column->addWidget(header_);
    body_ = new QWidget(this);
    stack_ = new QStackedLayout(body_);
    offline_ = centredText(body_, QStringLiteral("previewOffline"));
    uikit::bindText(offline_, sms_texts::needsInternet);
    stack_->addWidget(offline_);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), body_));
    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("previewList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listHost_ = new QWidget(scroll);
    list_ = new QVBoxLayout(listHost_);
    list_->setAlignment(Qt::AlignTop);
    list_->setContentsMargins(8, 8, 8, 80);  // room under the last card for the button
    list_->setSpacing(10);
    scroll->setWidget(listHost_);
    stack_->addWidget(scroll);
    auto* empty = uikit::statusMessageView(body_, true, uikit::StatusTextType::emptyOrNull,
                                           uikit::tr2(sms_texts::noOutstandingDues));
    empty->setObjectName(QStringLiteral("previewEmpty"));
    stack_->addWidget(empty);
    failure_ = smsFailureLabel(body_, QStringLiteral("previewFailure"));
    stack_->addWidget(failure_);
    column->addWidget(body_, 1);

    // The button is a child of the page but sits in no layout, so placeSendButton has to position
    // it by hand.
    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("sendPreviewButton"));
    send_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    uikit::bindText(send_, sms_texts::send);
    send_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 18px; padding: 8px 20px; "
                                        "font-weight: 600; } QPushButton:disabled { background: %2; }")
                             .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::secondaryText)));
    send_->setCursor(Qt::PointingHandCursor);
    send_->raise();
    connect(send_, &QPushButton::clicked, this, [this] { cubit_->sendPreviewMessages(); });

    auto previous = std::make_shared<MessagePreviewState>(MessagePreviewState{});
    previous->status = MessagePreviewStateStatus::initial;
    stateWatch_ = cubit_->subscribe([this, previous](const MessagePreviewState& state) {
        // The new state is stored before it is drawn, so a state that arrives while render runs is
        // compared with this one.
        const MessagePreviewState before = *previous;
        *previous = state;
        render(before, state);
    });
    // The default state has an empty message, so a message already in the cubit's state is toasted
    // at once.
    render(MessagePreviewState{}, cubit_->state());
    *previous = cubit_->state();
    uikit::onLanguageChanged(this, [this] { header_->titleLabel()->setText(uikit::tr2(sms_texts::messagesPreview)); });
}

void MessagePreviewPage::render(const MessagePreviewState& previous, const MessagePreviewState& state) {
    header_->setBadgeValue(double(state.messages.size()));
    if (state.messages != shown_) {
        // takeAt hands over the layout item, which doesn't own its widget, so both are deleted
        // here.
        while (QLayoutItem* item = list_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        shown_ = state.messages;
        for (const SmsPreviewMessage& message : shown_) list_->addWidget(new MessagePreviewTile(message, listHost_));
    }
    // The order decides: offline beats every status, loading hides the list, and messages beat a
    // failure. A failed send with 3 messages therefore returns to the list, while a failed load
    // with none shows the failure text.
    if (!state.online) {
        stack_->setCurrentIndex(offlinePane);
    } else if (state.status == MessagePreviewStateStatus::loading) {
        stack_->setCurrentIndex(loadingPane);
    } else if (!state.messages.isEmpty()) {
        stack_->setCurrentIndex(listPane);
    } else if (state.status == MessagePreviewStateStatus::failure) {
        failure_->setText(!state.message.isEmpty() ? state.message : state.alert.message);
        stack_->setCurrentIndex(failurePane);
    } else {
        stack_->setCurrentIndex(emptyPane);
    }
    send_->setVisible(state.online);
    // sending() is not part of the state, so the button notices a change of it only when the cubit
    // emits.
    send_->setEnabled(state.status != MessagePreviewStateStatus::loading && !cubit_->sending());
    placeSendButton();
    // A message that stays filled across several states is toasted once; it must become empty
    // before another can show.
    if (previous.message.isEmpty() && !state.message.isEmpty()) {
        const bool good = state.status == MessagePreviewStateStatus::success;
        uikit::showStatusToast(this, state.message, std::nullopt,
                               good ? uikit::ScaffoldStatus::success : uikit::ScaffoldStatus::error);
    }
    if (previous.alert.isEmpty() && !state.alert.isEmpty()) {
        // The callback holds a copy of the action instead of the page, so it doesn't depend on the
        // page still being there.
        std::function<void()> open = actions_.openPurchaseSms;
        uikit::StatusAlert alert = state.alert.withActionLabel(uikit::tr2(sms_texts::buySmsPackage)).withOnClose([open] {
            if (open) open();
        });
        uikit::showStatusAlertDialog(alert, this);
    }
}

void MessagePreviewPage::placeSendButton() {
    send_->adjustSize();
    // The offset is a share of the free space: a page 1000 wide with a button 100 wide gives 900 *
    // 0.975, cut to 877. If the button is wider than the page the result is negative, and qMax
    // holds it at 0.
    const int x = int((width() - send_->width()) * 0.975);
    const int y = int((height() - send_->height()) * 0.95);
    send_->move(qMax(0, x), qMax(0, y));
    send_->raise();
}

void MessagePreviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSendButton();
}

}  // namespace messages
