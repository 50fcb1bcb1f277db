/*
 * Builds the list of expense or income types and the dialog that adds or renames one of them. The
 * same widgets serve both kinds: the cubit's kind() picks the captions and object names, and the
 * rest is shared. Input goes to a cubit, and the widgets react to its stateChanged signal instead
 * of updating themselves. The list repaints in render(), while the dialog emits saved, on which
 * showTypeDialog closes the overlay around it. The list keeps the factory makeEntry_ and calls it
 * for each dialog it opens.
 */
#include "expenses/ui/expense_type_pages.h"

#include "expenses/state/expense_state_texts.h"
#include "expenses/ui/expense_ui_texts.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/entry_dialog_frame.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace expenses {

namespace t = ui_texts;
using uikit::TableCell;

TypeDialog::TypeDialog(std::unique_ptr<TypeEntryCubit> cubit, std::optional<ExpenseTypeOption> type, QWidget* parent)
    : QFrame(parent), cubit_(this, std::move(cubit)), type_(std::move(type)) {
    const bool expense = cubit_->kind() == TypeKind::expense;
    // The parameter `type` was moved into type_ by the initialiser list, so only type_ can tell an
    // update from an add here.
    const auto [column, close] =
        uikit::buildEntryDialogFrame(this, QStringLiteral("typeEntry"),
                                     type_ ? (expense ? t::updateExpenseType : t::updateIncomeType)
                                           : (expense ? t::addExpenseType : t::addIncomeType),
                                     t::close);
    // The field starts empty also for an update: the current name is not filled in.
    uikit::LabeledTextField::Options options;
    options.autofocus = true;
    name_ = new uikit::LabeledTextField(expense ? t::addExpenseType : t::addIncomeType, options, this);
    name_->setObjectName(QStringLiteral("typeNameField"));
    // The validator returns the error text, or nullopt for a valid name. Blanks alone count as
    // empty, so "   " is refused.
    name_->setValidator([](const QString& text) -> uikit::ValidationResult {
        if (text.trimmed().isEmpty()) return uikit::tr2(texts::nameRequired);
        return std::nullopt;
    });
    // Each change is checked as it is typed; an empty field says nothing until Save or a change.
    name_->setAutovalidate(true);
    column->addWidget(name_);
    auto* save = new uikit::PrimaryButton(type_ ? t::update : t::save, [this] { submit(); }, this);
    save->setObjectName(QStringLiteral("typeSave"));
    column->addWidget(save);
    // The field's own submit signal takes the same way as the button, so both pass the check in
    // submit().
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    connect(close, &QToolButton::clicked, this, &TypeDialog::closeRequested);
    // Only the step into success is reported: shown_ holds the status seen last, so two success
    // states in a row emit saved once. It is updated before the emit, because the handler closes
    // the overlay.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const TypeEntryState& s = cubit_->state();
        const bool succeeded = s.status == TypeEntryStatus::success && shown_ != TypeEntryStatus::success;
        shown_ = s.status;
        if (succeeded) emit saved();
    });
}

// An invalid name stops here and never reaches the cubit. The name is trimmed again because
// validation leaves the field's text as typed: " Rent " is saved as "Rent".
void TypeDialog::submit() {
    if (!name_->validate()) return;
    const QString name = name_->text().trimmed();
    if (type_)
        cubit_->updateType(*type_, name);
    else
        cubit_->addType(name);
}

// The dialog takes 30% of the window's width but at least 300: a window of 1200 gives 360, one of
// 800 gives 240 and is raised to 300. Without a context the window counts as 1200 wide.
uikit::ModalOverlay* showTypeDialog(const TypeEntryFactory& makeCubit, std::optional<ExpenseTypeOption> type,
                                    QWidget* context) {
    auto* dialog = new TypeDialog(makeCubit(), std::move(type));
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    dialog->setFixedWidth(qMax(300, int(windowWidth * 0.3)));
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("typeEntryOverlay"));
    // The overlay is the context object of both connections, so Qt drops them when it is destroyed
    // and the captured pointer is not used afterwards.
    QObject::connect(dialog, &TypeDialog::saved, overlay, [overlay] { overlay->closeOverlay(); });
    QObject::connect(dialog, &TypeDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

TypeListPage::TypeListPage(std::unique_ptr<TypeListCubit> cubit, TypeEntryFactory makeEntry, std::function<void()> back,
                           QWidget* parent)
    : RecordListPage(std::move(cubit), parent), makeEntry_(std::move(makeEntry)) {
    const bool expense = cubit_->kind() == TypeKind::expense;
    setObjectName(expense ? QStringLiteral("expenseTypeListPage") : QStringLiteral("otherIncomeTypeListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(expense ? t::expenseTypeTitle : t::incomeTypesTitle);
    options.searchHint = expense ? t::searchExpenseType : t::searchIncomeType;
    // The search text only changes the cubit's state; the narrowed rows come back through
    // stateChanged and render().
    options.onSearchChanged = [this](const QString& text) { cubit_->searchTypes(text); };
    options.onAdd = [this] { showTypeDialog(makeEntry_, std::nullopt, this); };
    options.onBack = std::move(back);
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);
    column->addSpacing(12);
    auto* host = new QWidget(this);
    table_ = new uikit::FlexTable({uikit::tr2(t::sn), uikit::tr2(t::typeName), uikit::tr2(t::action)}, host);
    table_->setObjectName(QStringLiteral("typeTable"));
    table_->setFlexes({1, 5, 5});
    table_->enableKeyboardNavigation();
    // Column 2 is the action column. The row number refers to items_, the rows last set by
    // render(), and a number outside them yields no actions.
    table_->setRowActions(2, [this](int row) {
        if (row < 0 || row >= int(items_->size())) return std::vector<uikit::RowActionItem>{};
        // A copy, since the edit and delete callbacks below may run after render() has replaced
        // items_.
        const ExpenseTypeOption type = (*items_)[size_t(row)];
        // A built-in type offers no action.
        if (type.isGlobal) return std::vector<uikit::RowActionItem>{};
        uikit::RowActions a;
        a.onEdit = [this, type] { showTypeDialog(makeEntry_, type, this); };
        a.onDelete = [this, type] {
            uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<ExpenseTypeOption>{
                                        type, type.name, std::nullopt,
                                        [this](const ExpenseTypeOption& t) { cubit_->deleteType(t); }},
                                    this);
        };
        return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
    });
    // The order of adding fixes the indexes that render() uses: 0 loading, 1 table, 2 no records.
    auto* body = new QStackedLayout(host);
    body->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), host));
    body->addWidget(table_);
    body->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, host));
    body_ = body;
    body_->setCurrentIndex(2);
    column->addWidget(host, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // A preset failure makes the first render() treat the rows as changed. Otherwise an empty
    // first list would equal the empty shown_ and the table would get no source.
    shown_.status = TypeListStatus::failure;
    render();
}

// Runs on each state change and compares the new state with shown_, the one drawn last. Both
// comparisons have to come before shown_ is overwritten.
void TypeListPage::render() {
    const TypeListState s = cubit_->state();
    // Every type counts, also while searching.
    header_->setBadgeValue(double(s.types.size()));
    // Loading hides the table even when rows are already there.
    if (s.status == TypeListStatus::loading)
        body_->setCurrentIndex(0);
    else
        body_->setCurrentIndex(s.shown().empty() ? 2 : 1);
    // The same message in consecutive states is shown once, so typing in the search after a
    // failure does not repeat the toast.
    if (!s.message.isEmpty() && s.message != shown_.message && s.status == TypeListStatus::failure)
        uikit::showStatusToast(this, s.message);
    // Unchanged rows keep the table's source as it is, but after a failure the rows are set again
    // even if equal.
    const bool rowsChanged = s.shown() != shown_.shown() || shown_.status == TypeListStatus::failure;
    shown_ = s;
    if (!rowsChanged) return;
    // A new constant vector each time: rows already handed to the table are never altered in
    // place.
    items_ = std::make_shared<const std::vector<ExpenseTypeOption>>(s.shown());
    table_->setSource(uikit::tableRowSource(
        items_,
        [](const ExpenseTypeOption& type, int row, int column) {
            // The running number starts at 1, so row 0 shows 1. The action column gets an empty
            // cell because setRowActions supplies its content.
            switch (column) {
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: return TableCell{type.name};
                default: return TableCell{};
            }
        },
        [](const ExpenseTypeOption& type) { return type.id; }));
}

}  // namespace expenses
