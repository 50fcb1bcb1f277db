#pragma once
// The purchase entry page: the line panel on the left, the bill's summary on the right. A fresh
// state object is made for each bill; after a saved new bill the page starts over with one,
// after an update (or when opened to close after saving) it closes.
#include "core/foundation/page_state.h"
#include "purchases/state/purchase_entry_cubit.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;

namespace uikit {
class AttachmentPreview;
class EntryNoteButton;
class LabeledDropdownField;
class LabeledTextField;
class PrimaryButton;
class SearchableDropdown;
class VoucherNumberDateBar;
}  // namespace uikit

namespace purchases {

class PurchaseCartTable;
class PurchaseLinePanel;

struct PurchaseEntryActions {
    // Closes the page (when the navigator can go back).
    std::function<void()> close;
    // Opens the quick supplier entry over `over`; `done` gets the created supplier, or none.
    std::function<void(QWidget* over, std::function<void(std::optional<parties::Party>)> done)> addSupplier;
    // Opens the additional charge entry over `over`.
    std::function<void(QWidget* over)> addCharge;
    // Picks an image from the gallery; throws the picker's failure (none picked among them).
    std::function<QString()> pickImage;
    // Prints a saved purchase; the print buttons show only when it is set.
    std::function<void(const Purchase&)> print;
    // The business allows the purchase SMS ("send_sms").
    bool smsAllowed = false;
    // The business shows the line discount fields ("purchase_show_item_wise_discount").
    bool itemWiseDiscount = false;
};

// The right column: number and date, supplier, discount and charges, totals, payment, SMS, note,
// attachment, the supplier's balance after the bill and the save buttons.
class PurchaseSummaryPanel : public QWidget {
    Q_OBJECT
public:
    PurchaseSummaryPanel(PurchaseEntryCubit& cubit, const PurchaseEntryActions& actions, QWidget* parent = nullptr);

    uikit::VoucherNumberDateBar* numberDateBar() const { return header_; }
    uikit::SearchableDropdown* supplierField() const { return supplier_; }
    QWidget* addSupplierButton() const { return addSupplier_; }
    QWidget* discountTile() const { return discountTile_; }
    QLabel* itemTotalLabel() const { return itemTotal_; }
    QLabel* invoiceAmountLabel() const { return invoiceAmount_; }
    uikit::LabeledTextField* paidField() const { return paid_; }
    QWidget* fillButton() const { return fill_; }
    QLabel* statusLabel() const { return status_; }
    uikit::LabeledDropdownField* payModeField() const { return payMode_; }
    QCheckBox* smsTick() const { return sms_; }
    QLabel* balanceLabel() const { return balance_; }
    QWidget* bottomBar() const { return bottom_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    uikit::PrimaryButton* savePrintButton() const { return savePrint_; }
    // The bill number's message under the header once a save was tried.
    QLabel* billNoProblemLabel() const { return billProblem_; }

    void fillPaidAmount();
    void save(bool print);
    void openDiscountDialog();

private:
    void render(const PurchaseEntryState& s);
    void openNoteEditor(const QString& note);

    PurchaseEntryCubit& cubit_;
    QPointer<PurchaseEntryCubit> alive_;
    PurchaseEntryActions actions_;
    uikit::VoucherNumberDateBar* header_;
    QLabel* billProblem_;
    uikit::SearchableDropdown* supplier_;
    QWidget* addSupplier_;
    QWidget* discountTile_;
    QLabel* itemTotal_;
    QLabel* invoiceAmount_;
    uikit::LabeledTextField* paid_;
    QWidget* fill_;
    QLabel* status_;
    uikit::LabeledDropdownField* payMode_;
    QLabel* payModeBalance_;
    QCheckBox* sms_;
    QWidget* bottom_;
    uikit::EntryNoteButton* note_;
    uikit::AttachmentPreview* attachment_;
    QLabel* balance_;
    QWidget* buttons_;
    QWidget* progress_;
    uikit::PrimaryButton* save_;
    uikit::PrimaryButton* savePrint_;
    core::Subscription stateWatch_;
    // What the supplier picker lists: the search's answer for the typed text.
    QList<parties::Party> shownSuppliers_;
    std::vector<settings::PayMode> shownModes_;
    std::optional<QString> shownSupplierId_;
    bool filling_ = false;
    bool rendering_ = false;
};

// The two columns over one state object.
class PurchaseEntryBody : public QWidget {
    Q_OBJECT
public:
    PurchaseEntryBody(std::unique_ptr<PurchaseEntryCubit> cubit, const PurchaseEntryActions& actions,
                      QWidget* parent = nullptr);
    PurchaseEntryCubit& cubit() const { return *cubit_; }
    PurchaseLinePanel* linePanel() const { return lines_; }
    PurchaseSummaryPanel* summary() const { return summary_; }
    PurchaseCartTable* cart() const { return cart_; }

private:
    core::PageState<PurchaseEntryCubit> cubit_;
    PurchaseLinePanel* lines_;
    PurchaseCartTable* cart_;
    PurchaseSummaryPanel* summary_;
};

class PurchaseEntryPage : public QWidget {
    Q_OBJECT
public:
    // Makes the state object of one bill: the purchase to edit, or none for a new one.
    using CubitFactory = std::function<std::unique_ptr<PurchaseEntryCubit>(const std::optional<Purchase>& entry)>;

    PurchaseEntryPage(CubitFactory make, std::optional<Purchase> entry, bool pop, PurchaseEntryActions actions,
                      QWidget* parent = nullptr);
    ~PurchaseEntryPage() override;

    PurchaseEntryBody* body() const { return body_; }
    // How many times a fresh bill was started after a save.
    int startedOver() const { return startedOver_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void onState(const PurchaseEntryState& s);
    void startOver();
    // The page's keys; true when the key was one of them and was used.
    bool handleKey(QKeyEvent* key, bool act);

    CubitFactory make_;
    std::optional<Purchase> entry_;
    bool pop_;
    PurchaseEntryActions actions_;
    PurchaseEntryBody* body_ = nullptr;
    core::Subscription stateWatch_;
    PurchaseEntryStatus shownStatus_ = PurchaseEntryStatus::loading;
    QString shownMessage_;
    int shownWarning_ = 0;
    int startedOver_ = 0;
};

}  // namespace purchases
