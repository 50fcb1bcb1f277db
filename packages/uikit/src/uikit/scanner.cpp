#include "uikit/scanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/assets.h"
#include "uikit/icons.h"
#include "uikit/text_binding.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace uikit {

ModalOverlay* showBarcodeScannerDialog(QWidget* context, BarcodeScanner* scanner,
                                       std::function<void(std::optional<QString>)> onResult) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("scannerDialog"));
    card->setStyleSheet(QStringLiteral("#scannerDialog { background: black; }"));
    QWidget* window = context ? context->window() : nullptr;
    if (window) card->setFixedSize(window->size());
    auto* stack = new QVBoxLayout(card);
    auto* top = new QHBoxLayout();
    top->addStretch(1);
    auto* close = new QToolButton(card);
    close->setObjectName(QStringLiteral("scannerClose"));
    close->setIcon(kitIcon(KitIcon::close, Qt::white, 30));
    close->setIconSize(QSize(30, 30));
    close->setAutoRaise(true);
    top->addWidget(close);
    top->addSpacing(20);
    stack->addSpacing(40);
    stack->addLayout(top);
    stack->addStretch(1);
    auto* frame = new QFrame(card);
    frame->setObjectName(QStringLiteral("scanWindow"));
    frame->setFixedSize(250, 250);
    frame->setStyleSheet(
        QStringLiteral("#scanWindow { border: 4px solid %1; border-radius: 12px; }").arg(css(colors::successGreen)));
    stack->addWidget(frame, 0, Qt::AlignCenter);
    stack->addStretch(1);

    auto* overlay = new ModalOverlay(context, card, false);
    auto done = std::make_shared<bool>(false);
    auto finish = [overlay, onResult, done](std::optional<QString> value) {
        if (*done) return;  // the first value wins
        *done = true;
        overlay->closeOverlay();
        if (onResult) onResult(value);
    };
    QObject::connect(close, &QToolButton::clicked, overlay, [finish] { finish(std::nullopt); });
    if (scanner)
        QObject::connect(scanner, &BarcodeScanner::captured, overlay, [finish](const QStringList& values) {
            if (!values.isEmpty()) finish(values.first());
        });
    return overlay;
}

QWidget* productImageThumb(bool showImage, const QString& productName, const QString& picturePath, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    if (showImage) {
        auto* box = new QLabel(widget);
        box->setObjectName(QStringLiteral("thumbPicture"));
        box->setFixedSize(30, 30);
        box->setAlignment(Qt::AlignCenter);
        box->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(css(colors::softFill)));
        QPixmap picture;
        if (!picturePath.isEmpty()) picture.load(picturePath);
        box->setPixmap(picture.isNull()
                           ? kitPixmap(KitIcon::image, colors::disabledGrey, 20, widget->devicePixelRatioF())
                           : picture.scaled(30, 30, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        box->setProperty("hasPicture", !picture.isNull());
        row->addWidget(box);
    }
    auto* name = new QLabel(productName, widget);
    name->setFont(appFont(14, 500));
    row->addWidget(name, 1);
    return widget;
}

QWidget* saleLineTile(const SaleLineView& line, bool showImage, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->addWidget(productImageThumb(showImage, line.productName, line.picturePath, widget), 1);
    auto* price = new QLabel(QStringLiteral("Price: ") + formatTakaAmount(line.unitPrice, currentLocale()), widget);
    price->setFont(appFont(12));
    price->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
    top->addWidget(price);
    column->addLayout(top);
    auto* quantity = new QLabel(
        QStringLiteral("Quantity/Unit: %1 %2").arg(formatNumberForDisplay(line.quantity), line.unitName), widget);
    quantity->setObjectName(QStringLiteral("saleLineQuantity"));
    quantity->setFont(appFont(12));
    quantity->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
    column->addWidget(quantity);
    return widget;
}

QPixmap uikitAssetImage(const QString& path) { return QPixmap(assetPath(QStringLiteral("packages/uikit/") + path)); }

}  // namespace uikit
