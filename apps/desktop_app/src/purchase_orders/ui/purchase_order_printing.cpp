#include "purchase_orders/ui/purchase_order_printing.h"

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

uikit::ModalOverlay* askPurchaseOrderPrintPrices(QWidget* over, std::function<void(std::optional<bool>)> answered) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("purchaseOrderPrintDialog"));
    card->setStyleSheet(QStringLiteral("QFrame#purchaseOrderPrintDialog { background: white; border-radius: 12px; }"));
    card->setMinimumWidth(380);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    auto* title = new QLabel(QStringLiteral("Print Purchase Order"), card);
    QFont bold = title->font();
    bold.setPointSizeF(bold.pointSizeF() + 3);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(new QLabel(QStringLiteral("Include prices in the printed document?"), card));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("purchaseOrderPrintCancel"));
    auto* without = new QPushButton(QStringLiteral("Without Price"), card);
    without->setObjectName(QStringLiteral("purchaseOrderPrintWithoutPrice"));
    auto* with = new uikit::PrimaryButton(QStringLiteral("With Price"), [] {}, card);
    with->setObjectName(QStringLiteral("purchaseOrderPrintWithPrice"));
    for (QPushButton* flat : {cancel, without})
        flat->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 6px 12px; }")
                                .arg(uikit::css(uikit::colors::primary)));
    buttons->addWidget(cancel);
    buttons->addWidget(without);
    buttons->addWidget(with);
    column->addLayout(buttons);
    card->setFocusProxy(with);

    auto* overlay = new uikit::ModalOverlay(over, card, true);
    overlay->setObjectName(QStringLiteral("purchaseOrderPrintOverlay"));
    auto answer = std::make_shared<std::optional<bool>>();
    QObject::connect(overlay, &uikit::ModalOverlay::finished, overlay, [answer, answered] {
        if (answered) answered(*answer);
    });
    auto close = [overlay, answer](std::optional<bool> value) {
        *answer = value;
        overlay->closeOverlay();
    };
    QObject::connect(cancel, &QPushButton::clicked, overlay, [close] { close(std::nullopt); });
    QObject::connect(without, &QPushButton::clicked, overlay, [close] { close(false); });
    QObject::connect(with, &QPushButton::clicked, overlay, [close] { close(true); });
    return overlay;
}

void printPurchaseOrder(QWidget* page, const PurchaseOrderRepository& orders, const QString& orderId,
                        PurchaseOrderPrintDocument document, std::function<void(std::any)> openPrintPage) {
    if (!document || !openPrintPage) return;
    QPointer<QWidget> shown(page);
    const PurchaseOrderRepository* repository = &orders;
    askPurchaseOrderPrintPrices(page, [shown, repository, orderId, document, openPrintPage](std::optional<bool> withPrice) {
        if (!withPrice || !shown) return;
        QFuture<std::optional<PurchaseOrder>> read = QtConcurrent::run([repository, orderId] {
            const auto found = repository->findPurchaseOrderById(orderId);
            return found.ok() ? found.value() : std::optional<PurchaseOrder>();
        });
        core::whenFinished(shown.data(), read,
                           [shown, price = *withPrice, document, openPrintPage](QFuture<std::optional<PurchaseOrder>> done) {
                               std::optional<PurchaseOrder> order;
                               try {
                                   order = done.result();
                               } catch (const std::exception&) {
                                   // An unreadable order prints nothing.
                               }
                               if (!order || !shown) return;
                               document(*order, price, [shown, openPrintPage](std::any extra) {
                                   if (shown) openPrintPage(std::move(extra));
                               });
                           });
    });
}

}  // namespace purchase_orders
