/*
 * Builds the cards for a due message, a sent message and a bought bundle, with the label helpers
 * they share. A card lays out its model's fields once, in its constructor, and has no way to take
 * new data later. Text with a translated part goes through bindComputed, which computes it again
 * on a language change, while plain data such as a party's name is set once. Long messages sit in
 * an ElidedTextLabel, which works out its visible lines again at each resize.
 */
#include "messages/ui/sms_tiles.h"

#include "messages/data/payment_gateway_repository.h"
#include "messages/ui/sms_texts.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QTextLayout>

namespace messages {

namespace {

// `weight` is on Qt 6's scale, where 400 is normal and 500 medium. The grey is written into the
// style sheet once, when the label is built.
QLabel* textLabel(const QString& text, int pointSize, int weight, QWidget* parent, const QString& name,
                  bool grey = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    if (grey) label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    return label;
}

}  // namespace

// `text` is kept and called again later, so it must capture copies, not references to a
// constructor's arguments.
void bindComputed(QLabel* label, std::function<QString()> text) {
    label->setText(text());
    uikit::onLanguageChanged(label, [label, text] { label->setText(text()); });
}

QLabel* smsOfflineLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    uikit::bindText(label, sms_texts::needsInternet);
    return label;
}

// Starts without text; the screen sets the failure's message when there is one.
QLabel* smsFailureLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::error)));
    return label;
}

namespace {

// "label: value", re-read on a language change.
QLabel* labelledValue(const uikit::Tx& label, const QString& value, int pointSize, QWidget* parent,
                      const QString& name) {
    auto* out = textLabel(QString(), pointSize, 400, parent, name);
    bindComputed(out, [label, value] { return uikit::tr2(label) + QStringLiteral(": ") + value; });
    return out;
}

// The margins go left, top, right, bottom: 12 at the sides, 10 above and below.
void padCard(uikit::AccentCard* card) { card->contentLayout()->setContentsMargins(12, 10, 12, 10); }

// A message's text in grey at 12 points, cut after `lines` lines.
ElidedTextLabel* greyMessageText(const QString& message, int lines, QWidget* parent, const QString& name) {
    auto* text = new ElidedTextLabel(message, lines, parent);
    text->setObjectName(name);
    QFont font = text->font();
    font.setPointSize(12);
    text->setFont(font);
    // The label's constructor set its limit with the default font, so it is set again for the 12
    // point one. With a line spacing of 15 pixels, 6 lines give 6 * 15 + 2 = 92.
    text->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    return text;
}

}  // namespace

// Qt's own wrapping is off because relayout puts the line breaks into the text itself. The label
// holds the full text until its first resize, and the tooltip keeps it readable after a cut.
// `lines` must be at least 1, or relayout never reaches its last line.
ElidedTextLabel::ElidedTextLabel(QString text, int lines, QWidget* parent)
    : QLabel(parent), full_(std::move(text)), lines_(lines) {
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setToolTip(full_);
    setMaximumHeight(fontMetrics().lineSpacing() * lines_ + 2);
    setText(full_);
}

void ElidedTextLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    relayout();
}

void ElidedTextLabel::relayout() {
    // The floor of 40 pixels keeps the line breaking workable while the label has little or no
    // width.
    const int width = qMax(40, contentsRect().width());
    const QFontMetrics metrics(font());
    QTextLayout layout(full_, font());
    layout.beginLayout();
    QStringList shown;
    bool cut = false;
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the line's start and length are read, since it decides
        // where the line ends.
        line.setLineWidth(width);
        const QString part = full_.mid(line.textStart(), line.textLength());
        // The last allowed line takes all the text that is left. It is cut if that text is wider
        // than the label or still holds a line break; simplified() first folds breaks and runs of
        // spaces, so the ellipsis is placed on a single line. With 2 lines and a text that needs
        // 4, the second line starts with its own words and ends in the ellipsis.
        if (n == lines_ - 1) {
            const QString rest = full_.mid(line.textStart());
            cut = metrics.horizontalAdvance(rest) > width || rest.contains(u'\n');
            shown << (cut ? metrics.elidedText(rest.simplified(), Qt::ElideRight, width) : rest);
            break;
        }
        shown << part.trimmed();
    }
    layout.endLayout();
    const QString text = shown.join(u'\n');
    // Setting a text can trigger a new layout and so another resize. Skipping an unchanged text
    // ends that circle.
    if (text != QLabel::text()) setText(text);
}

MessagePreviewTile::MessagePreviewTile(const SmsPreviewMessage& message, QWidget* parent)
    : uikit::AccentCard(parent) {
    setObjectName(QStringLiteral("messagePreviewTile"));
    padCard(this);
    auto* column = contentLayout();
    column->addWidget(textLabel(message.partyName, 14, 500, this, QStringLiteral("previewPartyName")));
    column->addWidget(labelledValue(sms_texts::mobile, message.to, 12, this, QStringLiteral("previewMobile")));
    // Up to 10 lines, and no fixed height on this card, unlike the two history cards.
    auto* text = greyMessageText(message.message, 10, this, QStringLiteral("previewMessage"));
    column->addWidget(text);
}

QString smsHistoryDateText(qint64 msSinceEpoch, uikit::DateType dateType) {
    return uikit::formatDateByType(uikit::currentLocale(), QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime(),
                                   dateType);
}

SentSmsTile::SentSmsTile(const SmsHistoryItem& item, uikit::DateType dateType, QWidget* parent)
    : uikit::AccentCard(parent) {
    setObjectName(QStringLiteral("sentSmsTile"));
    // The fixed height makes these cards equally tall whatever the message's length. The message
    // below has the stretch, so it takes the room between the top row and the phone.
    setFixedHeight(120);
    padCard(this);
    auto* top = new QHBoxLayout();
    top->addWidget(textLabel(item.partyName, 14, 500, this, QStringLiteral("sentPartyName")), 1);
    top->addWidget(labelledValue(sms_texts::date, smsHistoryDateText(item.sentDate, dateType), 12, this,
                                 QStringLiteral("sentDate")));
    contentLayout()->addLayout(top);
    auto* text = greyMessageText(item.textMessage, 6, this, QStringLiteral("sentMessage"));
    contentLayout()->addWidget(text, 1);
    auto* phone = labelledValue(sms_texts::mobile, item.partyPhone, 10, this, QStringLiteral("sentMobile"));
    phone->setAlignment(Qt::AlignRight);
    contentLayout()->addWidget(phone);
}

PurchasedSmsTile::PurchasedSmsTile(const SmsPurchaseHistoryItem& item, uikit::DateType dateType, QWidget* parent)
    : uikit::AccentCard(parent) {
    setObjectName(QStringLiteral("purchasedSmsTile"));
    setFixedHeight(120);
    padCard(this);
    // One row of the card: the left widget takes the spare width, which pushes the right one to
    // the edge.
    auto row = [this](QWidget* left, QWidget* right) {
        auto* line = new QHBoxLayout();
        line->addWidget(left, 1);
        line->addWidget(right);
        contentLayout()->addLayout(line);
    };
    // trxDate is in seconds and smsHistoryDateText takes milliseconds, hence the factor:
    // 1700000000 becomes 1700000000000. The sent date of SentSmsTile is passed on unscaled.
    row(textLabel(item.smsPackage, 14, 500, this, QStringLiteral("purchasedPackage")),
        labelledValue(sms_texts::date, smsHistoryDateText(item.trxDate * 1000, dateType), 12, this,
                      QStringLiteral("purchasedDate")));
    auto* amount = textLabel(QString(), 12, 400, this, QStringLiteral("purchasedAmount"));
    // A copy for the lambda, which runs again on a language change, when `item` may no longer
    // exist. trxId below is copied for the same reason.
    const QString amountText = plainDecimalText(item.trxAmount);
    bindComputed(amount, [amountText] {
        return uikit::tr2(sms_texts::trxAmount) + amountText + uikit::tr2(sms_texts::tk);
    });
    row(amount, labelledValue(sms_texts::paymentMethod, item.subscriberPaymentMethod, 12, this,
                              QStringLiteral("purchasedMethod")));
    auto* trx = textLabel(QString(), 12, 400, this, QStringLiteral("purchasedTrxId"));
    const QString trxId = item.trxId;
    bindComputed(trx, [trxId] { return uikit::tr2(sms_texts::trxId) + trxId; });
    row(trx, labelledValue(sms_texts::mobile, item.payerMobile, 12, this, QStringLiteral("purchasedMobile")));
    // Takes the height left over, so the three rows stay together at the top.
    contentLayout()->addStretch(1);
}

}  // namespace messages
