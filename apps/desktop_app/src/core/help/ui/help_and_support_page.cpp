/*
 * Builds the help page, with its picture and support number, and the terms dialog that covers a
 * whole window. The page is assembled once, and its translated texts follow the language through
 * uikit bindings. The dialog is a child widget laid over its window rather than a window of its
 * own: open() creates and shows it, an event filter keeps it as large as the window, and its close
 * button hides it, reports back and schedules its deletion.
 */
#include "core/help/ui/help_and_support_page.h"

#include "core/help/ui/help_texts.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// Measures with the label's own font, so the cut matches what the label draws. Text wider than
// `width` pixels loses its end to an ellipsis.
QString elidedLine(QLabel* label, const QString& text, int width) {
    return label->fontMetrics().elidedText(text, Qt::ElideRight, width);
}

}  // namespace

QString supportPhoneNumber() {
    // Trimmed first, so a variable holding nothing but spaces counts as unset and the built-in
    // number is used.
    const QString configured = qEnvironmentVariable("BRIVANO_SUPPORT_PHONE").trimmed();
    return configured.isEmpty() ? QStringLiteral("+8809612345678") : configured;
}

HelpAndSupportContent::HelpAndSupportContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpAndSupportContent"));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* picture = new uikit::FittedPicture(QStringLiteral("packages/uikit/assets/images/help_desk.svg"), 0, this);
    picture->setObjectName(QStringLiteral("helpDeskPicture"));
    // The picture and the card below have the same fixed width of 320, so their edges line up when
    // both are centred.
    picture->setFixedSize(320, 240);
    column->addWidget(picture, 0, Qt::AlignHCenter);

    auto* card = new QFrame(this);
    card->setFrameShape(QFrame::StyledPanel);
    card->setFixedWidth(320);
    auto* cardColumn = new QVBoxLayout(card);
    auto* emergency = new QLabel(card);
    emergency->setObjectName(QStringLiteral("emergencyText"));
    emergency->setWordWrap(true);
    // Room for two lines of the label's font: with a line spacing of 16 pixels the limit is 32. A
    // longer translation is cut off, not given more height.
    emergency->setMaximumHeight(emergency->fontMetrics().lineSpacing() * 2);
    uikit::bindText(emergency, help_texts::emergencyOnly);
    auto* mobile = new QLabel(card);
    mobile->setObjectName(QStringLiteral("supportPhone"));
    // This line is not a plain bindText because it joins a translated word with the number. The
    // whole text is put together and elided again for a new language, as the width of the word
    // changes with it.
    uikit::onLanguageChanged(mobile, [mobile] {
        mobile->setText(
            elidedLine(mobile, uikit::tr2(help_texts::mobile) + QStringLiteral(": ") + supportPhoneNumber(), 290));
    });
    cardColumn->addWidget(emergency);
    cardColumn->addWidget(mobile);
    column->addWidget(card, 0, Qt::AlignHCenter);
}

HelpAndSupportPage::HelpAndSupportPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpAndSupportPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new HelpAndSupportContent(this));
}

// The paragraphs are separated by blank lines inside a single string, and the label that shows it
// wraps the rest to its width.
QString TermsAndConditionsDialog::termsText() {
    return QStringLiteral(
        "These Terms and Conditions constitute a legally binding agreement made between you, whether personally or on "
        "behalf of an entity (\"you\") and [your business name] (\"we\", \"us\" or \"our\"), concerning your access to "
        "and use of this application. By using the application you agree that you have read, understood and agreed to "
        "be bound by all of these Terms and Conditions. If you do not agree with all of them, you are prohibited from "
        "using the application and must stop using it at once.\n\n"
        "Supplemental terms and conditions or documents that may be posted in the application from time to time are "
        "hereby expressly incorporated herein by reference. We reserve the right, in our sole discretion, to make "
        "changes or modifications to these Terms and Conditions at any time and for any reason. We will alert you "
        "about "
        "any changes by updating the \"Last updated\" date of these Terms and Conditions, and you waive any right to "
        "receive specific notice of each such change. It is your responsibility to review these Terms and Conditions "
        "periodically to stay informed of updates.\n\n"
        "The information provided in the application is not intended for distribution to or use by any person or "
        "entity "
        "in any jurisdiction or country where such distribution or use would be contrary to law or regulation or which "
        "would subject us to any registration requirement within such jurisdiction or country. Those who choose to use "
        "the application from other locations do so on their own initiative and are solely responsible for compliance "
        "with local laws, if and to the extent local laws are applicable.");
}

// `window` becomes the parent, so it also deletes the dialog if it goes away first. In that case
// `onClosed` is not run, since the close button's handler is the one place that calls it.
TermsAndConditionsDialog::TermsAndConditionsDialog(QWidget* window, std::function<void()> onClosed)
    : QFrame(window),
      onClosed_(std::move(onClosed)) {
    setObjectName(QStringLiteral("termsAndConditionsDialog"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("termsClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    uikit::bindToolTip(close, help_texts::close);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("termsTitle"));
    uikit::bindText(title, help_texts::termsTitle);
    bar->addWidget(close);
    bar->addWidget(title, 1);
    column->addLayout(bar);
    auto* scroll = new QScrollArea(this);
    // Lets the body take the width of the scroll area, which the word-wrapped agreement needs to
    // break its lines there and scroll vertically.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* bodyColumn = new QVBoxLayout(body);
    auto* heading = new QLabel(body);
    heading->setObjectName(QStringLiteral("termsHeading"));
    uikit::bindText(heading, help_texts::termsHeading);
    // Set once from termsText() and not bound to the language, unlike the title and the heading.
    auto* text = new QLabel(termsText(), body);
    text->setObjectName(QStringLiteral("termsText"));
    text->setWordWrap(true);
    bodyColumn->addWidget(heading);
    bodyColumn->addWidget(text);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    connect(close, &QToolButton::clicked, this, [this] {
        // Hidden before the callback runs, so the caller finds the window uncovered when it
        // restores its own settings. An empty callback, the default of open(), is skipped.
        hide();
        if (auto done = std::move(onClosed_)) done();
        // Deletion waits for the event loop because the button whose click is being handled is a
        // child of this dialog.
        deleteLater();
    });
    // No layout of the window manages the dialog, so it has to watch the window's resize events
    // itself to keep covering it. The geometry set next covers the time until the first of them.
    window->installEventFilter(this);
    setGeometry(window->rect());
}

TermsAndConditionsDialog* TermsAndConditionsDialog::open(QWidget* context, std::function<void()> onClosed) {
    // The top-level window is used even when `context` is nested deep inside it, so the dialog
    // covers more than the part that opened it.
    QWidget* window = context->window();
    auto* dialog = new TermsAndConditionsDialog(window, std::move(onClosed));
    // Puts the dialog above the window's other children, which would otherwise be able to overlap
    // it.
    dialog->raise();
    dialog->show();
    return dialog;
}

bool TermsAndConditionsDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window already has its new size when this event arrives, so its rect can be copied
    // directly. The event is then passed on, and the window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

}  // namespace core
