#pragma once
// The product entry page (route "product_entry"): the form with its Basic and Details tabs over
// one ProductEntryCubit, the opening stock section, and the Save / Update button with its checks.
#include "parties/data/party_dialogs.h"
#include "parties/data/party_models.h"
#include "products/state/product_entry_cubit.h"
#include "products/ui/product_variations_tab.h"

#include "core/foundation/page_state.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedLayout;
class QStackedWidget;
class QTabBar;

namespace uikit {
class BarcodeScanner;
class DropdownWithAddButton;
class FormController;
class LabeledSwitchRow;
class LabeledTextField;
class SectionCard;
}  // namespace uikit

namespace products {

// What the page shows as the business has set it up.
struct ProductEntryFlags {
    bool note = true;
    bool image = true;
    bool manageStock = false;
    bool batchWiseStock = false;
};

// What the page opens of other areas: the catalogue's quick-add dialogs and the supplier picker.
struct ProductEntryHooks {
    std::function<void(QWidget* over, const QStringList& names)> addGenericName, addCategory, addBrand;
    std::function<void(QWidget* over)> addUnit;
    // The picker asks `search` for each typed text; the answer is a page of parties.
    using PartySearch = parties::PartyDialogs::Search;
    std::function<void(QWidget* over, PartySearch search, std::function<void(const parties::Party&)> onPicked)>
        pickSupplier;
    uikit::BarcodeScanner* scanner = nullptr;
    ProductEntryFlags flags{};
    VariationHooks variations{};
};

class ProductBasicTab;
class ProductDetailsTab;

// The form over one state object: loading, a failure with a way back, or the two tabs.
class ProductEntryForm : public QWidget {
    Q_OBJECT
public:
    ProductEntryForm(std::unique_ptr<ProductEntryCubit> cubit, bool isEdit, const ProductEntryHooks& hooks,
                     QWidget* parent = nullptr);
    ~ProductEntryForm() override;
    ProductEntryCubit& cubit() const { return *cubit_; }
    QTabBar* tabs() const { return tabs_; }
    ProductBasicTab* basicTab() const { return basic_; }
    ProductDetailsTab* detailsTab() const { return details_; }
    ProductVariationsTab* variationsTab() const { return variations_; }
    // Moves to a tab; "Details" is refused while the Basic tab does not validate.
    void showTab(int index);
    void openTab(int index);

signals:
    void saved(const QString& productId);
    void backRequested();

private:
    void followState(const ProductEntryState& state);

    core::PageState<ProductEntryCubit> cubit_;
    bool isEdit_;
    QStackedLayout* stack_;
    QLabel* barcode_;
    QLabel* failure_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    ProductBasicTab* basic_ = nullptr;
    ProductDetailsTab* details_ = nullptr;
    ProductVariationsTab* variations_ = nullptr;
    QString shownMessage_;
    core::Subscription stateWatch_;
};

// A part of the product entry that draws the entry's state object: the state object, the hooks,
// the state drawn last (none: all is drawn again) and the subscription, ended with the part.
class ProductEntrySection : public QWidget {
protected:
    ProductEntrySection(ProductEntryCubit& cubit, const ProductEntryHooks& hooks, QWidget* parent)
        : QWidget(parent),
          cubit_(cubit),
          hooks_(hooks) {}
    ~ProductEntrySection() override { stateWatch_.cancel(); }
    // Draws the state now and each state from now on, and all of it again in another language.
    void followEntryState();
    virtual void followState(const ProductEntryState& state) = 0;

    ProductEntryCubit& cubit_;
    ProductEntryHooks hooks_;
    std::optional<ProductEntryState> shown_;
    core::Subscription stateWatch_;
};

class ProductBasicTab : public ProductEntrySection {
    Q_OBJECT
public:
    ProductBasicTab(ProductEntryCubit& cubit, const ProductEntryHooks& hooks, QWidget* parent = nullptr);
    bool validate();
    // The texts of a stored product, written once when it has been read.
    void fillFrom(const Product& product);
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* purchasePriceField() const { return purchasePrice_; }
    uikit::LabeledTextField* mrpField() const { return mrp_; }
    uikit::LabeledTextField* minSalePriceField() const { return minSalePrice_; }
    uikit::DropdownWithAddButton* categoryPicker() const { return category_; }
    uikit::DropdownWithAddButton* unitPicker() const { return unit_; }
    uikit::DropdownWithAddButton* brandPicker() const { return brand_; }
    uikit::DropdownWithAddButton* genericNamePicker() const { return genericName_; }
    QLabel* profitLine() const { return profit_; }

signals:
    void nextRequested();

private:
    void choose(EntryBasics change);
    void followState(const ProductEntryState& state) override;
    // Once the name has its answer from the database: the Details tab when the tab is valid.
    void validateThenNext();

    std::unique_ptr<uikit::FormController> form_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* strength_;
    uikit::LabeledTextField* netWeight_;
    uikit::LabeledTextField* purchasePrice_;
    uikit::LabeledTextField* mrp_;
    uikit::LabeledTextField* minSalePrice_;
    uikit::DropdownWithAddButton* genericName_;
    uikit::DropdownWithAddButton* category_;
    uikit::DropdownWithAddButton* brand_;
    uikit::DropdownWithAddButton* unit_;
    QLabel* profit_;
    bool nameTyped_ = false;
    // The ids listed when a picker's "+ Add" opened its dialog, until the new item arrives.
    std::optional<QStringList> addingGenericNames_, addingCategories_, addingBrands_, addingUnits_;
};

class OpeningStockSection : public ProductEntrySection {
    Q_OBJECT
public:
    OpeningStockSection(ProductEntryCubit& cubit, const ProductEntryHooks& hooks, QWidget* parent = nullptr);
    uikit::LabeledTextField* openingStockField() const { return openingStock_; }
    uikit::SectionCard* manageStockCard() const { return manage_; }
    uikit::SectionCard* batchCard() const { return batchWise_; }
    uikit::SectionCard* serialCard() const { return serials_; }
    bool validate();

private:
    void followState(const ProductEntryState& state) override;
    void openSerialSheet();

    uikit::SectionCard* manage_;
    uikit::LabeledTextField* openingStock_;
    uikit::SectionCard* batchWise_;
    QWidget* batchList_;
    uikit::SectionCard* serials_;
    QLabel* serialTotal_;
};

class ProductDetailsTab : public ProductEntrySection {
    Q_OBJECT
public:
    ProductDetailsTab(ProductEntryCubit& cubit, bool isEdit, const ProductEntryHooks& hooks, QWidget* parent = nullptr);
    // The four warnings in order, then the form; a valid form runs the save.
    void pressSave();
    bool validate();
    void fillFrom(const Product& product);
    OpeningStockSection* openingStock() const { return openingStock_; }
    uikit::LabeledTextField* barcodeField() const { return barcode_; }
    uikit::LabeledTextField* discountField() const { return discount_; }
    uikit::LabeledTextField* discountAmountField() const { return discountAmount_; }
    QWidget* saveButton() const { return save_; }
    QWidget* supplierButton() const { return supplier_; }
    // Asked before the Details form is checked; false keeps the user on the Basic tab.
    std::function<bool()> basicCheck;

signals:
    void saved(const QString& productId);

private:
    void followState(const ProductEntryState& state) override;
    // The warnings, the Basic tab and this form, as a save asks them; false once one stops it.
    bool readyToSave();

    bool isEdit_;
    bool barcodeTyped_ = false;
    std::unique_ptr<uikit::FormController> form_;
    uikit::LabeledTextField* discount_;
    uikit::LabeledTextField* discountAmount_;
    uikit::LabeledSwitchRow* vatIncluded_;
    uikit::LabeledTextField* vat_;
    uikit::LabeledSwitchRow* warranty_;
    uikit::LabeledTextField* warrantyDays_;
    uikit::LabeledTextField* note_ = nullptr;
    QWidget* imageBox_ = nullptr;
    QLabel* image_ = nullptr;
    uikit::LabeledTextField* minStock_;
    uikit::LabeledTextField* barcode_;
    OpeningStockSection* openingStock_;
    QWidget* supplierBox_;
    QWidget* supplier_;
    QLabel* supplierName_;
    QLabel* supplierBalance_;
    QStackedWidget* saveStack_;
    QWidget* save_;
};

// The page itself: after a save it closes with the product id (opened with "productId" or "pop")
// or starts over on a new form with a new state object.
class ProductEntryPage : public QWidget {
    Q_OBJECT
public:
    using MakeCubit = std::function<std::unique_ptr<ProductEntryCubit>(const std::optional<QString>& productId)>;
    struct Setup {
        std::optional<QString> productId;
        bool pop = false;
        std::function<void(const QString& productId)> close;
        std::function<void()> back;
    };
    ProductEntryPage(MakeCubit makeCubit, Setup setup, ProductEntryHooks hooks, QWidget* parent = nullptr);
    ProductEntryForm* form() const { return form_; }

private:
    void startForm(const std::optional<QString>& productId);
    void afterSave(const QString& productId);

    MakeCubit makeCubit_;
    Setup setup_;
    ProductEntryHooks hooks_;
    bool closesAfterSave_;
    ProductEntryForm* form_ = nullptr;
};

}  // namespace products
