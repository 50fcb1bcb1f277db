/*
 * Builds the payment column of a sale entry tab and keeps it in step with the tab's cubit. An edit
 * goes to the cubit as a field update, and the state that comes back passes through follow, which
 * writes the widgets while applying_ is set so that these writes are not taken for edits. The last
 * state shown is remembered, so text being typed is rewritten only when its own figure has moved.
 * The page state brings the pay modes and the searching customer field, and must be set before
 * either can be used. Saving runs through one function that checks for a running save, the right
 * to write and the form, in that order.
 */
#include "sales/ui/sale_panel.h"

#include "sales/state/sale_panel_rules.h"
#include "sales/state/sale_panel_texts.h"
#include "sales/state/sale_totals.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/dropdown_search.h"
#include "sales/ui/sale_charges_dialog.h"
#include "vouchers/entry/ui/entry_rule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sales {

namespace {

// A figure written into a field as the cashier would type it: without the grouping commas the
// field's digits-only input refuses (it warned on a full payment of 1,995).
QString fieldNumberText(double number) {
    uikit::NumberFormat format;
    format.grouping = uikit::NumberFormat::Grouping::none;
    return format.format(number);
}

void panelAmountOnly(QLineEdit* edit) {
    uikit::applyDigitsInput(edit);
}

// Text that does not parse, an emptied field for example, counts as 0, so clearing an amount sets
// it to zero in the state.
double panelAmountOf(const QString& text, int decimals) { return uikit::parseAmountText(text, decimals).value_or(0); }

// Brings typed text to the form fieldNumberText writes, so that "12.0" and "12" compare as equal.
// Text that is not a number gives an empty string, which matches no figure.
QString panelNumberText(const QString& text) {
    const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed());
    return value ? fieldNumberText(*value) : QString();
}

QFrame* panelBand(const QColor& colour, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 6px; }").arg(uikit::css(colour)));
    return frame;
}

}  // namespace

// The widgets must exist before the subscription, because follow writes to nearly all of them. It
// is then called once directly to fill them from the current state.
SalePanel::SalePanel(SaleEntryCubit& cubit, SalePanelOptions options, SalePanelHooks hooks, QWidget* parent)
    : QWidget(parent),
      cubit_(cubit),
      options_(options),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("salePanel"));
    build();
    // saveFromPanel sets this flag; the end of the save's future clears it and lets the next save
    // start.
    connect(&saveWatch_, &QFutureWatcher<void>::finished, this, [this] { saving_ = false; });
    watch_ = cubit_.subscribe([this](const SaleEntryState& s) { follow(s); });
    follow(cubit_.state());
    // The texts made from figures follow the language.
    uikit::onLanguageChanged(this, [this] {
        // With no shown state, follow takes its first-time branches: the number fields are
        // compared again and a new fit of the widths is asked for, which labels of another length
        // need.
        shown_.reset();
        // The built-in pay modes' names ("Due", "Cash") follow it as well, the choice kept.
        {
            const QSignalBlocker block(payMode_);
            for (int i = 0; i < payMode_->count() && i < int(page_.payModes.size()); ++i)
                payMode_->setItemText(i, settings::shownPayModeName(page_.payModes[size_t(i)]));
        }
        // The customer's name follows the language too ("General Customer"), unless the cashier
        // has typed over it.
        if (customerField_->lineEdit()->text() == shownCustomerText_) shownCustomerId_.clear();
        // Where the id was cleared above, it no longer matches the customer's, so this call writes
        // the name again in the new language.
        follow(cubit_.state());
    });
    // follow does not write the paid field, so it gets its opening figure here; payFullAmount
    // writes it later on.
    paidField_->setText(fieldNumberText(cubit_.state().paidAmount));
}

QPushButton* SalePanel::saveButton() const { return save_; }
QPushButton* SalePanel::savePrintButton() const { return savePrint_; }

// Lays out two parts: a scrolling column with the sale's fields, and below it, outside the scroll
// area, the cart part with the save buttons, which therefore stay in place while the column
// scrolls. It runs once, from the constructor; what depends on the state is left for follow to
// show or hide.
void SalePanel::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column scrolls up and down as a whole; its rows shrink to its width instead of hiding a side.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    // minimumSizeHint and eventFilter work with these two; until body_ is set, the size hint falls
    // back to the plain widget's.
    scroll_ = scroll;
    body_ = body;
    // The column's width follows what its rows need (a row shown or hidden, a field widened):
    // the scroll area does not pass that on by itself.
    body->installEventFilter(this);
    auto* column = new QVBoxLayout(body);
    // Tight rows: at 1366x768 the whole panel, its payment and both save buttons, is in view.
    column->setSpacing(3);
    column->setContentsMargins(2, 2, 2, 2);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    // A field that takes the focus by a key (Enter, Ctrl+F) scrolls into view, so the cashier sees what is typed.
    connect(qApp, &QApplication::focusChanged, scroll, [scroll, body](QWidget*, QWidget* now) {
        // The new focus widget is null when the focus leaves the application, and it may belong to
        // another part of the window; neither may scroll this column.
        if (now && body->isAncestorOf(now)) scroll->ensureWidgetVisible(now, 8, 8);
    });

    // 1: invoice number and date.
    auto* header = new QGridLayout;
    header->setVerticalSpacing(0);
    header->addWidget(uikit::boundLabel(texts::invoiceNoLabel, QStringLiteral(": "), body), 0, 0);
    invoiceField_ = new uikit::LabeledTextField(QString(), {.dense = true}, body);
    invoiceField_->setObjectName(QStringLiteral("saleInvoiceNoField"));
    invoiceField_->setEditorStyle(
        QStringLiteral("font-weight: bold; color: %1;").arg(uikit::css(uikit::colors::primary)));
    // Set before the handler below is connected, so the opening number is not sent back to the
    // cubit as an edit.
    invoiceField_->setText(cubit_.state().invoiceNo);
    // The list of taken numbers is read from the state at each check, so numbers that arrive after
    // the panel was built count too.
    invoiceField_->setValidator([this](const QString& text) {
        return validateSaleInvoiceNo(text, cubit_.state().existingInvoiceNumbers);
    });
    form_.add(invoiceField_);
    // This guard returns in the other text handlers: text written by follow must not go back to
    // the cubit as if the cashier had typed it.
    connect(invoiceField_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (!applying_) cubit_.updateSaleEntryFields({.invoiceNo = text});
    });
    header->addWidget(invoiceField_, 0, 1);
    header->addWidget(uikit::boundLabel(texts::dateLabel, QStringLiteral(": "), body), 1, 0);
    dateButton_ = new QPushButton(body);
    dateButton_->setObjectName(QStringLiteral("saleDateButton"));
    dateButton_->setFlat(true);
    connect(dateButton_, &QPushButton::clicked, this, [this] {
        const QDate shown = QDateTime::fromMSecsSinceEpoch(cubit_.state().invoiceDate).date();
        uikit::pickDate(this, shown, [this, guard = QPointer<SalePanel>(this)](std::optional<QDate> day) {
            // The picker answers later: the panel may be gone by then, and no day means that
            // nothing was chosen, so the date stays.
            if (!guard || !day) return;
            // The time of day stays; only the day changes.
            const QDateTime old = QDateTime::fromMSecsSinceEpoch(cubit_.state().invoiceDate);
            // The time is taken from the state as it is now, not as it was when the picker opened.
            // An invoice of the 3rd at 14:25 moved to the 5th becomes the 5th at 14:25.
            cubit_.updateSaleEntryFields({.invoiceDate = QDateTime(*day, old.time()).toMSecsSinceEpoch()});
        });
    });
    header->addWidget(dateButton_, 1, 1, Qt::AlignLeft);
    column->addLayout(header);

    // 2: customer and "+".
    customerRow_ = new QWidget(body);
    auto* customerLayout = new QHBoxLayout(customerRow_);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    // This field stands in until the first page state, when refreshCustomers replaces it with the
    // one that searches. Code that needs the customer field must go through customerField_ and not
    // keep this pointer.
    customerField_ = new uikit::SearchDropdownField(texts::selectCustomer, {}, -1, customerRow_);
    customerField_->setObjectName(QStringLiteral("saleCustomerField"));
    customerField_->setRequired(true);
    customerLayout->addWidget(customerField_, 8);
    // Without the hook there is no "+" and addCustomer_ is left unset; the Tab order code tests
    // for that.
    if (hooks_.addCustomer) {
        addCustomer_ = new QPushButton(customerRow_);
        addCustomer_->setObjectName(QStringLiteral("saleAddCustomer"));
        addCustomer_->setFixedSize(40, 40);
        // White on the theme's primary button fill.
        addCustomer_->setIcon(uikit::kitIcon(uikit::KitIcon::plus, Qt::white));
        connect(addCustomer_, &QPushButton::clicked, this, [this] {
            hooks_.addCustomer(this, [guard = QPointer<SalePanel>(this)](const parties::Party& party) {
                // The new customer may arrive after the tab was closed, hence the guarded pointer.
                if (guard) guard->sendCustomer(party);
            });
        });
        customerLayout->addWidget(addCustomer_, 2);
    }
    connect(customerField_, &uikit::SearchDropdownField::chosen, this, [this](int index) {
        // The index is a position in shownCustomers_; one outside the list, such as -1 for no
        // choice, is dropped.
        if (index < 0 || index >= int(shownCustomers_.size())) return;
        sendCustomer(shownCustomers_[size_t(index)]);
    });
    column->addWidget(customerRow_);

    // 3: invoice discount.
    auto* discounts = new QHBoxLayout;
    discountPercent_ = new uikit::LabeledTextField(texts::discountLabel, {.keyboard = uikit::KeyboardType::number}, body);
    discountPercent_->setObjectName(QStringLiteral("saleDiscountPercentField"));
    discountAmount_ =
        new uikit::LabeledTextField(texts::discountAmountLabel, {.keyboard = uikit::KeyboardType::number}, body);
    discountAmount_->setObjectName(QStringLiteral("saleDiscountAmountField"));
    for (uikit::LabeledTextField* f : {discountPercent_, discountAmount_}) {
        panelAmountOnly(f->lineEdit());
        uikit::selectAllOnFocus(f->lineEdit());
        form_.add(f);
        discounts->addWidget(f, 1);
    }
    discountPercent_->setValidator([](const QString& text) { return validateInvoiceDiscountPercent(text); });
    // The limit is the items total at the moment of the check, so the same amount can become
    // invalid when a line is taken out of the cart.
    discountAmount_->setValidator(
        [this](const QString& text) { return validateInvoiceDiscountAmount(text, saleItemsTotal(cubit_.state())); });
    // A discount the sale cannot take says so as it is typed, not only when Save is pressed.
    for (uikit::LabeledTextField* f : {discountPercent_, discountAmount_}) f->setAutovalidate(true);
    // Only the figure typed is sent. If the cubit works out the other discount figure from it,
    // that one reaches its field through follow.
    connect(discountPercent_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (applying_) return;
        cubit_.updateSaleEntryFields({.discountPercentage = panelAmountOf(text, cubit_.state().decimalPoint)});
    });
    connect(discountAmount_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (applying_) return;
        cubit_.updateSaleEntryFields({.discountAmount = panelAmountOf(text, cubit_.state().decimalPoint)});
    });
    // Enter leads the cashier down the payment: discount percent, discount amount, paid amount,
    // cash received, and from there to save and print.
    connect(discountPercent_, &uikit::LabeledTextField::submitted, this,
            [this] { discountAmount_->lineEdit()->setFocus(); });
    connect(discountAmount_, &uikit::LabeledTextField::submitted, this, [this] { paidField_->lineEdit()->setFocus(); });
    column->addLayout(discounts);

    // 4: additional charges.
    chargesButton_ = new QPushButton(body);
    chargesButton_->setObjectName(QStringLiteral("saleChargesButton"));
    uikit::bindText(chargesButton_, texts::additionalCharged);
    column->addWidget(chargesButton_);

    // 5, 6: totals.
    auto totalBand = [&](uikit::Tx title, const QString& sep, uikit::Tx note, QColor colour, QLabel*& value,
                         const char* name) {
        QFrame* frame = panelBand(colour, body);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(8, 3, 8, 3);
        auto* left = new QVBoxLayout;
        left->setSpacing(0);
        left->addWidget(uikit::boundLabel(title, sep, frame));
        auto* small = new QLabel(frame);
        // The brackets are added here around the translated note, so the whole text is made again
        // on each change of language.
        auto apply = [small, note] { small->setText(QStringLiteral("(") + uikit::tr2(note) + QStringLiteral(")")); };
        apply();
        uikit::onLanguageChanged(small, apply);
        small->setStyleSheet(QStringLiteral("font-size: 10px;"));
        left->addWidget(small);
        row->addLayout(left, 1);
        // value refers to the caller's member pointer (itemTotal_ or invoiceAmount_); follow later
        // writes the figure through that member.
        value = new QLabel(frame);
        value->setObjectName(QString::fromLatin1(name));
        value->setStyleSheet(QStringLiteral("font-weight: bold;"));
        row->addWidget(value, 0, Qt::AlignRight);
        column->addWidget(frame);
    };
    totalBand(texts::itemTotal, QString(), texts::inclVat, uikit::colors::lightCyanBand, itemTotal_, "saleItemTotal");
    totalBand(texts::invoiceAmount, QStringLiteral(":"), texts::discountAndCharges, uikit::colors::lightYellowBand,
              invoiceAmount_, "saleInvoiceAmount");

    // 7: paid amount with the tick.
    auto* paidRow = new QHBoxLayout;
    paidRow->addWidget(uikit::boundLabel(texts::paidAmountLabel, QStringLiteral(": "), body), 3);
    tick_ = new QPushButton(body);
    tick_->setObjectName(QStringLiteral("salePayFull"));
    tick_->setIcon(uikit::kitIcon(uikit::KitIcon::check, uikit::colors::onPrimary));
    tick_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(uikit::css(uikit::colors::successGreen)));
    connect(tick_, &QPushButton::clicked, this, [this] { payFullAmount(); });
    paidRow->addWidget(tick_, 1);
    paidField_ = new uikit::LabeledTextField(QString(), {.keyboard = uikit::KeyboardType::number, .dense = true}, body);
    paidField_->setObjectName(QStringLiteral("salePaidField"));
    auto* taka = new QLabel(QStringLiteral("৳"), paidField_);
    paidField_->setPrefixWidget(taka);
    paidField_->lineEdit()->setAlignment(Qt::AlignRight);
    panelAmountOnly(paidField_->lineEdit());
    uikit::selectAllOnFocus(paidField_->lineEdit());
    paidField_->setValidator([](const QString& text) { return paidAmountValidator(text); });
    form_.add(paidField_);
    connect(paidField_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // The paid amount goes to the state as it is typed, and the due or advance that follow
        // shows is worked out from there.
        if (!applying_) cubit_.updateSaleEntryFields({.paidAmount = panelAmountOf(text, cubit_.state().decimalPoint)});
    });
    connect(paidField_, &uikit::LabeledTextField::submitted, this, [this] { cashReceived_->lineEdit()->setFocus(); });
    paidRow->addWidget(paidField_, 3);
    column->addLayout(paidRow);

    // 8: installment plan (only with its dialog).
    installment_ = new QPushButton(body);
    installment_->setObjectName(QStringLiteral("saleSetInstallment"));
    uikit::bindText(installment_, texts::setInstallment);
    installment_->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 6px;")
                                    .arg(uikit::css(uikit::colors::lightYellowBand)));
    // Hidden at first; follow shows it while the sale has a due, if the installment flag is on and
    // the dialog hook is given.
    installment_->hide();
    connect(installment_, &QPushButton::clicked, this, [this] {
        const SaleEntryState& s = cubit_.state();
        // A mobile number of "N/A" marks a customer for whom no plan can be made, so a banner is
        // shown and the dialog stays closed.
        if (s.customer.mobileNumber == QStringLiteral("N/A")) {
            uikit::AppBanners::of(this).toastSelectValidCustomer();
            return;
        }
        // The due is worked out at the press, so the dialog starts from the cart and payment as
        // they are then.
        if (hooks_.showInstallmentPlanDialog)
            hooks_.showInstallmentPlanDialog(this, cubit_, saleDueOrAdvance(s).amount);
    });
    column->addWidget(installment_);

    // 9: pay mode and SMS.
    // The label beside the box, not above it: one row for the pay mode and "Send SMS".
    auto* payRow = new QHBoxLayout;
    auto* payColumn = new QHBoxLayout;
    payColumn->addWidget(uikit::boundLabel(texts::payModeLabel, QStringLiteral("*"), body));
    payMode_ = new QComboBox(body);
    payMode_->setObjectName(QStringLiteral("salePayModeBox"));
    // activated comes only from the user's choice, so the index set by follow does not return here
    // as a new choice. The index fits page_.payModes because setPageState adds the items in that
    // order.
    connect(payMode_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(page_.payModes.size()))
            cubit_.updateSaleEntryFields({.payMode = page_.payModes[size_t(index)]});
    });
    payColumn->addWidget(payMode_, 1);
    payRow->addLayout(payColumn, 1);
    sendSms_ = new QCheckBox(body);
    sendSms_->setObjectName(QStringLiteral("saleSendSms"));
    uikit::bindText(sendSms_, texts::sendSmsLabel);
    // A click changes the box before the cubit has decided. Following the state straight
    // afterwards makes the box show what the cubit holds, even if the toggle changed nothing
    // there.
    connect(sendSms_, &QCheckBox::clicked, this, [this] {
        cubit_.toggleSendSms();
        follow(cubit_.state());
    });
    payRow->addWidget(sendSms_);
    column->addLayout(payRow);

    // 10: cash received and returnable, each label beside its figure (one line, so the whole panel
    // stays in view at 1366x768).
    auto* cashRow = new QHBoxLayout;
    cashRow->setSpacing(6);
    auto* receivedPair = new QHBoxLayout;
    receivedPair->setSpacing(4);
    receivedPair->addWidget(uikit::boundLabel(texts::cashReceived, QStringLiteral(":"), body));
    // This field has no validator and is not added to form_, so what it holds does not keep a sale
    // from being saved.
    cashReceived_ = new uikit::LabeledTextField(QString(), {.keyboard = uikit::KeyboardType::number, .dense = true}, body);
    cashReceived_->setObjectName(QStringLiteral("saleCashReceivedField"));
    // 120 wide where there is room, narrower in a small window.
    cashReceived_->setMinimumWidth(70);
    cashReceived_->setMaximumWidth(120);
    cashReceived_->setPrefixWidget(new QLabel(QStringLiteral(" ৳"), cashReceived_));
    cashReceived_->lineEdit()->setAlignment(Qt::AlignRight);
    panelAmountOnly(cashReceived_->lineEdit());
    // The returnable figure beside it is not worked out here: it changes when follow receives the
    // state with the new received amount.
    connect(cashReceived_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (!applying_) cubit_.updateSaleEntryFields({.receiveAmount = panelAmountOf(text, cubit_.state().decimalPoint)});
    });
    connect(cashReceived_, &uikit::LabeledTextField::submitted, this, [this] { saveFromPanel(true); });
    receivedPair->addWidget(cashReceived_);
    cashRow->addLayout(receivedPair);
    auto* returnPair = new QHBoxLayout;
    returnPair->setSpacing(4);
    returnPair->addWidget(uikit::boundLabel(texts::cashReturnableLabel, QStringLiteral(":"), body));
    cashReturnable_ = new QLabel(body);
    cashReturnable_->setObjectName(QStringLiteral("saleCashReturnable"));
    cashReturnable_->setMinimumWidth(50);
    cashReturnable_->setMaximumWidth(120);
    cashReturnable_->setMinimumHeight(36);
    cashReturnable_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    returnPair->addWidget(cashReturnable_);
    cashRow->addLayout(returnPair);
    column->addLayout(cashRow);
    column->addStretch(1);

    // 11 to 15: only while the cart holds a line.
    cartPart_ = new QWidget(this);
    cartPart_->setObjectName(QStringLiteral("saleCartPart"));
    auto* cart = new QVBoxLayout(cartPart_);
    cart->setContentsMargins(0, 0, 0, 0);
    cart->setSpacing(3);
    // 11 to 13: the note, the reuse button, the attachment and the delivery challan, side by side
    // as far as the panel's width goes (placeNoteRows), so that a language with longer texts
    // takes a second row only where it must.
    noteRows_ = new QVBoxLayout;
    noteRows_->setSpacing(3);
    // The text the button passes is not used; the dialog reads the note from the cubit's state.
    noteButton_ = new uikit::EntryNoteButton([this](const QString&) { openNoteDialog(); }, cartPart_);
    noteButton_->setObjectName(QStringLiteral("saleNoteButton"));
    reuseButton_ = new QPushButton(cartPart_);
    reuseButton_->setObjectName(QStringLiteral("saleReuseButton"));
    reuseButton_->setIcon(uikit::kitIcon(uikit::KitIcon::undo, uikit::colors::primary));
    uikit::bindText(reuseButton_, texts::returnedReuseProduct);
    reuseButton_->hide();
    connect(reuseButton_, &QPushButton::clicked, this, [this] { openReuseDialog(); });
    attachment_ =
        core::previewedAttachment({.onGallery = [this] { cubit_.pickSaleAttachment(uikit::PickSource::gallery); },
                                   .onCamera = [this] { cubit_.pickSaleAttachment(uikit::PickSource::camera); },
                                   .onRemove = [this] { cubit_.removeAttachment(); },
                                   .onPreview = {},
                                   .cameraMenu = true},
                                  cartPart_);
    challan_ = new QPushButton(cartPart_);
    challan_->setObjectName(QStringLiteral("salePrintChallan"));
    challan_->setIcon(uikit::kitIcon(uikit::KitIcon::print, uikit::colors::onPrimary));
    uikit::bindText(challan_, texts::printDeliveryChallan);
    challan_->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(uikit::css(uikit::colors::primary)));
    challan_->hide();
    connect(challan_, &QPushButton::clicked, this, [this] {
        // follow keeps the button hidden when there is no such hook; the test covers a press that
        // comes by another way.
        if (hooks_.printChallan) hooks_.printChallan(cubit_.state());
    });
    cart->addLayout(noteRows_);
    // A text of the row that changes (the language, "Change Note") changes what fits.
    cartPart_->installEventFilter(this);
    auto* balances = new QHBoxLayout;
    receivable_ = new QLabel(cartPart_);
    receivable_->setObjectName(QStringLiteral("saleTotalReceivable"));
    payable_ = new QLabel(cartPart_);
    payable_->setObjectName(QStringLiteral("saleTotalPayable"));
    balances->addWidget(receivable_);
    balances->addStretch(1);
    balances->addWidget(payable_);
    cart->addLayout(balances);
    vouchers::entry::addRule(cart, cartPart_);
    auto* buttons = new QHBoxLayout;
    // For an update only the captions of the two buttons differ; both modes go through the same
    // saveFromPanel, whose argument says whether to print.
    save_ = new uikit::PrimaryButton(options_.isUpdate ? texts::update : texts::save, [this] { saveFromPanel(false); },
                                     cartPart_);
    save_->setObjectName(QStringLiteral("saleSaveButton"));
    save_->setColour(uikit::colors::softFill);
    // White on the soft fill cannot be read.
    save_->setStyleSheet(save_->styleSheet() +
                         QStringLiteral("QPushButton:enabled { color: %1; }").arg(uikit::css(uikit::colors::primary)));
    save_->setMinimumHeight(44);
    const uikit::Tx printLabel = options_.isUpdate ? texts::updateAndPrint : texts::saveAndPrint;
    savePrint_ = new uikit::PrimaryButton(printLabel, [this] { saveFromPanel(true); }, cartPart_);
    // The "&" is shown, not taken as a mnemonic.
    uikit::onLanguageChanged(savePrint_, [this, printLabel] {
        savePrint_->setText(uikit::buttonText(uikit::tr2(printLabel)));
    });
    savePrint_->setObjectName(QStringLiteral("saleSavePrintButton"));
    savePrint_->setMinimumHeight(44);
    buttons->addWidget(save_, 1);
    buttons->addSpacing(8);
    buttons->addWidget(savePrint_, 2);
    cart->addLayout(buttons);
    outer->addWidget(cartPart_);

    // A narrow window narrows the fields rather than cutting off their right side.
    for (QLineEdit* edit : body->findChildren<QLineEdit*>()) edit->setMinimumWidth(32);
    // By itself a combo box asks for the width of its longest item. With a minimum length of 4
    // letters, a long pay mode name no longer sets the width of the whole column.
    for (QComboBox* box : body->findChildren<QComboBox*>()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(4);
    }

    // Tab walks the panel as it reads, top to bottom (hidden ones are passed over).
    std::vector<QWidget*> order{invoiceField_->lineEdit(), dateButton_, customerField_->lineEdit()};
    // The customer field at the end of this list is the first, temporary one; refreshCustomers
    // links its replacement into the same place.
    if (addCustomer_) order.push_back(addCustomer_);
    for (QWidget* w : std::initializer_list<QWidget*>{discountPercent_->lineEdit(), discountAmount_->lineEdit(),
                                                      chargesButton_, tick_, paidField_->lineEdit()})
        order.push_back(w);
    if (installment_) order.push_back(installment_);
    for (QWidget* w : std::initializer_list<QWidget*>{payMode_, sendSms_, cashReceived_->lineEdit()})
        if (w) order.push_back(w);
    if (noteButton_) order.push_back(noteButton_);
    if (reuseButton_) order.push_back(reuseButton_);
    for (QWidget* w : std::initializer_list<QWidget*>{challan_, save_, savePrint_})
        if (w) order.push_back(w);
    // Qt puts the second widget right after the first, so the pairs have to be linked from front
    // to back: invoice to date, date to customer, and so on. A new field needs its place in the
    // list above, or Tab reaches it out of turn.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    // The dialog is handed the paid field's editor along with the cubit, because follow would not
    // bring a changed paid amount into that field.
    connect(chargesButton_, &QPushButton::clicked, this, [this] {
        showSaleAdditionalChargesDialog(this, cubit_, paidField_->lineEdit(), hooks_.addChargeTemplate);
    });

    // Ctrl+S saves while the focus is in the panel; Ctrl+F pays in full from anywhere in the tab.
    auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Ctrl+S takes the printing path, just as Enter in the cash received field does.
    connect(saveKey, &QShortcut::activated, this, [this] { saveFromPanel(true); });
    auto* payKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    payKey->setContext(Qt::WindowShortcut);
    // The figure is left selected, so a cashier who is given less than the full amount can type
    // over it at once.
    connect(payKey, &QShortcut::activated, this, [this] {
        payFullAmount();
        paidField_->lineEdit()->setFocus();
        paidField_->lineEdit()->selectAll();
    });
}

// Takes over the page's data: the pay modes, and the business that decides on the reuse button. It
// may be called again at any time, since the customer field is built on the first call only and
// the sale's own values are shown again from the cubit.
void SalePanel::setPageState(const SaleEntryPageState& page) {
    page_ = page;
    // Made once: typing in the field survives later page changes.
    if (!customersSearched_) refreshCustomers();
    QSignalBlocker block(payMode_);
    // Clearing drops the selection as well; follow, called below, finds the sale's pay mode again
    // by its id.
    payMode_->clear();
    for (const settings::PayMode& mode : page_.payModes) payMode_->addItem(settings::shownPayModeName(mode));
    // Forgetting the shown state makes follow treat the sale as new, although the sale itself has
    // not changed.
    shown_.reset();
    follow(cubit_.state());
}

// Builds the customer field that searches as the cashier types and puts it where the temporary one
// was. shownCustomers_ is the list behind its rows: the search fills it, and both the row texts
// and the choice read it by index, so the rows and the list must stay in step.
void SalePanel::refreshCustomers() {
    customersSearched_ = true;
    shownCustomers_.clear();
    auto* fresh = new uikit::SearchDropdownField(texts::selectCustomer, {}, -1, customerRow_);
    fresh->setObjectName(QStringLiteral("saleCustomerField"));
    fresh->setRequired(true);
    // The database answers each typed text with the parties whose name or phone holds it.
    // The rows read shownCustomers_: an answer for another text leaves them as they were.
    vouchers::entry::feedFieldSearch(
        fresh, &shownCustomers_,
        [this](const QString& text, auto answer) { cubit_.searchCustomers(text, std::move(answer)); },
        [](const parties::Party& p) { return parties::shownPartyName(p); });
    // The name and phone, and the balance on a line of its own, so the panel's narrow menu shows its whole figure.
    fresh->setEntryView([this](int i) {
        const parties::Party& p = shownCustomers_[size_t(i)];
        QString text = parties::shownPartyName(p) + QStringLiteral("  ") + p.mobileNumber;
        // The sign of the balance picks the label: 500 is shown as receivable 500, -500 as payable
        // 500 without the minus, and 0 adds no second line.
        const double balance = customerBalance(p);
        if (balance > 0) text += QStringLiteral("\n") + uikit::tr2(texts::totalReceivable) + QStringLiteral(": ") +
                                 uikit::formatTakaAmount(balance, uikit::currentLocale());
        else if (balance < 0)
            text += QStringLiteral("\n") + uikit::tr2(texts::totalPayable) + QStringLiteral(": ") +
                    uikit::formatTakaAmount(-balance, uikit::currentLocale());
        return text;
    });
    // Each entry as high as its lines.
    if (auto* list = qobject_cast<QListView*>(fresh->menu())) list->setUniformItemSizes(false);
    // A chosen row is turned into its party and sent on the same path as a customer made with "+".
    vouchers::entry::chooseFromShown(this, fresh, &shownCustomers_,
                                     [this](const parties::Party& p) { sendCustomer(p); });
    auto* layout = static_cast<QHBoxLayout*>(customerRow_->layout());
    layout->replaceWidget(customerField_, fresh);
    customerField_->deleteLater();
    // From here on follow writes the customer's name into the new field, so the member must change
    // before the next follow.
    customerField_ = fresh;
    // The loop in build that narrows the editors ran before this field existed, so it gets the
    // same minimum here.
    fresh->lineEdit()->setMinimumWidth(32);
    // The new field takes the old one's place in the Tab order.
    QWidget::setTabOrder(dateButton_, fresh->lineEdit());
    // Without a "+" button, Tab goes from the customer straight to the discount percent.
    QWidget::setTabOrder(fresh->lineEdit(), addCustomer_ ? static_cast<QWidget*>(addCustomer_)
                                                         : static_cast<QWidget*>(discountPercent_->lineEdit()));
    // With no id remembered, follow sees another customer and writes the name into the still empty
    // field.
    shownCustomerId_.clear();
    fitTextsLater();
}

// The one path for a chosen or newly made customer. The name is not written here: follow does that
// once the cubit's state holds the customer. The caret goes on to the paid amount, the next figure
// the cashier needs.
void SalePanel::sendCustomer(const parties::Party& customer) {
    cubit_.updateSaleEntryFields({.customer = customer});
    paidField_->lineEdit()->setFocus();
}

// Writes a figure only when it differs in value from the text. With "12.0" typed and 12 in the
// state, both sides come to the same text and the field is left alone; otherwise each keystroke
// would rewrite the text and move the caret.
void SalePanel::followNumber(uikit::LabeledTextField* field, double value) {
    const QString wanted = fieldNumberText(value);
    if (panelNumberText(field->text()) == wanted) return;
    field->setText(wanted);
}

// Shows a state in the widgets. It compares with the last state shown and leaves fields that may
// hold half-typed text alone unless their own value moved; labels and visibility are simply set
// again. The same state can be passed in repeatedly, which setPageState and the SMS box rely on.
void SalePanel::follow(const SaleEntryState& s) {
    const bool first = !shown_;
    const QLocale locale = uikit::currentLocale();
    // While this is set, the text handlers send nothing. Each write to an editable field in this
    // function has to stand before the line that clears it.
    applying_ = true;
    // When the cashier types a number, the state returns with the same text. The inner comparison
    // then skips setText, which would put the caret at the end in the middle of a correction.
    if (first || shown_->invoiceNo != s.invoiceNo) {
        if (invoiceField_->text() != s.invoiceNo) invoiceField_->setText(s.invoiceNo);
    }
    dateButton_->setText(
        uikit::formatDateByType(locale, QDateTime::fromMSecsSinceEpoch(s.invoiceDate), options_.dateType));
    // Only a change of customer writes the field: a page state delivered again (after a commit
    // elsewhere) leaves what the cashier is typing there.
    if (shownCustomerId_ != s.customer.id) {
        shownCustomerId_ = s.customer.id;
        shownCustomerText_ = parties::shownPartyName(s.customer);
        customerField_->lineEdit()->setText(shownCustomerText_);
        // A name longer than the field shows its start; the whole name is its tooltip.
        customerField_->lineEdit()->setCursorPosition(0);
        customerField_->lineEdit()->setToolTip(parties::shownPartyName(s.customer));
    }
    // Worked out once for the state: each total goes over every line.
    const SaleEntryFigures figures = saleEntryFigures(s);
    const double items = figures.itemsTotal;
    // A cart worth nothing has nothing to discount, so both fields are closed until a line brings
    // the total above 0.
    discountPercent_->setEnabled(items > 0);
    discountAmount_->setEnabled(items > 0);
    // The items total is compared too, because a change in the cart can leave the typed text out
    // of step with the state. A change elsewhere, in the note for example, does not touch the
    // field.
    if (first || shown_->discountPercentage != s.discountPercentage || shownItemsTotal_ != items)
        followNumber(discountPercent_, s.discountPercentage);
    if (first || shown_->discountAmount != s.discountAmount || shownItemsTotal_ != items)
        followNumber(discountAmount_, s.discountAmount);
    itemTotal_->setText(uikit::formatAmountUpTo6(locale, items));
    invoiceAmount_->setText(uikit::formatAmountUpTo6(locale, figures.grandTotal));
    // An advance does not count as due, so a sale paid in excess offers no installment plan.
    const bool due = figures.dueOrAdvance.kind == DueKind::due;
    installment_->setVisible(due && options_.installmentFlag && bool(hooks_.showInstallmentPlanDialog));
    // If no pay mode has the sale's id, the index stays -1 and the box shows no choice. Should two
    // entries share the id, the later one is shown.
    int payIndex = -1;
    for (int i = 0; i < int(page_.payModes.size()); ++i)
        if (page_.payModes[size_t(i)].id == s.payMode.id) payIndex = i;
    {
        QSignalBlocker block(payMode_);
        payMode_->setCurrentIndex(payIndex);
    }
    // For the general customer the box is half checked and closed, which sets it apart from a
    // plain "no". For any other customer the third state is off, so a click moves between on and
    // off only.
    const bool general = isGeneralCustomer(s.customer);
    {
        QSignalBlocker block(sendSms_);
        sendSms_->setTristate(general);
        sendSms_->setCheckState(general ? Qt::PartiallyChecked : (s.sendSms ? Qt::Checked : Qt::Unchecked));
        sendSms_->setEnabled(!general && options_.sendSmsFlag);
    }
    cashReturnable_->setText(uikit::formatTakaAmount(cashReturnable(s), locale, s.decimalPoint));

    // An empty cart hides the whole lower part, the save buttons included.
    cartPart_->setVisible(!s.lines.empty());
    noteButton_->setNote(s.note);
    // This depends on the business type from the page state and not on what is in the cart.
    reuseButton_->setVisible(page_.business.businessTypeId == kReuseBusinessTypeId);
    attachment_->setPath(s.attachmentPath);
    // One line with a product id is enough for the challan; a cart with only services has none and
    // does not offer it.
    bool productLines = false;
    for (const SaleLine& line : s.lines)
        if (line.productId && !line.productId->isEmpty()) productLines = true;
    challan_->setVisible(options_.deliveryChallan && productLines && bool(hooks_.printChallan));
    // Called after the visibility of the buttons is settled, because hidden ones take no room in
    // the rows.
    placeNoteRows();
    // The grand total worked out above is passed in, so the lines are not added up a second time.
    const SalePanelBalances b = salePanelBalances(s, figures.grandTotal);
    receivable_->setText(uikit::tr2(texts::totalReceivable) + QStringLiteral(": ") +
                         uikit::formatTakaAmount(b.receivable, locale));
    payable_->setText(uikit::tr2(texts::totalPayable) + QStringLiteral(": ") + uikit::formatTakaAmount(b.payable, locale));
    applying_ = false;

    // After a save was refused by the form, each new state checks the fields again, so a message
    // goes away as soon as its value is corrected. Before that first attempt the cashier is not
    // bothered from here.
    if (s.saleFormSubmitted) {
        for (uikit::FormFieldBase* f : form_.fields()) f->validate();
    }
    if (first || shown_->invoiceNo != s.invoiceNo || shown_->customer.partyName != s.customer.partyName)
        fitTextsLater();
    // Stored last, because the tests above compare the new state with the previous one.
    shown_ = s;
    shownItemsTotal_ = items;
}

namespace {
// The widest text a customer's name gets before it shows only its start (about 28 letters).
constexpr int kNameRoom = 240;

// The width `field` needs for `text` in its editor and for its label, from what it has now.
int widthForText(const uikit::OutlinedField* field, const QLineEdit* edit, const QString& text, int cap) {
    // The field's width less its text room is what frame, padding and prefix take. For a field 200
    // wide with 150 for text that is 50, so a text of 180 needs 50 + 181 = 231. With a cap of 240,
    // a text of 400 gets 50 + 240 = 290.
    const int forText = field->width() - uikit::lineEditTextRoom(edit) +
                        std::min(edit->fontMetrics().horizontalAdvance(text) + 1, cap);
    // The label is measured in the same way but without the cap. A field without a label counts as
    // 0 here, leaving the text alone to decide.
    const int forLabel = field->width() - field->labelRoom() +
                         QFontMetrics(uikit::appFont(14)).horizontalAdvance(field->labelText()) + 1;
    return std::max(forText, field->labelText().isEmpty() ? 0 : forLabel);
}
}  // namespace

// Gathers the requests of one turn of the event loop into a single fit. The zero timer runs after
// the current call has finished, so the texts are all written by then. If the panel is destroyed
// first, the timer does not fire.
void SalePanel::fitTextsLater() {
    if (fitPending_) return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the fit, so that a request made while fitting is queued and not lost.
        fitPending_ = false;
        fitTexts();
    });
}

// Sets the minimum width of the invoice, discount and customer fields to what their present text
// and label need. The minimum also goes down again when the text gets shorter.
void SalePanel::fitTexts() {
    // Measured only once laid out: a field not shown has no width of its own yet.
    if (!isVisible() || invoiceField_->width() <= 0) return;
    // QWIDGETSIZE_MAX as the cap means the text is shown whole; of the four fields only the
    // customer's name is limited, to kNameRoom.
    struct Fit {
        uikit::OutlinedField* field;
        QLineEdit* edit;
        QString text;
        int cap;
    };
    bool changed = false;
    for (const Fit& fit : {Fit{invoiceField_, invoiceField_->lineEdit(), invoiceField_->text(), QWIDGETSIZE_MAX},
                           Fit{discountPercent_, discountPercent_->lineEdit(), discountPercent_->text(), QWIDGETSIZE_MAX},
                           Fit{discountAmount_, discountAmount_->lineEdit(), discountAmount_->text(), QWIDGETSIZE_MAX},
                           Fit{customerField_, customerField_->lineEdit(), customerField_->lineEdit()->text(), kNameRoom}}) {
        const int wanted = widthForText(fit.field, fit.edit, fit.text, fit.cap);
        // An unchanged minimum is left alone. This ends the circle in which a new minimum resizes
        // the panel and resizeEvent asks for another fit.
        if (fit.field->minimumWidth() == wanted) continue;
        fit.field->setMinimumWidth(wanted);
        changed = true;
    }
    // Tells the surrounding layout to ask for minimumSizeHint again; the panel gets its extra
    // width that way.
    if (changed) updateGeometry();
}

// The scroll area hides its content's width from the layout, so the panel adds it up itself: a
// body needing 300, a scroll bar of 15 and margins of 4 on each side give 323. Without this the
// right side of the rows would be cut off, as the horizontal scroll bar is turned off. The height
// stays the widget's own.
QSize SalePanel::minimumSizeHint() const {
    const QSize own = QWidget::minimumSizeHint();
    if (!body_) return own;
    const QMargins margins = layout()->contentsMargins();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return {std::max(own.width(), body_->minimumSizeHint().width() + bar + margins.left() + margins.right()),
            own.height()};
}

// Watches two children for layout requests, which Qt sends when something inside them wants
// another size. The events are passed on afterwards, so the children still do their own layout.
bool SalePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    if (watched == cartPart_ && event->type() == QEvent::LayoutRequest) placeNoteRows();
    return QWidget::eventFilter(watched, event);
}

// A new size can change both how many buttons fit in a row and how wide the fields are, so both
// are worked out again.
void SalePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNoteRows();
    fitTextsLater();
}

// Fills rows from left to right and starts a new one when the next button does not fit. In a tab
// 1366 wide the share is 1358 * 2 / 7 = 388; buttons of 120, 150, 110 and 140 give 120 + 6 + 150 =
// 276, then 276 + 6 + 110 = 392 is too much, so the last two go to a second row.
void SalePanel::placeNoteRows() {
    if (!noteRows_) return;
    // Measured against the panel's share of the tab (two sevenths), not its own width, which a
    // wide row would widen.
    const int share = parentWidget() ? (parentWidget()->width() - 8) * 2 / 7 : width();
    const int gap = 6;
    std::vector<std::vector<QWidget*>> rows;
    int used = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{noteButton_, reuseButton_, attachment_, challan_}) {
        // isHidden tells only whether the button itself was hidden. isVisible would be false for
        // each of them while the panel is not on screen, and no row would be made.
        if (w->isHidden()) continue;
        const int wide = w->sizeHint().width();
        // The first button gets a row even if it is wider than the share, so a very narrow tab
        // loses none of them.
        if (rows.empty() || used + gap + wide > share) {
            rows.emplace_back();
            used = wide;
        } else {
            used += gap + wide;
        }
        rows.back().push_back(w);
    }
    // Rebuilding the rows causes a layout request on the cart part, and eventFilter answers that
    // by coming back here. Stopping at an unchanged arrangement ends that circle.
    if (rows == placedNoteRows_) return;
    placedNoteRows_ = rows;
    // A row's layout goes; its widgets stay, children of the cart part.
    while (QLayoutItem* row = noteRows_->takeAt(0)) delete row;
    for (const std::vector<QWidget*>& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(gap);
        for (QWidget* w : row) line->addWidget(w);
        // The challan button takes the rest of its row; the others keep their size at its start.
        if (std::find(row.begin(), row.end(), challan_) == row.end()) line->addStretch(1);
        noteRows_->addLayout(line);
    }
}

// Checks the fields that build added to form_: the invoice number, both discounts and the paid
// amount. A new field with a validator has to be added there to hold up a save.
bool SalePanel::validateForm() { return form_.validate(); }

// Writes the grand total into the paid field and has the cubit record the payment. Emptying the
// field first makes the second setText a change even if the figure was there already. Under
// applying_ neither step reaches the cubit as an edit; otherwise the empty text would first send a
// paid amount of 0.
void SalePanel::payFullAmount() {
    const double total = saleGrandTotal(cubit_.state());
    applying_ = true;
    paidField_->setText(QString());
    paidField_->setText(fieldNumberText(total));
    applying_ = false;
    cubit_.payFullAmount();
}

// The way to save for both buttons, Ctrl+S and Enter in cash received. A form that fails its check
// is noted in the cubit's state, which makes follow keep checking the fields from then on.
void SalePanel::saveFromPanel(bool print) {
    // A second press while a save is running is dropped, so one sale is not sent twice from here.
    if (saving_) return;
    if (!options_.canWrite) {
        uikit::AppBanners::of(this).toastNoPermission();
        return;
    }
    if (!validateForm()) {
        cubit_.markSaleFormSubmitted();
        return;
    }
    // Set before the save starts, so that a key press handled during the call finds it already
    // set.
    saving_ = true;
    // The save may finish after the tab was closed; the guarded pointer then skips the hook.
    QFuture<void> done = cubit_.saveSale(print, [guard = QPointer<SalePanel>(this)](const Sale& sale) {
        if (guard && guard->hooks_.onSaleSaved) guard->hooks_.onSaleSaved(sale);
    });
    // The watcher also reports a future that has already finished, so the flag is cleared after a
    // save that ends at once.
    saveWatch_.setFuture(done);
}

// Edits the note on a copy: the state's note is put into the text area and goes back to the cubit
// only with "Done". Closing the overlay in another way leaves the old note as it was.
void SalePanel::openNoteDialog() {
    auto* card = new QFrame;
    card->setFixedWidth(420);
    auto* column = new QVBoxLayout(card);
    auto* area = new uikit::MultilineTextField(texts::noteLabel, 4, 500, card);
    area->setObjectName(QStringLiteral("saleNoteText"));
    area->textEdit()->setPlainText(cubit_.state().note);
    column->addWidget(area);
    auto* overlay = new uikit::ModalOverlay(this, card, true);
    // Made after the overlay, because its press has to close it.
    auto* done = new uikit::PrimaryButton(texts::done, [this, area, overlay] {
        cubit_.updateSaleEntryFields({.note = area->text()});
        overlay->closeOverlay();
    }, card);
    done->setObjectName(QStringLiteral("saleNoteDone"));
    column->addWidget(done);
    area->textEdit()->setFocus();
}

// Unlike the note, the quantity goes to the cubit as it is typed. "Done" only closes the overlay,
// so closing it in another way keeps the quantity entered so far.
void SalePanel::openReuseDialog() {
    auto* card = new QFrame;
    card->setFixedWidth(500);
    auto* column = new QVBoxLayout(card);
    auto* title = new QLabel(uikit::tr2(texts::reuseReturnTitle), card);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(title);
    auto* field = new uikit::LabeledTextField(texts::reuseQuantity, {.keyboard = uikit::KeyboardType::number}, card);
    field->setObjectName(QStringLiteral("saleReuseQuantity"));
    uikit::selectAllOnFocus(field->lineEdit());
    column->addWidget(field);
    connect(field, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // A text that is not a number keeps the last value.
        if (const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed()))
            cubit_.updateSaleEntryFields({.reuseReturnQuantity = *value});
    });
    auto* overlay = new uikit::ModalOverlay(this, card, true);
    auto* done = new uikit::PrimaryButton(texts::done, [overlay] { overlay->closeOverlay(); }, card);
    done->setObjectName(QStringLiteral("saleReuseDone"));
    column->addWidget(done);
    const double quantity = cubit_.state().reuseReturnQuantity;
    // The field is filled and focused on the next turn of the event loop, when the dialog is
    // complete. Tied to the field, the timer does nothing if the dialog has gone by then.
    QTimer::singleShot(0, field, [field, quantity] {
        field->setText(fieldNumberText(quantity));
        field->lineEdit()->setFocus();
    });
}

}  // namespace sales
