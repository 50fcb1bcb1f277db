#pragma once
// The end of a state object's feeds: watches, reads and searches, each with cancel().

namespace vouchers {

// Cancels each feed in the order given; their later answers are dropped.
template <typename... Feeds>
void cancelEach(Feeds&... feeds) {
    (feeds.cancel(), ...);
}

}  // namespace vouchers
