// Steps the sale entry tab tests share around the SMS switch and the messages the tab shows.
#pragma once

#include "sales/state/sale_entry_cubit.h"
#include "testing/event_loop.h"

#include <QString>

#include <vector>

namespace sales_test {

// Turns the tab's SMS switch on; true once its state shows it on.
[[nodiscard]] inline bool turnSmsOn(sales::SaleEntryCubit& cubit) {
    cubit.toggleSendSms();
    return testing_support::waitUntil([&cubit] { return cubit.state().sendSms; });
}

// Records each message as it changes: a later state that keeps the message is not a second one.
[[nodiscard]] inline auto recordMessages(sales::SaleEntryCubit& cubit, std::vector<QString>& messages) {
    return cubit.subscribe([&messages](const sales::SaleEntryState& s) {
        if (!s.message.isEmpty() && (messages.empty() || messages.back() != s.message)) messages.push_back(s.message);
    });
}

}  // namespace sales_test
