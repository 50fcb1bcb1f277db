/*
 * Supplies what is particular to a sale return in the shared return entry page: the payment
 * panel's wording, how it draws the state and what happens on Save. Input goes to the cubit, and
 * render() redraws the whole panel from the state that results. Saving first marks the return as
 * submitted, then runs the cubit's checks, then the fields' own validators, and only then starts
 * the save.
 */
#include "returns/ui/sale_return_entry_page.h"

#include "returns/ui/return_lines_table.h"
#include "returns/ui/sale_return_charges_dialog.h"
#include "returns/ui/sale_return_line_editor.h"
#include "returns/ui/sale_return_ui_texts.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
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

// Empty or unreadable text, then a negative amount.
std::optional<QString> paidAmountProblem(const QString& text) {
    // Blank text counts as no value, so it gets the same message as unreadable text: "" is
    // invalid, "-5" is negative, and "0" is accepted.
    const auto value = text.trimmed().isEmpty() ? std::nullopt : uikit::parseAmountText(text.trimmed(), 2);
    if (!value) return uikit::tr2(texts::invalidAmount);
    if (*value < 0) return uikit::tr2(texts::paidNegative);
    return std::nullopt;
}

// The designated initializers must stay in the order in which ReturnPaymentLook declares its
// fields, or this does not compile.
vouchers::ReturnPaymentLook paymentLook() {
    return vouchers::ReturnPaymentLook{
        .prefix = QStringLiteral("saleReturn"),
        .party = QStringLiteral("Customer"),
        .partyLabel = texts::customerFromReturn,
        .textSize = 14,
        .invoiceAmountWeight = 500,
        .paidAmount = texts::paidAmount,
        .paidTail = QStringLiteral(": "),
        .paidDecimals = 2,
        .paidCheck = [](const QString& text) { return paidAmountProblem(text); },
        .additionalCharges = texts::additionalCharges,
        .chargesAmountLine = false,
        .payModeBalance = true,
        .smsTick = texts::sendReturnSms,
        .ruleAboveSave = true,
        .payMode = texts::payMode,
        .payModeRequired = texts::payModeRequired,
        .receivable = texts::receivable,
        .payable = texts::payable,
        .totalProduct = texts::totalProduct,
        .totalPriceColon = texts::totalPriceColon,
        .save = texts::save,
        .update = texts::update,
        .note = texts::addNote,
        .done = texts::done,
    };
}

}  // namespace

// ---- SaleReturnPaymentPanel ----

SaleReturnPaymentPanel::SaleReturnPaymentPanel(SaleReturnEntryCubit& cubit, bool isUpdate,
                                               const SaleReturnEntryActions& actions, QWidget* parent)
    : SaleReturnPaymentBase(paymentLook(), cubit, isUpdate, actions, parent) {
    // Selecting everything on a tap lets the next keystroke replace the old amount.
    paidField()->setOnTap([this] { paidField()->lineEdit()->selectAll(); });
    // clicked comes from the user and not from setChecked(), so render() can set the tick without
    // toggling the state. The box has already flipped itself by now, and the render that follows
    // puts it back to what the state says.
    connect(sms_, &QCheckBox::clicked, this, [this] {
        if (!rendering_) cubit_.toggleSendSms();
        render(cubit_.state());
    });
    // Called from this constructor because, while the base is being constructed, a virtual call to
    // render() would not reach the override below.
    followState();
}

void SaleReturnPaymentPanel::render(const SaleReturnEntryState& s) {
    rendering_ = true;
    const QLocale locale = uikit::currentLocale();
    showParty(s.customer ? std::optional(parties::shownPartyName(*s.customer)) : std::nullopt);
    showBalance(s.customerBalance);

    const double subtotal = saleReturnSubtotal(s);
    const double total = saleReturnTotal(s);
    showTotals(QStringLiteral("%1 <small>%2</small>: %3")
                   .arg(uikit::tr2(texts::itemTotal), uikit::tr2(texts::inclVat),
                        uikit::formatTakaAmount(subtotal, locale)),
               QStringLiteral("%1 <small>%2</small> %3")
                   .arg(uikit::tr2(texts::invoiceAmount), uikit::tr2(texts::discountAndCharges),
                        uikit::formatTakaAmount(total, locale)));

    showPayModes(s.payModes, shownModes_, s.selectedPayMode ? std::optional(s.selectedPayMode->id) : std::nullopt,
                 [](const settings::PayMode& m) { return settings::shownPayModeName(m); });
    // Without a chosen pay mode, or when the mode carries no balance, the text is blank instead of
    // a misleading zero.
    payModeBalance_->setText(s.selectedPayMode && s.selectedPayMode->balance
                                 ? uikit::inScreenDigits(QString::number(*s.selectedPayMode->balance, 'f', 2))
                                 : QString());
    // The state holds the choice, also when a refund or a delivery made it.
    checkPayMode(s.submitted);

    // The tick shows for a customer other than the walk-in one who is owed or is receivable.
    const bool namedCustomer = s.customer && !isGeneralCustomer(*s.customer);
    const bool owed = returnPaymentRemainder(total, s.paidAmount) > 0;
    const bool offered = namedCustomer && (parties::balanceKind(*s.customer) == parties::PartyBalanceStatus::receivable || owed);
    // Only the display is cleared when the message is not offered. The state's sendSms is
    // untouched, so the tick returns if a later customer or paid amount makes the offer valid
    // again.
    sms_->setChecked(offered && s.sendSms);
    sms_->setEnabled(offered && actions_.smsAllowed);

    const std::vector<ReturnLine> lines = s.currentLines();
    // The bottom part stays hidden until the return has a line.
    bottom()->setVisible(!lines.empty());
    showFooter(s.note, s.attachmentImage, lines.size(), subtotal);
    saveButton()->setEnabled(true);
    rendering_ = false;
}

void SaleReturnPaymentPanel::openCharges() { showSaleReturnChargesDialog(cubit_, actions_.addCharge, window()); }

void SaleReturnPaymentPanel::fillPaidAmount() {
    // A blank paid amount is left blank; the total replaces only an amount that is already there.
    if (paidField()->text().trimmed().isEmpty()) return;
    const double total = saleReturnTotal(cubit_.state());
    rendering_ = true;
    paidField()->setText(QString::number(total, 'f', 2));
    rendering_ = false;
    // The cubit receives the unrounded total, not the field's text: 1234.567 shows as "1234.57"
    // but is stored as 1234.567. The text was set under rendering_ to mark it as the panel's own
    // write.
    cubit_.updateReturnForm(total);
}

void SaleReturnPaymentPanel::save() {
    // Marking comes before the checks, so that render() can flag a missing pay mode even when a
    // check then refuses the save.
    cubit_.markSaleReturnSubmitted();
    if (!alive_) return;
    uikit::AppBanners& banners = uikit::AppBanners::of(window());
    // Each refusal shows one message and ends the save. There is no default case, so a new
    // SaveCheck value without a case here would run on to the save like passed.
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
    // The fields are validated last, so a refusal by the checks above is reported before a badly
    // typed amount.
    if (!fieldsValid()) return;
    (void)cubit_.saveSaleReturn();
}

// ---- SaleReturnEntryPage ----

SaleReturnEntryPage::SaleReturnEntryPage(std::unique_ptr<SaleReturnEntryCubit> cubit, bool isUpdate,
                                         SaleReturnEntryActions actions, QWidget* parent)
    : SaleReturnEntryPageBase(QStringLiteral("saleReturn"), std::move(cubit), isUpdate, std::move(actions), parent) {}

}  // namespace returns
