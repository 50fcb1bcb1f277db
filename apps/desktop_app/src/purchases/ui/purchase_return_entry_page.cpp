/*
 * Builds the purchase return entry screen: an editor for one return line, the table of added
 * lines, the serial sheet, the charges dialog and the payment panel. PurchaseReturnEntryCubit
 * holds the shared state: widgets send typed figures and choices to it, and its state is drawn
 * back through render() or the frames' callbacks. While the editor or the payment panel writes to
 * its own fields it sets rendering_, so that drawing is not taken for typing. A line goes from
 * bill to product to figures and is then submitted, and saving runs the cubit's checks before the
 * field checks.
 */
#include "purchases/ui/purchase_return_entry_page.h"

#include "purchases/state/purchase_entry_texts.h"
#include "purchases/ui/purchase_return_ui_texts.h"

#include "catalogue/data/unit_models.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "vouchers/entry/ui/entry_fields.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/small_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/validators.h"
#include "vouchers/entry/ui/entry_state_follow.h"
#include "vouchers/entry/ui/dialog_card.h"
#include "vouchers/state/voucher_units.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace purchases {

namespace t = return_texts;

namespace {

// Gives nothing when the text does not read as a number, so each caller chooses what that means:
// the quantity and discount handlers take it as 0, the price handler ignores it.
std::optional<double> numberIn(const QString& text) { return vouchers::returnNumberIn(text, 6); }

// The serials of the bill's lines, for the bill picker's search; lines without serials add none.
QString serialsOf(const Purchase& bill) {
    QStringList serials;
    // value_or returns a temporary vector, which the range-based for keeps alive for the whole
    // loop. A bill without lines gives an empty string.
    for (const PurchaseLine& l : bill.lines.value_or(std::vector<PurchaseLine>{}))
        if (l.productSerials)
            for (const products::ProductSerial& s : *l.productSerials) serials << s.serialNo;
    return serials.join(QLatin1Char(' '));
}

}  // namespace

// Returns the problem to show, or nothing when the text is acceptable, so a result that holds a
// value means failure. A percentage is left wholly to the kit's validator. For an amount, blank
// text passes because a charge may be left empty, 0 passes, and -5 gives the negative charge
// message.
std::optional<QString> chargeAmountValidator(const QString& text, bool percentage) {
    if (percentage) return uikit::percentageValidator(text);
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto value = uikit::parseAmountText(text.trimmed(), 6);
    if (!value) return uikit::tr2(t::invalidAmount);
    if (*value < 0) return uikit::tr2(t::chargeNegative);
    return std::nullopt;
}

// Unlike a charge, a blank paid amount is a problem: it takes the same path as text that cannot be
// parsed. Zero is accepted, so a return with nothing paid needs an explicit 0.
std::optional<QString> returnPaidAmountValidator(const QString& text) {
    const auto value = text.trimmed().isEmpty() ? std::nullopt : uikit::parseAmountText(text.trimmed(), 3);
    if (!value) return uikit::tr2(t::invalidAmount);
    if (*value < 0) return uikit::tr2(t::paidNegative);
    return std::nullopt;
}

// ---- PurchaseReturnLineEditor ----

PurchaseReturnLineEditor::PurchaseReturnLineEditor(PurchaseReturnEntryCubit& cubit, QWidget* parent)
    : vouchers::ReturnEditorFrame({.prefix = QStringLiteral("purchaseReturn"),
                                   .productSerialNumber = t::productSerialNumber,
                                   .subTotal = t::subTotal,
                                   .discount = t::discount,
                                   .totalPrice = t::totalPrice,
                                   .addProduct = t::addProduct,
                                   .update = t::update,
                                   .wrapAll = true},
                                  parent),
      cubit_(cubit),
      alive_(&cubit) {
    setObjectName(QStringLiteral("purchaseReturnLineEditor"));

    auto* pickers = new QHBoxLayout;
    bill_ = new uikit::SearchableDropdown(t::selectBill, this);
    bill_->setObjectName(QStringLiteral("purchaseReturnBill"));
    // The index is a position in shownBills_, the list from which render() builds the entries. One
    // outside the list gives an empty text instead of reading past the end, and a bill without a
    // supplier shows its number alone.
    bill_->setRowText([this](int i) {
        if (i < 0 || i >= int(shownBills_.size())) return QString();
        const Purchase& b = shownBills_[size_t(i)];
        return b.supplier ? b.billNo + QStringLiteral("  ·  ") + b.supplier->partyName : b.billNo;
    });
    product_ = new uikit::SearchableDropdown(t::selectProduct, this);
    product_->setObjectName(QStringLiteral("purchaseReturnProduct"));
    product_->setEmptyText(t::noProductFound);
    pickers->addWidget(bill_, 1);
    pickers->addWidget(product_, 1);
    left_->addLayout(pickers);

    auto* figures = new QHBoxLayout;
    quantity_ = vouchers::entry::entryAmountField(t::quantity, QStringLiteral("purchaseReturnLineQuantity"), this);
    unit_ = new uikit::LabeledDropdownField(t::unit, {}, -1, this);
    unit_->setObjectName(QStringLiteral("purchaseReturnLineUnit"));
    price_ = vouchers::entry::entryAmountField(t::price, QStringLiteral("purchaseReturnLinePrice"), this);
    price_->setPrefixWidget(new QLabel(QStringLiteral("৳"), price_));
    figures->addWidget(quantity_, 1);
    figures->addWidget(unit_, 1);
    figures->addWidget(price_, 1);
    left_->addLayout(figures);

    discount_ = new uikit::LineEditorFields(this);
    discount_->setObjectName(QStringLiteral("purchaseReturnLineDiscount"));
    left_->addWidget(discount_);
    addSerialRow(left_, false);
    left_->addStretch(1);
    addAmounts(false);

    // Both checks ask the cubit at the moment of validation, so the limits live in one place.
    // submit() triggers them through validate().
    quantity_->setValidator([this](const QString& text) { return cubit_.lineQuantityProblem(text); });
    price_->setValidator([this](const QString& text) { return cubit_.linePriceProblem(text); });

    connect(bill_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownBills_.size())) return;
        // The old product, quantity and price are cleared before the cubit takes the new bill.
        // Done afterwards, the clearing could wipe what the new state has just drawn.
        resetPurchaseReturnLineControllers();
        cubit_.selectReturnBill(shownBills_[size_t(index)]);
        product_->lineEdit()->setFocus();
    });
    connect(product_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownLines_.size())) return;
        // When the cubit refuses the line, the picked name is removed, so the field does not show
        // a product that the state does not hold. The focus moves on to the quantity only after
        // the line is accepted.
        if (!cubit_.purchaseReturnLineFromEntry(shownLines_[size_t(index)])) {
            product_->lineEdit()->clear();
            return;
        }
        quantity_->lineEdit()->setFocus();
    });
    connect(unit_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownUnits_.size())) return;
        // Passes on the unit as the state offered it, with its own conversion rate, and not the
        // adjusted copy that render() makes for the label.
        cubit_.changePurchaseReturnLineUnit(shownUnits_[size_t(index)]);
    });
    connect(quantity_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // An emptied or unreadable quantity counts as 0, so the amounts follow the field at once
        // and do not keep the previous quantity.
        if (!rendering_) cubit_.updatePurchaseReturnLineFigures(numberIn(text).value_or(0));
    });
    connect(price_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (rendering_) return;
        // Unreadable price text is not sent, so the state keeps its last price while the user is
        // partway through typing. The empty first argument marks the quantity as not being
        // changed.
        if (const auto p = numberIn(text)) cubit_.updatePurchaseReturnLineFigures(std::nullopt, *p);
    });
    connect(discount_, &uikit::LineEditorFields::percentChanged, this, [this](const QString& text) {
        // The arguments stand in the order quantity, price, discount percent, discount amount.
        // Each handler fills only its own place, so the cubit can tell which figure was typed.
        // Clearing a discount field sends 0, which removes the discount.
        if (!rendering_) cubit_.updatePurchaseReturnLineFigures(std::nullopt, std::nullopt, numberIn(text).value_or(0));
    });
    connect(discount_, &uikit::LineEditorFields::amountChanged, this, [this](const QString& text) {
        if (!rendering_)
            cubit_.updatePurchaseReturnLineFigures(std::nullopt, std::nullopt, std::nullopt,
                                                   numberIn(text).value_or(0));
    });
    // Submitting the quantity leads to the price, and submitting the price submits the line. The
    // discount fields are not part of this chain, so a discount has to be entered before the price
    // is submitted.
    connect(quantity_, &uikit::LabeledTextField::submitted, this, [this] { price_->lineEdit()->setFocus(); });
    connect(price_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });

    // This stays at the end of the constructor because drawing the state touches every picker and
    // field created above.
    stateWatch_ = vouchers::followEntryState(
        this, cubit_, alive_, [this](const PurchaseReturnEntryState& s) { render(s); }, vouchers::DrawNow::yes);
}

void PurchaseReturnLineEditor::openSerials() { showPurchaseReturnSerialSheet(cubit_, this); }

// Compares numbers, not text, so the user's own spelling survives a redraw: with "2.50" in the
// field and 2.5 in the state nothing is written, and the cursor stays put. The small tolerance
// absorbs floating-point noise. Text that is not a number is replaced by the state's value.
void PurchaseReturnLineEditor::setNumber(uikit::LabeledTextField* field, double value) {
    const auto shown = numberIn(field->text());
    if (shown && std::abs(*shown - value) < 1e-9) return;
    field->setText(uikit::formatNumberForDisplay(value));
}

void PurchaseReturnLineEditor::resetPurchaseReturnLineControllers() {
    // With the flag set, emptying the fields does not reach the cubit as a quantity of 0. The flag
    // ends as false whatever it was before, so this must not be called from inside render().
    rendering_ = true;
    product_->lineEdit()->clear();
    for (uikit::LabeledTextField* f : {quantity_, price_}) {
        f->setText(QString());
        f->clearError();
    }
    // Forgetting the drawn line makes render() write the product name again even if the same bill
    // line is chosen next. Otherwise the ids would match and the cleared field would stay blank.
    shownLineId_.reset();
    rendering_ = false;
}

void PurchaseReturnLineEditor::render(const PurchaseReturnEntryState& s) {
    rendering_ = true;
    const std::vector<Purchase> offered = returnableBillsForEditor(s);
    // The entries are rebuilt only when the bills differ, so a redraw caused by typing a figure
    // leaves the dropdown alone. Entries and shownBills_ must keep the same order, since the
    // chosen handler uses the entry's index to find the bill.
    if (offered != shownBills_) {
        shownBills_ = offered;
        std::vector<uikit::DropdownEntry> entries;
        for (const Purchase& b : shownBills_) entries.push_back({b.billNo, serialsOf(b), true});
        bill_->setEntries(std::move(entries));
    }
    // Same rule as for the bills: an entry's position is the line's position in shownLines_. The
    // batch number goes along as the second text, and a line without a loaded product falls back
    // to its product id.
    if (s.billLines != shownLines_) {
        shownLines_ = s.billLines;
        std::vector<uikit::DropdownEntry> entries;
        for (const PurchaseLine& l : shownLines_)
            entries.push_back({l.product ? l.product->name : l.productId, l.batchNo.value_or(QString()), true});
        product_->setEntries(std::move(entries));
    }
    const std::optional<QString> lineId = s.chosenBillLine ? std::optional(s.chosenBillLine->id) : std::nullopt;
    // The name is written only when the chosen line changes. A redraw for any other reason leaves
    // alone what the user is typing to search for a product.
    if (lineId != shownLineId_) {
        shownLineId_ = lineId;
        if (s.chosenBillLine && s.chosenBillLine->product)
            product_->lineEdit()->setText(s.chosenBillLine->product->name);
        if (!s.chosenBillLine) product_->lineEdit()->clear();
    }
    // While a line is being edited, the field shows the bill that line came from, even if the
    // field has the focus. Otherwise it shows the chosen bill, but not while the field has the
    // focus, as that would overwrite a search being typed.
    if (s.isEditingLine && s.editedLine && bill_->lineEdit()->text() != s.editedLine->billNo)
        bill_->lineEdit()->setText(s.editedLine->billNo);
    else if (s.chosenBill && !s.isEditingLine && bill_->lineEdit()->text() != s.chosenBill->billNo &&
             !bill_->lineEdit()->hasFocus())
        bill_->lineEdit()->setText(s.chosenBill->billNo);

    const std::optional<QString> unitId = s.chosenUnit ? std::optional(s.chosenUnit->id) : std::nullopt;
    // The selected id is compared as well as the list, because the cubit can change the unit while
    // the choices stay the same.
    if (s.unitChoices != shownUnits_ || unitId != shownUnitId_) {
        shownUnits_ = s.unitChoices;
        shownUnitId_ = unitId;
        // Clearing and refilling a combo box moves its current index, so its signals are held back
        // until the new selection is in place.
        const QSignalBlocker block(unit_->comboBox());
        unit_->comboBox()->clear();
        int selected = -1;
        const QString baseId = s.billLineUnit ? s.billLineUnit->id : QString();
        const std::optional<QString> baseName = s.billLineUnit ? std::optional(s.billLineUnit->name) : std::nullopt;
        for (size_t i = 0; i < shownUnits_.size(); ++i) {
            // Works on a copy, so shownUnits_ keeps the real rates. Dividing by the rate of the
            // bill line's unit makes the label relative to that unit: a unit with rate 12 counts
            // as 12 when the line's unit has rate 1, and as 1 when the line's unit also has rate
            // 12.
            catalogue::Unit against = shownUnits_[i];
            // Labelled against the bill line's unit.
            against.conversionRate = against.conversionRate / books::conversionRateOf(s.billLineUnit);
            unit_->comboBox()->addItem(catalogue::unitConversionLabel(against, baseId, baseName));
            if (unitId && shownUnits_[i].id == *unitId) selected = int(i);
        }
        // Qt selects the first item added to an empty combo box by itself. Setting the index here
        // also covers -1, which leaves nothing selected when the state has no matching unit.
        unit_->comboBox()->setCurrentIndex(selected);
    }
    // Without a chosen line the figures are left alone, so fields emptied by the reset stay blank
    // and are not filled with the state's numbers.
    if (s.chosenBillLine) {
        setNumber(quantity_, s.lineQuantity);
        setNumber(price_, s.lineUnitPrice);
    }
    const double gross = purchaseReturnEditorGross(s);
    discount_->setState(s.lineDiscountPercent, s.lineDiscountAmount, gross);

    // The serial row needs both a chosen line and serials that can be returned for it; a product
    // without serials does not show it.
    showSerials(!s.returnableSerials.empty() && s.chosenBillLine.has_value(), s.chosenSerials.size());
    showAmounts(s.lineQuantity, s.chosenUnit ? s.chosenUnit->name : QString(), s.lineUnitPrice, gross,
                s.lineDiscountAmount, purchaseReturnEditorTotal(s));
    showSubmit(s.isEditingLine);
    submitButton()->setEnabled(s.status != PurchaseReturnEntryStatus::loading);
    rendering_ = false;
}

void PurchaseReturnLineEditor::submit() {
    // Both results are taken before they are tested. Joined directly with &&, a wrong quantity
    // would skip the price check, and the user would see one error at a time.
    const bool quantityValid = quantity_->validate();
    const bool priceValid = price_->validate();
    if (!quantityValid || !priceValid) return;
    // If the cubit refuses the line, the typed figures stay for correction. After success the
    // editor is emptied and the focus returns to the bill, ready for the next line.
    if (!cubit_.submitPurchaseReturnLine()) return;
    resetPurchaseReturnLineControllers();
    bill_->lineEdit()->setFocus();
}

// ---- PurchaseReturnLinesTable ----

PurchaseReturnLinesTable::PurchaseReturnLinesTable(PurchaseReturnEntryCubit& cubit, QWidget* parent)
    : vouchers::ReturnLinesFrame({.prefix = QStringLiteral("purchaseReturn"),
                                  .sn = t::sn,
                                  .name = t::name,
                                  .quantity = t::quantity,
                                  .unit = t::unit,
                                  .price = t::price,
                                  .totalPrice = t::totalPrice,
                                  .action = t::action,
                                  .noProductAdded = t::noProductAdded,
                                  .actionFlex = 4},
                                 parent) {
    // The callbacks hold the cubit by reference and read its state at each call, so they never
    // work on an old copy of the lines. The cubit must therefore outlive this table.
    follow<PurchaseReturnLine>(
        cubit, {.lines = [&cubit] { return cubit.state().lines; },
                .editing = [&cubit]() -> std::optional<QString> {
                    // Gives an id only while a line is really being edited; both the flag and the
                    // line itself are required.
                    const PurchaseReturnEntryState& s = cubit.state();
                    return s.isEditingLine && s.editedLine ? std::optional(s.editedLine->id) : std::nullopt;
                },
                .cells =
                    [](const PurchaseReturnLine& l) {
                        return vouchers::ReturnLineCells{.name = l.product ? l.product->name : l.productId,
                                                         .quantity = uikit::formatNumberOnScreen(l.quantity),
                                                         .unit = l.unit ? l.unit->name : QString(),
                                                         .price = l.price,
                                                         .total = purchaseReturnLineAmount(l)};
                    },
                .key = [](const PurchaseReturnLine& l) { return l.id; },
                .name = [](const PurchaseReturnLine& l) { return l.product ? l.product->name : l.productId; },
                .view = [this](const PurchaseReturnLine& l) { showPurchaseReturnLineDetailsDialog(l, this); },
                .edit = [&cubit](const PurchaseReturnLine& l) { cubit.editPurchaseReturnLine(l); },
                .remove = [&cubit](const PurchaseReturnLine& l) { cubit.removePurchaseReturnLine(l); }});
}

// The texts are fixed when the dialog is built, so later changes to the line do not appear in it.
// A missing discount is shown as an amount of 0, and the total comes from the same function as the
// table's total, so the two agree.
PurchaseReturnLineDetailsDialog::PurchaseReturnLineDetailsDialog(const PurchaseReturnLine& line,
                                                                 std::function<void()> onDone, QWidget* parent)
    : QFrame(parent) {
    QFrame* frame = this;
    vouchers::entry::dressDialogCard(frame, QStringLiteral("purchaseReturnLineDetails"));
    frame->setMinimumWidth(420);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 16, 20, 20);
    auto* title = vouchers::returnTextLine(frame, QStringLiteral("purchaseReturnLineDetailsTitle"), 16, 600);
    title->setText(uikit::tr2(t::lineDetails));
    column->addWidget(title);
    const QLocale locale = uikit::currentLocale();
    const std::vector<std::pair<uikit::Tx, QString>> rows{
        {t::name, line.product ? line.product->name : line.productId},
        {t::billNo, line.billNo},
        {t::quantity,
         uikit::formatNumberOnScreen(line.quantity) + QLatin1Char(' ') + (line.unit ? line.unit->name : QString())},
        {t::price, uikit::formatTakaAmount(line.price, locale)},
        {t::discount, uikit::formatTakaAmount(line.discountAmount.value_or(0), locale)},
        {t::totalPrice, uikit::formatTakaAmount(purchaseReturnLineAmount(line), locale)},
        {t::productSerialNumber,
         [&] {
             QStringList serials;
             for (const PurchaseReturnSerial& s :
                  line.returnsProductSerials.value_or(std::vector<PurchaseReturnSerial>{}))
                 serials << s.serialNo;
             return serials.join(QStringLiteral(", "));
         }()},
    };
    for (const auto& [label, value] : rows) {
        auto* row = vouchers::returnTextLine(frame, QString(), 13, 500);
        row->setText(uikit::tr2(label) + QStringLiteral(": ") + value);
        column->addWidget(row);
    }
    auto* done = new uikit::PrimaryButton(t::done, std::move(onDone), frame);
    column->addWidget(done);
}

void showPurchaseReturnLineDetailsDialog(const PurchaseReturnLine& line, QWidget* context) {
    // The dialog needs its closing callback before the overlay exists, so both share a pointer
    // that is filled in afterwards. As a QPointer it turns null when the overlay is destroyed, and
    // a late press on the button then does nothing.
    auto overlay = std::make_shared<QPointer<uikit::ModalOverlay>>();
    auto* dialog = new PurchaseReturnLineDetailsDialog(line, [overlay] {
        if (*overlay) (*overlay)->closeOverlay();
    });
    *overlay = new uikit::ModalOverlay(context, dialog, true);
    (*overlay)->setObjectName(QStringLiteral("purchaseReturnLineDetailsOverlay"));
}

// ---- The serials' sheet ----

PurchaseReturnSerialPicker::PurchaseReturnSerialPicker(PurchaseReturnEntryCubit& cubit, QWidget* parent)
    : vouchers::ReturnSerialFrame(
          {.sheetName = QStringLiteral("purchaseReturnSerialPicker"),
           .prefix = QStringLiteral("purchaseReturnSerial"),
           .addName = QStringLiteral("purchaseReturnSerialAddTyped"),
           .serialNo = t::serialNo,
           .closeOnTop = true},
          {.check = [&cubit](const QString& text) { return cubit.validateSerialNumber(text); },
           .add =
               [&cubit](const QString& serial) {
                   cubit.addPurchaseReturnSerial(serial);
                   return true;
               },
           .remove = [&cubit](const QString& serial) { cubit.removePurchaseReturnSerial(serial); },
           .offered =
               [&cubit] {
                   // Only the serial numbers are handed over, built anew from the state at each
                   // call, so serials added or removed in the cubit show up without a second list
                   // to maintain.
                   std::vector<QString> offered;
                   for (const products::ProductSerial& r : cubit.state().returnableSerials)
                       offered.push_back(r.serialNo);
                   return offered;
               },
           .chosen =
               [&cubit] {
                   std::vector<QString> chosen;
                   for (const PurchaseReturnSerial& c : cubit.state().chosenSerials) chosen.push_back(c.serialNo);
                   return chosen;
               }},
          parent) {
    follow(cubit);
}

uikit::ModalOverlay* showPurchaseReturnSerialSheet(PurchaseReturnEntryCubit& cubit, QWidget* context) {
    auto* sheet = new PurchaseReturnSerialPicker(cubit);
    return vouchers::showReturnSerialFrame(sheet, context, QStringLiteral("purchaseReturnSerialOverlay"));
}

// ---- The charges' dialog ----

PurchaseReturnChargesDialog::PurchaseReturnChargesDialog(PurchaseReturnEntryCubit& cubit,
                                                         OpenChargeEntry openChargeEntry, QWidget* parent)
    : vouchers::ReturnChargesFrame({.prefix = QStringLiteral("purchaseReturn"),
                                    .title = t::additionalCharges,
                                    .addNew = t::addNewCharge,
                                    .done = t::done,
                                    .titleWraps = true,
                                    .addNewNeedsEntry = true},
                                   {.check = chargeAmountValidator,
                                    .typed =
                                        [&cubit](int index, const QString& text, bool percentage) {
                                            // A returned value is a problem, so faulty text leaves
                                            // the cubit's last accepted amount in place. Blank
                                            // text passes the amount check and is then stored as
                                            // 0.
                                            if (chargeAmountValidator(text, percentage)) return;
                                            cubit.setAdditionalChargeAmount(
                                                index, uikit::parseAmountText(text, 6).value_or(0));
                                        },
                                    .charges = [&cubit] { return vouchers::returnChargeRows(cubit.state().charges); }},
                                   std::move(openChargeEntry), parent) {
    follow(cubit);
}

uikit::ModalOverlay* showPurchaseReturnChargesDialog(PurchaseReturnEntryCubit& cubit,
                                                     std::function<void(QWidget*)> openChargeEntry, QWidget* context) {
    auto* dialog = new PurchaseReturnChargesDialog(cubit, std::move(openChargeEntry));
    return vouchers::showReturnChargesFrame(dialog, context, QStringLiteral("purchaseReturnChargesOverlay"));
}

// ---- PurchaseReturnPaymentPanel ----

namespace {

// The texts and switches that fit the shared return panel to purchases. The 3 decimals of the paid
// field also appear in returnPaidAmountValidator() and fillPaidAmount(), so the three places
// should change together.
vouchers::ReturnPaymentLook paymentLook() {
    return vouchers::ReturnPaymentLook{
        .prefix = QStringLiteral("purchaseReturn"),
        .party = QStringLiteral("Supplier"),
        .partyLabel = t::supplierToReturn,
        .textSize = 13,
        .invoiceAmountWeight = 600,
        .paidAmount = t::paidAmount,
        .paidTail = QString(),
        .paidDecimals = 3,
        .paidCheck = [](const QString& text) { return returnPaidAmountValidator(text); },
        .additionalCharges = t::additionalCharges,
        .chargesAmountLine = true,
        .payModeBalance = false,
        .smsTick = std::nullopt,
        .ruleAboveSave = false,
        .payMode = t::payMode,
        .payModeRequired = t::payModeRequired,
        .receivable = t::receivable,
        .payable = t::payable,
        .totalProduct = t::totalProduct,
        .totalPriceColon = t::totalPriceColon,
        .save = t::save,
        .update = t::update,
        .note = t::note,
        .done = t::done,
    };
}

}  // namespace

PurchaseReturnPaymentPanel::PurchaseReturnPaymentPanel(PurchaseReturnEntryCubit& cubit, bool isUpdate,
                                                       const PurchaseReturnEntryActions& actions, QWidget* parent)
    : PurchaseReturnPaymentBase(paymentLook(), cubit, isUpdate, actions, parent) {
    // Following starts only after the base is built, because render() below writes to widgets that
    // the base provides.
    followState();
}

void PurchaseReturnPaymentPanel::render(const PurchaseReturnEntryState& s) {
    rendering_ = true;
    const QLocale locale = uikit::currentLocale();
    showParty(s.supplier ? parties::shownPartyName(*s.supplier) : QString());
    // One signed figure: a due of 500 with an advance of 200 gives 300, and the reverse gives
    // -300. Without a supplier it is 0.
    showBalance(s.supplier ? s.supplier->totalDue - s.supplier->totalAdvance : 0);

    const double linesTotal = purchaseReturnLinesTotal(s);
    const double charges = purchaseReturnChargesTotal(s);
    // Tests for difference from zero, not for being positive, so charges of any sign that do not
    // cancel out are shown.
    chargesAmount_->setVisible(charges != 0);
    chargesAmount_->setText(uikit::tr2(t::additionalCharges) + QStringLiteral(": ") +
                            uikit::formatTakaAmount(charges, locale));
    // The invoice amount is the lines total; the charges stand on their own tile.
    showTotals(uikit::tr2(t::itemTotal) + QStringLiteral(": ") + uikit::formatTakaAmount(linesTotal, locale),
               uikit::tr2(t::invoiceAmount) + QStringLiteral(": ") + uikit::formatTakaAmount(linesTotal, locale));

    showPayModes(s.payModes, shownModes_, s.payMode ? std::optional(s.payMode->id) : std::nullopt,
                 [](const settings::PayMode& m) { return settings::shownPayModeName(m); });
    checkPayMode(s.isSubmitted);
    showFooter(s.note, s.attachmentPath, s.lines.size(), linesTotal);
    saveButton()->setEnabled(s.status != PurchaseReturnEntryStatus::loading);
    rendering_ = false;
}

void PurchaseReturnPaymentPanel::openCharges() { showPurchaseReturnChargesDialog(cubit_, actions_.addCharge, window()); }

void PurchaseReturnPaymentPanel::fillPaidAmount() {
    // The cubit works out the amount first, and the field then shows what the state holds, so
    // 1250.5 appears as "1250.500". The flag keeps this write from counting as typing.
    cubit_.fillPaidAmount();
    rendering_ = true;
    paidField()->setText(QString::number(cubit_.state().paidAmount, 'f', 3));
    rendering_ = false;
}

void PurchaseReturnPaymentPanel::save() {
    // A press while a save runs does nothing.
    if (cubit_.isSaving()) return;
    // Marked before any check, so the state records the attempt even when the save stops below;
    // render() hands this mark to the pay mode check.
    cubit_.markPurchaseReturnSubmitted();
    // Marking changes the state, and whoever reacts to that may end the cubit's life, so this is
    // tested before cubit_ is used again.
    if (!alive_) return;
    uikit::AppBanners& banners = uikit::AppBanners::of(window());
    // Each outcome other than passed shows its own toast and ends the save. There is no default
    // branch, so a compiler that warns about unhandled enum values can point out a newly added
    // check.
    switch (cubit_.saveChecks()) {
        case PurchaseReturnSaveCheck::generalSupplierDue:
            banners.toastGeneralSupplierNoDue();
            return;
        case PurchaseReturnSaveCheck::generalSupplierAdvance:
            banners.toastGeneralSupplierNoAdvance();
            return;
        case PurchaseReturnSaveCheck::selectParty:
            banners.toastSelectParty();
            return;
        case PurchaseReturnSaveCheck::crossCreditLimit:
            banners.toastCrossCreditLimit();
            return;
        case PurchaseReturnSaveCheck::passed:
            break;
    }
    // The field checks come last, so a press that was stopped by a toast does not run them.
    if (!fieldsValid()) return;
    (void)cubit_.savePurchaseReturn();
}

// ---- PurchaseReturnEntryPage ----

PurchaseReturnEntryPage::PurchaseReturnEntryPage(std::unique_ptr<PurchaseReturnEntryCubit> cubit, bool isUpdate,
                                                 PurchaseReturnEntryActions actions, QWidget* parent)
    : PurchaseReturnEntryPageBase(QStringLiteral("purchaseReturn"), std::move(cubit), isUpdate, std::move(actions),
                                  parent) {}

}  // namespace purchases
