#pragma once
// The cells of the editing grids (bulk stock adjustment, bulk product update): a text cell that
// hands its text on when it is left, submitted, or left by an arrow key.
#include <QLineEdit>
#include <QString>

#include <functional>

namespace uikit {

class GridTextCell : public QLineEdit {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString&)> onChanged;
        // When given, the arrow key commits, then moves on through it; when not, the key is passed on.
        std::function<void()> onArrowDown{};
        std::function<void()> onArrowUp{};
        // When given, runs after the commit on Enter; when not, the focus moves to the next field.
        std::function<void()> onSubmit{};
    };
    GridTextCell(const QString& initialText, Callbacks callbacks, QWidget* parent = nullptr);

    // The text the cell compares with (the grid's value after it rebuilds); sets the shown text too.
    void setInitialText(const QString& text);
    const QString& initialText() const { return initial_; }
    // Hands the text on when it differs from the initial text; the text then counts as the initial one.
    void commit();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString initial_;
    Callbacks callbacks_;
};

}  // namespace uikit
