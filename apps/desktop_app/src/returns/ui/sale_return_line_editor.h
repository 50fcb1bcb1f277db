#pragma once
// The line editor of the sale return entry: against a sale invoice (an invoice, then one of its
// sold lines, with the serials that come back) or quick (any product); quantity, unit, price,
// the discount pair and VAT, the line's amounts, and Add Product / Update. Every value is the
// entry state's: a keystroke goes to the state object and the fields follow the state.
#include "returns/state/sale_return_entry_cubit.h"
#include "vouchers/return_entry/ui/return_editor_frame.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;

namespace uikit {
class LabeledDropdownField;
class LabeledTextField;
class LineEditorFields;
class SearchableDropdown;
}  // namespace uikit

namespace returns {

// A product's label in the quick line's product picker: the picked product's name.
QString returnPickerProductLabel(const stock::ProductStockItem& item);

class SaleReturnLineEditor : public vouchers::ReturnEditorFrame {
    Q_OBJECT
public:
    explicit SaleReturnLineEditor(SaleReturnEntryCubit& cubit, QWidget* parent = nullptr);

    QCheckBox* modeSwitch() const { return mode_; }
    uikit::SearchableDropdown* invoiceField() const { return invoice_; }
    uikit::SearchableDropdown* soldLineField() const { return soldLine_; }
    uikit::SearchableDropdown* productField() const { return product_; }
    uikit::LabeledTextField* priceField() const { return price_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    uikit::LabeledDropdownField* unitField() const { return unit_; }
    uikit::LineEditorFields* discountFields() const { return discount_; }
    uikit::LabeledTextField* vatField() const { return vat_; }

    // Checks the fields and hands the line over, as the button does.
    void submit() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openSerials() override;
    // The VAT field goes to a row of its own when the discount section's labels would be cut.
    void placeVat();
    void render(const SaleReturnEntryState& s);
    void renderAmounts(const SaleReturnEntryState& s);
    void showLineNames(const ReturnLine& line);
    void chooseUnit(int index);
    // The field shows the value unless its text already reads as it (typing is left alone).
    void followNumber(uikit::LabeledTextField* field, double value, bool zeroShown);
    void clearFields();
    double price() const;

    SaleReturnEntryCubit& cubit_;
    QPointer<SaleReturnEntryCubit> alive_;
    QCheckBox* mode_;
    QLabel* modeHint_;
    uikit::SearchableDropdown* invoice_;
    uikit::SearchableDropdown* soldLine_;
    uikit::SearchableDropdown* product_;
    uikit::LabeledTextField* price_;
    uikit::LabeledTextField* quantity_;
    uikit::LabeledDropdownField* unit_;
    uikit::LineEditorFields* discount_;
    uikit::LabeledTextField* vat_;
    core::Subscription stateWatch_;
    QHBoxLayout* discountRow_ = nullptr;
    QHBoxLayout* vatRow_ = nullptr;
    std::vector<sales::Sale> shownSales_;
    std::vector<sales::Sale> answeredSales_;
    QString answeredInvoiceText_;
    std::vector<sales::SaleLine> shownSoldLines_;
    std::vector<stock::ProductStockItem> shownProducts_;
    // The last page the search answered, and for which text.
    std::vector<stock::ProductStockItem> answeredProducts_;
    QString answeredText_;
    std::vector<catalogue::Unit> shownUnits_;
    std::optional<QString> shownSoldLineId_;
    std::optional<QString> shownProductId_;
    std::optional<QString> shownEditingId_;
    bool rendering_ = false;
};

}  // namespace returns
