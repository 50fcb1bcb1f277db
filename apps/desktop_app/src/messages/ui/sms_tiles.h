#pragma once
// The cards of the SMS screens: a due message, a sent message and a bought bundle.
#include "messages/data/sms_models.h"
#include "uikit/cards.h"
#include "uikit/dates.h"

#include <QLabel>

#include <functional>

namespace messages {

// Sets the label's text now and again on every language change.
void bindComputed(QLabel* label, std::function<QString()> text);

// A failure's text in red, centred and wrapped, for a screen's failure pane.
QLabel* smsFailureLabel(QWidget* parent, const QString& name);
// "Needs internet", centred, for a screen's offline pane.
QLabel* smsOfflineLabel(QWidget* parent, const QString& name);

// A label that shows at most `lines` lines of its text and ends a longer text with an ellipsis.
class ElidedTextLabel : public QLabel {
public:
    ElidedTextLabel(QString text, int lines, QWidget* parent = nullptr);
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    QString full_;
    int lines_;
};

class MessagePreviewTile : public uikit::AccentCard {
    Q_OBJECT
public:
    explicit MessagePreviewTile(const SmsPreviewMessage& message, QWidget* parent = nullptr);
};

class SentSmsTile : public uikit::AccentCard {
    Q_OBJECT
public:
    SentSmsTile(const SmsHistoryItem& item, uikit::DateType dateType, QWidget* parent = nullptr);
};

class PurchasedSmsTile : public uikit::AccentCard {
    Q_OBJECT
public:
    PurchasedSmsTile(const SmsPurchaseHistoryItem& item, uikit::DateType dateType, QWidget* parent = nullptr);
};

// The shown date of a history: milliseconds (sent) or seconds (bought) since the epoch, in local time.
QString smsHistoryDateText(qint64 msSinceEpoch, uikit::DateType dateType);

}  // namespace messages
