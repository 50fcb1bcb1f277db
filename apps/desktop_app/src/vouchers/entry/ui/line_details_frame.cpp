/*
 * Builds the widgets of a line dialog and puts the finished dialog in a modal overlay. The
 * caller's make function is expected to build its frame through the layout code here, passing on
 * the close callback it was given. That callback reaches the overlay through a shared holder,
 * because the dialog has to exist before the overlay that takes it.
 */
#include "vouchers/entry/ui/line_details_frame.h"

#include "uikit/dialogs.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace vouchers::entry {

void buildLineDetails(QFrame* dialog, const std::vector<LineDetailsCell>& rows, const LineDetailsLook& look,
                      std::function<void()> onClose, std::function<void()> onRemove) {
    dialog->setObjectName(look.objectName);
    // The selector names the dialog itself, so the white background and rounded corners do not
    // spread to its child widgets.
    dialog->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(look.objectName));
    if (look.minimumWidth > 0) dialog->setMinimumWidth(look.minimumWidth);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 16, 20, 12);
    auto* title = new QLabel(uikit::tr2(look.title), dialog);
    if (!look.titleObjectName.isEmpty()) title->setObjectName(look.titleObjectName);
    title->setAlignment(Qt::AlignCenter);
    if (look.dressTitle) look.dressTitle(title);
    column->addWidget(title);

    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    const QString grey = QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText));
    int r = 0;
    for (const LineDetailsCell& d : rows) {
        // A divider spans all three columns and takes a grid row of its own, so the row after it
        // gets the next number.
        if (d.divider) {
            auto* rule = new QFrame(body);
            rule->setFixedHeight(2);
            rule->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::pickerDivider)));
            grid->addWidget(rule, r++, 0, 1, 3);
            continue;
        }
        auto* label = new QLabel(d.label, body);
        label->setStyleSheet(grey + look.labelStyle);
        auto* note = new QLabel(d.note, body);
        note->setStyleSheet(grey + QStringLiteral(" font-size: 10px;"));
        note->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(d.value, body);
        // The hook runs before the alignment and word wrap are set, so whatever it sets for those
        // two is overwritten.
        if (look.dressValue) look.dressValue(value, d, r);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setWordWrap(true);
        grid->addWidget(label, r, 0);
        grid->addWidget(note, r, 1);
        grid->addWidget(value, r, 2);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body->adjustSize();
    // The area asks for its content's height plus 4, capped at 420: content of 200 gives 204,
    // content of 600 gives 420 and scrolls.
    scroll->setMinimumHeight(qMin(body->sizeHint().height() + 4, 420));
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* remove = new QPushButton(uikit::tr2(look.remove), dialog);
    remove->setObjectName(look.removeObjectName);
    remove->setFlat(true);
    auto* okay = new QPushButton(uikit::tr2(look.okay), dialog);
    okay->setObjectName(look.okayObjectName);
    okay->setFlat(true);
    buttons->addWidget(remove);
    buttons->addWidget(okay);
    column->addLayout(buttons);
    // An empty std::function throws when called, so both buttons test their callbacks first.
    QObject::connect(okay, &QPushButton::clicked, dialog, [onClose] {
        if (onClose) onClose();
    });
    QObject::connect(remove, &QPushButton::clicked, dialog, [onClose, onRemove] {
        if (onClose) onClose();
        if (onRemove) onRemove();
    });
}

uikit::ModalOverlay* showLineDetailsOverlay(QWidget* context,
                                            const std::function<QFrame*(std::function<void()> close)>& make,
                                            std::function<void()> onDone) {
    // The holder is still null while make runs, so closing from inside make does nothing. QPointer
    // also clears itself when the overlay is destroyed, which makes a late close harmless.
    auto overlay = std::make_shared<QPointer<uikit::ModalOverlay>>();
    QFrame* dialog = make([overlay] {
        if (*overlay) (*overlay)->closeOverlay();
    });
    auto* shown = new uikit::ModalOverlay(context, dialog, true);
    *overlay = shown;
    // Connected before the overlay is shown, so no finish can be missed.
    if (onDone) QObject::connect(shown, &uikit::ModalOverlay::finished, shown, onDone);
    shown->show();
    shown->raise();
    return shown;
}

}  // namespace vouchers::entry
