#pragma once
// The line editor of the sale return entry: against a sale invoice (an invoice, then one of its
// sold lines, with the serials that come back) or quick (any product); quantity, unit, price,
// the discount pair and VAT, the line's amounts, and Add Product / Update. The typed values live
// here until the line is handed to the entry's state object, which checks and keeps it.
#include "returns/state/sale_return_entry_cubit.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace uikit {
class LabeledDropdownField;
class LabeledTextField;
class LineEditorFields;
class PrimaryButton;
class SearchableDropdown;
}  // namespace uikit

namespace returns {

// The editor's amounts: the sub total is price × quantity when both are above 0, else the price.
struct LineEditorAmounts {
    double subTotal = 0;
    double vatAmount = 0;
    double total = 0;
};
LineEditorAmounts lineEditorAmounts(double quantity, double price, double vatPercent, double discountAmount);

// The discount pair after a change: a percentage (or a quantity or price change) recomputes the
// amount on the sub total; an amount recomputes the percentage. Sub total not above 0: the side
// typed is dropped to 0 as the other is kept.
struct DiscountPair {
    double percent = 0;
    double amount = 0;
};
DiscountPair recomputeLineDiscount(DiscountPair current, double subTotal, std::optional<double> percent,
                                   bool baseChanged, std::optional<double> amount);

class SaleReturnLineEditor : public QWidget {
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
    QToolButton* serialButton() const { return serialAdd_; }
    QLabel* serialCountLabel() const { return serialCount_; }
    QLabel* subTotalLabel() const { return subTotal_; }
    QLabel* totalLabel() const { return total_; }
    uikit::PrimaryButton* submitButton() const { return submit_; }

    // Checks the fields and hands the line over, as the button does.
    void submit();

private:
    void render(const SaleReturnEntryState& s);
    void renderAmounts(const SaleReturnEntryState& s);
    void fillFromSoldLine(const sales::SaleLine& line);
    void fillFromProduct(const products::Product& product, double referencePrice);
    void fillFromLine(const ReturnLine& line);
    void chooseUnit(int index);
    void setNumber(uikit::LabeledTextField* field, double value);
    void clearFields();
    double quantity() const;
    double price() const;
    double vat() const;
    double rate() const;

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
    QLabel* serialLabel_;
    QLabel* serialCount_;
    QToolButton* serialAdd_;
    QLabel* subTotal_;
    QLabel* discountLine_;
    QLabel* vatLine_;
    QLabel* total_;
    uikit::PrimaryButton* submit_;
    core::Subscription stateWatch_;
    std::vector<sales::Sale> shownSales_;
    std::vector<sales::SaleLine> shownSoldLines_;
    std::vector<stock::ProductStockItem> shownProducts_;
    std::vector<catalogue::Unit> shownUnits_;
    std::optional<QString> shownSoldLineId_;
    std::optional<QString> shownProductId_;
    std::optional<QString> shownEditingId_;
    std::optional<catalogue::Unit> unit_chosen_;
    // Per own unit: the price a unit change starts from.
    double referencePrice_ = 0;
    DiscountPair discountPair_;
    bool rendering_ = false;
};

}  // namespace returns
