/*
 * Shows one sale in a stack of three layers: loading, no record and content. The constructor
 * builds the lasting parts once, namely the header, the scrolled column and the print buttons.
 * Each cubit change goes to render(), which picks the layer and calls rebuildBody() only if the
 * sale differs from the one last shown or the screen settings changed. rebuildBody() replaces the
 * whole scrolled body and brings the header texts and print buttons up to date.
 */
#include "sales/ui/sale_details_page.h"

#include "sales/ui/sale_list_ui_texts.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "core/foundation/future_steps.h"
#include "vouchers/entry/ui/scrolled_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace sales {

using uikit::TableCell;
using uikit::Tx;
using namespace list_ui;

namespace sale_details_parts {
constexpr Tx kNote{"Note", "নোট"};
constexpr Tx kPrintInvoice{"Print Invoice", "ইনভয়েস প্রিন্ট"};
const QString kPrintChallan = QStringLiteral("Print Delivery Challan");

// There is no default case, so a compiler can warn when a new tone is not handled; plain leaves
// the switch for the final return.
QColor toneColour(SummaryTone tone) {
    switch (tone) {
        case SummaryTone::due:
            return uikit::colors::alertRed;
        case SummaryTone::advance:
            return uikit::colors::positive;
        case SummaryTone::plain:
            break;
    }
    return uikit::colors::onSurface;
}
}  // namespace sale_details_parts
using namespace sale_details_parts;

SaleDetailsView::SaleDetailsView(std::unique_ptr<SaleDetailsCubit> cubit, core::MenuPermission permission,
                                 Actions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("saleDetailsView"));
    stack_ = new QStackedLayout(this);
    // render() selects the layers by index, so the order of adding matters: 0 is loading, 1 is no
    // record and 2, added last, is the content.
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    stack_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, this));
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QFrame(content_);
    header->setObjectName(QStringLiteral("saleDetailsHeader"));
    header->setStyleSheet(QStringLiteral("#saleDetailsHeader { background: %1; } QLabel { color: %2; }")
                              .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::onPrimary)));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    invoiceNo_ = new QLabel(header);
    invoiceNo_->setObjectName(QStringLiteral("saleDetailsInvoiceNo"));
    invoiceNo_->setWordWrap(true);
    invoiceNo_->setFont(uikit::appFont(16, 600));
    date_ = new QLabel(header);
    date_->setObjectName(QStringLiteral("saleDetailsDate"));
    date_->setFont(uikit::appFont(16, 600));
    headerRow->addWidget(invoiceNo_, 1);
    headerRow->addWidget(date_);
    column->addWidget(header);
    // Only the body scrolls; the header above and the print row below stay in place.
    const vouchers::entry::ScrolledColumn scrolled = vouchers::entry::scrolledColumn(content_);
    body_ = scrolled.column;
    body_->setContentsMargins(16, 16, 16, 16);
    body_->setSpacing(16);
    column->addWidget(scrolled.scroll, 1);
    // Both print buttons are made here or neither is, and rebuildBody() relies on this when it
    // tests printInvoice_ alone. The hooks are raw pointers the view does not own, so they must
    // outlive it.
    if (actions_.printer) {
        auto* printRow = new QHBoxLayout;
        printRow->setContentsMargins(16, 8, 16, 16);
        printRow->setSpacing(8);
        printRow->addStretch(1);
        // Worked out once, at construction; a later resize leaves the button size as it is.
        const double width = uikit::responsiveDouble(this, 300, 200, 200);
        const double height = uikit::responsiveDouble(this, 50, 45, 45);
        printInvoice_ = new uikit::PrimaryButton(kPrintInvoice, [this] {
            const auto& sale = cubit_->state().sale;
            // Checked at the click, as the state may have changed since the button was last
            // enabled, and the sale is dereferenced below.
            if (!sale || !permission_.isPrint || !actions_.printer) return;
            // The print page shows the invoice or the receipt and answers a missing printer itself.
            std::any extra = actions_.printer->salePrintPageExtra(*sale);
            // Both are needed for the page: an extra without openPrintPage still falls through to
            // direct printing.
            if (extra.has_value() && actions_.openPrintPage) {
                actions_.openPrintPage(std::move(extra));
                return;
            }
            // Without a page: printed at once; a refusal ("No printer is selected") shows as a toast.
            core::thenOn(actions_.printer->printSale(*sale), this, [this](QFuture<void> printed) {
                try {
                    // Called for its exception: a failed print stores it in the future, and
                    // waitForFinished() throws it again here so that the catch can show its text.
                    printed.waitForFinished();
                } catch (const std::exception& e) {
                    uikit::showStatusToast(this, QString::fromUtf8(e.what()), uikit::colors::errorRed,
                                           uikit::ScaffoldStatus::error);
                }
            });
        }, content_);
        printInvoice_->setObjectName(QStringLiteral("saleDetailsPrintInvoice"));
        printInvoice_->setFixedSize(int(width), int(height));
        printRow->addWidget(printInvoice_);
        printChallan_ = new uikit::PrimaryButton(kPrintChallan, [this] {
            const auto& sale = cubit_->state().sale;
            if (!sale || !permission_.isPrint || !actions_.challanPrinter) return;
            std::any extra = actions_.challanPrinter->challanPrintPageExtra(deliveryChallanOf(*sale));
            // Unlike the invoice, the challan has no direct print: without an extra or a page to
            // open, the click ends here.
            if (extra.has_value() && actions_.openPrintPage) actions_.openPrintPage(std::move(extra));
        }, content_);
        printChallan_->setObjectName(QStringLiteral("saleDetailsPrintChallan"));
        printChallan_->setFixedSize(int(width), int(height));
        printRow->addWidget(printChallan_);
        printRow->addStretch(1);
        column->addLayout(printRow);
    }
    stack_->addWidget(content_);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // A settings change leaves the sale equal to the shown one, so render() would skip the
    // rebuild. Raising firstRender_ forces it, and the new decimals and date type reach the texts.
    settingsWatch_ = followScreenSettings(actions_.watchSettings, actions_.settings, [this] {
        firstRender_ = true;
        render();
    });
    // The cubit may hold its sale already, and stateChanged reports only later changes.
    render();
}

SaleDetailsView::~SaleDetailsView() = default;

// Loading wins even if the state still holds a sale. If that sale is kept through a reload and
// comes back equal, the old body is shown again without a rebuild; if the loading state had
// dropped it, shown_.sale is empty, the comparison differs and the body is rebuilt. firstRender_
// is not cleared on the two early returns, so a settings change during loading still takes effect
// with the next sale shown.
void SaleDetailsView::render() {
    const SaleDetailsState& s = cubit_->state();
    if (s.status == SaleDetailsStatus::loading) {
        stack_->setCurrentIndex(0);
        shown_ = s;
        return;
    }
    // Covers every status other than loading that comes without a sale.
    if (!s.sale) {
        stack_->setCurrentIndex(1);
        shown_ = s;
        return;
    }
    stack_->setCurrentIndex(2);
    // Must be compared before shown_ takes the new state, or the two would always be equal.
    const bool saleChanged = firstRender_ || s.sale != shown_.sale;
    firstRender_ = false;
    shown_ = s;
    if (saleChanged) rebuildBody();
}

// Needs a sale in the cubit's state; render() returns early when there is none.
void SaleDetailsView::rebuildBody() {
    const Sale& sale = *cubit_->state().sale;
    const int decimals = actions_.settings.decimalPoint;
    const QLocale locale = uikit::currentLocale();
    invoiceNo_->setText(uikit::tr2(kInvoiceNo) + QStringLiteral(": ") + sale.invoiceNo);
    date_->setText(uikit::tr2(kDate) + QStringLiteral(": ") +
                   uikit::formatEpochMillisAsDate(locale, sale.invoiceDate, actions_.settings.dateType));
    // The old body is deleted at once, with its children, so this must not run from a signal of a
    // widget inside it. Pointers taken earlier from linesTable() or summaryBox() are invalid
    // afterwards.
    if (bodyHost_) {
        body_->removeWidget(bodyHost_);
        delete bodyHost_;
    }
    // The table went with the old body and the next sale may not get one; summary_ needs no reset,
    // as it is made anew in each rebuild.
    lines_ = nullptr;
    bodyHost_ = new QWidget(body_->parentWidget());
    auto* column = new QVBoxLayout(bodyHost_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const auto text = [](const std::optional<QString>& value) { return uikit::textOrNA(value); };
    // Without a customer both texts start from nullopt. A missing dueCollection counts as 0, so
    // the flag is then false.
    auto* customer = new uikit::PaymentStatusLine(
        text(sale.customer ? std::optional<QString>(parties::shownPartyName(*sale.customer)) : std::nullopt),
        text(sale.customer ? std::optional<QString>(sale.customer->mobileNumber) : std::nullopt),
        sale.dueCollection.value_or(0.0) > 0, false, bodyHost_);
    customer->setFixedHeight(100);
    column->addWidget(customer);
    // A quick sale gets no table even if it carries lines, and lines_ stays null.
    if (sale.lines && !sale.isQuickSale) {
        lines_ = new uikit::FlexTable(saleDetailsLineTitles(), bodyHost_);
        lines_->setObjectName(QStringLiteral("saleDetailsLines"));
        // A sorted list of its own, shared with the row source: the table can go on reading it
        // after the cubit's state has changed.
        auto items = std::make_shared<const std::vector<SaleLine>>(sortSaleLinesForPrint(*sale.lines));
        lines_->setSource(uikit::tableRowSource(items, [decimals, locale](const SaleLine& line, int row, int column) {
            // The whole row is formatted for each cell asked for; value() gives an empty text if
            // the column is past the end.
            const QStringList cells = saleDetailsLineCells(line, row, decimals, locale);
            return TableCell{cells.value(column), std::nullopt,
                             column == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter};
        }));
        // The item's name takes the room it needs, on up to two lines of its row.
        lines_->setFlexes({1, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2});
        lines_->view()->setWordWrap(true);
        lines_->view()->setTextElideMode(Qt::ElideRight);
        // 64 plus 50 per line, at most 420: three lines give 214, seven give 414, and eight would
        // need 464 and are cut to 420, so the table scrolls.
        lines_->setFixedHeight(std::min<int>(420, 64 + 50 * int(items->size())));
        column->addWidget(lines_);
    }
    summary_ = new QWidget(bodyHost_);
    summary_->setObjectName(QStringLiteral("saleDetailsSummary"));
    auto* summaryColumn = new QVBoxLayout(summary_);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    for (const SaleSummaryRow& row : saleDetailsSummary(sale, decimals, locale)) {
        auto* line = new QLabel(summary_);
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->setFont(uikit::appFont(14, 500));
        line->setTextFormat(Qt::RichText);
        // Label and value are escaped because the line is rich text. All four go into one arg()
        // call, which replaces in a single pass, so a "%1" inside a value is not taken for a place
        // marker.
        line->setText(QStringLiteral("<span style=\"color: %1;\">%2: </span><span style=\"color: %3;\">%4</span>")
                          .arg(uikit::css(uikit::colors::onSurface), row.label.toHtmlEscaped(),
                               uikit::css(toneColour(row.tone)), row.value.toHtmlEscaped()));
        // The plain texts are kept as properties, since the label's own text is markup.
        line->setProperty("summaryLabel", row.label);
        line->setProperty("summaryValue", row.value);
        summaryColumn->addWidget(line);
    }
    column->addWidget(summary_);
    auto* note = new QLabel(bodyHost_);
    note->setObjectName(QStringLiteral("saleDetailsNote"));
    note->setWordWrap(true);
    note->setFont(uikit::appFont(16, 500));
    note->setText(uikit::tr2(kNote) + QStringLiteral(": ") + uikit::textOrNA(sale.note));
    column->addWidget(note);
    // Stays empty without an attachment name or without picturePath, and picturePath itself may
    // return ""; no preview is added in these cases.
    const QString picture = sale.attachment && !sale.attachment->isEmpty() && actions_.picturePath
                                ? actions_.picturePath(*sale.attachment)
                                : QString();
    if (!picture.isEmpty()) {
        auto* preview = core::attachmentPreviewAction(bodyHost_, picture);
        preview->setObjectName(QStringLiteral("saleDetailsAttachment"));
        column->addWidget(preview);
    }
    column->addStretch(1);
    body_->addWidget(bodyHost_);
    if (printInvoice_) {
        printInvoice_->setEnabled(permission_.isPrint);
        // Decided on each rebuild because it depends on the settings and on the sale, which needs
        // at least one line left by productLinesOnly(). Missing lines count as an empty list. A
        // missing print right disables the buttons but does not hide them.
        const bool challan = actions_.challanPrinter && actions_.settings.deliveryChallan &&
                             !productLinesOnly(sale.lines.value_or(std::vector<SaleLine>{})).empty();
        printChallan_->setVisible(challan);
        printChallan_->setEnabled(permission_.isPrint);
    }
}

// What follows the parent is passed in the order in which SaleDetailsView's constructor takes it.
SaleDetailsPage::SaleDetailsPage(std::unique_ptr<SaleDetailsCubit> cubit, core::MenuPermission permission,
                                 SaleDetailsView::Actions actions, QWidget* parent)
    : ScreenPage(QStringLiteral("saleDetailsPage"), parent, std::move(cubit), std::move(permission), std::move(actions)) {}

}  // namespace sales
