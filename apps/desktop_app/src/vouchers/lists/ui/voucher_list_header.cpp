/*
 * Translates a list page's header description into the kit's header options, joining search and
 * choice into one apply call.
 */
#include "vouchers/lists/ui/voucher_list_header.h"

#include "uikit/labels.h"

namespace vouchers {

uikit::PageHeaderBar::Options voucherListHeaderOptions(VoucherListHeader header) {
    uikit::PageHeaderBar::Options options;
    options.title = header.title;
    options.badgeIsAmount = true;
    options.searchHint = header.searchHint;
    // Both callbacks are copied, as they outlive this call. The other value is read when the user
    // acts, so it is the latest one.
    options.onSearchChanged = [apply = header.apply, current = header.current](const QString& text) {
        apply(current().first, text);
    };
    options.onAdd = std::move(header.onAdd);
    options.choiceFilter = uikit::option_lists::paymentStates;
    options.choiceCurrent = uikit::OptionKey::all;
    options.onChoice = [apply = header.apply, current = header.current](uikit::OptionKey key) {
        apply(key, current().second);
    };
    return options;
}

}  // namespace vouchers
