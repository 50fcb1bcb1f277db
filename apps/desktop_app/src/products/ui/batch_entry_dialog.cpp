/*
 * Builds the form for one opening batch, the card that shows a batch and the button for adding
 * one. The dialog keeps the two dates itself, while the serial numbers live in the cubit's state
 * and come back through followState, which also fills the quantity from them. Submit checks the
 * serials against the quantity, then the fields, and only then hands the built batch to the cubit;
 * cancel has the cubit restore the serials instead. Both end with closeRequested, which
 * showBatchEntryDialog connects to the overlay. The card works from copies of the batch's values
 * and reports clicks through callbacks.
 */
#include "products/ui/batch_entry_dialog.h"

#include "products/ui/product_entry_labels.h"

#include "products/state/product_entry_validators.h"
#include "products/ui/serial_number_sheet.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace products {
namespace {

using namespace entry_labels;


const QString kDatePattern = QStringLiteral("dd/MM/yyyy");

// No date gives an empty text, so an unset date field stays blank. The milliseconds are read in
// local time, matching pick, which stores local midnight.
QString dateText(std::optional<qint64> millis) {
    if (!millis) return QString();
    return uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(*millis), kDatePattern);
}

QToolButton* iconButton(uikit::KitIcon icon, QColor colour, Tx tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(uikit::kitIcon(icon, colour, 20));
    button->setAutoRaise(true);
    uikit::bindToolTip(button, tip);
    return button;
}

}  // namespace

QString batchQuantityText(double quantity) {
    // The 'g' format with 15 digits drops trailing zeros, so a whole number has no point and gets
    // ".0": 12 gives "12" and then "12.0", while 10.25 stays as it is.
    const QString text = QString::number(quantity, 'g', 15);
    return text.contains(u'.') ? text : text + QStringLiteral(".0");
}

// ---------------------------------------------------------------- dialog

BatchEntryDialog::BatchEntryDialog(ProductEntryCubit& cubit, std::optional<OpeningBatch> edited,
                                   uikit::BarcodeScanner* scanner, QWidget* parent)
    : QFrame(parent), cubit_(cubit), edited_(std::move(edited)), scanner_(scanner) {
    setObjectName(QStringLiteral("batchEntryDialog"));
    // The selector names this object, so the white background and round corners do not spread to
    // the child widgets.
    setStyleSheet(QStringLiteral("#batchEntryDialog { background: white; border-radius: 12px; }"));
    setMaximumWidth(500);
    setMinimumWidth(460);
    const bool editing = edited_.has_value();
    // The dates are taken over before the fields are built, because the fields' first texts are
    // made from them.
    if (editing) {
        mfgDate_ = edited_->mfgDate;
        expDate_ = edited_->expDate;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 25).pixmap(25, 25));
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("batchEntryTitle"));
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, editing ? kUpdateBatchEntry : kBatchEntry);
    auto* close = iconButton(uikit::KitIcon::close, uikit::colors::onSurface, kClose, this);
    close->setObjectName(QStringLiteral("batchEntryClose"));
    head->addWidget(icon);
    head->addWidget(title, 1);
    head->addWidget(close);
    column->addLayout(head);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    uikit::LabeledTextField::Options required;
    required.required = true;
    required.autofocus = true;
    required.initialValue = editing ? edited_->batchNo.value_or(QString()) : QString();
    batchNo_ = new uikit::LabeledTextField(kBatchNo, required, this);
    batchNo_->setObjectName(QStringLiteral("batchNoField"));
    // The other batches' numbers are read from the cubit at each check, not once at opening.
    // edited_ goes along so that a batch under edit can be told apart from the others.
    batchNo_->setValidator([this](const QString& text) {
        return batchNoValidator(text, otherBatchNumbers(cubit_.state(), edited_));
    });
    batchNo_->setAutovalidate(true);
    uikit::LabeledTextField::Options number;
    number.keyboard = uikit::KeyboardType::number;
    // An edited batch without a quantity shows as 0, while a new batch starts with an empty field.
    number.initialValue = editing ? uikit::formatNumberForDisplay(edited_->quantity.value_or(0)) : QString();
    quantity_ = new uikit::LabeledTextField(kQuantity, number, this);
    quantity_->setObjectName(QStringLiteral("batchQuantityField"));
    uikit::applyDigitsInput(quantity_->lineEdit());
    quantity_->setValidator([](const QString& text) { return batchQuantityValidator(text); });
    quantity_->setAutovalidate(true);
    uikit::LabeledTextField::Options dateOptions;
    dateOptions.required = true;
    // The date fields cannot be typed in: their text changes only through pick, which keeps it
    // equal to mfgDate_ and expDate_.
    dateOptions.readOnly = true;
    dateOptions.initialValue = dateText(mfgDate_);
    mfg_ = new uikit::LabeledTextField(kMfgDate, dateOptions, this);
    mfg_->setObjectName(QStringLiteral("batchMfgField"));
    // The same options serve both date fields; only the first text is exchanged before the second
    // is built.
    dateOptions.initialValue = dateText(expDate_);
    exp_ = new uikit::LabeledTextField(kExpDate, dateOptions, this);
    exp_->setObjectName(QStringLiteral("batchExpField"));
    // The check compares with the manufacturing field's present text, so its result can change
    // when only that other field does. This is why pick validates the expiry after either date.
    exp_->setValidator([this](const QString& text) { return expiryAfterMfgValidator(mfg_->text(), text); });
    // Both date fields get the same wiring: the calendar button and a tap on the field itself open
    // the same picker. Each handler copies isMfg, since the loop's own value is gone by the time
    // of a click.
    for (auto [field, isMfg] : {std::pair{mfg_, true}, std::pair{exp_, false}}) {
        auto* calendar = iconButton(uikit::KitIcon::calendar, uikit::colors::primary, isMfg ? kMfgDate : kExpDate, field);
        calendar->setObjectName(isMfg ? QStringLiteral("batchMfgPick") : QStringLiteral("batchExpPick"));
        connect(calendar, &QToolButton::clicked, this, [this, isMfg = isMfg] { pick(isMfg); });
        field->setSuffixWidget(calendar);
        field->setOnTap([this, isMfg = isMfg] { pick(isMfg); });
    }
    grid->addWidget(batchNo_, 0, 0);
    grid->addWidget(quantity_, 0, 1);
    grid->addWidget(mfg_, 1, 0);
    grid->addWidget(exp_, 1, 1);
    column->addLayout(grid);

    // The callback ignores the switch's new value and asks the cubit to toggle. What the switch
    // shows is then set by followState from the cubit's state, as is the first value, so the false
    // given here is only a placeholder.
    serialSwitch_ = new uikit::LabeledSwitchRow(
        kSerialNo, false, [this](bool) { cubit_.toggleBatchSerials(); }, this);
    serialSwitch_->setObjectName(QStringLiteral("batchSerialSwitch"));
    column->addWidget(serialSwitch_);
    // The total and its add button sit in one widget so that followState can hide or show them
    // together.
    serialRow_ = new QWidget(this);
    auto* serialLine = new QHBoxLayout(serialRow_);
    serialLine->setContentsMargins(0, 0, 0, 0);
    serialTotal_ = new QLabel(serialRow_);
    serialTotal_->setObjectName(QStringLiteral("batchSerialTotal"));
    auto* addSerial = iconButton(uikit::KitIcon::plus, uikit::colors::primary, kSerialNo, serialRow_);
    addSerial->setObjectName(QStringLiteral("batchSerialAdd"));
    serialLine->addWidget(serialTotal_, 1);
    serialLine->addWidget(addSerial);
    column->addWidget(serialRow_);

    auto* submitButton = new uikit::PrimaryButton(editing ? kUpdate : kSubmit, [this] { submit(); }, this);
    submitButton->setObjectName(QStringLiteral("batchSubmit"));
    submitButton->setMinimumHeight(60);
    column->addWidget(submitButton);

    connect(close, &QToolButton::clicked, this, [this] { cancel(); });
    // Submitting the batch number moves to the quantity, and submitting the quantity opens the
    // manufacturing date's picker, so the form can be filled in order from the keyboard.
    connect(batchNo_, &uikit::LabeledTextField::submitted, quantity_, [this] { quantity_->lineEdit()->setFocus(); });
    connect(quantity_, &uikit::LabeledTextField::submitted, this, [this] { pick(true); });
    connect(addSerial, &QToolButton::clicked, this, [this] {
        SerialNumberSheet::Actions actions;
        // The batch number is read from the field at the moment a serial is added, so a number
        // typed after the dialog opened is the one passed on.
        actions.add = [this](const QString& serialNo) { cubit_.addBatchEntrySerial(serialNo, batchNo_->text()); };
        actions.remove = [this](const QString& serialNo) { cubit_.removeBatchEntrySerial(serialNo); };
        // The sheet gets a function and not a copy of the list, so it can ask again after each add
        // or remove.
        actions.listed = [this] { return cubit_.state().batchEntrySerials; };
        showSerialNumberSheet(this, cubit_, std::move(actions), scanner_);
    });

    // An edited batch's serials move into the dialog while it is open.
    if (editing && cubit_.state().isEditingBatch) cubit_.loadBatchSerialsIntoDialog(edited_->batchNo.value_or(QString()));
    // The subscription starts after the edited batch's serials were loaded, and the direct call
    // below fills the widgets from that state.
    stateWatch_ = cubit_.subscribe([this](const ProductEntryState& state) { followState(state); });
    // The total is put together from a translated label and a count, so it has to be built again
    // when the language changes.
    uikit::onLanguageChanged(this, [this] { followState(cubit_.state()); });
    followState(cubit_.state());
}

BatchEntryDialog::~BatchEntryDialog() = default;

// Brings the serial widgets and the quantity in line with the cubit's state. The serial row shows
// for batch serials or a warranty, but only batch serials drive the quantity: three listed serials
// set it to "3". An empty list leaves the quantity as it was typed.
void BatchEntryDialog::followState(const ProductEntryState& state) {
    const bool on = state.hasBatchSerials || state.hasWarranty;
    serialSwitch_->setValue(on);
    serialRow_->setVisible(on);
    serialTotal_->setText(uikit::tr2(kTotalItem) + QStringLiteral(": ") +
                          uikit::formatCountOnScreen(state.batchEntrySerials.size()));
    if (state.hasBatchSerials && !state.batchEntrySerials.isEmpty()) {
        const QString count = QString::number(state.batchEntrySerials.size());
        // Setting the text only when it differs keeps an unrelated state change from disturbing
        // the field, for example its cursor.
        if (quantity_->text() != count) quantity_->setText(count);
    }
}

// Opens the picker at the stored date, if there is one, and writes the choice to both the stored
// milliseconds and the field's text. The two must change together, since submit sends the
// milliseconds and the expiry check reads the texts.
void BatchEntryDialog::pick(bool mfg) {
    const std::optional<qint64> stored = mfg ? mfgDate_ : expDate_;
    std::optional<QDate> initial;
    if (stored) initial = QDateTime::fromMSecsSinceEpoch(*stored).date();
    QPointer<BatchEntryDialog> self(this);
    uikit::pickDate(this, initial, [self, mfg](std::optional<QDate> date) {
        // The picker answers later, when the dialog may already be gone, hence the guarded
        // pointer. An answer without a date leaves the stored one as it is.
        if (!self || !date) return;
        // The day is stored as its local midnight, so 15/03 picked here is shown as 15/03 again by
        // dateText in the same time zone.
        const qint64 millis = QDateTime(*date, QTime(0, 0)).toMSecsSinceEpoch();
        (mfg ? self->mfgDate_ : self->expDate_) = millis;
        (mfg ? self->mfg_ : self->exp_)->setText(dateText(millis));
        self->exp_->validate();
    });
}

void BatchEntryDialog::submit() {
    // The serial rules come first and are answered with a toast. While one of them is broken, the
    // fields are not validated and the dialog stays open.
    if (const auto warning = batchSubmitWarning(cubit_.state(), quantity_->text())) {
        auto& banners = uikit::AppBanners::of(this);
        if (*warning == BatchSubmitWarning::batchSerialsRequired)
            banners.toastBatchSerialsRequired();
        else
            banners.toastSerialCountMismatch();
        return;
    }
    // The single & is deliberate: it runs each of these checks, so the failing fields all show
    // their errors at once. With && the first failure would hide the later ones.
    const bool valid = batchNo_->validate() & quantity_->validate() & exp_->validate();
    if (!valid) return;
    const OpeningBatch batch = cubit_.buildOpeningBatchFromDialog(
        {.batchNo = batchNo_->text(), .quantityText = quantity_->text(), .mfgDate = mfgDate_, .expDate = expDate_},
        edited_);
    // The batch to replace is found by comparing with edited_, the copy taken at opening, so
    // edited_ must stay unchanged while the dialog is open.
    if (edited_)
        cubit_.replaceOpeningBatch(batch, cubit_.state().openingBatches.indexOf(*edited_));
    else
        cubit_.addOpeningBatch(batch);
    emit closeRequested();
}

// Serials added or removed in the dialog are already in the cubit's state, so closing without
// saving has to go through here to have them restored.
void BatchEntryDialog::cancel() {
    cubit_.restoreBatchSerials();
    emit closeRequested();
}

uikit::ModalOverlay* showBatchEntryDialog(QWidget* context, ProductEntryCubit& cubit,
                                          std::optional<OpeningBatch> batch, uikit::BarcodeScanner* scanner) {
    auto* dialog = new BatchEntryDialog(cubit, std::move(batch), scanner);
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    QObject::connect(dialog, &BatchEntryDialog::closeRequested, overlay, &uikit::ModalOverlay::closeOverlay);
    return overlay;
}

// ---------------------------------------------------------------- card and button

BatchCard::BatchCard(const OpeningBatch& batch, std::function<void()> onEdit, std::function<void()> onDelete,
                     QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("batchCard"));
    setStyleSheet(QStringLiteral("#batchCard { border: 1px solid %1; border-radius: 8px; }")
                      .arg(uikit::css(uikit::colors::cardBorder)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    auto* texts = new QVBoxLayout;
    // A missing number and an empty one both show as "N/A".
    const QString number = batch.batchNo && !batch.batchNo->isEmpty() ? *batch.batchNo : QStringLiteral("N/A");
    number_ = new QLabel(this);
    quantity_ = new QLabel(this);
    dates_ = new QLabel(this);
    const double quantity = batch.quantity.value_or(0);
    const std::optional<qint64> mfg = batch.mfgDate, exp = batch.expDate;
    // The values are captured by copy because this runs again at each language change, long after
    // the constructor's batch reference has ended. A changed batch therefore needs a new card.
    auto apply = [this, number, quantity, mfg, exp] {
        number_->setText(uikit::tr2(kBatchNo) + QStringLiteral(": ") + number);
        quantity_->setText(uikit::tr2(kQuantity) + QStringLiteral(": ") + batchQuantityText(quantity));
        // One date alone is not shown: the line is a range and needs both ends.
        dates_->setVisible(mfg && exp);
        if (mfg && exp)
            dates_->setText(uikit::tr2(kDate) + QStringLiteral(": ") + dateText(mfg) + QStringLiteral(" - ") +
                            dateText(exp));
    };
    apply();
    uikit::onLanguageChanged(this, apply);
    texts->addWidget(number_);
    texts->addWidget(quantity_);
    texts->addWidget(dates_);
    row->addLayout(texts, 1);
    auto* edit = iconButton(uikit::KitIcon::edit, uikit::colors::primary, kEdit, this);
    edit->setObjectName(QStringLiteral("batchEdit"));
    auto* remove = iconButton(uikit::KitIcon::deleteOutline, uikit::colors::error, kDelete, this);
    remove->setObjectName(QStringLiteral("batchDelete"));
    // An empty callback makes the button do nothing; calling an empty std::function would throw.
    connect(edit, &QToolButton::clicked, this, [onEdit] {
        if (onEdit) onEdit();
    });
    connect(remove, &QToolButton::clicked, this, [onDelete] {
        if (onDelete) onDelete();
    });
    row->addWidget(edit);
    row->addWidget(remove);
}

QString BatchCard::shownText() const {
    QStringList lines{number_->text(), quantity_->text()};
    // isHidden is true only when the line itself was hidden. isVisible would also be false for a
    // card not yet on screen, and the dates would then be missing from the text.
    if (!dates_->isHidden()) lines << dates_->text();
    return lines.join(u'\n');
}

// The text is bound to the language, and an empty callback is allowed, as on the card.
AddNewBatchButton::AddNewBatchButton(std::function<void()> onPressed, QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("addNewBatch"));
    setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 20));
    uikit::bindText(this, kAddNewBatch);
    setFlat(true);
    connect(this, &QPushButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
}

}  // namespace products
