/*
 * Shows one party's transactions of a period with a running balance, as a table or as a list of
 * cards, and exports each form as a PDF. The two screens share a head that makeStatementHead
 * builds and showStatementHead refreshes, returning the opening balance. Each showState passes the
 * state's rows and that opening through applyRunningBalance and draws the result; each exportPdf
 * does the same from the cubit's current state. shown_ holds the last state drawn and decides what
 * is rebuilt, so it is written at the end of showState.
 */
#include "reports/ui/party_statement_screens.h"

#include "reports/ui/party_report_parts.h"
#include "reports/ui/report_choices.h"
#include "reports/ui/report_voucher_opening.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace reports {

using namespace printing::layout;
namespace common = party_report_texts;
namespace st = party_statement_texts;

// One figure for the combined due and advance column: the first of due, advance paid and advance
// received that is not zero. With 0, 0 and 250 it gives 250; with a due of 100 as well it gives
// 100 and the advance is not shown. If all three are zero the result is 0.
double statementDueOrAdvance(const PartyStatementRow& row) {
    if (row.dueAmount != 0) return row.dueAmount;
    if (row.advancePay != 0) return row.advancePay;
    return row.advanceReceive;
}

// Up to 15 significant digits without trailing zeros, but with at least one decimal: 5 gives
// "5.0", 2.5 gives "2.5" and 0.1 + 0.2 gives "0.3". Text with an exponent, such as "1e+15", stays
// as it is, because ".0" after the exponent would not make a number.
QString shortestDecimal(double value) {
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

namespace {

// QString::number ignores the locale: a dot, ASCII digits and no grouping, so 1234.5 gives
// "1234.50".
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// A PDF text wrapped within `width` (the kit's painter, as every report text).
BoxPtr wrappedPdfText(const QString& text, double size, int weight, double width) {
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = size;
    style.weight = weight;
    TextOptions options;
    options.width = width;
    return styledText(text, style, options);
}

// The opening balance beside the picker: two decimals, no currency sign.
QLabel* openingBalanceLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("statementOpening"));
    label->setFont(uikit::appFont(16, 500));
    return label;
}

void showOpening(QLabel* label, double opening) {
    // Only the figure goes through inScreenDigits; the label is already in the screen's language.
    label->setText(uikit::tr2(common::openingBalance) + QStringLiteral(": ") + uikit::inScreenDigits(twoDecimals(opening)));
}

// The body's empty view asks for a party until one with a name is chosen.
std::optional<QString> pickMessage(const std::optional<Party>& party) {
    // A party with an empty name counts as none chosen. nullopt makes the empty view use the
    // frame's own texts, for a chosen party that has no rows.
    if (party && !party->partyName.isEmpty()) return std::nullopt;
    return uikit::tr2(common::pickPartyFirst);
}

}  // namespace

template <typename Base>
template <typename Screen, typename Load>
void PartyStatementScreenOf<Base>::makeStatementHead(const uikit::Tx& title, Load load, void (Screen::*exportPdf)(),
                                                     void (Cubit::*search)(const QString&),
                                                     void (Cubit::*select)(const Party&)) {
    // The frame is made first because the picker line below takes it as its parent. `this->` is
    // needed throughout, as the compiler does not look up plain names in a base that depends on a
    // template parameter.
    this->makePeriodFrame(title, ReportPeriodKind::monthToDate, std::move(load), exportPdf);
    picker_ = statePickerLine(common::selectParty, this->cubit_.get(), search, partyChoices, select, this->frame_);
    // The label is a child of the picker line and joins its row, so the balance stands beside the
    // field and moves with it.
    opening_ = openingBalanceLabel(picker_);
    picker_->row()->addWidget(opening_);
    this->frame_->linesSlot()->addWidget(picker_);
}

// Refreshes the head and returns the opening balance, which the caller needs for the running
// balances. It has to run before the caller stores the new state in shown_, or the comparisons
// here would find no difference.
template <typename Base>
double PartyStatementScreenOf<Base>::showStatementHead(const State& state) {
    const std::optional<State>& shown = this->shown_;
    if (!shown || shown->period != state.period) this->frame_->setPeriod(state.period);
    // The answer is handed over with the text it was made for, which is how setAnswer recognises
    // one that came too late.
    if (!shown || shown->parties != state.parties)
        picker_->setAnswer(state.parties.text, choiceNames(state.parties.parties, &Party::partyName));
    if (state.party) picker_->showChosen(state.party->partyName);
    const double opening = openingBalanceOf(state.openingBalance);
    showOpening(opening_, opening);
    // Set before showBody, so the right message is in place when the empty view comes up.
    showReportEmptyMessage(this->frame_, pickMessage(state.party));
    this->frame_->showBody(state.status == State::kLoading, state.rows.isEmpty());
    return opening;
}

// ---- Party Statement ----

PartyStatementPdf::PartyStatementPdf(ReportPdfContext context, QString partyName, QList<PartyStatementRow> balancedRows,
                                     double openingBalance, double closingBalance)
    : ReportPdfFrame(std::move(context)),
      partyName_(std::move(partyName)),
      rows_(std::move(balancedRows)),
      opening_(openingBalance),
      closing_(closingBalance) {}

// Prints the opening line, one line for each row and the closing balance. Nothing is summed here:
// the rows arrive with their balances set, and opening_ and closing_ are printed as they were
// passed in.
PdfDocument PartyStatementPdf::build() const {
    const QLocale loc = locale();
    // The eight widths add up to 548, and so do the three of the opening line below (180 + 248 +
    // 120), which makes both kinds of line equally wide.
    const std::vector<double> widths{30, 50, 80, 70, 78, 80, 80, 80};
    std::vector<BoxPtr> table;
    std::vector<BoxPtr> header;
    for (const uikit::Tx& t : {common::sn, st::date, common::transactionType, st::invoiceAmount, st::paidAmount, st::due,
                               st::advance, common::balance})
        header.push_back(reportPdfHeaderCell(text(t)));
    table.push_back(reportPdfTableRow(widths, std::move(header)));
    // The middle cell gets empty text but is still filled, so the coloured band runs across the
    // whole line.
    const auto openingCell = [](const QString& t) {
        return filled(uikit::colors::lightYellowBand,
                      sized(std::nullopt, 30, align(Alignment::center(), reportPdfText(t, 10, 700))));
    };
    table.push_back(reportPdfTableRow({180, 248, 120}, {openingCell(text(common::openingBalance)), openingCell({}),
                                                        openingCell(uikit::formatTakaAmount(opening_, loc))}));
    for (int i = 0; i < rows_.size(); ++i) {
        const PartyStatementRow& r = rows_[i];
        // Due and advance have separate columns here, unlike on the screen. An advance paid above
        // zero is taken first, otherwise the advance received: 0 and 300 give 300.
        const double advance = r.advancePay > 0 ? r.advancePay : r.advanceReceive;
        // The cells keep the order of the eight headings. A zero due or advance is printed as "-",
        // while a zero invoice or paid amount is still printed as an amount.
        const QStringList cells{uikit::formatAmountPlain(i + 1, loc),
                                pdfDate(r.transactionDate),
                                transactionTypeLabel(r.transactionType),
                                uikit::formatTakaAmount(statementInvoiceAmount(r), loc),
                                uikit::formatTakaAmount(r.totalPaid, loc),
                                r.dueAmount == 0 ? QStringLiteral("-") : uikit::formatTakaAmount(r.dueAmount, loc),
                                advance == 0 ? QStringLiteral("-") : uikit::formatTakaAmount(advance, loc),
                                uikit::formatTakaAmount(r.balance, loc)};
        std::vector<BoxPtr> boxes;
        for (const QString& c : cells) boxes.push_back(reportPdfBodyCell(c));
        table.push_back(reportPdfTableRow(widths, std::move(boxes)));
    }
    // At the right end: the label line is as wide as it is given, so it gets a box of its own.
    BoxPtr closing = row({expanded(sized(std::nullopt, 1)),
                          {sized(280, std::nullopt, reportPdfLabelGapValue(text(st::closingPayable),
                                                                          uikit::formatTakaAmount(closing_, loc)))}},
                         RowOptions{MainAxisAlignment::end, CrossAxisAlignment::center});
    return reportPdfStandardDocument({reportPdfSubjectLine(text(common::partyName), partyName_),
                                      gap(5), column(std::move(table)), gap(30), closing});
}

PartyStatementScreen::PartyStatementScreen(std::unique_ptr<PartyStatementCubit> cubit, ReportPageServices services,
                                           QWidget* parent)
    : PartyStatementScreenOf(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("partyStatement"));
    makeStatementHead(
        st::title,
        [](PartyStatementCubit& c, const uikit::DateRange& period) {
            // With no party chosen, an empty id goes along with the period, so a change of period
            // reaches the cubit in that case too.
            c.loadPartyStatement(period, c.state().party ? c.state().party->id : QString());
        },
        &PartyStatementScreen::exportPdf, &PartyStatementCubit::watchPartyStatementParties,
        &PartyStatementCubit::selectStatementParty);
    // Seven headings and seven shares, in the order of the cases in showState; due and advance
    // share one column.
    table_ = new ReportDataTable({st::serialNo, st::date, common::transactionType, st::invoiceAmount, st::paidAmount,
                                  st::dueAdvance, common::balance},
                                 {3, 6, 8, 6, 6, 6, 6}, frame_);  // the Bangla "Serial No" needs the room
    frame_->setTable(table_);
    // The table shows the state's rows in their order (the running balance changes no row's place).
    openStateRowVouchers([](const PartyStatementRow& row) {
        // The kind is worked out for each row, because one statement can mix several transaction
        // types.
        return ReportVoucher{row.voucherId, {books::contentKey(row.transactionType)}};
    });
    followState(&PartyStatementScreen::showState);
}

void PartyStatementScreen::showState(const PartyStatementState& state) {
    const double opening = showStatementHead(state);
    // The opening is compared as well, since each running balance builds on it: the same rows with
    // another opening need new balances.
    if (!shown_ || shown_->rows != state.rows || shown_->openingBalance != state.openingBalance) {
        const QList<PartyStatementRow> balanced = applyRunningBalance(state.rows, opening);
        // Copied into a local so that the cell function holds the value itself and not a pointer
        // to the screen.
        const uikit::DateType dateType = services_.dateType;
        table_->setRows(centredRowSource(
            balanced,
            [dateType](const PartyStatementRow& row, int index, int column, const QLocale& loc) -> QString {
                switch (column) {
                    case 0:
                        return uikit::formatAmountPlain(index + 1, loc);
                    case 1:
                        // The date is stored as milliseconds since the start of 1970 in UTC. Qt
                        // turns it into local time here, so a moment late in the UTC evening can
                        // show as the next day.
                        return uikit::formatDateByType(loc, QDateTime::fromMSecsSinceEpoch(row.transactionDate),
                                                       dateType);
                    case 2:
                        return transactionTypeLabel(row.transactionType);
                    case 3:
                        return uikit::formatAmountPlain(statementInvoiceAmount(row), loc);
                    case 4:
                        return uikit::formatAmountPlain(row.totalPaid, loc);
                    case 5:
                        return uikit::formatTakaAmount(statementDueOrAdvance(row), loc);
                    default:
                        return uikit::formatTakaAmount(row.balance, loc);
                }
            }));
    }
    shown_ = state;
}

// Works from the cubit's current state and calculates the balances again, because showState does
// not keep its balanced list. With no party chosen the name is empty.
void PartyStatementScreen::exportPdf() {
    const PartyStatementState& state = cubit_->state();
    const double opening = openingBalanceOf(state.openingBalance);
    const QList<PartyStatementRow> balanced = applyRunningBalance(state.rows, opening);
    // The arguments after the title are in the order PartyStatementPdf's constructor takes them
    // after its context. Opening and closing are both doubles, so the compiler would not notice if
    // they were swapped.
    exportReportPdf<PartyStatementPdf>(st::title, state.party ? state.party->partyName : QString(), balanced, opening,
                                       statementClosingBalance(balanced, opening));
}

// ---- Party Statement details ----

namespace {

namespace dt = party_statement_details_texts;

// One line of texts with width shares; `bold` for the headings.
QWidget* sharedLine(const QStringList& texts, const std::vector<int>& shares, bool bold, QWidget* parent,
                    const std::vector<Qt::Alignment>& aligns = {}) {
    // Each call makes a separate widget, so headings and values line up only if both calls get the
    // same shares. The zero margins keep the edges of the lines even.
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < texts.size(); ++i) {
        auto* label = new QLabel(texts[i], line);
        label->setFont(uikit::appFont(13, bold ? 700 : 400));
        label->setWordWrap(true);
        label->setMaximumHeight(bold ? 40 : 44);  // at most two lines
        // `aligns` may be shorter than `texts`: a column past its end is aligned left, and with
        // the default empty list that is every column. `shares` has no such fallback and needs an
        // entry for each text.
        label->setAlignment((size_t(i) < aligns.size() ? aligns[size_t(i)] : Qt::AlignLeft) | Qt::AlignVCenter);
        row->addWidget(label, shares[size_t(i)]);
    }
    return line;
}

// Qt draws an HLine across the middle of the frame, so extra height becomes space around it: 24
// leaves a gap above and below, 1 leaves just the line.
QFrame* divider(QWidget* parent, int height) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::cardBorder)));
    return line;
}

// Builds the card of one transaction: headings, figures and, if there are any, a box of item
// lines. `row` must already carry its running balance, and `lines` should be those of its invoice
// alone. The widgets made here are children of the card, so deleting the card deletes them too.
QWidget* statementCard(const PartyStatementRow& row, const QList<ReportItemLine>& lines, uikit::DateType dateType,
                       QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("statementCard"));
    // The object name in the selector matters: QLabel is also a QFrame, so a plain QFrame rule
    // would put this border around each label in the card. The item box below is styled by name
    // for the same reason.
    card->setStyleSheet(QStringLiteral("QFrame#statementCard { background: white; border: 1px solid %1; border-radius: 8px; }")
                            .arg(uikit::css(uikit::colors::cardBorder)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    // The shares add up to 8, so the particulars get about a quarter of the width and each other
    // column about an eighth.
    const std::vector<int> shares{1, 2, 1, 1, 1, 1, 1};
    column->addWidget(sharedLine({"Date", "Particulars", "Invoice Amount", "Total Discount", "Total Paid", "Due Amount",
                                  "Balance"},
                                 shares, true, card));
    column->addWidget(divider(card, 24));
    const QLocale loc = uikit::currentLocale();
    // The particulars cell joins the type and the invoice number with a space. A zero due shows as
    // "--", while the other amounts show zero as 0.00.
    column->addWidget(sharedLine({uikit::formatEpochMillisAsDate(loc, row.transactionDate, dateType),
                                  transactionTypeLabel(row.transactionType) + QStringLiteral(" ") + row.invoiceNo,
                                  twoDecimals(statementInvoiceAmount(row)), twoDecimals(row.discount),
                                  twoDecimals(row.totalPaid),
                                  row.dueAmount == 0 ? QStringLiteral("--") : twoDecimals(row.dueAmount),
                                  twoDecimals(row.balance)},
                                 shares, false, card));
    // A row without item lines gets no box at all, instead of headings with nothing under them.
    if (!lines.isEmpty()) {
        column->addSpacing(8);
        auto* box = new QFrame(card);
        box->setObjectName(QStringLiteral("statementItems"));
        box->setStyleSheet(QStringLiteral("QFrame#statementItems { background: %1; border-radius: 8px; }")
                               .arg(uikit::css(uikit::colors::shortcutsRow)));
        auto* items = new QVBoxLayout(box);
        items->setContentsMargins(8, 8, 8, 8);
        items->setSpacing(8);
        const std::vector<int> itemShares{3, 1, 1, 1, 1};
        // Given to the heading line and the item lines alike, so each heading stands over its
        // figures.
        const std::vector<Qt::Alignment> aligns{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight,
                                                Qt::AlignRight};
        items->addWidget(sharedLine({"Item Name", "Qty", "Unit Price", "vat", "discount"}, itemShares, true, box, aligns));
        items->addWidget(divider(box, 1));
        for (const ReportItemLine& l : lines)
            items->addWidget(sharedLine({l.productName, shortestDecimal(l.quantity), shortestDecimal(l.unitPrice),
                                         shortestDecimal(l.vat), shortestDecimal(l.itemDiscount)},
                                        itemShares, false, box, aligns));
        column->addWidget(box);
    }
    return card;
}

}  // namespace

// The opening is rounded to two decimals because build prints it with shortestDecimal, which could
// otherwise show up to 15 digits: 1234.5678 becomes 1234.57. The balances in the rows are not
// touched by this; they were calculated before from the unrounded opening.
PartyStatementDetailsPdf::PartyStatementDetailsPdf(ReportPdfContext context, QList<ReportItemLine> itemLines, Party party,
                                                   QList<PartyStatementRow> balancedRows, double openingBalance)
    : ReportPdfFrame(std::move(context)),
      lines_(std::move(itemLines)),
      party_(std::move(party)),
      rows_(std::move(balancedRows)),
      opening_(std::round(openingBalance * 100) / 100) {}

// Prints one block for each transaction: seven labelled figures side by side, a table of the
// invoice's goods if it has any, and a line that closes the block.
PdfDocument PartyStatementDetailsPdf::build() const {
    // One cell for each of the seven labels. The texts wrap 4 short of the cell's width, which
    // keeps neighbouring cells apart.
    const double seventh = kReportPdfContentWidth / 7;
    std::vector<BoxPtr> partyLines{
        reportPdfText(text(common::partyName) + QStringLiteral("      : ") + party_.partyName, 10, 700)};
    // An empty address drops its line, while the name and phone lines are printed even when they
    // have no value.
    if (!party_.address.isEmpty())
        partyLines.push_back(
            reportPdfText(text(common::address) + QStringLiteral("            : ") + party_.address, 10, 700));
    partyLines.push_back(reportPdfText(text(common::phoneNumber) + QStringLiteral(" : ") + party_.mobileNumber, 10, 700));
    BoxPtr partyRow = row({{column(std::move(partyLines), ColumnOptions{CrossAxisAlignment::start, 4})},
                           {reportPdfText(text(common::openingBalance) + QStringLiteral(":  ") + shortestDecimal(opening_),
                                          12, 700)}},
                          RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
    std::vector<BoxPtr> blocks;
    for (const PartyStatementRow& r : rows_) {
        // Labels and values are paired by index in the loop below, so both lists need the same
        // seven entries in the same order.
        const QStringList labels{"Date", "Particulars", "Invoice amount", "Discount", "Total Paid", "Due amount", "Balance"};
        const QStringList values{uikit::formatEpochMillisAsDate(locale(), r.transactionDate),
                                 transactionTypeLabel(r.transactionType) + QStringLiteral("-") + r.invoiceNo,
                                 twoDecimals(statementInvoiceAmount(r)),
                                 twoDecimals(r.discount),
                                 twoDecimals(r.totalPaid),
                                 twoDecimals(r.dueAmount),
                                 twoDecimals(r.balance)};
        std::vector<RowChild> cells;
        for (int i = 0; i < labels.size(); ++i)
            cells.push_back({sized(seventh, std::nullopt,
                                   column({wrappedPdfText(labels[i], 9, 700, seventh - 4), gap(2),
                                           wrappedPdfText(values[i], 9, 400, seventh - 4)}))});
        std::vector<BoxPtr> block{row(std::move(cells), RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start, 0, true}),
                                  gap(5)};
        // lines_ holds the items of the whole statement, so each block picks out its own by
        // invoice number. Without goods the table is skipped, but the closing line is still drawn.
        const QList<ReportItemLine> goods = filterReportRows(lines_, r.invoiceNo);
        if (!goods.isEmpty()) {
            TableSpec spec;
            // The item name takes three of the seven shares and each figure one, the same split as
            // on the screen's cards.
            spec.columns = {{0, 3}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
            const auto cellOf = [](const QString& t, int weight) {
                return paddingAll(2, align(Alignment::center(), reportPdfText(t, 8, weight)));
            };
            spec.header = std::vector<BoxPtr>{cellOf("Items", 700), cellOf("Quantity", 700), cellOf("Rate", 700),
                                              cellOf("vat", 700), cellOf("discount", 700)};
            for (const ReportItemLine& l : goods)
                spec.rows.push_back({cellOf(l.productName, 400), cellOf(shortestDecimal(l.quantity), 400),
                                     cellOf(shortestDecimal(l.unitPrice), 400), cellOf(shortestDecimal(l.vat), 400),
                                     cellOf(shortestDecimal(l.itemDiscount), 400)});
            spec.border = TableBorder{0.5, uikit::colors::paleGrey};
            block.push_back(paddingAll(4, table(std::move(spec))));
        }
        block.push_back(rule(1, Qt::black));
        blocks.push_back(column(std::move(block), ColumnOptions{CrossAxisAlignment::stretch}));
    }
    // The total is the number of rows, which is also the number of blocks printed, whether or not
    // they have goods.
    return reportPdfDocument(
        {reportPdfBusinessHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
         reportPdfTitleBlock(context().title, periodLine()), gap(5), partyRow, gap(15),
         reportPdfText(text(dt::totalTransaction) + QStringLiteral(":  ") + QString::number(rows_.size()), 12, 700), gap(5),
         paddingAll(4, column(std::move(blocks), ColumnOptions{CrossAxisAlignment::stretch}))},
        Footer::compact);
}

PartyStatementDetailsScreen::PartyStatementDetailsScreen(std::unique_ptr<PartyStatementDetailsCubit> cubit,
                                                         ReportPageServices services, QWidget* parent)
    : PartyStatementScreenOf(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("partyStatementDetails"));
    makeStatementHead(
        dt::title,
        [](PartyStatementDetailsCubit& c, const uikit::DateRange& period) {
            // This cubit takes the party id first and the period second, the reverse of
            // loadPartyStatement.
            c.loadPartyStatementDetails(c.state().party ? c.state().party->id : QString(), period);
        },
        &PartyStatementDetailsScreen::exportPdf, &PartyStatementDetailsCubit::watchPartyStatementDetailsParties,
        &PartyStatementDetailsCubit::selectStatementDetailsParty);
    scroll_ = new QScrollArea(frame_);
    scroll_->setObjectName(QStringLiteral("statementCards"));
    // The list follows the width of the scroll area, so the cards wrap their texts to the space
    // there is.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll_);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(16, 16, 16, 16);
    listLayout_->setSpacing(8);
    // The stretch takes up the spare height, so a few cards stay together at the top. It has to
    // remain the last item, and cards are inserted before it.
    listLayout_->addStretch(1);
    scroll_->setWidget(list_);
    frame_->setTable(scroll_);
    followState(&PartyStatementDetailsScreen::showState);
}

// Reads the cards back from the layout, so there is no second list to keep in step. The stretch
// has no widget and is passed over.
QList<QWidget*> PartyStatementDetailsScreen::cards() const {
    QList<QWidget*> out;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (QWidget* w = listLayout_->itemAt(i)->widget()) out << w;
    return out;
}

void PartyStatementDetailsScreen::showState(const PartyStatementDetailsState& state) {
    const double opening = showStatementHead(state);
    // The item lines are compared too, because the cards show them: a change in them alone has to
    // rebuild the list.
    if (!shown_ || shown_->rows != state.rows || shown_->itemLines != state.itemLines ||
        shown_->openingBalance != state.openingBalance) {
        // cards() returns a list of its own, so the layout can change during the loop. deleteLater
        // frees a card only once control is back in the event loop; taking it out of the layout
        // first keeps the old cards from being listed by cards() until then.
        for (QWidget* card : cards()) {
            listLayout_->removeWidget(card);
            card->deleteLater();
        }
        const QList<PartyStatementRow> balanced = applyRunningBalance(state.rows, opening);
        // With the old cards gone only the stretch is left, and inserting at i pushes it back:
        // three rows end at 0, 1 and 2, with the stretch at 3. The cards so keep the order of the
        // rows.
        for (int i = 0; i < balanced.size(); ++i)
            listLayout_->insertWidget(i, statementCard(balanced[i], filterReportRows(state.itemLines, balanced[i].invoiceNo),
                                                       services_.dateType, list_));
    }
    shown_ = state;
}

void PartyStatementDetailsScreen::exportPdf() {
    const PartyStatementDetailsState& state = cubit_->state();
    const double opening = openingBalanceOf(state.openingBalance);
    // The item lines go over unfiltered, as build sorts them to their invoices. Without a chosen
    // party a default Party is passed, so the document can still be built.
    exportReportPdf<PartyStatementDetailsPdf>(dt::title, state.itemLines, state.party.value_or(Party{}),
                                              applyRunningBalance(state.rows, opening), opening);
}

}  // namespace reports
