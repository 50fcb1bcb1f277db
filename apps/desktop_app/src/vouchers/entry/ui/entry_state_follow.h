#pragma once
// An entry screen's part following its state object: each state is drawn as it comes (and the
// present one at once when asked), and again in another language while the state object lives.
#include "core/foundation/subscription.h"
#include "uikit/l10n.h"

#include <QPointer>
#include <QWidget>

namespace vouchers {

enum class DrawNow { no, yes };

// The subscription lasts as long as the drawing should; `alive` is the part's guard of `cubit`.
template <class Cubit, class Render>
[[nodiscard]] core::Subscription followEntryState(QWidget* part, Cubit& cubit, const QPointer<Cubit>& alive,
                                                  Render render, DrawNow now = DrawNow::no) {
    core::Subscription watch = cubit.subscribe([render](const auto& s) { render(s); });
    if (now == DrawNow::yes) render(cubit.state());
    uikit::onLanguageChanged(part, [&cubit, &alive, render] {
        if (alive) render(cubit.state());
    });
    return watch;
}

}  // namespace vouchers
