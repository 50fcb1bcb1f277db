#pragma once
// "Add to Draft PO" of the low-stock list: a supplier, a brand and a quantity for the row's
// product, put on the draft purchase order of that supplier and brand.
#include "catalogue/data/catalogue_models.h"
#include "parties/data/party_repository.h"
#include "stock/data/draft_purchase_orders.h"
#include "stock/data/stock_list.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class SupplierTableDropdown;
}  // namespace uikit

namespace stock {

struct DraftOrderServices {
    DraftPurchaseOrders& orders;
    const parties::PartyRepository& parties;
    QString businessId;
    QString userId;
};

class AddToDraftPurchaseOrderDialog : public QFrame {
    Q_OBJECT
public:
    AddToDraftPurchaseOrderDialog(const StockListItem& item, const QList<catalogue::ProductBrand>& brands,
                                  DraftOrderServices services, QWidget* parent = nullptr);

    uikit::SupplierTableDropdown* supplierDropdown() const { return supplier_; }
    uikit::SupplierTableDropdown* brandDropdown() const { return brand_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    QPushButton* addButton() const { return add_; }
    QLabel* errorLabel() const { return error_; }
    // Checks the form, then writes; closes with "Added to Draft PO" or shows the failure.
    void addLowStockToDraftPurchaseOrder();

signals:
    void closeRequested();

private:
    void setBusy(bool busy);

    StockListItem item_;
    QList<catalogue::ProductBrand> brands_;
    // What the supplier picker lists: the search's answer for the typed text.
    QList<parties::Party> suppliers_;
    DraftOrderServices services_;
    std::optional<parties::Party> selectedSupplier_;
    std::optional<catalogue::ProductBrand> selectedBrand_;
    database::engine::WatchSubscription suppliersWatch_;
    uikit::SupplierTableDropdown* supplier_ = nullptr;
    uikit::SupplierTableDropdown* brand_ = nullptr;
    uikit::LabeledTextField* quantity_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
};

uikit::ModalOverlay* showAddToDraftPurchaseOrderDialog(QWidget* context, const StockListItem& item,
                                                       const QList<catalogue::ProductBrand>& brands,
                                                       DraftOrderServices services);

}  // namespace stock
