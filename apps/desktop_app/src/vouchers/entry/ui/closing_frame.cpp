#include "vouchers/entry/ui/closing_frame.h"

#include "vouchers/entry/ui/dialog_keys.h"

namespace vouchers::entry {

void ClosingFrame::keyPressEvent(QKeyEvent* event) {
    if (!closeOnEscape(event, [this] { emit closeRequested(); })) QFrame::keyPressEvent(event);
}

}  // namespace vouchers::entry
