#pragma once
// "sale_details_report": every sale of a period as a card (date, invoice, VAT, discount, charges,
// total, the customer and the item lines), narrowed by a search; the PDF prints every sale.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/sale_details_report_screen_texts.h"

class QScrollArea;

namespace uikit {
class SearchTextField;
}

namespace reports {

// A real's default decimal text: a whole number keeps one decimal place (2 reads 2.0).
QString saleDetailsDecimalText(double value);
// Plain digits with exactly two decimals, no grouping.
QString saleDetailsTwoDecimals(double value);

class SaleDetailsReportPdf : public ReportPdfFrame {
public:
    SaleDetailsReportPdf(ReportPdfContext context, QList<SaleDetailsReportHeader> headers,
                         QList<SaleDetailsReportLine> lines);
    printing::layout::PdfDocument build() const;

private:
    QList<SaleDetailsReportHeader> headers_;
    QList<SaleDetailsReportLine> lines_;
};

class SaleDetailsReportScreen : public ReportScreen<SaleDetailsReportCubit> {
    Q_OBJECT
public:
    // Cards are built as the list is scrolled, this many at a time.
    static constexpr int kCardBatch = 40;

    SaleDetailsReportScreen(std::unique_ptr<SaleDetailsReportCubit> cubit, ReportPageServices services,
                            QWidget* parent = nullptr);

    uikit::SearchTextField* searchField() const { return search_; }
    QScrollArea* cardList() const { return scroll_; }
    int cardsBuilt() const { return built_; }
    // The sales the list stands for now (the search's when one runs).
    const QList<SaleDetailsReportHeader>& shownHeaders() const { return shownHeaders_; }
    void exportPdf();

private:
    void showState(const SaleDetailsReportState& state);
    void rebuildCards();
    void buildMoreCards();
    QWidget* makeCard(const SaleDetailsReportHeader& header) const;

    uikit::SearchTextField* search_;
    QScrollArea* scroll_;
    QWidget* cards_;
    QList<SaleDetailsReportHeader> shownHeaders_;
    QList<SaleDetailsReportLine> lines_;
    int built_ = 0;
};

}  // namespace reports
