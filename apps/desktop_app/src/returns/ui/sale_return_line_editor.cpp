#include "returns/ui/sale_return_line_editor.h"

#include "returns/ui/return_serial_sheet.h"
#include "returns/ui/sale_return_ui_texts.h"

#include "catalogue/data/unit_models.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace returns {

LineEditorAmounts lineEditorAmounts(double quantity, double price, double vatPercent, double discountAmount) {
    LineEditorAmounts a;
    a.subTotal = price > 0 && quantity > 0 ? price * quantity : price;
    a.vatAmount = a.subTotal > 0 && vatPercent > 0 && vatPercent <= 100 ? vatPercent / 100 * a.subTotal : 0;
    a.total = a.subTotal + a.vatAmount - discountAmount;
    return a;
}

DiscountPair recomputeLineDiscount(DiscountPair current, double subTotal, std::optional<double> percent,
                                   bool baseChanged, std::optional<double> amount) {
    DiscountPair next = current;
    if (percent || baseChanged) {
        if (subTotal > 0) {
            const double p = percent.value_or(current.percent);
            next.amount = p > 0 && p <= 100 ? p / 100 * subTotal : 0;
            next.percent = p;
        } else {
            next.percent = 0;
        }
    } else if (amount) {
        if (subTotal > 0) {
            next.amount = *amount;
            next.percent = *amount > 0 && *amount <= subTotal ? *amount / subTotal * 100 : 0;
        } else {
            next.amount = 0;
        }
    }
    return next;
}

namespace {

std::optional<double> numberIn(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return uikit::parseAmountText(t, 2);
}

uikit::LabeledTextField* numberField(uikit::Tx label, const QString& name, QWidget* parent) {
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::number;
    auto* field = new uikit::LabeledTextField(label, options, parent);
    field->setObjectName(name);
    uikit::applyAmountInputRule(field, uikit::AmountInputRule{.decimals = 6});
    return field;
}

QLabel* editorLine(QWidget* parent, const QString& name, int size = 13, int weight = 500) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(uikit::appFont(size, weight));
    return label;
}

double rateOf(const std::optional<catalogue::Unit>& unit) {
    return unit && unit->conversionRate > 0 ? unit->conversionRate : 1.0;
}

QString serialsOf(const sales::Sale& sale) {
    QStringList serials;
    for (const sales::SaleLine& l : sale.lines.value_or(std::vector<sales::SaleLine>{}))
        for (const sales::SaleProductSerial& s : l.productSerials.value_or(std::vector<sales::SaleProductSerial>{}))
            serials << s.serialNo;
    return serials.join(QLatin1Char(' '));
}

}  // namespace

SaleReturnLineEditor::SaleReturnLineEditor(SaleReturnEntryCubit& cubit, QWidget* parent)
    : QWidget(parent), cubit_(cubit), alive_(&cubit) {
    setObjectName(QStringLiteral("saleReturnLineEditor"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    columns->addLayout(left, 2);
    columns->addLayout(right, 1);

    auto* modeRow = new QHBoxLayout;
    mode_ = new QCheckBox(this);
    mode_->setObjectName(QStringLiteral("saleReturnWithInvoice"));
    modeHint_ = editorLine(this, QStringLiteral("saleReturnInvoiceHint"));
    uikit::bindText(modeHint_, texts::selectInvoiceHint);
    invoice_ = new uikit::SearchableDropdown(texts::selectSaleInvoice, this);
    invoice_->setObjectName(QStringLiteral("saleReturnInvoice"));
    invoice_->setRowText([this](int i) {
        if (i < 0 || i >= int(shownSales_.size())) return QString();
        const sales::Sale& sale = shownSales_[size_t(i)];
        return sale.customer ? sale.invoiceNo + QStringLiteral("  ·  ") + sale.customer->partyName : sale.invoiceNo;
    });
    modeRow->addWidget(mode_);
    modeRow->addWidget(modeHint_);
    modeRow->addWidget(invoice_, 1);
    left->addLayout(modeRow);

    auto* productRow = new QHBoxLayout;
    soldLine_ = new uikit::SearchableDropdown(texts::selectProduct, this);
    soldLine_->setObjectName(QStringLiteral("saleReturnSoldLine"));
    product_ = new uikit::SearchableDropdown(texts::productLabel, this);
    product_->setObjectName(QStringLiteral("saleReturnProduct"));
    product_->setEmptyText(texts::noProductFound);
    price_ = numberField(texts::priceLabel, QStringLiteral("saleReturnLinePrice"), this);
    productRow->addWidget(soldLine_, 2);
    productRow->addWidget(product_, 2);
    productRow->addWidget(price_, 1);
    left->addLayout(productRow);

    auto* quantityRow = new QHBoxLayout;
    quantity_ = numberField(texts::quantityLabel, QStringLiteral("saleReturnLineQuantity"), this);
    unit_ = new uikit::LabeledDropdownField(texts::unitLabel, {}, -1, this);
    unit_->setObjectName(QStringLiteral("saleReturnLineUnit"));
    quantityRow->addWidget(quantity_, 1);
    quantityRow->addWidget(unit_, 1);
    left->addLayout(quantityRow);

    auto* discountRow = new QHBoxLayout;
    discount_ = new uikit::LineEditorFields(this);
    discount_->setObjectName(QStringLiteral("saleReturnLineDiscount"));
    vat_ = numberField(texts::vatLabel, QStringLiteral("saleReturnLineVat"), this);
    discountRow->addWidget(discount_, 2);
    discountRow->addWidget(vat_, 1);
    left->addLayout(discountRow);
    left->addStretch(1);

    auto* serialRow = new QHBoxLayout;
    serialLabel_ = editorLine(this, QStringLiteral("saleReturnSerialLabel"));
    serialCount_ = editorLine(this, QStringLiteral("saleReturnSerialCount"));
    serialAdd_ = new QToolButton(this);
    serialAdd_->setObjectName(QStringLiteral("saleReturnSerialAdd"));
    serialAdd_->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 20));
    serialAdd_->setAutoRaise(true);
    serialRow->addWidget(serialLabel_);
    serialRow->addWidget(serialCount_);
    serialRow->addStretch(1);
    serialRow->addWidget(serialAdd_);
    right->addLayout(serialRow);
    subTotal_ = editorLine(this, QStringLiteral("saleReturnLineSubTotal"));
    discountLine_ = editorLine(this, QStringLiteral("saleReturnLineDiscountLine"));
    vatLine_ = editorLine(this, QStringLiteral("saleReturnLineVatLine"));
    for (QLabel* l : {subTotal_, discountLine_, vatLine_}) {
        l->setWordWrap(true);
        right->addWidget(l);
    }
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    right->addWidget(rule);
    total_ = editorLine(this, QStringLiteral("saleReturnLineTotal"), 14, 600);
    right->addWidget(total_);
    right->addStretch(1);
    submit_ = new uikit::PrimaryButton(texts::addProduct, [this] { submit(); }, this);
    submit_->setObjectName(QStringLiteral("saleReturnLineSubmit"));
    submit_->setMinimumHeight(40);
    right->addWidget(submit_);

    quantity_->setValidator([](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return uikit::tr2(texts::quantityRequired);
        const auto v = uikit::parseAmountText(text.trimmed(), 6);
        if (!v) return uikit::tr2(texts::invalidQuantity);
        if (*v <= 0) return uikit::tr2(texts::quantityAboveZero);
        return std::nullopt;
    });
    price_->setValidator([](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return uikit::tr2(texts::priceRequired);
        const auto v = uikit::parseAmountText(text.trimmed(), 6);
        if (!v) return uikit::tr2(texts::invalidPrice);
        if (*v <= 0) return uikit::tr2(texts::priceAboveZero);
        return std::nullopt;
    });
    vat_->setValidator([this](const QString& text) -> std::optional<QString> {
        if (text.isEmpty()) return std::nullopt;
        const auto v = uikit::parseAmountText(text.trimmed(), 6);
        if (!v) return uikit::tr2(texts::invalidVat);
        if (*v < 0) return uikit::tr2(texts::vatNegative);
        if (*v > price()) return uikit::tr2(texts::vatAbovePrice);
        return std::nullopt;
    });

    connect(mode_, &QCheckBox::toggled, this, [this](bool on) {
        if (!rendering_) cubit_.setWithInvoice(on);
    });
    connect(invoice_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownSales_.size())) return;
        clearFields();
        cubit_.chooseSaleInvoice(shownSales_[size_t(index)]);
        QPointer<QLineEdit> next = soldLine_->lineEdit();
        if (next) next->setFocus();
    });
    connect(soldLine_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownSoldLines_.size())) return;
        cubit_.chooseSoldLine(shownSoldLines_[size_t(index)]);
        quantity_->lineEdit()->setFocus();
    });
    connect(product_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownProducts_.size())) return;
        cubit_.chooseReturnProductItem(shownProducts_[size_t(index)]);
        quantity_->lineEdit()->setFocus();
    });
    connect(unit_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (!rendering_) chooseUnit(index);
    });
    connect(quantity_, &uikit::LabeledTextField::textChanged, this, [this](const QString&) {
        if (rendering_) return;
        discountPair_ = recomputeLineDiscount(discountPair_, lineEditorAmounts(quantity(), price(), 0, 0).subTotal,
                                              std::nullopt, true, std::nullopt);
        renderAmounts(cubit_.state());
    });
    connect(price_, &uikit::LabeledTextField::textChanged, this, [this](const QString&) {
        if (rendering_) return;
        // A typed price is the reference of later unit changes.
        referencePrice_ = price() * rate();
        discountPair_ = recomputeLineDiscount(discountPair_, lineEditorAmounts(quantity(), price(), 0, 0).subTotal,
                                              std::nullopt, true, std::nullopt);
        vat_->validate();
        renderAmounts(cubit_.state());
    });
    connect(vat_, &uikit::LabeledTextField::textChanged, this, [this](const QString&) {
        if (rendering_) return;
        vat_->validate();
        renderAmounts(cubit_.state());
    });
    connect(discount_, &uikit::LineEditorFields::percentChanged, this, [this](const QString& text) {
        if (rendering_) return;
        discountPair_ = recomputeLineDiscount(discountPair_, lineEditorAmounts(quantity(), price(), 0, 0).subTotal,
                                              numberIn(text).value_or(0), false, std::nullopt);
        renderAmounts(cubit_.state());
    });
    connect(discount_, &uikit::LineEditorFields::amountChanged, this, [this](const QString& text) {
        if (rendering_) return;
        discountPair_ = recomputeLineDiscount(discountPair_, lineEditorAmounts(quantity(), price(), 0, 0).subTotal,
                                              std::nullopt, false, numberIn(text).value_or(0));
        renderAmounts(cubit_.state());
    });
    connect(serialAdd_, &QToolButton::clicked, this, [this] { showReturnSerialSheet(cubit_, this); });
    // Enter walks the fields; Enter in the VAT adds the line.
    connect(quantity_, &uikit::LabeledTextField::submitted, this, [this] { price_->lineEdit()->setFocus(); });
    connect(price_, &uikit::LabeledTextField::submitted, this, [this] { vat_->lineEdit()->setFocus(); });
    connect(vat_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });

    stateWatch_ = cubit_.subscribe([this](const SaleReturnEntryState& s) { render(s); });
    render(cubit_.state());
    uikit::onLanguageChanged(this, [this] {
        if (alive_) render(cubit_.state());
    });
}

double SaleReturnLineEditor::quantity() const { return numberIn(quantity_->text()).value_or(0); }
double SaleReturnLineEditor::price() const { return numberIn(price_->text()).value_or(0); }
double SaleReturnLineEditor::vat() const { return numberIn(vat_->text()).value_or(0); }
double SaleReturnLineEditor::rate() const { return rateOf(unit_chosen_); }

void SaleReturnLineEditor::setNumber(uikit::LabeledTextField* field, double value) {
    field->setText(value > 0 ? uikit::formatNumberForDisplay(value) : QString());
}

void SaleReturnLineEditor::fillFromSoldLine(const sales::SaleLine& line) {
    unit_chosen_ = line.unit;
    referencePrice_ = line.price * rateOf(line.unit);
    setNumber(price_, line.price);
    quantity_->setText(uikit::formatNumberForDisplay(line.quantity));
    setNumber(vat_, line.vat.value_or(0));
    discountPair_ = {line.discountPercentage.value_or(0), line.discount.value_or(0)};
    if (line.product && soldLine_->lineEdit()->text() != line.product->name)
        soldLine_->lineEdit()->setText(line.product->name);
}

void SaleReturnLineEditor::fillFromProduct(const products::Product& product, double referencePrice) {
    unit_chosen_ = product.unit;
    referencePrice_ = referencePrice;
    setNumber(price_, referencePrice / rate());
    setNumber(vat_, product.vat);
    discountPair_ = {product.discountPercentage, product.discountAmount};
    if (product_->lineEdit()->text() != product.name) product_->lineEdit()->setText(product.name);
}

void SaleReturnLineEditor::fillFromLine(const ReturnLine& line) {
    const SaleReturnLineBase& b = baseOf(line);
    unit_chosen_ = b.unit;
    referencePrice_ = b.price * rateOf(b.unit);
    setNumber(price_, b.price);
    quantity_->setText(uikit::formatNumberForDisplay(b.quantity));
    setNumber(vat_, b.vat.value_or(0));
    discountPair_ = {b.discountPercentage.value_or(0), b.discountAmount.value_or(0)};
    const QString name = b.product ? b.product->name : QString();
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
    if (index < 0 || index >= int(shownUnits_.size())) return;
    unit_chosen_ = shownUnits_[size_t(index)];
    rendering_ = true;
    setNumber(price_, referencePrice_ / rate());
    rendering_ = false;
    discountPair_ = recomputeLineDiscount(discountPair_, lineEditorAmounts(quantity(), price(), 0, 0).subTotal,
                                          std::nullopt, true, std::nullopt);
    renderAmounts(cubit_.state());
}

void SaleReturnLineEditor::clearFields() {
    rendering_ = true;
    for (uikit::LabeledTextField* f : {price_, vat_}) {
        f->setText(QString());
        f->clearError();
    }
    quantity_->setText(uikit::formatNumberForDisplay(0));
    quantity_->clearError();
    soldLine_->lineEdit()->clear();
    product_->lineEdit()->clear();
    unit_chosen_.reset();
    referencePrice_ = 0;
    discountPair_ = {};
    shownSoldLineId_.reset();
    shownProductId_.reset();
    rendering_ = false;
}

void SaleReturnLineEditor::render(const SaleReturnEntryState& s) {
    rendering_ = true;
    const bool noLines = s.invoiceLines.empty() && s.quickLines.empty();
    mode_->setChecked(s.withInvoice);
    mode_->setEnabled(noLines);
    modeHint_->setStyleSheet(QStringLiteral("color: %1;").arg(
        uikit::css(s.withInvoice ? uikit::colors::onSurface : uikit::colors::divider)));
    invoice_->setEnabled(s.withInvoice);
    soldLine_->setVisible(s.withInvoice);
    product_->setVisible(!s.withInvoice);

    // With invoice lines, only the invoices of the same customer.
    std::vector<sales::Sale> offered;
    const std::optional<QString> customerId =
        s.selectedSale && !s.selectedSale->customerId.isEmpty() ? std::optional(s.selectedSale->customerId)
        : s.customer                                            ? std::optional(s.customer->id)
                                                                : std::nullopt;
    for (const sales::Sale& sale : s.sales)
        if (s.invoiceLines.empty() || std::optional(sale.customerId) == customerId) offered.push_back(sale);
    if (offered != shownSales_) {
        shownSales_ = offered;
        std::vector<uikit::DropdownEntry> entries;
        for (const sales::Sale& sale : shownSales_) entries.push_back({sale.invoiceNo, serialsOf(sale), true});
        invoice_->setEntries(std::move(entries));
    }
    if (s.saleLines != shownSoldLines_) {
        shownSoldLines_ = s.saleLines;
        std::vector<uikit::DropdownEntry> entries;
        for (const sales::SaleLine& l : shownSoldLines_)
            entries.push_back({l.product ? l.product->name : QString(), l.batchNo.value_or(QString()), true});
        soldLine_->setEntries(std::move(entries));
    }
    if (s.productStockItems != shownProducts_) {
        shownProducts_ = s.productStockItems;
        std::vector<uikit::DropdownEntry> entries;
        for (const stock::ProductStockItem& item : shownProducts_)
            entries.push_back({item.item.name, item.item.barcode, true});
        product_->setEntries(std::move(entries));
    }

    const std::optional<QString> editingId = s.editingLine ? std::optional(lineId(*s.editingLine)) : std::nullopt;
    if (editingId != shownEditingId_) {
        shownEditingId_ = editingId;
        if (s.editingLine) fillFromLine(*s.editingLine);
    }
    const std::optional<QString> soldId = s.selectedSaleLine ? std::optional(s.selectedSaleLine->id) : std::nullopt;
    if (soldId != shownSoldLineId_) {
        shownSoldLineId_ = soldId;
        // The line open for editing keeps its own values over those of its sold line.
        const auto* edited = s.editingLine ? std::get_if<SaleReturnLine>(&*s.editingLine) : nullptr;
        if (s.selectedSaleLine && !(edited && edited->saleDetailsId == *soldId)) fillFromSoldLine(*s.selectedSaleLine);
    }
    const std::optional<QString> productId = s.selectedProduct ? std::optional(s.selectedProduct->id) : std::nullopt;
    if (productId != shownProductId_) {
        shownProductId_ = productId;
        const bool editing = s.editingLine && std::holds_alternative<QuickSaleReturnLine>(*s.editingLine) &&
                             baseOf(*s.editingLine).productId == productId;
        if (s.selectedProduct && !editing) fillFromProduct(*s.selectedProduct, s.referencePrice);
    }

    if (s.units != shownUnits_ || unit_->comboBox()->currentIndex() < 0 ||
        (unit_chosen_ && unit_->comboBox()->currentIndex() < int(shownUnits_.size()) &&
         shownUnits_[size_t(unit_->comboBox()->currentIndex())].id != unit_chosen_->id)) {
        shownUnits_ = s.units;
        const QSignalBlocker block(unit_->comboBox());
        unit_->comboBox()->clear();
        int selected = -1;
        QString baseId;
        std::optional<QString> baseName;
        for (const catalogue::Unit& u : shownUnits_)
            if (u.conversionRate == 1) {
                baseId = u.id;
                baseName = u.name;
                break;
            }
        for (size_t i = 0; i < shownUnits_.size(); ++i) {
            unit_->comboBox()->addItem(catalogue::unitConversionLabel(shownUnits_[i], baseId, baseName));
            if (unit_chosen_ && shownUnits_[i].id == unit_chosen_->id) selected = int(i);
        }
        unit_->comboBox()->setCurrentIndex(selected);
    }

    const bool hasSerials = s.selectedSaleLine && s.selectedSaleLine->productSerials &&
                            !s.selectedSaleLine->productSerials->empty() && s.withInvoice;
    const QString serialColour = uikit::css(hasSerials ? uikit::colors::onSurface : uikit::colors::secondaryText);
    serialLabel_->setText(uikit::tr2(texts::productSerialNumber) + QStringLiteral(": "));
    serialLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(serialColour));
    serialCount_->setText(QString::number(s.returnSerials.size()));
    serialCount_->setStyleSheet(QStringLiteral("color: %1;").arg(serialColour));
    serialAdd_->setEnabled(hasSerials);
    submit_->setText(uikit::tr2(s.editingLine ? texts::update : texts::addProduct));
    rendering_ = false;
    renderAmounts(s);
}

void SaleReturnLineEditor::renderAmounts(const SaleReturnEntryState&) {
    const QLocale locale = uikit::currentLocale();
    const LineEditorAmounts a = lineEditorAmounts(quantity(), price(), vat(), discountPair_.amount);
    rendering_ = true;
    discount_->setState(discountPair_.percent, discountPair_.amount, a.subTotal);
    rendering_ = false;
    const QString unitName = unit_chosen_ ? unit_chosen_->name : QString();
    subTotal_->setText(QStringLiteral("%1: <small>(%2 %3 * %4)</small> %5")
                           .arg(uikit::tr2(texts::subTotal), uikit::formatNumberForDisplay(quantity()),
                                unitName.toHtmlEscaped(), uikit::formatTakaAmount(price(), locale),
                                uikit::formatTakaAmount(a.subTotal, locale)));
    discountLine_->setVisible(discountPair_.amount >= 1);
    discountLine_->setText(uikit::tr2(texts::discount) + QStringLiteral(": -") +
                           uikit::formatTakaAmount(discountPair_.amount, locale));
    vatLine_->setVisible(vat() >= 1);
    vatLine_->setText(uikit::tr2(texts::vatColon) + QStringLiteral("(") + uikit::formatNumberForDisplay(vat()) +
                      QStringLiteral("%) +") + uikit::formatTakaAmount(a.vatAmount, locale));
    total_->setText(uikit::tr2(texts::totalPrice) + QStringLiteral(": ") +
                    uikit::formatTakaAmount(a.total > 0 ? a.total : 0, locale));
}

void SaleReturnLineEditor::submit() {
    bool valid = true;
    for (uikit::LabeledTextField* f : {quantity_, price_, vat_}) valid = f->validate() && valid;
    if (!valid) return;
    const SaleReturnEntryState& s = cubit_.state();
    ReturnLineInput input{.quantity = quantity(),
                          .price = price(),
                          .discountAmount = discountPair_.amount,
                          .vat = vat(),
                          .serials = {}};
    const catalogue::Unit unit = unit_chosen_.value_or(catalogue::Unit{});
    const bool added = s.withInvoice ? cubit_.addInvoiceLine(input, unit) : cubit_.addQuickLine(unit, input);
    if (!added) return;
    clearFields();
    rendering_ = true;
    const QSignalBlocker block(unit_->comboBox());
    unit_->comboBox()->setCurrentIndex(-1);
    rendering_ = false;
    renderAmounts(cubit_.state());
}

}  // namespace returns
