/*
 * Builds the form for one sale line and keeps it in step with the cubit in both directions. What
 * the cashier types or picks goes to the cubit as calls; the resulting state comes back through
 * follow(), which writes it into the widgets. shown_ keeps the last state followed, so steps that
 * must happen once, such as opening the serial sheet or emptying the editor, are found by
 * comparing two states. The lists shown in the drop-downs are kept here too, because a choice
 * comes back as a row number into them. An add from the button, Enter, a shortcut or the serial
 * sheet ends in submit(), which validates before the cubit is asked to take the line.
 */
#include "sales/ui/sale_line_editor.h"

#include "catalogue/data/unit_models.h"
#include "sales/state/sale_amount_expression.h"
#include "sales/state/sale_entry_operations.h"
#include "sales/state/sale_line_rules.h"
#include "sales/state/sale_line_texts.h"
#include "sales/ui/barcode_reader_input.h"
#include "sales/ui/serial_number_picker.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/shared_routines.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/entry_rule.h"
#include "vouchers/entry/ui/busy_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace sales {

namespace {
inline constexpr uikit::Tx kOverInvoicing{"Enable Over Invoicing", "ওভার ইনভয়েসিং চালু করুন"};

// The number a field's text means, for comparing with a state member.
QString shownNumber(const QString& text) {
    // The text is parsed and formatted again, so two spellings of one number compare equal. Text
    // that is no number gives an empty string.
    const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed());
    return value ? uikit::formatNumberForDisplay(*value) : QString();
}

// A drop-down moves the focus to the next field after its choice: the wanted field takes it after that.
void focusAfterChoice(QWidget* next) {
    // The zero timer runs once the current event is done, and with the field as its context the
    // call is dropped if the field is destroyed first. Visibility is tested at that later moment,
    // since the choice itself may have hidden the field.
    QTimer::singleShot(0, next, [next] {
        if (next->isVisible()) next->setFocus();
    });
}

QLabel* smallGrey(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(uikit::css(uikit::colors::secondaryText)));
    return label;
}
// A summary row's grey note, centred, and its figure.
void addNoteAndValue(QHBoxLayout* row, QWidget* parent, QLabel*& note, const QString& noteName, QLabel*& value,
                     const QString& valueName) {
    // The labels go back through the reference parameters, so the call itself fills the caller's
    // members. The note takes the spare width and the figure stays at the right edge.
    note = smallGrey(parent);
    note->setObjectName(noteName);
    row->addWidget(note, 1, Qt::AlignCenter);
    value = new QLabel(parent);
    value->setObjectName(valueName);
    row->addWidget(value);
}
}  // namespace

SaleLineEditor::SaleLineEditor(SaleEntryCubit& cubit, SaleLineEditorFlags flags, QWidget* parent)
    : QWidget(parent),
      cubit_(cubit),
      flags_(flags) {
    setObjectName(QStringLiteral("saleLineEditor"));
    // The widgets must exist before the subscription: follow() uses nearly all of them without a
    // null check.
    build();
    watch_ = cubit_.subscribe([this](const SaleEntryState& s) { follow(s); });
    // The first pass, with shown_ still empty: lists and texts are filled, but nothing that needs
    // an earlier state to compare with, such as the serial sheet or a reset, is set off.
    follow(cubit_.state());
    // The texts made from the state (the serial count, the add button) follow a change of language.
    connect(&uikit::LanguageController::instance(), &uikit::LanguageController::languageChanged, this,
            [this] { follow(cubit_.state()); });
}

QPushButton* SaleLineEditor::submitButton() const { return submit_; }

// Chooses by the same flag as focusScanTarget(); the two must go on naming the same field.
QWidget* SaleLineEditor::scanTarget() const {
    return flags_.barcodeReader ? static_cast<QWidget*>(codeField_->lineEdit())
                                : static_cast<QWidget*>(productPicker_->lineEdit());
}

void SaleLineEditor::focusScanTarget() {
    if (flags_.barcodeReader)
        codeField_->lineEdit()->setFocus();
    else
        productPicker_->focusWithoutList();
}

// An empty code adds the edited line once a product is chosen (or on its way); any other is scanned.
void SaleLineEditor::onCodeEntered(const QString& code) {
    // With an empty code: a chosen product leads to submit(); stock still loading also leads
    // there, where the add is put off; with neither, the empty code goes through lookup() like any
    // other.
    if (!code.isEmpty() || (cubit_.state().lineProduct.id.isEmpty() && !cubit_.state().isLoadingLineStock)) {
        lookup(code, LineCodeMode::codeField);
        // The focus returns at once, without waiting for the lookup's outcome, so the next scan
        // lands in the code field.
        codeField_->lineEdit()->setFocus();
    } else {
        submit();
    }
}

// Called once, from the constructor. Visibility that depends on flags_ is settled here, while most
// of what depends on the state is left to follow(). Validators that need the state read it when
// they run, so they judge the line as it is then.
void SaleLineEditor::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    codeField_ = new BarcodeReaderInput([this](const QString& code) { onCodeEntered(code); }, this);
    column->addWidget(codeField_);

    auto* body = new QHBoxLayout;
    column->addLayout(body, 1);
    // Three columns: row 0 holds the pickers, the price and the toggle, row 1 the overwrite price,
    // row 2 quantity and unit, row 3 the note, row 4 discount and VAT, row 5 batch and serials.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    body->addLayout(form, 2);
    auto* summary = new QVBoxLayout;
    body->addLayout(summary, 1);

    // Item pickers, price and over-invoicing.
    productPicker_ = new uikit::SearchableDropdown(texts::productLabel, this);
    productPicker_->setObjectName(QStringLiteral("lineProductPicker"));
    productPicker_->setEmptyText(texts::noProductFound);
    productPicker_->setValidator([](const QString& text) { return validateProductRequired(text); });
    // Rows are drawn on demand from products_ by row number, so that list has to match the entries
    // the picker holds.
    productPicker_->setRowText([this](int entry) {
        const stock::ProductStockItem& p = products_[size_t(entry)];
        QString text = p.item.name + QStringLiteral("  ·  ") + uikit::formatNumberOnScreen(p.currentStock) +
                       QStringLiteral(" ") + p.unitShortName;
        if (flags_.showSalesPrice)
            text += QStringLiteral("  ·  ") + uikit::formatTakaAmount(p.item.mrpPrice, uikit::currentLocale());
        return text;
    });
    // The database answers each typed text with a page of products (one search at a time).
    productPicker_->setSearch([this](const QString& text) {
        // The answer may come after the editor is gone, hence the guarded pointer. The text
        // travels with it so that the answer stays tied to the words it was asked for.
        QPointer<SaleLineEditor> self(this);
        cubit_.searchLineProducts(text, [self, text](const QList<stock::ProductStockItem>& products) {
            if (self) self->showProducts(text, products);
        });
    });
    servicePicker_ = new uikit::SearchableDropdown(texts::serviceLabel, this);
    servicePicker_->setObjectName(QStringLiteral("lineServicePicker"));
    servicePicker_->setEmptyText(texts::noProductFound);
    // Judged by the service in the state and not by the text in the field: a name typed without
    // any service chosen is refused.
    servicePicker_->setValidator([this](const QString&) -> uikit::ValidationResult {
        const std::optional<catalogue::Service>& s = cubit_.state().lineService;
        if (!s || s->name.trimmed().isEmpty()) return uikit::tr2(texts::serviceRequired);
        return std::nullopt;
    });
    // Both pickers share one grid cell; follow() shows the one that fits the line type and hides
    // the other.
    auto* pickers = new QVBoxLayout;
    pickers->addWidget(productPicker_);
    pickers->addWidget(servicePicker_);
    form->addLayout(pickers, 0, 0);

    auto* priceBox = new QVBoxLayout;
    priceField_ = new uikit::LabeledTextField(texts::priceLabel, {.keyboard = uikit::KeyboardType::number}, this);
    priceField_->setObjectName(QStringLiteral("linePriceField"));
    uikit::selectAllOnFocus(priceField_->lineEdit());
    priceField_->setValidator([this](const QString& text) { return validateLinePrice(text, cubit_.state()); });
    minimumSale_ = smallGrey(this);
    minimumSale_->setObjectName(QStringLiteral("lineMinimumSale"));
    priceBox->addWidget(priceField_);
    priceBox->addWidget(minimumSale_);
    form->addLayout(priceBox, 0, 1);
    // Without the flag there is no check box at all, so later uses of overInvoice_ test it for
    // null.
    if (flags_.overInvoice) {
        overInvoice_ = new QCheckBox(this);
        uikit::bindText(overInvoice_, kOverInvoicing);
        overInvoice_->setObjectName(QStringLiteral("lineOverInvoiceToggle"));
        form->addWidget(overInvoice_, 0, 2);
        // It has to be clicked and not toggled: follow() calls setChecked(), which emits toggled,
        // and listening to that would send the state's own change back as another toggle.
        connect(overInvoice_, &QCheckBox::clicked, this, [this] { cubit_.toggleOverwritePrice(); });
    }
    overwriteField_ =
        new uikit::LabeledTextField(texts::overwritePriceLabel, {.keyboard = uikit::KeyboardType::number}, this);
    overwriteField_->setObjectName(QStringLiteral("lineOverwritePriceField"));
    overwriteField_->setValidator([this](const QString& text) -> uikit::ValidationResult {
        // A hidden overwrite price passes. follow() checks a field with an error again, so a
        // message left from before the field was hidden goes away here.
        if (!cubit_.state().showOverwritePrice) return std::nullopt;
        return validateOverwritePrice(text, cubit_.state());
    });
    form->addWidget(overwriteField_, 1, 0, 1, 3);

    // Quantity and unit, note, discount and VAT.
    quantityField_ = new uikit::LabeledTextField(texts::quantityLabel, {.keyboard = uikit::KeyboardType::number}, this);
    quantityField_->setObjectName(QStringLiteral("lineQuantityField"));
    uikit::selectAllOnFocus(quantityField_->lineEdit());
    quantityField_->setValidator([this](const QString& text) { return validateLineQuantity(text, cubit_.state()); });
    unitField_ = new uikit::SearchableDropdown(texts::unitLabel, this);
    unitField_->setObjectName(QStringLiteral("lineUnitField"));
    unitField_->setValidator([this](const QString&) { return validateLineUnit(cubit_.state()); });
    form->addWidget(quantityField_, 2, 0);
    form->addWidget(unitField_, 2, 1, 1, 2);
    noteField_ = new uikit::LabeledTextField(texts::noteLabel, this);
    noteField_->setObjectName(QStringLiteral("lineNoteField"));
    // Hidden and not left out, so the tab order, the clearing and the connections below need no
    // null checks. The discount pair and the VAT field are treated the same way.
    noteField_->setVisible(flags_.itemWiseNote);
    form->addWidget(noteField_, 3, 0, 1, 3);
    auto* discountVat = new QHBoxLayout;
    discountFields_ = new uikit::LineEditorFields(this);
    discountFields_->setObjectName(QStringLiteral("lineDiscountFields"));
    discountFields_->setVisible(flags_.itemWiseDiscount);
    vatField_ = new uikit::LabeledTextField(texts::vatLabel, {.keyboard = uikit::KeyboardType::number}, this);
    vatField_->setObjectName(QStringLiteral("lineVatField"));
    vatField_->setValidator([](const QString& text) { return validateLineVat(text); });
    vatField_->setVisible(flags_.itemWiseVat);
    discountVat->addWidget(discountFields_, 2);
    discountVat->addWidget(vatField_, 1);
    form->addLayout(discountVat, 4, 0, 1, 3);

    // Batch and serials (product lines).
    batchRow_ = new QWidget(this);
    auto* batchLine = new QHBoxLayout(batchRow_);
    batchLine->setContentsMargins(0, 0, 0, 0);
    batchPicker_ = new uikit::LabeledChoiceField(texts::selectBatchNumber, {}, -1, batchRow_);
    batchPicker_->setObjectName(QStringLiteral("lineBatchPicker"));
    // The row number is ignored: the check asks the state, which knows the batch even when the
    // combo is left empty for unbatched stock.
    batchPicker_->setItemValidator([this](int) { return validateLineBatch(cubit_.state()); });
    serialCount_ = new QLabel(batchRow_);
    serialCount_->setObjectName(QStringLiteral("lineSerialCount"));
    serialAdd_ = new QPushButton(QStringLiteral("+"), batchRow_);
    serialAdd_->setObjectName(QStringLiteral("lineSerialAdd"));
    serialAdd_->setFixedSize(32, 32);
    // The theme's button padding leaves no room for the "+" in 32 px.
    serialAdd_->setStyleSheet(QStringLiteral("QPushButton { padding: 0; }"));
    batchLine->addWidget(batchPicker_, 1);
    batchLine->addWidget(serialCount_);
    batchLine->addWidget(serialAdd_);
    form->addWidget(batchRow_, 5, 0, 1, 3);

    // The summary column.
    typeSwitch_ = new QWidget(this);
    auto* segments = new QHBoxLayout(typeSwitch_);
    segments->setContentsMargins(0, 0, 0, 0);
    productSegment_ = new QPushButton(typeSwitch_);
    uikit::bindText(productSegment_, texts::productLabel);
    productSegment_->setObjectName(QStringLiteral("lineTypeProduct"));
    serviceSegment_ = new QPushButton(typeSwitch_);
    uikit::bindText(serviceSegment_, texts::serviceLabel);
    serviceSegment_->setObjectName(QStringLiteral("lineTypeService"));
    for (QPushButton* b : {productSegment_, serviceSegment_}) {
        b->setCheckable(true);
        // The segment not chosen stands back.
        b->setStyleSheet(QStringLiteral("QPushButton:!checked { background: %1; color: %2; }")
                             .arg(uikit::css(uikit::colors::softFill), uikit::css(uikit::colors::primary)));
        segments->addWidget(b);
    }
    // Read once, while building; follow() does not revisit it.
    typeSwitch_->setVisible(cubit_.state().serviceSales);
    summary->addWidget(typeSwitch_);
    auto* subRow = new QHBoxLayout;
    subRow->addWidget(uikit::boundLabel(texts::subTotal, QStringLiteral(": "), this));
    addNoteAndValue(subRow, this, subTotalNote_, QStringLiteral("lineSubTotalNote"), subTotal_,
                    QStringLiteral("lineSubTotal"));
    summary->addLayout(subRow);
    // The row is a widget of its own, so that label and figure can be hidden together; the VAT row
    // is made the same way.
    discountRow_ = new QWidget(this);
    auto* dRow = new QHBoxLayout(discountRow_);
    dRow->setContentsMargins(0, 0, 0, 0);
    dRow->addWidget(uikit::boundLabel(texts::discountLabel, QStringLiteral(":"), discountRow_));
    dRow->addStretch();
    discountValue_ = new QLabel(discountRow_);
    discountValue_->setObjectName(QStringLiteral("lineDiscountValue"));
    dRow->addWidget(discountValue_);
    summary->addWidget(discountRow_);
    vatRow_ = new QWidget(this);
    auto* vRow = new QHBoxLayout(vatRow_);
    vRow->setContentsMargins(0, 0, 0, 0);
    vRow->addWidget(uikit::boundLabel(texts::vatColon, QString(), vatRow_));
    addNoteAndValue(vRow, vatRow_, vatNote_, QStringLiteral("lineVatNote"), vatValue_, QStringLiteral("lineVatValue"));
    summary->addWidget(vatRow_);
    vouchers::entry::addRule(summary, this);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(uikit::boundLabel(texts::totalPrice, QStringLiteral(": "), this));
    totalRow->addStretch();
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lineTotalPrice"));
    total_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    totalRow->addWidget(total_);
    summary->addLayout(totalRow);
    submit_ = new uikit::PrimaryButton(
        texts::addProduct, [this] { submit(); }, this);
    submit_->setObjectName(QStringLiteral("lineSubmitButton"));
    submit_->setFixedHeight(40);
    busy_ = vouchers::entry::busyBar(this, QStringLiteral("lineSubmitting"));
    // The bar has the button's height and refreshSummary() shows one or the other, so the column
    // does not jump when they change places.
    busy_->setFixedHeight(40);
    busy_->hide();
    summary->addWidget(submit_);
    summary->addWidget(busy_);
    reset_ = new QPushButton(this);
    uikit::bindText(reset_, texts::resetLine);
    reset_->setObjectName(QStringLiteral("lineResetButton"));
    reset_->setFlat(true);
    summary->addWidget(reset_);
    summary->addStretch();

    // Wiring.
    connect(productPicker_, &uikit::SearchableDropdown::chosen, this, [this](int entry) {
        // A row number outside the list is ignored, so an index that no longer fits products_
        // cannot read past its end. The service, unit and batch handlers check theirs likewise.
        if (entry < 0 || entry >= int(products_.size())) return;
        cubit_.selectLineProduct(products_[size_t(entry)]);
        focusAfterChoice(quantityField_->lineEdit());
    });
    connect(productPicker_, &uikit::SearchableDropdown::submitted, this, [this](const QString& text) {
        // Blank text does nothing here, unlike Enter in the code field, which can add the line.
        if (text.trimmed().isEmpty()) return;
        // Text submitted in the picker takes the same road as a scanned code, marked as coming
        // from the picker so that the cubit can tell them apart.
        lookup(text.trimmed(), LineCodeMode::picker);
        focusScanTarget();
    });
    connect(servicePicker_, &uikit::SearchableDropdown::chosen, this, [this](int entry) {
        if (entry < 0 || entry >= int(shownServices_.size())) return;
        cubit_.selectLineService(shownServices_[size_t(entry)]);
        focusAfterChoice(quantityField_->lineEdit());
    });
    connect(unitField_, &uikit::SearchableDropdown::chosen, this, [this](int entry) {
        if (entry < 0 || entry >= int(shownUnits_.size())) return;
        cubit_.selectLineUnit(shownUnits_[size_t(entry)]);
        // With item-wise discount switched off the percent field is hidden, and focusAfterChoice()
        // then leaves the focus where the drop-down put it.
        focusAfterChoice(discountFields_->percentField()->lineEdit());
    });
    // The fields report the cashier's edits only (textEdited): the state's figures written back
    // into them never come round again as typing.
    connect(priceField_, &uikit::LabeledTextField::textEdited, this, [this](const QString& text) {
        // An emptied or unreadable price counts as 0, so the totals follow the field and do not
        // keep an older figure.
        cubit_.updateLineFields({.price = uikit::parseAmountText(text, cubit_.state().decimalPoint).value_or(0)});
    });
    connect(priceField_, &uikit::LabeledTextField::submitted, this,
            [this](const QString&) { quantityField_->lineEdit()->setFocus(); });
    connect(overwriteField_, &uikit::LabeledTextField::textEdited, this, [this](const QString& text) {
        // Unlike the price, text that does not parse leaves the state's figure as it was.
        if (const std::optional<double> v = uikit::parseAmountText(text, cubit_.state().decimalPoint))
            cubit_.updateLineFields({.overwritePrice = *v});
    });
    connect(quantityField_, &uikit::LabeledTextField::textEdited, this, [this](const QString& text) {
        std::optional<double> q = uikit::parseAmountText(text, cubit_.state().decimalPoint);
        // Text that is no plain number is tried as an amount expression. If that gives nothing
        // either, the quantity becomes 0 on the next line.
        if (!q) q = applyAmountExpression(text).amount;
        cubit_.updateLineFields({.quantity = q.value_or(0)});
    });
    connect(noteField_, &uikit::LabeledTextField::textEdited, this,
            [this](const QString& text) { cubit_.updateLineFields({.note = text}); });
    connect(vatField_, &uikit::LabeledTextField::textEdited, this,
            [this](const QString& text) { cubit_.updateLineFields({.vat = uikit::parseAmountText(text).value_or(0)}); });
    connect(discountFields_, &uikit::LineEditorFields::percentChanged, this, [this](const QString& text) {
        // The discount pair is parsed with a fixed 6 where price and quantity pass the state's
        // decimalPoint, so the shop's setting does not govern these two figures.
        cubit_.updateLineFields({.discountPercentage = uikit::parseAmountText(text, 6).value_or(0)});
    });
    connect(discountFields_, &uikit::LineEditorFields::amountChanged, this, [this](const QString& text) {
        cubit_.updateLineFields({.discountAmount = uikit::parseAmountText(text, 6).value_or(0)});
    });
    // Enter in these fields means the line is ready, and enterFlow() decides what is still to be
    // asked. The price is not among them: its Enter goes on to the quantity.
    for (uikit::LabeledTextField* f :
         {quantityField_, noteField_, vatField_, discountFields_->percentField(), discountFields_->amountField()})
        connect(f, &uikit::LabeledTextField::submitted, this, [this](const QString&) { enterFlow(); });
    connect(batchPicker_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        // applying_ is set while refreshBatches() refills the combo; without this test the signals
        // of that refill could be taken for the cashier's choice.
        if (applying_ || index < 0 || index >= int(shownBatches_.size())) return;
        cubit_.selectLineBatch(shownBatches_[size_t(index)]);
    });
    connect(serialAdd_, &QPushButton::clicked, this, [this] { openLineSerialPicker(); });
    // The type is changed before the focus is moved, because the picker of the other type is
    // hidden until follow() has seen the new type.
    connect(productSegment_, &QPushButton::clicked, this, [this] {
        cubit_.changeLineType(SaleLineType::product);
        productPicker_->lineEdit()->setFocus();
    });
    connect(serviceSegment_, &QPushButton::clicked, this, [this] {
        cubit_.changeLineType(SaleLineType::service);
        servicePicker_->lineEdit()->setFocus();
    });
    connect(reset_, &QPushButton::clicked, this, [this] { reset(); });
    // Tab walks the form as it reads: the item, price, quantity and unit, the line's extras, then
    // the add and reset buttons (fields not shown are passed over).
    std::vector<QWidget*> order{codeField_->lineEdit(), productPicker_->lineEdit(), servicePicker_->lineEdit(),
                                priceField_->lineEdit()};
    // Present only with the over-invoicing flag, so it is added between the price and the
    // overwrite price by hand.
    if (overInvoice_) order.push_back(overInvoice_);
    for (QWidget* w : std::initializer_list<QWidget*>{
             overwriteField_->lineEdit(), quantityField_->lineEdit(), unitField_->lineEdit(), noteField_->lineEdit(),
             discountFields_->percentField()->lineEdit(), discountFields_->amountField()->lineEdit(),
             vatField_->lineEdit(), batchPicker_->comboBox(), serialAdd_, productSegment_, serviceSegment_, submit_,
             reset_})
        order.push_back(w);
    // setTabOrder() only puts its second widget after its first, so the chain has to be laid pair
    // by pair from the front.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // Qt tells the main Return key from the Enter of the number pad, so both need a shortcut. The
    // context limits them to a focus inside this editor: pressed in the cart or the panel they do
    // nothing here.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { submit(); });
    }
}

// Takes one page of search results. Entries and products are built in the same order and handed
// over together, because the row text and the chosen handler look up products_ by the entry's
// number. Sorting or filtering one without the other would pick the wrong product.
void SaleLineEditor::showProducts(const QString& text, const QList<stock::ProductStockItem>& products) {
    std::vector<uikit::DropdownEntry> entries;
    entries.reserve(size_t(products.size()));
    for (const stock::ProductStockItem& p : products) entries.push_back({p.item.name, p.item.barcode, true});
    uikit::takeSearchAnswer(*productPicker_, text, std::move(entries), products_,
                            std::vector<stock::ProductStockItem>(products.begin(), products.end()));
}

void SaleLineEditor::refreshUnits(const SaleEntryState& state) {
    // follow() runs on every state, so an unchanged list is left alone and the drop-down is not
    // refilled while in use.
    if (state.lineUnits == shownUnits_) return;
    shownUnits_ = state.lineUnits;
    std::vector<uikit::DropdownEntry> entries;
    for (const catalogue::Unit& u : shownUnits_) entries.push_back({u.name, QString(), true});
    unitField_->setEntries(std::move(entries));
    // Copied into the row callback, which runs later, when the state passed here may be gone.
    const catalogue::Unit base = state.lineBaseUnit;
    unitField_->setRowText([this, base](int entry) {
        return catalogue::unitConversionLabel(shownUnits_[size_t(entry)], base.id, base.name);
    });
}

// Refills the combo when the batches changed, then marks the state's batch in it. applying_ has to
// span both and be taken back at the end: a return in between would leave the combo deaf to the
// cashier.
void SaleLineEditor::refreshBatches(const SaleEntryState& state) {
    QComboBox* combo = batchPicker_->comboBox();
    const bool listChanged = state.lineBatches != shownBatches_;
    applying_ = true;
    if (listChanged) {
        shownBatches_ = state.lineBatches;
        combo->clear();
        // Only unbatched stock: nothing to choose.
        const bool onlyUnbatched = shownBatches_.size() == 1 && shownBatches_.front().batchNo.isEmpty();
        // shownBatches_ still holds the single unbatched entry while the combo stays empty, so the
        // two sizes differ in this case alone.
        if (!onlyUnbatched) {
            const QString unit = state.lineProduct.unit ? state.lineProduct.unit->shortName : QString();
            for (const products::BatchStock& b : shownBatches_)
                combo->addItem(b.batchNo + QStringLiteral(" (") + uikit::formatNumberOnScreen(b.currentStock) +
                               QStringLiteral(" ") + unit + QStringLiteral(")"));
        }
    }
    // -1 means no batch marked. The count test keeps it so for the emptied combo, where row 0 does
    // not exist. If two batches carried the same number, the later one would be marked, as the
    // loop runs to its end.
    int index = -1;
    if (state.lineBatch && combo->count() > 0)
        for (size_t i = 0; i < shownBatches_.size(); ++i)
            if (shownBatches_[i].batchNo == state.lineBatch->batchNo) index = int(i);
    // Also undoes the combo's own choice: a QComboBox can make the first item added to it current,
    // which would show a batch the state does not have.
    if (combo->currentIndex() != index) combo->setCurrentIndex(index);
    applying_ = false;
}

// Writes a state's figure into a field without disturbing the cashier. A text that already means
// the value is kept as typed: with "5.0" in the field and 5 in the state nothing is written, so
// the caret stays too. With skipWhenFocused a half-typed number is not replaced under the
// cashier's hands.
void SaleLineEditor::followNumber(uikit::LabeledTextField* field, double value, bool skipWhenFocused) {
    if (skipWhenFocused && field->lineEdit()->hasFocus()) return;
    const QString wanted = uikit::formatNumberForDisplay(value);
    if (shownNumber(field->text()) == wanted) return;
    // An empty field stays empty for 0, so its hint is not covered by a zero nobody typed.
    field->setText(value == 0 && field->text().isEmpty() ? QString() : wanted);
}

// Brings the widgets in line with a new state, then acts on what changed since the last one. The
// writing comes first, so that the checks and the serial sheet meet fields that are up to date.
// Steps that ask the cubit for more, an add or a reset, are put off by a zero timer, since they
// would change the state while it is still being followed.
void SaleLineEditor::follow(const SaleEntryState& state) {
    // A copy, taken before shown_ is overwritten. shown_ is set before any widget is touched, so a
    // follow() started from within this one compares with the newest state.
    const std::optional<SaleEntryState> before = shown_;
    shown_ = state;
    const bool product = state.lineType == SaleLineType::product;
    productPicker_->setVisible(product);
    servicePicker_->setVisible(!product);
    unitField_->setVisible(product);
    batchRow_->setVisible(product);
    productSegment_->setChecked(product);
    serviceSegment_->setChecked(!product);
    overwriteField_->setVisible(state.showOverwritePrice);
    if (overInvoice_) overInvoice_->setChecked(state.showOverwritePrice);
    const bool always = state.lineAutovalidateMode == LineValidationMode::always;
    // The casts give the list one element type, without which the loop's braces would not compile.
    for (uikit::OutlinedField* f :
         {static_cast<uikit::OutlinedField*>(priceField_), static_cast<uikit::OutlinedField*>(overwriteField_),
          static_cast<uikit::OutlinedField*>(quantityField_), static_cast<uikit::OutlinedField*>(vatField_)})
        f->setAutovalidate(always);

    if (!before || before->services != state.services) {
        shownServices_ = state.services;
        std::vector<uikit::DropdownEntry> entries;
        for (const catalogue::Service& s : shownServices_)
            entries.push_back({s.name, s.name + QStringLiteral(" ") + s.code.value_or(QString()), true});
        servicePicker_->setEntries(std::move(entries));
        servicePicker_->setRowText([this](int entry) {
            const catalogue::Service& s = shownServices_[size_t(entry)];
            return s.name + QStringLiteral("  ·  ") + uikit::textOrNA(s.code) + QStringLiteral("  ·  ") +
                   uikit::formatNumberOnScreen(s.charge);
        });
    }
    refreshUnits(state);
    refreshBatches(state);

    if (!before || before->lineProduct.id != state.lineProduct.id) {
        // A line left without a product keeps the picker's text here, which may be a search being
        // typed; reset() is what clears it.
        if (!state.lineProduct.id.isEmpty()) productPicker_->field()->setText(state.lineProduct.name);
        if (state.lineProduct.vat > 0) vatField_->setText(uikit::formatNumberForDisplay(state.lineProduct.vat));
    }
    if (state.lineService && !state.lineService->id.isEmpty() &&
        (!before || !before->lineService || before->lineService->id != state.lineService->id)) {
        // Written only when another service comes, so a price edited afterwards is not put back to
        // the service's charge by the next state.
        servicePicker_->field()->setText(state.lineService->name);
        priceField_->setText(uikit::formatNumberForDisplay(state.lineService->charge));
    }
    if ((!before || before->lineUnit.id != state.lineUnit.id) && !state.lineUnit.id.isEmpty())
        unitField_->field()->setText(state.lineUnit.name);
    // Setting an equal text would still move the caret, and each typed letter comes back through
    // the state.
    if (noteField_->text() != state.lineNote) noteField_->setText(state.lineNote);

    followNumber(priceField_, state.lineSalePrice, true);
    // Chosen serials set the quantity: three serials show 3 whatever lineQuantity says. With the
    // focus in the field the second branch is taken, and its skip leaves the typed text alone.
    if (!state.chosenSerials.empty() && !quantityField_->lineEdit()->hasFocus())
        followNumber(quantityField_, double(state.chosenSerials.size()));
    else
        followNumber(quantityField_, state.lineQuantity, true);
    followNumber(vatField_, state.lineVat, true);
    // The pair reports only what the cashier types, never the texts it is given here.
    discountFields_->setState(state.lineDiscountPercentage, state.lineDiscountAmount, lineGrossAmount(state));

    // Shown only when a minimum is set. The figure has one decimal, so 95 reads 95.0 in the digits
    // of the screen's language.
    minimumSale_->setVisible(state.lineMinSalePrice > 0);
    minimumSale_->setText(uikit::tr2(texts::minimumSale) + uikit::inScreenDigits(QString::number(state.lineMinSalePrice, 'f', 1)));

    // Serials are counted for the line's batch; without any, the count turns grey and the add
    // button is disabled.
    const bool serialsHere = !serialsOfLineBatch(state).empty();
    const QString tone = serialsHere ? uikit::css(uikit::colors::onSurface) : uikit::css(uikit::colors::disabledGrey);
    serialCount_->setText(uikit::tr2(texts::productSerialNumber) + QStringLiteral(": ") +
                          uikit::formatCountOnScreen(state.chosenSerials.size()));
    serialCount_->setStyleSheet(QStringLiteral("color: %1;").arg(tone));
    serialAdd_->setEnabled(serialsHere);
    refreshSummary(state);
    // A message given on a passing state (the batch or unit still on its way) goes once they come;
    // a refused key's word stays until the next edit.
    for (uikit::OutlinedField* f :
         {static_cast<uikit::OutlinedField*>(priceField_), static_cast<uikit::OutlinedField*>(overwriteField_),
          static_cast<uikit::OutlinedField*>(quantityField_), static_cast<uikit::OutlinedField*>(vatField_)})
        if (f->errorText() && !f->showsRefusal()) f->validate();

    // A chosen batch with serials in stock opens the serial sheet.
    const bool batchChanged = before && before->lineBatch != state.lineBatch;
    if (batchChanged && state.lineBatch && serialsHere)
        openLineSerialPicker();
    else if (before && before->availableSerials != state.availableSerials && state.lineBatch && serialsHere &&
             before->availableSerials.empty() && state.chosenSerials.empty())
        openLineSerialPicker();

    // Holds only on the state where loading ends, and only if submit() was called meanwhile. The
    // wish is dropped before the outcome is looked at, so a failed read does not carry it over to
    // the next product.
    if (submitWhenLoaded_ && before && before->isLoadingLineStock && !state.isLoadingLineStock) {
        // Added now, with the stock that came; a failed read adds nothing.
        submitWhenLoaded_ = false;
        QPointer<SaleLineEditor> self(this);
        if (!state.lineProduct.id.isEmpty())
            QTimer::singleShot(0, this, [self] {
                if (self) self->submit();
            });
    }

    // A line went into the cart (or was written back): the editor starts again, unless a scan
    // that carted it has put the next product into the line already.
    if (before && before->lastChangedLine != state.lastChangedLine && state.lastChangedLine) {
        QPointer<SaleLineEditor> self(this);
        // A line without a product id gives an empty text, which differs from any product now in
        // the editor.
        const QString added = state.lastChangedLine->productId.value_or(QString());
        QTimer::singleShot(0, this, [self, added] {
            if (!self) return;
            // Read when the timer fires and not before, so a product put in by the same scan is
            // seen. Say A was carted: if the line now holds B, B is kept and shown; if it holds A
            // or nothing, or a cart line is being edited, the editor is reset.
            const QString now = self->cubit_.state().lineProduct.id;
            if (!now.isEmpty() && now != added && !self->cubit_.state().isEditingLine)
                self->showLineAfresh();
            else
                self->reset();
        });
    }
}

// Shows the line's figures. The amounts come from the shared line rules and are only formatted
// here, so a change in how a line is reckoned belongs there.
void SaleLineEditor::refreshSummary(const SaleEntryState& state) {
    const QLocale locale = uikit::currentLocale();
    const int d = state.decimalPoint;
    const bool product = state.lineType == SaleLineType::product;
    const QString quantity = uikit::formatNumberOnScreen(state.lineQuantity);
    const QString price = uikit::formatTakaAmount(state.lineSalePrice, locale, d);
    subTotalNote_->setText(
        product ? QStringLiteral("(") + quantity + QStringLiteral(" ") + uikit::textOrNA(state.lineUnit.name) +
                      QStringLiteral(" * ") + price + QStringLiteral(")")
                : QStringLiteral("(") + quantity + QStringLiteral(" * ") + price + QStringLiteral(")"));
    subTotal_->setText(uikit::formatTakaAmount(lineGrossAmount(state), locale, d));
    // Both rows appear from 1 upward: a discount of 0.5 leaves its row hidden. For VAT it is the
    // percentage that is measured, not the amount.
    discountRow_->setVisible(state.lineDiscountAmount >= 1);
    discountValue_->setText(QStringLiteral("-") + uikit::formatTakaAmount(state.lineDiscountAmount, locale));
    vatRow_->setVisible(state.lineVat >= 1);
    vatNote_->setText(QStringLiteral("(") + uikit::formatNumberOnScreen(state.lineVat) + QStringLiteral("%)"));
    vatValue_->setText(QStringLiteral("+") + uikit::formatTakaAmount(workingLineVat(state), locale));
    total_->setText(uikit::formatTakaAmount(workingLineTotal(state), locale, d));
    // Loading stock counts as busy as well. The button is hidden then, but the shortcuts and Enter
    // still reach submit(), which handles both cases itself.
    const bool busy = state.isSubmittingLine || state.isLoadingLineStock;
    submit_->setVisible(!busy);
    busy_->setVisible(busy);
    submit_->setText(
        uikit::tr2(state.isEditingLine ? texts::updateLine : (product ? texts::addProduct : texts::addService)));
}

bool SaleLineEditor::validateForm() {
    const bool product = cubit_.state().lineType == SaleLineType::product;
    bool ok = true;
    if (product) {
        // validate() stands before "&& ok" so that it runs even after a failure: each field
        // checked shows its own message in one go. Turned round, the first failure would silence
        // the rest.
        ok = productPicker_->validate() && ok;
        ok = unitField_->validate() && ok;
        ok = batchPicker_->validate() && ok;
    } else {
        ok = servicePicker_->validate() && ok;
    }
    ok = priceField_->validate() && ok;
    ok = quantityField_->validate() && ok;
    // A hidden field is not checked: its error would stop the line with no message to be seen. The
    // overwrite price below follows the same rule.
    if (flags_.itemWiseVat) ok = vatField_->validate() && ok;
    if (cubit_.state().showOverwritePrice) ok = overwriteField_->validate() && ok;
    return ok;
}

void SaleLineEditor::submit() {
    // A second Enter while the line is on its way is ignored, so it is not added twice.
    if (cubit_.state().isSubmittingLine) return;
    // The picked product's stock is still on its way: the line is added once it is here.
    if (cubit_.state().isLoadingLineStock) {
        // follow() calls submit() again when loading ends. Several presses in between set the same
        // flag and still lead to one add.
        submitWhenLoaded_ = true;
        return;
    }
    submitWhenLoaded_ = false;
    if (!validateForm()) {
        // The cubit is told too, because the validation mode that follow() hands to the fields is
        // part of its state.
        cubit_.markLineFormInvalid();
        return;
    }
    cubit_.submitSaleLine();
}

// Enter in a form field goes to whatever the line still needs. A numbered batch sends the focus to
// the batch combo and adds nothing; a product with serials but no numbered batch opens the sheet;
// otherwise the line is submitted. An unbatched entry has an empty number and so passes the first
// test.
void SaleLineEditor::enterFlow() {
    const SaleEntryState& s = cubit_.state();
    if (s.lineBatch && !s.lineBatch->batchNo.isEmpty()) {
        batchPicker_->comboBox()->setFocus();
        return;
    }
    if (s.lineType == SaleLineType::product && !serialsOfLineBatch(s).empty()) {
        openLineSerialPicker();
        return;
    }
    submit();
}

// Hands a code to the cubit and returns before the outcome is known. Just the two "already added"
// outcomes are told here; a product that was found arrives through the state and follow().
void SaleLineEditor::lookup(const QString& code, LineCodeMode mode) {
    // The outcome comes once the code's reads are in.
    QPointer<SaleLineEditor> self(this);
    cubit_.lookupLineCode(code, mode, [self](LineCodeOutcome outcome) {
        if (!self) return;
        if (outcome == LineCodeOutcome::productAlreadyAdded) uikit::AppBanners::of(self).toastProductAlreadyAdded();
        if (outcome == LineCodeOutcome::serialAlreadyAdded) uikit::AppBanners::of(self).toastSerialAlreadyAdded();
    });
}

void SaleLineEditor::openLineSerialPicker() {
    // One sheet at a time: follow() and Enter can both ask for it, and a second one would cover
    // the first with the same serials.
    if (serialSheet_ && !serialSheet_->isClosed()) return;
    QPointer<SaleLineEditor> self(this);
    serialSheet_ = showLineSerialPicker(cubit_, this, [self] {
        if (self) self->submit();
    });
}

// Empties the texts only; the state is not touched, as setText() is not reported as typing. The
// quantity is not among them: the callers bring it back from the state.
void SaleLineEditor::clearLineEditorFields() {
    for (uikit::LabeledTextField* f : {priceField_, overwriteField_, vatField_, noteField_,
                                       discountFields_->percentField(), discountFields_->amountField()})
        f->setText(QString());
    unitField_->field()->setText(QString());
    productPicker_->field()->setText(QString());
    servicePicker_->field()->setText(QString());
}

// Gives up the line in the editor, along with an add still waiting for stock. The texts are
// cleared before the cubit's calls, so that what follow() writes for the emptied line stays;
// cleared afterwards, it would be wiped.
void SaleLineEditor::reset() {
    submitWhenLoaded_ = false;
    clearLineEditorFields();
    cubit_.cancelLineEdit();
    cubit_.selectLineProduct(std::nullopt);
    // The field keeps its text while it has the focus; the emptied editor shows the new quantity.
    followNumber(quantityField_, cubit_.state().lineQuantity, false);
    // An emptied editor is not a failed one: its next edit or add checks the fields again.
    clearFieldErrors();
    focusScanTarget();
}

// The lighter counterpart of reset(), for a line the cubit has already filled with the next
// product: the widgets are redrawn and the cubit is left alone.
void SaleLineEditor::showLineAfresh() {
    // An add asked for meanwhile still comes once the codes after it are in.
    clearLineEditorFields();
    clearFieldErrors();
    // With no earlier state follow() takes the product, service and unit as new and writes their
    // names back into the fields just cleared. It also sets off no second reset and opens no
    // sheet, since those need a state to compare with.
    shown_.reset();
    follow(cubit_.state());
    focusScanTarget();
}

// Covers the fields given a validator in build(), so one that gains a validator there belongs in
// this list too. The drop-downs keep their error in their inner field.
void SaleLineEditor::clearFieldErrors() {
    for (uikit::OutlinedField* f :
         {static_cast<uikit::OutlinedField*>(priceField_), static_cast<uikit::OutlinedField*>(overwriteField_),
          static_cast<uikit::OutlinedField*>(quantityField_), static_cast<uikit::OutlinedField*>(vatField_),
          static_cast<uikit::OutlinedField*>(productPicker_->field()),
          static_cast<uikit::OutlinedField*>(servicePicker_->field()),
          static_cast<uikit::OutlinedField*>(unitField_->field()), static_cast<uikit::OutlinedField*>(batchPicker_)})
        f->clearError();
}

// Empties the line but carries its quantity and note over to the next one. Values and texts are
// both read first, because reset() clears them. The texts are kept apart from the values since a
// typed expression or spelling can differ from the formatted number; they are written last, over
// what follow() put there for the update.
void SaleLineEditor::resetKeepingQuantityAndNote() {
    const double quantity = cubit_.state().lineQuantity;
    const QString note = cubit_.state().lineNote;
    const QString quantityText = quantityField_->text();
    const QString noteText = noteField_->text();
    reset();
    cubit_.updateLineFields({.quantity = quantity, .note = note});
    quantityField_->setText(quantityText);
    noteField_->setText(noteText);
}

}  // namespace sales
