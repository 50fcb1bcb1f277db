#pragma once
// The cash counter's two roll documents of one register period: the cash drawer slip (opening,
// expected closing and, once closed, the counted amount and the difference, with signatures)
// and the day closing report (sales summary, money by pay mode, cash in and out and the
// reconciliation).
#include "cash/data/cash_register.h"
#include "printing/documents/invoice_blocks.h"

namespace printing {

struct CashCounterPeriod {
    cash::CashCounterStatus counter;
    cash::CashRegister cashRegister;
    cash::RegisterTotals totals;
    QString counterUserName;

    bool closed() const { return !cashRegister.status.value_or(false); }
    // The counted amount (0 before one is stored) less the expected closing.
    double difference() const;
    // The average of the sales' invoice amounts, 0 without sales.
    double averageBillValue() const;
    // The counter's number, "-" when it has none.
    QString counterNumberText() const;
};

using CashDrawerSlipPdf = RecordPdf<ThermalReceiptPdfBuilder, CashCounterPeriod, struct CashDrawerSlip>;
template <>
layout::PdfDocument CashDrawerSlipPdf::build() const;

using DayClosingReportPdf = RecordPdf<ThermalReceiptPdfBuilder, CashCounterPeriod, struct DayClosingReport>;
template <>
layout::PdfDocument DayClosingReportPdf::build() const;

}  // namespace printing
