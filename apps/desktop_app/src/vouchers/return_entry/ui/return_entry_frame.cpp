/*
 * Builds the two-column page of a return entry from the widgets its caller's factories make, and
 * turns changes of a state object into a toast or a close of the page. layOutReturnEntry runs the
 * factories and sets the editor and the panel into cards from returnEntryCard. ReturnEntryOutcome
 * remembers the last message and success flag, so follow can run on each publish and act only on a
 * change.
 */
#include "vouchers/return_entry/ui/return_entry_frame.h"

#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vouchers {

QFrame* returnEntryCard(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The #name selector keeps the border on this frame; a bare declaration would pass down to its
    // child widgets.
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                             .arg(name, uikit::css(uikit::colors::canvas), uikit::css(uikit::colors::cardBorder)));
    return frame;
}

QLabel* returnTextLine(QWidget* parent, const QString& name, int size, int weight) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(uikit::appFont(size, weight));
    label->setWordWrap(true);
    return label;
}

void layOutReturnEntry(QWidget* page, const ReturnEntryParts& parts) {
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* editorCard = returnEntryCard(page, parts.prefix + QStringLiteral("EditorCard"));
    auto* editorLayout = new QVBoxLayout(editorCard);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(parts.editor(editorCard));
    left->addWidget(editorCard, 0);
    left->addWidget(parts.lines(page), 1);
    row->addLayout(left, 5);
    auto* panelCard = returnEntryCard(page, parts.prefix + QStringLiteral("PanelCard"));
    auto* panelLayout = new QVBoxLayout(panelCard);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(parts.panel(panelCard));
    row->addWidget(panelCard, 2);
}

void ReturnEntryOutcome::follow(QWidget* page, const QString& message, bool failure, bool success,
                                const std::function<void()>& close) {
    // The memory takes an empty message too: "Saved", "", "Saved" gives two toasts, "Saved" twice
    // in a row gives one.
    if (message != shownMessage_) {
        shownMessage_ = message;
        if (!message.isEmpty())
            uikit::showStatusToast(page, message, failure ? uikit::colors::errorRed : uikit::colors::primary);
    }
    // Only the step into success counts, so later publishes in success don't close again. With
    // `page` as the timer's context, the close is dropped if the page is destroyed first.
    const bool succeeded = success && !shownSuccess_;
    shownSuccess_ = success;
    // The state object is inside its own publish: the page closes after it returns.
    if (succeeded && close) QTimer::singleShot(0, page, [close] { close(); });
}

}  // namespace vouchers
