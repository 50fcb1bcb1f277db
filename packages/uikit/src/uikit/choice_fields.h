#pragma once
// Choice fields over a combo box: the menu field with typed filtering, the plain choice field,
// the look-alike picker field and the inline row.
#include "uikit/text_fields.h"

#include <QComboBox>
#include <QWidget>

#include <functional>

class QLabel;

namespace uikit {

// A form field with a drop-down menu whose typed text filters the entries; the whole text
// is selected whenever the field gains the focus.
class LabeledDropdownField : public OutlinedField {
    Q_OBJECT
public:
    LabeledDropdownField(Tx label, const QStringList& itemLabels, int initialIndex = -1, QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }
    int selectedIndex() const;
    QString text() const override;
    // Applies only while validation is on (the validation flag).
    void setItemValidator(std::function<ValidationResult(int index)> validator, bool validation = true);
    void setTrailingText(const QString& text);

signals:
    void chosen(int index);

private:
    QComboBox* combo_;
};

// A classic drop-down button field without typing.
class LabeledChoiceField : public OutlinedField {
    Q_OBJECT
public:
    LabeledChoiceField(Tx label, const QStringList& itemLabels, int selectedIndex = -1, QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }
    int selectedIndex() const { return combo_->currentIndex(); }
    QString text() const override { return combo_->currentText(); }
    void setItemValidator(std::function<ValidationResult(int index)> validator);

signals:
    void chosen(int index);

private:
    QComboBox* combo_;
};

// A read-only field that looks like a drop-down and runs the caller's picker on a click.
class DropdownLookField : public LabeledTextField {
public:
    DropdownLookField(Tx label, std::function<void()> onTap, QWidget* parent = nullptr);
};

// The label of an inline drop-down row: label + " ", cut to floor(windowWidth × 0.05)
// characters followed by "..." when longer.
QString dropdownRowLabel(const QString& label, double windowWidth);

class LabeledDropdownRow : public QWidget {
    Q_OBJECT
public:
    LabeledDropdownRow(const QString& label, const QStringList& itemLabels, int selectedIndex,
                       QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }
    QString shownLabel() const;

signals:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    class QLabel* labelView_;
    QComboBox* combo_;
};

}  // namespace uikit
