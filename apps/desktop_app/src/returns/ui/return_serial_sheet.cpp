#include "returns/ui/return_serial_sheet.h"

#include "uikit/dialogs.h"
#include "vouchers/return_entry/ui/return_serial_frame.h"

namespace returns {

namespace {

constexpr uikit::Tx kSerialNo{"Serial No", "সিরিয়াল নং"};

// Empty when no sale line is selected or when the selected one has no serial list; both cases must
// be tested before the optional is dereferenced.
std::vector<QString> soldSerialsOf(const SaleReturnEntryState& s) {
    std::vector<QString> out;
    if (s.selectedSaleLine && s.selectedSaleLine->productSerials)
        for (const sales::SaleProductSerial& serial : *s.selectedSaleLine->productSerials) out.push_back(serial.serialNo);
    return out;
}

std::vector<QString> selectSerials(const SaleReturnEntryState& s) {
    std::vector<QString> out;
    for (const SaleReturnProductSerial& serial : s.returnSerials) out.push_back(serial.serialNo);
    return out;
}

}  // namespace

ReturnSerialSheet::ReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* parent)
    : vouchers::ReturnSerialFrame({.sheetName = QStringLiteral("returnSerialSheet"),
                                   .prefix = QStringLiteral("returnSerial"),
                                   .addName = QStringLiteral("returnSerialAdd"),
                                   .serialNo = kSerialNo,
                                   .closeOnTop = false},
                                  {.check = [&cubit](const QString& text) { return cubit.validateSerialNumber(text); },
                                   // The typed text stays when the serial was not taken.
                                   .add = [&cubit](const QString& serial) { return !cubit.addReturnSerial(serial); },
                                   .remove = [&cubit](const QString& serial) { cubit.removeReturnSerial(serial); },
                                   .offered = [&cubit] { return soldSerialsOf(cubit.state()); },
                                   .chosen = [&cubit] { return selectSerials(cubit.state()); }},
                                  parent) {
    follow(cubit);
}

uikit::ModalOverlay* showReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* context) {
    return vouchers::showReturnSerialFrame(new ReturnSerialSheet(cubit), context,
                                           QStringLiteral("returnSerialOverlay"));
}

}  // namespace returns
