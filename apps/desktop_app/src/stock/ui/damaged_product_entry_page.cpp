/*
 * Shows one damage as a form and keeps it in step with its cubit. Edits in the fields go to the
 * cubit, each state change brings `render()` back, and that writes the state into the widgets.
 * `filling_` and signal blockers keep those writes from coming back as edits, while `shown_`, the
 * last state drawn, tells which lists need rebuilding and whether a message or a finished save is
 * new. Submitting validates the fields first and then leaves the saving to the cubit; the page
 * closes when the state turns to success.
 */
#include "stock/ui/damaged_product_entry_page.h"

#include "stock/data/stock_models.h"
#include "stock/ui/damaged_screen_texts.h"
#include "stock/ui/serial_sheets.h"
#include "stock/ui/stock_list_views.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/shared_routines.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QComboBox>
#include <QDateTime>
#include <QToolButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stock {
namespace damage_entry_parts {

using namespace damage_screen;

QString txt(Tx t) { return uikit::tr2(t); }
QString number(double v) { return uikit::formatNumberForDisplay(v); }
QString entryTaka(double v) { return uikit::formatTakaAmount(v, uikit::currentLocale()); }

// Equal text is left alone, so a render does not disturb the field being typed in. The blocker
// keeps the write from firing the field's `textChanged`, which would send it to the cubit as an
// edit.
void setLine(uikit::LabeledTextField* field, const QString& text) {
    if (field->text() == text) return;
    const QSignalBlocker block(field);
    field->setText(text);
}

// The number field shows the state's number unless it already reads as the same number.
void keepNumber(uikit::LabeledTextField* field, double value) {
    // Both sides are compared as formatted numbers: with 12.5 in the state, a typed "12.50"
    // formats the same and stays as typed. Text that does not parse is replaced by the state's
    // number at the next render.
    const auto typed = uikit::parseAmountText(field->text(), 2);
    if (typed && number(*typed) == number(value)) return;
    setLine(field, number(value));
}

}  // namespace damage_entry_parts

using namespace damage_entry_parts;

// The widgets are built and connected first and filled by the `render()` at the end. The date text
// is the exception: it is set here and in `setDate()`, because `render()` does not write it.
DamagedProductEntryPage::DamagedProductEntryPage(std::unique_ptr<DamagedProductEntryCubit> cubit,
                                                 std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      onClose_(std::move(onClose)) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("damagedProductEntryPage"));
    column->setSpacing(12);
    // The window's bar above the page has the back arrow and shows this page's title.

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    product_ = new uikit::SearchableDropdown(kSelectProduct, this);
    product_->lineEdit()->setObjectName(QStringLiteral("damagedProductField"));
    product_->setEmptyText(kNoProductFound);
    product_->setValidator([this](const QString& text) -> uikit::ValidationResult {
        // Text alone is not enough: a half-typed search names no product until a row has been
        // chosen and the state holds it.
        if (text.trimmed().isEmpty() || !cubit_->state().product) return txt(kProductRequired);
        return std::nullopt;
    });
    connect(product_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index counts rows of the list on screen, so it is looked up in `shownProducts_` and
        // not in the state's `pickerProducts`, which may already answer a different text.
        if (index < 0 || index >= shownProducts_.size()) return;
        cubit_->updateDamageEntry(shownProducts_[index].item.id);
    });
    // The database answers each typed text with a page of products.
    product_->setSearch([this](const QString& text) { cubit_->searchDamageProducts(text); });
    grid->addWidget(product_, 0, 0);

    auto* dateRow = new QHBoxLayout;
    // The field is read-only, so a date gets in through `setDate()` and never as free text that
    // would need parsing.
    date_ = new uikit::LabeledTextField(kDate, uikit::LabeledTextField::Options{.required = true, .readOnly = true},
                                        this);
    date_->lineEdit()->setObjectName(QStringLiteral("damagedDateField"));
    date_->setValidator([](const QString& text) -> uikit::ValidationResult {
        if (text.trimmed().isEmpty()) return txt(kDateRequired);
        return std::nullopt;
    });
    dateButton_ = uikit::calendarBoxButton(QStringLiteral("damagedDateButton"), date_);
    date_->setSuffixWidget(dateButton_);
    // The damage's day is there from the start: today for a new one, its own when editing.
    date_->setText(uikit::formatDateByType(uikit::currentLocale(),
                                           QDateTime::fromMSecsSinceEpoch(cubit_->state().date)));
    connect(dateButton_, &QToolButton::clicked, this, [this] {
        // The answer comes through a callback, and the page may be gone by then; the guarded
        // pointer turns that case into a no-op. An empty answer leaves the date as it was.
        QPointer<DamagedProductEntryPage> self(this);
        uikit::pickDate(
            this, QDateTime::fromMSecsSinceEpoch(cubit_->state().date).date(),
            [self](std::optional<QDate> picked) {
                if (self && picked) self->setDate(*picked);
            },
            uikit::kPickerFirstDate, QDate::currentDate());
    });
    dateRow->addWidget(date_, 1);
    grid->addLayout(dateRow, 0, 1);

    price_ = new uikit::LabeledTextField(kPurchasePrice,
                                         uikit::LabeledTextField::Options{.keyboard = uikit::KeyboardType::number},
                                         this);
    price_->lineEdit()->setObjectName(QStringLiteral("damagedPriceField"));
    // Prices and quantities take two decimals: the number keyboard alone takes whole numbers only.
    uikit::applyDigitsInput(price_->lineEdit());
    connect(price_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // While `render()` fills the form, a change is the state's own value coming back. Passing
        // it on would update the cubit in the middle of drawing its state.
        if (filling_) return;
        const auto value = uikit::parseAmountText(text, 2);
        cubit_->updateDamageEntry(std::nullopt, std::nullopt, std::nullopt, value);
    });
    grid->addWidget(price_, 1, 0);

    auto* quantityRow = new QHBoxLayout;
    quantityRow->setSpacing(8);
    quantity_ = new uikit::LabeledTextField(kQuantity,
                                            uikit::LabeledTextField::Options{.keyboard = uikit::KeyboardType::number},
                                            this);
    quantity_->lineEdit()->setObjectName(QStringLiteral("damagedQuantityField"));
    uikit::applyDigitsInput(quantity_->lineEdit());
    quantity_->setValidator([this](const QString& text) -> uikit::ValidationResult {
        return damageQuantityProblem(text, cubit_->state());
    });
    connect(quantity_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (filling_) return;
        const auto value = uikit::parseAmountText(text, 2);
        // Text that does not parse leaves the cubit's quantity at its last value; the validator
        // gets the raw text and can still judge it. The update comes before the validation because
        // the validator also reads the cubit's state.
        if (value) cubit_->updateDamageEntry(std::nullopt, std::nullopt, value);
        if (cubit_->state().validateAlways) quantity_->validate();
    });
    unit_ = new uikit::LabeledChoiceField(kUnit, {}, -1, this);
    unit_->setObjectName(QStringLiteral("damagedUnitField"));
    unit_->setRequired(true);
    unit_->setItemValidator([this](int) -> uikit::ValidationResult {
        // The state's unit decides, not the index, so a unit that was filled in without being
        // picked counts too.
        if (!cubit_->state().unit) return txt(kUnitRequired);
        return std::nullopt;
    });
    connect(unit_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        if (filling_) return;
        const auto& units = cubit_->state().units;
        // When the state lists no units, `render()` shows the chosen unit as the only row. Picking
        // that row has index 0 against a size of 0, so nothing happens.
        if (index >= 0 && index < units.size()) cubit_->selectDamageUnit(units[index]);
    });
    quantityRow->addWidget(quantity_, 1);
    quantityRow->addWidget(unit_, 1);
    grid->addLayout(quantityRow, 1, 1);

    batch_ = new uikit::LabeledChoiceField(kProductBatch, {}, -1, this);
    batch_->setObjectName(QStringLiteral("damagedBatchField"));
    connect(batch_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        if (filling_) return;
        const auto& batches = cubit_->state().batches;
        if (index < 0 || index >= batches.size()) return;
        // A copy, not a reference: selecting the batch may replace the state that the list belongs
        // to.
        const products::BatchStock batch = batches[index];
        // An expired batch only brings a warning and is still selected. The default, empty batch
        // skips the expiry check.
        if (!(batch == products::BatchStock{}) && isBatchExpired(batch))
            uikit::showWarningToast(window(), txt(kBatchExpired));
        cubit_->selectDamageBatch(batch);
    });
    grid->addWidget(batch_, 2, 0);

    auto* serialRow = new QHBoxLayout;
    serialLine_ = new QLabel(this);
    serialLine_->setObjectName(QStringLiteral("damagedSerialLine"));
    serialButton_ = new QPushButton(QStringLiteral("+"), this);
    serialButton_->setObjectName(QStringLiteral("damagedSerialButton"));
    connect(serialButton_, &QPushButton::clicked, this, [this] {
        DamagedProductEntryCubit* c = cubit_.get();
        showDamagedSerialPicker(
            this, *c,
            {.availableSerials = [c] { return c->state().availableSerials; },
             .batchNo = [c] { return c->state().batch.batchNo; },
             .chosenItems = [c] { return c->state().serialItems; }},
            [c](const QString& serial) { c->addDamagedSerial(serial); },
            [c](const QString& serial) { c->removeDamagedSerial(serial); });
    });
    serialRow->addWidget(serialLine_, 1);
    serialRow->addWidget(serialButton_);
    grid->addLayout(serialRow, 2, 1);
    column->addLayout(grid);

    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("damagedTotalLine"));
    column->addWidget(total_);
    submit_ = new uikit::PrimaryButton(kSubmit, [this] { submit(); }, this);
    submit_->setObjectName(QStringLiteral("damagedSubmitButton"));
    submit_->setFixedSize(300, 50);
    column->addWidget(submit_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        // With `shown_` empty, the next render treats everything as changed and rebuilds the lists
        // in the new language's formats.
        shown_.reset();
        render();
    });
    // This has to follow the creation of all the widgets: `render()` uses their pointers without
    // checking, and the header gives them no initial value.
    render();
}

// Takes the day at local midnight for both the text and the stored milliseconds. The text is
// written before the validation, which looks at nothing else.
void DamagedProductEntryPage::setDate(const QDate& date) {
    date_->setText(uikit::formatDateByType(uikit::currentLocale(), QDateTime(date, QTime(0, 0))));
    cubit_->updateDamageEntry(std::nullopt, QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
    if (cubit_->state().validateAlways) date_->validate();
}

bool DamagedProductEntryPage::validate() {
    // `validate()` stands left of `&&` on the following lines so that every field is checked and
    // can show its own error. With `ok` first, the checks would stop at the first failing field.
    bool ok = product_->validate();
    ok = date_->validate() && ok;
    ok = quantity_->validate() && ok;
    ok = unit_->validate() && ok;
    return ok;
}

void DamagedProductEntryPage::submit() {
    // A second submit during a running save is dropped here as well as by the disabled button,
    // since `submit()` is public and can be called without it.
    if (cubit_->state().status == DamagedProductEntryStatus::loading) return;
    cubit_->markEntrySubmitted();
    if (!validate()) return;
    cubit_->save();
}

void DamagedProductEntryPage::render() {
    const DamagedProductEntryState& s = cubit_->state();
    filling_ = true;
    setWindowTitle(txt(s.isEdit ? kUpdateTitle : kEntryTitle));
    submit_->setText(txt(s.isEdit ? kUpdate : kSubmit));
    // The text is compared too, because a new search text can be answered by the same products.
    if (!shown_ || shown_->pickerProducts != s.pickerProducts || shown_->pickerText != s.pickerText) {
        std::vector<uikit::DropdownEntry> entries;
        for (const auto& item : s.pickerProducts) entries.push_back({item.item.name, item.item.barcode});
        // What the list shows is kept only when it answers the text in the field.
        if (product_->setSearchResults(s.pickerText, std::move(entries))) shownProducts_ = s.pickerProducts;
    }
    // Written only when the product itself changes; otherwise any other state change would
    // overwrite the search text being typed.
    if (!shown_ || shown_->product != s.product) {
        const QSignalBlocker block(product_->lineEdit());
        product_->lineEdit()->setText(s.product ? s.product->name : QString());
    }
    keepNumber(price_, s.price.value_or(0));
    keepNumber(quantity_, s.quantity);
    if (!shown_ || shown_->units != s.units || shown_->unit != s.unit) {
        const QSignalBlocker block(unit_->comboBox());
        unit_->comboBox()->clear();
        // -1 leaves the box without a selection when no row matches. Units are matched by id, so a
        // chosen unit still matches if its other fields differ from the listed one.
        int chosen = -1;
        QList<catalogue::Unit> units = s.units;
        // A unit without conversions lists nothing; the chosen one still shows.
        if (units.isEmpty() && s.unit) units.append(*s.unit);
        for (int i = 0; i < units.size(); ++i) {
            unit_->comboBox()->addItem(units[i].name);
            if (s.unit && units[i].id == s.unit->id) chosen = i;
        }
        unit_->comboBox()->setCurrentIndex(chosen);
    }
    if (!shown_ || shown_->batches != s.batches || shown_->batch != s.batch) {
        const QSignalBlocker block(batch_->comboBox());
        batch_->comboBox()->clear();
        const QString unitShort = s.baseUnit ? s.baseUnit->shortName : QString();
        int chosen = -1;
        for (int i = 0; i < s.batches.size(); ++i) {
            const auto& b = s.batches[i];
            // A row reads like "B1 (12 pc)": batch number, current stock and the base unit's short
            // name, whichever unit is chosen for the damage.
            batch_->comboBox()->addItem(b.batchNo + QStringLiteral(" (") + uikit::formatNumberOnScreen(b.currentStock) + QLatin1Char(' ') +
                                        unitShort + QLatin1Char(')'));
            if (b == s.batch) chosen = i;
        }
        batch_->comboBox()->setCurrentIndex(chosen);
    }
    bool serialsOfBatch = false;
    // Serials can be picked only if at least one available serial belongs to the chosen batch. A
    // serial without a batch number counts as having an empty one, so it matches a batch whose
    // number is empty.
    for (const auto& serial : s.availableSerials)
        if (serial.batchNo.value_or(QString()) == s.batch.batchNo) serialsOfBatch = true;
    serialLine_->setText(txt(kSerialNumber) + QStringLiteral(": ") + uikit::formatCountOnScreen(s.serialItems.size()));
    serialLine_->setEnabled(serialsOfBatch);
    serialButton_->setEnabled(serialsOfBatch);
    // A missing price counts as 0. With quantity 3 and price 20 the total is 60, and the bracket
    // with the factors appears only once a unit is set.
    const double price = s.price.value_or(0);
    const QString detail = s.unit ? QStringLiteral("(") + uikit::formatNumberOnScreen(s.quantity) + QLatin1Char(' ') + s.unit->name +
                                        QStringLiteral(" * ") + entryTaka(price) + QLatin1Char(')')
                                  : QString();
    total_->setText(txt(kTotal) + QStringLiteral(": ") + detail + QStringLiteral("  ") + entryTaka(price * s.quantity));
    submit_->setEnabled(s.status != DamagedProductEntryStatus::loading);
    filling_ = false;

    // A message is shown when it appears or when the status changes under it, so renders caused by
    // other fields do not repeat it. Likewise `saved` is true only on the step into success, which
    // closes the page once.
    const bool fresh = !s.message.isEmpty() && (!shown_ || shown_->message.isEmpty() || shown_->status != s.status);
    const bool saved = s.status == DamagedProductEntryStatus::success && (!shown_ || shown_->status != s.status);
    // Stored before the toast and the close, so that a render they might trigger finds this change
    // already handled. Closing comes last because the page may be on its way out afterwards.
    shown_ = s;
    if (fresh) uikit::showStatusToast(window(), s.message);
    if (saved && onClose_) onClose_();
}

}  // namespace stock
