#pragma once
// The sheet where the serials coming back with a line are chosen: typed (checked against the
// serials sold with the line and not returned since) or tapped in the list of those serials;
// chosen ones are highlighted and can be taken out again. Escape or Ctrl+Enter closes it.
#include "returns/state/sale_return_entry_cubit.h"

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

namespace returns {

class ReturnSerialSheet : public QFrame {
    Q_OBJECT
public:
    explicit ReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* parent = nullptr);
    uikit::LabeledTextField* serialField() const { return field_; }
    // Validates the typed serial and adds it.
    void addTyped();

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();

    SaleReturnEntryCubit& cubit_;
    uikit::LabeledTextField* field_;
    QLabel* count_;
    QVBoxLayout* rows_;
    core::Subscription watch_;
    std::vector<QString> shownSold_;
    std::vector<QString> shownChosen_;
};

uikit::ModalOverlay* showReturnSerialSheet(SaleReturnEntryCubit& cubit, QWidget* context);

}  // namespace returns
