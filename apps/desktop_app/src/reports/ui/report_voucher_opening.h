#pragma once
// A report row that names a voucher opens the voucher's details, double-clicked or with Enter on
// the highlighted row, through the opener the area of the voucher's kind provides
// (core::VoucherOpeners), with the rights of that kind's menu: the reports name no other area.
#include "core/navigation/menu_repository.h"
#include "reports/ui/report_frame.h"

#include "core/navigation/voucher_openers.h"

#include <functional>
#include <optional>

namespace core {
class Navigator;
}

namespace reports {

// Reads beside the window: the first of the row's kinds whose opener finds its id pushes that
// kind's details route on `navigator` with {"entry": the voucher, "permission": the kind menu's
// rights}. A voucher no opener finds, or whose rights cannot be read, opens nothing.
ReportVoucherOpen reportVoucherOpen(const core::VoucherOpeners& openers, core::MenuRepository& menus,
                                    core::MenuViewer viewer, core::Navigator& navigator);

// The table's rows open `voucherAt(row)` (none: that row opens nothing) with `open`.
void openVouchersFromRows(ReportDataTable* table, std::function<std::optional<ReportVoucher>(int row)> voucherAt,
                          ReportVoucherOpen open);

// The same over the rows `rows()` holds now (the rows the table shows), each row's voucher
// `voucherOf(row)`.
template <typename Row, typename Rows, typename VoucherOf>
void openVouchersFromRows(ReportDataTable* table, Rows rows, VoucherOf voucherOf, ReportVoucherOpen open) {
    openVouchersFromRows(
        table,
        [rows, voucherOf](int row) -> std::optional<ReportVoucher> {
            const QList<Row>& held = rows();
            if (row < 0 || row >= held.size()) return std::nullopt;
            return voucherOf(held[row]);
        },
        std::move(open));
}

}  // namespace reports
