#pragma once
// The payment state a voucher list is filtered by, alike for the kinds' lists.

namespace vouchers {

enum class ListPayment { all, paid, due };

}  // namespace vouchers
