/*
 * Builds the form that puts a low-stock product on a draft purchase order, and sends it off.
 * Typing in the supplier field starts a new party search whose answer fills suppliers_, while the
 * brands are a fixed list given at the start. Picking an entry copies the party or brand into
 * selectedSupplier_ or selectedBrand_, and the add button turns these and the quantity text into
 * one request. Success asks for the dialog to be closed through closeRequested; failure leaves it
 * open with the reason shown.
 */
#include "stock/ui/add_to_draft_purchase_order_dialog.h"

#include "stock/ui/add_to_draft_purchase_order_dialog_texts.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/list_views.h"
#include "uikit/screen_blocks.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace stock {

// The item and the brands are copied, but services_ holds references to the orders and the
// parties, which must outlive the dialog.
AddToDraftPurchaseOrderDialog::AddToDraftPurchaseOrderDialog(const StockListItem& item,
                                                             const QList<catalogue::ProductBrand>& brands,
                                                             DraftOrderServices services, QWidget* parent)
    : QFrame(parent), item_(item), brands_(brands), services_(std::move(services)) {
    setObjectName(QStringLiteral("addToDraftPurchaseOrderDialog"));
    setStyleSheet(QStringLiteral("#addToDraftPurchaseOrderDialog { background: white; border-radius: 12px; }"));
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    auto* title = new QLabel(uikit::tr2(kDraftTitle), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* name = new QLabel(item.productName, this);
    name->setFont(bold);
    column->addWidget(name);

    // The cells look into suppliers_ by row when they are asked for, so they follow the latest
    // answer. value(i) gives a default party for a row outside the list, where [i] would not be
    // allowed.
    supplier_ = new uikit::SupplierTableDropdown(
        kDraftSupplier,
        {{uikit::tr2(kDraftName), 160, [this](int i) { return suppliers_.value(i).partyName; }},
         {uikit::tr2(kDraftPhone), 110, [this](int i) { return suppliers_.value(i).mobileNumber; }}},
        this);
    supplier_->setObjectName(QStringLiteral("draftOrderSupplier"));
    supplier_->dropdown()->setEmptyText(kDraftNoSuppliers);
    connect(supplier_->dropdown(), &uikit::SearchableDropdown::chosen, this, [this](int i) {
        if (i < 0 || i >= suppliers_.size()) return;
        supplier_->dropdown()->lineEdit()->setText(suppliers_[i].partyName);
        // A copy, so the choice survives when a later search replaces suppliers_.
        selectedSupplier_ = suppliers_[i];
    });
    column->addWidget(supplier_);
    // The database answers each typed text with a page of parties of every kind.
    supplier_->dropdown()->setSearch([this](const QString& text) {
        // The answer can arrive after the dialog is gone, so the callback holds a guarded pointer
        // and not `this`.
        QPointer<AddToDraftPurchaseOrderDialog> self(this);
        // Ends the watch for the previous text before the new one starts, so one search at a time
        // feeds the picker.
        suppliersWatch_.cancel();
        suppliersWatch_ = services_.parties.watchPartySearch(
            services_.businessId, text, database::engine::PickerRanking::dropdown,
            [self, text](const QList<parties::Party>& found) {
                if (!self) return;
                std::vector<uikit::DropdownEntry> entries;
                // Built in the order of `found`, because the picker reports a choice as an index
                // and that index is looked up in suppliers_.
                for (const parties::Party& p : found) entries.push_back({p.partyName, p.mobileNumber, true});
                uikit::takeSearchAnswer(*self->supplier_->dropdown(), text, std::move(entries), self->suppliers_, found);
            });
    });

    brand_ = new uikit::SupplierTableDropdown(
        kDraftBrand, {{uikit::tr2(kDraftName), 200, [this](int i) { return brands_.value(i).name; }}}, this);
    brand_->setObjectName(QStringLiteral("draftOrderBrand"));
    brand_->dropdown()->setEmptyText(kDraftNoBrands);
    std::vector<uikit::DropdownEntry> brandEntries;
    // The same order as brands_, so the index in `chosen` names the right brand.
    for (const catalogue::ProductBrand& b : brands_) brandEntries.push_back({b.name, QString(), true});
    brand_->dropdown()->setEntries(std::move(brandEntries));
    connect(brand_->dropdown(), &uikit::SearchableDropdown::chosen, this, [this](int i) {
        if (i < 0 || i >= brands_.size()) return;
        brand_->dropdown()->lineEdit()->setText(brands_[i].name);
        selectedBrand_ = brands_[i];
    });
    column->addWidget(brand_);

    quantity_ = new uikit::LabeledTextField(uikit::tr2(kDraftQuantity),
                                            {.required = true, .keyboard = uikit::KeyboardType::number}, this);
    quantity_->setObjectName(QStringLiteral("draftOrderQuantity"));
    column->addWidget(quantity_);
    error_ = uikit::hiddenProblemLabel(this, QStringLiteral("draftOrderError"), true);
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(uikit::tr2(kDraftCancel), this);
    cancel_->setObjectName(QStringLiteral("draftOrderCancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] { emit closeRequested(); });
    add_ = new QPushButton(uikit::tr2(kDraftTitle), this);
    add_->setObjectName(QStringLiteral("draftOrderAdd"));
    connect(add_, &QPushButton::clicked, this, [this] { addLowStockToDraftPurchaseOrder(); });
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);
}

// Cancel is locked together with add, so neither can be clicked while the request runs.
void AddToDraftPurchaseOrderDialog::setBusy(bool busy) {
    cancel_->setEnabled(!busy);
    add_->setEnabled(!busy);
}

// The fields are not checked here: a supplier or brand not chosen goes along as an empty id and
// the quantity as typed, and the result of addLowStockToDraft decides. After a success the buttons
// stay locked, so a further click cannot add the product twice before the dialog closes.
void AddToDraftPurchaseOrderDialog::addLowStockToDraftPurchaseOrder() {
    setBusy(true);
    error_->hide();
    LowStockDraftRequest request;
    request.businessId = services_.businessId;
    request.userId = services_.userId;
    request.productId = item_.productId;
    request.supplierId = selectedSupplier_ ? selectedSupplier_->id : QString();
    request.brandId = selectedBrand_ ? selectedBrand_->id : QString();
    request.quantityText = quantity_->text();
    request.now = QDateTime::currentMSecsSinceEpoch();
    // Both makers are handed over as functions, so an id or a number is drawn only when one is
    // called for.
    request.makeId = [] { return uikit::generateUuid(); };
    request.makePoNumber = [] { return uikit::generateVoucherNo(QStringLiteral("PO")); };
    const auto result = services_.orders.addLowStockToDraft(request);
    if (result.ok()) {
        // Shown on the window and not on the dialog, which is about to close.
        uikit::showStatusToast(window(), uikit::tr2(kDraftAdded), uikit::colors::successGreen);
        emit closeRequested();
        return;
    }
    setBusy(false);
    error_->setText(result.failureText());
    error_->show();
}

// Puts the dialog into an overlay above `context` and returns that overlay.
uikit::ModalOverlay* showAddToDraftPurchaseOrderDialog(QWidget* context, const StockListItem& item,
                                                       const QList<catalogue::ProductBrand>& brands,
                                                       DraftOrderServices services) {
    auto* dialog = new AddToDraftPurchaseOrderDialog(item, brands, std::move(services));
    QPointer<uikit::ModalOverlay> overlay = new uikit::ModalOverlay(context, dialog, true);
    // The connection lives as long as the dialog, and the guarded pointer covers an overlay that
    // went first.
    QObject::connect(dialog, &AddToDraftPurchaseOrderDialog::closeRequested, dialog, [overlay] {
        if (overlay) overlay->closeOverlay();
    });
    return overlay;
}

}  // namespace stock
