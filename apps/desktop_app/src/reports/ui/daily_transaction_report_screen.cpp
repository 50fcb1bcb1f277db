/*
 * Lists a period's transactions in a windowed table, opens the voucher behind a row and exports
 * all rows as a PDF. The state reports the rows and the count of a load separately, and
 * `showState` holds the table back until both belong to the latest load. The table is then fed
 * with the count and works with pages of rows, while the export reads the rows through the cubit's
 * pages on its own. A row carries only a transaction text, so its voucher kind is derived from
 * that text.
 */
#include "reports/ui/daily_transaction_report_screen.h"

#include "reports/ui/report_voucher_opening.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/windowed_list.h"

#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace reports {

namespace dt = daily_texts;
using namespace printing::layout;

// Fixed labels are looked up whole and case-sensitively, so they must match the rows' text
// exactly. The table is static and built once, on the first call.
QString dailyTransactionKind(const QString& transaction) {
    static const QHash<QString, QString> byLabel{
        {QStringLiteral("Sales"), QStringLiteral("sale")},
        {QStringLiteral("Sales Return"), QStringLiteral("sale_return")},
        {QStringLiteral("Purchase"), QStringLiteral("purchase")},
        {QStringLiteral("Purchase Return"), QStringLiteral("purchase_return")},
        {QStringLiteral("Party Due Receive"), QStringLiteral("payment_received")},
        {QStringLiteral("Party Payment"), QStringLiteral("party_payment")},
        {QStringLiteral("Cash In"), QStringLiteral("cash_in")},
        {QStringLiteral("Cash Out"), QStringLiteral("cash_out")}};
    if (const auto it = byLabel.constFind(transaction); it != byLabel.constEnd()) return *it;
    // These texts carry a name in brackets, so only the beginning is compared: "Expense (Rent)"
    // gives "expense", while a bare "Expense" matches nothing and gives an empty kind.
    if (transaction.startsWith(QStringLiteral("Expense ("))) return QStringLiteral("expense");
    if (transaction.startsWith(QStringLiteral("Other Income ("))) return QStringLiteral("other_income");
    return {};
}

// Seven texts a row, in the order of the seven widths (547 in all) and titles below; all three
// lists have to change together.
template <>
PdfDocument DailyTransactionReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const DailyTransactionRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc),
                pdfDate(r.date),
                r.partyName,
                r.transaction,
                uikit::formatTakaAmount(r.moneyIn, loc),
                uikit::formatTakaAmount(r.moneyOut, loc),
                uikit::formatTakaAmount(r.amount, loc)};
    });
    return reportPdfTableDocument({30, 50, 107, 100, 80, 80, 100},
                                  {text(dt::sn), text(dt::date), text(dt::partyName), text(dt::transactionType),
                                   text(dt::moneyIn), text(dt::moneyOut), text(dt::amount)},
                                  body);
}

namespace {

// The table's cell of a row, centred: the serial number, date, party, kind, money in and out, amount.
uikit::TableCell dailyCell(const DailyTransactionRow& row, int index, int column, uikit::DateType) {
    // All seven texts are made for each cell and `column` picks one, so the array must keep the
    // order of the titles given to the table. The locale is read on each call, so a cell drawn
    // later uses the language of that moment.
    const QLocale loc = uikit::currentLocale();
    const QString texts[] = {uikit::formatAmountPlain(index + 1, loc),
                             uikit::formatEpochMillisAsDate(loc, row.date),
                             row.partyName,
                             row.transaction,
                             uikit::formatTakaAmount(row.moneyIn, loc),
                             uikit::formatTakaAmount(row.moneyOut, loc),
                             uikit::formatTakaAmount(row.amount, loc)};
    return centredTextCell(texts, column);
}

}  // namespace

DailyTransactionReportScreen::DailyTransactionReportScreen(std::unique_ptr<DailyTransactionReportCubit> cubit,
                                                           ReportPageServices services, QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("dailyTransactionReport"));
    // The frame is made before the table, and the state is followed last, since `showState` needs
    // both.
    makePeriodFrame(dt::title, ReportPeriodKind::monthToDate, &DailyTransactionReportCubit::loadDailyTransactionReport,
                    &DailyTransactionReportScreen::exportPdf);
    setWindowedReportTable<DailyTransactionRow>(
        {dt::sn, dt::date, dt::partyName, dt::transactionType, dt::moneyIn, dt::moneyOut, dt::amount},
        {1, 3, 5, 4, 3, 3, 3}, DailyTransactionReportCubit::kPageSize, dailyCell);
    openWindowedRowVouchers<DailyTransactionRow>([](const DailyTransactionRow& row) -> std::optional<ReportVoucher> {
        const QString kind = dailyTransactionKind(row.transaction);
        // No kind means no voucher, so such a row opens nothing.
        if (kind.isEmpty()) return std::nullopt;
        return ReportVoucher{row.id, {kind}};
    });
    followState(&DailyTransactionReportScreen::showState);
}

void DailyTransactionReportScreen::showState(const DailyTransactionReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    // The list shows once both the first page and the count of its load are in.
    const bool counted = state.totalsOfLoad == state.loads && state.rowsOfLoad == state.loads;
    // With loads = 2, rowsOfLoad = 2 and totalsOfLoad = 1, the rows are new but the count is still
    // the earlier one, so the page keeps showing as loading. Before the first load, loads is 0 and
    // the status alone decides.
    const bool loading = state.status == DailyTransactionStatus::loading || (state.loads > 0 && !counted);
    frame_->showBody(loading, state.rows.isEmpty());
    // The table is fed once for a load. A later state with the same load numbers leaves it
    // untouched.
    if (!loading && counted &&
        (!shown_ || shown_->totalsOfLoad != state.totalsOfLoad || shown_->rowsOfLoad != state.rowsOfLoad))
        feedWindowedReportTable<&dailyTransactionRowsOf, &DailyTransactionRow::id>(state.count);
    // Set last, as the checks above compare against the previous state.
    shown_ = state;
}

// The rows come from the cubit's pages and not from the shown state, and the PDF is made in the
// callback that receives them.
void DailyTransactionReportScreen::exportPdf() {
    exportEveryRow<DailyTransactionRow>(cubit_->pages(), dailyTransactionRowsOf,
                                        [this](const QList<DailyTransactionRow>& rows) {
                                            exportReportPdf<DailyTransactionReportPdf>(dt::title, rows);
                                        });
}

}  // namespace reports
