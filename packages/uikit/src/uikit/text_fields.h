#pragma once
// The kit's form fields: the outlined field with a floating label and error text, the
// multi-line area, the bordered field, the named fields, and the form that validates them.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/text_binding.h"
#include "uikit/validators.h"

class QLabel;
class QHBoxLayout;

namespace uikit {

using TextValidator = std::function<ValidationResult(const QString&)>;

enum class KeyboardType { text, multiline, number, phone, dateTime, name };
enum class LabelBehavior { automatic, always, never };
enum class TextFieldBorderType { outline, underline };
QString textFieldBorderTypeText(TextFieldBorderType type);  // "TextFieldBorderType.outline"

// A field that takes part in a form's validation.
class FormFieldBase {
public:
    virtual ~FormFieldBase() = default;
    // Runs the validator, shows its text under the field; answers whether the field passed.
    virtual bool validate() = 0;
    virtual std::optional<QString> errorText() const = 0;
};

// Validates its fields together, like the enclosing form of a screen.
class FormController {
public:
    void add(FormFieldBase* field) { fields_.push_back(field); }
    // Validates every field (all show their texts); true when none failed.
    bool validate();
    const std::vector<FormFieldBase*>& fields() const { return fields_; }

private:
    std::vector<FormFieldBase*> fields_;
};

// The outline with the label notch, the floating label, prefix and suffix views and the
// error text (at most two lines) below. It hosts one editor (QLineEdit or QPlainTextEdit).
class OutlinedField : public QWidget, public FormFieldBase {
    Q_OBJECT
public:
    explicit OutlinedField(QWidget* editor, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setLabel(Tx label);  // follows the language
    QString label() const { return label_; }
    void setRequired(bool required);
    bool isRequired() const { return required_; }
    // The label as drawn: the label, with "*" when required.
    QString labelText() const;
    // The width the floating label has inside the outline (its font is appFont(14)).
    int labelRoom() const;
    // The width at which the floating label shows whole (its inset and the outline's notch with it).
    int floatingLabelWidth() const;
    void setLabelBehavior(LabelBehavior behavior);
    bool isLabelFloating() const;

    void setBorderType(TextFieldBorderType type) {
        borderType_ = type;
        update();
    }
    void setRadius(double radius) {
        radius_ = radius;
        update();
    }
    void setBorderColors(QColor normal, QColor focused);
    // Rules added to a one-line editor's frameless look (a style sheet set on the editor replaces it).
    void setEditorStyle(const QString& rules);
    void setDense(bool dense);

    void setPrefixWidget(QWidget* widget);
    void setSuffixWidget(QWidget* widget);
    // One text label after the editor: a later call replaces the text, an empty one hides it.
    void setSuffixText(const QString& text);
    QWidget* suffixWidget() const { return suffix_; }

    void setValidator(TextValidator validator) { validator_ = std::move(validator); }
    // Validates after every edit once the user has typed (the "on user interaction" mode).
    void setAutovalidate(bool on) { autovalidate_ = on; }
    bool validate() override;
    std::optional<QString> errorText() const override { return error_; }
    void setErrorText(const std::optional<QString>& error);
    void clearError() { setErrorText(std::nullopt); }
    // A refused key's word: shown until the amount rule takes it away; a check of the field's
    // text that passes keeps it (a message of the validator's replaces it).
    void showRefusal(const QString& message);
    bool showsRefusal() const { return refusal_; }
    QLabel* errorLabel() const { return errorLabel_; }

    QWidget* editor() const { return editor_; }
    virtual QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void onEdited();

private:
    QRectF outlineRect() const;
    QWidget* editor_;
    QWidget* box_;
    QHBoxLayout* row_;
    QLabel* errorLabel_;
    QWidget* prefix_ = nullptr;
    QWidget* suffix_ = nullptr;
    QLabel* suffixText_ = nullptr;
    QString label_;
    std::optional<Tx> labelTx_;
    bool labelBound_ = false;
    bool required_ = false;
    LabelBehavior behavior_ = LabelBehavior::automatic;
    TextFieldBorderType borderType_ = TextFieldBorderType::outline;
    double radius_ = 12;
    QColor normalBorder_, focusedBorder_;
    TextValidator validator_;
    std::optional<QString> error_;
    bool refusal_ = false;
    bool autovalidate_ = false;
};

// The one-line (or, with maxLines > 1, multi-line) labelled field of the entry forms.
class LabeledTextField : public OutlinedField {
    Q_OBJECT
public:
    struct Options {
        bool required = false;
        KeyboardType keyboard = KeyboardType::text;
        QString initialValue{};
        bool readOnly = false;
        bool enabled = true;
        bool autofocus = false;
        LabelBehavior labelBehavior = LabelBehavior::automatic;
        bool dense = false;
        double radius = 12;
        int maxLines = 1;
        QString suffixText{};
    };
    LabeledTextField(Tx label, Options options, QWidget* parent = nullptr);
    LabeledTextField(const QString& label, Options options, QWidget* parent = nullptr);
    explicit LabeledTextField(Tx label, QWidget* parent = nullptr) : LabeledTextField(label, Options{}, parent) {}
    // A focused editor reports its editing as finished while it is deleted, after this
    // field's own destructor has run; the destructor cuts those connections first.
    ~LabeledTextField() override;

    // The line editor (null for a multi-line field).
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return area_; }
    QString text() const override;
    void setText(const QString& text);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

signals:
    // Every change of the text, the program's own writes included.
    void textChanged(const QString& text);
    // A change the user made (typed, pasted, cut, undone); never a write of the program's
    // (setText, setTextAfterFrame, a direct write to the editor), so a screen that shows its
    // state in the field does not read its own writes back as typing.
    void textEdited(const QString& text);
    void submitted(const QString& text);  // Enter in a one-line field
    void editingComplete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init(Options options);
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
    std::function<void()> onTap_;
    // A multi-line editor has no edited signal of its own: the program's writes are marked.
    bool writing_ = false;
};

// The filled multi-line note area with a character limit.
class MultilineTextField : public OutlinedField {
    Q_OBJECT
public:
    MultilineTextField(Tx label, int maxLines = 2, int maxLength = 500, QWidget* parent = nullptr);
    QPlainTextEdit* textEdit() const { return area_; }
    QString text() const override { return area_->toPlainText(); }
    int maxLength() const { return maxLength_; }

signals:
    void textChanged(const QString& text);

private:
    QPlainTextEdit* area_;
    int maxLength_;
};

// A field whose border is chosen by type; read-only shows the edit-off icon.
class BorderedTextField : public LabeledTextField {
public:
    BorderedTextField(TextFieldBorderType type, Tx label, QColor normalBorder, QColor focusedBorder,
                      bool readOnly = false, QWidget* parent = nullptr);
};

// The named fields: each owns its text and validator.
class BusinessNameField : public LabeledTextField {
public:
    explicit BusinessNameField(const QString& initial, QWidget* parent = nullptr);
};
class BusinessAddressField : public LabeledTextField {
public:
    explicit BusinessAddressField(const QString& initial, QWidget* parent = nullptr);
};
class CompanyNameField : public LabeledTextField {
public:
    explicit CompanyNameField(QWidget* parent = nullptr);
};
class TitleField : public LabeledTextField {
public:
    explicit TitleField(const QString& initial, QWidget* parent = nullptr);
};
class PartyNameField : public LabeledTextField {
public:
    explicit PartyNameField(QWidget* parent = nullptr);
};
// The party name's check: a text that is empty after trimming is refused.
ValidationResult nameRequiredValidator(const QString& text);

// The width a line editor's text can take: its contents less its text margins.
int lineEditTextRoom(const QLineEdit* edit);

// Selects the whole text each time the editor gains the keyboard focus (also on a click),
// so that typing replaces it. With alsoEmpty the selection is set on an empty text too.
void selectAllOnFocus(QLineEdit* edit, bool alsoEmpty = false);
// Selects the whole text of a non-empty field so that the next key replaces it.
void selectAllText(QLineEdit* field);
// Sets the field's text once the current event has been handled (never while the
// field is being built or edited from its own signal).
void setTextAfterFrame(QLineEdit* field, const QString& text);

}  // namespace uikit
