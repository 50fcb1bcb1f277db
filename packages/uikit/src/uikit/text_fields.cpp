/*
 * Draws and runs the kit's text fields. A base field hosts an editor, paints the outline and label
 * around it itself and keeps an error line below; the derived fields add options, signals and
 * validators. An edit runs from the editor's change signal through onEdited(), which validates
 * when that is switched on, and only then goes out as the field's own signal. Setters store state
 * and ask for a repaint, and paintEvent() works out border, label place and colours from that
 * state and the editor's focus.
 */
#include "uikit/text_fields.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

#include "uikit/amount_input_field.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"
#include "uikit/text_fields_texts.h"

namespace uikit {

namespace {
const QColor kInputColor = colors::onSurface;
const QColor kRestingLabel = colors::secondaryText;

QString fieldMessage(const Tx& tx) { return ValidatorsConfig::l10n().text(tx); }

// Parented to its editor, so it goes away with it. It only watches: events pass on to the editor.
class SelectAllOnFocusFilter : public QObject {
public:
    SelectAllOnFocusFilter(QLineEdit* edit, bool alsoEmpty) : QObject(edit), alsoEmpty_(alsoEmpty), edit_(edit) {
        setObjectName(kName);
    }
    static constexpr const char* kName = "kitSelectAllOnFocus";
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QLineEdit> edit = edit_;
            const bool alsoEmpty = alsoEmpty_;
            const QString atFocus = edit_->text();
            // After the click that gave the focus has placed the cursor; not once a key has come in
            // meanwhile (a scanner types fast), or the next key would replace what it typed.
            QTimer::singleShot(0, edit, [edit, alsoEmpty, atFocus] {
                // With "12" at focus and a 3 typed before this runs, the text is "123", the
                // comparison fails and nothing is selected. Focus lost in the meantime also
                // cancels it.
                if (edit && edit->hasFocus() && edit->text() == atFocus && (alsoEmpty || !atFocus.isEmpty()))
                    edit->selectAll();
            });
        }
        return false;
    }

    // Public because selectAllOnFocus() widens it later; it is read at focus time, so the change
    // counts from the next focus.
    bool alsoEmpty_;

private:
    QLineEdit* edit_;
};
}  // namespace

QString textFieldBorderTypeText(TextFieldBorderType type) {
    return type == TextFieldBorderType::outline ? QStringLiteral("TextFieldBorderType.outline")
                                                : QStringLiteral("TextFieldBorderType.underline");
}

void selectAllOnFocus(QLineEdit* edit, bool alsoEmpty) {
    if (!edit) return;
    // Once per editor: a second call only widens it to empty texts.
    if (auto* found = edit->findChild<QObject*>(QLatin1String(SelectAllOnFocusFilter::kName), Qt::FindDirectChildrenOnly)) {
        // The cast rests on the object name alone, so no other direct child of an editor may carry
        // that name.
        auto* existing = static_cast<SelectAllOnFocusFilter*>(found);
        existing->alsoEmpty_ = existing->alsoEmpty_ || alsoEmpty;
        return;
    }
    edit->installEventFilter(new SelectAllOnFocusFilter(edit, alsoEmpty));
}

bool FormController::validate() {
    bool ok = true;
    // validate() stands to the left of && so that it runs for the remaining fields after one has
    // failed, and each shows its own error. Swapped round, the loop would stop validating at the
    // first failure. With no fields the result is true.
    for (FormFieldBase* field : fields_) ok = field->validate() && ok;
    return ok;
}

// ---- OutlinedField ----

OutlinedField::OutlinedField(QWidget* editor, QWidget* parent)
    : QWidget(parent),
      editor_(editor),
      normalBorder_(colors::fieldBorder),
      focusedBorder_(colors::primary) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("outlinedFieldBox"));
    row_ = new QHBoxLayout(box_);
    row_->setContentsMargins(12, 10, 12, 6);
    row_->setSpacing(6);
    // The field takes ownership of the editor through the box.
    editor_->setParent(box_);
    // A name the caller gave the editor is kept; only a nameless one gets the default.
    editor_->setObjectName(editor_->objectName().isEmpty() ? QStringLiteral("fieldEditor") : editor_->objectName());
    if (qobject_cast<QComboBox*>(editor_)) {
        // Scoped to the combo itself: unscoped, the see-through look reaches its pop-up list, drawn black.
        editor_->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; padding: 0px; }"
                                              "QComboBox QAbstractItemView { background: white; border: 1px solid %1;"
                                              " selection-background-color: %2; selection-color: %3; }")
                                   .arg(css(colors::divider), css(colors::splash), css(colors::onSurface)));
    } else {
        setEditorStyle(QString());
    }
    editor_->setFont(appFont(16, 500));
    // Focus changes reach the editor, not this widget, yet the border and label that depend on
    // them are painted here.
    editor_->installEventFilter(this);
    row_->addWidget(editor_, 1);
    box_->setMinimumHeight(48);
    column->addWidget(box_);
    errorLabel_ = new QLabel(this);
    errorLabel_->setObjectName(QStringLiteral("fieldErrorText"));
    errorLabel_->setFont(appFont(10));
    errorLabel_->setWordWrap(true);
    // Room for two lines and 2 pixels; a longer message is cut off at that height.
    errorLabel_->setMaximumHeight(QFontMetrics(errorLabel_->font()).lineSpacing() * 2 + 2);
    errorLabel_->setContentsMargins(12, 0, 12, 0);
    // Hidden, it takes no room in the column, so the field asks for more height once an error
    // appears.
    errorLabel_->hide();
    column->addWidget(errorLabel_);
    // A one-line box keeps its height when the row is taller (a neighbour shows its error text).
    if (!qobject_cast<QPlainTextEdit*>(editor_)) column->addStretch(1);
    // Room above the box for the floating label.
    setContentsMargins(0, 8, 0, 0);
    // Giving focus to the field puts the cursor in its editor.
    setFocusProxy(editor_);
}

void OutlinedField::setLabel(const QString& label) {
    // Dropping the bound text keeps a later language change from overwriting this fixed label.
    labelTx_.reset();
    label_ = label;
    update();
}

void OutlinedField::setLabel(Tx label) {
    labelTx_ = label;
    label_ = tr2(label);
    update();
    if (labelBound_) return;
    // Registered once per field: the callback reads labelTx_ when the language changes, so later
    // labels need no second registration, and it does nothing while a fixed label is set.
    labelBound_ = true;
    onLanguageChanged(this, [this] {
        if (labelTx_) {
            label_ = tr2(*labelTx_);
            update();
        }
    });
}

void OutlinedField::setRequired(bool required) {
    // Only the star on the label depends on this here; refusing an empty text is the validator's
    // work.
    required_ = required;
    update();
}

QString OutlinedField::labelText() const { return required_ ? label_ + QStringLiteral("*") : label_; }

int OutlinedField::floatingLabelWidth() const {
    // Drawn 12 from the outline's left, in the floating font; the same room on the right.
    return int(std::ceil(QFontMetricsF(appFont(14)).horizontalAdvance(labelText()))) + 24;
}

void OutlinedField::setLabelBehavior(LabelBehavior behavior) {
    behavior_ = behavior;
    update();
}

bool OutlinedField::isLabelFloating() const {
    switch (behavior_) {
        case LabelBehavior::always:
            return true;
        case LabelBehavior::never:
            return false;
        case LabelBehavior::automatic:
            break;
    }
    // In automatic mode an empty field without focus shows the label at rest, where the text would
    // stand; otherwise the label has to make way for it.
    return editor_->hasFocus() || !text().isEmpty();
}

void OutlinedField::setBorderColors(QColor normal, QColor focused) {
    normalBorder_ = normal;
    focusedBorder_ = focused;
    update();
}

void OutlinedField::setEditorStyle(const QString& rules) {
    // Each call replaces the whole sheet, so rules from an earlier call are gone, and a rule given
    // here wins over the same property in the base. On a combo box it would also replace the
    // scoped sheet set in the constructor.
    editor_->setStyleSheet(QStringLiteral("border: none; background: transparent; padding: 0px; ") + rules);
}

void OutlinedField::setDense(bool dense) {
    box_->setMinimumHeight(dense ? 40 : 48);
    // Less the vertical margins, the minimum height leaves the editor 40 - 10 = 30 when dense and
    // 48 - 16 = 32 otherwise.
    row_->setContentsMargins(12, dense ? 6 : 10, 12, dense ? 4 : 6);
}

void OutlinedField::setPrefixWidget(QWidget* widget) {
    // The old widget is deleted at once, so a pointer to it kept elsewhere goes stale. Null just
    // removes it.
    if (prefix_) delete prefix_;
    prefix_ = widget;
    if (widget) {
        widget->setParent(box_);
        row_->insertWidget(0, widget);
    }
}

void OutlinedField::setSuffixWidget(QWidget* widget) {
    if (suffix_) delete suffix_;
    suffix_ = widget;
    if (widget) {
        widget->setParent(box_);
        row_->addWidget(widget);
    }
}

void OutlinedField::setSuffixText(const QString& text) {
    if (!suffixText_) {
        // The label is made with the first text that is not empty; after that an empty text hides
        // it and keeps it for reuse.
        if (text.isEmpty()) return;
        suffixText_ = new QLabel(box_);
        suffixText_->setObjectName(QStringLiteral("fieldSuffixText"));
        suffixText_->setFont(appFont(14));
        // Placed right after the editor, it stays between the editor and a suffix widget whichever
        // of the two was set first.
        row_->insertWidget(row_->indexOf(editor_) + 1, suffixText_);
    }
    suffixText_->setText(text);
    suffixText_->setVisible(!text.isEmpty());
}

QString OutlinedField::text() const {
    if (auto* line = qobject_cast<QLineEdit*>(editor_)) return line->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(editor_)) return area->toPlainText();
    // Any other editor, such as a combo box, reads as empty through this method.
    return {};
}

bool OutlinedField::validate() {
    // A field without a validator passes.
    const ValidationResult result = validator_ ? validator_(text()) : std::nullopt;
    // A refused key's word stays while the text passes: what was typed is not what the field holds.
    if (!result && refusal_) return true;
    // A failure replaces a refusal message too, and a pass clears the old error.
    setErrorText(result);
    return !error_.has_value();
}

void OutlinedField::showRefusal(const QString& message) {
    setErrorText(message);
    // Must follow setErrorText(), which clears the flag; the other way round, the next passing
    // validate() would wipe the message.
    refusal_ = true;
}

void OutlinedField::setErrorText(const std::optional<QString>& error) {
    // An empty string still counts as an error: the border turns red and the error line is shown
    // without words. Only nullopt clears it.
    error_ = error;
    refusal_ = false;
    // Its colour comes with the first error: a label's own style sheet is a good part of a field's
    // construction, and most fields never show one.
    if (error && errorLabel_->styleSheet().isEmpty())
        errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::error)));
    errorLabel_->setText(error.value_or(QString()));
    errorLabel_->setVisible(error.has_value());
    update();
}

void OutlinedField::onEdited() {
    // Without autovalidation an error already shown stays until validate() or setErrorText() is
    // called.
    if (autovalidate_) validate();
    // The first character typed or the last one removed can move the label.
    update();
}

// Leaves 12 on each side: a box 200 wide has an outline of 199, which gives 175.
int OutlinedField::labelRoom() const { return int(outlineRect().width()) - 24; }

// The width left for text once the style's own contents rectangle and the text margins are taken
// off. With contents 200 wide and margins of 3 and 5, it is 188.
int lineEditTextRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // The editor keeps two pixels on each side of its text.
    return contents.width() - margins.left() - margins.right() - 4;
}

// In the field's own coordinates, since the box is its direct child. The half pixel puts a
// one-pixel pen on pixel centres, so the line is sharp and stays within the box.
QRectF OutlinedField::outlineRect() const { return QRectF(box_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5); }

bool OutlinedField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void OutlinedField::changeEvent(QEvent* event) {
    // paintEvent() fades the border of a disabled field, so the switch needs a repaint.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void OutlinedField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plain = outlineRect();
    const bool focused = editor_->hasFocus();
    // An error outranks focus, in colour here and in pen width below.
    QColor border = error_ ? colors::error : (focused ? focusedBorder_ : normalBorder_);
    if (!isEnabled()) border.setAlpha(110);
    const bool floating = isLabelFloating() && !labelText().isEmpty();
    const QFont floatFont = appFont(14);
    const QFontMetricsF floatMetrics(floatFont);
    // The focused field shows a ring of two pixels in the theme's colour, inside the outline's box.
    const double penWidth = focused && !error_ ? 2.0 : 1.0;
    // The thicker pen moves in by half a pixel so that its outer edge stays put. With the box at
    // 0, the thin line is centred on 0.5 and covers 0 to 1; the ring is centred on 1 and covers 0
    // to 2.
    const QRectF r = penWidth > 1 ? plain.adjusted(0.5, 0.5, -0.5, -0.5) : plain;
    p.setPen(QPen(border, penWidth));
    p.setBrush(Qt::NoBrush);
    if (borderType_ == TextFieldBorderType::underline) {
        p.drawLine(r.bottomLeft(), r.bottomRight());
    } else {
        QPainterPath outline;
        outline.addRoundedRect(r, radius_, radius_);
        if (floating) {
            // The notch: the outline is left out behind the floating label, with a gap of 4.
            const double labelWidth = floatMetrics.horizontalAdvance(labelText());
            QPainterPath notch;
            // A label 50 wide opens the line from 8 to 66 after its left end. The four pixels of
            // height cover the pen on both sides of the line.
            notch.addRect(QRectF(r.left() + 12 - 4, r.top() - 2, labelWidth + 8, 4));
            // The clip is the whole widget less the notch, so the outline can be drawn as one
            // closed path.
            p.setClipPath(QPainterPath([&] {
                              QPainterPath all;
                              all.addRect(rect());
                              return all;
                          }())
                              .subtracted(notch));
        }
        p.drawPath(outline);
        // The label is drawn next, right where the clip left its hole, and would be cut away with
        // the clip still on.
        p.setClipping(false);
    }
    if (labelText().isEmpty()) return;
    if (floating) {
        p.setFont(floatFont);
        p.setPen(error_ ? colors::error : (focused ? colors::primary : kRestingLabel));
        // The point is the text's baseline. With an ascent of 14 it lies 6 below the outline's
        // top, so the letters reach 8 above it, into the top margin kept for them.
        p.drawText(QPointF(plain.left() + 12, plain.top() + floatMetrics.ascent() / 2 - 1), labelText());
    } else {
        const QFont restFont = appFont(12);
        p.setFont(restFont);
        p.setPen(kRestingLabel);
        // Moved from the box's coordinates to the field's. Starting at the editor's left edge
        // keeps the resting label clear of a prefix widget.
        const QRect editorRect = editor_->geometry().translated(box_->pos());
        p.drawText(QRectF(editorRect.left(), plain.top(), plain.width() - 24, plain.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   labelText());
    }
}

// ---- LabeledTextField ----

LabeledTextField::LabeledTextField(Tx label, Options options, QWidget* parent)
    : OutlinedField(options.maxLines > 1 ? static_cast<QWidget*>(new QPlainTextEdit) : new QLineEdit, parent) {
    setLabel(label);
    // The options are moved from only now; the base was already built by reading maxLines from
    // them.
    init(std::move(options));
}

LabeledTextField::LabeledTextField(const QString& label, Options options, QWidget* parent)
    : OutlinedField(options.maxLines > 1 ? static_cast<QWidget*>(new QPlainTextEdit) : new QLineEdit, parent) {
    setLabel(label);
    init(std::move(options));
}

void LabeledTextField::init(Options options) {
    // Exactly one of the two is set, as the constructors create one of these two editors; the
    // other members test line_ to tell which.
    line_ = qobject_cast<QLineEdit*>(editor());
    area_ = qobject_cast<QPlainTextEdit*>(editor());
    setRequired(options.required);
    setLabelBehavior(options.labelBehavior);
    setRadius(options.radius);
    setDense(options.dense);
    setSuffixText(options.suffixText);
    setEnabled(options.enabled);
    if (line_) {
        // Written before the signals are connected, so the starting text neither validates the
        // field nor reports a change.
        line_->setText(options.initialValue);
        line_->setReadOnly(options.readOnly);
        switch (options.keyboard) {
            case KeyboardType::number:
                // Before the edit signal below, so a refusal is cleared before the field validates.
                // Digits and one point: amounts such as 250.5 are typed here; a field that takes
                // whole numbers only sets that rule itself.
                applyAmountInputRule(line_, kDigitsInputRule);
                break;
            case KeyboardType::phone:
                // Digits and plus signs in any order, or nothing: "+880" can be typed, the dash of
                // "88-0" cannot.
                line_->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+\\d]*")), line_));
                line_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
                break;
            default:
                break;
        }
        connect(line_, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Validation comes first, so a listener to textChanged finds the error state already
            // brought up to date.
            onEdited();
            emit textChanged(text);
        });
        // The line editor tells the user's edits from every write of the program's.
        connect(line_, &QLineEdit::textEdited, this, &LabeledTextField::textEdited);
        connect(line_, &QLineEdit::returnPressed, this, [this] { emit submitted(line_->text()); });
        connect(line_, &QLineEdit::editingFinished, this, &LabeledTextField::editingComplete);
        // The base has installed this filter already; Qt then only moves it to the front, so it
        // still runs once per event.
        line_->installEventFilter(this);
    } else {
        area_->setPlainText(options.initialValue);
        area_->setReadOnly(options.readOnly);
        // With a line spacing of 20, three lines give 68.
        area_->setFixedHeight(QFontMetrics(area_->font()).lineSpacing() * options.maxLines + 8);
        connect(area_, &QPlainTextEdit::textChanged, this, [this] {
            onEdited();
            emit textChanged(area_->toPlainText());
            // This editor has no signal of its own for the user's edits, so a change counts as one
            // unless setText() is at work.
            if (!writing_) emit textEdited(area_->toPlainText());
        });
        area_->installEventFilter(this);
    }
    // Put off until control is back in the event loop, which gives the caller time to place the
    // field in its window. The guarded pointer covers a field deleted before then.
    if (options.autofocus)
        QTimer::singleShot(0, editor(), [e = QPointer<QWidget>(editor())] {
            if (e) e->setFocus();
        });
}

QString LabeledTextField::text() const { return line_ ? line_->text() : area_->toPlainText(); }

void LabeledTextField::setText(const QString& text) {
    if (line_) {
        line_->setText(text);
    } else {
        // setPlainText() sends textChanged before it returns, so the flag needs to be up only
        // around this call. A line editor needs none: its setText() does not send textEdited.
        writing_ = true;
        area_->setPlainText(text);
        writing_ = false;
    }
}

bool LabeledTextField::eventFilter(QObject* watched, QEvent* event) {
    // The tap handler runs before the editor sees the release, and the event is not swallowed, so
    // the editor still handles the click.
    if (watched == editor() && event->type() == QEvent::MouseButtonRelease && onTap_) onTap_();
    return OutlinedField::eventFilter(watched, event);
}

// ---- MultilineTextField ----

MultilineTextField::MultilineTextField(Tx label, int maxLines, int maxLength, QWidget* parent)
    : OutlinedField(new QPlainTextEdit, parent),
      maxLength_(maxLength) {
    area_ = qobject_cast<QPlainTextEdit*>(editor());
    setLabel(label);
    // Set before the height is worked out, which measures this font and not the larger one the
    // base gave.
    area_->setFont(appFont(12));
    area_->setFixedHeight(QFontMetrics(area_->font()).lineSpacing() * maxLines + 8);
    connect(area_, &QPlainTextEdit::textChanged, this, [this] {
        // The limit counts characters; text beyond it is cut off at once.
        const QString text = area_->toPlainText();
        // A limit of 0 or less means no limit. With a limit of 5, "abcdefg" becomes "abcde".
        if (maxLength_ > 0 && text.size() > maxLength_) {
            // Without the block, writing the shortened text would call this handler again from
            // within itself.
            QSignalBlocker block(area_);
            area_->setPlainText(text.left(maxLength_));
            // Replacing the text sends the cursor to the start, where further typing would go in
            // front.
            area_->moveCursor(QTextCursor::End);
        }
        onEdited();
        // Read afresh, because `text` may still hold the part that was cut off.
        emit textChanged(area_->toPlainText());
    });
}

// ---- BorderedTextField ----

BorderedTextField::BorderedTextField(TextFieldBorderType type, Tx label, QColor normalBorder, QColor focusedBorder,
                                     bool readOnly, QWidget* parent)
    : LabeledTextField(label, Options{.readOnly = readOnly}, parent) {
    setBorderType(type);
    setBorderColors(normalBorder, focusedBorder);
    if (lineEdit()) lineEdit()->setFont(appFont(12));
    if (readOnly) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("editOffIcon"));
        // Rendered once, in the normal border colour and for the pixel ratio at construction.
        icon->setPixmap(kitPixmap(KitIcon::editOff, normalBorder, 20, devicePixelRatioF()));
        setSuffixWidget(icon);
    }
}

// ---- named fields ----

BusinessNameField::BusinessNameField(const QString& initial, QWidget* parent)
    : LabeledTextField(kBusinessName, Options{.keyboard = KeyboardType::text, .initialValue = initial}, parent) {
    setValidator([](const QString& t) { return businessNameValidator(t); });
}
BusinessAddressField::BusinessAddressField(const QString& initial, QWidget* parent)
    : LabeledTextField(kBusinessAddress, Options{.keyboard = KeyboardType::text, .initialValue = initial}, parent) {
    setValidator([](const QString& t) { return businessAddressValidator(t); });
}
CompanyNameField::CompanyNameField(QWidget* parent)
    : LabeledTextField(kCompanyName, Options{.keyboard = KeyboardType::text}, parent) {}
TitleField::TitleField(const QString& initial, QWidget* parent)
    : LabeledTextField(kTitle, Options{.keyboard = KeyboardType::text, .initialValue = initial}, parent) {
    setValidator([](const QString& t) { return titleValidator(t); });
}
PartyNameField::PartyNameField(QWidget* parent)
    : LabeledTextField(kPartyName, Options{.required = true, .keyboard = KeyboardType::name}, parent) {
    // This is what refuses an empty name; `required` only adds the star.
    setValidator(nameRequiredValidator);
}
ValidationResult nameRequiredValidator(const QString& text) {
    static constexpr Tx kNameRequired{"Name is required!", "নাম দিতে হবে"};
    // Trimmed for the test only: a name of spaces fails, while " Shop " passes and keeps its
    // spaces.
    if (text.trimmed().isEmpty()) return fieldMessage(kNameRequired);
    return std::nullopt;
}

void selectAllText(QLineEdit* field) {
    if (!field || field->text().isEmpty()) return;
    // Leaves the cursor at the end of the text.
    field->setSelection(0, field->text().length());
}

void setTextAfterFrame(QLineEdit* field, const QString& text) {
    QPointer<QLineEdit> guard(field);
    // The write happens in a later turn of the event loop and replaces whatever the field holds by
    // then; it does nothing if the field has been deleted.
    QTimer::singleShot(0, field, [guard, text] {
        if (guard) guard->setText(text);
    });
}

// The editor is a child, deleted by the base destructor after this class's members are gone. A
// signal it sent on the way out would run the handlers above on a half-destroyed field, so they
// are cut off first.
LabeledTextField::~LabeledTextField() {
    if (line_) line_->disconnect(this);
    if (area_) area_->disconnect(this);
}

}  // namespace uikit
