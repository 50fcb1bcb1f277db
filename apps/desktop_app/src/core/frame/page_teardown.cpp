#include "core/frame/page_teardown.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace core {
namespace {

void nextStep(const QPointer<QWidget>& page) {
    if (!page) return;
    auto* stepped = dynamic_cast<SteppedTeardown*>(page.data());
    if (stepped && stepped->tearDownStep()) {
        // A timer's turn each, not a posted call: posted calls run in one batch with the window's events.
        QTimer::singleShot(1, page, [page] { nextStep(page); });
        return;
    }
    page->deleteLater();
}

}  // namespace

void tearDownInSteps(QWidget* page) {
    if (!page) return;
    QTimer::singleShot(1, page, [held = QPointer<QWidget>(page)] { nextStep(held); });
}

}  // namespace core
