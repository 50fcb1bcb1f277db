#include "reports/ui/daily_transaction_report_screen.h"

#include "reports/ui/report_voucher_opening.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

namespace dt = daily_texts;
using namespace printing::layout;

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
    if (transaction.startsWith(QStringLiteral("Expense ("))) return QStringLiteral("expense");
    if (transaction.startsWith(QStringLiteral("Other Income ("))) return QStringLiteral("other_income");
    return {};
}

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

DailyTransactionReportScreen::DailyTransactionReportScreen(std::unique_ptr<DailyTransactionReportCubit> cubit,
                                                           ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("dailyTransactionReport"));
    makeRowsPeriodFrame(dt::title, ReportPeriodKind::monthToDate,
                        &DailyTransactionReportCubit::loadDailyTransactionReport);
    setReportTable({dt::sn, dt::date, dt::partyName, dt::transactionType, dt::moneyIn, dt::moneyOut, dt::amount},
                   {1, 3, 5, 4, 3, 3, 3});
    DailyTransactionReportCubit* c = cubit_.get();
    openVouchersFromRows<DailyTransactionRow>(
        table_, [c]() -> const QList<DailyTransactionRow>& { return c->state().rows; },
        [](const DailyTransactionRow& row) -> std::optional<ReportVoucher> {
            const QString kind = dailyTransactionKind(row.transaction);
            if (kind.isEmpty()) return std::nullopt;
            return ReportVoucher{row.id, {kind}};
        },
        services_.openVoucher);
    followState(&DailyTransactionReportScreen::showState);
}

void DailyTransactionReportScreen::showState(const DailyTransactionReportState& state) {
    showPeriodAndRows(state, state.status == DailyTransactionStatus::loading,
                      [](uikit::TableCell& cell, const DailyTransactionRow& row, int index, int column,
                         const QLocale& loc) {
                          switch (column) {
                              case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
                              case 1: cell.text = uikit::formatEpochMillisAsDate(loc, row.date); break;
                              case 2: cell.text = row.partyName; break;
                              case 3: cell.text = row.transaction; break;
                              case 4: cell.text = uikit::formatTakaAmount(row.moneyIn, loc); break;
                              case 5: cell.text = uikit::formatTakaAmount(row.moneyOut, loc); break;
                              default: cell.text = uikit::formatTakaAmount(row.amount, loc); break;
                          }
                      });
    shown_ = state;
}

}  // namespace reports
