#pragma once
// The frame every voucher document shares: the builder base and its two families (page
// documents on A4/A5, roll receipts on 80/57 mm), the footer and watermark of page documents,
// the logos and the dashed rule.
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "accounts/data/business_repository.h"
#include "printing/data/invoice_page_formats.h"
#include "printing/data/print_settings.h"
#include "printing/layout/document.h"
#include "uikit/l10n.h"

namespace printing {

using layout::BoxPtr;

// What a builder reads of the application: the settings (at the moment it builds), the
// language of the captions, the attachments folder of the shop logo, and the clock of the
// printing date.
struct DocumentContext {
    const PrintSettingsSource* settings = nullptr;
    uikit::Language language = uikit::Language::english;
    QString attachmentsDirectory;
    std::function<QDateTime()> now;  // none: the system clock

    QLocale locale() const { return uikit::localeOf(language); }
    bool isEnglish() const { return language == uikit::Language::english; }
    QString text(const uikit::Tx& tx) const;
};

class InvoicePdfBuilder {
public:
    InvoicePdfBuilder(accounts::Business business, DocumentContext context);
    virtual ~InvoicePdfBuilder() = default;

    // The finished document; errors propagate to the caller.
    virtual layout::PdfDocument build() const = 0;
    // The family, told by the settings kind alone.
    virtual bool isRollReceipt() const = 0;

    const accounts::Business& business() const { return business_; }
    const DocumentContext& context() const { return context_; }

    // True for the receipt of a sale or a payment printed as it is saved: its thermal job may
    // kick the cash drawer (the device setting decides). False for every other paper.
    bool opensCashDrawer() const { return opensCashDrawer_; }
    void setOpensCashDrawer(bool opens) { opensCashDrawer_ = opens; }

protected:
    QDateTime now() const;

private:
    accounts::Business business_;
    DocumentContext context_;
    bool opensCashDrawer_ = false;
};

// Page documents (A4 or A5) over `RegularInvoicePrintSettings`.
class RegularInvoicePdfBuilder : public InvoicePdfBuilder {
public:
    using InvoicePdfBuilder::InvoicePdfBuilder;
    bool isRollReceipt() const final { return false; }
    // A fresh snapshot on every call.
    RegularInvoicePrintSettings settings() const { return readRegularPrintSettings(*context().settings); }
    // 0.85 on the A5 format, else 1.
    double scale() const { return invoiceDocumentScale(settings().pageFormat); }
    // The date and time of printing in the snapshot's date type.
    QString printDateText() const;
    // The shop logo's bytes, or the kit's shop picture when the file is absent or unreadable.
    QByteArray loadShopLogoBytes() const;

protected:
    // One multi-page flow of the body with the footer (the footer note on top unless
    // `footerTopBlock` is given) and, when `watermark` is set, the shop logo behind each page.
    layout::PdfDocument pageDocument(const QString& title, std::vector<BoxPtr> body, bool watermark,
                                     BoxPtr footerTopBlock = nullptr) const;
    layout::PdfDocument pageDocument(const QString& title, std::vector<BoxPtr> body) const;
    // The business's footer note, centred at 10 × s, in a box 200 pt wide on A5 and 500 on A4.
    BoxPtr footerNoteBlock() const;
};

// Roll receipts (80 or 57 mm) over `ThermalInvoicePrintSettings`.
class ThermalReceiptPdfBuilder : public InvoicePdfBuilder {
public:
    using InvoicePdfBuilder::InvoicePdfBuilder;
    bool isRollReceipt() const final { return true; }
    ThermalInvoicePrintSettings settings() const { return readRollPrintSettings(*context().settings); }
    // 135 pt on the 57 mm roll, 200 pt on the 80 mm roll.
    double receiptTextWidth() const;

    // Receipt blocks: centred texts within the text width.
    BoxPtr receiptNoteText(const QString& text) const;
    BoxPtr receiptCenteredText(const QString& text, double fontSize = 8) const;
    BoxPtr receiptCenteredBoldText(const QString& text, double fontSize = 7) const;
    BoxPtr receiptHeader(const QString& title, double pageWidth) const;
    BoxPtr receiptItemsHeader() const;
    BoxPtr receiptFooter() const;

protected:
    // Exactly one page of the snapshot's format, as tall as the column of blocks.
    layout::PdfDocument rollDocument(const QString& title, std::vector<BoxPtr> blocks) const;
};

// The SVG text of the application logo.
QByteArray loadAppLogoSvg();
// The kit's shop picture, drawn when a page document has no logo file.
QByteArray fallbackShopLogoBytes();

// The footer of a page document: on page `page` of `pages`, the top block (when given), then
// "Powered By", the application logo and "Page N of M".
struct InvoicePdfFooter {
    double scale = 1;
    BoxPtr topBlock;

    BoxPtr box(int page, int pages) const;
};
// The shop logo fitted into 350 × s, centred on the whole page, at opacity 0.1.
BoxPtr invoiceWatermark(double scale, const QByteArray& shopLogo);
// The dashed rule of documents: 0.5 pt thick, dashes 1.5 pt, black.
BoxPtr pdfDashedLine();

// The text style of document texts: the kit's families at a size in points and a weight.
uikit::ScreenTextStyle documentTextStyle(double size, int weight = 400);

// The PDF file of a document.
QByteArray documentPdfBytes(const layout::PdfDocument& document);

// A document over one record (a voucher, a payment, a counter period), which the builder keeps.
// Each document is one alias of it and defines its own build() (`template <>` in its source);
// `Kind` tells apart two documents of the same family over the same record.
template <class Builder, class Record, class Kind = void>
class RecordPdf final : public Builder {
public:
    RecordPdf(Record record, accounts::Business business, DocumentContext context)
        : Builder(std::move(business), std::move(context)), record_(std::move(record)) {}

    layout::PdfDocument build() const override;
    const Record& record() const { return record_; }

private:
    Record record_;
};

}  // namespace printing
