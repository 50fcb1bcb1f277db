#pragma once
// The pay mode of a voucher's payment: the one a typed paid amount moves to, the one a new list of
// pay modes leaves chosen, and the payment form's fields changed together.
#include <QString>

#include <optional>
#include <vector>

namespace vouchers {

// A payment moves a "due" pay mode to cash; nothing paid moves back to "due". None: it stays.
// isDue(mode) tells the due pay mode; cash() and due() answer the modes to move to (none: stay).
template <class PayMode, class IsDue, class Cash, class Due>
std::optional<PayMode> payModeForPaidAmount(double paid, const std::optional<PayMode>& current, IsDue isDue, Cash cash,
                                            Due due) {
    if (paid > 0 && current && isDue(*current)) return cash();
    if (paid == 0) return due();
    return std::nullopt;
}

// After a delivery of the pay-mode list: the chosen pay mode (its new row, with the new balance)
// while the user has chosen one and it is still listed; otherwise the stored pay mode of an edited
// voucher, else findDue(list); none for an empty list.
template <class PayMode, class FindDue>
std::optional<PayMode> payModeAfterDelivery(const std::vector<PayMode>& list, const std::optional<PayMode>& selected,
                                            bool chosen, const std::optional<QString>& storedPayModeId,
                                            FindDue findDue) {
    if (list.empty()) return std::nullopt;
    auto byId = [&](const QString& id) -> std::optional<PayMode> {
        for (const PayMode& p : list)
            if (p.id == id) return p;
        return std::nullopt;
    };
    if (chosen && selected)
        if (auto again = byId(selected->id)) return again;
    if (storedPayModeId)
        if (auto stored = byId(*storedPayModeId)) return stored;
    return findDue(list);
}

// The payment form's fields of a voucher entry's state.
template <class PayMode>
struct PaymentFields {
    std::optional<PayMode>& payMode;
    // The user chose the pay mode (directly or through the paid amount).
    bool& payModeChosen;
    double& paidAmount;
    qint64& date;
    QString& note;
};

// Paid amount (with the due ↔ cash switch), date, pay mode and note, each optional; a pay mode
// chosen here or moved by the paid amount counts as the user's choice. `due` is the list's due pay
// mode (none when it has none), `cash()` the mode a payment moves to.
template <class PayMode, class Cash>
void changePaymentFields(PaymentFields<PayMode> fields, std::optional<double> paidAmount, std::optional<qint64> date,
                         std::optional<PayMode> payMode, std::optional<QString> note,
                         const std::optional<PayMode>& due, Cash cash) {
    if (paidAmount)
        if (auto moved = payModeForPaidAmount(
                *paidAmount, fields.payMode, [&](const PayMode& m) { return due && m.id == due->id; }, cash,
                [&] { return due; })) {
            fields.payMode = moved;
            fields.payModeChosen = true;
        }
    if (payMode) {
        fields.payMode = payMode;
        fields.payModeChosen = true;
    }
    if (paidAmount) fields.paidAmount = *paidAmount;
    if (date) fields.date = *date;
    if (note) fields.note = *note;
}

}  // namespace vouchers
