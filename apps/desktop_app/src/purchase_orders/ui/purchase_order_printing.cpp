/*
 * Runs the print of a purchase order in three steps: the price question, a fresh read of the order
 * on a worker thread, and the handover to the document builder, whose result opens the print page.
 * Each step starts from the callback of the one before, so the calling function returns long
 * before anything is printed. The page is held by a guarded pointer and tested again after each
 * wait, because it can be closed while the dialog is open, the read runs or the document is made.
 */
#include "purchase_orders/ui/purchase_order_printing.h"

#include "purchase_orders/ui/purchase_order_list_texts.h"
#include "core/foundation/future_steps.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace purchase_orders {

// Returns as soon as the overlay is built; the choice arrives later through `answered`. It is
// reported from the overlay's finished signal and not from the buttons, so closing the overlay
// without a button is reported too.
uikit::ModalOverlay* askPurchaseOrderPrintPrices(QWidget* over, std::function<void(std::optional<bool>)> answered) {
    // Drawn as the kit's dialogs are: a white card, a title, the question, text buttons and the
    // filled one last.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("purchaseOrderPrintDialog"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#purchaseOrderPrintDialog { background: white; border-radius: 20px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    auto* title = new QLabel(uikit::tr2(texts::printTitle), card);
    title->setFont(uikit::appFont(20, 500));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::onSurface)));
    column->addWidget(title);
    auto* question = new QLabel(uikit::tr2(texts::printQuestion), card);
    question->setFont(uikit::appFont(14, 400));
    question->setWordWrap(true);
    column->addWidget(question);
    auto textButton = [card](const QString& text, const char* name) {
        auto* button = new QPushButton(text, card);
        button->setObjectName(QLatin1String(name));
        button->setFont(uikit::appFont(14, 700));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; padding: 8px 12px; border-radius: 8px; }"
                           "QPushButton:hover { background: %2; }")
                .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::splash)));
        return button;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = textButton(uikit::tr2(texts::printCancel), "purchaseOrderPrintCancel");
    QPushButton* without = textButton(uikit::tr2(texts::printWithoutPrice), "purchaseOrderPrintWithoutPrice");
    // Its own callback is empty because `close` needs the overlay, the overlay needs the card, and
    // the card already holds this button. The click is connected further down instead.
    auto* with = new uikit::PrimaryButton(uikit::tr2(texts::printWithPrice), [] {}, card);
    with->setObjectName(QStringLiteral("purchaseOrderPrintWithPrice"));
    with->setMinimumWidth(with->sizeHint().width() + 24);
    buttons->addWidget(cancel);
    buttons->addWidget(without);
    buttons->addWidget(with);
    column->addLayout(buttons);
    card->setFocusProxy(with);

    auto* overlay = new uikit::ModalOverlay(over, card, true);
    overlay->setObjectName(QStringLiteral("purchaseOrderPrintOverlay"));
    // Starts empty, so an overlay that finishes without a button click reports none. It is shared
    // because the handlers run after this function has returned.
    auto answer = std::make_shared<std::optional<bool>>();
    QObject::connect(overlay, &uikit::ModalOverlay::finished, overlay, [answer, answered] {
        if (answered) answered(*answer);
    });
    // The value is stored before the overlay is closed, since the finished handler reads it; the
    // other way round a click could be reported as none.
    auto close = [overlay, answer](std::optional<bool> value) {
        *answer = value;
        overlay->closeOverlay();
    };
    QObject::connect(cancel, &QPushButton::clicked, overlay, [close] { close(std::nullopt); });
    QObject::connect(without, &QPushButton::clicked, overlay, [close] { close(false); });
    QObject::connect(with, &QPushButton::clicked, overlay, [close] { close(true); });
    return overlay;
}

// `orders` is kept by address and used on another thread after this function has returned, so the
// repository must outlive the read.
void printPurchaseOrder(QWidget* page, const PurchaseOrderRepository& orders, const QString& orderId,
                        PurchaseOrderPrintDocument document, std::function<void(std::any)> openPrintPage) {
    if (!document || !openPrintPage) return;
    QPointer<QWidget> shown(page);
    const PurchaseOrderRepository* repository = &orders;
    askPurchaseOrderPrintPrices(page, [shown, repository, orderId, document, openPrintPage](std::optional<bool> withPrice) {
        // Tests whether there is an answer, not its value: "Without Price" is an optional holding
        // false and goes on, while "Cancel" is an empty one and stops here.
        if (!withPrice || !shown) return;
        // The worker gets only the repository and a copy of the id; widgets belong to the window's
        // thread and are not touched here.
        QFuture<std::optional<PurchaseOrder>> read = QtConcurrent::run([repository, orderId] {
            const auto found = repository->findPurchaseOrderById(orderId);
            // A failed read becomes an empty optional, so the next step treats it like an order
            // that is gone.
            return found.ok() ? found.value() : std::optional<PurchaseOrder>();
        });
        core::whenFinished(shown.data(), read,
                           [shown, price = *withPrice, document, openPrintPage](QFuture<std::optional<PurchaseOrder>> done) {
                               std::optional<PurchaseOrder> order;
                               try {
                                   // An exception thrown in the worker is raised again by
                                   // result(), so it has to be caught here.
                                   order = done.result();
                               } catch (const std::exception&) {
                                   // An unreadable order prints nothing.
                               }
                               if (!order || !shown) return;
                               // The builder may call back later, so the page is tested once more
                               // before the print page opens.
                               document(*order, price, [shown, openPrintPage](std::any extra) {
                                   if (shown) openPrintPage(std::move(extra));
                               });
                           });
    });
}

}  // namespace purchase_orders
