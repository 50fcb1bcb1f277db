#pragma once
// The cash counters screen and its dialogs: the counter entry, the start register dialog, the
// current register with its closing, and the register details the cash register report opens.
#include "cash/state/cash_register_cubits.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;
class QVBoxLayout;
namespace uikit {
class FlexTable;
class LabeledDropdownField;
class LabeledTextField;
class ModalOverlay;
class PageHeaderBar;
class PrimaryButton;
class StatusBadge;
}  // namespace uikit

namespace cash {

// What the screen's dialogs are made with: the repositories and who works.
struct CashRegisterServices {
    CashCounterRepository* counters = nullptr;
    CashRegisterRepository* registers = nullptr;
    QString businessId;
    QString userId;
    // None: the current register offers no "Close Register & Print Summary".
    DayClosingPrint printDayClosingSummary;
};

// The frame of the register dialogs: a close request closes the overlay it is shown in.
class RegisterDialogFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

signals:
    void closeRequested();
};

// A register dialog over the context's window.
uikit::ModalOverlay* showRegisterDialog(RegisterDialogFrame* dialog, QWidget* context, int width = 460);

class CashCounterEntryDialog : public RegisterDialogFrame {
    Q_OBJECT
public:
    CashCounterEntryDialog(std::unique_ptr<CashCounterEntryCubit> cubit, std::optional<CashCounterStatus> edited,
                           QWidget* parent = nullptr);
    ~CashCounterEntryDialog() override;
    bool isEditMode() const { return edited_.has_value(); }
    CashCounterEntryCubit& cubit() { return *cubit_; }
    uikit::LabeledTextField* numberField() const { return number_; }

private:
    void submit();
    core::PageState<CashCounterEntryCubit> cubit_;
    std::optional<CashCounterStatus> edited_;
    uikit::LabeledTextField* number_;
};

class StartRegisterDialog : public RegisterDialogFrame {
    Q_OBJECT
public:
    explicit StartRegisterDialog(std::unique_ptr<StartRegisterCubit> cubit, QWidget* parent = nullptr);
    ~StartRegisterDialog() override;
    StartRegisterCubit& cubit() { return *cubit_; }

private:
    void render(const StartRegisterState& previous, const StartRegisterState& now);
    void rebuildCounterArea(const StartRegisterState& s);
    void submit();
    core::PageState<StartRegisterCubit> cubit_;
    StartRegisterState shown_;
    QVBoxLayout* counterArea_;
    QPointer<uikit::LabeledDropdownField> counterField_;
    QPointer<uikit::StatusBadge> badge_;
    uikit::LabeledTextField* balance_;
    uikit::LabeledTextField* note_;
    uikit::PrimaryButton* confirm_;
};

class CurrentRegisterDialog : public RegisterDialogFrame {
    Q_OBJECT
public:
    CurrentRegisterDialog(std::unique_ptr<CurrentRegisterCubit> cubit, CashCounterStatus counter,
                          DayClosingPrint print = {}, QWidget* parent = nullptr);
    ~CurrentRegisterDialog() override;
    CurrentRegisterCubit& cubit() { return *cubit_; }

private:
    void render(const CurrentRegisterState& previous, const CurrentRegisterState& now);
    void pressClose(bool print);
    core::PageState<CurrentRegisterCubit> cubit_;
    CashCounterStatus counter_;
    DayClosingPrint print_;
    bool printAsked_ = false;
    uikit::PrimaryButton* closeAndPrint_ = nullptr;
    CurrentRegisterState shown_;
    QStackedLayout* body_;
    QVBoxLayout* totalsRows_;
    QWidget* totalsHost_;
    uikit::LabeledTextField* physical_;
    uikit::LabeledTextField* note_;
    uikit::PrimaryButton* closeRegister_;
};

// A card with a title and label/value rows, the values in bold.
class RegisterDetailsSection : public QFrame {
    Q_OBJECT
public:
    struct Row {
        QString label;
        QString value;
        QString name;  // object name of the value label
    };
    RegisterDetailsSection(const QString& title, const std::vector<Row>& rows, QWidget* parent = nullptr);
};

// Everything about one register row of the cash register report; its totals are read once.
class RegisterDetailsDialog : public RegisterDialogFrame {
    Q_OBJECT
public:
    RegisterDetailsDialog(CashRegisterRepository& registers, QString businessId, CashRegisterReportRow row,
                          QWidget* parent = nullptr);

private:
    void show(const RegisterTotals& totals);
    CashRegisterReportRow row_;
    QStackedLayout* body_;
    QVBoxLayout* sections_;
    database::engine::WatchSubscription watch_;
};

// The header, the table of counters and their actions.
class CashCounterListScreen : public QWidget {
    Q_OBJECT
public:
    CashCounterListScreen(CashCounterListCubit& cubit, core::MenuPermission permission, CashRegisterServices services,
                          QWidget* parent = nullptr);
    uikit::FlexTable* table() const { return table_; }
    uikit::PageHeaderBar* header() const { return header_; }

    void openEntryDialog(const std::optional<CashCounterStatus>& edited);
    void openStartRegisterDialog(const std::optional<CashCounterStatus>& counter);
    void openCurrentRegisterDialog(const CashCounterStatus& counter);

private:
    void render(const CashCounterListState& previous, const CashCounterListState& now);
    CashCounterListCubit& cubit_;
    core::MenuPermission permission_;
    CashRegisterServices services_;
    CashCounterListState shown_;
    uikit::PageHeaderBar* header_;
    QStackedLayout* body_;
    uikit::FlexTable* table_;
    std::shared_ptr<const std::vector<CashCounterStatus>> items_;
};

class CashCounterListPage : public QWidget {
    Q_OBJECT
public:
    CashCounterListPage(std::unique_ptr<CashCounterListCubit> cubit, core::MenuPermission permission,
                        CashRegisterServices services, QWidget* parent = nullptr);
    ~CashCounterListPage() override;
    CashCounterListCubit& cubit() { return *cubit_; }
    CashCounterListScreen* screen() const { return screen_; }

private:
    core::PageState<CashCounterListCubit> cubit_;
    CashCounterListScreen* screen_;
};

// "Counter " and the number, "-" without one.
QString counterItemLabel(const CashCounterStatus& counter);

}  // namespace cash
