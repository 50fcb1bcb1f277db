/*
 * Builds the editor for one sale return line and keeps it in step with the entry cubit. A
 * keystroke or a pick goes to the cubit, and the state that follows comes back to render, which
 * rewrites a field only when what it shows differs. The rendering_ flag is up while the code
 * itself fills fields, so those writes are not sent back as input. A picked row is an index into
 * one of the shown vectors, so such a vector must change together with its dropdown's entries.
 * submit checks the fields, asks the cubit to add the line, and clears them only when that
 * succeeds.
 */
#include "returns/ui/sale_return_line_editor.h"

#include "returns/ui/return_serial_sheet.h"
#include "returns/ui/sale_return_ui_texts.h"

#include "catalogue/data/unit_models.h"
#include "parties/data/party_models.h"
#include "vouchers/entry/ui/entry_fields.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/icons.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/entry_state_follow.h"

#include <QCheckBox>
#include <cmath>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace returns {

namespace {

// Quantity, price and VAT are read with 2 places, while the discount pair passes 6. Text that
// gives no number comes back empty, which the callers turn into 0.
std::optional<double> numberIn(const QString& text) { return vouchers::returnNumberIn(text, 2); }

QLabel* editorLine(QWidget* parent, const QString& name, int size = 13, int weight = 500) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(uikit::appFont(size, weight));
    return label;
}

// A figure that must be given and be above zero, with the kind's problem texts.
auto aboveZeroCheck(uikit::Tx required, uikit::Tx invalid, uikit::Tx notAboveZero) {
    // The three texts are captured by value because the field keeps this check and runs it long
    // after the call that made it has returned.
    return [required, invalid, notAboveZero](const QString& text) -> std::optional<QString> {
        // The order of the tests decides the message: blanks alone ask for the figure, text that
        // cannot be read is invalid, and a readable 0 is told that it must be above zero.
        if (text.trimmed().isEmpty()) return uikit::tr2(required);
        const auto v = uikit::parseAmountText(text.trimmed(), 6);
        if (!v) return uikit::tr2(invalid);
        if (*v <= 0) return uikit::tr2(notAboveZero);
        return std::nullopt;
    };
}

}  // namespace

QString returnPickerProductLabel(const stock::ProductStockItem& item) { return item.item.name; }

SaleReturnLineEditor::SaleReturnLineEditor(SaleReturnEntryCubit& cubit, QWidget* parent)
    : vouchers::ReturnEditorFrame({.prefix = QStringLiteral("saleReturn"),
                                   .productSerialNumber = texts::productSerialNumber,
                                   .subTotal = texts::subTotal,
                                   .discount = texts::discount,
                                   .totalPrice = texts::totalPrice,
                                   .addProduct = texts::addProduct,
                                   .update = texts::update,
                                   .wrapAll = false},
                                  parent),
      cubit_(cubit), alive_(&cubit) {
    setObjectName(QStringLiteral("saleReturnLineEditor"));

    auto* modeRow = new QHBoxLayout;
    mode_ = new QCheckBox(this);
    mode_->setObjectName(QStringLiteral("saleReturnWithInvoice"));
    modeHint_ = editorLine(this, QStringLiteral("saleReturnInvoiceHint"));
    uikit::bindText(modeHint_, texts::selectInvoiceHint);
    invoice_ = new uikit::SearchableDropdown(texts::selectSaleInvoice, this);
    invoice_->setObjectName(QStringLiteral("saleReturnInvoice"));
    invoice_->setRowText([this](int i) {
        // An index outside shownSales_ gives an empty text instead of reading past the end of the
        // vector.
        if (i < 0 || i >= int(shownSales_.size())) return QString();
        const sales::Sale& sale = shownSales_[size_t(i)];
        return sale.customer ? sale.invoiceNo + QStringLiteral("  ·  ") + parties::shownPartyName(*sale.customer)
                             : sale.invoiceNo;
    });
    modeRow->addWidget(mode_);
    modeRow->addWidget(modeHint_);
    modeRow->addWidget(invoice_, 1);
    left_->addLayout(modeRow);

    auto* productRow = new QHBoxLayout;
    // Both dropdowns share one row, and render shows exactly one of them: the sold lines of an
    // invoice, or the product search of a quick return.
    soldLine_ = new uikit::SearchableDropdown(texts::selectProduct, this);
    soldLine_->setObjectName(QStringLiteral("saleReturnSoldLine"));
    product_ = new uikit::SearchableDropdown(texts::productLabel, this);
    product_->setObjectName(QStringLiteral("saleReturnProduct"));
    product_->setEmptyText(texts::noProductFound);
    price_ = vouchers::entry::entryAmountField(texts::priceLabel, QStringLiteral("saleReturnLinePrice"), this);
    productRow->addWidget(soldLine_, 2);
    productRow->addWidget(product_, 2);
    productRow->addWidget(price_, 1);
    left_->addLayout(productRow);

    auto* quantityRow = new QHBoxLayout;
    quantity_ = vouchers::entry::entryAmountField(texts::quantityLabel, QStringLiteral("saleReturnLineQuantity"), this);
    unit_ = new uikit::LabeledDropdownField(texts::unitLabel, {}, -1, this);
    unit_->setObjectName(QStringLiteral("saleReturnLineUnit"));
    quantityRow->addWidget(quantity_, 1);
    quantityRow->addWidget(unit_, 1);
    left_->addLayout(quantityRow);

    discountRow_ = new QHBoxLayout;
    discount_ = new uikit::LineEditorFields(this);
    discount_->setObjectName(QStringLiteral("saleReturnLineDiscount"));
    vat_ = vouchers::entry::entryAmountField(texts::vatLabel, QStringLiteral("saleReturnLineVat"), this);
    discountRow_->addWidget(discount_, 2);
    discountRow_->addWidget(vat_, 1);
    left_->addLayout(discountRow_);
    // This row starts empty. It and discountRow_ are kept as members because placeVat moves the
    // VAT field between them.
    vatRow_ = new QHBoxLayout;
    left_->addLayout(vatRow_);
    left_->addStretch(1);

    addSerialRow(right_, true);
    addAmounts(true);

    quantity_->setValidator(aboveZeroCheck(texts::quantityRequired, texts::invalidQuantity, texts::quantityAboveZero));
    price_->setValidator(aboveZeroCheck(texts::priceRequired, texts::invalidPrice, texts::priceAboveZero));
    vat_->setValidator([this](const QString& text) -> std::optional<QString> {
        // VAT may be left empty, unlike quantity and price, and the state then holds it as 0.
        if (text.isEmpty()) return std::nullopt;
        const auto v = uikit::parseAmountText(text.trimmed(), 6);
        if (!v) return uikit::tr2(texts::invalidVat);
        if (*v < 0) return uikit::tr2(texts::vatNegative);
        if (*v > price()) return uikit::tr2(texts::vatAbovePrice);
        return std::nullopt;
    });

    connect(mode_, &QCheckBox::toggled, this, [this](bool on) {
        // render sets this box too, and the toggled signal fires for that as well. Without the
        // flag, drawing a state would send the mode back to the cubit.
        if (!rendering_) cubit_.setWithInvoice(on);
    });
    connect(invoice_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownSales_.size())) return;
        // The old names go before the cubit is told, so that clearing cannot wipe out what the
        // newly chosen invoice brings into the fields.
        clearFields();
        cubit_.chooseSaleInvoice(shownSales_[size_t(index)]);
        QPointer<QLineEdit> next = soldLine_->lineEdit();
        if (next) next->setFocus();
    });
    connect(soldLine_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownSoldLines_.size())) return;
        // The line is copied, because the cubit call below can lead to a render that replaces
        // shownSoldLines_ while the line is still in use.
        const sales::SaleLine line = shownSoldLines_[size_t(index)];
        const SaleReturnEntryState& s = cubit_.state();
        // The id of the line under edit goes along with the check, so that it can be told apart
        // from the other lines when its own sold line is picked again.
        const std::optional<QString> editedId = s.editingLine ? std::optional(lineId(*s.editingLine)) : std::nullopt;
        if (soldLineAlreadyAdded(s.currentLines(), line.id, editedId)) {
            uikit::AppBanners::of(window()).toastProductAlreadyAdded();
            // A refused pick only loses its text. The cubit is not told, so its chosen line stays
            // as it was.
            soldLine_->lineEdit()->clear();
            return;
        }
        cubit_.chooseSoldLine(line);
        quantity_->lineEdit()->setFocus();
    });
    // The database answers each typed text with a page of invoices, or of products.
    invoice_->setSearch([this](const QString& text) { cubit_.searchSaleInvoices(text); });
    product_->setSearch([this](const QString& text) { cubit_.searchReturnProducts(text); });
    connect(product_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownProducts_.size())) return;
        cubit_.chooseReturnProductItem(shownProducts_[size_t(index)]);
        quantity_->lineEdit()->setFocus();
    });
    connect(unit_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (!rendering_) chooseUnit(index);
    });
    connect(quantity_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // Text that is not yet a number goes to the state as 0. followNumber then finds 0 on both
        // sides and leaves the half-typed text alone.
        if (!rendering_) cubit_.updateLineFields({.quantity = numberIn(text).value_or(0)});
    });
    connect(price_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (rendering_) return;
        cubit_.updateLineFields({.price = numberIn(text).value_or(0)});
        // The VAT check compares with the price, so a new price can change its result although the
        // VAT text is the same.
        vat_->validate();
    });
    connect(vat_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (rendering_) return;
        vat_->validate();
        cubit_.updateLineFields({.vat = numberIn(text).value_or(0)});
    });
    // The section reports the cashier's edits only, never the state's values it shows.
    // Read with the places the pair lets the cashier type: "8.333" is not taken as 8.33.
    connect(discount_, &uikit::LineEditorFields::percentChanged, this, [this](const QString& text) {
        cubit_.updateLineFields({.discountPercentage = vouchers::returnNumberIn(text, 6).value_or(0)});
    });
    connect(discount_, &uikit::LineEditorFields::amountChanged, this, [this](const QString& text) {
        cubit_.updateLineFields({.discountAmount = vouchers::returnNumberIn(text, 6).value_or(0)});
    });
    // Enter walks the fields; Enter in the VAT adds the line.
    connect(quantity_, &uikit::LabeledTextField::submitted, this, [this] { price_->lineEdit()->setFocus(); });
    connect(price_, &uikit::LabeledTextField::submitted, this, [this] { vat_->lineEdit()->setFocus(); });
    connect(vat_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });

    // This has to stay the last step: the state is drawn at once, and render reaches into the
    // widgets and layouts made above.
    stateWatch_ = vouchers::followEntryState(
        this, cubit_, alive_, [this](const SaleReturnEntryState& s) { render(s); }, vouchers::DrawNow::yes);
}

void SaleReturnLineEditor::openSerials() { showReturnSerialSheet(cubit_, this); }

// An empty or unreadable price counts as 0 here, so the VAT check then refuses a VAT above 0.
double SaleReturnLineEditor::price() const { return numberIn(price_->text()).value_or(0); }

// Compares what the text means, not how it is written. With 12.5 in the state and "12.50" in the
// field, both format to the same text and the field is left alone, so the cursor does not jump
// while the cashier types.
void SaleReturnLineEditor::followNumber(uikit::LabeledTextField* field, double value, bool zeroShown) {
    const QString wanted = value > 0 || zeroShown ? uikit::formatNumberForDisplay(value) : QString();
    const std::optional<double> typed = numberIn(field->text());
    // A field emptied or typed as 0 reads as 0: it is left as typed.
    if (value == 0 && typed.value_or(0) == 0) return;
    const QString shown = typed ? uikit::formatNumberForDisplay(*typed) : QString();
    // Setting the text fires textChanged, so this method must run while rendering_ is up, as it
    // does when called from render.
    if (shown != wanted) field->setText(wanted);
}

// Fills the dropdowns from the names stored in the line under edit. The id is noted as shown at
// the same time, so when the state selects the same sold line or product, the comparison that
// follows in render finds no change and keeps the name.
void SaleReturnLineEditor::showLineNames(const ReturnLine& line) {
    const SaleReturnLineBase& b = baseOf(line);
    const QString name = b.product ? b.product->name : QString();
    // Only a line returned against an invoice carries an invoice number and a sold line. The other
    // kind is a quick line and has just its product.
    if (const auto* l = std::get_if<SaleReturnLine>(&line)) {
        invoice_->lineEdit()->setText(l->invoiceNo);
        soldLine_->lineEdit()->setText(name);
        shownSoldLineId_ = l->saleDetailsId;
    } else {
        product_->lineEdit()->setText(name);
        shownProductId_ = b.productId;
    }
}

void SaleReturnLineEditor::chooseUnit(int index) {
    // The index counts into shownUnits_, which render fills in the same order as the combo box. A
    // cleared choice arrives as -1 and is ignored.
    if (index < 0 || index >= int(shownUnits_.size())) return;
    cubit_.changeLineUnit(shownUnits_[size_t(index)]);
}

// Empties the two pickers and drops the error texts. The figures themselves are left for
// followNumber to bring in line with the state. It lowers rendering_ at the end, so it must not be
// called in the middle of render.
void SaleReturnLineEditor::clearFields() {
    rendering_ = true;
    for (uikit::LabeledTextField* f : {quantity_, price_, vat_}) f->clearError();
    soldLine_->lineEdit()->clear();
    product_->lineEdit()->clear();
    // The ids are forgotten along with the names. If they stayed, picking the same product again
    // would look unchanged to render and its name would not be written.
    shownSoldLineId_.reset();
    shownProductId_.reset();
    rendering_ = false;
}

void SaleReturnLineEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeVat();
}

void SaleReturnLineEditor::placeVat() {
    // The left column is two thirds of the editor; the discount section two thirds of its row.
    const QMargins m = layout()->contentsMargins();
    // With no margins, a spacing of 10 and a width of 910, the left column gets 600. With a row
    // spacing of 6 the discount section then gets 396, so labels 420 wide send the VAT field to
    // its own row and labels 380 wide do not.
    const int left = (width() - m.left() - m.right() - layout()->spacing()) * 2 / 3;
    const int section = (left - discountRow_->spacing()) * 2 / 3;
    // Where the field sits is read from the layout itself, so there is no separate flag that could
    // fall out of step.
    const bool wrapped = vatRow_->indexOf(vat_) >= 0;
    const bool wrap = discount_->labelsWidth() > section;
    // Leaving early when the place is already right keeps a resize from rebuilding the rows each
    // time.
    if (wrap == wrapped) return;
    (wrapped ? vatRow_ : discountRow_)->removeWidget(vat_);
    if (wrap) {
        // The VAT field keeps a third of its new row, 1 part against an empty stretch of 2, while
        // the discount section now fills its row alone.
        vatRow_->addWidget(vat_, 1);
        discountRow_->setStretch(0, 1);
        vatRow_->addStretch(2);
    } else {
        while (QLayoutItem* rest = vatRow_->takeAt(0)) delete rest;
        // The leftover stretch has just been taken out and deleted, so the next wrap starts from
        // an empty row. The discount row goes back to the 2 to 1 split set in the constructor.
        discountRow_->setStretch(0, 2);
        discountRow_->addWidget(vat_, 1);
    }
}

void SaleReturnLineEditor::render(const SaleReturnEntryState& s) {
    rendering_ = true;
    // The mode can be switched only while there are no lines of either kind, so a switch never
    // leaves lines of the other mode behind.
    const bool noLines = s.invoiceLines.empty() && s.quickLines.empty();
    mode_->setChecked(s.withInvoice);
    mode_->setEnabled(noLines);
    modeHint_->setStyleSheet(QStringLiteral("color: %1;").arg(
        uikit::css(s.withInvoice ? uikit::colors::onSurface : uikit::colors::divider)));
    invoice_->setEnabled(s.withInvoice);
    soldLine_->setVisible(s.withInvoice);
    product_->setVisible(!s.withInvoice);

    // The search answers the invoices offered (only the same customer's once there are invoice lines).
    if (s.sales != answeredSales_ || s.invoiceSearchText != answeredInvoiceText_) {
        // The answer is noted even if the dropdown turns it down, so later draws do not offer the
        // same page again.
        answeredSales_ = s.sales;
        answeredInvoiceText_ = s.invoiceSearchText;
        std::vector<uikit::DropdownEntry> entries;
        for (const sales::Sale& sale : s.sales) entries.push_back({sale.invoiceNo, QString(), true});
        // shownSales_ moves on only when the dropdown takes the entries, because a picked index is
        // looked up in it. An answer to an earlier text must not shift the rows under the ones on
        // screen.
        if (invoice_->setSearchResults(s.invoiceSearchText, std::move(entries))) shownSales_ = s.sales;
    }
    if (s.saleLines != shownSoldLines_) {
        shownSoldLines_ = s.saleLines;
        std::vector<uikit::DropdownEntry> entries;
        for (const sales::SaleLine& l : shownSoldLines_)
            entries.push_back({l.product ? l.product->name : QString(), l.batchNo.value_or(QString()), true});
        soldLine_->setEntries(std::move(entries));
    }
    if (s.pickerProducts != answeredProducts_ || s.pickerText != answeredText_) {
        answeredProducts_ = s.pickerProducts;
        answeredText_ = s.pickerText;
        std::vector<uikit::DropdownEntry> entries;
        for (const stock::ProductStockItem& item : s.pickerProducts)
            entries.push_back({returnPickerProductLabel(item), item.item.barcode, true});
        // What the list shows is kept only when it answers the text in the field.
        if (product_->setSearchResults(s.pickerText, std::move(entries))) shownProducts_ = s.pickerProducts;
    }

    const std::optional<QString> editingId = s.editingLine ? std::optional(lineId(*s.editingLine)) : std::nullopt;
    // The names are written only when another line comes under edit. Doing it at each draw would
    // overwrite a search the cashier is typing.
    if (editingId != shownEditingId_) {
        shownEditingId_ = editingId;
        if (s.editingLine) showLineNames(*s.editingLine);
    }
    const std::optional<QString> soldId = s.selectedSaleLine ? std::optional(s.selectedSaleLine->id) : std::nullopt;
    // The id decides, not the text: while a search is being typed the selected id stays the same,
    // and the typed text survives the draw.
    if (soldId != shownSoldLineId_) {
        shownSoldLineId_ = soldId;
        const QString name = s.selectedSaleLine && s.selectedSaleLine->product ? s.selectedSaleLine->product->name : QString();
        if (soldLine_->lineEdit()->text() != name) soldLine_->lineEdit()->setText(name);
    }
    const std::optional<QString> productId = s.selectedProduct ? std::optional(s.selectedProduct->id) : std::nullopt;
    if (productId != shownProductId_) {
        shownProductId_ = productId;
        const QString name = s.selectedProduct ? s.selectedProduct->name : QString();
        if (product_->lineEdit()->text() != name) product_->lineEdit()->setText(name);
    }
    // Quantity shows a 0, price and VAT do not. When the state falls back to 0, a quantity of 5
    // turns into 0 while a price of 120 becomes an empty field.
    followNumber(quantity_, s.quantity, true);
    followNumber(price_, s.linePrice, false);
    followNumber(vat_, s.lineVatPercentage, false);

    // The choices are labelled against the unit the line was sold in (the product's own unit
    // when none is known).
    const auto wantedUnit = [&]() -> int {
        for (size_t i = 0; i < shownUnits_.size(); ++i)
            if (s.selectedUnit && shownUnits_[i].id == s.selectedUnit->id) return int(i);
        // The combo box takes -1 as no choice, which covers both no selected unit and one that is
        // not in the list.
        return -1;
    };
    if (s.units != shownUnits_) {
        shownUnits_ = s.units;
        // Clearing and refilling would otherwise report index changes as if the cashier had chosen
        // a unit. Adding the first item can also make it current, so the index is put right after
        // the refill.
        const QSignalBlocker block(unit_->comboBox());
        unit_->comboBox()->clear();
        QString baseId;
        std::optional<QString> baseName;
        // The first unit with a rate of exactly 1 is the one the labels refer to. If there is
        // none, they are made with an empty id and no name.
        for (const catalogue::Unit& u : shownUnits_)
            if (u.conversionRate == 1) {
                baseId = u.id;
                baseName = u.name;
                break;
            }
        for (const catalogue::Unit& u : shownUnits_)
            unit_->comboBox()->addItem(catalogue::unitConversionLabel(u, baseId, baseName));
    }
    if (unit_->comboBox()->currentIndex() != wantedUnit()) {
        const QSignalBlocker block(unit_->comboBox());
        unit_->comboBox()->setCurrentIndex(wantedUnit());
    }

    // Serials are offered only in invoice mode and only for a sold line that has some. The
    // optional list is tested before it is read.
    const bool hasSerials = s.selectedSaleLine && s.selectedSaleLine->productSerials &&
                            !s.selectedSaleLine->productSerials->empty() && s.withInvoice;
    showSerials(hasSerials, s.returnSerials.size());
    showSubmit(s.editingLine.has_value());
    // The flag goes down first because renderAmounts raises and lowers it for its own write.
    rendering_ = false;
    renderAmounts(s);
}

void SaleReturnLineEditor::renderAmounts(const SaleReturnEntryState& s) {
    const QLocale locale = uikit::currentLocale();
    const LineEditorAmounts a = lineEditorAmounts(s);
    rendering_ = true;
    discount_->setState(s.lineDiscountPercentage, s.lineDiscountAmount, a.subTotal);
    rendering_ = false;
    showAmounts(s.quantity, s.selectedUnit ? s.selectedUnit->name : QString(), s.linePrice, a.subTotal,
                s.lineDiscountAmount, a.total);
    vatLine_->setVisible(s.lineVatPercentage >= 1);
    vatLine_->setText(uikit::tr2(texts::vatColon) + QStringLiteral("(") +
                      uikit::formatNumberOnScreen(s.lineVatPercentage) + QStringLiteral("%) +") +
                      uikit::formatTakaAmount(a.vatAmount, locale));
}

void SaleReturnLineEditor::submit() {
    bool valid = true;
    // validate stands before "&& valid" so that it runs for each field. The other way round, a bad
    // quantity would stop the price and the VAT from showing their own errors.
    for (uikit::LabeledTextField* f : {quantity_, price_, vat_}) valid = f->validate() && valid;
    if (!valid) return;
    // If the cubit refuses the line, the fields stay as they are and the cashier can correct them.
    if (!cubit_.addEditorLine()) return;
    clearFields();
}

}  // namespace returns
