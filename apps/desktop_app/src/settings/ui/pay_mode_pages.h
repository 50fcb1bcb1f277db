#pragma once
// The pay-mode screens: the list with balances, the entry form and the details with the ledger.
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "settings/state/pay_mode_cubits.h"
#include "uikit/cards.h"
#include "uikit/dates.h"

#include <memory>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QStackedLayout;

namespace uikit {
struct RowActionItem;
class FlexTable;
class LabeledSwitchRow;
class LabeledTextField;
class PageHeaderBar;
class ChoiceFilterMenu;
class PrimaryButton;
}  // namespace uikit

namespace settings {

class PayModeListPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Opens the entry form: the pay mode to edit (none to add) and the names it must not repeat.
        std::function<void(const std::optional<PayMode>&, const QStringList& names)> openEntry;
        std::function<void(const PayMode&)> openDetails;
    };
    // Takes ownership of the state object.
    PayModeListPage(std::unique_ptr<PayModeListCubit> cubit, core::MenuPermission permission, Actions actions,
                    QWidget* parent = nullptr);

    PayModeListCubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    // The row actions as a press would run them (permission checks included).
    void editRow(int row);
    void deleteRow(int row);

private:
    void render();
    void refuse();
    std::vector<uikit::RowActionItem> rowActions(int row);
    core::PageState<PayModeListCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    QStackedLayout* stack_;
    uikit::PageHeaderBar* header_;
    uikit::FlexTable* table_;
    QWidget* empty_;
    QWidget* emptySearching_;
    PayModeListState shown_;
    bool firstRender_ = true;
};

class PayModeEntryPage : public QWidget {
    Q_OBJECT
public:
    // `edited` fills the form; `names` are the names a new cash pay mode must not repeat.
    // `openingBalanceAllowed` is the business setting that enables the opening balance.
    PayModeEntryPage(std::unique_ptr<PayModeEntryCubit> cubit, std::optional<PayMode> edited, QStringList names,
                     bool openingBalanceAllowed, std::function<void()> close, QWidget* parent = nullptr);

    PayModeEntryCubit* cubit() const { return cubit_.get(); }
    // The decimal places the opening balance is typed and kept with (the device setting).
    void setAmountDecimals(int decimals);
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* shortNameField() const { return shortName_; }
    uikit::LabeledTextField* accountNameField() const { return accountName_; }
    uikit::LabeledTextField* accountNoField() const { return accountNo_; }
    uikit::LabeledTextField* phoneField() const { return phone_; }
    uikit::LabeledTextField* addressField() const { return address_; }
    uikit::LabeledTextField* amountField() const { return amount_; }
    uikit::LabeledTextField* dateField() const { return date_; }
    uikit::LabeledSwitchRow* openingSwitch() const { return opening_; }
    // What the save button does: validate the shown fields, then add or edit.
    bool save();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int amountDecimals_ = 2;
    void render();
    void layoutFields();
    PayModeFormInput formInput() const;
    core::PageState<PayModeEntryCubit> cubit_;
    std::optional<PayMode> edited_;
    QStringList names_;
    std::function<void()> close_;
    uikit::ChoiceFilterMenu* kindMenu_;
    uikit::LabeledTextField *name_, *shortName_, *accountName_, *accountNo_, *phone_, *address_, *amount_, *date_;
    uikit::LabeledSwitchRow* opening_;
    uikit::PrimaryButton* saveButton_;
    QWidget* progress_;
    QGridLayout* grid_;
    int gridColumns_ = 0;
    PayModeEntryState shown_;
};

class PayModeDetailsPage : public QWidget {
    Q_OBJECT
public:
    PayModeDetailsPage(std::unique_ptr<PayModeDetailsCubit> cubit, uikit::DateType dateType, QWidget* parent = nullptr);

    PayModeDetailsCubit* cubit() const { return cubit_.get(); }
    uikit::FlexTable* summary() const { return summary_; }
    uikit::FlexTable* ledger() const { return ledger_; }
    uikit::PageHeaderBar* header() const { return header_; }

private:
    void render();
    core::PageState<PayModeDetailsCubit> cubit_;
    uikit::DateType dateType_;
    uikit::FlexTable* summary_;
    uikit::PageHeaderBar* header_;
    QStackedLayout* stack_;
    uikit::FlexTable* ledger_;
    QWidget* empty_;
    QLabel* failure_;
};

// The texts of the ledger's in and out cells ("" for an empty cell) and their tones.
struct LedgerAmountCell {
    QString text;
    std::optional<uikit::ConditionTextType> tone;
};
LedgerAmountCell ledgerInCell(const PayModeLedgerEntry& entry);
LedgerAmountCell ledgerOutCell(const PayModeLedgerEntry& entry);

}  // namespace settings
