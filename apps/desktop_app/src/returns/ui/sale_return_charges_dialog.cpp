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
          {.check =
               [](const QString& text, bool percent) {
                   return percent ? uikit::percentageValidator(text) : uikit::amountPositiveValidator(text);
               },
           .typed = [&cubit](
                        int index, const QString& text,
                        bool) { cubit.setAdditionalChargeAmount(index, uikit::parseAmountText(text).value_or(0)); },
           .charges = [&cubit] { return vouchers::returnChargeRows(cubit.state().additionalCharges); }},
          std::move(openChargeEntry), parent) {
    follow(cubit);
}

uikit::ModalOverlay* showSaleReturnChargesDialog(SaleReturnEntryCubit& cubit,
                                                 vouchers::ReturnChargesFrame::OpenChargeEntry openChargeEntry,
                                                 QWidget* context) {
    return vouchers::showReturnChargesFrame(new SaleReturnChargesDialog(cubit, std::move(openChargeEntry)), context,
                                            QStringLiteral("saleReturnChargesOverlay"));
}

}  // namespace returns
