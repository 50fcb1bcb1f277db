#pragma once
// The page of a return entry, as the sale and the purchase return lay it out: the line editor's
// card above the lines (5 shares) on the left, the payment panel's card (2 shares) on the right;
// a new message of the state shows as a toast and a save that succeeds closes the page. The kind
// makes its own editor, lines and panel and says which status is which.
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QWidget;

namespace vouchers {

// A card of the page: canvas background, a thin border, rounded corners; named `name`.
QFrame* returnEntryCard(QWidget* parent, const QString& name);

// A word-wrapped line of text in the app font.
QLabel* returnTextLine(QWidget* parent, const QString& name, int size, int weight = 500);

// The pieces of the page, made in this order (the tab order follows it), each given its parent.
struct ReturnEntryParts {
    // `prefix` names the cards: prefix + "EditorCard", prefix + "PanelCard".
    QString prefix;
    std::function<QWidget*(QWidget* card)> editor;
    std::function<QWidget*(QWidget* page)> lines;
    std::function<QWidget*(QWidget* card)> panel;
};
void layOutReturnEntry(QWidget* page, const ReturnEntryParts& parts);

// Follows the state's message and status for the page.
class ReturnEntryOutcome {
public:
    ReturnEntryOutcome(QString message, bool succeeded) : shownMessage_(std::move(message)), shownSuccess_(succeeded) {}
    // A new message shows as a toast (red when the status is a failure); a status that turns to
    // success calls `close` once the state object's publish has returned.
    void follow(QWidget* page, const QString& message, bool failure, bool success, const std::function<void()>& close);

private:
    QString shownMessage_;
    bool shownSuccess_;
};

}  // namespace vouchers
