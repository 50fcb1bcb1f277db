#pragma once
// The twin type screens: the list of expense types or income types, and the add / update dialog.
#include "expenses/state/expense_type_cubits.h"

#include "core/foundation/page_state.h"
#include "uikit/record_list_page.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class PageHeaderBar;
}  // namespace uikit

namespace expenses {

// The dialog of one type: a name (required, blanks trimmed) and Save or Update; it closes itself
// once its save succeeded.
class TypeDialog : public QFrame {
    Q_OBJECT
public:
    TypeDialog(std::unique_ptr<TypeEntryCubit> cubit, std::optional<ExpenseTypeOption> type, QWidget* parent = nullptr);
    TypeEntryCubit& cubit() { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }

signals:
    void saved();
    void closeRequested();

private:
    void submit();
    core::PageState<TypeEntryCubit> cubit_;
    std::optional<ExpenseTypeOption> type_;
    uikit::LabeledTextField* name_;
    TypeEntryStatus shown_ = TypeEntryStatus::initial;
};
using ExpenseTypeDialog = TypeDialog;
using OtherIncomeTypeDialog = TypeDialog;

// Makes the dialog's state object for the type kind.
using TypeEntryFactory = std::function<std::unique_ptr<TypeEntryCubit>()>;
uikit::ModalOverlay* showTypeDialog(const TypeEntryFactory& makeCubit, std::optional<ExpenseTypeOption> type,
                                    QWidget* context);

class TypeListPage : public uikit::RecordListPage<core::PageState<TypeListCubit>, ExpenseTypeOption> {
    Q_OBJECT
public:
    TypeListPage(std::unique_ptr<TypeListCubit> cubit, TypeEntryFactory makeEntry, std::function<void()> back,
                 QWidget* parent = nullptr);
    uikit::PageHeaderBar* header() const { return header_; }

private:
    void render();
    TypeEntryFactory makeEntry_;
    TypeListState shown_;
    uikit::PageHeaderBar* header_;
};
using ExpenseTypeListPage = TypeListPage;
using OtherIncomeTypeListPage = TypeListPage;

}  // namespace expenses
