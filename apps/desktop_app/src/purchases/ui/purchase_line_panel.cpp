/*
 * Edits one line of a purchase: the constructor lays out the fields and wires each edit into the
 * entry's state object, and render() writes the resulting state back into the widgets. What is
 * typed goes out through updatePurchaseLineEditor() and comes back through the state watch, so the
 * state, not the widgets, holds the line. The rendering_ flag breaks the loop between the two
 * directions. The lists of shown products and units mirror the pickers, because a choice arrives
 * as a row index. Button, Enter and Ctrl+Enter all end in submit().
 */
#include "purchases/ui/purchase_line_panel.h"

#include "purchases/ui/purchase_ui_texts.h"
#include "purchases/ui/purchase_batch_details_section.h"
#include "purchases/ui/purchase_serial_editor_sheet.h"

#include "catalogue/data/unit_models.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/entry_fields.h"
#include "vouchers/entry/ui/entry_state_follow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace purchases {

namespace {

using vouchers::entry::entryAmountField;
using vouchers::entry::entryAmountOf;

}  // namespace

PurchaseLinePanel::PurchaseLinePanel(PurchaseEntryCubit& cubit, PurchaseLinePanelFlags flags, QWidget* parent)
    : QWidget(parent), cubit_(cubit), alive_(&cubit) {
    setObjectName(QStringLiteral("purchaseLinePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    product_ = new uikit::SearchableDropdown(texts::productLabel, this);
    product_->setObjectName(QStringLiteral("purchaseLineProduct"));
    // The database answers each typed text with a page of products (one search at a time).
    product_->setSearch([this](const QString& text) {
        // The answer may come after the panel is gone, so it is dropped unless the guarded pointer
        // still holds. The searched text travels with it, so that showProducts() can tell which
        // typing it belongs to.
        QPointer<PurchaseLinePanel> self(this);
        cubit_.searchProducts(text, [self, text](const QList<stock::ProductStockItem>& items) {
            if (self) self->showProducts(text, items);
        });
    });
    column->addWidget(product_);

    auto* row1 = new QHBoxLayout;
    quantity_ = entryAmountField(texts::quantityLabel, QStringLiteral("purchaseLineQuantity"), this);
    unit_ = new uikit::LabeledDropdownField(texts::unitLabel, {}, -1, this);
    unit_->setObjectName(QStringLiteral("purchaseLineUnit"));
    row1->addWidget(quantity_, 1);
    row1->addWidget(unit_, 1);
    column->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    price_ = entryAmountField(texts::purchasePriceLabel, QStringLiteral("purchaseLinePrice"), this);
    mrp_ = entryAmountField(texts::mrpLabel, QStringLiteral("purchaseLineMrp"), this);
    salePrice_ = entryAmountField(texts::minSalePriceLabel, QStringLiteral("purchaseLineSalePrice"), this);
    row2->addWidget(price_, 1);
    row2->addWidget(mrp_, 1);
    row2->addWidget(salePrice_, 1);
    column->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    discountPercent_ =
        entryAmountField(texts::lineDiscountPercentLabel, QStringLiteral("purchaseLineDiscountPercent"), this);
    discountAmount_ =
        entryAmountField(texts::lineDiscountAmountLabel, QStringLiteral("purchaseLineDiscountAmount"), this);
    row3->addWidget(discountPercent_, 1);
    row3->addWidget(discountAmount_, 1);
    column->addLayout(row3);
    // Hidden discount fields still exist, so render() and clearLinePanelFields() can write to them
    // without asking for the flag.
    discountPercent_->setVisible(flags.itemWiseDiscount);
    discountAmount_->setVisible(flags.itemWiseDiscount);

    serials_ = new PurchaseSerialSection(cubit_, this);
    column->addWidget(serials_);
    batch_ = new PurchaseBatchDetailsSection(cubit_, this);
    column->addWidget(batch_);
    subTotal_ = new QLabel(this);
    subTotal_->setObjectName(QStringLiteral("purchaseLineSubTotal"));
    subTotal_->setFont(uikit::appFont(14, 600));
    column->addWidget(subTotal_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("purchaseLineProblem"));
    problem_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::error)));
    problem_->hide();
    column->addWidget(problem_);
    submit_ = new uikit::PrimaryButton(texts::addProduct, [this] { submit(); }, this);
    submit_->setObjectName(QStringLiteral("purchaseLineSubmit"));
    column->addWidget(submit_);
    column->addStretch(1);

    connect(product_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index counts rows of shownItems_, the answer now listed, and is checked because no
        // choice may be reported as well.
        if (index >= 0 && index < shownItems_.size()) {
            cubit_.loadScannedProduct(shownItems_.at(index));
            quantity_->lineEdit()->setFocus();
        }
    });
    connect(product_, &uikit::SearchableDropdown::submitted, this,
            [this](const QString& text) {
                // The barcode lookup can finish after the panel has closed, hence a guarded
                // pointer to the field instead of a captured `this`.
                QPointer<QLineEdit> quantity = quantity_->lineEdit();
                cubit_.findProductByBarcode(text.trimmed(), [quantity] {
                    if (quantity) quantity->setFocus();
                });
            });
    connect(product_, &uikit::SearchableDropdown::typedTextChanged, this, [this](const QString& text) {
        // Emptying the product by hand drops the loaded line. A clear done by render() must not
        // count as that, so the flag is tested.
        if (text.isEmpty() && !rendering_) cubit_.loadPurchaseProductLine(std::nullopt);
    });
    connect(unit_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        // render() may append a unit that is not in shownUnits_. With three units it sits at index
        // 3, fails this range check and so changes nothing when chosen.
        if (!rendering_ && index >= 0 && index < shownUnits_.size()) cubit_.changePurchaseLineUnit(shownUnits_.at(index));
    });
    // Each field's `change` builds a PurchaseLineFieldChange with just its own member named and
    // the others left at their defaults, so a keystroke reports one field. Text set by render() is
    // not reported.
    auto typed = [this](uikit::LabeledTextField* field, auto change) {
        connect(field, &uikit::LabeledTextField::textChanged, this, [this, change](const QString& text) {
            if (!rendering_) cubit_.updatePurchaseLineEditor(change(entryAmountOf(text)));
        });
    };
    typed(quantity_, [](double v) { return PurchaseLineFieldChange{.quantity = v}; });
    typed(price_, [](double v) { return PurchaseLineFieldChange{.unitPrice = v}; });
    typed(mrp_, [](double v) { return PurchaseLineFieldChange{.mrp = v}; });
    typed(salePrice_, [](double v) { return PurchaseLineFieldChange{.salePrice = v}; });
    typed(discountPercent_, [](double v) { return PurchaseLineFieldChange{.discountPercentage = v}; });
    typed(discountAmount_, [](double v) { return PurchaseLineFieldChange{.discountAmount = v}; });
    // Enter walks the fields as a keyed bill does; Enter in the discount amount adds the line.
    // Without the discount fields Enter in the minimum sale price adds the line.
    QList<uikit::LabeledTextField*> chain{quantity_, price_, mrp_, salePrice_};
    if (flags.itemWiseDiscount) chain << discountPercent_ << discountAmount_;
    // Links each field to the next: six fields give five links, four give three. The last field
    // gets no link here, as its Enter submits the line.
    for (int i = 0; i + 1 < chain.size(); ++i)
        connect(chain[i], &uikit::LabeledTextField::submitted, this,
                [next = chain[i + 1]] { next->lineEdit()->setFocus(); });
    connect(chain.last(), &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    // Ctrl+Enter anywhere in the editor adds the line, as its button does.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        // With this context the keys work only while the focus is inside the panel, so they do not
        // fire from other parts of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { submit(); });
    }

    // Set up last, because render() touches nearly every widget made above.
    stateWatch_ = vouchers::followEntryState(this, cubit_, alive_, [this](const PurchaseEntryState& s) { render(s); });
}

// Rewriting the text on each state change would move the caret and drop what is half typed. If the
// field holds "12.50" and that reads as 12.5, a state value of 12.5 leaves it alone; a value of 13
// replaces it. Called from render() only, so the new text is not sent back as an edit.
void PurchaseLinePanel::followNumber(uikit::LabeledTextField* field, double value) {
    // A field being typed in keeps its text while it reads as the same number.
    if (entryAmountOf(field->text()) == value) return;
    field->setText(uikit::formatNumberForDisplay(value));
}

// Runs inside render(), so the emptied fields do not come back as edits. The quantity is left out
// since render() writes it from the state even with no product.
void PurchaseLinePanel::clearLinePanelFields() {
    for (uikit::LabeledTextField* f : {price_, mrp_, salePrice_, discountAmount_}) f->setText(QString());
    product_->lineEdit()->clear();
}

void PurchaseLinePanel::showProducts(const QString& text, const QList<stock::ProductStockItem>& items) {
    std::vector<uikit::DropdownEntry> entries;
    entries.reserve(size_t(items.size()));
    for (const stock::ProductStockItem& item : items) entries.push_back({item.item.name, item.item.barcode, true});
    uikit::takeSearchAnswer(*product_, text, std::move(entries), shownItems_, items);
}

// rendering_ must stay true from the first to the last statement. A return added in between would
// leave it set, and later typing would no longer reach the state.
void PurchaseLinePanel::render(const PurchaseEntryState& s) {
    rendering_ = true;
    // The product text is written only when the product changes, so that other state changes do
    // not overwrite a search being typed.
    if (shownProductId_ != s.editorProduct.id) {
        shownProductId_ = s.editorProduct.id;
        if (shownProductId_.isEmpty())
            clearLinePanelFields();
        else if (product_->lineEdit()->text() != s.editorProduct.name)
            product_->lineEdit()->setText(s.editorProduct.name);
    }
    if (shownUnits_ != s.editorUnits || shownUnitId_ != s.editorUnit.id) {
        shownUnits_ = s.editorUnits;
        shownUnitId_ = s.editorUnit.id;
        // Clearing and refilling the box changes its current index. Blocked signals keep those
        // steps from being taken for a unit chosen by the user.
        const QSignalBlocker block(unit_->comboBox());
        unit_->comboBox()->clear();
        int selected = -1;
        for (int i = 0; i < shownUnits_.size(); ++i) {
            // "1 Box = 12.00 Piece": each choice against the product's own unit.
            unit_->comboBox()->addItem(catalogue::unitConversionLabel(
                shownUnits_.at(i), s.editorProduct.unitId,
                s.editorProduct.unit ? std::optional(s.editorProduct.unit->name) : std::nullopt));
            if (shownUnits_.at(i).id == s.editorUnit.id) selected = i;
        }
        // The line's unit may be missing from the product's units. Its name is then appended, so
        // that the box shows it instead of standing empty.
        if (selected < 0 && !s.editorUnit.name.isEmpty()) {
            unit_->comboBox()->addItem(s.editorUnit.name);
            selected = unit_->comboBox()->count() - 1;
        }
        unit_->comboBox()->setCurrentIndex(selected);
    }
    if (!s.editorProduct.id.isEmpty()) {
        followNumber(quantity_, s.editorQuantity);
        followNumber(price_, s.editorPrice);
        followNumber(mrp_, s.editorMrp);
        followNumber(salePrice_, s.editorSalePrice);
        followNumber(discountPercent_, s.editorDiscountPercentage);
        followNumber(discountAmount_, s.editorDiscount);
    } else if (!quantity_->lineEdit()->hasFocus()) {
        // Without a product only the quantity follows the state, and not while it has the focus,
        // so a quantity typed before the product is kept.
        quantity_->setText(uikit::formatNumberForDisplay(s.editorQuantity));
    }
    const QLocale locale = uikit::currentLocale();
    if (s.editorProduct.id.isEmpty()) {
        subTotal_->setText(uikit::tr2(texts::subTotal) + QStringLiteral(": "));
    } else {
        // The discount is taken off before rounding. An amount of 250 less 12.5 is 237.5, which
        // shows as 238 with no decimal places.
        const double amount =
            uikit::roundHalfAwayFromZero(s.purchaseLineEditorAmount() - s.editorDiscount, s.decimalPlaces);
        // All values go into one arg() call, which fills the places in a single pass, so a "%1"
        // inside a unit name is not replaced.
        subTotal_->setText(QStringLiteral("%1: (%2 %3 * %4) %5")
                               .arg(uikit::tr2(texts::subTotal), uikit::formatNumberOnScreen(s.editorQuantity),
                                    s.editorUnit.name, uikit::formatAmountUpTo6(locale, s.editorPrice),
                                    uikit::formatTakaAmount(amount, locale, s.decimalPlaces)));
    }
    // The problem is asked for only once lineValidation is on, so a fresh line does not open with
    // an error.
    const auto problem = s.lineValidation ? cubit_.purchaseLineProblem() : std::nullopt;
    problem_->setVisible(problem.has_value());
    problem_->setText(problem.value_or(QString()));
    submit_->setText(uikit::tr2(s.editingLine ? texts::updateLine : texts::addProduct));
    rendering_ = false;
}

void PurchaseLinePanel::submit() {
    // Read before the add, which may itself end the editing. After an update, or when the line is
    // refused, the focus stays where it is.
    const bool isNew = !cubit_.state().editingLine;
    // The batch fields show their own messages; the state's checks stop the line as well.
    batch_->validate();
    // A date that does not read would be lost on the line: it is refused under its field.
    if (!batch_->datesValid()) return;
    // The caret goes back to the product for the next line; its list waits for the typing.
    if (cubit_.addPurchaseLineFromDialog() && isNew) product_->focusWithoutList();
}

}  // namespace purchases
