/*
 * Runs the purchase entry screen, for a new purchase or the editing of a stored one. The page
 * makes a body from a factory; the body holds the state object (the cubit) and lays out the line
 * panel and the cart beside the summary panel. In the summary, a user's change goes to the cubit
 * as a header update, and the state it publishes comes back through render(), with a flag that
 * keeps the widgets' own signals from being taken for new input. The page watches the same state
 * for messages and for success, after which it builds a fresh body or closes. It also filters the
 * application's key events to serve its shortcuts. A body must not be replaced from inside a
 * publish, so the page defers that work to the event loop.
 */
#include "purchases/ui/purchase_entry_page.h"

#include "purchases/state/purchase_entry_summary.h"
#include "purchases/state/purchase_entry_texts.h"
#include "purchases/ui/purchase_discount_charges_dialog.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_cart_table.h"
#include "purchases/ui/purchase_ui_texts.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/amount_input_field.h"
#include "uikit/entry_form.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/dropdown_search.h"
#include "vouchers/entry/ui/entry_state_follow.h"
#include "vouchers/entry/ui/busy_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace purchases {

namespace {

QLabel* line(QWidget* parent, const QString& name, int size = 14, int weight = 500) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(uikit::appFont(size, weight));
    label->setWordWrap(true);
    return label;
}

// The text is escaped before it goes into the markup, so a "<" or "&" in a translation shows as
// typed. The receiving label must be set to rich text, as the status and balance lines are.
QString coloured(const QString& text, const QColor& colour) {
    return QStringLiteral("<span style=\"color: %1;\">%2</span>").arg(uikit::css(colour), text.toHtmlEscaped());
}

// Name and number, then the balance unless it is zero. The balance is due minus advance with its
// sign dropped, the direction being told by the word before it: due 500 and advance 200 give 300,
// while 200 and 200 leave only the name and number.
QString supplierRow(const parties::Party& p) {
    QString text = parties::shownPartyName(p) + QStringLiteral("  ") + p.mobileNumber;
    const double balance = p.totalDue - p.totalAdvance;
    if (balance != 0) {
        const bool receivable = parties::balanceKind(p) == parties::PartyBalanceStatus::receivable;
        text += QStringLiteral("  ") + uikit::tr2(receivable ? texts::receivableKind : texts::payableKind) +
                QStringLiteral(" = ") + uikit::formatTakaAmount(std::abs(balance), uikit::currentLocale());
    }
    return text;
}

// The paid amount's problem: empty or unreadable text, then a negative amount.
std::optional<QString> purchasePaidAmountValidator(const QString& text) {
    // Blank text is kept from the parser and ends up as a problem, although the panel's text
    // handler counts a blank field as 0. A 0 that was really typed passes both checks.
    const auto value = text.trimmed().isEmpty() ? std::nullopt : uikit::parseAmountText(text.trimmed(), 6);
    if (!value) return uikit::tr2(texts::invalidAmount);
    if (*value < 0) return uikit::tr2(texts::paidNegative);
    return std::nullopt;
}

// The paid amount as the field takes it: digits and one point, no grouping.
QString plainAmount(double value) { return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// True for the area itself and its descendants. A null area or an object that is no widget gives
// false, and since isAncestorOf() stops at window borders, so does a widget in a separate window
// whose parent chain leads here.
bool inside(const QWidget* area, const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return area && widget && (area == widget || area->isAncestorOf(widget));
}

}  // namespace

// ---- PurchaseSummaryPanel ----

PurchaseSummaryPanel::PurchaseSummaryPanel(PurchaseEntryCubit& cubit, const PurchaseEntryActions& actions,
                                           QWidget* parent)
    : QWidget(parent), cubit_(cubit), alive_(&cubit), actions_(actions) {
    setObjectName(QStringLiteral("purchaseSummaryPanel"));
    const PurchaseEntryState& start = cubit.state();
    const uikit::ScrolledForm scrolled = uikit::scrolledForm(this);
    QVBoxLayout* outer = scrolled.outer;
    QWidget* form = scrolled.form;
    QVBoxLayout* column = scrolled.column;

    header_ = new uikit::VoucherNumberDateBar(
        start.billNo, QDateTime::fromMSecsSinceEpoch(start.date), uikit::BillOrInvoiceType::invoice, false,
        [this](std::optional<QDateTime> date) {
            // An absent date is ignored, so the state keeps the one it has. Dates travel as
            // milliseconds since the epoch in both directions.
            if (date) cubit_.updatePurchaseHeader({.date = date->toMSecsSinceEpoch()});
        },
        [this](const QString& billNo) { cubit_.updatePurchaseHeader({.billNo = billNo}); }, form);
    column->addWidget(header_);
    billProblem_ = line(form, QStringLiteral("purchaseBillNoProblem"), 12, 400);
    billProblem_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::error)));
    billProblem_->hide();
    column->addWidget(billProblem_);

    supplier_ = new uikit::SearchableDropdown(texts::selectSupplier, form);
    supplier_->setObjectName(QStringLiteral("purchaseSupplier"));
    supplier_->setEmptyText(texts::noProductFound);
    // The row list is shared by address with the search feed below, which can change it between
    // two paints; hence the index is checked against the present size.
    supplier_->setRowText([this](int i) { return i >= 0 && i < shownSuppliers_.size() ? supplierRow(shownSuppliers_.at(i)) : QString(); });
    // The database answers each typed text with a page of parties of every kind.
    vouchers::entry::feedDropdownSearch(
        this, supplier_, &shownSuppliers_,
        [this](const QString& text, auto answer) { cubit_.searchSuppliers(text, std::move(answer)); },
        [](const parties::Party& p) { return uikit::DropdownEntry{parties::shownPartyName(p), p.mobileNumber, true}; });
    auto* supplierRowWidget = new uikit::DropdownWithAddButton(supplier_, [this] {
        // With no way to create a supplier, the button still serves to read the suppliers again.
        if (!actions_.addSupplier) return cubit_.reloadSuppliers();
        // The answer can come after this panel or its state object is gone, so both are checked
        // before use. An answer without a new supplier still reloads the list.
        QPointer<PurchaseSummaryPanel> self(this);
        actions_.addSupplier(window(), [self](std::optional<parties::Party> created) {
            if (self && self->alive_) self->cubit_.reloadSuppliers(created);
        });
    }, form);
    addSupplier_ = supplierRowWidget->addButton();
    addSupplier_->setObjectName(QStringLiteral("purchaseAddSupplier"));
    column->addWidget(supplierRowWidget);

    auto* tile = new QPushButton(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 18), QString(), form);
    uikit::bindText(tile, texts::discountChargesTitle);
    tile->setFlat(true);
    connect(tile, &QPushButton::clicked, this, [this] { openDiscountDialog(); });
    tile->setObjectName(QStringLiteral("purchaseDiscountTile"));
    discountTile_ = tile;
    column->addWidget(tile);

    itemTotal_ = line(form, QStringLiteral("purchaseItemTotal"));
    invoiceAmount_ = line(form, QStringLiteral("purchaseInvoiceAmount"));
    column->addWidget(itemTotal_);
    column->addWidget(invoiceAmount_);

    auto* paidRow = new QHBoxLayout;
    uikit::LabeledTextField::Options paidOptions;
    paidOptions.keyboard = uikit::KeyboardType::number;
    paid_ = new uikit::LabeledTextField(texts::paidAmount, paidOptions, form);
    paid_->setObjectName(QStringLiteral("purchasePaidAmount"));
    paid_->lineEdit()->setAlignment(Qt::AlignRight);
    paid_->setPrefixWidget(new QLabel(QStringLiteral("৳"), paid_));
    // Digits with at most one decimal point.
    uikit::applyDigitsInput(paid_->lineEdit());
    paid_->setValidator([](const QString& text) { return purchasePaidAmountValidator(text); });
    auto* fill = new uikit::IconTileButton(uikit::KitIcon::check, std::nullopt, 28, [this] { fillPaidAmount(); }, form);
    fill->setObjectName(QStringLiteral("purchaseFillPaid"));
    fill_ = fill;
    paidRow->addWidget(paid_, 1);
    paidRow->addWidget(fill);
    column->addLayout(paidRow);

    status_ = line(form, QStringLiteral("purchaseStatusLine"));
    // Set by hand because render() joins plain text with the markup of coloured().
    status_->setTextFormat(Qt::RichText);
    column->addWidget(status_);

    payMode_ = new uikit::LabeledDropdownField(texts::payMode, {}, -1, form);
    payMode_->setObjectName(QStringLiteral("purchasePayMode"));
    payModeBalance_ = line(payMode_, QStringLiteral("purchasePayModeBalance"), 11, 400);
    payModeBalance_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    payMode_->setSuffixWidget(payModeBalance_);
    column->addWidget(payMode_);

    sms_ = new QCheckBox(form);
    sms_->setObjectName(QStringLiteral("purchaseSmsTick"));
    uikit::bindText(sms_, texts::sendPurchaseSms);
    column->addWidget(sms_);
    column->addStretch(1);

    // The note, attachment, balance and save buttons go into the outer layout, not the form's
    // column, so they do not scroll away with the fields.
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("purchaseSummaryBottom"));
    auto* bottom = new QVBoxLayout(bottom_);
    bottom->setContentsMargins(12, 0, 12, 12);
    auto* extras = new QHBoxLayout;
    note_ = new uikit::EntryNoteButton([this](const QString& note) { openNoteEditor(note); }, bottom_);
    note_->setObjectName(QStringLiteral("purchaseNoteButton"));
    extras->addWidget(note_);
    uikit::AttachmentPreview::Callbacks pick;
    pick.onGallery = [this] { cubit_.pickPurchaseAttachment(actions_.pickImage); };
    pick.onRemove = [this] { cubit_.removePurchaseAttachment(); };
    attachment_ = core::previewedAttachment(pick, bottom_);
    attachment_->setObjectName(QStringLiteral("purchaseAttachment"));
    attachment_->setVisible(bool(actions_.pickImage));
    extras->addWidget(attachment_);
    extras->addStretch(1);
    bottom->addLayout(extras);
    balance_ = line(bottom_, QStringLiteral("purchaseProjectedBalance"), 13);
    balance_->setTextFormat(Qt::RichText);
    bottom->addWidget(balance_);
    buttons_ = new QWidget(bottom_);
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    save_ = new uikit::PrimaryButton(texts::save, [this] { save(false); }, buttons_);
    save_->setObjectName(QStringLiteral("purchaseSave"));
    savePrint_ = new uikit::PrimaryButton(texts::savePrint, [this] { save(true); }, buttons_);
    savePrint_->setObjectName(QStringLiteral("purchaseSavePrint"));
    savePrint_->setVisible(bool(actions_.print));
    for (auto* b : {save_, savePrint_}) b->setMinimumHeight(60);
    buttonRow->addWidget(save_, 3);
    buttonRow->addWidget(savePrint_, 4);
    bottom->addWidget(buttons_);
    QProgressBar* progress = vouchers::entry::busyBar(bottom_, QStringLiteral("purchaseSaving"));
    progress_ = progress;
    bottom->addWidget(progress_);
    outer->addWidget(bottom_);

    connect(supplier_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index refers to shownSuppliers_, the rows as last fed to the dropdown, so it is
        // checked before it is used.
        if (rendering_ || index < 0 || index >= shownSuppliers_.size()) return;
        cubit_.updatePurchaseHeader({.supplier = shownSuppliers_.at(index)});
        QPointer<QLineEdit> paid = paid_->lineEdit();
        // The focus moves on the next turn of the event loop, once the dropdown has finished
        // handling the choice. The guarded pointer covers a field deleted in the meantime.
        QTimer::singleShot(0, this, [paid] {
            if (paid) paid->setFocus();
        });
    });
    connect(paid_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) filling_ = false;
        if (rendering_) return;
        // Blank or unreadable text counts as 0 paid, so the totals stay usable while the user is
        // still typing.
        cubit_.updatePurchaseHeader({.paidAmount = uikit::parseAmountText(text.trimmed(), 6).value_or(0)});
        // Before the first try to save, typing shows no error; after it, the message follows the
        // text.
        if (cubit_.state().submitted) paid_->validate();
    });
    paid_->setOnTap([this] {
        if (!filling_) paid_->lineEdit()->end(false);
    });
    // Enter in the paid amount saves, printing when printing is offered.
    connect(paid_, &uikit::LabeledTextField::submitted, this, [this] { save(bool(actions_.print)); });
    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownModes_.size())) return;
        cubit_.updatePurchaseHeader({.payMode = shownModes_.at(size_t(index))});
        paid_->lineEdit()->setFocus();
    });
    connect(sms_, &QCheckBox::toggled, this, [this](bool) {
        // render() sets this box too, and setChecked() emits toggled on a change; without this
        // guard, drawing the state would flip it back.
        if (rendering_) return;
        cubit_.togglePurchaseSms();
        // The tick shows the state: it turns on only once the checks pass.
        const QSignalBlocker block(sms_);
        // Signals are blocked here since a refused tick is taken back by this very call, which
        // would otherwise toggle the state a second time.
        sms_->setChecked(cubit_.state().sendSms);
    });

    // render() compares amounts, and a blank field reads as 0. A start amount of 0 would therefore
    // never be written by it, and the field would stay blank and fail its check.
    paid_->setText(plainAmount(start.paidAmount));
    // Comes last in the constructor, because render() uses the widgets made above.
    stateWatch_ = vouchers::followEntryState(this, cubit_, alive_, [this](const PurchaseEntryState& s) { render(s); });
}

// Writes the state into the widgets. While rendering_ is up, the handlers connected in the
// constructor ignore the signals these writes cause; it must come down again on leaving, or the
// user's input would be ignored as well.
void PurchaseSummaryPanel::render(const PurchaseEntryState& s) {
    rendering_ = true;
    const QLocale locale = uikit::currentLocale();
    // A number being typed is not overwritten, and an equal text is not set again, which would
    // move the caret.
    if (header_->numberField()->text() != s.billNo && !header_->numberField()->hasFocus())
        header_->numberField()->setText(s.billNo);
    // Problems with the number stay hidden until the first try to save.
    const auto billProblem = s.submitted ? purchaseBillNoProblem(s.billNo, s.billNumbers) : std::nullopt;
    billProblem_->setVisible(billProblem.has_value());
    billProblem_->setText(billProblem.value_or(QString()));

    const std::optional<QString> supplierId = s.supplier ? std::optional(s.supplier->id) : std::nullopt;
    // Only a change of supplier touches the text. Other publishes, such as a new paid amount,
    // leave a half-typed search as it is.
    if (shownSupplierId_ != supplierId) {
        // Noted even when the text below is left alone, so later publishes with the same supplier
        // do not write it either.
        shownSupplierId_ = supplierId;
        // What the cashier is typing there stays: the general supplier read at the start, arriving
        // after the first keys, does not write over them (a choice from the list writes its name).
        QLineEdit* edit = supplier_->lineEdit();
        // QLineEdit clears its modified flag on setText() and raises it on user edits. A focused
        // field is thus written only when a supplier is set and nothing was typed since the last
        // programmatic text; an unfocused one also takes the empty text of a removed supplier.
        if (!edit->hasFocus() || (s.supplier && !edit->isModified()))
            uikit::setTextAfterFrame(edit, s.supplier ? parties::shownPartyName(*s.supplier) : QString());
    }

    itemTotal_->setText(QStringLiteral("%1 (%2): %3")
                            .arg(uikit::tr2(texts::itemTotal), uikit::tr2(texts::inclVat),
                                 uikit::formatTakaAmount(s.linesSubtotal(), locale, s.decimalPlaces)));
    itemTotal_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::caution)));
    invoiceAmount_->setText(QStringLiteral("%1: (%2) %3")
                                .arg(uikit::tr2(texts::invoiceAmount), uikit::tr2(texts::discountChargesTitle),
                                     uikit::formatTakaAmount(s.payableTotal(), locale, s.decimalPlaces)));
    invoiceAmount_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));

    // Values are compared, not texts: "12.50" stays as typed when the state holds 12.5. Even a
    // different amount waits while the field has the focus.
    const double shownPaid = uikit::parseAmountText(paid_->text().trimmed(), 6).value_or(0);
    if (shownPaid != s.paidAmount && !paid_->lineEdit()->hasFocus())
        paid_->setText(plainAmount(s.paidAmount));

    const DueOrAdvance left = s.dueOrAdvance();
    // Whatever is not due reads as paid. An advance is paid with an extra amount in green, and a
    // settled bill shows the word alone.
    QString status = uikit::tr2(texts::status) + QStringLiteral(": ") +
                     uikit::tr2(left.kind == Balance::due ? texts::due : texts::paid);
    if (left.kind == Balance::due)
        status += QStringLiteral("   ") + coloured(uikit::tr2(texts::due) + QStringLiteral(": ") +
                                                   uikit::formatTakaAmount(left.amount, locale, 2),
                                               uikit::colors::error);
    else if (left.kind == Balance::advance)
        status += QStringLiteral("   ") + coloured(uikit::tr2(texts::advance) + QStringLiteral(": ") +
                                                   uikit::formatTakaAmount(left.amount, locale, 2),
                                               uikit::colors::successGreen);
    status_->setText(status);

    // Refilled when the list differs, when nothing is selected, or when the selected mode is not
    // the state's. The order of the tests matters: index -1 is caught before the casts to size_t,
    // and the size is checked before at().
    if (shownModes_ != s.payModes || payMode_->comboBox()->currentIndex() < 0 ||
        (s.payMode && shownModes_.size() > size_t(payMode_->comboBox()->currentIndex()) &&
         shownModes_.at(size_t(payMode_->comboBox()->currentIndex())).id != s.payMode->id)) {
        shownModes_ = s.payModes;
        const QSignalBlocker block(payMode_->comboBox());
        payMode_->comboBox()->clear();
        int selected = -1;
        for (size_t i = 0; i < shownModes_.size(); ++i) {
            payMode_->comboBox()->addItem(settings::shownPayModeName(shownModes_[i]));
            // The mode is found by id, since its position can differ after a new read.
            if (s.payMode && shownModes_[i].id == s.payMode->id) selected = int(i);
        }
        // An empty combo box selects its first item as soon as one is added. Setting the index
        // explicitly, -1 included, keeps that first mode from looking chosen when the state has
        // none.
        payMode_->comboBox()->setCurrentIndex(selected);
    }
    // A mode whose balance is unknown shows nothing, which differs from a known balance of 0.
    payModeBalance_->setText(s.payMode && s.payMode->balance ? uikit::formatAmountPlain(*s.payMode->balance, locale, 2)
                                                             : QString());
    payMode_->setItemValidator([](int index) -> uikit::ValidationResult {
        if (index < 0) return uikit::tr2(texts::payModeRequired);
        return std::nullopt;
    }, s.submitted);

    sms_->setChecked(s.sendSms);
    // Needs the permission and a chosen supplier other than the general one. The supplier is
    // tested before it is dereferenced.
    sms_->setEnabled(actions_.smsAllowed && s.supplier && !isGeneralSupplier(*s.supplier));

    // With no lines there is nothing to save, so the buttons are hidden. Enter in the paid amount
    // and Ctrl+S still lead to save().
    bottom_->setVisible(!s.lines.empty());
    note_->setNote(s.note);
    attachment_->setPath(s.attachmentPath);
    const ProjectedSupplierBalance balance = projectedSupplierBalance(s);
    balance_->setText(coloured(uikit::tr2(texts::totalPayable) + QStringLiteral(": ") +
                                   uikit::formatTakaAmount(balance.payable, locale, 2),
                               uikit::colors::error) +
                      QStringLiteral("<br>") +
                      coloured(uikit::tr2(texts::totalReceivable) + QStringLiteral(": ") +
                                   uikit::formatTakaAmount(balance.receivable, locale, 2),
                               uikit::colors::successGreen));
    // The buttons give way to the progress bar during a save and come back on the first render
    // after it.
    const bool loading = cubit_.isSaving();
    buttons_->setVisible(!loading);
    progress_->setVisible(loading);
    save_->setText(uikit::tr2(s.editing ? texts::update : texts::save));
    savePrint_->setText(uikit::buttonText(uikit::tr2(s.editing ? texts::updatePrint : texts::savePrint)));
    rendering_ = false;
}

// Pays the whole bill. The texts are set with rendering_ up, so the text handler does not report
// them; the cubit then gets the total itself, not the value parsed back from a text cut to six
// decimals, which could leave a tiny difference.
void PurchaseSummaryPanel::fillPaidAmount() {
    filling_ = true;
    const double total = cubit_.state().payableTotal();
    rendering_ = true;
    paid_->setText(QString());
    paid_->setText(plainAmount(total));
    rendering_ = false;
    cubit_.updatePurchaseHeader({.paidAmount = total});
}

void PurchaseSummaryPanel::save(bool print) {
    // Hiding the buttons is not enough against a second save, since Enter and Ctrl+S do not go
    // through them.
    if (cubit_.isSaving()) return;
    // The form's messages show from the first try on.
    const bool paidValid = paid_->validate();
    // An empty function means that nothing is printed: either printing was not asked for or this
    // screen does not offer it.
    auto afterSave = print && actions_.print ? actions_.print : std::function<void(const Purchase&)>{};
    (void)cubit_.onPurchaseEntrySave(std::move(afterSave), paidValid);
    // Shows the outcome of the try at once, such as the bill number and pay mode messages that
    // depend on the submitted flag.
    if (alive_) render(cubit_.state());
}

void PurchaseSummaryPanel::openDiscountDialog() {
    showPurchaseDiscountChargesDialog(cubit_, actions_.addCharge, window());
}

// Edits a copy of the note in a dialog over the whole window. Only "Done" hands the text back, so
// closing it by other means leaves the stored note unchanged.
void PurchaseSummaryPanel::openNoteEditor(const QString& note) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("purchaseNoteDialog"));
    auto* column = new QVBoxLayout(card);
    auto* title = line(card, QStringLiteral("purchaseNoteTitle"), 16, 600);
    uikit::bindText(title, texts::noteTitle);
    column->addWidget(title);
    auto* editor = new QTextEdit(card);
    editor->setObjectName(QStringLiteral("purchaseNoteText"));
    editor->setPlainText(note);
    column->addWidget(editor);
    auto* overlay = new uikit::ModalOverlay(window(), card, true);
    // The overlay belongs to the window, not to this panel, and can outlast it; the note is then
    // dropped and the dialog just closes.
    QPointer<PurchaseSummaryPanel> self(this);
    auto* done = new uikit::PrimaryButton(texts::done, [self, editor, overlay] {
        // The text is read before the overlay closes, while the editor still exists.
        if (self && self->alive_) self->cubit_.updatePurchaseHeader({.note = editor->toPlainText().trimmed()});
        overlay->closeOverlay();
    }, card);
    done->setObjectName(QStringLiteral("purchaseNoteDone"));
    column->addWidget(done);
    editor->setFocus();
}

// ---- PurchaseEntryBody ----

PurchaseEntryBody::PurchaseEntryBody(std::unique_ptr<PurchaseEntryCubit> cubit, const PurchaseEntryActions& actions,
                                     QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("purchaseEntryBody"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    // The line panel is made before the cart, which takes its product field as the place for the
    // focus after a line is loaded for editing.
    lines_ = new PurchaseLinePanel(*cubit_, {.itemWiseDiscount = actions.itemWiseDiscount}, this);
    left->addWidget(lines_, 4);
    cart_ = new PurchaseCartTable(*cubit_, lines_->productField(), this);
    left->addWidget(cart_, 5);
    // Three parts to two: at 1024 wide the summary still shows a supplier's whole name.
    row->addLayout(left, 3);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("purchaseSummaryCard"));
    // The rule is tied to the object name, so the border does not spread to the widgets inside the
    // card. The two names must stay the same.
    card->setStyleSheet(QStringLiteral("#purchaseSummaryCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(uikit::css(uikit::colors::canvas), uikit::css(uikit::colors::cardBorder)));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    summary_ = new PurchaseSummaryPanel(*cubit_, actions, card);
    cardLayout->addWidget(summary_);
    row->addWidget(card, 2);
}

// ---- PurchaseEntryPage ----

PurchaseEntryPage::PurchaseEntryPage(CubitFactory make, std::optional<Purchase> entry, bool pop,
                                     PurchaseEntryActions actions, QWidget* parent)
    : QWidget(parent), make_(std::move(make)), entry_(std::move(entry)), pop_(pop), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("purchaseEntryPage"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    build();
    // On the application object, the filter sees a key before the focused field does, but it also
    // sees the events of other windows; eventFilter() sorts those out.
    qApp->installEventFilter(this);
}

PurchaseEntryPage::~PurchaseEntryPage() {
    // The bill goes before the factory, whose services it reads.
    stateWatch_ = {};
    // Left to Qt, the body would be deleted as a child in the QWidget destructor, which runs after
    // this class's members, make_ among them, are already destroyed.
    delete body_;
}

// Makes the first bill and, through startOver(), the following ones. The watch is dropped first
// because it belongs to the cubit that goes with the old body.
void PurchaseEntryPage::build() {
    stateWatch_ = {};
    // Never called from inside the state object's publish: the old bill can go at once.
    delete body_;
    body_ = new PurchaseEntryBody(make_(entry_), actions_, this);
    layout()->addWidget(body_);
    // The new bill's status, message and warning are taken as already seen, so the first publish
    // does not toast them or treat a starting status as a finished save.
    shownStatus_ = body_->cubit().state().status;
    shownMessage_ = body_->cubit().state().message;
    shownWarning_ = body_->cubit().state().warning.serial;
    stateWatch_ = body_->cubit().subscribe([this](const PurchaseEntryState& s) { onState(s); });
    // The caret waits in the product search; its list opens when the user types.
    QPointer<uikit::SearchableDropdown> product = body_->linePanel()->productField();
    // Waits for the event loop, so that the page can be laid out and shown first. If the body is
    // replaced before then, the pointer is null and nothing happens.
    QTimer::singleShot(0, this, [product] {
        if (product) product->focusWithoutList();
    });
}

void PurchaseEntryPage::onState(const PurchaseEntryState& s) {
    // Compared by text: the same message in successive publishes is toasted once, and it can show
    // again only after another message or an empty one.
    if (s.message != shownMessage_) {
        shownMessage_ = s.message;
        if (!s.message.isEmpty())
            uikit::showStatusToast(this, s.message,
                                   s.status == PurchaseEntryStatus::failure ? uikit::colors::errorRed : uikit::colors::primary);
    }
    // Compared by serial, not text, so a new warning with the same words is shown again.
    if (s.warning.serial != shownWarning_) {
        shownWarning_ = s.warning.serial;
        if (!s.warning.text.isEmpty()) uikit::showStatusToast(this, s.warning.text, uikit::colors::errorRed);
    }
    // Only the step into success counts. Further publishes that still say success would otherwise
    // start over or close several times.
    const bool succeeded = s.status == PurchaseEntryStatus::success && shownStatus_ != PurchaseEntryStatus::success;
    shownStatus_ = s.status;
    if (!succeeded) return;
    // The state object is inside its own publish: the body goes after it returns.
    // The page's own edit flag: the state object forgets it on success.
    if (!entry_ && !pop_) {
        // A new purchase on a page that does not pop is followed by an empty one. An edit, or a
        // page that pops, closes instead; without a close action it stays as it is. The timers are
        // bound to the page and lapse if it is deleted.
        QTimer::singleShot(0, this, [this] { startOver(); });
    } else if (actions_.close) {
        // The function is copied into the timer, because closing may delete the page, and actions_
        // with it, while the function is still running.
        QTimer::singleShot(0, this, [close = actions_.close] { close(); });
    }
}

// The entry is cleared first, so that build() asks the factory for a new purchase rather than the
// old one. Since build() deletes the cubit, this must not run inside a publish.
void PurchaseEntryPage::startOver() {
    entry_.reset();
    ++startedOver_;
    build();
}

// Tells whether the page takes the key, and acts on it only when `act` is set. A key is asked
// about first and carried out on its press, so both calls have to give the same answer and every
// effect must stay behind `act`.
bool PurchaseEntryPage::handleKey(QKeyEvent* key, bool act) {
    if (!body_) return false;
    // Keys from the numeric pad carry an extra modifier, which would defeat the exact comparisons
    // below.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    PurchaseLinePanel* lines = body_->linePanel();
    PurchaseSummaryPanel* summary = body_->summary();
    QWidget* focused = QApplication::focusWidget();
    auto focus = [act](QWidget* w) {
        if (act) {
            w->setFocus(Qt::ShortcutFocusReason);
            // The old value is selected, so the next digit typed replaces it.
            if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
        }
        return true;
    };
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        // An open supplier list closes first.
        if (summary->supplierField()->isListShown()) return false;
        // The field takes the caret; its list opens only when the user types or presses Down.
        if (act) summary->supplierField()->focusWithoutList(Qt::ShortcutFocusReason);
        return true;
    }
    // An exact match: Ctrl+Shift+P or Ctrl+Alt+P is not taken and goes on to the focused widget.
    if (mods != Qt::ControlModifier) return false;
    switch (key->key()) {
    case Qt::Key_P: return focus(lines->productField()->lineEdit());
    case Qt::Key_Q: return focus(lines->quantityField()->lineEdit());
    case Qt::Key_E: return focus(lines->priceField()->lineEdit());
    case Qt::Key_M: return focus(lines->mrpField()->lineEdit());
    case Qt::Key_C: {
        // Copying a selection still works.
        if (auto* edit = qobject_cast<QLineEdit*>(focused); edit && edit->hasSelectedText()) return false;
        if (auto* text = qobject_cast<QTextEdit*>(focused); text && text->textCursor().hasSelection()) return false;
        return focus(summary->supplierField()->lineEdit());
    }
    case Qt::Key_D:
        if (act) summary->openDiscountDialog();
        return true;
    case Qt::Key_F:
        // Ctrl+F and Ctrl+S count only with the focus in the summary. From the line panel or the
        // cart the key passes on, so a half-entered line is not followed by a save.
        if (!inside(summary, focused)) return false;
        if (act) summary->fillPaidAmount();
        return true;
    case Qt::Key_S:
        if (!inside(summary, focused)) return false;
        // Saves, printing only when printing is offered.
        if (act) summary->save(bool(actions_.print));
        return true;
    default: return false;
    }
}

bool PurchaseEntryPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Keys count only while the page is shown, the receiver is a widget within it, and no overlay
    // is open; otherwise typing in a dialog could move the focus or save behind it.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && isVisible() && inside(this, watched) &&
        uikit::ModalOverlay::openOverlays(this).isEmpty()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // Claimed here so that no other shortcut takes the key; it arrives as a key press.
            if (handleKey(key, false)) {
                event->accept();
                return true;
            }
        } else if (handleKey(key, true)) {
            // Ends the event here, so the focused field does not also act on the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace purchases
