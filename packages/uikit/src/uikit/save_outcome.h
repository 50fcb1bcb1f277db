#pragma once
// A save's outcome as an entry shows it, for an entry state with a status (loading, success,
// failure...) and a message.
#include "uikit/layout.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QVBoxLayout>
#include <QWidget>

namespace uikit {

// The state's new message as a toast over `over` (red for a failure, else green); then `shown`
// becomes `s`. Answers whether the save has just succeeded (once per success).
template <typename State>
bool showSaveOutcome(QWidget* over, const State& s, State& shown) {
    using Status = decltype(s.status);
    if (shown.message.isEmpty() && !s.message.isEmpty())
        showStatusToast(over, s.message, s.status == Status::failure ? colors::error : colors::positive);
    const bool succeeded = s.status == Status::success && shown.status != Status::success;
    shown = s;
    return succeeded;
}

// The save button of a centred form: 300 by 50 on a desktop (else 200 by 45), centred in `form`,
// then the loading view made on `card` that shows in its place while saving.
inline QWidget* addCentredSave(const QWidget* page, QVBoxLayout* form, QWidget* save, QWidget* card) {
    const bool desktop = layoutTypeOf(page) == LayoutType::desktop;
    save->setFixedSize(desktop ? QSize(300, 50) : QSize(200, 45));
    form->addWidget(save, 0, Qt::AlignHCenter);
    auto* progress = new ProgressStatusView(ProgressStatusView::loading(), card);
    form->addWidget(progress);
    return progress;
}

}  // namespace uikit
