#pragma once
// The Variations tab of product entry: the attribute card (choose or create attributes, tick their
// values) and one card per variant row, each editing its variant straight in the entry state.
#include "products/state/product_entry_cubit.h"

#include "core/foundation/subscription.h"

#include <QFrame>
#include <QMap>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class LabeledSwitchRow;
class LabeledTextField;
class SearchableDropdown;
}  // namespace uikit

namespace products {

// How the tab opens the catalogue's attribute dialogs; each calls back with the saved record.
struct VariationHooks {
    std::function<void(QWidget* over, std::function<void(const Attribute&)> onSaved)> addAttribute;
    std::function<void(QWidget* over, const QString& attributeId, std::function<void(const AttributeValue&)> onSaved)>
        addAttributeValue;
};

class ProductVariantCard : public QFrame {
    Q_OBJECT
public:
    ProductVariantCard(ProductEntryCubit& cubit, QString rowId, QWidget* parent = nullptr);
    const QString& rowId() const { return rowId_; }
    void render(const ProductEntryState& state);
    uikit::LabeledTextField* field(const QString& key) const { return fields_.value(key); }
    QWidget* body() const { return body_; }
    uikit::LabeledTextField* dateField(bool mfg) const { return mfg ? mfg_ : exp_; }
    uikit::SearchableDropdown* batchPicker() const { return batch_; }
    // The calendar of the manufacturing or the expiry date, opened on the variant's date or today.
    void pickVariantDate(bool mfg);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void edit(const std::function<void(ProductVariant&)>& change);
    const ProductEntryVariantRow* row() const;
    void chooseBatch(int index);

    ProductEntryCubit& cubit_;
    QString rowId_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* defaultBadge_;
    QLabel* removedBadge_;
    QToolButton* remove_;
    QToolButton* expand_;
    QWidget* body_;
    QMap<QString, uikit::LabeledTextField*> fields_;
    QLabel* unit_;
    QLabel* stockStatus_;
    uikit::LabeledTextField* mfg_;
    uikit::LabeledTextField* exp_;
    QBoxLayout* dates_;
    QWidget* batchSection_;
    uikit::SearchableDropdown* batch_;
    QList<OpeningBatch> batches_;
    QWidget* serialRow_;
    QLabel* serials_;
    QToolButton* assign_;
    uikit::LabeledSwitchRow* default_;
    uikit::LabeledSwitchRow* active_;
};

class ProductVariationsTab : public QWidget {
    Q_OBJECT
public:
    ProductVariationsTab(ProductEntryCubit& cubit, VariationHooks hooks, QWidget* parent = nullptr);
    ~ProductVariationsTab() override;
    ProductVariantCard* card(const QString& rowId) const { return cards_.value(rowId); }
    QList<ProductVariantCard*> cards() const;
    uikit::SearchableDropdown* attributePicker() const { return picker_; }
    // The attribute entry dialog; a saved attribute is chosen at once.
    void showAttributeEntryDialog();

private:
    void render(const ProductEntryState& state);
    void renderAttributes(const ProductEntryState& state);

    ProductEntryCubit& cubit_;
    VariationHooks hooks_;
    QLabel* count_;
    uikit::SearchableDropdown* picker_;
    QList<Attribute> offered_;
    QVBoxLayout* chosen_;
    QVBoxLayout* cardsColumn_;
    QMap<QString, ProductVariantCard*> cards_;
    QString attributesShown_;
    core::Subscription stateWatch_;
};

// The serials of the product a variant can take; a tap assigns or frees one.
class VariantSerialSheet : public QFrame {
    Q_OBJECT
public:
    VariantSerialSheet(ProductEntryCubit& cubit, QString rowId, QWidget* parent = nullptr);
    ~VariantSerialSheet() override;

signals:
    void closeRequested();

private:
    void render(const ProductEntryState& state);
    ProductEntryCubit& cubit_;
    QString rowId_;
    QLabel* assigned_;
    QVBoxLayout* list_;
    core::Subscription stateWatch_;
};

}  // namespace products
