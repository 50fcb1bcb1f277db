#pragma once
// What the kinds' voucher lists share of their reads: the payment state they are filtered by and
// the summary of the rows they show.

namespace vouchers {

enum class ListPayment { all, paid, due };

// The count of the rows a list shows (searched and filtered) and the sum of their amounts.
struct ListSummary {
    int count = 0;
    double total = 0;
    friend bool operator==(const ListSummary&, const ListSummary&) = default;
};

}  // namespace vouchers
