/*
 * Shows a period's profit and loss rows as a sectioned statement on screen and lays out the same
 * rows as a PDF. State from the cubit reaches showState, which hands changed rows to the statement
 * widget; that widget rebuilds its boxes from scratch and keeps a plain text record of what it
 * drew. The PDF works in two steps: pieces() turns the rows into a flat list of headings, lines
 * and totals, and build() turns that list into boxes on a page flow. Both paths take their figures
 * from the same row filters and sum helpers, so the two agree on amounts, though some labels and
 * the order within the income section differ. Sections must be written heading first, then lines,
 * then total.
 */
#include "reports/ui/profit_and_loss_screen.h"

#include "reports/ui/profit_report_parts.h"

#include "uikit/number_format.h"
#include "uikit/pdf_text.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reports {

namespace pl_texts = profit_and_loss_texts;
using namespace printing::layout;

namespace {

// A not-income or charge line subtracts: its amount carries a minus marker.
bool profitAndLossSubtracts(const ProfitAndLossRow& row) { return row.notIncome || row.additionalCharges; }

QLabel* profitAndLossLabel(const QString& text, double size, int weight, QColor colour, Qt::Alignment alignment,
                           QWidget* parent) {
    // Word wrap lets a long label grow downwards instead of forcing the row wider. The colour goes
    // in by style sheet, so a caller that sets its own sheet on the label replaces it and must
    // name the colour again, as addHeading does.
    auto* label = new QLabel(text, parent);
    label->setFont(uikit::appFont(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(uikit::css(colour)));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// ---- the statement ----

ProfitAndLossStatement::ProfitAndLossStatement(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profitAndLossStatement"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(10);
}

// Opens a new section box and points section_ at its layout, which is where addLine puts the lines
// that follow. The box owns that layout, so section_ is a borrowed pointer that dies with the box.
void ProfitAndLossStatement::addHeading(const uikit::Tx& heading) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("plSection"));
    // The id selector keeps the border on the box itself. QLabel is a QFrame too, so a plain
    // QFrame rule would draw a border round each label inside.
    box->setStyleSheet(QStringLiteral("QFrame#plSection { border: 1px solid %1; border-radius: 8px; background: white; }")
                           .arg(uikit::css(uikit::colors::cardBorder)));
    section_ = new QVBoxLayout(box);
    // The margin of 1 leaves the box's border visible around the heading bar; the bar's corner
    // radius of 7 is the box's 8 less that 1 pixel.
    section_->setContentsMargins(1, 1, 1, 6);
    section_->setSpacing(0);
    auto* bar = profitAndLossLabel(uikit::tr2(heading), 15, 700, uikit::colors::onPrimary, Qt::AlignLeft, box);
    bar->setObjectName(QStringLiteral("plHeading"));
    bar->setStyleSheet(QStringLiteral("color: %1; background: %2; border-top-left-radius: 7px; "
                                      "border-top-right-radius: 7px; padding: 8px 12px;")
                           .arg(uikit::css(uikit::colors::onPrimary), uikit::css(uikit::colors::primary)));
    section_->addWidget(bar);
    column_->addWidget(box);
    shown_.push_back({uikit::tr2(heading), QString()});
}

// Needs an open section: call addHeading first, since addTotal clears section_ and a line added
// after it would get no place in a layout. The amount arrives as finished text because it may
// carry a minus marker.
void ProfitAndLossStatement::addLine(const QString& label, const QString& amount) {
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("statementLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 6, 12, 6);
    // The stretch factors 5 and 2 give the label about five sevenths of the width. addTotal uses
    // the same pair so that its amounts sit roughly under these.
    row->addWidget(profitAndLossLabel(label, 14, 400, uikit::colors::onSurface, Qt::AlignLeft, line), 5);
    row->addWidget(profitAndLossLabel(amount, 14, 400, uikit::colors::onSurface, Qt::AlignRight, line), 2);
    if (section_) section_->addWidget(line);
    shown_.push_back({label, amount});
}

// Closes the open section: the bar goes into the outer column, below the section box and not
// inside it. Unlike addLine it takes a number and formats it here. With result set, the bar gets
// the stronger colours and an 18 point font in place of 16.
void ProfitAndLossStatement::addTotal(const QString& label, double amount, bool result) {
    auto* bar = new QFrame(this);
    bar->setObjectName(result ? QStringLiteral("plResult") : QStringLiteral("plTotal"));
    const QColor ground = result ? uikit::colors::primary : uikit::colors::splash;
    const QColor ink = result ? uikit::colors::onPrimary : uikit::colors::onSurface;
    bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                           .arg(bar->objectName(), uikit::css(ground)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    const QString amountText = uikit::formatTakaAmount(amount, uikit::currentLocale());
    row->addWidget(profitAndLossLabel(label, result ? 18 : 16, 700, ink, Qt::AlignRight, bar), 5);
    row->addWidget(profitAndLossLabel(amountText, result ? 18 : 16, 700, ink, Qt::AlignRight, bar), 2);
    column_->addWidget(bar);
    shown_.push_back({label, amountText});
    section_ = nullptr;
}

void ProfitAndLossStatement::setRows(const QList<ProfitAndLossRow>& rows) {
    // takeAt hands over the layout item, which must be deleted here, while its widget goes by
    // deleteLater and so lives on until control returns to the event loop. The trailing stretch
    // has no widget, so just its item is deleted.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    shown_.clear();
    // The old section box is on its way out, so its layout must not be used again.
    section_ = nullptr;
    const QLocale loc = uikit::currentLocale();
    // The marker is text put before the formatted amount; the row's value is not negated. The
    // subtraction itself has to come from the total helpers.
    const auto line = [&](const ProfitAndLossRow& row) {
        const QString amount = uikit::formatTakaAmount(row.amount, loc);
        addLine(profitAndLossLabelOf(row), profitAndLossSubtracts(row) ? QStringLiteral(" - ") + amount : amount);
    };
    // Headings and totals are written even when a section has no rows, so an empty list still
    // gives 4 headings and 6 totals, 10 entries in shown_.
    addHeading(pl_texts::income);
    for (const auto& r : incomeLines(rows)) line(r);
    for (const auto& r : notIncomeLines(rows)) line(r);
    for (const auto& r : additionalChargeLines(rows)) line(r);
    addTotal(uikit::tr2(pl_texts::totalSales), totalSalesOf(rows));
    addHeading(pl_texts::costOfSales);
    for (const auto& r : costOfSalesLines(rows)) line(r);
    addTotal(uikit::tr2(pl_texts::totalCost), sumOfAmounts(costOfSalesLines(rows)));
    addHeading(pl_texts::otherIncome);
    for (const auto& r : otherIncomeLines(rows)) line(r);
    addTotal(uikit::tr2(pl_texts::total) + QStringLiteral(" ") + uikit::tr2(pl_texts::otherIncome),
             sumOfAmounts(otherIncomeLines(rows)));
    // Gross profit stands alone between two sections, with no heading and no lines of its own.
    addTotal(uikit::tr2(pl_texts::grossProfit), grossProfitOf(rows));
    addHeading(pl_texts::expenses);
    for (const auto& r : expenseLines(rows)) line(r);
    addTotal(uikit::tr2(pl_texts::totalExpense), sumOfAmounts(expenseLines(rows)));
    addTotal(uikit::tr2(pl_texts::netProfit), netProfitOf(rows), true);
    // Takes up spare height at the bottom so the sections stay packed at the top. The next setRows
    // removes it with the rest.
    column_->addStretch(1);
}

// ---- the PDF ----

namespace {

// Fixed widths keep the two columns aligned from line to line; a line is 407 + 140 = 547 pt wide.
constexpr double kPlLabelWidth = 407;
constexpr double kPlAmountWidth = 140;
constexpr double kPlCellHeight = 30;

BoxPtr profitAndLossPdfText(const QString& text, double size, uikit::PdfTextAlign align = uikit::PdfTextAlign::start) {
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = size;
    style.weight = 400;
    TextOptions options;
    options.align = align;
    options.wrapAtBox = false;
    return styledText(text, style, options);
}

// A white cell with a 1 pt light-grey border.
BoxPtr profitAndLossPdfCell(double width, BoxPtr content) {
    // The border comes from nesting: a white fill sits 1 pt inside a grey one. A 407 by 30 cell
    // therefore leaves 405 by 28 for its content.
    return sized(width, kPlCellHeight,
                 filled(uikit::colors::cardBorder, paddingAll(1, filled(Qt::white, content))));
}

BoxPtr profitAndLossPdfLine(const QString& label, const QString& amount) {
    return row({{profitAndLossPdfCell(kPlLabelWidth,
                                      padding(10, 0, 0, 0, align(Alignment::centerLeft(), profitAndLossPdfText(label, 10))))},
                {profitAndLossPdfCell(kPlAmountWidth,
                                      align(Alignment::center(),
                                            profitAndLossPdfText(amount, 10, uikit::PdfTextAlign::center)))}},
               RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start, 0, true});
}

// A box 200 pt wide at the right edge: "label: " at its left end, the amount at its right end.
BoxPtr profitAndLossPdfTotal(const QString& label, const QString& amount) {
    // The height follows the content. The left padding of 30 leaves 170 of the 200 pt to share
    // between label and amount, so long texts have little room.
    BoxPtr box = sized(200, std::nullopt,
                       padding(30, 4, 0, 4,
                               row({{profitAndLossPdfText(label + QStringLiteral(": "), 10)},
                                    {profitAndLossPdfText(amount, 10)}},
                                   RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center})));
    return row({{box}}, RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start});
}

// The page flow calls this with the page number and the page count, giving for example "Page 2 of
// 3". Both texts are fixed English and do not go through text().
BoxPtr profitAndLossPdfFooter(const QImage& logo, int page, int pages) {
    BoxPtr poweredBy = row({{plainText(QStringLiteral("Powered By"), 10)}, {sized(3, std::nullopt)},
                            {image(logo, 50, 50)}},
                           RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    BoxPtr number = plainText(QStringLiteral("Page %1 of %2").arg(page).arg(pages), 10);
    return row({{poweredBy}, {number}}, RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center});
}

}  // namespace

// Flattens the rows into display text, with no layout yet. build() relies on the net profit total
// being the last piece, so anything new must go in before it.
std::vector<ProfitAndLossPdf::Piece> ProfitAndLossPdf::pieces() const {
    const QLocale loc = locale();
    // Amounts and labels here use the document's own locale() and text(), where the screen uses
    // currentLocale() and tr2(). Keep to this pair when adding pieces.
    const auto amount = [&](double value) { return uikit::formatTakaAmount(value, loc); };
    std::vector<Piece> out;
    const auto heading = [&](const uikit::Tx& tx) { out.push_back({Piece::Kind::heading, text(tx), QString()}); };
    const auto lines = [&](const QList<ProfitAndLossRow>& of) {
        for (const ProfitAndLossRow& r : of)
            out.push_back({Piece::Kind::line, profitAndLossLabelOf(r),
                           profitAndLossSubtracts(r) ? QStringLiteral("- ") + amount(r.amount) : amount(r.amount)});
    };
    const auto total = [&](const QString& label, double value) { out.push_back({Piece::Kind::total, label, amount(value)}); };
    // Within the income, the charges come before the returns here.
    heading(pl_texts::income);
    lines(incomeLines(rows_));
    lines(additionalChargeLines(rows_));
    lines(notIncomeLines(rows_));
    // The label differs from the screen's, which uses totalSales, but the figure comes from the
    // same helper. The cost of sales total below likewise has its own label.
    total(text(pl_texts::total), totalSalesOf(rows_));
    heading(pl_texts::costOfSales);
    lines(costOfSalesLines(rows_));
    total(text(pl_texts::totalAmount), sumOfAmounts(costOfSalesLines(rows_)));
    heading(pl_texts::otherIncome);
    lines(otherIncomeLines(rows_));
    total(text(pl_texts::total) + QStringLiteral(" ") + text(pl_texts::otherIncome), sumOfAmounts(otherIncomeLines(rows_)));
    total(text(pl_texts::grossProfit), grossProfitOf(rows_));
    heading(pl_texts::expenses);
    lines(expenseLines(rows_));
    total(text(pl_texts::totalExpense), sumOfAmounts(expenseLines(rows_)));
    total(text(pl_texts::netProfit), netProfitOf(rows_));
    return out;
}

PdfDocument ProfitAndLossPdf::build() const {
    const accounts::Business& b = context().business;
    BoxPtr details = column({profitAndLossPdfText(b.businessName, 14),
                             profitAndLossPdfText(text(pl_texts::mobile) + QStringLiteral(" ") + b.businessPhone, 10),
                             profitAndLossPdfText(text(pl_texts::address) + QStringLiteral(": ") + b.businessAddress, 10)});
    BoxPtr left = row({{image(loadBusinessLogo(), std::nullopt, 50)}, {sized(10, std::nullopt)}, {details}},
                      RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    BoxPtr header = row({{left},
                         {profitAndLossPdfText(text(pl_texts::date) + QStringLiteral(": ") + reportPdfDateTexts().headerDate,
                                               10)}},
                        RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});

    // The net profit piece is taken out of the list so it can be drawn apart, 20 pt below the
    // statement. The list is never empty: without rows it holds 10 pieces, of which 9 stay in the
    // statement. The result is copied before pop_back, as a reference would be left dangling.
    std::vector<Piece> all = pieces();
    const Piece result = all.back();
    all.pop_back();
    std::vector<BoxPtr> statement;
    for (const Piece& piece : all) {
        switch (piece.kind) {
            case Piece::Kind::heading:
                statement.push_back(gap(6));
                statement.push_back(profitAndLossPdfText(piece.label, 12));
                statement.push_back(gap(4));
                break;
            case Piece::Kind::line:
                statement.push_back(profitAndLossPdfLine(piece.label, piece.amount));
                break;
            case Piece::Kind::total:
                statement.push_back(profitAndLossPdfTotal(piece.label, piece.amount));
                break;
        }
    }

    MultiPageFlow flow;
    flow.format = reportPdfPageFormat();
    flow.body = {header, gap(5), reportPdfStandardTitle(context().title, periodLine()), gap(10), column(std::move(statement)),
                 gap(20), profitAndLossPdfTotal(result.label, result.amount)};
    const QImage logo = appLogo();
    // The logo is captured by value because the footer runs during page layout, after this
    // function's locals are gone. Copying a QImage shares its pixels, so it costs little.
    flow.footer = [logo](int page, int pages) { return profitAndLossPdfFooter(logo, page, pages); };
    PdfDocument document;
    document.title = context().title;
    document.parts.emplace_back(std::move(flow));
    return document;
}

// ---- the screen ----

ProfitAndLossScreen::ProfitAndLossScreen(std::unique_ptr<ProfitAndLossCubit> cubit, ReportPageServices services,
                                         QWidget* parent)
    : ReportScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("profitAndLossReport"));
    // The calls below need frame_, so this stays ahead of them. It also ties the period choice to
    // loadProfitAndLoss and the export action to exportProfitAndLossPdf.
    makePeriodFrame(pl_texts::title, ReportPeriodKind::today, &ProfitAndLossCubit::loadProfitAndLoss,
                    &ProfitAndLossScreen::exportProfitAndLossPdf);
    addReportSubtitle(frame_, profit_texts::subtitle);

    scroll_ = new QScrollArea(frame_);
    scroll_->setObjectName(QStringLiteral("profitAndLossScroll"));
    // Lets the holder follow the viewport's width, which the stretch factors below divide up.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll_);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 12);
    card_ = new QFrame(holder);
    card_->setObjectName(QStringLiteral("profitAndLossCard"));
    card_->setStyleSheet(QStringLiteral("QFrame#profitAndLossCard { background: white; border: 1px solid %1; "
                                        "border-radius: 12px; }")
                             .arg(uikit::css(uikit::colors::cardBorder)));
    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    statement_ = new ProfitAndLossStatement(card_);
    cardColumn->addWidget(statement_);
    // Stretches of 15, 70 and 15 centre the card at about 70 percent of the width, so roughly 700
    // pixels in a 1000 pixel view.
    centred->addStretch(15);
    centred->addWidget(card_, 70);
    centred->addStretch(15);
    // Qt wants the holder's layout in place before setWidget, otherwise the content may not show.
    // The scroll area owns the holder from here on.
    scroll_->setWidget(holder);
    frame_->setTable(scroll_);

    // Stays last because showState uses frame_ and statement_, which must both exist by then.
    followState(&ProfitAndLossScreen::showState);
}

// Compares the new state with the one shown before and touches just what changed; the first state
// applies in full. The loading flag is passed on each time, so going from loading to loaded with
// equal rows does not rebuild the statement.
void ProfitAndLossScreen::showState(const ProfitAndLossState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    frame_->showBody(state.status == ProfitAndLossStatus::loading, false);
    if (!shown_ || shown_->rows != state.rows) statement_->setRows(state.rows);
    // Must follow the comparisons above; stored earlier, the new state would be compared with
    // itself and no change would be seen.
    shown_ = state;
}

void ProfitAndLossScreen::exportProfitAndLossPdf() {
    // Takes the rows from the cubit's state at the moment of the call, not from the widget's drawn
    // texts, so the PDF formats the amounts afresh.
    exportReportPdf<ProfitAndLossPdf>(pl_texts::title, cubit_->state().rows);
}

}  // namespace reports
