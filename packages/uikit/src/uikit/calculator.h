#pragma once
// The quick sale calculator: the expression rules and the on-screen keypad.
#include <QString>
#include <QWidget>
#include <functional>

#include "uikit/amount_expression.h"  // evaluateQuickSaleAmount, FormatException

class QLineEdit;

namespace uikit {

// The editing rules over the expression held in the host's field. The change callback gets
// the value after each edit, the result callback the value of "=". A malformed expression
// stops the action without a report.
class CalculatorEditor {
public:
    CalculatorEditor(QLineEdit* field, std::function<void(double)> onChange, std::function<void(double)> onResult);
    void appendCalculatorKey(const QString& key);
    void calculatorBackspace();
    void calculatorClear();
    void calculatorToggleSign();
    void calculatorEquals();

    static bool isSymbol(QChar c);

private:
    void setExpression(const QString& text);
    void reportCalculatorValue();
    QLineEdit* field_;
    std::function<void(double)> onChange_;
    std::function<void(double)> onResult_;
};

// The keypad: four columns, five rows; it takes the focus handed to it and answers the
// physical keyboard (digits, operators, "=", Enter, Backspace, Escape).
class CalculatorPad : public QWidget {
    Q_OBJECT
public:
    CalculatorPad(QLineEdit* field, std::function<void(double)> onChange, std::function<void(double)> onResult,
                  QWidget* parent = nullptr);
    CalculatorEditor& editor() { return editor_; }
    // The key button with this label ("7", "+", "÷", "C", "=", "+/-", "⌫").
    QWidget* keyButton(const QString& label) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutKeys();
    CalculatorEditor editor_;
    QList<QWidget*> keys_;
};

}  // namespace uikit
