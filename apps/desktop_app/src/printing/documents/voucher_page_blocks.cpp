#include "printing/documents/voucher_page_blocks.h"

#include <QFile>
#include <QImage>

#include "printing/documents/sale_document_texts.h"
#include "uikit/assets.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;

namespace {

BoxPtr voucherSignature(double s, const QString& caption, CrossAxisAlignment side) {
    return column({gap(30 * s), sized(90 * s, std::nullopt, dashedLine(0.5, 3 * s, Qt::black)),
                   documentText(caption, 10 * s, 400, std::nullopt)},
                  ColumnOptions{side});
}

}  // namespace

BoxPtr voucherShopHeader(const RegularInvoicePdfBuilder& builder, const RegularInvoicePrintSettings& st,
                         const QByteArray& shopLogo) {
    const double s = invoiceDocumentScale(st.pageFormat);
    const DocumentContext& context = builder.context();
    const accounts::Business& business = builder.business();
    const double lineWidth = isA5InvoiceFormat(st.pageFormat) ? 250 : 400;
    std::vector<RowChild> children;
    if (st.showShopLogo)
        children.push_back({padding(0, 0, 10 * s, 0, image(QImage::fromData(shopLogo), std::nullopt, 50 * s))});
    std::vector<BoxPtr> lines;
    if (st.showShopName) lines.push_back(documentText(business.businessName, 14 * s, 700, lineWidth));
    const QString service = business.businessService.value_or(QString());
    if (st.showBusinessServices && !service.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(service, 9 * s, 400, lineWidth));
        lines.push_back(gap(2 * s));
    }
    if (st.showShopAddress) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(context.text(tx::address) + QStringLiteral(": ") + business.businessAddress,
                                     10 * s, 400, lineWidth));
    }
    const QString email = business.email.value_or(QString());
    if (st.showBusinessEmail && !email.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(context.text(tx::email) + QStringLiteral(": ") + email, 10 * s, 400, lineWidth));
    }
    lines.push_back(gap(2 * s));
    lines.push_back(sizedTextFourLines(context.text(tx::phoneNumber) + QStringLiteral(": ") + business.businessPhone,
                                       10 * s, lineWidth));
    const QString topNote = business.invoiceTopNote.value_or(QString());
    if (!topNote.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(topNote, 10 * s, 400, lineWidth));
    }
    children.push_back(expanded(column(std::move(lines))));
    if (st.showDate)
        children.push_back({documentText(context.text(tx::date) + QStringLiteral(": ") + builder.printDateText(),
                                         10 * s, 400, 160 * s, 4)});
    return row(std::move(children), RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

QByteArray voucherStampBytes(bool due) {
    uikit::initUikitResources();
    QFile file(uikit::assetPath(due ? QStringLiteral("packages/uikit/assets/images/due.png")
                                    : QStringLiteral("packages/uikit/assets/images/paid.png")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

BoxPtr voucherSignatureRow(double s, const QString& leftCaption, const QString& rightCaption) {
    return row({expanded(voucherSignature(s, leftCaption, CrossAxisAlignment::start)),
                expanded(voucherSignature(s, rightCaption, CrossAxisAlignment::end))},
               RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

}  // namespace printing
