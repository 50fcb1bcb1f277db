/*
 * Builds the payment panel of a return and carries values both ways between its widgets and the
 * kind's state object. User input goes out through the virtual hooks, mainly formChanged, where
 * only the changed value is set and the others are nullopt. The state's values come in through the
 * show… calls, which write to the same widgets. rendering_ and a signal blocker keep such writes
 * from coming back as user input. The constructor reaches the hooks only from callbacks, since a
 * derived class's overrides aren't in force until its base is built.
 */
#include "vouchers/return_entry/ui/return_payment_frame.h"

#include "vouchers/return_entry/ui/return_entry_frame.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/amount_input_field.h"
#include "uikit/entry_form.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/entry_rule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace vouchers {

ReturnPaymentFrame::ReturnPaymentFrame(ReturnPaymentLook look, const QString& returnNo, qint64 returnDate,
                                       bool isUpdate, std::function<QString()> pickImage, QWidget* parent)
    : QWidget(parent),
      look_(std::move(look)),
      pickImage_(std::move(pickImage)) {
    // A reference into the look_ member, not into the parameter, which has been moved from.
    const QString& p = look_.prefix;
    const int size = look_.textSize;
    setObjectName(p + QStringLiteral("PaymentPanel"));
    const uikit::ScrolledForm scrolled = uikit::scrolledForm(this);
    QVBoxLayout* outer = scrolled.outer;
    QWidget* form = scrolled.form;
    QVBoxLayout* column = scrolled.column;

    // The date travels as milliseconds since the epoch in both directions. A callback without a
    // date changes nothing, so the state keeps its last one.
    header_ = new uikit::VoucherNumberDateBar(
        returnNo, QDateTime::fromMSecsSinceEpoch(returnDate), uikit::BillOrInvoiceType::invoice, true,
        [this](std::optional<QDateTime> date) {
            if (date) formChanged(std::nullopt, date->toMSecsSinceEpoch(), std::nullopt, std::nullopt);
        },
        {}, form);
    header_->numberField()->setReadOnly(true);
    column->addWidget(header_);

    uikit::LabeledTextField::Options readOnly;
    readOnly.readOnly = true;
    party_ = new uikit::LabeledTextField(look_.partyLabel, readOnly, form);
    party_->setObjectName(p + look_.party);
    column->addWidget(party_);
    balance_ = returnTextLine(form, p + look_.party + QStringLiteral("Balance"), 12, 500);
    column->addWidget(balance_);

    auto* tile = new QPushButton(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 18), QString(), form);
    tile->setObjectName(p + QStringLiteral("ChargesTile"));
    uikit::bindText(tile, look_.additionalCharges);
    tile->setFlat(true);
    tile->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border-radius: 6px; padding: 8px; text-align: left; }")
            .arg(uikit::css(uikit::colors::splash)));
    connect(tile, &QPushButton::clicked, this, [this] { openCharges(); });
    charges_ = tile;
    column->addWidget(tile);
    // chargesAmount_, like payModeBalance_ and sms_ below, stays null unless the look asks for it,
    // so a derived class must check before using it.
    if (look_.chargesAmountLine) {
        chargesAmount_ = returnTextLine(form, p + QStringLiteral("ChargesAmount"), size);
        column->addWidget(chargesAmount_);
    }

    itemTotal_ = returnTextLine(form, p + QStringLiteral("ItemTotal"), size);
    invoiceAmount_ = returnTextLine(form, p + QStringLiteral("InvoiceAmount"), 14, look_.invoiceAmountWeight);
    // The kinds' totals may carry a smaller note (system texts and figures only).
    itemTotal_->setTextFormat(Qt::RichText);
    invoiceAmount_->setTextFormat(Qt::RichText);
    column->addWidget(itemTotal_);
    column->addWidget(invoiceAmount_);

    auto* paidRow = new QHBoxLayout;
    auto* paidLabel = returnTextLine(form, p + QStringLiteral("PaidLabel"), size);
    uikit::bindText(paidLabel, look_.paidAmount, look_.paidTail);
    uikit::LabeledTextField::Options paidOptions;
    paidOptions.keyboard = uikit::KeyboardType::number;
    paid_ = new uikit::LabeledTextField(QString(), paidOptions, form);
    paid_->setObjectName(p + QStringLiteral("PaidAmount"));
    paid_->lineEdit()->setAlignment(Qt::AlignRight);
    paid_->setPrefixWidget(new QLabel(QStringLiteral("৳"), paid_));
    uikit::applyDigitsInput(paid_->lineEdit());
    // The validator keeps its own copy of paidCheck and calls it unconditionally, so the look must
    // supply one: calling an empty std::function throws.
    paid_->setValidator([check = look_.paidCheck](const QString& text) { return check(text); });
    auto* fill = new uikit::IconTileButton(
        uikit::KitIcon::check, std::nullopt, 28, [this] { fillPaidAmount(); }, form);
    fill->setObjectName(p + QStringLiteral("FillPaid"));
    fill_ = fill;
    // Stretches of 3, 1 and 3 give the label and the field three shares each, with the fill
    // button's one between them.
    paidRow->addWidget(paidLabel, 3);
    paidRow->addWidget(fill, 1);
    paidRow->addWidget(paid_, 3);
    column->addLayout(paidRow);

    // Starts with no items and no choice (-1); showPayModes fills it from the state later.
    payMode_ = new uikit::LabeledDropdownField(look_.payMode, {}, -1, form);
    payMode_->setObjectName(p + QStringLiteral("PayMode"));
    if (look_.payModeBalance) {
        payModeBalance_ = returnTextLine(payMode_, p + QStringLiteral("PayModeBalance"), 11, 400);
        payModeBalance_->setStyleSheet(
            QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
        payMode_->setSuffixWidget(payModeBalance_);
    }
    column->addWidget(payMode_);
    if (look_.smsTick) {
        sms_ = new QCheckBox(form);
        sms_->setObjectName(p + QStringLiteral("SmsTick"));
        uikit::bindText(sms_, *look_.smsTick);
        column->addWidget(sms_);
    }
    column->addStretch(1);

    // A child of the panel, not of the scrolled form, so the note, counters and save button stay
    // in view while the form scrolls.
    bottom_ = new QWidget(this);
    bottom_->setObjectName(p + QStringLiteral("PanelBottom"));
    auto* bottomColumn = new QVBoxLayout(bottom_);
    bottomColumn->setContentsMargins(12, 0, 12, 12);
    auto* extras = new QHBoxLayout;
    // The button hands over the note it was last given by showFooter, and that text opens in the
    // editor.
    note_ = new uikit::EntryNoteButton([this](const QString& note) { openNoteEditor(note); }, bottom_);
    note_->setObjectName(p + QStringLiteral("NoteButton"));
    extras->addWidget(note_);
    // The gallery only: no camera source is built.
    uikit::AttachmentPreview::Callbacks pick;
    // An empty path from the picker means nothing was chosen and leaves the present attachment
    // alone. It must not be passed on, because attachmentChosen with an empty path is how onRemove
    // clears it.
    pick.onGallery = [this] {
        const QString path = pickImage_ ? pickImage_() : QString();
        if (!path.isEmpty()) attachmentChosen(path);
    };
    pick.onRemove = [this] { attachmentChosen(QString()); };
    attachment_ = core::previewedAttachment(pick, bottom_);
    attachment_->setObjectName(p + QStringLiteral("Attachment"));
    // Without a picker there is no way to choose an image, so the whole attachment widget is
    // hidden.
    attachment_->setVisible(bool(pickImage_));
    extras->addWidget(attachment_);
    extras->addStretch(1);
    bottomColumn->addLayout(extras);
    counters_ = returnTextLine(bottom_, p + QStringLiteral("Counters"), 13);
    bottomColumn->addWidget(counters_);
    if (look_.ruleAboveSave) vouchers::entry::addRule(bottomColumn, bottom_);
    // isUpdate changes only the button's text; both cases run the same save().
    save_ = new uikit::PrimaryButton(
        isUpdate ? look_.update : look_.save, [this] { save(); }, bottom_);
    save_->setObjectName(p + QStringLiteral("Save"));
    save_->setMinimumHeight(60);
    bottomColumn->addWidget(save_);
    outer->addWidget(bottom_);

    // Text that doesn't read as a number, such as an empty field, is reported as 0, not as no
    // change, since nullopt would leave the old refund in the state. The state is told before the
    // field validates, so a check that looks at the state sees the new figure. Before the first
    // submit no problem is shown while typing.
    connect(paid_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (rendering_) return;
        formChanged(uikit::parseAmountText(text.trimmed(), look_.paidDecimals).value_or(0), std::nullopt, std::nullopt,
                    std::nullopt);
        if (submitted()) paid_->validate();
    });
    // The index is the position in the list last given to fillPayModes. The bounds check drops -1,
    // which means no choice, and anything past that list, so formChanged gets an index the kind
    // can look up.
    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownModeCount_)) return;
        formChanged(std::nullopt, std::nullopt, index, std::nullopt);
    });
}

// Without a name the field keeps what it shows; it isn't cleared.
void ReturnPaymentFrame::showParty(const std::optional<QString>& name) {
    if (name && party_->text() != *name) party_->setText(*name);
}

// The sign picks the word and colour, and the amount is written without it: -250 shows the payable
// text with 250 in red, 250 the receivable text in green. At 0 the text is still set, but the
// label is hidden.
void ReturnPaymentFrame::showBalance(double balance) {
    balance_->setVisible(balance != 0);
    const bool receivable = balance > 0;
    balance_->setText(uikit::tr2(receivable ? look_.receivable : look_.payable) + QStringLiteral(" = ") +
                      uikit::formatTakaAmount(std::abs(balance), uikit::currentLocale()));
    balance_->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(uikit::css(receivable ? uikit::colors::successGreen : uikit::colors::errorRed)));
}

// The combo box's signals are held while it is refilled, as clear, the first addItem and
// setCurrentIndex would each announce a new index that nobody chose. Adding to an empty combo box
// selects its first item, so the index is set last; a `selected` of -1 then leaves no mode chosen.
void ReturnPaymentFrame::fillPayModes(const std::vector<QString>& names, int selected) {
    shownModeCount_ = names.size();
    const QSignalBlocker block(payMode_->comboBox());
    payMode_->comboBox()->clear();
    for (const QString& name : names) payMode_->comboBox()->addItem(name);
    payMode_->comboBox()->setCurrentIndex(selected);
}

// Both labels read rich text, so a literal "<" or "&" in either string has to be escaped by the
// caller.
void ReturnPaymentFrame::showTotals(const QString& itemTotal, const QString& invoiceAmount) {
    itemTotal_->setText(itemTotal);
    invoiceAmount_->setText(invoiceAmount);
    invoiceAmount_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));
}

// The validator ignores the index it is given and asks hasPayMode(), so the state object decides,
// not the combo box. It asks at the time of each check, so a mode chosen later clears the problem
// without a new validator.
void ReturnPaymentFrame::checkPayMode(bool isSubmitted) {
    payMode_->setItemValidator(
        [this](int) -> uikit::ValidationResult {
            if (!hasPayMode()) return uikit::tr2(look_.payModeRequired);
            return std::nullopt;
        },
        isSubmitted);
}

// The two counters share one label, four spaces apart. The count is of lines, not of their
// quantities: 3 lines of 10 pieces count as 3.
void ReturnPaymentFrame::showFooter(const QString& note, const QString& attachment, std::size_t lineCount,
                                    double linesTotal) {
    note_->setNote(note);
    attachment_->setPath(attachment);
    counters_->setText(uikit::tr2(look_.totalProduct) + uikit::formatCountOnScreen(lineCount) + QStringLiteral("    ") +
                       uikit::tr2(look_.totalPriceColon) + uikit::formatTakaAmount(linesTotal, uikit::currentLocale()));
}

// Both fields are validated before the results are joined. Writing the two calls straight into the
// && would skip the pay mode when the refund fails, and its problem would stay unshown.
bool ReturnPaymentFrame::fieldsValid() {
    const bool paidValid = paid_->validate();
    const bool modeValid = payMode_->validate();
    return paidValid && modeValid;
}

// Opens the note in an overlay over the whole window. The text reaches the state only through the
// done button, trimmed at both ends; closing the overlay by other means leaves the note as it was.
void ReturnPaymentFrame::openNoteEditor(const QString& note) {
    const QString& p = look_.prefix;
    auto* frame = new QFrame;
    frame->setObjectName(p + QStringLiteral("NoteDialog"));
    auto* column = new QVBoxLayout(frame);
    auto* title = returnTextLine(frame, p + QStringLiteral("NoteTitle"), 16, 600);
    uikit::bindText(title, look_.note);
    column->addWidget(title);
    auto* editor = new QTextEdit(frame);
    editor->setObjectName(p + QStringLiteral("NoteText"));
    editor->setPlainText(note);
    column->addWidget(editor);
    auto* overlay = new uikit::ModalOverlay(window(), frame, true);
    // The overlay belongs to the window and may outlive this panel, so the button's callback
    // checks that the panel still exists before it calls the hook.
    QPointer<ReturnPaymentFrame> self(this);
    // Made after the overlay because its callback captures the pointer. The text is read before
    // closeOverlay, as the editor sits inside what is being closed.
    auto* done = new uikit::PrimaryButton(
        look_.done,
        [self, editor, overlay] {
            if (self) self->formChanged(std::nullopt, std::nullopt, std::nullopt, editor->toPlainText().trimmed());
            overlay->closeOverlay();
        },
        frame);
    done->setObjectName(p + QStringLiteral("NoteDone"));
    column->addWidget(done);
    editor->setFocus();
}

}  // namespace vouchers
