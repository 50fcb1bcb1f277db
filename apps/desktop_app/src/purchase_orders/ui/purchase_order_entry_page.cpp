/*
 * Builds the purchase order entry page and the rows of its line grid. An edit in a field calls the
 * cubit, the cubit signals a changed state, and render() writes that state back into the widgets,
 * leaving a field alone while it is being typed in. Grid rows are matched to the state's lines by
 * key, so a row widget lives on for as long as its line stays in the state. Saving, submitting and
 * leaving first commit the focused grid cell, because number cells hand their typed text over with
 * a delay.
 */
#include "purchase_orders/ui/purchase_order_entry_page.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "purchase_orders/ui/purchase_order_entry_page_texts.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/grid_cells.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/scrolled_column.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace purchase_orders {

namespace {

// The grid's columns: title, width, alignment.
struct GridColumn {
    const char* title;
    // In pixels, used both for the header cell and for the cell under it in each row, so a change
    // here moves the two together.
    int width;
    Qt::Alignment alignment;
};
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// The entries stand in the order of PurchaseOrderColumn, which indexes this array. A new or moved
// column has to change here, in the enum and in the order of the addWidget calls in the row's
// constructor. The widths add up to 1090 pixels before gaps and margins, so a narrower page needs
// the grid's sideways scroll bar.
const GridColumn kColumns[] = {
    {"SL", 40, Qt::AlignCenter},        {"Item", 220, kLeft},      {"Variant", 160, kLeft},
    {"SKU", 110, Qt::AlignCenter},      {"Quantity", 90, kRight},  {"UOM", 130, kLeft},
    {"Unit Price", 100, kRight},        {"VAT %", 80, kRight},     {"Amount", 110, kRight},
    {"Actions", 50, Qt::AlignCenter},
};
enum PurchaseOrderColumn { colSl, colItem, colVariant, colSku, colQuantity, colUom, colUnitPrice, colVat, colAmount, colActions };

constexpr uikit::Tx kSmsTick{"Send Purchase Order SMS", "ক্রয় আদেশ এসএমএস পাঠান"};
const QString kDatePattern = QStringLiteral("dd/MM/yyyy");
constexpr int kHandOverMs = 300;

// Zero gives an empty text. Other values are rounded to two decimals, then trailing zeros go,
// together with a point left bare: 12.50 gives "12.5" and 3.00 gives "3". 100.00 gives "100",
// because the pattern is tied to the end of the text and the zeros before the point are not at the
// end.
QString numberText(double value) { return value == 0 ? QString() : QString::number(value, 'f', 2).remove(QRegularExpression("\\.?0+$")); }

// The milliseconds are read as local time, the same way the date picker's start day is worked out
// in buildDetails(). The day therefore depends on the time zone: 72000000 ms is 01/01/1970 in UTC
// but 02/01/1970 six hours further east.
QString dateText(qint64 ms) { return uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(ms), kDatePattern); }

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold = uikit::scaledFont(bold, 1.15);
    label->setFont(bold);
    return label;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    // The style rule below selects by this name, so the border and background apply to the card
    // itself and are not inherited by the labels and fields inside it.
    frame->setObjectName(QStringLiteral("purchaseOrderSection"));
    frame->setStyleSheet(QStringLiteral("#purchaseOrderSection { background: white; border: 1px solid %1; "
                                        "border-radius: 10px; }")
                             .arg(uikit::css(uikit::colors::cardBorder)));
    return frame;
}

// A section card's column of parts.
QVBoxLayout* cardColumn(QFrame* box) {
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 16);
    return column;
}

template <typename T, typename Text, typename Search>
std::vector<uikit::DropdownEntry> entriesOf(const QList<T>& items, Text text, Search search) {
    // Entries keep the order and count of `items`, so an index reported by the drop-down is an
    // index into the same list. The caller must keep that list next to the drop-down and replace
    // the two together.
    std::vector<uikit::DropdownEntry> entries;
    entries.reserve(size_t(items.size()));
    for (const T& item : items) entries.push_back({text(item), search(item), true});
    return entries;
}

void setTextUnlessFocused(QLineEdit* edit, const QString& text) {
    // A focused field is skipped so that a render in the middle of typing does not overwrite the
    // user's text; it catches up at the first render after the focus has left. Equal text is
    // skipped too, because setText() would move the cursor to the end.
    if (edit && !edit->hasFocus() && edit->text() != text) edit->setText(text);
}

// Names the table drop-down; a choice among `shown` writes its `name` into the field and is
// handed to `choose`.
template <class Row, class Name, class Choose>
void followChoice(QObject* context, uikit::SupplierTableDropdown* field, const QString& objectName,
                  const QString& emptyText, const QList<Row>& shown, Name name, Choose choose) {
    field->setObjectName(objectName);
    field->dropdown()->setEmptyText(emptyText);
    // `shown` is captured by reference, so that the handler sees the list as it is at the time of
    // the choice; it must outlive the field, and the callers pass members of the page. The name is
    // written here because render() does not write the supplier or brand text.
    QObject::connect(field->dropdown(), &uikit::SearchableDropdown::chosen, context,
                     [field, &shown, name, choose](int i) {
                         if (i < 0 || i >= shown.size()) return;
                         field->dropdown()->lineEdit()->setText(std::invoke(name, shown[i]));
                         choose(shown[i]);
                     });
}

}  // namespace

// ---- One grid row ----

PurchaseOrderGridRow::PurchaseOrderGridRow(PurchaseOrderEntryCubit& cubit, const QString& key, QWidget* parent)
    : QFrame(parent), cubit_(cubit), key_(key) {
    setObjectName(QStringLiteral("purchaseOrderRow"));
    auto* row = new QHBoxLayout(this);
    // The side margins of 4 and the spacing of 4 are repeated in the grid's header layout. If they
    // differ, the titles no longer stand above their cells.
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    auto fixed = [](QWidget* w, int width) {
        w->setFixedWidth(width);
        return w;
    };
    sl_ = new QLabel(this);
    sl_->setAlignment(Qt::AlignCenter);
    row->addWidget(fixed(sl_, kColumns[colSl].width));

    item_ = new uikit::SearchableDropdown(uikit::tr2(kItem), this);
    item_->setObjectName(QStringLiteral("purchaseOrderItemCell"));
    item_->setEmptyText(uikit::tr2(kNoProducts));
    connect(item_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index counts into products_, which show() replaces together with the drop-down's
        // entries. The line is addressed by key_ and not by its position, so the choice reaches
        // the right line after rows have been added or reordered.
        if (index >= 0 && index < products_.size()) cubit_.setPurchaseOrderLineProduct(key_, products_[index]);
    });
    // The picker searches all products with the typed text.
    connect(item_, &uikit::SearchableDropdown::typedTextChanged, this,
            [this](const QString& text) {
                // show() writes into this field only while it lacks the focus, so the check keeps
                // such writes from starting a search. The answer comes back through
                // state.products, which show() reads for the rows of the whole grid.
                if (item_->lineEdit()->hasFocus()) cubit_.searchPurchaseOrderProducts(text.trimmed());
            });
    row->addWidget(fixed(item_, kColumns[colItem].width));

    // Holds the drop-down and the "no variant" label, of which showVariants() shows one or
    // neither. The box itself has the fixed width, so the later columns stay in place when both
    // are hidden.
    variantBox_ = new QWidget(this);
    auto* variantColumn = new QVBoxLayout(variantBox_);
    variantColumn->setContentsMargins(0, 0, 0, 0);
    variant_ = new uikit::SearchableDropdown(uikit::tr2(kVariant), variantBox_);
    variant_->setObjectName(QStringLiteral("purchaseOrderVariantCell"));
    connect(variant_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (index >= 0 && index < variants_.size()) cubit_.setPurchaseOrderLineVariant(key_, variants_[index]);
    });
    noVariant_ = new QLabel(uikit::tr2(kNoVariant), variantBox_);
    noVariant_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    variantColumn->addWidget(variant_);
    variantColumn->addWidget(noVariant_);
    row->addWidget(fixed(variantBox_, kColumns[colVariant].width));

    sku_ = new QLabel(this);
    sku_->setAlignment(Qt::AlignCenter);
    row->addWidget(fixed(sku_, kColumns[colSku].width));
    quantity_ = numberCell(kColumns[colQuantity].width,
                           [this](const QString& text) { cubit_.setPurchaseOrderLineQuantity(key_, text); });
    quantity_->setObjectName(QStringLiteral("purchaseOrderQuantityCell"));
    row->addWidget(quantity_);
    unit_ = new uikit::SearchableDropdown(uikit::tr2(kUom), this);
    unit_->setObjectName(QStringLiteral("purchaseOrderUnitCell"));
    connect(unit_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (index >= 0 && index < units_.size()) cubit_.setPurchaseOrderLineUnit(key_, units_[index]);
    });
    row->addWidget(fixed(unit_, kColumns[colUom].width));
    unitPrice_ = numberCell(kColumns[colUnitPrice].width,
                            [this](const QString& text) { cubit_.setPurchaseOrderLineUnitPrice(key_, text); });
    unitPrice_->setObjectName(QStringLiteral("purchaseOrderUnitPriceCell"));
    row->addWidget(unitPrice_);
    vat_ = numberCell(kColumns[colVat].width, [this](const QString& text) { cubit_.setPurchaseOrderLineVat(key_, text); });
    vat_->setObjectName(QStringLiteral("purchaseOrderVatCell"));
    row->addWidget(vat_);
    amount_ = new QLabel(this);
    amount_->setAlignment(kRight);
    amount_->setObjectName(QStringLiteral("purchaseOrderAmount"));
    row->addWidget(fixed(amount_, kColumns[colAmount].width));
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("purchaseOrderRemoveRow"));
    remove_->setAutoRaise(true);
    // The same button removes and restores: show() gives it the undo icon while the row is marked
    // removed.
    connect(remove_, &QToolButton::clicked, this, [this] { cubit_.togglePurchaseOrderLineRemoved(key_); });
    row->addWidget(fixed(remove_, kColumns[colActions].width));
    row->addStretch(1);
}

uikit::GridNumberCell* PurchaseOrderGridRow::numberCell(int width, std::function<void(const QString&)> onChanged) {
    auto* cell = new uikit::GridNumberCell(QString(), {std::move(onChanged)}, this);
    cell->setFixedWidth(width);
    // The typed text is handed over 300 ms after the last key, or when the cell is left.
    auto* timer = new QTimer(cell);
    timer->setSingleShot(true);
    timer->setInterval(kHandOverMs);
    // textEdited comes from the user's typing and not from setText(), so values written by show()
    // do not start the timer. Each key restarts it: with keys at 0, 200 and 400 ms and the focus
    // kept, the text is handed over once, at 700 ms.
    connect(cell, &QLineEdit::textEdited, timer, qOverload<>(&QTimer::start));
    connect(timer, &QTimer::timeout, cell, [cell] { cell->commit(); });
    return cell;
}

void PurchaseOrderGridRow::watchVariants(const QString& productId) {
    // Row key and product id together, so row "a" with product "p7" gives "a-p7". show() calls
    // this at each render, and the comparison keeps a running watch from being started again while
    // the product is the same.
    const QString key = key_ + QLatin1Char('-') + productId;
    if (key == variantKey_) return;
    variantKey_ = key;
    // The former product's variants are dropped at once, so they cannot be chosen for the new
    // product while its list is still on the way. Until the list arrives, showVariants() treats
    // the product as having no variants.
    variants_.clear();
    // A line without a product gets an empty subscription and asks the feed for nothing. A list
    // that arrives later redraws just the variant cell, without a render of the page.
    variantsWatch_ = productId.isEmpty() ? core::Subscription()
                                         : cubit_.feeds().watchVariants(productId, [this](const QList<products::ProductVariant>& list) {
                                               variants_ = list;
                                               showVariants();
                                           });
}

void PurchaseOrderGridRow::show(const PurchaseOrderLineRow& row, int position, bool editable,
                                const PurchaseOrderEditorState& state) {
    // Writes one state line into the widgets. It runs for each row at each render, so lists are
    // compared before they are set again and fields with the focus keep their text. `position` is
    // the number shown to the user and starts at 1.
    const PurchaseOrderLine& l = row.line;
    sl_->setText(QString::number(position));
    // Refilling the drop-down is skipped while an editable row's product list is unchanged. A row
    // that cannot be edited is given an empty list, so its picker has nothing to offer.
    if (products_ != state.products || !editable) {
        products_ = editable ? state.products : QList<products::Product>();
        item_->setEntries(entriesOf(
            products_, [](const products::Product& p) { return p.name; },
            [](const products::Product& p) { return p.barcode; }));
    }
    // A line without a product shows its free description instead, and an empty field if it has
    // neither.
    setTextUnlessFocused(item_->lineEdit(), l.product ? l.product->name : l.description.value_or(QString()));
    item_->field()->setErrorText(row.errors.contains(kProductError) ? std::optional(row.errors.value(kProductError))
                                                                   : std::nullopt);

    // shown_ and editable_ are set before the watch starts, because the watch's callback goes to
    // showVariants(), which reads both. The other way round, a quick answer would be drawn with
    // the previous row's data.
    shown_ = row;
    editable_ = editable;
    watchVariants(l.productId);
    showVariants();

    // A missing SKU and an empty one both show as "-".
    sku_->setText(l.sku && !l.sku->isEmpty() ? *l.sku : QStringLiteral("-"));
    // A quantity of 0 shows as an empty cell, see numberText(). Without the focus check, a render
    // between two keys would replace half-typed text such as "1." with "1".
    if (!quantity_->hasFocus()) quantity_->setInitialText(numberText(l.quantity));
    quantity_->setErrorText(row.errors.contains(kQuantityError) ? std::optional(row.errors.value(kQuantityError))
                                                                : std::nullopt);
    // Same scheme as the products: units_ and the entries change together, so that the chosen
    // index stays valid, and a row that cannot be edited offers no units.
    if (units_ != state.units || !editable) {
        units_ = editable ? state.units : QList<catalogue::Unit>();
        unit_->setEntries(entriesOf(
            units_, [](const catalogue::Unit& u) { return u.name; }, [](const catalogue::Unit& u) { return u.shortName; }));
    }
    setTextUnlessFocused(unit_->lineEdit(), l.unit ? l.unit->name : QString());
    unit_->field()->setErrorText(row.errors.contains(kUnitError) ? std::optional(row.errors.value(kUnitError))
                                                                : std::nullopt);
    if (!unitPrice_->hasFocus()) unitPrice_->setInitialText(numberText(l.unitPrice));
    unitPrice_->setErrorText(row.errors.contains(kUnitPriceError) ? std::optional(row.errors.value(kUnitPriceError))
                                                                  : std::nullopt);
    if (!vat_->hasFocus()) vat_->setInitialText(numberText(l.vatPercentage));
    vat_->setErrorText(row.errors.contains(kVatError) ? std::optional(row.errors.value(kVatError)) : std::nullopt);
    // The amount is worked out from the line at each render and is not stored in the row, so it
    // follows the quantity, price and VAT as soon as they reach the state.
    amount_->setText(uikit::formatTakaAmount(purchaseOrderLineTotal(l), uikit::currentLocale()));

    remove_->setIcon(row.removed ? uikit::kitIcon(uikit::KitIcon::undo, uikit::colors::primary)
                                 : uikit::kitIcon(uikit::KitIcon::deleteOutline, uikit::colors::danger));
    remove_->setToolTip(row.removed ? uikit::tr2(kRestore) : uikit::tr2(kDelete));
    remove_->setEnabled(editable);

    // The first match wins: an error hides the removed tint, and removed hides changed. A changed
    // row that is then removed turns grey, and returns to the changed tint when it is restored.
    const QColor tint = !row.errors.isEmpty()             ? uikit::colors::gridErrorRow
                        : row.removed                     ? uikit::colors::paleGrey
                        : row.isChanged()                 ? uikit::colors::gridModifiedRow
                                                          : QColor(Qt::transparent);
    // The selector is the object name set in the constructor, which keeps the tint off the cells
    // inside the row. Renaming the row without changing this rule would lose the tint.
    setStyleSheet(QStringLiteral("#purchaseOrderRow { background: %1; border-radius: 6px; }").arg(uikit::css(tint)));
    setProperty("removedRow", row.removed);
}

void PurchaseOrderGridRow::showVariants() {
    // Called both from show() and from the variant watch. Before the first show() there is no line
    // to draw, so nothing is done.
    if (!shown_) return;
    const PurchaseOrderLine& l = shown_->line;
    const bool hasProduct = !l.productId.isEmpty();
    // Visibility follows the product's real list and not the offered one. A read-only row whose
    // product has variants therefore still shows the field with the chosen name, although its list
    // below is empty. Without a product both widgets are hidden.
    variant_->setVisible(hasProduct && !variants_.isEmpty());
    noVariant_->setVisible(hasProduct && variants_.isEmpty());
    const QList<products::ProductVariant> offered = editable_ ? variants_ : QList<products::ProductVariant>();
    // The entries are set again when the offered list differs from the last one, or when the
    // drop-down holds another number of entries than it should. The order is kept, so the chosen
    // index also fits variants_.
    if (offered != variantsShown_ || variant_->entries().size() != size_t(offered.size())) {
        variantsShown_ = offered;
        variant_->setEntries(entriesOf(
            offered, [](const products::ProductVariant& v) { return v.variantName; },
            [](const products::ProductVariant& v) { return v.sku.value_or(QString()); }));
    }
    setTextUnlessFocused(variant_->lineEdit(), l.variant ? l.variant->variantName : QString());
}

// ---- The page ----

PurchaseOrderEntryPage::PurchaseOrderEntryPage(std::unique_ptr<PurchaseOrderEntryCubit> cubit,
                                               PurchaseOrderEntryActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseOrderEntryPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(buildTitleBar());
    const vouchers::entry::ScrolledColumn scrolled = vouchers::entry::scrolledColumn(this);
    QVBoxLayout* sections = scrolled.column;
    sections->setContentsMargins(0, 8, 0, 8);
    sections->setSpacing(12);
    sections->addWidget(buildDetails());
    sections->addWidget(buildLines());
    sections->addWidget(buildNotes());
    sections->addWidget(buildTotals());
    sections->addStretch(1);
    column->addWidget(scrolled.scroll, 1);

    // Must follow the build calls, which create these fields. Supplier, brand, reference and notes
    // get their text from the state only here; render() does not write them again, so afterwards
    // they hold what the user typed or chose.
    const PurchaseOrder& order = cubit_->state().order;
    poNumber_->setText(order.poNumber);
    supplier_->dropdown()->lineEdit()->setText(order.supplier ? order.supplier->partyName : QString());
    brand_->dropdown()->lineEdit()->setText(order.brand ? order.brand->name : QString());
    reference_->setText(order.supplierReferenceNo.value_or(QString()));
    notes_->setText(order.notes.value_or(QString()));

    // The signal reports later changes, so the state the cubit already has is drawn by the direct
    // call that follows.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

QWidget* PurchaseOrderEntryPage::buildTitleBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* list = button(uikit::tr2(kTotalPo), QStringLiteral("totalPurchaseOrdersButton"), bar);
    list->setIcon(uikit::kitIcon(uikit::KitIcon::playlistCheck, uikit::colors::primary));
    connect(list, &QPushButton::clicked, this, [this] {
        if (actions_.openList) actions_.openList();
    });
    row->addWidget(list);
    row->addSpacing(12);
    row->addWidget(heading(uikit::tr2(kPurchaseOrder), bar));
    row->addStretch(1);
    // Shown once the order is stored and the permission allows printing.
    print_ = button(uikit::tr2(kPrint), QStringLiteral("purchaseOrderPrint"), bar);
    print_->setIcon(uikit::kitIcon(uikit::KitIcon::print, uikit::colors::onPrimary));
    print_->setVisible(false);
    connect(print_, &QPushButton::clicked, this, [this] {
        // The id is read at the click and not when the button is built, because an order can be
        // stored while the page is open.
        if (actions_.print) actions_.print(cubit_->state().order.id);
    });
    row->addWidget(print_);
    cancel_ = button(uikit::tr2(kCancel), QStringLiteral("purchaseOrderCancel"), bar);
    connect(cancel_, &QPushButton::clicked, this, [this] { leavePurchaseOrderEditor(); });
    save_ = button(uikit::tr2(kSaveAsDraft), QStringLiteral("purchaseOrderSave"), bar);
    connect(save_, &QPushButton::clicked, this, [this] {
        // Text still waiting for its timer has to reach the cubit before the save reads the state.
        // Without this, a quantity typed just before saving could be left out; submitting does the
        // same.
        commitFocusedCell();
        cubit_->savePurchaseOrderDraft();
    });
    submit_ = button(uikit::tr2(kSubmitPo), QStringLiteral("purchaseOrderSubmit"), bar);
    submit_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; "
                                          "padding: 6px 14px; } QPushButton:disabled { background: %2; }")
                               .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::neutralFill)));
    connect(submit_, &QPushButton::clicked, this, [this] {
        commitFocusedCell();
        cubit_->submitPurchaseOrderFromEditor();
    });
    row->addWidget(cancel_);
    row->addWidget(save_);
    row->addWidget(submit_);
    return bar;
}

QWidget* PurchaseOrderEntryPage::buildDetails() {
    QFrame* box = card(this);
    auto* column = cardColumn(box);
    column->addWidget(heading(uikit::tr2(kPoDetails), box));
    auto* first = new QHBoxLayout;
    poNumber_ = new uikit::LabeledTextField(uikit::tr2(kPoNumber), {.required = true}, box);
    poNumber_->setObjectName(QStringLiteral("poNumberField"));
    connect(poNumber_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { cubit_->setPurchaseOrderNumber(text); });
    first->addWidget(poNumber_, 1);

    // The columns read suppliersShown_ by row index each time they are drawn. value(i) returns an
    // empty party for an index outside the list, so a row drawn while the list is being swapped
    // shows blanks instead of reading out of range.
    supplier_ = new uikit::SupplierTableDropdown(
        kSupplier,
        {{uikit::tr2(kName), 160, [this](int i) { return suppliersShown_.value(i).partyName; }},
         {uikit::tr2(kAddress), 160, [this](int i) { return suppliersShown_.value(i).address; }},
         {uikit::tr2(kPhone), 110, [this](int i) { return suppliersShown_.value(i).mobileNumber; }}},
        box);
    followChoice(this, supplier_, QStringLiteral("purchaseOrderSupplier"), uikit::tr2(kNoSuppliers),
                 suppliersShown_, &parties::Party::partyName,
                 [this](const parties::Party& p) { cubit_->setPurchaseOrderSupplier(p); });
    first->addWidget(supplier_, 1);
    brand_ = new uikit::SupplierTableDropdown(
        kBrand, {{uikit::tr2(kName), 200, [this](int i) { return brandsShown_.value(i).name; }}},
        box);
    followChoice(this, brand_, QStringLiteral("purchaseOrderBrand"), uikit::tr2(kNoBrands), brandsShown_,
                 &catalogue::ProductBrand::name,
                 [this](const catalogue::ProductBrand& b) { cubit_->setPurchaseOrderBrand(b); });
    first->addWidget(brand_, 1);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    // Builds either date field. `delivery` picks which of the order's two dates the field starts
    // from and sets, and the tap handler copies it because it runs long after this function has
    // returned.
    auto dateField = [&](const QString& label, const QString& name, bool delivery) {
        auto* field = new uikit::LabeledTextField(label, {.required = true, .readOnly = true}, box);
        field->setObjectName(name);
        field->lineEdit()->addAction(uikit::kitIcon(uikit::KitIcon::calendar, uikit::colors::secondaryText),
                                     QLineEdit::TrailingPosition);
        field->setOnTap([this, delivery] {
            const PurchaseOrderEditorState& s = cubit_->state();
            // Checked at the tap, against the state of that moment. The field is read-only for
            // typing in any case, so this check is what stops the picker for an order that is no
            // longer a draft or a user without write permission.
            if (s.order.status != PurchaseOrderStatus::draft || !s.permission.isWrite) return;
            const qint64 current = delivery ? s.order.deliveryDate : s.order.poDate;
            QPointer<PurchaseOrderEntryPage> self(this);
            uikit::pickDate(this, QDateTime::fromMSecsSinceEpoch(current).date(), [self, delivery](std::optional<QDate> d) {
                // The picker answers later: the page may have been closed by then, which empties
                // `self`, and no date means that nothing is to change.
                if (!self || !d) return;
                if (delivery) self->cubit_->setPurchaseOrderDeliveryDate(*d);
                else self->cubit_->setPurchaseOrderDate(*d);
            });
        });
        second->addWidget(field, 1);
        return field;
    };
    poDate_ = dateField(uikit::tr2(kPoDate), QStringLiteral("poDateField"), false);
    deliveryDate_ = dateField(uikit::tr2(kDeliveryDate), QStringLiteral("deliveryDateField"), true);
    reference_ = new uikit::LabeledTextField(uikit::tr2(kSupplierReference), {}, box);
    reference_->setObjectName(QStringLiteral("supplierReferenceField"));
    connect(reference_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { cubit_->setPurchaseOrderSupplierReference(text); });
    second->addWidget(reference_, 1);
    column->addLayout(second);
    return box;
}

QWidget* PurchaseOrderEntryPage::buildLines() {
    QFrame* box = card(this);
    auto* column = cardColumn(box);
    auto* top = new QHBoxLayout;
    top->addWidget(heading(uikit::tr2(kLineItems), box));
    top->addStretch(1);
    clearAll_ = button(uikit::tr2(kClearAll), QStringLiteral("purchaseOrderClearAll"), box);
    connect(clearAll_, &QPushButton::clicked, this, [this] { askClearAll(); });
    addItem_ = button(uikit::tr2(kAddItem), QStringLiteral("purchaseOrderAddItem"), box);
    addItem_->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary));
    connect(addItem_, &QPushButton::clicked, this, [this] { cubit_->addPurchaseOrderLine(); });
    top->addWidget(clearAll_);
    top->addWidget(addItem_);
    column->addLayout(top);

    auto* scroll = new QScrollArea(box);
    linesScroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // renderRows() fixes the area's height to the full height of the grid, so there is nothing to
    // scroll up or down inside it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new QWidget(scroll);
    linesGrid_ = grid;
    auto* gridColumn = new QVBoxLayout(grid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridHeader_ = new QWidget(grid);
    auto* header = new QHBoxLayout(gridHeader_);
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(4);
    for (const GridColumn& c : kColumns)
        header->addWidget(new uikit::GridHeaderCell(QString::fromUtf8(c.title), c.width, c.alignment, gridHeader_));
    header->addStretch(1);
    gridColumn->addWidget(gridHeader_);
    // The rows have a layout of their own below the header, so index 0 in it is the first line and
    // renderRows() can compare layout indexes with line positions directly.
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(2);
    gridColumn->addLayout(rowsColumn_);
    scroll->setWidget(grid);
    column->addWidget(scroll);

    emptyLines_ = new QWidget(box);
    auto* empty = new QVBoxLayout(emptyLines_);
    auto* icon = new QLabel(emptyLines_);
    icon->setPixmap(uikit::kitPixmap(uikit::KitIcon::noteOutline, uikit::colors::secondaryText, 40));
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(uikit::tr2(kNoLines), emptyLines_);
    text->setObjectName(QStringLiteral("noLineItems"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    empty->addWidget(icon);
    empty->addWidget(text);
    column->addWidget(emptyLines_);
    return box;
}

QWidget* PurchaseOrderEntryPage::buildNotes() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    QFrame* notesBox = card(box);
    auto* notesColumn = new QVBoxLayout(notesBox);
    notesColumn->setContentsMargins(16, 12, 16, 16);
    notesColumn->addWidget(heading(uikit::tr2(kNotes), notesBox));
    notes_ = new uikit::LabeledTextField(QString(), {.maxLines = 4}, notesBox);
    notes_->setObjectName(QStringLiteral("purchaseOrderNotes"));
    if (notes_->textEdit()) {
        notes_->textEdit()->setPlaceholderText(uikit::tr2(kNotesHint));
        connect(notes_->textEdit(), &QPlainTextEdit::textChanged, this, [this] {
            const QString text = notes_->textEdit()->toPlainText();
            // textChanged is also sent when code sets the text, unlike the textEdited signal used
            // for the single-line fields. The comparison stops the constructor's own filling from
            // being reported to the cubit as an edit.
            if (text != cubit_->state().order.notes.value_or(QString())) cubit_->setPurchaseOrderNotes(text);
        });
    }
    notesColumn->addWidget(notes_);
    row->addWidget(notesBox, 2);

    QFrame* attachBox = card(box);
    auto* attachColumn = new QVBoxLayout(attachBox);
    attachColumn->setContentsMargins(16, 12, 16, 16);
    attachColumn->addWidget(heading(uikit::tr2(kAttachment), attachBox));
    uikit::AttachmentPreview::Callbacks callbacks;
    auto pick = [this] {
        // The gallery and the document callback both lead here, and the picker comes from the
        // page's actions. The result returns through the state, from which render() sets the
        // attachment's path.
        cubit_->pickPurchaseOrderAttachment(actions_.pickFile);
    };
    callbacks.onGallery = pick;
    callbacks.onDocument = pick;
    callbacks.onRemove = [this] { cubit_->removePurchaseOrderAttachment(); };
    attachment_ = core::previewedAttachment(callbacks, attachBox);
    attachment_->setObjectName(QStringLiteral("purchaseOrderAttachment"));
    attachColumn->addWidget(attachment_);
    row->addWidget(attachBox, 1);
    return box;
}

QWidget* PurchaseOrderEntryPage::buildTotals() {
    QFrame* box = card(this);
    auto* column = cardColumn(box);
    sms_ = new QCheckBox(box);
    sms_->setObjectName(QStringLiteral("purchaseOrderSmsTick"));
    uikit::bindText(sms_, kSmsTick);
    connect(sms_, &QCheckBox::clicked, this, [this] {
        // The box has already flipped its own mark when clicked arrives. The render afterwards
        // sets the mark from the state, so the two agree whether or not the toggle signalled a
        // change.
        cubit_->toggleSendPurchaseOrderSms();
        render();
    });
    column->addWidget(sms_, 0, Qt::AlignLeft);  // sized to its text, so a click on it lands on it
    // Adds one title and amount line and stores the amount's label in the member passed as
    // `value`. The fixed width of 180 keeps the three amounts in one right-aligned column whatever
    // their length.
    auto line = [&](const QString& title, QLabel*& value, const QString& name, bool large) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* label = new QLabel(title, box);
        value = new QLabel(box);
        value->setObjectName(name);
        value->setAlignment(kRight);
        value->setFixedWidth(180);
        if (large) {
            QFont f = label->font();
            f.setBold(true);
            f = uikit::scaledFont(f, 1.3);
            label->setFont(f);
            value->setFont(f);
        }
        row->addWidget(label);
        row->addWidget(value);
        column->addLayout(row);
    };
    line(uikit::tr2(kSubtotal), subtotal_, QStringLiteral("purchaseOrderSubtotal"), false);
    line(uikit::tr2(kVatTotal), vatTotal_, QStringLiteral("purchaseOrderVatTotal"), false);
    auto* rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::divider)));
    column->addWidget(rule);
    line(uikit::tr2(kGrandTotal), grandTotal_, QStringLiteral("purchaseOrderGrandTotal"), true);
    return box;
}

QList<PurchaseOrderGridRow*> PurchaseOrderEntryPage::gridRows() const {
    // Follows the order of the state's lines and not that of the map, so the result matches the
    // rows from top to bottom. A line that has no widget yet is skipped.
    QList<PurchaseOrderGridRow*> out;
    for (const PurchaseOrderLineRow& row : cubit_->state().rows)
        if (auto* w = rows_.value(row.key)) out << w;
    return out;
}

void PurchaseOrderEntryPage::renderRows(const PurchaseOrderEditorState& s, bool editable) {
    // Brings the widgets in line with the state in two passes: first the rows whose key is gone
    // are dropped, then the remaining lines are created, moved and filled. Existing widgets are
    // reused, which keeps the focus and any half-typed text in them.
    QSet<QString> keys;
    for (const PurchaseOrderLineRow& row : s.rows) keys.insert(row.key);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!keys.contains(it.key())) {
            // Deletion is deferred because this render may have been started by a signal from the
            // row itself, which must not be destroyed while its handler runs. It is hidden at once
            // so that it does not show until then.
            it.value()->deleteLater();
            it.value()->hide();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    int position = 0;
    for (const PurchaseOrderLineRow& row : s.rows) {
        PurchaseOrderGridRow* w = rows_.value(row.key);
        if (!w) {
            w = new PurchaseOrderGridRow(*cubit_, row.key, rowsColumn_->parentWidget());
            rows_.insert(row.key, w);
        }
        // A new widget has index -1 and is inserted. A dropped row still sits in the layout until
        // it is deleted, so later rows move ahead of it: with a, b, c and a dropped, b goes from 1
        // to 0 and c from 2 to 1, leaving a last.
        if (rowsColumn_->indexOf(w) != position) {
            rowsColumn_->removeWidget(w);
            rowsColumn_->insertWidget(position, w);
        }
        // Raised between the two uses: the layout counts from 0, the number shown in the row from
        // 1.
        ++position;
        w->show(row, position, editable, s);
        w->setVisible(true);
    }
    gridHeader_->setVisible(!s.rows.isEmpty());
    emptyLines_->setVisible(s.rows.isEmpty());
    linesScroll_->setVisible(!s.rows.isEmpty());
    // The grid scrolls sideways only; the page scrolls it up and down with the other sections.
    linesGrid_->adjustSize();
    // The height of the sideways scroll bar is added whether or not the bar is visible, so that it
    // does not cover the last row when it appears. A grid 120 high with a bar of 14 gets 134.
    linesScroll_->setFixedHeight(linesGrid_->sizeHint().height() + linesScroll_->horizontalScrollBar()->sizeHint().height());
}

void PurchaseOrderEntryPage::render() {
    // Redraws the page from the state and can run at any time, also while the user types. Editing
    // needs both a draft order and write permission; saving has its own condition in
    // canSavePurchaseOrder().
    const PurchaseOrderEditorState& s = cubit_->state();
    print_->setVisible(actions_.print && s.isSaved && s.permission.isPrint);
    const bool editable = s.order.status == PurchaseOrderStatus::draft && s.permission.isWrite;
    const bool canSave = canSavePurchaseOrder(s);
    setTextUnlessFocused(poNumber_->lineEdit(), s.order.poNumber);
    poNumber_->lineEdit()->setReadOnly(!editable);
    reference_->lineEdit()->setReadOnly(!editable);
    if (notes_->textEdit()) notes_->textEdit()->setReadOnly(!editable);
    poDate_->lineEdit()->setText(dateText(s.order.poDate));
    deliveryDate_->lineEdit()->setText(dateText(s.order.deliveryDate));
    poDate_->setEnabled(editable);
    deliveryDate_->setEnabled(editable);

    // The search function is installed again only when `editable` differs from the last time,
    // since it captures that value. Doing so at each render would disturb a search that is under
    // way.
    if (suppliersSearched_ != editable) {
        suppliersSearched_ = editable;
        // The database answers each typed text with a page of parties; an order that cannot be
        // edited offers none.
        QPointer<PurchaseOrderEntryPage> self(this);
        supplier_->dropdown()->setSearch([self, editable](const QString& text) {
            if (!self) return;
            // The new list is swapped in before the results are set, because the drop-down's
            // columns read suppliersShown_ and not the entries. If the drop-down refuses the
            // results, the former list goes back so that rows and indexes still match what it
            // displays. An answer that comes after the page is gone is ignored.
            auto show = [self, text](const QList<parties::Party>& found) {
                if (!self) return;
                // The rows read suppliersShown_: an answer for another text leaves them as they were.
                QList<parties::Party> previous = std::exchange(self->suppliersShown_, found);
                if (!self->supplier_->dropdown()->setSearchResults(
                        text, entriesOf(found, [](const parties::Party& p) { return p.partyName; },
                                        [](const parties::Party& p) { return p.mobileNumber; })))
                    self->suppliersShown_ = std::move(previous);
            };
            if (editable)
                self->cubit_->searchPurchaseOrderSuppliers(text, show);
            else
                show({});
        });
    }
    const QList<catalogue::ProductBrand> brands = editable ? s.brands : QList<catalogue::ProductBrand>();
    // The flag forces the first fill. With no brands at all, both lists are empty and equal, and
    // without it setEntries() would not be called.
    if (brands != brandsShown_ || !brandOptionsShown_) {
        brandsShown_ = brands;
        brandOptionsShown_ = true;
        brand_->dropdown()->setEntries(entriesOf(
            brandsShown_, [](const catalogue::ProductBrand& b) { return b.name; },
            [](const catalogue::ProductBrand&) { return QString(); }));
    }

    cancel_->setEnabled(!s.isBusy);
    save_->setEnabled(canSave);
    submit_->setEnabled(canSave);
    addItem_->setEnabled(editable);
    clearAll_->setEnabled(editable && !s.rows.isEmpty());
    renderRows(s, editable);
    attachment_->setPath(s.shownAttachment());
    attachment_->setEnabled(editable);

    const bool hasSupplier = !s.order.supplierId.isEmpty();
    sms_->setEnabled(hasSupplier && actions_.smsAllowed && editable);
    {
        const QSignalBlocker block(sms_);
        // Without a supplier the box shows no tick, even if sendSms is set in the state. The value
        // itself is left untouched, so the tick returns once a supplier is chosen.
        sms_->setChecked(hasSupplier && s.sendSms);
    }
    const QLocale locale = uikit::currentLocale();
    subtotal_->setText(uikit::formatTakaAmount(purchaseOrderSubtotal(s.rows), locale));
    vatTotal_->setText(uikit::formatTakaAmount(purchaseOrderVatTotal(s.rows), locale));
    grandTotal_->setText(uikit::formatTakaAmount(purchaseOrderGrandTotal(s.rows), locale));

    // A toast appears only when the message goes from empty to filled, so renders that still carry
    // the same message do not repeat it. For a second toast the state has to pass through an empty
    // message first.
    if (lastMessage_.isEmpty() && !s.message.isEmpty()) uikit::showStatusToast(this, s.message);
    lastMessage_ = s.message;
}

void PurchaseOrderEntryPage::commitFocusedCell() {
    // Hands over the text of the cell being edited without waiting for its timer. The ancestor
    // check leaves a focused cell elsewhere in the application alone, and with the focus on some
    // other kind of widget nothing happens.
    if (auto* cell = qobject_cast<uikit::GridTextCell*>(QApplication::focusWidget()); cell && isAncestorOf(cell))
        cell->commit();
}

void PurchaseOrderEntryPage::keyPressEvent(QKeyEvent* event) {
    // Escape without modifiers takes the same way out as the Cancel button, including the question
    // about unsaved changes. Other keys, and Escape with a modifier, go on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        leavePurchaseOrderEditor();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// A card with a title, a text and buttons in a row; each button closes it and runs its action.
struct DialogButton {
    QString text;
    QString name;
    bool danger = false;
    // May be empty: the button then just closes the dialog, as both Cancel buttons below do.
    std::function<void()> action;
};

void showChoiceDialog(QWidget* context, const QString& name, const QString& title, const QString& text,
                      const std::vector<DialogButton>& buttons, std::function<void()> onDismiss) {
    auto* box = new QFrame;
    box->setObjectName(name);
    // The name doubles as the style selector, so it has to be usable as one, without spaces.
    box->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(name));
    box->setFixedWidth(460);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 20, 24, 16);
    column->addWidget(heading(title, box));
    auto* message = new QLabel(text, box);
    message->setWordWrap(true);
    column->addWidget(message);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPointer<uikit::ModalOverlay> overlay = new uikit::ModalOverlay(context, box, true);
    // Shared between the button handlers and the finished handler, which run after this function
    // has returned and its local variables are gone.
    auto answered = std::make_shared<bool>(false);
    for (const DialogButton& b : buttons) {
        auto* push = new QPushButton(b.text, box);
        push->setObjectName(b.name);
        if (b.danger) push->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::danger)));
        // The action is copied, since `buttons` is a temporary at the callers and does not outlive
        // the call. `answered` is set before the overlay closes, so that the finished handler
        // below does not take the click for a dismissal.
        QObject::connect(push, &QPushButton::clicked, box, [overlay, answered, action = b.action] {
            *answered = true;
            if (overlay) overlay->closeOverlay();
            // Run from the event loop, after the click has been fully handled. An action may close
            // the page the dialog lies on, which should not happen inside the button's own signal.
            if (action) QTimer::singleShot(0, action);
        });
        row->addWidget(push);
    }
    column->addLayout(row);
    QObject::connect(overlay, &uikit::ModalOverlay::finished, [answered, onDismiss] {
        if (!*answered && onDismiss) onDismiss();
    });
}

}  // namespace

void PurchaseOrderEntryPage::leavePurchaseOrderEditor() {
    // Comes before the check, which reads the cubit's state: text still waiting in a cell would
    // otherwise not count as a change, and the page would close without asking.
    commitFocusedCell();
    if (!hasUnsavedPurchaseOrderChanges(cubit_->state())) {
        if (actions_.close) actions_.close();
        return;
    }
    // The dialog returns at once and its buttons act later, so the actions hold a guarded pointer
    // and test it before using the page.
    QPointer<PurchaseOrderEntryPage> self(this);
    showChoiceDialog(
        this, QStringLiteral("unsavedChangesDialog"), uikit::tr2(kUnsavedTitle),
        uikit::tr2(kUnsavedMessage),
        {{uikit::tr2(kCancel), QStringLiteral("unsavedChangesCancel"), false, {}},
         {uikit::tr2(kLeaveWithoutSaving), QStringLiteral("unsavedChangesLeave"), true,
          [self] {
              if (self && self->actions_.close) self->actions_.close();
          }},
         {uikit::tr2(kSaveAsDraft), QStringLiteral("unsavedChangesSave"), false,
          [self] {
              if (!self) return;
              QFuture<bool> saved = self->cubit_->savePurchaseOrderDraft();
              // The page closes only after a successful save; if it fails, the page stays open
              // with the user's entries. The page is passed as context, so the continuation runs
              // in its thread and not after it has been destroyed.
              saved.then(self.data(), [self](bool ok) {
                  if (ok && self && self->actions_.close) self->actions_.close();
              });
          }}},
        {});
}

void PurchaseOrderEntryPage::askClearAll() {
    // Lines are cleared only from the confirm button's action. Cancel and closing the dialog in
    // another way change nothing, since the one has no action and the other no dismiss handler.
    QPointer<PurchaseOrderEntryPage> self(this);
    showChoiceDialog(this, QStringLiteral("clearAllDialog"), uikit::tr2(kClearAllTitle),
                     uikit::tr2(kClearAllMessage),
                     {{uikit::tr2(kCancel), QStringLiteral("clearAllCancel"), false, {}},
                      {uikit::tr2(kClearAll), QStringLiteral("clearAllConfirm"), true,
                       [self] {
                           if (self) self->cubit_->clearPurchaseOrderLines();
                       }}},
                     {});
}

}  // namespace purchase_orders
