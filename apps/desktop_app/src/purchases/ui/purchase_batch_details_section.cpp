/*
 * Edits the batch number, manufacturing date and expiry date of the purchase line being entered.
 * Typing and the calendar both write to the entry cubit, and the cubit's state comes back through
 * render, which fills the fields. The shown values record what the fields already stand for, so a
 * field is rewritten only when the state moves away from them. While render writes, rendering_ is
 * set and the text handlers send nothing back. A date travels as milliseconds, with 0 or none
 * meaning no date.
 */
#include "purchases/ui/purchase_batch_details_section.h"

#include "purchases/state/purchase_line_rules.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace purchases {

namespace {

uikit::LabeledTextField* dateField(uikit::Tx label, const QString& name, QWidget* parent) {
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::dateTime;
    auto* field = new uikit::LabeledTextField(label, options, parent);
    field->setObjectName(name);
    return field;
}

// A date at the epoch start, or none, shows as an empty field.
QString dateText(const std::optional<qint64>& millis) {
    if (!millis || *millis == 0) return QString();
    return uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(*millis));
}

// Treats 0 as no date just as dateText does, so the calendar is not opened on the epoch day for a
// cleared field.
std::optional<QDate> dayOf(const std::optional<qint64>& millis) {
    if (!millis || *millis == 0) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*millis).date();
}

// Local midnight of the day; dayOf and dateText convert back in local time too, so the same day
// comes out again.
qint64 millisOf(const QDate& day) { return day.startOfDay().toMSecsSinceEpoch(); }

}  // namespace

PurchaseBatchDetailsSection::PurchaseBatchDetailsSection(PurchaseEntryCubit& cubit, QWidget* parent)
    : QWidget(parent), cubit_(cubit), alive_(&cubit) {
    setObjectName(QStringLiteral("purchaseBatchSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    card_ = new uikit::SectionCard(texts::batchSectionTitle, cubit.state().editorBatchOn, [this] {
        cubit_.toggleBatchSection();
        // The state is read after the toggle, so the focus moves to the batch number only when the
        // section has just been switched on.
        if (cubit_.state().editorBatchOn) batch_->lineEdit()->setFocus();
    }, this);
    column->addWidget(card_);

    auto* body = new QWidget;
    auto* fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 4, 0, 0);
    batch_ = new uikit::LabeledTextField(texts::batchNoLabel, body);
    batch_->setObjectName(QStringLiteral("purchaseBatchNo"));
    // The stock is read from the state at each check rather than captured here, so the rule
    // follows the line now in the editor.
    batch_->setValidator(
        [this](const QString& text) { return purchaseBatchNoProblem(text, cubit_.state().editorBatchStock); });
    fields->addWidget(batch_);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    mfg_ = dateField(texts::mfgDateLabel, QStringLiteral("purchaseMfgDate"), body);
    mfgCalendar_ = uikit::calendarBoxButton(QStringLiteral("purchaseMfgCalendar"), body);
    mfg_->setSuffixWidget(mfgCalendar_);
    exp_ = dateField(texts::expDateLabel, QStringLiteral("purchaseExpDate"), body);
    expCalendar_ = uikit::calendarBoxButton(QStringLiteral("purchaseExpCalendar"), body);
    exp_->setSuffixWidget(expCalendar_);
    mfg_->setValidator([](const QString& text) { return purchaseTypedDateProblem(text); });
    // The expiry text is checked on its own first and is held against the manufacturing date only
    // when it has no problem itself; the first problem found is the one reported.
    exp_->setValidator([this](const QString& text) {
        if (auto problem = purchaseTypedDateProblem(text)) return problem;
        return purchaseExpiryProblem(mfg_->text(), text);
    });
    dates->addWidget(mfg_, 1);
    dates->addWidget(exp_, 1);
    fields->addLayout(dates);
    card_->addChild(body);

    connect(batch_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (!rendering_) cubit_.setEditorBatchNo(text);
    });
    // Submitting a field moves the focus on: batch number, manufacturing date, expiry date.
    connect(batch_, &uikit::LabeledTextField::submitted, this, [this] { mfg_->lineEdit()->setFocus(); });
    connect(mfg_, &uikit::LabeledTextField::submitted, this, [this] { exp_->lineEdit()->setFocus(); });
    connect(mfg_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) { keepTypedDate(text, true); });
    connect(exp_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) { keepTypedDate(text, false); });
    connect(mfgCalendar_, &QToolButton::clicked, this, [this] { pickMfgDate(); });
    connect(expCalendar_, &QToolButton::clicked, this, [this] { pickExpDate(); });

    stateWatch_ = cubit_.subscribe([this](const PurchaseEntryState& s) { render(s); });
    // Fills the fields from the state the cubit already holds, without waiting for its next
    // change.
    render(cubit_.state());
}

uikit::ModalOverlay* PurchaseBatchDetailsSection::pickMfgDate() {
    // The day arrives in a later callback, by when this widget or the cubit may be gone, so both
    // are checked then. A callback without a day changes nothing.
    QPointer<PurchaseBatchDetailsSection> self(this);
    return uikit::pickDate(this, dayOf(cubit_.state().editorMfgDate), [self](std::optional<QDate> day) {
        if (self && self->alive_ && day) self->cubit_.updatePurchaseLineEditor({.mfgDate = millisOf(*day)});
    });
}

uikit::ModalOverlay* PurchaseBatchDetailsSection::pickExpDate() {
    QPointer<PurchaseBatchDetailsSection> self(this);
    return uikit::pickDate(this, dayOf(cubit_.state().editorExpDate), [self](std::optional<QDate> day) {
        // shownExp_ is not touched here, unlike for a typed date, so render sees the new value and
        // writes it into the field.
        if (self && self->alive_ && day) self->cubit_.updatePurchaseLineEditor({.expDate = millisOf(*day)});
    });
}

// A typed date counts as a picked one once it reads as a whole date; an emptied field clears it.
// The shown value is noted first, so the field keeps the text as typed.
void PurchaseBatchDetailsSection::keepTypedDate(const QString& text, bool mfg) {
    // The setText calls in render can land here as well; without this check the section would take
    // its own writes for typing.
    if (rendering_ || !alive_) return;
    std::optional<qint64> millis;
    if (text.trimmed().isEmpty())
        millis = 0;
    else if (const std::optional<QDate> day = purchaseTypedDate(text))
        millis = millisOf(*day);
    // Text that is neither empty nor a whole date stops here: the state keeps its last date, and
    // datesValid is what reports the unfinished text.
    if (!millis) return;
    const std::optional<qint64>& held = mfg ? cubit_.state().editorMfgDate : cubit_.state().editorExpDate;
    // None and 0 are the same cleared date: emptying a field whose date is none compares 0 with 0
    // and sends no update.
    if (held.value_or(0) == *millis) return;
    (mfg ? shownMfg_ : shownExp_) = millis;
    cubit_.updatePurchaseLineEditor(mfg ? PurchaseLineFieldChange{.mfgDate = millis}
                                        : PurchaseLineFieldChange{.expDate = millis});
}

bool PurchaseBatchDetailsSection::datesValid() const {
    // The texts are read instead of the state, because an unfinished date never reaches the state.
    // Unlike validate, this leaves the batch number and the order of the two dates unchecked.
    if (!cubit_.state().editorBatchOn) return true;
    return !purchaseTypedDateProblem(mfg_->text()) && !purchaseTypedDateProblem(exp_->text());
}

bool PurchaseBatchDetailsSection::validate() {
    if (!cubit_.state().editorBatchOn) return true;
    // Each result is stored before they are combined; chaining the calls with && would stop at the
    // first failure and leave the later fields unchecked.
    const bool batchOk = batch_->validate();
    const bool mfgOk = mfg_->validate();
    const bool datesOk = exp_->validate();
    return batchOk && mfgOk && datesOk;
}

void PurchaseBatchDetailsSection::render(const PurchaseEntryState& s) {
    // Must stay set until the last setText below, since the text handlers rely on it to ignore
    // these writes.
    rendering_ = true;
    if (card_->isExpanded() != s.editorBatchOn) card_->setExpanded(s.editorBatchOn);
    // The fields are rewritten only when the state's values change, so typing is kept.
    if (s.editorBatchNo != shownBatchNo_) {
        shownBatchNo_ = s.editorBatchNo;
        // A number typed by the user comes back from the state unchanged; setting the same text
        // again could move the cursor.
        if (batch_->text() != s.editorBatchNo) batch_->setText(s.editorBatchNo);
    }
    // keepTypedDate has already noted a typed date in shownMfg_, so a value that differs came
    // another way, such as from the calendar, and is written in the standard format.
    if (s.editorMfgDate != shownMfg_) {
        shownMfg_ = s.editorMfgDate;
        mfg_->setText(dateText(s.editorMfgDate));
    }
    if (s.editorExpDate != shownExp_) {
        shownExp_ = s.editorExpDate;
        exp_->setText(dateText(s.editorExpDate));
    }
    // A line added or let go empties the editor: a date typed but never read goes with it.
    const bool letGo = s.editorProduct.id.isEmpty() && !shownProductId_.isEmpty();
    // Updated only after the comparison above, which needs the id from the previous render. letGo
    // is thus true just once, on the change from a product to none, and later renders without a
    // product leave typed text alone.
    shownProductId_ = s.editorProduct.id;
    if (letGo) {
        // The two date blocks above cannot clear unfinished text: it never changed the state, so
        // the shown value still equals the state's.
        for (uikit::LabeledTextField* field : {mfg_, exp_})
            if (!field->text().isEmpty()) {
                field->setText(QString());
                field->clearError();
            }
    }
    rendering_ = false;
}

}  // namespace purchases
