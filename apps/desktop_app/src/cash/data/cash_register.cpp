/*
 * Turns cash counters and cash registers into database rows and back, and adds up what a register
 * should hold when it closes. Each record has one template that fills either a full row or an
 * insert companion, so the two forms differ only in the id. The summing function walks the money
 * rows once, keeping the totals per pay mode apart from the cash that moved in and out of the
 * till. The report reader maps one query row and leaves the calculated closing amount for its
 * caller to fill in.
 */
#include "cash/data/cash_register.h"

#include "database/schema/model_fields.h"

#include "database/engine/query_rows.h"

#include <QVariant>

#include <algorithm>

namespace cash {

namespace {

// A row and its companion name the same columns; the companion leaves id absent (a new UUID).
template <typename Row, typename Id>
Row cashCounterRow(const CashCounterStatus& c, Id id) {
    // One initializer serves both row types, so a column added here reaches updates and inserts
    // together. The id is the only argument that varies.
    return Row({.id = std::move(id),
                ROW_STAMP_COPIED(c, createdBy, updatedBy, createdAt, updatedAt),
                ROW_COPIED(c, businessId, counterNo, deletedAt)});
}

template <typename Row, typename Id>
Row cashRegisterRow(const CashRegister& r, Id id) {
    return Row({.id = std::move(id),
                ROW_STAMP_COPIED(r, createdBy, updatedBy, createdAt, updatedAt),
                ROW_COPIED(r, businessId, cashCounterId, openingBalance, closingBalance, openAt, closeAt, status,
                           openingNote, closingNote, deletedAt)});
}

}  // namespace

database::CashCounterTableData toCashCounterData(const CashCounterStatus& c) {
    // The existing id is kept, as an update has to name the row it writes.
    return cashCounterRow<database::CashCounterTableData>(c, c.id);
}

database::CashCounterTableCompanion toCashCounterCompanion(const CashCounterStatus& c) {
    return cashCounterRow<database::CashCounterTableCompanion>(c, database::Value<QString>::absent());
}

CashRegister cashRegisterFromData(const database::CashRegisterTableData& r) {
    // The stamp is read apart from the other columns because it is a nested struct here but
    // separate columns in the row.
    return CashRegister{ROW_READ(r, id, cashCounterId, openingBalance, closingBalance, openAt, closeAt, status,
                                 openingNote, closingNote, deletedAt, businessId),
                        .stamp = database::stampOf(r)};
}

database::CashRegisterTableData toCashRegisterData(const CashRegister& r) {
    return cashRegisterRow<database::CashRegisterTableData>(r, r.id);
}

database::CashRegisterTableCompanion toCashRegisterCompanion(const CashRegister& r) {
    return cashRegisterRow<database::CashRegisterTableCompanion>(r, database::Value<QString>::absent());
}

// Two views of the same rows are built: money per pay mode, and cash in the till. Example with
// opening balance 100: a cash sale with cash 120, paid 120, invoice 100 and advance 5 gives its
// method 120, changeReturned 20 and inflow 120 - 5 - 15 = 100. A cash expense of 30 then makes the
// closing amount 100 + 100 - 30 = 170, while netPaymentTotal is 120 - 20 = 100.
RegisterTotals sumCashTotalsByType(const std::vector<RegisterTransactionRow>& rows, const RegisterSalesSummary& summary,
                                   double openingBalance) {
    std::vector<PaymentMethodTotal> methods;
    // Methods are matched by display name, so two modes with the same name share one total. The
    // linear search keeps them in order of first appearance, which a map would lose.
    const auto addToMethod = [&methods](const QString& name, double amount) {
        for (PaymentMethodTotal& m : methods)
            if (m.name == name) {
                m.amount += amount;
                return;
            }
        methods.push_back({name, amount});
    };
    double inflow = 0.0;
    double outflow = 0.0;
    RegisterTotals t;
    for (const RegisterTransactionRow& row : rows) {
        const QString& kind = row.transactionTypeContentKey;
        // The till test uses the content key and not the name, so renaming a pay mode does not
        // change what counts as cash.
        const bool isCash = row.paymentModeContentKey == QLatin1String("cash");
        if (kind == QLatin1String("sale")) {
            addToMethod(row.paymentModeName, row.cash);
            double handedBack = 0.0;
            // Both sale amounts must be present to work out change; if either is null the sale
            // counts as having none.
            if (isCash && row.saleTotalPaid && row.saleTotalInvoiceAmount) {
                const double change = *row.saleTotalPaid - *row.saleTotalInvoiceAmount;
                // changeReturned takes the whole excess over the invoice, while handedBack leaves
                // out the part kept as an advance. An underpaid sale gives a negative difference
                // and adds to neither.
                if (change > 0) t.changeReturned += change;
                // What is over the invoice and not kept as the customer's advance went back as change.
                handedBack = std::max(0.0, change - row.advanceReceive);
            }
            if (isCash) inflow += row.cash - row.advanceReceive - handedBack;
        } else if (kind == QLatin1String("payment_received")) {
            addToMethod(row.paymentModeName, row.cash);
            if (isCash) inflow += row.cash;
        } else if (kind == QLatin1String("sale_return")) {
            // Only a cash return lowers the till, but salesReturnTotal counts returns in every pay
            // mode.
            if (isCash) outflow += row.cash - row.advancePay;
            t.salesReturnTotal += row.cash;
        } else if (kind == QLatin1String("purchase")) {
            if (isCash) outflow += row.cash - row.advancePay;
        } else if (kind == QLatin1String("purchase_return")) {
            if (isCash) inflow += row.cash - row.advanceReceive;
        } else if (kind == QLatin1String("expense") || kind == QLatin1String("party_payment")) {
            if (isCash) outflow += row.cash;
        } else if (kind == QLatin1String("other_income")) {
            if (isCash) inflow += row.cash;
        } else if (kind == QLatin1String("cash_in")) {
            // Owner's cash moves the till whatever pay mode the row carries, so isCash is not
            // asked here or for cash_out.
            inflow += row.cash;
            t.cashInTotal += row.cash;
        } else if (kind == QLatin1String("cash_out")) {
            outflow += row.cash;
            t.cashOutTotal += row.cash;
        }
    }
    // Summed before the list is moved into the result, since the move gives its contents away.
    double paid = 0.0;
    for (const PaymentMethodTotal& m : methods) paid += m.amount;
    t.paymentMethodTotals = std::move(methods);
    t.netPaymentTotal = paid - t.changeReturned;
    t.openingBalance = openingBalance;
    t.calculatedClosingAmount = inflow + openingBalance - outflow;
    t.totalOrders = summary.totalOrders;
    t.totalSales = summary.totalSales;
    t.totalDiscount = summary.totalDiscount;
    t.totalNetSales = summary.totalNetSales;
    return t;
}

using database::engine::optionalInteger;
using database::engine::optionalText;

// A null opening user name becomes an empty string, while the closing user, close time and notes
// stay absent when null. A null status reads as not open. A null balance reads as 0.
CashRegisterReportRow cashRegisterReportRowFromRow(const database::engine::QueryResult& result, int row) {
    const auto at = [&](const char* column) { return result.value(row, QString::fromLatin1(column)); };
    return CashRegisterReportRow{.id = at("id").toString(),
                                 .cashCounterId = at("cash_counter_id").toString(),
                                 .counterNo = optionalInteger(at("counter_no")),
                                 .openingUserId = at("opening_user_id").toString(),
                                 .openingUserName = optionalText(at("opening_user_name")).value_or(QString()),
                                 .closingUserId = optionalText(at("closing_user_id")),
                                 .closingUserName = optionalText(at("closing_user_name")),
                                 .openAt = at("open_at").toLongLong(),
                                 .closeAt = optionalInteger(at("close_at")),
                                 .openingBalance = at("opening_balance").toDouble(),
                                 .closingBalance = at("closing_balance").toDouble(),
                                 .isOpen = optionalInteger(at("status")) == 1,
                                 .openingNote = optionalText(at("opening_note")),
                                 .closingNote = optionalText(at("closing_note"))};
}

}  // namespace cash
