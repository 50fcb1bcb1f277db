/*
 * Builds the modal dialog shown when start-up fails: a bold title with an error icon, a message
 * ending in the support link, and two buttons. The constructor does all the work, and afterwards
 * only the two click handlers act. Both close through done(), because the class overrides reject()
 * to do nothing.
 */
#include "core/startup/ui/boot_error_dialog.h"

#include "core/foundation/guarded.h"
#include "core/startup/ui/startup_texts.h"
#include "uikit/dialogs.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

BootErrorDialog::BootErrorDialog(const uikit::AppLocalizations& texts, QString supportUrl,
                                 std::function<void()> onRetry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("bootErrorDialog");
    setModal(true);
    setWindowTitle(texts.text(startup_texts::initializationError));

    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(texts.text(startup_texts::initializationError), this);
    title->setObjectName("bootErrorTitle");
    QFont titleFont = title->font();
    titleFont = uikit::scaledFont(titleFont, 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // The stretch factor of 1 gives the title all spare width, which pushes the icon to the right
    // edge.
    titleRow->addWidget(title, 1);
    auto* icon = new uikit::AlertTypeIcon(uikit::AlertTypeIcon::Shape::block,
                                          uikit::statusAlertColor(uikit::StatusAlertType::error), 28, this);
    icon->setObjectName("bootErrorIcon");
    titleRow->addWidget(icon, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(titleRow);

    // The message text ends in a line break, so the link stands on its own line; it is selectable
    // below so that the user can copy it.
    auto* message = new QLabel(texts.text(startup_texts::initializationErrorMessage) + supportUrl, this);
    message->setObjectName("bootErrorMessage");
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* okay = new QPushButton(texts.okay(), this);
    okay->setObjectName("bootErrorOkay");
    auto* retry = new QPushButton(texts.text(startup_texts::retry), this);
    retry->setObjectName("bootErrorRetry");
    // Enter triggers Retry unless the other button has the focus.
    retry->setDefault(true);
    buttons->addWidget(okay);
    buttons->addWidget(retry);
    layout->addLayout(buttons);

    connect(okay, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(retry, &QPushButton::clicked, this,
            guarded(
                [this, onRetry = std::move(onRetry)] {
                    // Closes before retrying, so the new run does not start under an open dialog.
                    // With WA_DeleteOnClose the deletion is deferred to the event loop, so the
                    // captured callback is still alive on the next line.
                    done(QDialog::Accepted);
                    if (onRetry) onRetry();
                },
                QStringLiteral("BootErrorDialog")));
    setMinimumWidth(420);
}

}  // namespace core
