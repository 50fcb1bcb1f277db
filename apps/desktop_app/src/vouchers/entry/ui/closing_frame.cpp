/*
 * Turns Escape into the closeRequested signal; any key closeOnEscape does not take goes to QFrame.
 */
#include "vouchers/entry/ui/closing_frame.h"

#include "uikit/screen_blocks.h"

namespace vouchers::entry {

void ClosingFrame::keyPressEvent(QKeyEvent* event) {
    if (!uikit::closeOnEscape(event, [this] { emit closeRequested(); })) QFrame::keyPressEvent(event);
}

}  // namespace vouchers::entry
