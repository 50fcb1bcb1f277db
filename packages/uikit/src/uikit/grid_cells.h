#pragma once
// The cells of the editing grids (bulk stock adjustment, bulk product update): a text cell that
// hands its text on when it is left, submitted, or left by an arrow key; a number cell that takes
// digits with at most one point; a header cell; and the arrow-key step of a grid's rows.
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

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
    // A red border and a tooltip with the text; none: the accent border.
    void setErrorText(const std::optional<QString>& error);
    const std::optional<QString>& errorText() const { return error_; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();
    QString initial_;
    Callbacks callbacks_;
    std::optional<QString> error_;
};

// A cell of a count or an amount: digits with at most one decimal point, no sign, no separator;
// right aligned.
class GridNumberCell : public GridTextCell {
    Q_OBJECT
public:
    GridNumberCell(const QString& initialText, Callbacks callbacks, QWidget* parent = nullptr);
};

// A column title of a grid: bold, as wide as its column.
class GridHeaderCell : public QLabel {
    Q_OBJECT
public:
    GridHeaderCell(const QString& title, int width, Qt::Alignment alignment, QWidget* parent = nullptr);
};

// The row an arrow key moves to from `current` among `count` rows, or none at either end.
std::optional<int> onGridArrowKey(int key, int current, int count);

}  // namespace uikit
