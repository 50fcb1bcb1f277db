#pragma once
// The cells of the editing grids (bulk stock adjustment, bulk product update): a text cell that
// hands its text on when it is left, submitted, left by an arrow key or, when asked, a moment
// after typing stops; a number cell that takes digits with at most one point; a date cell; a
// searchable drop-down cell with an "Add new" button; a header cell; and the arrow-key step.
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTimer>

#include <vector>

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
        // Above 0: the text is also handed on this many milliseconds after the last keystroke,
        // and Escape puts the last handed-on text back.
        int commitDelayMs = 0;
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
    bool hasPendingCommit() const { return timer_.isActive(); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();
    QString initial_;
    Callbacks callbacks_;
    std::optional<QString> error_;
    QTimer timer_;
};

// A cell of a count or an amount: digits with at most one decimal point, no sign, no separator;
// right aligned.
class GridNumberCell : public GridTextCell {
    Q_OBJECT
public:
    GridNumberCell(const QString& initialText, Callbacks callbacks, QWidget* parent = nullptr);
};

// A date in a box: the date in the device's short format, or "Select date"; a click opens the
// date picker and a picked day is handed on (a dismissed picker changes nothing).
class GridDateCell : public QFrame {
    Q_OBJECT
public:
    GridDateCell(std::optional<QDate> date, std::function<void(const QDate&)> onChanged, int width,
                 QWidget* parent = nullptr);
    void setDate(std::optional<QDate> date);
    std::optional<QDate> date() const { return date_; }
    QString shownText() const;
    void setErrorText(const std::optional<QString>& error);
    // Opens the picker, as a click does.
    void openPicker();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();
    std::optional<QDate> date_;
    std::function<void(const QDate&)> onChanged_;
    std::optional<QString> error_;
    QLabel* text_;
};

class SearchableDropdown;

// A searchable drop-down over named items with the current one shown, "No Product Found!" when a
// search finds nothing, and with an add action an "Add new" button beside it.
class GridCellDropdown : public QWidget {
    Q_OBJECT
public:
    GridCellDropdown(const QString& hint, int width, std::function<void(int index)> onChosen,
                     std::function<void()> onAdd = {}, QWidget* parent = nullptr);
    // The item names and the one shown (none: the field is empty).
    void setItems(const QStringList& names, const std::optional<QString>& current);
    void setErrorText(const std::optional<QString>& error);
    SearchableDropdown* dropdown() const { return dropdown_; }
    QWidget* addButton() const { return add_; }

private:
    SearchableDropdown* dropdown_;
    QWidget* add_ = nullptr;
    QStringList names_;
    std::optional<QString> current_;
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
