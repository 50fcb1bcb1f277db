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
    SaleDetailsReportPdf(ReportPdfContext context, QList<SaleDetailsReportCard> cards);
    printing::layout::PdfDocument build() const;

private:
    QList<SaleDetailsReportCard> cards_;
};

class SaleDetailsReportScreen : public ReportScreen<SaleDetailsReportCubit> {
    Q_OBJECT
public:
    SaleDetailsReportScreen(std::unique_ptr<SaleDetailsReportCubit> cubit, ReportPageServices services,
                            QWidget* parent = nullptr);

    uikit::SearchTextField* searchField() const { return search_; }
    QScrollArea* cardList() const { return scroll_; }
    int cardsBuilt() const { return int(cardsShown_.size()); }
    // The cards built now, in their order (pages are read as the list is scrolled).
    const QList<SaleDetailsReportCard>& shownCards() const { return cardsShown_; }
    bool isReadingPage() const { return pageReading_; }
    // Every card of the period, whatever the search, read beside the window, then laid out.
    void exportPdf();

private:
    void showState(const SaleDetailsReportState& state);
    void clearCards();
    void appendCards(const QList<SaleDetailsReportCard>& cards);
    // The next page when the list is scrolled near its end and more cards wait.
    void readMoreCards();
    // Pages [from, until) of the current list read again after a commit; the rest kept.
    void rereadCards(int from, int until);
    QWidget* makeCard(const SaleDetailsReportCard& card) const;

    uikit::SearchTextField* search_;
    QScrollArea* scroll_;
    QWidget* cards_;
    QList<SaleDetailsReportCard> cardsShown_;
    QList<SaleDetailsReportCard> firstPage_;
    quint64 shownLoads_ = 0;
    database::engine::WatchSubscription pageRead_;
    bool pageReading_ = false;
};

}  // namespace reports
