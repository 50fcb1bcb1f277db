#pragma once
// How a page follows its state object: each new state is rendered beside the one the page showed
// before it.
#include <QObject>

namespace uikit {

// After each change of `cubit`: `shown` becomes the new state and `(page->*render)(previous, shown)`.
template <typename Page, typename Cubit, typename State>
void renderEachChange(Page* page, Cubit* cubit, State& shown, void (Page::*render)(const State&, const State&)) {
    QObject::connect(cubit, &Cubit::stateChanged, page, [page, cubit, &shown, render] {
        const State previous = shown;
        shown = cubit->state();
        (page->*render)(previous, shown);
    });
}

// The same for a page that holds its subscription to the state object: the subscription.
template <typename Page, typename Cubit, typename State>
auto subscribeRendering(Page* page, Cubit* cubit, State& shown, void (Page::*render)(const State&, const State&)) {
    return cubit->subscribe([page, &shown, render](const State& next) {
        const State previous = shown;
        shown = next;
        (page->*render)(previous, next);
    });
}

}  // namespace uikit
