#pragma once
// The white card with rounded corners that dialogs, sheets and waits are laid on.
#include <QString>

class QFrame;
class QWidget;

namespace uikit {

// A frame named `name`, white with corners of `radius` px; its style sheet is scoped to the name,
// so the widgets laid on it keep their own grounds.
QFrame* whiteCard(const QString& name, int radius, QWidget* parent = nullptr);

}  // namespace uikit
