#include "reports/ui/sale_details_report_screen.h"

#include "uikit/headers.h"
#include "uikit/list_views.h"
#include "uikit/toasts.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <limits>

namespace reports {

namespace sd_tx = sale_details_texts;
using namespace printing::layout;

QString saleDetailsDecimalText(double value) {
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString saleDetailsTwoDecimals(double value) { return QString::number(value, 'f', 2); }

namespace {

const QColor& kSaleDetailsGrey = uikit::colors::pickerDivider;

BoxPtr saleDetailsPdfCell(const QString& text, double width, int weight) {
    return sized(width, std::nullopt,
                 paddingAll(4, align(Alignment::center(), ReportPdfFrame::reportPdfText(text, 8, weight))));
}

BoxPtr saleDetailsPdfLinesTable(const QList<SaleDetailsReportLine>& lines) {
    const std::vector<double> widths{180, 60, 80, 60, 70};
    auto line = [&](const QStringList& texts, int weight) {
        std::vector<RowChild> cells;
        for (int i = 0; i < texts.size(); ++i) cells.push_back({saleDetailsPdfCell(texts[i], widths[size_t(i)], weight)});
        return row(std::move(cells), RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    };
    std::vector<BoxPtr> rows{line({"Item", "Quantity", "Rate", "vat", "discount"}, 700)};
    for (const SaleDetailsReportLine& l : lines) {
        rows.push_back(rule(0.5, kSaleDetailsGrey));
        rows.push_back(line({l.productName, saleDetailsDecimalText(l.quantity), saleDetailsDecimalText(l.unitPrice),
                             saleDetailsDecimalText(l.vat), saleDetailsDecimalText(l.itemDiscount)},
                            400));
    }
    return sized(450, std::nullopt, column({rule(0.5, kSaleDetailsGrey), column(std::move(rows)), rule(0.5, kSaleDetailsGrey)}));
}

QLabel* saleDetailsLabel(const QString& text, bool bold, bool selectable, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

SaleDetailsReportPdf::SaleDetailsReportPdf(ReportPdfContext context, QList<SaleDetailsReportCard> cards)
    : ReportPdfFrame(std::move(context)),
      cards_(std::move(cards)) {}

PdfDocument SaleDetailsReportPdf::build() const {
    const QLocale loc = locale();
    std::vector<BoxPtr> body{reportPdfBusinessHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
                             reportPdfTitleBlock(context().title, periodLine()), gap(15)};
    for (const SaleDetailsReportCard& card : cards_) {
        const SaleDetailsReportHeader& h = card.header;
        const std::pair<QString, QString> figures[] = {
            {"Date", uikit::formatEpochMillisAsDate(loc, h.transactionDate, uikit::DateType::simpleDate)},
            {"Particulars", h.invoiceNo},
            {"Vat", saleDetailsTwoDecimals(h.totalVat)},
            {"Discount", saleDetailsTwoDecimals(h.discount)},
            {"Additional Charges", saleDetailsTwoDecimals(h.totalAdditionalCharge)},
            {"Total amount", saleDetailsTwoDecimals(h.totalAmount)},
        };
        std::vector<RowChild> cells;
        for (const auto& [label, value] : figures)
            cells.push_back(expanded(column({sized(75, std::nullopt, reportPdfText(label, 9, 700)),
                                             sized(75, std::nullopt, reportPdfText(value, 9))})));
        body.push_back(row(std::move(cells), RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start}));
        body.push_back(gap(10));
        body.push_back(reportPdfText(QStringLiteral("Customer Details"), 9, 700));
        body.push_back(gap(4));
        body.push_back(reportPdfText(QStringLiteral("Name: ") + h.partyName + QStringLiteral("  |  Phone: ") + h.partyPhone, 8));
        body.push_back(reportPdfText(QStringLiteral("Address: ") + h.partyAddress, 8));
        body.push_back(gap(8));
        body.push_back(saleDetailsPdfLinesTable(card.lines));
        body.push_back(gap(8));
        body.push_back(rule(0.3, kSaleDetailsGrey));
        body.push_back(gap(8));
    }
    return reportPdfDocument(std::move(body));
}

SaleDetailsReportScreen::SaleDetailsReportScreen(std::unique_ptr<SaleDetailsReportCubit> cubit,
                                                 ReportPageServices services, QWidget* parent)
    : ReportScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("saleDetailsReport"));
    SaleDetailsReportCubit* c = cubit_.get();
    makePeriodFrame(sd_tx::title, ReportPeriodKind::today, &SaleDetailsReportCubit::loadSaleDetailsReport,
                    &SaleDetailsReportScreen::exportPdf);
    search_ = new uikit::SearchTextField(sd_tx::search, 20, frame_);
    search_->setFixedHeight(40);
    search_->setMinimumWidth(int(uikit::percentOfScreenWidth(this, uikit::isWideLayout(this) ? 25 : 15)));
    frame_->filterSlot()->addWidget(search_);
    connect(search_, &QLineEdit::textChanged, this, [c](const QString& text) { c->searchSaleDetailsReport(text); });

    scroll_ = new QScrollArea(frame_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    cards_ = new QWidget(scroll_);
    auto* list = new QVBoxLayout(cards_);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(8);
    list->addStretch(1);
    scroll_->setWidget(cards_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= scroll_->verticalScrollBar()->maximum() - 200) readMoreCards();
    });
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (scroll_->verticalScrollBar()->value() >= max - 200) readMoreCards();
    });
    frame_->setTable(scroll_);

    followState(&SaleDetailsReportScreen::showState);
}

void SaleDetailsReportScreen::showState(const SaleDetailsReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    // No empty view: an empty list shows nothing.
    frame_->showBody(state.status == SaleDetailsReportStatus::loading, false);
    // Until the load's first page comes the rows are still the last list's.
    if (state.rowsOfLoad == state.loads && (state.loads != shownLoads_ || state.rows != firstPage_)) {
        const bool sameList = state.loads == shownLoads_;
        const int built = int(cardsShown_.size());
        const int scrolled = scroll_->verticalScrollBar()->value();
        shownLoads_ = state.loads;
        firstPage_ = state.rows;
        pageRead_.cancel();
        pageReading_ = false;
        clearCards();
        appendCards(state.rows);
        if (sameList && built > state.rows.size()) {
            // A commit: the pages read before are read again, and the place kept.
            rereadCards(int(state.rows.size()), built);
            scroll_->verticalScrollBar()->setValue(scrolled);
        } else {
            scroll_->verticalScrollBar()->setValue(0);
        }
    }
    const bool more = !shown_ || shown_->count != state.count;
    shown_ = state;
    if (more) readMoreCards();
}

void SaleDetailsReportScreen::clearCards() {
    auto* list = static_cast<QVBoxLayout*>(cards_->layout());
    while (list->count() > 1) {
        QLayoutItem* item = list->takeAt(0);
        delete item->widget();
        delete item;
    }
    cardsShown_.clear();
}

void SaleDetailsReportScreen::appendCards(const QList<SaleDetailsReportCard>& cards) {
    auto* list = static_cast<QVBoxLayout*>(cards_->layout());
    for (const SaleDetailsReportCard& card : cards) {
        list->insertWidget(int(cardsShown_.size()), makeCard(card));
        cardsShown_.append(card);
    }
}

void SaleDetailsReportScreen::readMoreCards() {
    if (!shown_ || pageReading_ || shownLoads_ != shown_->loads) return;
    const int built = int(cardsShown_.size());
    if (built >= shown_->count || built < int(firstPage_.size())) return;
    if (scroll_->verticalScrollBar()->value() < scroll_->verticalScrollBar()->maximum() - 200) return;
    rereadCards(built, built + SaleDetailsReportCubit::kPageSize);
}

void SaleDetailsReportScreen::rereadCards(int from, int until) {
    const quint64 loads = shownLoads_;
    pageReading_ = true;
    pageRead_ = cubit_->cards().readRows<QList<SaleDetailsReportCard>>(
        from, until - from, saleDetailsCardsOf, [this, loads, from](const QList<SaleDetailsReportCard>& cards) {
            pageReading_ = false;
            if (loads != shownLoads_ || from != int(cardsShown_.size())) return;
            appendCards(cards);
        },
        [this](const QString&) { pageReading_ = false; });
}

QWidget* SaleDetailsReportScreen::makeCard(const SaleDetailsReportCard& c) const {
    const SaleDetailsReportHeader& h = c.header;
    const QLocale loc = uikit::currentLocale();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("saleDetailsCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setStyleSheet(QStringLiteral("#saleDetailsCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(uikit::colors::canvas.name(), uikit::colors::pickerDivider.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);

    auto* figures = new QGridLayout;
    const QStringList titles{"Date", "Particulars", "Vat", "Discount", "Additional Charges", "Total"};
    for (int i = 0; i < titles.size(); ++i) {
        figures->addWidget(saleDetailsLabel(titles[i], true, false, card), 0, i);
        figures->setColumnStretch(i, 1);
    }
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    figures->addWidget(line, 1, 0, 1, 6);
    figures->addWidget(saleDetailsLabel(uikit::formatEpochMillisAsDate(loc, h.transactionDate, services_.dateType), false,
                                        false, card),
                       2, 0);
    figures->addWidget(saleDetailsLabel(h.invoiceNo, false, true, card), 2, 1);
    figures->addWidget(saleDetailsLabel(saleDetailsTwoDecimals(h.totalVat), false, false, card), 2, 2);
    figures->addWidget(saleDetailsLabel(saleDetailsTwoDecimals(h.discount), false, true, card), 2, 3);
    figures->addWidget(saleDetailsLabel(saleDetailsTwoDecimals(h.totalAdditionalCharge), false, true, card), 2, 4);
    figures->addWidget(saleDetailsLabel(uikit::formatTakaAmount(h.totalAmount, loc), true, true, card), 2, 5);
    column->addLayout(figures);

    auto* lower = new QHBoxLayout;
    auto* customer = new QVBoxLayout;
    customer->addWidget(saleDetailsLabel(QStringLiteral("Customer Details"), true, false, card));
    customer->addWidget(saleDetailsLabel(QStringLiteral("Name      : ") + h.partyName, false, true, card));
    customer->addWidget(saleDetailsLabel(QStringLiteral("Phone     : ") + h.partyPhone, false, true, card));
    customer->addWidget(saleDetailsLabel(QStringLiteral("Address  : ") + h.partyAddress, false, false, card));
    customer->addStretch(1);
    lower->addLayout(customer, 1);

    auto* box = new QFrame(card);
    box->setObjectName(QStringLiteral("saleDetailsLines"));
    box->setStyleSheet(QStringLiteral("#saleDetailsLines { border: 1px solid %1; border-radius: 4px; }")
                           .arg(uikit::colors::pickerDivider.name()));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 8, 8, 8);
    const QStringList heads{"Item Name", "Qty", "Unit Price", "vat", "discount"};
    const int stretches[] = {3, 1, 1, 1, 1};
    for (int i = 0; i < heads.size(); ++i) {
        QLabel* head = saleDetailsLabel(heads[i], true, false, box);
        head->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
        grid->addWidget(head, 0, i);
        grid->setColumnStretch(i, stretches[i]);
    }
    auto* rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    grid->addWidget(rule, 1, 0, 1, 5);
    int r = 2;
    for (const SaleDetailsReportLine& l : c.lines) {
        const QString cells[] = {l.productName, saleDetailsDecimalText(l.quantity), saleDetailsDecimalText(l.unitPrice),
                                 saleDetailsDecimalText(l.vat), saleDetailsDecimalText(l.itemDiscount)};
        for (int i = 0; i < 5; ++i) {
            QLabel* cell = saleDetailsLabel(cells[i], false, i == 0 || i == 2 || i == 4, box);
            cell->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            grid->addWidget(cell, r, i);
        }
        ++r;
    }
    grid->setRowStretch(r, 1);
    lower->addWidget(box, 2);
    column->addLayout(lower);
    return card;
}

void SaleDetailsReportScreen::exportPdf() {
    if (exportReading_) return;
    exportReading_ = true;
    frame_->progress()->setBusy(true);
    // Every sale of the period, whatever the search, read on the client's workers.
    exportRead_ = cubit_->cards(false).readRows<QList<SaleDetailsReportCard>>(
        0, std::numeric_limits<int>::max(), saleDetailsCardsOf,
        [this](const QList<SaleDetailsReportCard>& cards) {
            exportReading_ = false;
            exportReportPdf<SaleDetailsReportPdf>(sd_tx::title, cards);
        },
        [this](const QString& error) {
            exportReading_ = false;
            frame_->progress()->setBusy(false);
            uikit::showStatusToast(this, error);
        });
}

}  // namespace reports
