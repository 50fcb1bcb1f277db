#include "returns/ui/sale_return_entry_page.h"

#include "returns/ui/return_lines_table.h"
#include "returns/ui/sale_return_charges_dialog.h"
#include "returns/ui/sale_return_line_editor.h"
#include "returns/ui/sale_return_ui_texts.h"

#include "printing/preview/attachment_preview_dialog.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace returns {

namespace {

QLabel* textLine(QWidget* parent, const QString& name, int size = 14, int weight = 500) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(uikit::appFont(size, weight));
    label->setWordWrap(true);
    return label;
}

// Empty or unreadable text, then a negative amount.
std::optional<QString> paidAmountProblem(const QString& text) {
    const auto value = text.trimmed().isEmpty() ? std::nullopt : uikit::parseAmountText(text.trimmed(), 2);
    if (!value) return uikit::tr2(texts::invalidAmount);
    if (*value < 0) return uikit::tr2(texts::paidNegative);
    return std::nullopt;
}

QFrame* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                             .arg(name, uikit::css(uikit::colors::canvas), uikit::css(uikit::colors::cardBorder)));
    return frame;
}

}  // namespace

// ---- SaleReturnPaymentPanel ----

SaleReturnPaymentPanel::SaleReturnPaymentPanel(SaleReturnEntryCubit& cubit, bool isUpdate,
                                               const SaleReturnEntryActions& actions, QWidget* parent)
    : QWidget(parent), cubit_(cubit), alive_(&cubit), isUpdate_(isUpdate), actions_(actions) {
    setObjectName(QStringLiteral("saleReturnPaymentPanel"));
    const SaleReturnEntryState& start = cubit.state();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);
    auto* form = new QWidget(scroll);
    scroll->setWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    header_ = new uikit::VoucherNumberDateBar(
        start.returnNo, QDateTime::fromMSecsSinceEpoch(start.returnDate), uikit::BillOrInvoiceType::invoice, true,
        [this](std::optional<QDateTime> date) {
            if (date) cubit_.updateReturnForm(std::nullopt, date->toMSecsSinceEpoch());
        },
        {}, form);
    header_->numberField()->setReadOnly(true);
    column->addWidget(header_);

    uikit::LabeledTextField::Options readOnly;
    readOnly.readOnly = true;
    customer_ = new uikit::LabeledTextField(texts::customerFromReturn, readOnly, form);
    customer_->setObjectName(QStringLiteral("saleReturnCustomer"));
    column->addWidget(customer_);
    balance_ = textLine(form, QStringLiteral("saleReturnCustomerBalance"), 12, 500);
    column->addWidget(balance_);

    auto* tile = new QPushButton(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 18), QString(), form);
    tile->setObjectName(QStringLiteral("saleReturnChargesTile"));
    uikit::bindText(tile, texts::additionalCharges);
    tile->setFlat(true);
    tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 6px; padding: 8px; text-align: left; }")
                            .arg(uikit::css(uikit::colors::splash)));
    connect(tile, &QPushButton::clicked, this,
            [this] { showSaleReturnChargesDialog(cubit_, actions_.addCharge, window()); });
    charges_ = tile;
    column->addWidget(tile);

    itemTotal_ = textLine(form, QStringLiteral("saleReturnItemTotal"));
    invoiceAmount_ = textLine(form, QStringLiteral("saleReturnInvoiceAmount"));
    column->addWidget(itemTotal_);
    column->addWidget(invoiceAmount_);

    auto* paidRow = new QHBoxLayout;
    auto* paidLabel = textLine(form, QStringLiteral("saleReturnPaidLabel"));
    auto paidText = [paidLabel] { paidLabel->setText(uikit::tr2(texts::paidAmount) + QStringLiteral(": ")); };
    paidText();
    uikit::onLanguageChanged(paidLabel, paidText);
    uikit::LabeledTextField::Options paidOptions;
    paidOptions.keyboard = uikit::KeyboardType::number;
    paid_ = new uikit::LabeledTextField(QString(), paidOptions, form);
    paid_->setObjectName(QStringLiteral("saleReturnPaidAmount"));
    paid_->lineEdit()->setAlignment(Qt::AlignRight);
    paid_->setPrefixWidget(new QLabel(QStringLiteral("৳"), paid_));
    uikit::applyDigitsInput(paid_->lineEdit());
    paid_->setValidator([](const QString& text) { return paidAmountProblem(text); });
    auto* fill = new uikit::IconTileButton(uikit::KitIcon::check, std::nullopt, 28, [this] { fillPaidAmount(); }, form);
    fill->setObjectName(QStringLiteral("saleReturnFillPaid"));
    fill_ = fill;
    paidRow->addWidget(paidLabel, 3);
    paidRow->addWidget(fill, 1);
    paidRow->addWidget(paid_, 3);
    column->addLayout(paidRow);

    payMode_ = new uikit::LabeledDropdownField(texts::payMode, {}, -1, form);
    payMode_->setObjectName(QStringLiteral("saleReturnPayMode"));
    payModeBalance_ = textLine(payMode_, QStringLiteral("saleReturnPayModeBalance"), 11, 400);
    payModeBalance_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    payMode_->setSuffixWidget(payModeBalance_);
    column->addWidget(payMode_);

    sms_ = new QCheckBox(form);
    sms_->setObjectName(QStringLiteral("saleReturnSmsTick"));
    uikit::bindText(sms_, texts::sendReturnSms);
    column->addWidget(sms_);
    column->addStretch(1);

    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("saleReturnPanelBottom"));
    auto* bottom = new QVBoxLayout(bottom_);
    bottom->setContentsMargins(12, 0, 12, 12);
    auto* extras = new QHBoxLayout;
    note_ = new uikit::EntryNoteButton([this](const QString& note) { openNoteEditor(note); }, bottom_);
    note_->setObjectName(QStringLiteral("saleReturnNoteButton"));
    extras->addWidget(note_);
    uikit::AttachmentPreview::Callbacks pick;
    pick.onGallery = [this] {
        const QString path = actions_.pickImage ? actions_.pickImage() : QString();
        if (!path.isEmpty()) cubit_.setAttachmentImage(path);
    };
    pick.onRemove = [this] { cubit_.setAttachmentImage(QString()); };
    attachment_ = printing::previewedAttachment(pick, bottom_);
    attachment_->setObjectName(QStringLiteral("saleReturnAttachment"));
    attachment_->setVisible(bool(actions_.pickImage));
    extras->addWidget(attachment_);
    extras->addStretch(1);
    bottom->addLayout(extras);
    counters_ = textLine(bottom_, QStringLiteral("saleReturnCounters"), 13);
    bottom->addWidget(counters_);
    auto* rule = new QFrame(bottom_);
    rule->setFrameShape(QFrame::HLine);
    bottom->addWidget(rule);
    save_ = new uikit::PrimaryButton(isUpdate ? texts::update : texts::save, [this] { save(); }, bottom_);
    save_->setObjectName(QStringLiteral("saleReturnSave"));
    save_->setMinimumHeight(60);
    bottom->addWidget(save_);
    outer->addWidget(bottom_);

    connect(paid_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (rendering_) return;
        cubit_.updateReturnForm(uikit::parseAmountText(text.trimmed(), 2).value_or(0));
        if (cubit_.state().submitted) paid_->validate();
    });
    paid_->setOnTap([this] { paid_->lineEdit()->selectAll(); });
    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (rendering_ || index < 0 || index >= int(shownModes_.size())) return;
        cubit_.updateReturnForm(std::nullopt, std::nullopt, shownModes_[size_t(index)]);
    });
    connect(sms_, &QCheckBox::clicked, this, [this] {
        if (!rendering_) cubit_.toggleSendSms();
        render(cubit_.state());
    });

    paid_->setText(uikit::formatNumberForDisplay(start.paidAmount));
    stateWatch_ = cubit_.subscribe([this](const SaleReturnEntryState& s) { render(s); });
    render(cubit_.state());
    uikit::onLanguageChanged(this, [this] {
        if (alive_) render(cubit_.state());
    });
}

void SaleReturnPaymentPanel::render(const SaleReturnEntryState& s) {
    rendering_ = true;
    const QLocale locale = uikit::currentLocale();
    if (s.customer && customer_->text() != parties::shownPartyName(*s.customer))
        customer_->setText(parties::shownPartyName(*s.customer));
    balance_->setVisible(s.customerBalance != 0);
    const bool receivable = s.customerBalance > 0;
    balance_->setText(uikit::tr2(receivable ? texts::receivable : texts::payable) + QStringLiteral(" = ") +
                      uikit::formatTakaAmount(std::abs(s.customerBalance), locale));
    balance_->setStyleSheet(QStringLiteral("color: %1;").arg(
        uikit::css(receivable ? uikit::colors::successGreen : uikit::colors::errorRed)));

    const double subtotal = saleReturnSubtotal(s);
    const double total = saleReturnTotal(s);
    itemTotal_->setText(QStringLiteral("%1 <small>%2</small>: %3")
                            .arg(uikit::tr2(texts::itemTotal), uikit::tr2(texts::inclVat),
                                 uikit::formatTakaAmount(subtotal, locale)));
    invoiceAmount_->setText(QStringLiteral("%1 <small>%2</small> %3")
                                .arg(uikit::tr2(texts::invoiceAmount), uikit::tr2(texts::discountAndCharges),
                                     uikit::formatTakaAmount(total, locale)));
    invoiceAmount_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));

    const std::optional<QString> modeId = s.selectedPayMode ? std::optional(s.selectedPayMode->id) : std::nullopt;
    if (shownModes_ != s.payModes || shownModeId_ != modeId) {
        shownModes_ = s.payModes;
        shownModeId_ = modeId;
        const QSignalBlocker block(payMode_->comboBox());
        payMode_->comboBox()->clear();
        int selected = -1;
        for (size_t i = 0; i < shownModes_.size(); ++i) {
            payMode_->comboBox()->addItem(settings::shownPayModeName(shownModes_[i]));
            if (modeId && shownModes_[i].id == *modeId) selected = int(i);
        }
        payMode_->comboBox()->setCurrentIndex(selected);
    }
    payModeBalance_->setText(s.selectedPayMode && s.selectedPayMode->balance
                                 ? uikit::inScreenDigits(QString::number(*s.selectedPayMode->balance, 'f', 2))
                                 : QString());
    // The state holds the choice, also when a refund or a delivery made it.
    payMode_->setItemValidator([this](int) -> uikit::ValidationResult {
        if (!alive_ || !cubit_.state().selectedPayMode) return uikit::tr2(texts::payModeRequired);
        return std::nullopt;
    }, s.submitted);

    // The tick shows for a customer other than the walk-in one who is owed or is receivable.
    const bool namedCustomer = s.customer && !isGeneralCustomer(*s.customer);
    const bool owed = returnPaymentRemainder(total, s.paidAmount) > 0;
    const bool offered = namedCustomer && (parties::balanceKind(*s.customer) == parties::PartyBalanceStatus::receivable || owed);
    sms_->setChecked(offered && s.sendSms);
    sms_->setEnabled(offered && actions_.smsAllowed);

    const std::vector<ReturnLine> lines = s.currentLines();
    bottom_->setVisible(!lines.empty());
    note_->setNote(s.note);
    attachment_->setPath(s.attachmentImage);
    counters_->setText(uikit::tr2(texts::totalProduct) + uikit::formatCountOnScreen(lines.size()) + QStringLiteral("    ") +
                       uikit::tr2(texts::totalPriceColon) + uikit::formatTakaAmount(subtotal, locale));
    save_->setEnabled(true);
    rendering_ = false;
}

void SaleReturnPaymentPanel::fillPaidAmount() {
    if (paid_->text().trimmed().isEmpty()) return;
    const double total = saleReturnTotal(cubit_.state());
    rendering_ = true;
    paid_->setText(QString::number(total, 'f', 2));
    rendering_ = false;
    cubit_.updateReturnForm(total);
}

void SaleReturnPaymentPanel::save() {
    cubit_.markSaleReturnSubmitted();
    if (!alive_) return;
    uikit::AppBanners& banners = uikit::AppBanners::of(window());
    switch (cubit_.saveChecks()) {
        case SaveCheck::generalCustomerDue: banners.toastGeneralCustomerNoDue(); return;
        case SaveCheck::generalCustomerAdvance:
            uikit::showWarningToast(window(), uikit::tr2(texts::generalCustomerAdvance));
            return;
        case SaveCheck::selectParty: banners.toastSelectParty(); return;
        case SaveCheck::insufficientFunds: banners.toastInsufficientFunds(); return;
        case SaveCheck::crossCreditLimit: banners.toastCrossCreditLimit(); return;
        case SaveCheck::passed: break;
    }
    const bool paidValid = paid_->validate();
    const bool modeValid = payMode_->validate();
    if (!paidValid || !modeValid) return;
    (void)cubit_.saveSaleReturn();
}

void SaleReturnPaymentPanel::openNoteEditor(const QString& note) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("saleReturnNoteDialog"));
    auto* column = new QVBoxLayout(frame);
    auto* title = textLine(frame, QStringLiteral("saleReturnNoteTitle"), 16, 600);
    uikit::bindText(title, texts::addNote);
    column->addWidget(title);
    auto* editor = new QTextEdit(frame);
    editor->setObjectName(QStringLiteral("saleReturnNoteText"));
    editor->setPlainText(note);
    column->addWidget(editor);
    auto* overlay = new uikit::ModalOverlay(window(), frame, true);
    QPointer<SaleReturnPaymentPanel> self(this);
    auto* done = new uikit::PrimaryButton(texts::done, [self, editor, overlay] {
        if (self && self->alive_)
            self->cubit_.updateReturnForm(std::nullopt, std::nullopt, std::nullopt, editor->toPlainText().trimmed());
        overlay->closeOverlay();
    }, frame);
    done->setObjectName(QStringLiteral("saleReturnNoteDone"));
    column->addWidget(done);
    editor->setFocus();
}

// ---- SaleReturnEntryPage ----

SaleReturnEntryPage::SaleReturnEntryPage(std::unique_ptr<SaleReturnEntryCubit> cubit, bool isUpdate,
                                         SaleReturnEntryActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("saleReturnEntryPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* editorCard = card(this, QStringLiteral("saleReturnEditorCard"));
    auto* editorLayout = new QVBoxLayout(editorCard);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editor_ = new SaleReturnLineEditor(*cubit_, editorCard);
    editorLayout->addWidget(editor_);
    left->addWidget(editorCard, 0);
    lines_ = new ReturnLinesTable(*cubit_, this);
    left->addWidget(lines_, 1);
    row->addLayout(left, 5);
    auto* panelCard = card(this, QStringLiteral("saleReturnPanelCard"));
    auto* panelLayout = new QVBoxLayout(panelCard);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panel_ = new SaleReturnPaymentPanel(*cubit_, isUpdate, actions_, panelCard);
    panelLayout->addWidget(panel_);
    row->addWidget(panelCard, 2);

    shownStatus_ = cubit_->state().status;
    shownMessage_ = cubit_->state().message;
    stateWatch_ = cubit_->subscribe([this](const SaleReturnEntryState& s) { onState(s); });
}

void SaleReturnEntryPage::onState(const SaleReturnEntryState& s) {
    if (s.message != shownMessage_) {
        shownMessage_ = s.message;
        if (!s.message.isEmpty())
            uikit::showStatusToast(this, s.message,
                                   s.status == SaleReturnEntryStatus::failure ? uikit::colors::errorRed
                                                                              : uikit::colors::primary);
    }
    const bool succeeded = s.status == SaleReturnEntryStatus::success && shownStatus_ != SaleReturnEntryStatus::success;
    shownStatus_ = s.status;
    // The state object is inside its own publish: the page closes after it returns.
    if (succeeded && actions_.close) QTimer::singleShot(0, this, [close = actions_.close] { close(); });
}

}  // namespace returns
