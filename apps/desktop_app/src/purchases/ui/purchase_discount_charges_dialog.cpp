/*
 * Edits a purchase's discount and the amounts of its charges straight on the shared state object,
 * so there is no draft to apply or throw away. Text typed in a field goes to the cubit, the cubit
 * publishes, and render writes the resulting figures back into whichever discount field the user
 * is not typing in. A flag raised during render keeps those written texts from being sent back as
 * input. Charge rows are rebuilt only when the list of charge ids changes, so a row survives while
 * its amount is being typed.
 */
#include "purchases/ui/purchase_discount_charges_dialog.h"

#include "purchases/state/purchase_entry_texts.h"
#include "purchases/ui/purchase_ui_texts.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/entry_fields.h"
#include "vouchers/entry/ui/scrolled_column.h"
#include "vouchers/entry/ui/dialog_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace purchases {

namespace {

using vouchers::entry::entryAmountField;
using vouchers::entry::entryAmountOf;

// Replaces the text unless it already reads as the value.
void follow(uikit::LabeledTextField* field, double value) {
    // Both sides are compared as displayed, so a text of "5.0" counts as equal to 5 and stays as
    // typed; rewriting it would also move the caret.
    if (uikit::formatNumberForDisplay(entryAmountOf(field->text())) == uikit::formatNumberForDisplay(value)) return;
    field->setText(uikit::formatNumberForDisplay(value));
}

}  // namespace

// Empty text is accepted before parsing, since parsing it would end in the unreadable-value
// message. Both ends of the range pass: 0 and 100 are accepted, 100.5 is not.
std::optional<QString> discountPercentProblem(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto value = uikit::parseAmountText(text);
    if (!value) return uikit::tr2(texts::invalidValue);
    if (*value > 100) return uikit::tr2(texts::discountAbove100);
    if (*value < 0) return uikit::tr2(texts::discountBelow0Percent);
    return std::nullopt;
}

// The subtotal itself is an accepted discount: with a subtotal of 500, 500 passes and 500.01 gets
// the message.
std::optional<QString> discountAmountProblem(const QString& text, double subtotal) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto value = uikit::parseAmountText(text);
    if (!value) return uikit::tr2(texts::invalidValue);
    if (*value < 0) return uikit::tr2(texts::discountBelow0);
    if (*value > subtotal) return uikit::tr2(texts::discountAboveSubtotal);
    return std::nullopt;
}

// The cubit is kept by reference and must outlive the dialog. An empty addCharge is allowed; the
// button then does nothing.
PurchaseDiscountChargesDialog::PurchaseDiscountChargesDialog(PurchaseEntryCubit& cubit,
                                                             std::function<void(QWidget* over)> addCharge,
                                                             QWidget* parent)
    : QFrame(parent), cubit_(cubit) {
    vouchers::entry::dressDialogCard(this, QStringLiteral("purchaseDiscountChargesDialog"));
    setFixedWidth(500);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    vouchers::entry::addDialogTitle(column, this, QStringLiteral("purchaseDiscountChargesTitle"),
                                    texts::discountChargesTitle);

    auto* discounts = new QHBoxLayout;
    percent_ = entryAmountField(texts::discountLabel, QStringLiteral("purchaseDiscountPercent"), this);
    percent_->setValidator([](const QString& text) { return discountPercentProblem(text); });
    amount_ = entryAmountField(texts::discountAmountLabel, QStringLiteral("purchaseDiscountAmount"), this);
    // The subtotal is read from the state at each check, not captured once, so the limit follows
    // the lines of the purchase.
    amount_->setValidator(
        [this](const QString& text) { return discountAmountProblem(text, cubit_.state().linesSubtotal()); });
    discounts->addWidget(percent_, 1);
    discounts->addWidget(amount_, 1);
    column->addLayout(discounts);

    const vouchers::entry::ScrolledColumn scrolled = vouchers::entry::scrolledColumn(this);
    scrolled.scroll->setObjectName(QStringLiteral("purchaseChargeRows"));
    scrolled.scroll->setFixedHeight(200);
    chargeRows_ = scrolled.column;
    // This stretch stays the last item of the column and pushes the rows to the top;
    // rebuildCharges relies on it when it picks the insert position.
    chargeRows_->addStretch(1);
    column->addWidget(scrolled.scroll);

    addCharge_ = new QPushButton(this);
    addCharge_->setObjectName(QStringLiteral("purchaseAddCharge"));
    addCharge_->setFlat(true);
    addCharge_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(addCharge_, texts::addNewCharge);
    column->addWidget(addCharge_, 0, Qt::AlignLeft);

    done_ = new uikit::PrimaryButton(texts::done, [this] { emit closeRequested(); }, this);
    done_->setObjectName(QStringLiteral("purchaseDiscountDone"));
    column->addWidget(done_);

    // Validation also runs for texts that render writes, so a message comes or goes when the other
    // field changes this one. Only the update is skipped then; otherwise a rounded display text
    // would overwrite the value it was made from.
    connect(percent_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        percent_->validate();
        if (!rendering_) cubit_.updatePurchaseHeader({.discountPercentage = entryAmountOf(text)});
    });
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        amount_->validate();
        if (!rendering_) cubit_.updatePurchaseHeader({.discountAmount = entryAmountOf(text)});
    });
    connect(percent_, &uikit::LabeledTextField::submitted, this, [this] { amount_->lineEdit()->setFocus(); });
    connect(addCharge_, &QPushButton::clicked, this, [this, addCharge = std::move(addCharge)] {
        if (addCharge) addCharge(this);
    });

    // The first render is called directly, once every widget it touches exists, so the dialog
    // shows the current figures without waiting for a publish.
    stateWatch_ = cubit_.subscribe([this](const PurchaseEntryState& s) { render(s); });
    render(cubit_.state());
}

// Ids are compared in order, so adding, removing or reordering charges rebuilds the rows, while a
// changed amount alone leaves them and the caret in place.
void PurchaseDiscountChargesDialog::rebuildCharges(const std::vector<PurchaseAdditionalCharge>& charges) {
    QStringList ids;
    for (const PurchaseAdditionalCharge& c : charges) ids << c.id;
    if (ids == shownChargeIds_) return;
    shownChargeIds_ = ids;
    for (uikit::LabeledTextField* field : chargeFields_) {
        // Taking a widget out of a layout does not hide it, hence the explicit hide. Deletion is
        // deferred because a rebuild can start from a publish caused by one of these fields, which
        // is then still inside its own signal.
        chargeRows_->removeWidget(field);
        field->hide();
        field->deleteLater();
    }
    chargeFields_.clear();
    for (int i = 0; i < int(charges.size()); ++i) {
        const PurchaseAdditionalCharge& charge = charges[i];
        const bool percentage = charge.additionalCharge && charge.additionalCharge->isPercentage;
        // A charge without its joined master record shows its id as the label and counts as a
        // plain amount.
        const QString name = charge.additionalCharge ? charge.additionalCharge->name : charge.additionalChargeId;
        uikit::LabeledTextField::Options options;
        options.keyboard = uikit::KeyboardType::number;
        options.initialValue = uikit::formatNumberForDisplay(charge.amount);
        options.suffixText = percentage ? QStringLiteral("%") : QStringLiteral("৳");
        auto* field = new uikit::LabeledTextField(name, options, chargeRows_->parentWidget());
        field->setObjectName(QStringLiteral("purchaseChargeAmount%1").arg(i));
        vouchers::entry::applyEntryAmountRule(field);
        // The rows scroll; none is squeezed below its own height.
        field->setMinimumHeight(field->sizeHint().height());
        // The row sends its position, which stays right because any change in the order of ids
        // replaces the rows. The initial value was set before this connection, so creating a row
        // sends nothing.
        connect(field, &uikit::LabeledTextField::textChanged, this,
                [this, i](const QString& text) { cubit_.setPurchaseChargeAmount(i, entryAmountOf(text)); });
        // Inserts just before the stretch: with only the stretch present count() is 1 and the
        // first row goes to 0, the next one to 1.
        chargeRows_->insertWidget(chargeRows_->count() - 1, field);
        chargeFields_ << field;
    }
}

// The discount field that has the focus keeps its text and the other follows the state; with the
// focus elsewhere both follow. Writing into the focused field would disturb half-typed input such
// as "12.".
void PurchaseDiscountChargesDialog::render(const PurchaseEntryState& s) {
    rendering_ = true;
    amount_->setEnabled(s.linesSubtotal() > 0);
    if (!percent_->lineEdit()->hasFocus()) follow(percent_, s.discountPercentage);
    if (!amount_->lineEdit()->hasFocus()) follow(amount_, s.discountAmount);
    if (percent_->lineEdit()->hasFocus()) follow(amount_, s.discountAmount);
    if (amount_->lineEdit()->hasFocus()) follow(percent_, s.discountPercentage);
    rebuildCharges(s.charges);
    rendering_ = false;
}

// The dialog only emits closeRequested; the connection made here turns that into closing the
// overlay, so the dialog needs no knowledge of its host.
uikit::ModalOverlay* showPurchaseDiscountChargesDialog(PurchaseEntryCubit& cubit,
                                                       std::function<void(QWidget* over)> addCharge,
                                                       QWidget* context) {
    auto* dialog = new PurchaseDiscountChargesDialog(cubit, std::move(addCharge));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    QObject::connect(dialog, &PurchaseDiscountChargesDialog::closeRequested, overlay,
                     &uikit::ModalOverlay::closeOverlay);
    return overlay;
}

}  // namespace purchases
