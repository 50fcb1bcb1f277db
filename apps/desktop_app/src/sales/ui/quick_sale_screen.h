#pragma once
// The quick sale screen: a total typed on the calculator pad, an optional customer, the paid
// amount, the cash tendered, a note and the "Send Due SMS" box, saved by "Save" or "Save And New".
// QuickSalePage keeps the display awake while the device setting asks for it.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "sales/state/quick_sale_entry_cubit.h"
#include "uikit/dates.h"
#include "uikit/text_fields.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace uikit {
class CalculatorPad;
class FormSettingMenu;
class PrimaryButton;
class SearchDropdownField;
}  // namespace uikit

namespace sales {

struct QuickSaleScreenOptions {
    // The role's write right on the sales menu: without it no button saves.
    bool canWrite = false;
    // The business setting "send_sms".
    bool sendSmsFlag = false;
    uikit::DateType dateType = uikit::DateType::simpleDate;
};

class QuickSaleScreen : public QWidget {
    Q_OBJECT
public:
    // `onSaved` gets the saveAndNew flag of the save that succeeded.
    QuickSaleScreen(std::unique_ptr<QuickSaleEntryCubit> cubit, QuickSaleScreenOptions options,
                    std::function<void(bool saveAndNew)> onSaved, QWidget* parent = nullptr);

    QuickSaleEntryCubit& cubit() const { return *cubit_; }
    // Checks the right, the walk-in customer's due and the form, then saves; a press while a save
    // runs does nothing.
    void submitQuickSale(bool saveAndNew);

    uikit::SearchDropdownField* customerField() const { return customerField_; }
    uikit::LabeledTextField* totalField() const { return totalField_; }
    uikit::LabeledTextField* paidField() const { return paidField_; }
    uikit::LabeledTextField* dueField() const { return dueField_; }
    uikit::LabeledTextField* cashField() const { return cashField_; }
    uikit::LabeledTextField* returnableField() const { return returnableField_; }
    uikit::LabeledTextField* noteField() const { return noteField_; }
    QCheckBox* dueSmsBox() const { return dueSms_; }
    uikit::CalculatorPad* calculator() const { return pad_; }
    uikit::FormSettingMenu* formSetting() const { return formSetting_; }
    QPushButton* saveButton() const;
    QPushButton* saveAndNewButton() const;

private:
    void follow(const QuickSaleEntryState& state);
    // The date field's picker: the chosen day keeps the time of the date before.
    void pickQuickSaleDate();
    void refreshCustomers();
    // An expression in "Total Amount" becomes its value (on a tap on the paid or cash field).
    void settleTotalText();
    bool realCustomerChosen(const QuickSaleEntryState& state) const;

    core::PageState<QuickSaleEntryCubit> cubit_;
    QuickSaleScreenOptions options_;
    std::function<void(bool)> onSaved_;
    uikit::FormController form_;
    QLabel* title_ = nullptr;
    uikit::FormSettingMenu* formSetting_ = nullptr;
    QWidget* customerRow_ = nullptr;
    uikit::SearchDropdownField* customerField_ = nullptr;
    std::vector<parties::Party> shownCustomers_;
    uikit::LabeledTextField* totalField_ = nullptr;
    QWidget* receivedRow_ = nullptr;
    uikit::LabeledTextField* paidField_ = nullptr;
    uikit::LabeledTextField* dueField_ = nullptr;
    uikit::LabeledTextField* cashField_ = nullptr;
    uikit::LabeledTextField* returnableField_ = nullptr;
    uikit::LabeledTextField* noteField_ = nullptr;
    QWidget* dueSmsRow_ = nullptr;
    QCheckBox* dueSms_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* buttons_ = nullptr;
    uikit::PrimaryButton* saveNew_ = nullptr;
    uikit::PrimaryButton* save_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    uikit::CalculatorPad* pad_ = nullptr;
    core::Subscription watch_;
    std::optional<QuickSaleEntryState> shown_;
    bool applying_ = false;
};

// Keeps the display from sleeping; the platform serves it (none: nothing is held).
class ScreenWakeLock {
public:
    virtual ~ScreenWakeLock() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
};
// org.freedesktop.ScreenSaver Inhibit on Linux, SetThreadExecutionState on Windows.
std::unique_ptr<ScreenWakeLock> platformScreenWakeLock();

class QuickSalePage : public QWidget {
    Q_OBJECT
public:
    // `watchKeepScreenOn` delivers the device setting now and after each change.
    QuickSalePage(QuickSaleScreen* screen, std::unique_ptr<ScreenWakeLock> wakeLock,
                  std::function<core::Subscription(std::function<void(bool)>)> watchKeepScreenOn,
                  QWidget* parent = nullptr);
    ~QuickSalePage() override;
    QuickSaleScreen* screen() const { return screen_; }

private:
    QuickSaleScreen* screen_;
    std::unique_ptr<ScreenWakeLock> wakeLock_;
    core::Subscription settingWatch_;
};

}  // namespace sales
