#include "returns/ui/return_serial_sheet.h"

#include "uikit/dialogs.h"

namespace returns {

namespace {

constexpr uikit::Tx kSerialNo{"Serial No", "সিরিয়াল নং"};

std::vector<QString> soldSerialsOf(const SaleReturnEntryState& s) {
    std::vector<QString> out;
    if (s.selectedSaleLine && s.selectedSaleLine->productSerials)
        for (const sales::SaleProductSerial& serial : *s.selectedSaleLine->productSerials) out.push_back(serial.serialNo);
    return out;
}

std::vector<QString> chosenOf(const SaleReturnEntryState& s) {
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
                                  parent),
      cubit_(cubit) {
    render();
    watch_ = cubit_.subscribe([this](const SaleReturnEntryState&) { render(); });
}

uikit::ValidationResult ReturnSerialSheet::checkSerial(const QString& text) { return cubit_.validateSerialNumber(text); }

// The typed text stays when the serial was not taken.
bool ReturnSerialSheet::addSerial(const QString& serial) { return !cubit_.addReturnSerial(serial); }

void ReturnSerialSheet::removeSerial(const QString& serial) { cubit_.removeReturnSerial(serial); }

void ReturnSerialSheet::render() {
    const SaleReturnEntryState& s = cubit_.state();
    showSerials(soldSerialsOf(s), chosenOf(s));
}

uikit::ModalOverlay* showReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* context) {
    return vouchers::showReturnSerialFrame(new ReturnSerialSheet(cubit), context, QStringLiteral("returnSerialOverlay"));
}

}  // namespace returns
