#pragma once
// The header of a voucher list page: the title with the shown total as an amount badge, the
// search, Add New (when given) and the all/paid/due choice.
#include "uikit/headers.h"
#include "uikit/l10n.h"

#include <QString>

#include <functional>
#include <utility>

namespace vouchers {

struct VoucherListHeader {
    QString title;
    uikit::Tx searchHint;
    // None: no Add New.
    std::function<void()> onAdd;
    // Applies the choice and the search; the header changes one and passes the other as it is.
    std::function<void(uikit::OptionKey filter, const QString& searchText)> apply;
    // The choice and the search the list has now.
    std::function<std::pair<uikit::OptionKey, QString>()> current;
};

uikit::PageHeaderBar::Options voucherListHeaderOptions(VoucherListHeader header);

}  // namespace vouchers
