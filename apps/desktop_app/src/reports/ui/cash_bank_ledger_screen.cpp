/*
 * Shows the ledger of one pay mode over a period, with a dropdown to change the pay mode, and
 * exports it as a PDF. Choosing a mode only tells the cubit; the dropdown, the rows and the
 * balance are then redrawn from the state that reaches `showState`. That method compares the new
 * state with `shown_` to avoid refilling the dropdown needlessly. Screen and PDF format their rows
 * separately but take the balance from the same function, so the two figures agree for the same
 * rows.
 */
#include "reports/ui/cash_bank_ledger_screen.h"

#include "reports/ui/report_choices.h"
#include "reports/ui/report_voucher_opening.h"

#include "uikit/choice_fields.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace reports {

namespace lt = ledger_texts;
using namespace printing::layout;

namespace {
// The ledger's date cell: none on the opening row.
bool ledgerRowHasDate(const settings::PayModeLedgerEntry& row) { return row.date && *row.date != 0; }
}  // namespace

// Each row becomes six texts, matching the six widths and six titles below. A row without a date,
// or with date 0, gets an empty date cell instead of a formatted epoch day.
template <>
PdfDocument CashAndBankLedgerReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body =
        pdfBody(rows_, [&](const settings::PayModeLedgerEntry& r, int i) -> QStringList {
            const QString date = ledgerRowHasDate(r) ? pdfDate(*r.date) : QString();
            return {uikit::formatAmountPlain(i + 1, loc),
                    date,
                    r.partyName,
                    r.transaction,
                    uikit::formatTakaAmount(r.inAmount, loc),
                    uikit::formatTakaAmount(r.outAmount, loc)};
        });
    BoxPtr balance = reportPdfEndBalance(text(lt::currentBalance), cashAndBankLedgerBalance(rows_));
    return reportPdfStandardDocument({reportPdfTable({37, 80, 130, 110, 95, 95},
                                                     {text(lt::sn), text(lt::date), text(lt::partyName),
                                                      text(lt::transactionType), text(lt::moneyIn), text(lt::moneyOut)},
                                                     body),
                                      gap(20), balance});
}

CashAndBankLedgerReportScreen::CashAndBankLedgerReportScreen(std::unique_ptr<CashAndBankLedgerReportCubit> cubit,
                                                             ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("cashBankLedgerReport"));
    // This has to come before the pay mode line, which uses `frame_` as parent and as the place
    // for its layout.
    makeRowsPeriodFrame(lt::title, ReportPeriodKind::monthToDate,
                        &CashAndBankLedgerReportCubit::loadCashAndBankLedgerReport);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = reportChoiceCaption(frame_, lt::selectPaymentMethod);
    payMode_ = new uikit::LabeledDropdownField(lt::paymentMethod, {}, -1, frame_);
    payMode_->setObjectName(QStringLiteral("ledgerPayMode"));
    payMode_->setFixedWidth(300);
    line->addWidget(caption);
    line->addWidget(payMode_);
    line->addStretch(1);
    frame_->linesSlot()->addLayout(line);
    // The index counts into the state's pay modes, the order in which `showState` fills the
    // dropdown. An index of -1, no choice, is ignored, and so is choosing the mode already
    // selected, which would otherwise select it again for nothing.
    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        const auto& modes = cubit_->state().payModes;
        if (index < 0 || index >= modes.size()) return;
        if (modes[index].id != cubit_->state().selectedPayMode.id) cubit_->selectPayMode(modes[index]);
    });

    setReportTable({lt::sn, lt::date, lt::customerName, lt::transactionType, lt::moneyIn, lt::moneyOut},
                   {1, 3, 5, 4, 3, 3});
    // A voucher's row opens it; the opening row and the transfers name no kind.
    openStateRowVouchers([](const settings::PayModeLedgerEntry& row) -> std::optional<ReportVoucher> {
        if (row.isOpening || row.voucherKind.isEmpty()) return std::nullopt;
        return ReportVoucher{row.id, {row.voucherKind}};
    });
    // Comes last because `showState` works on the dropdown and the table made above.
    followState(&CashAndBankLedgerReportScreen::showState);
}

// The switch is at 900: a width of 900 gives a field of 300, a width of 899 one of 150.
void CashAndBankLedgerReportScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Narrower on a small window.
    payMode_->setFixedWidth(event->size().width() >= 900 ? 300 : 150);
}

void CashAndBankLedgerReportScreen::showState(const CashAndBankLedgerReportState& state) {
    if (!shown_ || shown_->payModes != state.payModes || shown_->selectedPayMode != state.selectedPayMode) {
        // Clearing, filling and selecting make a combo box signal index changes. They are blocked
        // so that showing a state is not taken for a choice by the user.
        QSignalBlocker block(payMode_->comboBox());
        QComboBox* combo = payMode_->comboBox();
        combo->clear();
        // Stays -1 when no mode has the selected id, which leaves the dropdown with nothing
        // selected rather than on the first mode.
        int selected = -1;
        for (int i = 0; i < state.payModes.size(); ++i) {
            combo->addItem(settings::payModeChoiceText(state.payModes[i]));
            if (state.payModes[i].id == state.selectedPayMode.id) selected = i;
        }
        combo->setCurrentIndex(selected);
    }
    const auto cells = [](uikit::TableCell& cell, const settings::PayModeLedgerEntry& row, int index, int column,
                          const QLocale& loc) {
        // Unlike the PDF, which prints the party and transaction as they are, the screen passes
        // both through `textOrNA`.
        switch (column) {
            case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
            case 1: cell.text = ledgerRowHasDate(row) ? uikit::formatEpochMillisAsDate(loc, *row.date) : QString(); break;
            case 2: cell.text = uikit::textOrNA(row.partyName); break;
            case 3: cell.text = uikit::textOrNA(row.transaction); break;
            case 4: cell.text = uikit::formatTakaAmount(row.inAmount, loc); break;
            default: cell.text = uikit::formatTakaAmount(row.outAmount, loc); break;
        }
    };
    // The totals are set only when the helper returns true, so the balance is not worked out for
    // every state.
    if (showPeriodAndRows(state, state.status == CashAndBankLedgerReportStatus::loading, cells)) {
        frame_->setTotals({{true, uikit::tr2(lt::balance), cashAndBankLedgerBalance(state.rows)}});
    }
    // Kept for the comparison at the top of the next call, so it must be set after that
    // comparison.
    shown_ = state;
}

}  // namespace reports
