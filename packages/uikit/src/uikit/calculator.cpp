/*
 * Edits an arithmetic expression that lives in the host's line edit and reports its value through
 * two callbacks. The editor keeps no copy: each action reads the field, builds the new text,
 * writes it back whole and evaluates it where a value is due. The pad is the front end; button
 * clicks and physical keys end in the same editor methods, so both follow the same rules. Its
 * buttons sit in one list, row by row, and both the geometry code and the painted band rely on
 * that order.
 */
#include "uikit/calculator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace uikit {

namespace {
// The decimal point and the percent sign count as symbols too, so they follow the same replacing
// rule as the operators. The "÷" label is not in this set; the pad turns it into "/" before it
// reaches the editor.
const QString kSymbols = QStringLiteral("+-*/%.");
}  // namespace

// ---------------------------------------------------------------- editing rules

CalculatorEditor::CalculatorEditor(QLineEdit* field, std::function<void(double)> onChange,
                                   std::function<void(double)> onResult)
    : field_(field),
      onChange_(std::move(onChange)),
      onResult_(std::move(onResult)) {}

bool CalculatorEditor::isSymbol(QChar c) { return kSymbols.contains(c); }

void CalculatorEditor::setExpression(const QString& text) {
    field_->setText(text);
    field_->setCursorPosition(text.size());
}

void CalculatorEditor::reportCalculatorValue() {
    try {
        // The evaluation comes before the callback, so a malformed expression leaves the host with
        // the value it got last. Only FormatException is caught here; any other exception passes
        // on to the caller.
        const double value = evaluateQuickSaleAmount(field_->text());
        if (onChange_) onChange_(value);
    } catch (const FormatException&) {
        // The field shows the edited expression; nothing is reported.
    }
}

void CalculatorEditor::appendCalculatorKey(const QString& key) {
    QString expression = field_->text();
    const bool symbol = key.size() == 1 && isSymbol(key.at(0));
    // A leading zero is dropped without a report, so "0" then "5" gives "5" and not "05". A
    // decimal still works: "0" is ignored, then "." gives "0." through the next branch.
    if (key == QLatin1String("0") && expression.isEmpty()) return;
    if (expression.isEmpty() && symbol) {
        expression = QStringLiteral("0") + key;
    } else {
        // A symbol typed after a symbol replaces it: "5+" then "*" gives "5*". The size check
        // keeps the first character from being replaced.
        if (expression.size() >= 2 && symbol && isSymbol(expression.back())) expression.chop(1);
        expression += key;
    }
    setExpression(expression);
    reportCalculatorValue();
}

void CalculatorEditor::calculatorBackspace() {
    QString expression = field_->text();
    if (expression.isEmpty()) return;
    expression.chop(1);
    setExpression(expression);
    reportCalculatorValue();
}

void CalculatorEditor::calculatorClear() {
    // Clearing runs neither callback, whether or not the field held text.
    if (field_->text().isEmpty()) return;
    setExpression(QString());
}

void CalculatorEditor::calculatorToggleSign() {
    QString expression = field_->text();
    if (expression.isEmpty()) return;
    // The sign is switched on the text, at its very start: "5+3" becomes "-5+3", and a second
    // press gives "5+3" again.
    if (expression.startsWith(QLatin1Char('-')))
        expression.remove(0, 1);
    else
        expression.prepend(QLatin1Char('-'));
    setExpression(expression);
    reportCalculatorValue();
}

void CalculatorEditor::calculatorEquals() {
    const QString expression = field_->text();
    if (expression.isEmpty()) return;
    try {
        // Evaluating first leaves the field untouched when the expression is malformed. On success
        // the field already shows the result when the host's callback runs, and the callback gets
        // the number itself, not the formatted text. The change callback is not run.
        const double value = evaluateQuickSaleAmount(expression);
        setExpression(formatNumberForDisplay(value));
        if (onResult_) onResult_(value);
    } catch (const FormatException&) {
        // The field keeps the expression; no result.
    }
}

// ---------------------------------------------------------------- keypad

namespace {
// Each label is the button's text, its lookup key and the switch for its action, so a changed
// label must also be changed in the click handler below. The row order fixes the place on the
// grid.
const char* const kKeyLabels[5][4] = {
    {"C", "⌫", "%", "÷"}, {"7", "8", "9", "*"}, {"4", "5", "6", "-"}, {"1", "2", "3", "+"}, {"+/-", "0", ".", "="}};
}

CalculatorPad::CalculatorPad(QLineEdit* field, std::function<void(double)> onChange,
                             std::function<void(double)> onResult, QWidget* parent)
    : QWidget(parent),
      editor_(field, std::move(onChange), std::move(onResult)) {
    setObjectName(QStringLiteral("calculatorPad"));
    setFocusPolicy(Qt::StrongFocus);
    // A QWidget subclass paints its style sheet background only with this attribute. The selector
    // in the sheet names the object, so the white does not spread to the buttons.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#calculatorPad { background: white; }"));
    for (const auto& row : kKeyLabels) {
        for (const char* label : row) {
            const QString text = QString::fromUtf8(label);
            auto* key = new QPushButton(text, this);
            key->setObjectName(QStringLiteral("calculatorKey"));
            key->setProperty("keyLabel", text);
            // A click on a key leaves the focus with the pad, so physical keys go on working after
            // a mouse press.
            key->setFocusPolicy(Qt::NoFocus);
            key->setCursor(Qt::PointingHandCursor);
            QString colour = css(colors::onSurface);
            QString background = QStringLiteral("transparent");
            if (text == QLatin1String("C") || text == QString::fromUtf8("⌫")) colour = css(colors::alertRed);
            if (text == QLatin1String("=")) {
                colour = QStringLiteral("white");
                background = colors::primary.name();
            }
            key->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 12px; }"
                               "QPushButton:pressed { background: %3; }")
                    .arg(colour, background, css(colors::splash)));
            connect(key, &QPushButton::clicked, this, [this, text] {
                if (text == QLatin1String("C"))
                    editor_.calculatorClear();
                else if (text == QString::fromUtf8("⌫"))
                    editor_.calculatorBackspace();
                else if (text == QLatin1String("+/-"))
                    editor_.calculatorToggleSign();
                else if (text == QLatin1String("="))
                    editor_.calculatorEquals();
                else if (text == QString::fromUtf8("÷"))
                    editor_.appendCalculatorKey(QStringLiteral("/"));
                else
                    editor_.appendCalculatorKey(text);
            });
            keys_.append(key);
        }
    }
    setMinimumSize(240, 300);
    layoutKeys();
}

// The search goes by the label, so the division key is found as "÷" and not as "/". An unknown
// label gives null.
QWidget* CalculatorPad::keyButton(const QString& label) const {
    for (QWidget* key : keys_)
        if (key->property("keyLabel").toString() == label) return key;
    return nullptr;
}

void CalculatorPad::layoutKeys() {
    // Gap of 1 % of the window width; square keys on desktop, taller than wide below.
    const double windowWidth = window() ? window()->width() : width();
    const bool desktop = layoutTypeForWidth(windowWidth) == LayoutType::desktop;
    const int gap = qMax(2, int(windowWidth * 0.01));
    const int keyWidth = qMax(20, (width() - 3 * gap) / 4);
    const int keyHeight = desktop ? keyWidth : int(keyWidth / 0.75);
    // The height that lets five rows and four gaps fit caps the wanted one. In a 1000 px window a
    // 300 x 400 pad has a gap of 10, keys (300 - 30) / 4 = 67 wide and a fitting height of (400 -
    // 40) / 5 = 72. Desktop keys stay 67 high; the taller form wants 89 and gets 72.
    const int fittingHeight = qMax(20, (height() - 4 * gap) / 5);
    const int h = qMin(keyHeight, fittingHeight);
    const int fontPx = qMax(12, int(windowWidth * (desktop ? 0.018 : 0.04)));
    QFont font = appFont(fontPx, 500);
    for (int i = 0; i < keys_.size(); ++i) {
        const int row = i / 4;
        const int column = i % 4;
        keys_[i]->setGeometry(column * (keyWidth + gap), row * (h + gap), keyWidth, h);
        keys_[i]->setFont(font);
    }
}

void CalculatorPad::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutKeys();
}

void CalculatorPad::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The band needs the buttons at indexes 12 to 15, the row from "1" to "+". It is painted by
    // the parent, so it lies under the buttons and shows through their transparent backgrounds.
    if (keys_.size() < 16) return;
    // The grey band behind the fourth row.
    const QRect fourth = keys_[12]->geometry().united(keys_[15]->geometry());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::pressHighlight);
    painter.drawRoundedRect(QRect(0, fourth.top(), width(), fourth.height()), 12, 12);
}

void CalculatorPad::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The digit key codes are consecutive, so the distance from Key_0 gives the character:
        // Key_7 gives '0' + 7 = '7'.
        editor_.appendCalculatorKey(QString(QChar('0' + (key - Qt::Key_0))));
    } else if (key == Qt::Key_Plus) {
        editor_.appendCalculatorKey(QStringLiteral("+"));
    } else if (key == Qt::Key_Minus) {
        editor_.appendCalculatorKey(QStringLiteral("-"));
    } else if (key == Qt::Key_Asterisk) {
        editor_.appendCalculatorKey(QStringLiteral("*"));
    } else if (key == Qt::Key_Slash) {
        editor_.appendCalculatorKey(QStringLiteral("/"));
    } else if (key == Qt::Key_Period) {
        editor_.appendCalculatorKey(QStringLiteral("."));
    } else if (key == Qt::Key_Equal || key == Qt::Key_Return || key == Qt::Key_Enter) {
        editor_.calculatorEquals();
    } else if (key == Qt::Key_Backspace) {
        editor_.calculatorBackspace();
    } else if (key == Qt::Key_Escape) {
        editor_.calculatorClear();
    } else {
        // Keys the pad does not know go to the base class, which lets them travel on to the
        // parent. The known ones are accepted below even if the editor changed nothing, so Escape
        // on an empty field stops here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace uikit
