#pragma once
// The sheet where the serials coming back with a line are chosen: typed (checked against the
// serials sold with the line and not returned since) or tapped in the list of those serials;
// chosen ones are highlighted and can be taken out again. Escape or Ctrl+Enter closes it.
#include "returns/state/sale_return_entry_cubit.h"
#include "vouchers/return_entry/ui/return_serial_frame.h"

namespace uikit {
class ModalOverlay;
}  // namespace uikit

namespace returns {

class ReturnSerialSheet : public vouchers::ReturnSerialFrame {
    Q_OBJECT
public:
    explicit ReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* parent = nullptr);

private:
    uikit::ValidationResult checkSerial(const QString& text) override;
    bool addSerial(const QString& serial) override;
    void removeSerial(const QString& serial) override;
    void render();

    SaleReturnEntryCubit& cubit_;
    core::Subscription watch_;
};

uikit::ModalOverlay* showReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* context);

}  // namespace returns
