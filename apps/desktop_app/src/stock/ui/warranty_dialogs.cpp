/*
 * Builds the date-and-serial forms for the three steps of a warranty case on one shared base. The
 * base constructor lays out the fields, and each subclass constructor then fills in the texts and
 * any known serial. Picking a day or editing the serial re-runs that field's check at once. A save
 * runs the checks again and reaches the subclass's submit() only when they pass, and submit()
 * passes the values to the callback given at construction.
 */
#include "stock/ui/warranty_dialogs.h"

#include "stock/data/warranty_models.h"
#include "stock/state/warranty_dialog_rules.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "stock/ui/warranty_screen_texts.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock {
namespace {

using namespace warranty_screen;



// Reads the local system date on each call, so a dialog left open past midnight checks against the
// new day.
QDate today() { return QDate::currentDate(); }

}  // namespace

// Leaves title, labels and button text for the subclass to set through setTexts(). The checks are
// virtual and the subclass does not exist yet here, so this constructor only wires them into
// handlers that run later.
WarrantyStepDialog::WarrantyStepDialog(const QString& objectName, bool withSerial, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // The #name selector limits the white background and the rounding to this widget, so the
    // fields inside keep their own look.
    setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(objectName));
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(this);
    QFont font = title_->font();
    font.setPointSize(20);
    font.setWeight(QFont::Medium);
    title_->setFont(font);
    top->addWidget(title_, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("warrantyDialogClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::dialogIcon, 20));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { uikit::ModalOverlay::closeTopOverlay(this); });
    top->addWidget(close);
    column->addLayout(top);

    // The date field is read-only and opens the calendar when tapped, so its text is never parsed;
    // picked_ holds the real value.
    uikit::LabeledTextField::Options dateOptions;
    dateOptions.readOnly = true;
    dateOptions.required = true;
    dateOptions.keyboard = uikit::KeyboardType::dateTime;
    date_ = new uikit::LabeledTextField(QString(), dateOptions, this);
    date_->lineEdit()->setObjectName(QStringLiteral("warrantyDialogDate"));
    date_->setOnTap([this] { pickDay(); });
    column->addWidget(date_);
    if (withSerial) {
        serial_ = new uikit::LabeledTextField(QString(), uikit::LabeledTextField::Options{.required = true}, this);
        serial_->lineEdit()->setObjectName(QStringLiteral("warrantyDialogSerial"));
        connect(serial_, &uikit::LabeledTextField::textChanged, this, [this] {
            const QString problem = serialProblem();
            // An empty problem text means the value passes, and nullopt takes an earlier error
            // away.
            serial_->setErrorText(problem.isEmpty() ? std::nullopt : std::optional<QString>(problem));
        });
        column->addWidget(serial_);
    }
    save_ = new uikit::PrimaryButton(kSave, [this] { save(); }, this);
    save_->setObjectName(QStringLiteral("warrantyDialogSave"));
    column->addWidget(save_);
}

// serialLabel is ignored when the dialog was built without a serial field.
void WarrantyStepDialog::setTexts(const QString& title, const QString& dateLabel, const QString& serialLabel,
                                  const QString& button) {
    title_->setText(title);
    date_->setLabel(dateLabel);
    if (serial_) serial_->setLabel(serialLabel);
    save_->setText(button);
}

QDate WarrantyStepDialog::firstDay() const { return uikit::kPickerFirstDate; }
QDate WarrantyStepDialog::lastDay() const { return uikit::kPickerLastDate; }

// picked_ has to be set before the check, because dateProblem() reads it through pickedDate().
void WarrantyStepDialog::setPickedDay(const QDate& day) {
    picked_ = QDateTime(day, QTime(0, 0));
    date_->setText(uikit::formatDateByType(uikit::currentLocale(), *picked_, uikit::DateType::simpleDate));
    const QString problem = dateProblem();
    date_->setErrorText(problem.isEmpty() ? std::nullopt : std::optional<QString>(problem));
}

// Closing the calendar without a day leaves the earlier pick and its error as they were. The
// allowed range comes from the virtual firstDay() and lastDay() each time the calendar opens.
void WarrantyStepDialog::pickDay() {
    uikit::pickDate(this, today(), [this](std::optional<QDate> day) {
        if (day) setPickedDay(*day);
    }, firstDay(), lastDay());
}

// Both checks run and both errors are written before the early return, so a user with a bad date
// and a bad serial sees the two together. Without a serial field the serial text stays empty and
// counts as passed.
void WarrantyStepDialog::save() {
    const QString dateText = dateProblem();
    const QString serialText = serial_ ? serialProblem() : QString();
    date_->setErrorText(dateText.isEmpty() ? std::nullopt : std::optional<QString>(dateText));
    if (serial_) serial_->setErrorText(serialText.isEmpty() ? std::nullopt : std::optional<QString>(serialText));
    if (!dateText.isEmpty() || !serialText.isEmpty()) return;
    // The dialog goes first (its deletion waits for the event loop); the step runs after and
    // its result shows on the page.
    uikit::ModalOverlay::closeTopOverlay(this);
    submit();
}

// ---- Claim ----

WarrantyClaimDialog::WarrantyClaimDialog(bool isDelivered, qint64 deliveryDate, bool instantReplacement, OnSave onSave,
                                         QWidget* parent)
    : WarrantyStepDialog(QStringLiteral("warrantyClaimDialog"), false, parent),
      isDelivered_(isDelivered),
      deliveryDate_(deliveryDate),
      instant_(instantReplacement),
      onSave_(std::move(onSave)) {
    setTexts(txt(kClaimTitle), txt(kClaimDate), {}, txt(kSave));
}

// The delivery facts are the values given at construction, while today's date is read afresh for
// every check.
QString WarrantyClaimDialog::dateProblem() const {
    return claimDateProblem(pickedDate(), isDelivered_, deliveryDate_, instant_, today());
}
void WarrantyClaimDialog::submit() {
    if (onSave_) onSave_(pickedDate());
}
// The two bounds swap around today. On 10 May an instant replacement offers 10 May and later,
// while an ordinary claim offers days up to and including 10 May.
QDate WarrantyClaimDialog::firstDay() const { return instant_ ? today() : uikit::kPickerFirstDate; }
QDate WarrantyClaimDialog::lastDay() const { return instant_ ? uikit::kPickerLastDate : today(); }

// ---- Receive ----

WarrantyReceiveDialog::WarrantyReceiveDialog(bool isReceived, std::function<qint64()> claimDate,
                                             const QString& replacedSerial, OnSave onSave, QWidget* parent)
    : WarrantyStepDialog(QStringLiteral("warrantyReceiveDialog"), true, parent),
      update_(isReceived),
      claimDate_(std::move(claimDate)),
      onSave_(std::move(onSave)) {
    // update_ is fixed when the dialog opens and decides the title, the button text and the flag
    // that submit() passes on.
    setTexts(txt(update_ ? kReceiveUpdate : kReceiveAdd), txt(kReceivedDate), txt(kReplacedSerial),
             txt(update_ ? kUpdate : kSave));
    serialField()->setText(replacedSerial);
    // Clearing comes after the text is filled in, so the dialog opens without an error even if the
    // stored serial is empty.
    serialField()->clearError();
}

// Without a claimDate_ function the check gets 0 as the claim date.
QString WarrantyReceiveDialog::dateProblem() const {
    return receiveDateProblem(pickedDate(), claimDate_ ? claimDate_() : 0);
}
QString WarrantyReceiveDialog::serialProblem() const { return replacedSerialProblem(serialField()->text()); }
void WarrantyReceiveDialog::submit() {
    if (onSave_) onSave_(pickedDate(), update_, serialField()->text());
}

// ---- Delivery ----

WarrantyDeliveryDialog::WarrantyDeliveryDialog(std::function<WarrantyDetail()> current, OnSave onSave,
                                               QWidget* parent)
    : WarrantyStepDialog(QStringLiteral("warrantyDeliveryDialog"), true, parent),
      current_(std::move(current)),
      onSave_(std::move(onSave)) {
    // current_ is called without a test for empty, so the caller must supply it. This copy only
    // sets the opening texts; the checks and submit() call current_ again and so see later changes
    // to the case.
    const WarrantyDetail d = current_();
    setTexts(txt(d.isDelivery ? kDeliveryUpdate : kDeliveryAdd), txt(kDeliveryDate), txt(kDeliveredSerial),
             txt(d.isDelivery ? kUpdate : kSave));
    serialField()->setText(d.deliveryProductSerialNo.value_or(QString()));
    serialField()->clearError();
}

QString WarrantyDeliveryDialog::dateProblem() const { return deliveryDateProblem(pickedDate(), current_().receiveDate); }
QString WarrantyDeliveryDialog::serialProblem() const {
    // A case without a replaced serial is checked as if that serial were an empty string.
    return deliveredSerialProblem(serialField()->text(), current_().replaceProductSerialNo.value_or(QString()));
}
void WarrantyDeliveryDialog::submit() {
    if (onSave_) onSave_(pickedDate(), current_().isDelivery, serialField()->text());
}

uikit::ModalOverlay* showWarrantyStepDialog(QWidget* context, WarrantyStepDialog* dialog) {
    return new uikit::ModalOverlay(context, dialog, true);
}

}  // namespace stock
