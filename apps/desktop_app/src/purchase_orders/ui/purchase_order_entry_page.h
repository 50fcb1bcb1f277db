#pragma once
// The purchase order editor: the title bar (Total PO, Cancel, Save as Draft, Submit PO), the PO
// details, the grid of line items, notes and attachment, and the totals with the SMS tick.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "purchase_orders/state/purchase_order_entry_cubit.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class AttachmentPreview;
class GridNumberCell;
class LabeledTextField;
class SearchableDropdown;
class SupplierTableDropdown;
}  // namespace uikit

namespace purchase_orders {

// One row of the line grid; it follows its row's state, but a cell with the focus keeps its text.
class PurchaseOrderGridRow : public QFrame {
    Q_OBJECT
public:
    PurchaseOrderGridRow(PurchaseOrderEntryCubit& cubit, const QString& key, QWidget* parent = nullptr);
    void show(const PurchaseOrderLineRow& row, int position, bool editable, const PurchaseOrderEditorState& state);

    const QString& key() const { return key_; }
    uikit::SearchableDropdown* itemCell() const { return item_; }
    uikit::SearchableDropdown* variantCell() const { return variant_; }
    QLabel* noVariantLabel() const { return noVariant_; }
    uikit::SearchableDropdown* unitCell() const { return unit_; }
    uikit::GridNumberCell* quantityCell() const { return quantity_; }
    uikit::GridNumberCell* unitPriceCell() const { return unitPrice_; }
    uikit::GridNumberCell* vatCell() const { return vat_; }
    QLabel* skuLabel() const { return sku_; }
    QLabel* amountLabel() const { return amount_; }
    QToolButton* removeButton() const { return remove_; }

private:
    uikit::GridNumberCell* numberCell(int width, std::function<void(const QString&)> onChanged);
    void watchVariants(const QString& productId);
    void showVariants();

    PurchaseOrderEntryCubit& cubit_;
    QString key_;
    QLabel* sl_ = nullptr;
    uikit::SearchableDropdown* item_ = nullptr;
    QWidget* variantBox_ = nullptr;
    uikit::SearchableDropdown* variant_ = nullptr;
    QLabel* noVariant_ = nullptr;
    QLabel* sku_ = nullptr;
    uikit::GridNumberCell* quantity_ = nullptr;
    uikit::SearchableDropdown* unit_ = nullptr;
    uikit::GridNumberCell* unitPrice_ = nullptr;
    uikit::GridNumberCell* vat_ = nullptr;
    QLabel* amount_ = nullptr;
    QToolButton* remove_ = nullptr;
    // The variant cell is keyed by the row and its product: another product starts it afresh.
    QString variantKey_;
    core::Subscription variantsWatch_;
    QList<products::ProductVariant> variants_;
    QList<products::ProductVariant> variantsShown_;
    bool editable_ = false;
    QList<products::Product> products_;
    QList<catalogue::Unit> units_;
    std::optional<PurchaseOrderLineRow> shown_;
};

struct PurchaseOrderEntryActions {
    std::function<void()> close;
    std::function<void()> openList;       // "Total PO"
    std::function<QString()> pickFile;    // the chosen path; may throw when nothing was chosen
    bool smsAllowed = false;              // the business setting "send_sms"
    // Prints the stored order by its id; none: no "Print".
    std::function<void(const QString& orderId)> print;
};

class PurchaseOrderEntryPage : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderEntryPage(std::unique_ptr<PurchaseOrderEntryCubit> cubit, PurchaseOrderEntryActions actions,
                           QWidget* parent = nullptr);

    PurchaseOrderEntryCubit* cubit() const { return cubit_.get(); }
    // Leaves at once without unsaved changes; with them asks first.
    void leavePurchaseOrderEditor();

    uikit::LabeledTextField* poNumberField() const { return poNumber_; }
    uikit::SupplierTableDropdown* supplierDropdown() const { return supplier_; }
    uikit::SupplierTableDropdown* brandDropdown() const { return brand_; }
    uikit::LabeledTextField* poDateField() const { return poDate_; }
    uikit::LabeledTextField* deliveryDateField() const { return deliveryDate_; }
    uikit::LabeledTextField* referenceField() const { return reference_; }
    uikit::LabeledTextField* notesField() const { return notes_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* submitButton() const { return submit_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* addItemButton() const { return addItem_; }
    QPushButton* clearAllButton() const { return clearAll_; }
    QCheckBox* smsTick() const { return sms_; }
    QList<PurchaseOrderGridRow*> gridRows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildDetails();
    QWidget* buildLines();
    QWidget* buildNotes();
    QWidget* buildTotals();
    void render();
    void renderRows(const PurchaseOrderEditorState& s, bool editable);
    void askClearAll();
    void commitFocusedCell();

    core::PageState<PurchaseOrderEntryCubit> cubit_;
    PurchaseOrderEntryActions actions_;
    QPushButton* print_ = nullptr;
    uikit::LabeledTextField* poNumber_ = nullptr;
    uikit::SupplierTableDropdown* supplier_ = nullptr;
    uikit::SupplierTableDropdown* brand_ = nullptr;
    uikit::LabeledTextField* poDate_ = nullptr;
    uikit::LabeledTextField* deliveryDate_ = nullptr;
    uikit::LabeledTextField* reference_ = nullptr;
    uikit::LabeledTextField* notes_ = nullptr;
    uikit::AttachmentPreview* attachment_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* submit_ = nullptr;
    QPushButton* addItem_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    QCheckBox* sms_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QLabel* vatTotal_ = nullptr;
    QLabel* grandTotal_ = nullptr;
    QWidget* gridHeader_ = nullptr;
    QScrollArea* linesScroll_ = nullptr;
    QWidget* linesGrid_ = nullptr;
    QWidget* emptyLines_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QHash<QString, PurchaseOrderGridRow*> rows_;
    QString lastMessage_;
    // What the supplier picker lists: the search's answer for the typed text.
    QList<parties::Party> suppliersShown_;
    QList<catalogue::ProductBrand> brandsShown_;
    // Whether the supplier search answers: only while the order can be edited.
    std::optional<bool> suppliersSearched_;
    bool brandOptionsShown_ = false;
};

}  // namespace purchase_orders
