#pragma once
// The part of a sale entry tab in which one cart line is put together: the code field, the
// product or service, price, quantity, unit, note, discount, VAT, batch and serials, the line's
// amounts, and the add/update and "Reset" buttons. Everything it shows is the tab's state.
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_cubit.h"
#include "uikit/text_fields.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QProgressBar;
class QCheckBox;

namespace uikit {
class SearchableDropdown;
class LabeledChoiceField;
class LineEditorFields;
class PrimaryButton;
class ModalOverlay;
}  // namespace uikit

namespace sales {

class BarcodeReaderInput;

// The business flags the editor reads.
struct SaleLineEditorFlags {
    bool productImage = false;
    bool showSalesPrice = false;
    bool barcodeReader = false;
    bool overInvoice = false;
    bool itemWiseNote = false;
    bool itemWiseDiscount = false;
    bool itemWiseVat = false;
};

class SaleLineEditor : public QWidget {
    Q_OBJECT
public:
    SaleLineEditor(SaleEntryCubit& cubit, SaleLineEditorFlags flags, QWidget* parent = nullptr);

    // Validates the form, then adds or updates the line.
    void submit();
    // Empties the fields, resets the product part of the line and goes back to the scan target.
    void reset();
    void clearLineEditorFields();
    // The reset of the tab's shortcut: the typed quantity and line note stay.
    void resetKeepingQuantityAndNote();
    uikit::LabeledTextField* noteField() const { return noteField_; }
    QWidget* scanTarget() const;
    // The caret to the scan target; the product list stays closed until the cashier types.
    void focusScanTarget();
    void openLineSerialPicker();

    BarcodeReaderInput* codeField() const { return codeField_; }
    uikit::SearchableDropdown* productPicker() const { return productPicker_; }
    uikit::SearchableDropdown* servicePicker() const { return servicePicker_; }
    uikit::SearchableDropdown* unitField() const { return unitField_; }
    uikit::LabeledTextField* priceField() const { return priceField_; }
    uikit::LabeledTextField* quantityField() const { return quantityField_; }
    uikit::LabeledTextField* vatField() const { return vatField_; }
    uikit::LabeledChoiceField* batchPicker() const { return batchPicker_; }
    QPushButton* submitButton() const;
    QPushButton* resetButton() const { return reset_; }
    uikit::ModalOverlay* serialSheet() const { return serialSheet_; }

private:
    void build();
    void follow(const SaleEntryState& state);
    void followNumber(uikit::LabeledTextField* field, double value, bool skipWhenFocused = false);
    void enterFlow();
    void onCodeEntered(const QString& code);
    void lookup(const QString& code, LineCodeMode mode);
    // The picker's page for the typed text, as the search answered it.
    void showProducts(const QString& text, const QList<stock::ProductStockItem>& products);
    void refreshUnits(const SaleEntryState& state);
    void refreshBatches(const SaleEntryState& state);
    void refreshSummary(const SaleEntryState& state);
    bool validateForm();
    // The fields shown again from the line as it stands (a scan carted the line before it).
    void showLineAfresh();
    void clearFieldErrors();

    SaleEntryCubit& cubit_;
    SaleLineEditorFlags flags_;
    // What the product picker shows: the search's answer for the typed text.
    std::vector<stock::ProductStockItem> products_;
    std::vector<catalogue::Service> shownServices_;
    std::vector<catalogue::Unit> shownUnits_;
    std::vector<products::BatchStock> shownBatches_;

    BarcodeReaderInput* codeField_ = nullptr;
    QWidget* typeSwitch_ = nullptr;
    QPushButton* productSegment_ = nullptr;
    QPushButton* serviceSegment_ = nullptr;
    uikit::SearchableDropdown* productPicker_ = nullptr;
    uikit::SearchableDropdown* servicePicker_ = nullptr;
    uikit::LabeledTextField* priceField_ = nullptr;
    QLabel* minimumSale_ = nullptr;
    QCheckBox* overInvoice_ = nullptr;
    uikit::LabeledTextField* overwriteField_ = nullptr;
    uikit::LabeledTextField* quantityField_ = nullptr;
    uikit::SearchableDropdown* unitField_ = nullptr;
    uikit::LabeledTextField* noteField_ = nullptr;
    uikit::LineEditorFields* discountFields_ = nullptr;
    uikit::LabeledTextField* vatField_ = nullptr;
    uikit::LabeledChoiceField* batchPicker_ = nullptr;
    QWidget* batchRow_ = nullptr;
    QLabel* serialCount_ = nullptr;
    QPushButton* serialAdd_ = nullptr;
    QLabel* subTotalNote_ = nullptr;
    QLabel* subTotal_ = nullptr;
    QWidget* discountRow_ = nullptr;
    QLabel* discountValue_ = nullptr;
    QWidget* vatRow_ = nullptr;
    QLabel* vatNote_ = nullptr;
    QLabel* vatValue_ = nullptr;
    QLabel* total_ = nullptr;
    uikit::PrimaryButton* submit_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPointer<uikit::ModalOverlay> serialSheet_;

    core::Subscription watch_;
    std::optional<SaleEntryState> shown_;
    // The batch list being refilled: its choices are the program's, not the cashier's.
    bool applying_ = false;
    // The line was asked for while the picked product's stock was being read.
    bool submitWhenLoaded_ = false;
};

}  // namespace sales
