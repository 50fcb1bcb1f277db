/*
 * Puts a Cancel and OK row under a picker card, shows the card in a modal overlay and turns the
 * way it closes into one of two callbacks.
 */
#include "uikit/cancel_ok_overlay.h"

#include "uikit/dialogs.h"
#include "uikit/text_binding.h"
#include "uikit/texts/kit_texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace uikit {

ModalOverlay* showCancelOkCard(QWidget* context, QWidget* card, QVBoxLayout* column, const QString& name,
                               std::function<void(ModalOverlay* overlay)> onOk, std::function<void()> onDismissed) {
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(card);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    cancel->setProperty("role", QStringLiteral("text"));
    bindText(cancel, kit_texts::cancel);
    auto* ok = new QPushButton(card);
    ok->setObjectName(name + QStringLiteral("Ok"));
    bindText(ok, kit_texts::ok);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    auto* overlay = new ModalOverlay(context, card, true);
    auto answered = std::make_shared<bool>(false);
    // OK does not close the overlay; onOk gets it and decides. The flag is set first, so that a
    // close made inside onOk is not taken for a dismissal.
    QObject::connect(ok, &QPushButton::clicked, overlay, [overlay, answered, onOk = std::move(onOk)] {
        *answered = true;
        onOk(overlay);
    });
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->closeOverlay(); });
    // Cancel only closes; onDismissed is called from here, so other ways of closing report it too.
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [answered, onDismissed = std::move(onDismissed)] {
        if (*answered) return;
        *answered = true;
        onDismissed();
    });
    return overlay;
}

}  // namespace uikit
