#pragma once
// The damaged product entry: product, date, purchase price, quantity and unit, batch, serials
// and the total; "Submit" for a new damage, "Update" for a stored one.
#include "core/foundation/page_state.h"
#include "stock/state/damaged_product_entry_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace uikit {
class LabeledChoiceField;
class LabeledTextField;
class PrimaryButton;
class SearchableDropdown;
}  // namespace uikit

namespace stock {

class DamagedProductEntryPage : public QWidget {
    Q_OBJECT
public:
    DamagedProductEntryPage(std::unique_ptr<DamagedProductEntryCubit> cubit, std::function<void()> onClose,
                            QWidget* parent = nullptr);

    DamagedProductEntryCubit* cubit() const { return cubit_.get(); }
    uikit::SearchableDropdown* productField() const { return product_; }
    uikit::LabeledTextField* dateField() const { return date_; }
    QToolButton* dateButton() const { return dateButton_; }
    uikit::LabeledTextField* priceField() const { return price_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    uikit::LabeledChoiceField* unitField() const { return unit_; }
    uikit::LabeledChoiceField* batchField() const { return batch_; }
    QPushButton* serialButton() const { return serialButton_; }
    QLabel* totalLabel() const { return total_; }
    uikit::PrimaryButton* submitButton() const { return submit_; }
    // Takes a picked date as the calendar would.
    void setDate(const QDate& date);
    void submit();

private:
    void render();
    bool validate();

    core::PageState<DamagedProductEntryCubit> cubit_;
    std::function<void()> onClose_;
    uikit::SearchableDropdown* product_;
    uikit::LabeledTextField* date_;
    QToolButton* dateButton_;
    uikit::LabeledTextField* price_;
    uikit::LabeledTextField* quantity_;
    uikit::LabeledChoiceField* unit_;
    uikit::LabeledChoiceField* batch_;
    QLabel* serialLine_;
    QPushButton* serialButton_;
    QLabel* total_;
    uikit::PrimaryButton* submit_;
    std::optional<DamagedProductEntryState> shown_;
    // The products the picker lists, in its rows' order.
    QList<ProductStockItem> shownProducts_;
    bool filling_ = false;
};

}  // namespace stock
