#include "returns/ui/sale_return_charges_dialog.h"

#include "uikit/amount_input_field.h"
#include "uikit/dialogs.h"
#include "uikit/number_format.h"

namespace returns {

namespace {

constexpr uikit::Tx kTitle{"Additional Charges", "অতিরিক্ত চার্জ"};
constexpr uikit::Tx kAddNew{"Add New Additional Charge", "অতিরিক্ত চার্জ যোগ করুন"};
constexpr uikit::Tx kDone{"Done", "সম্পন্ন"};

}  // namespace

SaleReturnChargesDialog::SaleReturnChargesDialog(SaleReturnEntryCubit& cubit, OpenChargeEntry openChargeEntry,
                                                 QWidget* parent)
    : vouchers::ReturnChargesFrame(
          {.prefix = QStringLiteral("saleReturn"), .title = kTitle, .addNew = kAddNew, .done = kDone},
          std::move(openChargeEntry), parent),
      cubit_(cubit) {
    showCharges();
    // A charge created meanwhile arrives through the entry's own charge watch.
    watch_ = cubit_.subscribe([this](const SaleReturnEntryState&) { showCharges(); });
}

void SaleReturnChargesDialog::showCharges() {
    addMissingFields(vouchers::returnChargeRows(cubit_.state().additionalCharges));
}

uikit::ValidationResult SaleReturnChargesDialog::checkCharge(const QString& text, bool percent) {
    return percent ? uikit::percentageValidator(text) : uikit::amountPositiveValidator(text);
}

void SaleReturnChargesDialog::chargeTyped(int index, const QString& text, bool) {
    cubit_.setAdditionalChargeAmount(index, uikit::parseAmountText(text).value_or(0));
}

uikit::ModalOverlay* showSaleReturnChargesDialog(SaleReturnEntryCubit& cubit,
                                                 SaleReturnChargesDialog::OpenChargeEntry openChargeEntry,
                                                 QWidget* context) {
    return vouchers::showReturnChargesFrame(new SaleReturnChargesDialog(cubit, std::move(openChargeEntry)), context,
                                            QStringLiteral("saleReturnChargesOverlay"));
}

}  // namespace returns
