/*
 * Shows a sale as two lines, the invoice number shortened to the tile's width on each resize and
 * the customer's name under a prefix that follows the language.
 */
#include "returns/ui/sale_invoice_tile.h"

#include "parties/data/party_models.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace returns {

namespace {

constexpr uikit::Tx kCustomer{"Customer: ", "কাস্টমার: "};

}  // namespace

SaleInvoiceTile::SaleInvoiceTile(const sales::Sale& sale, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("saleInvoiceTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    invoice_ = new QLabel(this);
    invoice_->setObjectName(QStringLiteral("saleInvoiceNo"));
    invoice_->setFont(uikit::appFont(16));
    invoiceNo_ = sale.invoiceNo;
    invoice_->setText(invoiceNo_);
    invoice_->setToolTip(invoiceNo_);
    // The label's width hint is ignored, so a long number cannot widen the tile; the tooltip still
    // gives it in full.
    invoice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    customer_ = new QLabel(this);
    customer_->setObjectName(QStringLiteral("saleInvoiceCustomer"));
    customer_->setFont(uikit::appFont(12));
    customer_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    // A sale without a customer leaves the name empty and shows the prefix alone.
    const QString name = sale.customer ? parties::shownPartyName(*sale.customer) : QString();
    uikit::onLanguageChanged(customer_, [this, name] { customer_->setText(uikit::tr2(kCustomer) + name); });
    customer_->setText(uikit::tr2(kCustomer) + name);
    column->addWidget(invoice_);
    column->addWidget(customer_);
}

void SaleInvoiceTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One line, cut with an ellipsis when the tile is too narrow.
    invoice_->setText(invoice_->fontMetrics().elidedText(invoiceNo_, Qt::ElideRight, invoice_->width()));
}

}  // namespace returns
