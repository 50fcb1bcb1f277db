#pragma once
// The body of a "Product Line Details" dialog: a title, the line's rows (a label, an optional
// small note in the middle, the value on the right; or a divider) in a scroll area, and "Remove"
// and "Okay". A kind gives its rows already worded and says how its labels and values look.
#include "uikit/l10n.h"

#include <QString>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QWidget;

namespace uikit {
class ModalOverlay;
}

namespace vouchers::entry {

struct LineDetailsCell {
    QString label;
    QString note;
    QString value;
    bool divider = false;
};

struct LineDetailsLook {
    QString objectName;
    QString titleObjectName;  // empty: the title has no name
    QString removeObjectName;
    QString okayObjectName;
    uikit::Tx title;
    uikit::Tx remove;
    uikit::Tx okay;
    int minimumWidth = 0;  // 0: none
    // The title label's font or style.
    std::function<void(QLabel* title)> dressTitle;
    // Added to the grey of a row's label.
    QString labelStyle;
    // A row's value: its name and look; `gridRow` counts the dividers above it too.
    std::function<void(QLabel* value, const LineDetailsCell& cell, int gridRow)> dressValue;
};

// Lays `dialog` out: "Remove" closes it, then runs onRemove; "Okay" only closes it.
void buildLineDetails(QFrame* dialog, const std::vector<LineDetailsCell>& rows, const LineDetailsLook& look,
                      std::function<void()> onClose, std::function<void()> onRemove);

// Opens the dialog `make` builds (given how to close it) over the context's window; `onDone` runs
// once it has closed.
uikit::ModalOverlay* showLineDetailsOverlay(QWidget* context,
                                            const std::function<QFrame*(std::function<void()> close)>& make,
                                            std::function<void()> onDone = {});

}  // namespace vouchers::entry
