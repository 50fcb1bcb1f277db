/*
 * Builds the page for adding or editing a product and keeps its widgets in step with a
 * ProductEntryCubit. ProductEntryPage makes a form with a fresh cubit, and the form stacks a
 * loading view, a failure view and three tabs that share that cubit. Edits travel from a field's
 * signal to the cubit, and its new state comes back through each section's followState, which
 * compares it with the copy kept in shown_. Saving starts in the details tab, which has the basic
 * tab checked first through basicCheck. The saved id then climbs by signal to the page, which
 * closes or starts a blank form.
 */
#include "products/ui/product_entry_page.h"

#include "products/ui/product_entry_labels.h"

#include "products/state/product_entry_validators.h"
#include "products/ui/batch_entry_dialog.h"
#include "products/ui/serial_number_sheet.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/file_picking.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/small_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace products {
namespace {

using namespace entry_labels;


// Text that does not parse counts as 0, so clearing a field bound through this sends zero to the
// state instead of leaving the former number there.
double valueOf(const QString& text) { return uikit::parseAmountText(text, 2).value_or(0.0); }

// Shared recipe for the numeric inputs. A field is optional unless the caller passes true, and the
// rule that checks its text is set separately with setValidator.
uikit::LabeledTextField* numberField(Tx label, QWidget* parent, const char* name, bool required = false) {
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::number;
    options.required = required;
    auto* field = new uikit::LabeledTextField(label, options, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// Writes a follower field only when its number differs from the state's, so typing is not disturbed.
void followNumber(uikit::LabeledTextField* field, double value) {
    // Both numbers go through the same display formatting before they are compared, so values that
    // print alike count as equal and the user's own spelling stays. Text that does not parse is
    // replaced by the state's number whatever that number is.
    const auto typed = uikit::parseAmountText(field->text(), 2);
    if (!typed || uikit::formatNumberForDisplay(*typed) != uikit::formatNumberForDisplay(value)) {
        // The write waits for the next turn of the event loop, because this runs while a state is
        // being delivered and setText can send an update back to the cubit. The value is captured
        // now, so the write carries the number of this delivery.
        QPointer<uikit::LabeledTextField> guard(field);
        QTimer::singleShot(0, field, [guard, value] {
            if (guard) guard->setText(uikit::formatNumberForDisplay(value));
        });
    }
}

// The new picker has no entries. They come from setPickerItems when the section shows its first
// state, and onAdd runs from the button beside the dropdown.
template <typename Item>
uikit::DropdownWithAddButton* picker(Tx label, const char* name, std::function<void()> onAdd, QWidget* parent) {
    auto* dropdown = new uikit::SearchableDropdown(label, parent);
    dropdown->setEmptyText(kNoProductFound);
    auto* withAdd = new uikit::DropdownWithAddButton(dropdown, std::move(onAdd), parent);
    withAdd->setObjectName(QString::fromLatin1(name));
    return withAdd;
}

// Entries keep the order of the list, one for each item. The chosen handlers depend on this: they
// use the dropdown's index directly on the state's list, so filtering or sorting here would select
// the wrong item.
template <typename Item>
void setPickerItems(uikit::DropdownWithAddButton* picker, const QList<Item>& items) {
    std::vector<uikit::DropdownEntry> entries;
    for (const Item& item : items) entries.push_back({item.name, item.name, true});
    picker->dropdown()->setEntries(std::move(entries));
}

// Copies the chosen item's name into the dropdown's text. Without a choice it returns early and
// leaves the text as it is, so it never clears what the user is typing.
template <typename Item>
void showChosen(uikit::DropdownWithAddButton* picker, const std::optional<Item>& chosen) {
    if (!chosen) return;
    QPointer<uikit::SearchableDropdown> guard(picker->dropdown());
    // The name is copied because the lambda runs after this call has returned, when the state that
    // chosen refers to may have been replaced.
    const QString name = chosen->name;
    QTimer::singleShot(0, picker, [guard, name] {
        if (guard && guard->lineEdit()->text() != name) guard->lineEdit()->setText(name);
    });
}

// Gives the add hooks the names already listed; the ids needed to spot the new item come from
// idsOf.
template <typename Item>
QStringList namesOf(const QList<Item>& items) {
    QStringList names;
    for (const Item& item : items) names << item.name;
    return names;
}

// Taken as a snapshot when a quick-add opens; newlyAdded later compares the growing list against
// it.
template <typename Item>
QStringList idsOf(const QList<Item>& items) {
    QStringList ids;
    for (const Item& item : items) ids << item.id;
    return ids;
}

// While a quick-add is open (`known` holds the ids listed when it opened): the first listed item
// that was not there, which ends the wait.
template <typename Item>
std::optional<Item> newlyAdded(const QList<Item>& items, std::optional<QStringList>& known) {
    // No snapshot means no quick-add is waiting, so items that arrive in the ordinary course are
    // not chosen by themselves.
    if (!known) return std::nullopt;
    for (const Item& item : items)
        if (!known->contains(item.id)) {
            // Clearing the snapshot makes the choice happen once. With a and b known and a, b, c
            // listed, c is returned; the next delivery of the same list returns nothing, so a
            // later choice by the user is not overridden.
            known.reset();
            return item;
        }
    return std::nullopt;
}

// Shows a message only on the step from no message to some message. States that repeat or replace
// a message stay quiet until one with an empty message has come between. A failure status gives
// the error look, any other the success look.
void toastNewMessage(QWidget* context, const QString& before, const ProductEntryState& now) {
    if (!before.isEmpty() || now.message.isEmpty()) return;
    uikit::showStatusToast(context, now.message, std::nullopt,
                           now.status == ProductEntryStatus::failure ? uikit::ScaffoldStatus::error
                                                                     : uikit::ScaffoldStatus::success);
}

// Checks a name or barcode again when the set of taken keys has just gained it. With "Soap" typed,
// an earlier set without "soap" and a new one with it, the field is validated. Text that was
// filled by code has typed false and is left alone.
void revalidateTakenKey(uikit::LabeledTextField* field, bool typed, const QSet<QString>& before,
                        const QSet<QString>& now) {
    // The database's answer comes after the edit: the rule that ran meanwhile runs again.
    const QString key = field->text().toLower();
    if (typed && now.contains(key) && !before.contains(key)) field->validate();
}

}  // namespace

// ---------------------------------------------------------------- form

ProductEntryForm::ProductEntryForm(std::unique_ptr<ProductEntryCubit> cubit, bool isEdit,
                                   const ProductEntryHooks& hooks, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), isEdit_(isEdit) {
    setObjectName(QStringLiteral("productEntryForm"));
    // The order of adding fixes the indexes followState uses: 0 is the loading view, 1 the failure
    // view and 2 the form content.
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    auto* failureView = new QWidget(this);
    auto* failureColumn = new QVBoxLayout(failureView);
    failureColumn->addStretch(1);
    failure_ = new QLabel(failureView);
    failure_->setObjectName(QStringLiteral("productEntryFailure"));
    failure_->setAlignment(Qt::AlignCenter);
    failureColumn->addWidget(failure_);
    // The form only announces the wish to go back; the page decides what happens through its
    // setup.
    auto* back = new uikit::PrimaryButton(kBack, [this] { emit backRequested(); }, failureView);
    back->setObjectName(QStringLiteral("productEntryBack"));
    failureColumn->addWidget(back, 0, Qt::AlignCenter);
    failureColumn->addStretch(1);
    stack_->addWidget(failureView);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    barcode_ = new QLabel(content);
    barcode_->setObjectName(QStringLiteral("productBarcodeLine"));
    column->addWidget(barcode_);
    tabs_ = new QTabBar(content);
    tabs_->setObjectName(QStringLiteral("productEntryTabs"));
    tabs_->addTab(uikit::tr2(kBasic));
    tabs_->addTab(uikit::tr2(kDetails));
    tabs_->addTab(uikit::tr2(kVariations));
    column->addWidget(tabs_);
    pages_ = new QStackedWidget(content);
    // The tabs receive a reference to the form's cubit, so an edit in one tab is seen by the
    // others through the shared state.
    basic_ = new ProductBasicTab(*cubit_, hooks, pages_);
    details_ = new ProductDetailsTab(*cubit_, isEdit_, hooks, pages_);
    // Lets the details tab have the basic tab checked before a save without knowing that tab. On
    // failure the user is taken to the fields that show the errors.
    details_->basicCheck = [this] {
        if (basic_->validate()) return true;
        showTab(0);
        return false;
    };
    variations_ = new ProductVariationsTab(*cubit_, hooks.variations, pages_);
    // Each tab gets its own scroll area, and the order here must match the addTab calls: Basic 0,
    // Details 1, Variations 2. openTab uses one index for both the bar and the pages.
    for (QWidget* tab : {static_cast<QWidget*>(basic_), static_cast<QWidget*>(details_),
                         static_cast<QWidget*>(variations_)}) {
        auto* scroll = new QScrollArea(pages_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(tab);
        pages_->addWidget(scroll);
    }
    column->addWidget(pages_, 1);
    stack_->addWidget(content);

    // QTabBar emits tabBarClicked before it switches by itself. Waiting one turn lets showTab have
    // the last word, so a refused move to Details puts the bar back on Basic.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) { QTimer::singleShot(0, this, [this, index] { showTab(index); }); });
    connect(basic_, &ProductBasicTab::nextRequested, this, [this] { showTab(1); });
    connect(details_, &ProductDetailsTab::saved, this, &ProductEntryForm::saved);
    // Tab titles are plain strings that do not translate themselves, so they are set again.
    // followState then rewrites the barcode line with its translated label.
    uikit::onLanguageChanged(this, [this] {
        tabs_->setTabText(0, uikit::tr2(kBasic));
        tabs_->setTabText(1, uikit::tr2(kDetails));
        tabs_->setTabText(2, uikit::tr2(kVariations));
        followState(cubit_->state());
    });
    stateWatch_ = cubit_->subscribe([this](const ProductEntryState& state) { followState(state); });
    // Shows the state the cubit already holds, so the form does not depend on a later change to
    // get its first contents.
    followState(cubit_->state());
}

// Ends the subscription before any member or child widget is destroyed; a state delivered after
// that would reach labels that no longer exist.
ProductEntryForm::~ProductEntryForm() { stateWatch_.cancel(); }

void ProductEntryForm::showTab(int index) {
    // Only Details is guarded. Basic and Variations open at once, whatever the fields hold.
    if (index != 1) return openTab(index);
    // The Details tab needs a valid Basic tab first; one valid now is checked again once the
    // database has answered about its name.
    if (!basic_->validate()) return openTab(0);
    cubit_->whenKeysChecked(this, [this] { openTab(basic_->validate() ? 1 : 0); });
}

// Moves the bar and the pages together. Setting the bar's index from code does not emit
// tabBarClicked, so this does not lead back into showTab.
void ProductEntryForm::openTab(int index) {
    tabs_->setCurrentIndex(index);
    pages_->setCurrentIndex(index);
}

void ProductEntryForm::followState(const ProductEntryState& state) {
    // The loading and failure views belong to an edit whose product has not arrived. Once the
    // product is there, or for a new entry, a loading or failure status comes with the form still
    // in view, so the user's input stays visible during a save.
    const bool waiting = isEdit_ && !state.product && state.status == ProductEntryStatus::loading;
    const bool failed = isEdit_ && !state.product && state.status == ProductEntryStatus::failure;
    if (failed) failure_->setText(state.message);
    stack_->setCurrentIndex(waiting ? 0 : failed ? 1 : 2);
    // A failed load already shows its message on the failure view, so the toast is kept for the
    // form content.
    if (stack_->currentIndex() == 2) toastNewMessage(this, shownMessage_, state);
    // A save refused for its variants shows the marked cards.
    if (shownMessage_.isEmpty() && state.status == ProductEntryStatus::failure &&
        std::any_of(state.variants.begin(), state.variants.end(),
                    [](const ProductEntryVariantRow& row) { return !row.errors.isEmpty(); }))
        QTimer::singleShot(0, this, [this] { showTab(2); });
    // Must come after the toast and the jump to Variations, since both compare the new state with
    // the message shown before. Stored earlier, it would hide each new message from them.
    shownMessage_ = state.message;
    barcode_->setText(uikit::tr2(kProductBarcode) + QStringLiteral(": ") + state.barcode);
}

// Connects a section to the shared cubit. A section calls this last in its constructor, because
// followState runs at once and touches the widgets built there.
void ProductEntrySection::followEntryState() {
    stateWatch_ = cubit_.subscribe([this](const ProductEntryState& state) { followState(state); });
    uikit::onLanguageChanged(this, [this] {
        // With no remembered state, followState treats the present one as its first and skips the
        // comparisons, so that texts are written again in the new language.
        shown_.reset();
        followState(cubit_.state());
    });
    followState(cubit_.state());
}

// ---------------------------------------------------------------- basic tab

ProductBasicTab::ProductBasicTab(ProductEntryCubit& cubit, const ProductEntryHooks& hooks, QWidget* parent)
    : ProductEntrySection(cubit, hooks, parent),
      form_(std::make_unique<uikit::FormController>()) {
    setObjectName(QStringLiteral("productBasicTab"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);

    uikit::LabeledTextField::Options nameOptions;
    nameOptions.required = true;
    nameOptions.autofocus = true;
    name_ = new uikit::LabeledTextField(kProductName, nameOptions, this);
    name_->setObjectName(QStringLiteral("productNameField"));
    // The taken names are read from the state at each check, not copied here, so an answer that
    // comes later from the database counts in the next check.
    name_->setValidator(
        [this](const QString& t) { return productEntryNameValidator(t, cubit_.state().takenKeys.names); });
    // The snapshot of ids is taken before the hook runs, so an item added by the hook is sure to
    // be missing from it. followState can then recognise that item and choose it. The category,
    // brand and unit pickers work the same way.
    genericName_ = picker<catalogue::GenericName>(kGenericName, "genericNamePicker", [this] {
        addingGenericNames_ = idsOf(cubit_.state().genericNames);
        if (hooks_.addGenericName) hooks_.addGenericName(this, namesOf(cubit_.state().genericNames));
    }, this);
    strength_ = new uikit::LabeledTextField(kPower, this);
    strength_->setObjectName(QStringLiteral("productPowerField"));
    category_ = picker<catalogue::ProductCategory>(kCategory, "categoryPicker", [this] {
        addingCategories_ = idsOf(cubit_.state().categories);
        if (hooks_.addCategory) hooks_.addCategory(this, namesOf(cubit_.state().categories));
    }, this);
    category_->dropdown()->field()->setRequired(true);
    // The rule receives the typed text and also the id of the category held in the state, or
    // nullopt when none is chosen, because text in the box is not the same as a choice.
    category_->dropdown()->setValidator([this](const QString& text) {
        const auto& chosen = cubit_.state().category;
        return uikit::categoryRequiredValidator(text, chosen ? std::optional(chosen->id) : std::nullopt);
    });
    brand_ = picker<catalogue::ProductBrand>(kBrand, "brandPicker", [this] {
        addingBrands_ = idsOf(cubit_.state().brands);
        if (hooks_.addBrand) hooks_.addBrand(this, namesOf(cubit_.state().brands));
    }, this);
    // Unlike the other three add hooks, the one for units gets no list of existing names.
    unit_ = picker<catalogue::Unit>(kUnit, "unitPicker", [this] {
        addingUnits_ = idsOf(cubit_.state().units);
        if (hooks_.addUnit) hooks_.addUnit(this);
    }, this);
    // Required like the category: the label says so with its "*".
    unit_->dropdown()->field()->setRequired(true);
    unit_->dropdown()->setValidator([this](const QString& text) {
        const auto& chosen = cubit_.state().unit;
        return uikit::unitRequiredValidator(text, chosen ? std::optional(chosen->id) : std::nullopt);
    });
    netWeight_ = numberField(kNetWeight, this, "netWeightField");
    purchasePrice_ = numberField(kPurchasePrice, this, "purchasePriceField");
    purchasePrice_->setValidator([](const QString& t) { return purchasePriceValidator(t); });
    mrp_ = numberField(kMrp, this, "mrpField");
    // The price rules read the current text of their sibling fields, not the state. minSalePrice_
    // is built a few lines further down, so this check must not run before the constructor has
    // reached it.
    mrp_->setValidator([this](const QString& t) {
        return productMrpValidator(t, purchasePrice_->text(), minSalePrice_->text());
    });
    minSalePrice_ = numberField(kMinSalePrice, this, "minSalePriceField");
    minSalePrice_->setValidator([this](const QString& t) {
        return productMinSalePriceValidator(t, mrp_->text(), purchasePrice_->text());
    });
    profit_ = new QLabel(this);
    profit_->setObjectName(QStringLiteral("profitLine"));

    const QList<QWidget*> cells{name_,     genericName_,    strength_,      category_, brand_, unit_,
                                netWeight_, purchasePrice_, mrp_,           minSalePrice_, profit_};
    // Fills the grid row by row, four cells wide. The unit picker at i = 5 lands in row 1, column
    // 1, and the profit line at i = 10 in row 2, column 2, so moving an entry in the list shifts
    // the cells after it.
    for (int i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], i / 4, i % 4);
    column->addLayout(grid);
    auto* next = new uikit::PrimaryButton(
        kNext, [this] { validateThenNext(); }, this);
    next->setObjectName(QStringLiteral("basicNext"));
    column->addWidget(next, 0, Qt::AlignRight);
    column->addStretch(1);
    // These six fields decide whether validate() passes. Generic name, strength, brand and net
    // weight are not registered and cannot hold up the Next button or a save.
    for (uikit::FormFieldBase* field :
         std::initializer_list<uikit::FormFieldBase*>{name_, category_->dropdown(), unit_->dropdown(), purchasePrice_,
                                                      mrp_, minSalePrice_}) {
        form_->add(field);
    }
    // Text fields check themselves as they change. The two required dropdowns are left out and are
    // checked again in their chosen handlers once they show an error.
    for (uikit::OutlinedField* field : {static_cast<uikit::OutlinedField*>(name_), static_cast<uikit::OutlinedField*>(purchasePrice_),
                                        static_cast<uikit::OutlinedField*>(mrp_), static_cast<uikit::OutlinedField*>(minSalePrice_)})
        field->setAutovalidate(true);

    // The change passed to the cubit names just the edited field; the other handlers follow the
    // same pattern, each reporting its own part.
    connect(name_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_.updateEntryBasics({.name = t}); });
    connect(strength_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_.updateEntryBasics({.strength = t}); });
    connect(netWeight_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_.updateEntryBasics({.netWeight = valueOf(t)}); });
    // Blank text means a price of 0, while text that is not a number leaves the state's price
    // alone. After "12", typing "12x" keeps 12 in the state, and clearing the field sends 0.
    connect(purchasePrice_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) return cubit_.updateEntryBasics({.purchasePrice = 0.0});
        bool ok = false;
        const double value = t.toDouble(&ok);
        if (ok) cubit_.updateEntryBasics({.purchasePrice = value});
    });
    // Text that is not a number counts as an MRP of 0 here, unlike the purchase price, which keeps
    // its last value.
    connect(mrp_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        bool ok = false;
        double value = t.toDouble(&ok);
        if (!ok) value = 0;
        // Typing "150" sends 150 as both MRP and sale price, then copies "150" into the minimum
        // sale price field, whose own handler reports it as the sale price. This happens at each
        // change of the MRP text, so a different minimum has to be entered after the MRP.
        cubit_.updateEntryBasics({.mrpPrice = value, .salePrice = value});
        // The minimum sale price starts as the MRP, exactly as typed.
        if (minSalePrice_->text() != t) minSalePrice_->setText(t);
    });
    connect(minSalePrice_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_.updateEntryBasics({.salePrice = valueOf(t)}); });
    // The three prices are checked against each other: a change of one checks again the others
    // that hold a price, so a warning the change answered goes at once.
    for (uikit::LabeledTextField* changed : {purchasePrice_, mrp_, minSalePrice_})
        connect(changed, &uikit::LabeledTextField::textChanged, this, [this, changed] {
            // Blank neighbours without an error are skipped, so typing the first price does not
            // mark the others as missing. Validating does not change any text, so the three
            // handlers do not set each other off.
            for (uikit::LabeledTextField* other : {purchasePrice_, mrp_, minSalePrice_})
                if (other != changed && (!other->text().trimmed().isEmpty() || other->errorText())) other->validate();
        });
    connect(minSalePrice_, &uikit::LabeledTextField::submitted, this, [this] { validateThenNext(); });
    // Remembers that the user has edited the name. followState hands the flag to
    // revalidateTakenKey, so a name loaded with a product is not checked there.
    connect(name_, &uikit::LabeledTextField::textEdited, this, [this] { nameTyped_ = true; });
    // The index refers to the state's current list, which setPickerItems copied in the same order.
    // The range check drops an index that no longer fits, for example -1 or one past the end.
    connect(genericName_->dropdown(), &uikit::SearchableDropdown::chosen, this, [this](int i) {
        const auto& items = cubit_.state().genericNames;
        if (i >= 0 && i < items.size()) cubit_.updateEntryBasics({.genericName = items.at(i)});
    });
    connect(category_->dropdown(), &uikit::SearchableDropdown::chosen, this, [this](int i) {
        const auto& items = cubit_.state().categories;
        if (i >= 0 && i < items.size()) cubit_.updateEntryBasics({.category = items.at(i)});
        // Runs after the update because the validator reads the choice from the state; before it,
        // the old choice would be judged and the error would stay. Without an error showing there
        // is nothing to clear.
        if (category_->dropdown()->errorText()) category_->dropdown()->validate();
    });
    connect(brand_->dropdown(), &uikit::SearchableDropdown::chosen, this, [this](int i) {
        const auto& items = cubit_.state().brands;
        if (i >= 0 && i < items.size()) cubit_.updateEntryBasics({.brand = items.at(i)});
        unit_->dropdown()->lineEdit()->setFocus();
    });
    connect(unit_->dropdown(), &uikit::SearchableDropdown::chosen, this, [this](int i) {
        const auto& items = cubit_.state().units;
        if (i >= 0 && i < items.size()) cubit_.updateEntryBasics({.unit = items.at(i)});
        if (unit_->dropdown()->errorText()) unit_->dropdown()->validate();
    });
    // Enter moves the focus along the form: name to generic name, strength to category, net weight
    // to purchase price, then MRP and minimum sale price. Enter in that last field acts like the
    // Next button.
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] { genericName_->dropdown()->lineEdit()->setFocus(); });
    connect(strength_, &uikit::LabeledTextField::submitted, this, [this] { category_->dropdown()->lineEdit()->setFocus(); });
    connect(netWeight_, &uikit::LabeledTextField::submitted, this, [this] { purchasePrice_->lineEdit()->setFocus(); });
    connect(purchasePrice_, &uikit::LabeledTextField::submitted, this, [this] { mrp_->lineEdit()->setFocus(); });
    connect(mrp_, &uikit::LabeledTextField::submitted, this, [this] { minSalePrice_->lineEdit()->setFocus(); });

    // Comes last so that the fields, their rules and their handlers exist when the first state is
    // written into them.
    followEntryState();
}

// Used by followState to select a quick-added item. An update made there directly could start a
// second followState before the first has stored shown_, and the outer call would then put the
// older state back. The change is copied into the lambda, and the timer is dropped if the tab is
// destroyed first.
void ProductBasicTab::choose(EntryBasics change) {
    // Not from inside the state's own delivery.
    QTimer::singleShot(0, this, [this, change] { cubit_.updateEntryBasics(change); });
}

bool ProductBasicTab::validate() { return form_->validate(); }

// Checks twice: at once, so that plain mistakes show without waiting, and again after pending key
// checks, when the name may have turned out to be taken. Next is announced only if both pass.
void ProductBasicTab::validateThenNext() {
    if (!validate()) return;
    cubit_.whenKeysChecked(this, [this] {
        if (validate()) emit nextRequested();
    });
}

void ProductBasicTab::fillFrom(const Product& p) {
    // Signals are blocked so that loading a product does not echo its values into the state as
    // edits. Without the block on the MRP, its handler would also send the MRP as sale price and
    // overwrite the product's own.
    const QSignalBlocker blocks[] = {QSignalBlocker(name_), QSignalBlocker(strength_), QSignalBlocker(netWeight_),
                                     QSignalBlocker(purchasePrice_), QSignalBlocker(mrp_),
                                     QSignalBlocker(minSalePrice_)};
    name_->setText(p.name);
    strength_->setText(p.strength);
    netWeight_->setText(uikit::formatNumberForDisplay(p.netWeight));
    purchasePrice_->setText(uikit::formatNumberForDisplay(p.purchasePrice));
    mrp_->setText(uikit::formatNumberForDisplay(p.mrpPrice));
    // A product without a sale price gets an empty field, which stays distinct from a stored price
    // of 0.
    minSalePrice_->setText(p.salePrice ? uikit::formatNumberForDisplay(*p.salePrice) : QString());
}

void ProductBasicTab::followState(const ProductEntryState& s) {
    // No remembered state means each list and choice is written without comparison; afterwards
    // only the parts that changed are touched, so open dropdowns and typed text are not disturbed
    // by unrelated updates.
    const bool first = !shown_;
    if (first || shown_->genericNames != s.genericNames) setPickerItems(genericName_, s.genericNames);
    if (first || shown_->categories != s.categories) setPickerItems(category_, s.categories);
    if (first || shown_->brands != s.brands) setPickerItems(brand_, s.brands);
    if (first || shown_->units != s.units) setPickerItems(unit_, s.units);
    // Needs the former set to tell a name that has just become known as taken from one that was
    // known before, so it is skipped for the first state.
    if (!first) revalidateTakenKey(name_, nameTyped_, shown_->takenKeys.names, s.takenKeys.names);
    if (first || shown_->genericName != s.genericName) showChosen(genericName_, s.genericName);
    if (first || shown_->category != s.category) showChosen(category_, s.category);
    if (first || shown_->brand != s.brand) showChosen(brand_, s.brand);
    if (first || shown_->unit != s.unit) showChosen(unit_, s.unit);
    // Fills the fields once, when the product first appears in the state. Later states also carry
    // the product, and filling from it again would discard the user's edits.
    if (s.product && (first || !shown_->product)) fillFrom(*s.product);
    // An item added through a picker's "+ Add" is chosen once the list brings it.
    if (const auto added = newlyAdded(s.genericNames, addingGenericNames_)) choose({.genericName = *added});
    if (const auto added = newlyAdded(s.categories, addingCategories_)) choose({.category = *added});
    if (const auto added = newlyAdded(s.brands, addingBrands_)) choose({.brand = *added});
    if (const auto added = newlyAdded(s.units, addingUnits_)) choose({.unit = *added});
    // Profit is the MRP less the purchase price and appears only when positive: 150 less 120 shows
    // 30, while equal prices or a loss leave the line empty.
    const double profit = s.mrpPrice - s.purchasePrice;
    profit_->setText(profit > 0 ? uikit::tr2(kProfit) + QStringLiteral(": ") +
                                      uikit::formatTakaAmount(profit, uikit::currentLocale())
                                : QString());
    // When the discount percentage changes, the MRP field is written again from the state. The
    // block keeps its handler from copying the MRP over the minimum sale price.
    if (!first && shown_->discountPercentage != s.discountPercentage) {
        const QSignalBlocker block(mrp_);
        mrp_->setText(QString::number(s.mrpPrice, 'g', 15));
    }
    // Stored last, because the comparisons above need the previous state.
    shown_ = s;
}

// ---------------------------------------------------------------- opening stock

OpeningStockSection::OpeningStockSection(ProductEntryCubit& cubit, const ProductEntryHooks& hooks, QWidget* parent)
    : ProductEntrySection(cubit, hooks, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The switch callback only asks the cubit to toggle. Whether the card is open and its switch
    // on is set in followState, so both show what the state decided.
    manage_ = new uikit::SectionCard(kOpeningStock, false, [this] { cubit_.toggleManageStock(); }, this);
    manage_->setObjectName(QStringLiteral("manageStockCard"));
    column->addWidget(manage_);

    openingStock_ = numberField(kOpeningStock, manage_, "openingStockField", true);
    // The rule gets the whole state, read at the time of the check, since it needs more than the
    // typed number.
    openingStock_->setValidator([this](const QString& t) { return openingStockValidator(t, cubit_.state()); });
    // Checked as the user types, not when the switch fills the field: no error before a key.
    connect(openingStock_->lineEdit(), &QLineEdit::textEdited, openingStock_, [this] { openingStock_->validate(); });
    manage_->addChild(openingStock_);
    connect(openingStock_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        // Text that does not parse is not passed on, so the state keeps its last valid quantity
        // while the user is in the middle of typing.
        if (const auto value = uikit::parseAmountText(t, 2)) cubit_.updateEntryDetails({.openingStock = *value});
    });

    batchWise_ = new uikit::SectionCard(kBatchWiseStock, false, [this] {
        // The toggle is refused only when the flags have stock management on and batch-wise stock
        // off. With stock management off in the flags it goes through, whatever the batch flag
        // says. The switch is disabled below under the same condition, so the two tests must stay
        // alike.
        const ProductEntryFlags& f = hooks_.flags;
        if (f.manageStock && !f.batchWiseStock) return;  // the business keeps no batch-wise stock
        cubit_.toggleBatchWise();
    }, manage_);
    batchWise_->setObjectName(QStringLiteral("batchWiseCard"));
    if (hooks_.flags.manageStock && !hooks_.flags.batchWiseStock) batchWise_->switchRow()->setEnabled(false);
    batchList_ = new QWidget(batchWise_);
    auto* batches = new QVBoxLayout(batchList_);
    batches->setContentsMargins(0, 0, 0, 0);
    batchWise_->addChild(batchList_);
    // Passing nullopt opens the dialog for a new batch, while a card's edit action passes its
    // batch. The button sits outside batchList_, so clearing the cards does not remove it.
    batchWise_->addChild(new AddNewBatchButton([this] { showBatchEntryDialog(this, cubit_, std::nullopt, hooks_.scanner); },
                                               batchWise_));
    manage_->addChild(batchWise_);

    serials_ = new uikit::SectionCard(kSerialNo, false, [this] {
        // Read before the toggle, which changes the flag. The sheet opens by itself only when
        // serials are being switched on, not when they are switched off.
        const bool wasOff = !cubit_.state().hasProductSerials;
        cubit_.toggleProductSerials();
        if (wasOff) openSerialSheet();
    }, manage_);
    serials_->setObjectName(QStringLiteral("productSerialCard"));
    auto* serialRow = new QWidget(serials_);
    auto* serialLine = new QHBoxLayout(serialRow);
    serialLine->setContentsMargins(0, 0, 0, 0);
    serialTotal_ = new QLabel(serialRow);
    serialTotal_->setObjectName(QStringLiteral("productSerialTotal"));
    auto* add = new QToolButton(serialRow);
    add->setObjectName(QStringLiteral("productSerialAdd"));
    add->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 20));
    add->setAutoRaise(true);
    uikit::bindToolTip(add, kAddSerial);
    connect(add, &QToolButton::clicked, this, [this] { openSerialSheet(); });
    serialLine->addWidget(serialTotal_, 1);
    serialLine->addWidget(add);
    serials_->addChild(serialRow);
    manage_->addChild(serials_);

    followEntryState();
}

// With stock management off the quantity is not asked for, so the section passes without looking
// at the field, which may be empty.
bool OpeningStockSection::validate() { return !cubit_.state().isManageStock || openingStock_->validate(); }

// Ties the serial sheet to the product's own serials in the cubit. The listed action reads the
// state at each call, so the sheet sees additions and removals made while it is open.
void OpeningStockSection::openSerialSheet() {
    SerialNumberSheet::Actions actions;
    actions.add = [this](const QString& serialNo) { cubit_.addProductSerial(serialNo); };
    actions.remove = [this](const QString& serialNo) { cubit_.removeProductSerial(serialNo); };
    actions.listed = [this] { return cubit_.state().productSerials; };
    showSerialNumberSheet(this, cubit_, std::move(actions), hooks_.scanner);
}

void OpeningStockSection::followState(const ProductEntryState& s) {
    const bool first = !shown_;
    manage_->setExpanded(s.isManageStock);
    manage_->switchRow()->setValue(s.isManageStock);
    batchWise_->setExpanded(s.isBatchWise);
    batchWise_->switchRow()->setValue(s.isBatchWise);
    serials_->setExpanded(s.hasProductSerials);
    serials_->switchRow()->setValue(s.hasProductSerials);
    serialTotal_->setText(uikit::tr2(kTotalItem) + QStringLiteral(": ") + uikit::formatCountOnScreen(s.productSerials.size()));
    // A change of batches alone also brings the field back in line, so a typed quantity that
    // differs from the state's number is replaced after a batch is added or removed.
    if (first || shown_->openingStock != s.openingStock || shown_->openingBatches != s.openingBatches)
        followNumber(openingStock_, s.openingStock);
    if (first || shown_->openingBatches != s.openingBatches) {
        auto* layout = static_cast<QVBoxLayout*>(batchList_->layout());
        // takeAt hands over the layout item but not its widget, so the two are released
        // separately. The card goes through deleteLater because the change may come from a click
        // handler still running inside it, and it is hidden now so that old and new cards are not
        // seen together.
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        // The cards are rebuilt from the state as a whole. Each callback holds its own copy of the
        // batch, so it stays usable after the state's list has been replaced.
        for (const OpeningBatch& batch : productEntryOpeningBatches(s)) {
            auto* card = new BatchCard(
                batch,
                [this, batch] {
                    cubit_.toggleProductEntryFlag();
                    showBatchEntryDialog(this, cubit_, batch, hooks_.scanner);
                },
                [this, batch] {
                    // The answer to the delete dialog comes later, when this section may be gone,
                    // so the callback checks the pointer before it reaches the cubit. A batch
                    // without a number is announced with an empty name.
                    QPointer<OpeningStockSection> self(this);
                    uikit::showDeleteDialogFor(batch.batchNo.value_or(QString()), std::nullopt,
                                               [self, batch] {
                                                   if (self) self->cubit_.removeOpeningBatch(batch);
                                               },
                                               this);
                },
                batchList_);
            layout->addWidget(card);
        }
    }
    shown_ = s;
}

// ---------------------------------------------------------------- details tab

ProductDetailsTab::ProductDetailsTab(ProductEntryCubit& cubit, bool isEdit, const ProductEntryHooks& hooks,
                                     QWidget* parent)
    : ProductEntrySection(cubit, hooks, parent),
      isEdit_(isEdit),
      form_(std::make_unique<uikit::FormController>()) {
    setObjectName(QStringLiteral("productDetailsTab"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;

    auto* discounts = new QHBoxLayout;
    discounts->setSpacing(16);
    discount_ = numberField(kDiscount, this, "discountField");
    discount_->setPrefixWidget(new uikit::IconBoxPrefix(uikit::kPercentBoxAsset, discount_));
    discount_->setValidator([](const QString& t) { return uikit::discountPercentValidator(t); });
    discountAmount_ = numberField(kDiscountAmount, this, "discountAmountField");
    discountAmount_->setPrefixWidget(new uikit::IconBoxPrefix(uikit::kTakaBoxAsset, discountAmount_));
    // The limit depends on the MRP, which is entered on the other tab, so it is read from the
    // state at each check.
    discountAmount_->setValidator(
        [this](const QString& t) { return productDiscountAmountValidator(t, cubit_.state().mrpPrice); });
    discounts->addWidget(discount_);
    discounts->addWidget(discountAmount_);
    left->addLayout(discounts);
    // The starting values of this switch and the warranty switch are replaced by the state's when
    // followEntryState runs at the end of the constructor.
    vatIncluded_ = new uikit::LabeledSwitchRow(kVatIncluded, true, [this](bool on) { cubit_.setProductEntryVatIncluded(on); }, this);
    vatIncluded_->setObjectName(QStringLiteral("vatIncludedSwitch"));
    left->addWidget(vatIncluded_);
    vat_ = numberField(kVat, this, "vatField", true);
    vat_->setPrefixWidget(new uikit::IconBoxPrefix(uikit::kPercentBoxAsset, vat_));
    vat_->setValidator([](const QString& t) { return uikit::vatPercentValidator(t); });
    left->addWidget(vat_);
    warranty_ = new uikit::LabeledSwitchRow(kWarranty, false, [this](bool on) { cubit_.setProductEntryWarranty(on); }, this);
    warranty_->setObjectName(QStringLiteral("warrantySwitch"));
    left->addWidget(warranty_);
    warrantyDays_ = numberField(kWarrantyDays, this, "warrantyDaysField");
    warrantyDays_->setValidator([](const QString& t) { return warrantyDaysValidator(t); });
    left->addWidget(warrantyDays_);
    // Without this flag the note field is not built, so other code must test note_ before using
    // it, as fillFrom does. The image box below follows the same rule, with image_ tested in
    // followState.
    if (hooks_.flags.note) {
        uikit::LabeledTextField::Options noteOptions;
        noteOptions.maxLines = 4;
        note_ = new uikit::LabeledTextField(kNote, noteOptions, this);
        note_->setObjectName(QStringLiteral("noteField"));
        left->addWidget(note_);
        connect(note_, &uikit::LabeledTextField::textChanged, this,
                [this](const QString& t) { cubit_.updateEntryDetails({.note = t}); });
    }
    if (hooks_.flags.image) {
        imageBox_ = new QWidget(this);
        imageBox_->setObjectName(QStringLiteral("productImageBox"));
        auto* imageRow = new QHBoxLayout(imageBox_);
        image_ = new QLabel(imageBox_);
        image_->setObjectName(QStringLiteral("productImage"));
        image_->setFixedSize(120, 120);
        image_->setAlignment(Qt::AlignCenter);
        image_->setStyleSheet(QStringLiteral("border: 1px dashed %1;").arg(uikit::css(uikit::colors::dashedRule)));
        auto* pick = new QToolButton(imageBox_);
        pick->setObjectName(QStringLiteral("productImagePick"));
        pick->setIcon(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::primary, 20));
        uikit::bindToolTip(pick, kChangeImage);
        auto* clear = new QToolButton(imageBox_);
        clear->setObjectName(QStringLiteral("productImageClear"));
        clear->setIcon(uikit::kitIcon(uikit::KitIcon::deleteOutline, uikit::colors::error, 20));
        uikit::bindToolTip(clear, kRemoveImage);
        imageRow->addWidget(image_);
        imageRow->addWidget(pick);
        imageRow->addWidget(clear);
        imageRow->addStretch(1);
        left->addWidget(imageBox_);
        connect(pick, &QToolButton::clicked, this, [this] { cubit_.pickProductImage(); });
        connect(clear, &QToolButton::clicked, this, [this] { cubit_.clearProductImage(); });
    }

    auto* stockRow = new QHBoxLayout;
    stockRow->setSpacing(16);
    minStock_ = numberField(kMinStock, this, "minStockField");
    uikit::LabeledTextField::Options barcodeOptions;
    barcode_ = new uikit::LabeledTextField(kBarcodeField, barcodeOptions, this);
    barcode_->setObjectName(QStringLiteral("barcodeField"));
    barcode_->setValidator(
        [this](const QString& t) { return productBarcodeValidator(t, cubit_.state().takenKeys.barcodes); });
    // Marks the barcode as the user's own edit. A barcode written by followState does not set
    // this, so it is not checked again when the taken set grows.
    connect(barcode_, &uikit::LabeledTextField::textEdited, this, [this] { barcodeTyped_ = true; });
    stockRow->addWidget(minStock_);
    stockRow->addWidget(barcode_);
    right->addLayout(stockRow);
    // The stock section has its own subscription to the same cubit, so this tab does not pass
    // states on to it; it only asks for its validity.
    openingStock_ = new OpeningStockSection(cubit_, hooks_, this);
    right->addWidget(openingStock_);

    supplierBox_ = new QWidget(this);
    auto* supplierColumn = new QVBoxLayout(supplierBox_);
    supplierColumn->setContentsMargins(0, 0, 0, 0);
    auto* supplierButton = new QPushButton(supplierBox_);
    supplierButton->setObjectName(QStringLiteral("supplierPicker"));
    supplier_ = supplierButton;
    supplierName_ = new QLabel(supplierBox_);
    supplierName_->setObjectName(QStringLiteral("supplierName"));
    supplierBalance_ = new QLabel(supplierBox_);
    supplierBalance_->setObjectName(QStringLiteral("supplierBalance"));
    supplierColumn->addWidget(supplierButton);
    supplierColumn->addWidget(supplierName_);
    supplierColumn->addWidget(supplierBalance_);
    right->addWidget(supplierBox_);
    // Without a hook the button does nothing. Otherwise the picker gets two callbacks: one sends
    // its search text to the cubit together with the function that receives the matches, the other
    // stores the chosen party in the state.
    connect(supplierButton, &QPushButton::clicked, this, [this] {
        if (!hooks_.pickSupplier) return;
        hooks_.pickSupplier(
            this,
            [this](const QString& text, std::function<void(const QList<parties::Party>&)> answer) {
                cubit_.searchSuppliers(text, std::move(answer));
            },
            [this](const parties::Party& party) { cubit_.productEntrySetSupplier(party); });
    });

    left->addStretch(1);
    right->addStretch(1);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    column->addLayout(grid);

    // Page 0 holds the button and page 1 the progress view; followState swaps them. The fixed
    // height and minimum width keep the layout still when they change places.
    saveStack_ = new QStackedWidget(this);
    auto* saveButton = new uikit::PrimaryButton(isEdit_ ? kUpdate : kSave, [this] { pressSave(); }, saveStack_);
    saveButton->setObjectName(QStringLiteral("productSave"));
    save_ = saveButton;
    saveStack_->addWidget(saveButton);
    saveStack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), saveStack_));
    saveStack_->setFixedHeight(56);
    saveStack_->setMinimumWidth(240);
    column->addWidget(saveStack_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Only the fields that count in each save are registered. VAT and warranty days can be hidden
    // by their switches, so validate() checks them separately.
    for (uikit::FormFieldBase* field : std::initializer_list<uikit::FormFieldBase*>{discount_, discountAmount_, barcode_})
        form_->add(field);

    // Each follows the other after the frame: only the user's edits go to the state, or the
    // percentage written back (0 for an amount above the MRP) would reset the amount.
    connect(discount_, &uikit::LabeledTextField::textEdited, this,
            [this](const QString& t) { cubit_.updateEntryDetails({.discountPercentage = valueOf(t)}); });
    connect(discountAmount_, &uikit::LabeledTextField::textEdited, this,
            [this](const QString& t) { cubit_.updateEntryDetails({.discountAmount = valueOf(t)}); });
    // As with the opening stock, text that does not parse leaves the state's last VAT in place;
    // the field's own rule reports the problem. The minimum stock below is passed on in the same
    // way.
    connect(vat_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (const auto v = uikit::parseAmountText(t, 2)) cubit_.updateEntryDetails({.vat = *v});
    });
    // Days are whole numbers: "30" is stored, while "12.5" fails the conversion and the state
    // keeps its former count.
    connect(warrantyDays_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        bool ok = false;
        const qint64 days = t.trimmed().toLongLong(&ok);
        if (ok) cubit_.updateEntryDetails({.warrantyDays = days});
    });
    connect(minStock_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (const auto v = uikit::parseAmountText(t, 2)) cubit_.updateEntryDetails({.minStockLevel = *v});
    });
    // The barcode is stored with the basic values although its field stands on this tab, and it is
    // sent on each change, blank text included.
    connect(barcode_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_.updateEntryBasics({.barcode = t}); });
    for (uikit::OutlinedField* field :
         {static_cast<uikit::OutlinedField*>(discount_), static_cast<uikit::OutlinedField*>(discountAmount_),
          static_cast<uikit::OutlinedField*>(vat_), static_cast<uikit::OutlinedField*>(warrantyDays_),
          static_cast<uikit::OutlinedField*>(barcode_)})
        field->setAutovalidate(true);

    followEntryState();
}

// Checks the registered fields and then those that the present switches make relevant. A hidden
// field is skipped, because the user could not see its error.
bool ProductDetailsTab::validate() {
    bool valid = form_->validate();
    const ProductEntryState& s = cubit_.state();
    // The field's check stands before && valid so that it runs even when an earlier one has
    // failed. Turned round, the first failure would hide the remaining errors until it was
    // corrected.
    if (!s.isVatIncluded) valid = vat_->validate() && valid;
    if (s.hasWarranty) valid = warrantyDays_->validate() && valid;
    valid = openingStock_->validate() && valid;
    return valid;
}

void ProductDetailsTab::pressSave() {
    // The name and barcode rules read what the database answered of them: a form valid now is
    // checked again once the answers are in.
    if (!readyToSave()) return;
    // The state may have changed during the wait, so the second pass repeats the whole of
    // readyToSave, including the loading test, which stops a save that is already under way from
    // being started twice.
    cubit_.whenKeysChecked(this, [this] {
        if (!readyToSave()) return;
        // The save can finish after the tab has been closed; the guarded pointer then drops the
        // answer instead of emitting from a destroyed object.
        QPointer<ProductDetailsTab> self(this);
        cubit_.saveProductEntry(isEdit_, [self](const QString& id) {
            if (self) emit self->saved(id);
        });
    });
}

// Goes through the obstacles in order and stops at the first: a running load or save, a warning
// about the entry as a whole, the basic tab, then the fields of this tab. It has visible effects,
// such as toasts, field errors and a move to the basic tab.
bool ProductDetailsTab::readyToSave() {
    const ProductEntryState& s = cubit_.state();
    if (s.status == ProductEntryStatus::loading) return false;
    // These warnings concern combinations in the state and not a single field, so they appear as
    // toasts. One is shown per attempt, and the others come up as the user corrects each in turn.
    if (const auto warning = productSaveWarning(s)) {
        auto& banners = uikit::AppBanners::of(this);
        switch (*warning) {
            case ProductSaveWarning::purchasePriceRequired:
                banners.toastPurchasePriceRequired();
                break;
            case ProductSaveWarning::serialsRequiredForWarranty:
                banners.toastSerialsOrBatchSerialsRequired();
                break;
            case ProductSaveWarning::serialCountMismatch:
                banners.toastSerialCountMismatch();
                break;
            case ProductSaveWarning::supplierRequiredForWarranty:
                banners.toastSelectSupplierForWarranty();
                break;
        }
        return false;
    }
    // Comes before this tab's own check. A failure switches to the basic tab, so errors there are
    // dealt with first.
    if (basicCheck && !basicCheck()) return false;
    return validate();
}

void ProductDetailsTab::fillFrom(const Product& p) {
    // Keeps the loaded values from returning to the cubit as edits. The barcode is not filled
    // here, since followState writes it from the state.
    const QSignalBlocker blocks[] = {QSignalBlocker(discount_), QSignalBlocker(discountAmount_), QSignalBlocker(vat_),
                                     QSignalBlocker(warrantyDays_), QSignalBlocker(minStock_)};
    // Up to 15 significant digits without trailing zeros, so 7.5 appears as "7.5" and 10 as "10".
    discount_->setText(QString::number(p.discountPercentage, 'g', 15));
    discountAmount_->setText(QString::number(p.discountAmount, 'g', 15));
    vat_->setText(uikit::formatNumberForDisplay(p.vat));
    warrantyDays_->setText(QString::number(p.warrantyDays));
    minStock_->setText(uikit::formatNumberForDisplay(p.minStockLevel));
    if (note_) {
        const QSignalBlocker block(note_);
        note_->setText(p.note);
    }
}

// Brings the tab in line with a new state. Fields the user may be typing in are touched only on a
// real change, while switches, visibility and labels are simply set each time.
void ProductDetailsTab::followState(const ProductEntryState& s) {
    const bool first = !shown_;
    if (s.product && (first || !shown_->product)) fillFrom(*s.product);
    if (!first) revalidateTakenKey(barcode_, barcodeTyped_, shown_->takenKeys.barcodes, s.takenKeys.barcodes);
    // Skipped for the first state: an empty field does not parse, so followNumber would write a
    // number into it and a new form would not start blank. Later this carries the percentage that
    // belongs to an edited amount, and the line below does the reverse.
    if (!first && shown_->discountPercentage != s.discountPercentage) followNumber(discount_, s.discountPercentage);
    if (!first && shown_->discountAmount != s.discountAmount) followNumber(discountAmount_, s.discountAmount);
    if (!first && shown_->minStockLevel != s.minStockLevel) followNumber(minStock_, s.minStockLevel);
    // Shows a barcode that came from elsewhere than this field. When the user typed it the texts
    // already match, and leaving them alone keeps the cursor in place; the block stops the write
    // from being reported as an edit.
    if (first || shown_->barcode != s.barcode)
        if (barcode_->text() != s.barcode) {
            const QSignalBlocker block(barcode_);
            barcode_->setText(s.barcode);
        }
    // An amount can be turned into a percentage only against a price above zero, so the field
    // stays disabled until the MRP is set.
    discountAmount_->setEnabled(s.mrpPrice > 0);
    vatIncluded_->setValue(s.isVatIncluded);
    vat_->setVisible(!s.isVatIncluded);
    warranty_->setValue(s.hasWarranty);
    warrantyDays_->setVisible(s.hasWarranty);
    // A supplier is asked for only when the product has a warranty and its stock is managed;
    // switching either off hides the box but leaves the choice in the state.
    supplierBox_->setVisible(s.hasWarranty && s.isManageStock);
    static_cast<QPushButton*>(supplier_)->setText(uikit::tr2(kSelectSupplier));
    supplierName_->setText(s.supplier ? s.supplier->partyName : QString());
    // Due 500 and advance 200 give a receivable of 300 in the positive colour; due 200 and advance
    // 500 give a payable of 300 in the danger colour. Equal sums, or no supplier, hide the line.
    if (s.supplier && std::abs(s.supplier->totalDue - s.supplier->totalAdvance) > 0) {
        const bool receivable = s.supplier->totalDue > s.supplier->totalAdvance;
        supplierBalance_->setText(uikit::tr2(receivable ? kReceivable : kPayable) + QStringLiteral(" = ") +
                                  uikit::formatTakaAmount(std::abs(s.supplier->totalDue - s.supplier->totalAdvance),
                                                          uikit::currentLocale()));
        supplierBalance_->setStyleSheet(QStringLiteral("color: %1;").arg(
            uikit::css(receivable ? uikit::colors::positive : uikit::colors::danger)));
        supplierBalance_->show();
    } else {
        supplierBalance_->hide();
    }
    // The picture is read from disk only when its path changes, not at each keystroke that alters
    // the state.
    if (image_ && (first || shown_->imagePath != s.imagePath)) {
        const QPixmap picture(s.imagePath);
        // A null pixmap covers a file that is missing or cannot be decoded; the label then shows
        // its placeholder text. A good picture is scaled to cover the 120 by 120 box: one of 240
        // by 480 becomes 120 by 240, and the label cuts off the excess.
        if (!s.imagePath.isEmpty() && !picture.isNull())
            image_->setPixmap(picture.scaled(image_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        else {
            image_->setPixmap(QPixmap());
            image_->setText(uikit::tr2(kImage));
        }
    }
    // Loading means a save in progress for a new entry, or for an edit that already has its
    // product. While an edit is still fetching its product, the button page stays selected.
    saveStack_->setCurrentIndex(s.status == ProductEntryStatus::loading && (!isEdit_ || s.product) ? 1 : 0);
    shown_ = s;
}

// ---------------------------------------------------------------- page

ProductEntryPage::ProductEntryPage(MakeCubit makeCubit, Setup setup, ProductEntryHooks hooks, QWidget* parent)
    : QWidget(parent),
      makeCubit_(std::move(makeCubit)),
      setup_(std::move(setup)),
      hooks_(std::move(hooks)),
      // An editor must not land on an empty form after its update.
      closesAfterSave_(setup_.pop || setup_.productId.has_value()) {
    setObjectName(QStringLiteral("productEntryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    startForm(setup_.productId);
}

// Puts a fresh form with its own cubit into the page, so nothing typed before carries over. A
// product id makes it an edit, and nullopt a new entry.
void ProductEntryPage::startForm(const std::optional<QString>& productId) {
    // The old form is hidden at once but deleted only when control is back in the event loop, so
    // events still pending for it do not meet a destroyed object.
    if (form_) {
        layout()->removeWidget(form_);
        form_->hide();
        form_->deleteLater();
    }
    form_ = new ProductEntryForm(makeCubit_(productId), productId.has_value(), hooks_, this);
    layout()->addWidget(form_);
    connect(form_, &ProductEntryForm::saved, this, &ProductEntryPage::afterSave);
    connect(form_, &ProductEntryForm::backRequested, this, [this] {
        if (setup_.back) setup_.back();
    });
}

// An edit, or a page opened to return a result, hands the saved id to the close callback.
// Otherwise the page stays open for the next product.
void ProductEntryPage::afterSave(const QString& productId) {
    if (closesAfterSave_) {
        if (setup_.close) setup_.close(productId);
        return;
    }
    // This slot runs inside the saved signal of the form about to be replaced, so the change waits
    // until that signal has returned.
    QTimer::singleShot(0, this, [this] { startForm(std::nullopt); });
}

}  // namespace products
