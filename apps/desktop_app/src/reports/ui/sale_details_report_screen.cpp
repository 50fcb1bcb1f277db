/*
 * Shows a period's sales as cards in a list that grows page by page, and lays the sales out as a
 * PDF. A new cubit state reaches showState, which rebuilds the list when the load or its first
 * page has changed. Scrolling near the end makes readMoreCards ask rereadCards for the next page,
 * and appendCards adds the answer below the rest. cardsShown_ mirrors the card widgets in the
 * layout, and shownLoads_ tells which load they belong to, so that an answer for an older list is
 * dropped. The export does not use these cards but reads its own set.
 */
#include "reports/ui/sale_details_report_screen.h"

#include "uikit/headers.h"
#include "uikit/list_views.h"
#include "uikit/toasts.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace reports {

namespace sd_tx = sale_details_texts;
using namespace printing::layout;

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads 0.3. The ".0" goes only onto
// plain whole numbers: 2 becomes "2.0", 2.5 stays, and 1e+20, nan and inf are left alone because
// they hold an e, n or i.
QString saleDetailsDecimalText(double value) {
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString saleDetailsTwoDecimals(double value) { return QString::number(value, 'f', 2); }

namespace {

const QColor& kSaleDetailsGrey = uikit::colors::pickerDivider;

// A card opens its sale, double-clicked or with Enter while it has the focus.
class CardOpener : public QObject {
public:
    // The card is the parent, so the opener needs no other owner and goes when clearCards deletes
    // the card. StrongFocus lets both Tab and a click give the card the focus, without which it
    // would get no key presses.
    CardOpener(QWidget* card, std::function<void()> open) : QObject(card), open_(std::move(open)) {
        card->setFocusPolicy(Qt::StrongFocus);
        card->installEventFilter(this);
    }

protected:
    // Returning true ends the event here; other keys and events get false and go on to the card as
    // usual. Both Enter keys count, as Qt reports the main one as Key_Return and the keypad's as
    // Key_Enter.
    bool eventFilter(QObject*, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (!key && event->type() != QEvent::MouseButtonDblClick) return false;
        open_();
        return true;
    }

private:
    std::function<void()> open_;
};

// A figure in the digits of the document's language.
QString saleDetailsInDigits(const QLocale& loc, const QString& text) {
    return uikit::usesBengaliDigits(loc) ? uikit::toBengaliDigits(text) : text;
}

// The padding of 4 lies inside the given width, so a cell of width 60 leaves 52 for its text.
BoxPtr saleDetailsPdfCell(const QString& text, double width, int weight) {
    return sized(width, std::nullopt,
                 paddingAll(4, align(Alignment::center(), ReportPdfFrame::reportPdfText(text, 8, weight))));
}

BoxPtr saleDetailsPdfLinesTable(const ReportPdfFrame& pdf, const QList<SaleDetailsReportLine>& lines) {
    const QLocale loc = pdf.locale();
    const auto decimal = [&](double value) { return saleDetailsInDigits(loc, saleDetailsDecimalText(value)); };
    // The five widths add up to 450, the width the whole table is given at the end; change both
    // together.
    const std::vector<double> widths{180, 60, 80, 60, 70};
    // Each text takes the width at its own index, so a line may hold at most five texts.
    auto line = [&](const QStringList& texts, int weight) {
        std::vector<RowChild> cells;
        for (int i = 0; i < texts.size(); ++i) cells.push_back({saleDetailsPdfCell(texts[i], widths[size_t(i)], weight)});
        return row(std::move(cells), RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    };
    std::vector<BoxPtr> rows{line({pdf.text(sd_tx::item), pdf.text(sd_tx::quantity), pdf.text(sd_tx::rate),
                                   pdf.text(sd_tx::lineVat), pdf.text(sd_tx::lineDiscount)},
                                  700)};
    // A rule goes in before each item line, which also parts the heading from the first one. Two
    // items give: top rule, heading, rule, item, rule, item, bottom rule. A sale without items
    // keeps the heading between the two outer rules.
    for (const SaleDetailsReportLine& l : lines) {
        rows.push_back(rule(0.5, kSaleDetailsGrey));
        rows.push_back(
            line({l.productName, decimal(l.quantity), decimal(l.unitPrice), decimal(l.vat), decimal(l.itemDiscount)}, 400));
    }
    return sized(450, std::nullopt, column({rule(0.5, kSaleDetailsGrey), column(std::move(rows)), rule(0.5, kSaleDetailsGrey)}));
}

// A selectable label lets the user copy its text with the mouse; the other labels take no text
// interaction.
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

// Builds one flat list of blocks: the business header and the title once, then for each sale its
// figures, customer, item table and a closing rule. With no cards the document still has its
// header and title.
PdfDocument SaleDetailsReportPdf::build() const {
    const QLocale loc = locale();
    // Only amounts pass through the digit conversion here; the invoice number and phone are
    // printed as stored.
    const auto twoDecimals = [&](double value) { return saleDetailsInDigits(loc, saleDetailsTwoDecimals(value)); };
    std::vector<BoxPtr> body{reportPdfBusinessHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
                             reportPdfTitleBlock(context().title, periodLine()), gap(15)};
    for (const SaleDetailsReportCard& card : cards_) {
        const SaleDetailsReportHeader& h = card.header;
        // The order of the pairs is the order of the columns, and each pair becomes a label with
        // its value underneath.
        const std::pair<QString, QString> figures[] = {
            {text(sd_tx::date), uikit::formatEpochMillisAsDate(loc, h.transactionDate, uikit::DateType::simpleDate)},
            {text(sd_tx::particulars), h.invoiceNo},
            {text(sd_tx::vat), twoDecimals(h.totalVat)},
            {text(sd_tx::discount), twoDecimals(h.discount)},
            {text(sd_tx::additionalCharges), twoDecimals(h.totalAdditionalCharge)},
            {text(sd_tx::totalAmount), twoDecimals(h.totalAmount)},
        };
        std::vector<RowChild> cells;
        for (const auto& [label, value] : figures)
            cells.push_back(expanded(column({sized(75, std::nullopt, reportPdfText(label, 9, 700)),
                                             sized(75, std::nullopt, reportPdfText(value, 9))})));
        body.push_back(row(std::move(cells), RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start}));
        body.push_back(gap(10));
        body.push_back(reportPdfText(text(sd_tx::customerDetails), 9, 700));
        body.push_back(gap(4));
        body.push_back(reportPdfText(text(sd_tx::pdfName) + h.partyName + text(sd_tx::pdfPhone) + h.partyPhone, 8));
        body.push_back(reportPdfText(text(sd_tx::pdfAddress) + h.partyAddress, 8));
        body.push_back(gap(8));
        body.push_back(saleDetailsPdfLinesTable(*this, card.lines));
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
    // The frame takes the period loader and the export as member pointers, so a chosen period goes
    // to the cubit and the export button to exportPdf.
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
    // This stretch stays the last layout item for the life of the list. It keeps a few cards at
    // the top instead of spreading them over the height; clearCards leaves it in place and
    // appendCards inserts before it.
    list->addStretch(1);
    scroll_->setWidget(cards_);
    // 200 pixels before the end is early enough to start the next read while there is still
    // something to scroll.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= scroll_->verticalScrollBar()->maximum() - 200) readMoreCards();
    });
    // Cards too few to fill the window give no scrolling and so no valueChanged. The range changes
    // when cards are laid out or the window is resized, and with a maximum of 0 the test 0 >= -200
    // holds, so pages go on being read until the window is full.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (scroll_->verticalScrollBar()->value() >= max - 200) readMoreCards();
    });
    frame_->setTable(scroll_);

    // Comes last because showState uses the scroll area and card widgets made above.
    followState(&SaleDetailsReportScreen::showState);
}

// Compares the new state with shown_, the one before it, and touches only what differs, so a state
// that changes neither load nor first page leaves the cards and the scroll position alone.
void SaleDetailsReportScreen::showState(const SaleDetailsReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    // No empty view: an empty list shows nothing.
    frame_->showBody(state.status == SaleDetailsReportStatus::loading, false);
    // Until the load's first page comes the rows are still the last list's.
    if (state.rowsOfLoad == state.loads && (state.loads != shownLoads_ || state.rows != firstPage_)) {
        // The same load number with other rows means that the data changed beneath the list; a new
        // number means a new list. These three values must be taken before shownLoads_ is set and
        // the cards are cleared.
        const bool sameList = state.loads == shownLoads_;
        const int built = int(cardsShown_.size());
        const int scrolled = scroll_->verticalScrollBar()->value();
        shownLoads_ = state.loads;
        firstPage_ = state.rows;
        // A page still being read belongs to the old rows. Its flag is reset by hand, since
        // otherwise readMoreCards would go on waiting for it.
        pageRead_.cancel();
        pageReading_ = false;
        clearCards();
        appendCards(state.rows);
        // With a first page of 50 and 150 cards built, the 50 are shown at once and rows 50 to 149
        // are read again in one go. A new load, or a list no longer than its first page, starts
        // from the top instead.
        if (sameList && built > state.rows.size()) {
            // A commit: the pages read before are read again, and the place kept.
            rereadCards(int(state.rows.size()), built);
            scroll_->verticalScrollBar()->setValue(scrolled);
        } else {
            scroll_->verticalScrollBar()->setValue(0);
        }
    }
    // A changed count can mean that more cards wait although the rows are the same, so it also
    // starts a check for the next page.
    const bool more = !shown_ || shown_->count != state.count;
    // Must be set before readMoreCards, which takes the count and load from shown_. Until here a
    // scroll signal during a new load's rebuild still finds the old load number and reads nothing.
    shown_ = state;
    if (more) readMoreCards();
}

void SaleDetailsReportScreen::clearCards() {
    auto* list = static_cast<QVBoxLayout*>(cards_->layout());
    // Stops at one item to spare the closing stretch. takeAt gives up ownership of the layout item
    // and never owned its widget, so both are deleted, the widget first because it is reached
    // through the item.
    while (list->count() > 1) {
        QLayoutItem* item = list->takeAt(0);
        delete item->widget();
        delete item;
    }
    cardsShown_.clear();
}

// The number of cards shown is also the index just before the stretch, which is why cardsShown_
// has to grow with each insert. insertWidget gives the card its parent.
void SaleDetailsReportScreen::appendCards(const QList<SaleDetailsReportCard>& cards) {
    auto* list = static_cast<QVBoxLayout*>(cards_->layout());
    for (const SaleDetailsReportCard& card : cards) {
        list->insertWidget(int(cardsShown_.size()), makeCard(card));
        cardsShown_.append(card);
    }
}

void SaleDetailsReportScreen::readMoreCards() {
    // Reads one page at a time, and none while the cards still belong to an earlier load than the
    // state.
    if (!shown_ || pageReading_ || shownLoads_ != shown_->loads) return;
    const int built = int(cardsShown_.size());
    // Nothing is left to read once the count is reached; fewer cards than the first page means
    // that page is still being added.
    if (built >= shown_->count || built < int(firstPage_.size())) return;
    // Tested here too, because showState calls this without looking at the scroll position.
    if (scroll_->verticalScrollBar()->value() < scroll_->verticalScrollBar()->maximum() - 200) return;
    rereadCards(built, built + SaleDetailsReportCubit::kPageSize);
}

// Also serves readMoreCards for a plain next page. `from` has to equal the number of cards shown
// when the answer comes, as cards are only ever added at the end.
void SaleDetailsReportScreen::rereadCards(int from, int until) {
    const quint64 loads = shownLoads_;
    // Set before the read starts, so that the answer, whenever it comes, is what clears it.
    pageReading_ = true;
    pageRead_ = cubit_->cards().readRows<QList<SaleDetailsReportCard>>(
        from, until - from, saleDetailsCardsOf, [this, loads, from](const QList<SaleDetailsReportCard>& cards) {
            pageReading_ = false;
            // If the list was reloaded or its length changed meanwhile, these rows would land in
            // the wrong place, so they are dropped.
            if (loads != shownLoads_ || from != int(cardsShown_.size())) return;
            appendCards(cards);
        },
        [this](const QString&) { pageReading_ = false; });
}

// The card has no parent until appendCards puts it into the layout, so the caller has to take it
// over.
QWidget* SaleDetailsReportScreen::makeCard(const SaleDetailsReportCard& c) const {
    const SaleDetailsReportHeader& h = c.header;
    const QLocale loc = uikit::currentLocale();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("saleDetailsCard"));
    card->setFrameShape(QFrame::StyledPanel);
    // The rule names the card's object name, so its border and background do not spread to the
    // frames and labels inside.
    card->setStyleSheet(QStringLiteral("#saleDetailsCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(uikit::colors::canvas.name(), uikit::colors::pickerDivider.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);

    auto* figures = new QGridLayout;
    const uikit::Tx titles[] = {sd_tx::date,     sd_tx::particulars,       sd_tx::vat,
                                sd_tx::discount, sd_tx::additionalCharges, sd_tx::total};
    // Grid row 0 holds the titles, row 1 a line across all six columns and row 2 the values, so
    // value column i must match titles[i].
    for (int i = 0; i < 6; ++i) {
        figures->addWidget(saleDetailsLabel(uikit::tr2(titles[i]), true, false, card), 0, i);
        figures->setColumnStretch(i, 1);
    }
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    figures->addWidget(line, 1, 0, 1, 6);
    figures->addWidget(saleDetailsLabel(uikit::formatEpochMillisAsDate(loc, h.transactionDate, services_.dateType), false,
                                        false, card),
                       2, 0);
    figures->addWidget(saleDetailsLabel(h.invoiceNo, false, true, card), 2, 1);
    // The figures in the digits of the language, as the kit writes a count.
    const auto twoDecimals = [](double value) { return uikit::inScreenDigits(saleDetailsTwoDecimals(value)); };
    figures->addWidget(saleDetailsLabel(twoDecimals(h.totalVat), false, false, card), 2, 2);
    figures->addWidget(saleDetailsLabel(twoDecimals(h.discount), false, true, card), 2, 3);
    figures->addWidget(saleDetailsLabel(twoDecimals(h.totalAdditionalCharge), false, true, card), 2, 4);
    figures->addWidget(saleDetailsLabel(uikit::formatTakaAmount(h.totalAmount, loc), true, true, card), 2, 5);
    column->addLayout(figures);

    auto* lower = new QHBoxLayout;
    auto* customer = new QVBoxLayout;
    customer->addWidget(saleDetailsLabel(uikit::tr2(sd_tx::customerDetails), true, false, card));
    customer->addWidget(saleDetailsLabel(uikit::tr2(sd_tx::nameLine) + h.partyName, false, true, card));
    customer->addWidget(saleDetailsLabel(uikit::tr2(sd_tx::phoneLine) + h.partyPhone, false, true, card));
    customer->addWidget(saleDetailsLabel(uikit::tr2(sd_tx::addressLine) + h.partyAddress, false, false, card));
    customer->addStretch(1);
    lower->addLayout(customer, 1);

    auto* box = new QFrame(card);
    box->setObjectName(QStringLiteral("saleDetailsLines"));
    box->setStyleSheet(QStringLiteral("#saleDetailsLines { border: 1px solid %1; border-radius: 4px; }")
                           .arg(uikit::colors::pickerDivider.name()));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 8, 8, 8);
    const uikit::Tx heads[] = {sd_tx::itemName, sd_tx::qty, sd_tx::unitPrice, sd_tx::lineVat, sd_tx::lineDiscount};
    const int stretches[] = {3, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        QLabel* head = saleDetailsLabel(uikit::tr2(heads[i]), true, false, box);
        head->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
        grid->addWidget(head, 0, i);
        grid->setColumnStretch(i, stretches[i]);
    }
    auto* rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    grid->addWidget(rule, 1, 0, 1, 5);
    int r = 2;
    for (const SaleDetailsReportLine& l : c.lines) {
        const auto decimal = [](double value) { return uikit::inScreenDigits(saleDetailsDecimalText(value)); };
        const QString cells[] = {l.productName, decimal(l.quantity), decimal(l.unitPrice), decimal(l.vat),
                                 decimal(l.itemDiscount)};
        for (int i = 0; i < 5; ++i) {
            // Name, unit price and discount can be selected; quantity and VAT cannot. The
            // alignment repeats that of the headings.
            QLabel* cell = saleDetailsLabel(cells[i], false, i == 0 || i == 2 || i == 4, box);
            cell->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            grid->addWidget(cell, r, i);
        }
        ++r;
    }
    // The first row after the items takes the spare height: three items fill rows 2 to 4 and row 5
    // stretches, so the items stay at the top when the customer's side is taller.
    grid->setRowStretch(r, 1);
    lower->addWidget(box, 2);
    column->addLayout(lower);
    // Without the hook or a reference the card gets no opener and therefore no focus either. The
    // hook and the id are copied, so the opener does not depend on `c` or on this screen.
    if (services_.openVoucher && !h.referenceNo.isEmpty())
        new CardOpener(card, [open = services_.openVoucher, id = h.referenceNo] {
            open(ReportVoucher{id, {QStringLiteral("sale")}});
        });
    return card;
}

// The cards on screen cannot serve for this, as they hold only the pages scrolled to so far.
void SaleDetailsReportScreen::exportPdf() {
    // Every sale of the period, whatever the search, read on the client's workers.
    exportEveryRow<SaleDetailsReportCard>(cubit_->cards(false), saleDetailsCardsOf,
                                          [this](const QList<SaleDetailsReportCard>& cards) {
                                              exportReportPdf<SaleDetailsReportPdf>(sd_tx::title, cards);
                                          });
}

}  // namespace reports
