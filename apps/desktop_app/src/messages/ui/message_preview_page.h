#pragma once
// "/sms_preview": the composed due messages, one card each, and the "Send" button over them
// (hidden offline, disabled while loading or sending).
#include "core/foundation/page_state.h"
#include "messages/state/message_preview_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace uikit {
class PageHeaderBar;
}

namespace messages {

class MessagePreviewPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> openPurchaseSms;  // "Buy SMS Package" of the alert dialogs
    };
    MessagePreviewPage(std::unique_ptr<MessagePreviewCubit> cubit, Actions actions, QWidget* parent = nullptr);
    MessagePreviewCubit* cubit() const { return cubit_.get(); }
    QPushButton* sendButton() const { return send_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(const MessagePreviewState& previous, const MessagePreviewState& state);
    void placeSendButton();

    core::PageState<MessagePreviewCubit> cubit_;
    Actions actions_;
    core::Subscription stateWatch_;
    uikit::PageHeaderBar* header_;
    QWidget* body_;
    QStackedLayout* stack_;
    QLabel* offline_;
    QLabel* failure_;
    QWidget* listHost_;
    QVBoxLayout* list_;
    QPushButton* send_;
    QList<SmsPreviewMessage> shown_;
};

}  // namespace messages
