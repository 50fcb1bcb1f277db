#pragma once
// The product line panel of the purchase entry: product, quantity, unit, prices, line discount
// and the line's Sub Total, with its Add/Update action. It shows the entry's state and forwards
// every edit to the entry's state object, which the page owns.
#include "purchases/state/purchase_entry_cubit.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace uikit {
class LabeledDropdownField;
class LabeledTextField;
class PrimaryButton;
class SearchableDropdown;
}  // namespace uikit

namespace purchases {

class PurchaseBatchDetailsSection;
class PurchaseSerialSection;

// The business settings the panel follows.
struct PurchaseLinePanelFlags {
    // "purchase_show_item_wise_discount": the line discount fields are shown.
    bool itemWiseDiscount = false;
};

class PurchaseLinePanel : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseLinePanel(PurchaseEntryCubit& cubit, PurchaseLinePanelFlags flags = {}, QWidget* parent = nullptr);

    uikit::SearchableDropdown* productField() const { return product_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    uikit::LabeledDropdownField* unitField() const { return unit_; }
    uikit::LabeledTextField* priceField() const { return price_; }
    uikit::LabeledTextField* mrpField() const { return mrp_; }
    uikit::LabeledTextField* salePriceField() const { return salePrice_; }
    uikit::LabeledTextField* discountPercentField() const { return discountPercent_; }
    uikit::LabeledTextField* discountAmountField() const { return discountAmount_; }
    QLabel* subTotalLabel() const { return subTotal_; }
    uikit::PrimaryButton* submitButton() const { return submit_; }
    PurchaseSerialSection* serialSection() const { return serials_; }
    PurchaseBatchDetailsSection* batchSection() const { return batch_; }
    // The line's field problem shown under the panel once an add was tried.
    QLabel* problemLabel() const { return problem_; }

    // Checks and stages the line, as the button does.
    void submit();

private:
    void render(const PurchaseEntryState& state);
    void followNumber(uikit::LabeledTextField* field, double value);
    void clearLinePanelFields();
    // The picker's rows for a search answer; an answer for another text is dropped.
    void showProducts(const QString& text, const QList<stock::ProductStockItem>& items);

    PurchaseEntryCubit& cubit_;
    // The language follow-up runs only while the state object is there.
    QPointer<PurchaseEntryCubit> alive_;
    uikit::SearchableDropdown* product_;
    uikit::LabeledTextField* quantity_;
    uikit::LabeledDropdownField* unit_;
    uikit::LabeledTextField* price_;
    uikit::LabeledTextField* mrp_;
    uikit::LabeledTextField* salePrice_;
    uikit::LabeledTextField* discountPercent_;
    uikit::LabeledTextField* discountAmount_;
    PurchaseSerialSection* serials_;
    PurchaseBatchDetailsSection* batch_;
    QLabel* subTotal_;
    QLabel* problem_;
    uikit::PrimaryButton* submit_;
    core::Subscription stateWatch_;
    // What the product picker lists: the search's answer for the typed text.
    QList<stock::ProductStockItem> shownItems_;
    QList<catalogue::Unit> shownUnits_;
    QString shownProductId_;
    QString shownUnitId_;
    bool rendering_ = false;
};

}  // namespace purchases
