/*
 * Builds the entry dialog and the list page of the additional charges, each drawn from the state
 * of its own cubit. Input calls the cubit, the cubit emits a state, and render() compares it with
 * the copy kept from the pass before, so that toasts, the failure alert and the saved signal
 * answer a change and not a mere redraw. The page does not create the dialog itself but calls the
 * opener it was given. The dialog only asks to be closed; the overlay around it does the closing.
 */
#include "settings/ui/additional_charge_pages.h"

#include "core/navigation/permission_guard.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/entry_dialog_frame.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "settings/ui/additional_charge_pages_texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace settings {
namespace {

using uikit::Tx;

// Shows a state's message when it turns from empty to non-empty, in the colour of its kind.
void toastNewMessage(QWidget* context, const QString& before, const QString& now, bool failure) {
    // Only the step from empty to filled counts: going from one text straight to another shows
    // nothing, so a state with an empty message has to lie between two toasts.
    if (!before.isEmpty() || now.isEmpty() || !context) return;
    uikit::showStatusToast(context, now, std::nullopt,
                           failure ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::success);
}

// The alert shown instead of an action the menu permission does not allow.
void showPermissionRequiredAlert(QWidget* context) { core::permissionGuardOf(context).showPermissionRequired(); }

}  // namespace

// No text means that the name is accepted; the name field's validator returns this result as it
// is.
std::optional<QString> additionalChargeNameMessage(AdditionalChargeNameProblem problem) {
    switch (problem) {
        case AdditionalChargeNameProblem::empty:
            return uikit::tr2(kNameRequired);
        case AdditionalChargeNameProblem::duplicate:
            return uikit::tr2(kNameLabel) + QStringLiteral(" ") + uikit::tr2(kAlreadyExisted);
        case AdditionalChargeNameProblem::none:
            break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- entry dialog

AdditionalChargeEntryDialog::AdditionalChargeEntryDialog(std::unique_ptr<AdditionalChargeEntryCubit> cubit,
                                                         QWidget* parent)
    : QFrame(parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    const bool editing = cubit_->edited().has_value();
    const auto [column, close] = uikit::buildEntryDialogFrame(this, QStringLiteral("additionalChargeEntry"),
                                                              editing ? kUpdateTitle : kAddTitle, kClose);

    // Editing starts from the charge as stored, so saving without a change keeps it as it was.
    uikit::LabeledTextField::Options options;
    options.initialValue = editing ? cubit_->edited()->name : QString();
    options.autofocus = true;
    name_ = new uikit::LabeledTextField(kNameLabel, options, this);
    name_->setObjectName(QStringLiteral("additionalChargeNameField"));
    // Reads the names from the state at each check, so names that arrive later count without the
    // validator being set again.
    name_->setValidator([this](const QString& text) -> uikit::ValidationResult {
        return additionalChargeNameMessage(checkAdditionalChargeName(text, cubit_->state().chargeNames));
    });
    column->addWidget(name_);

    auto* radios = new QHBoxLayout;
    radios->addStretch(1);
    // Both marks follow the one chargeType: a click goes to the cubit, and render() then sets the
    // two rows together, so they cannot disagree.
    amount_ = new uikit::RadioOptionRow(
        kAmount, cubit_->state().chargeType == AdditionalChargeType::amount,
        [this] { cubit_->setChargeType(AdditionalChargeType::amount); }, this);
    amount_->setObjectName(QStringLiteral("additionalChargeAmountOption"));
    percentage_ = new uikit::RadioOptionRow(
        kPercentage, cubit_->state().chargeType == AdditionalChargeType::percentage,
        [this] { cubit_->setChargeType(AdditionalChargeType::percentage); }, this);
    percentage_->setObjectName(QStringLiteral("additionalChargePercentageOption"));
    radios->addWidget(amount_);
    radios->addSpacing(16);
    radios->addWidget(percentage_);
    radios->addStretch(1);
    column->addLayout(radios);

    save_ = new uikit::PrimaryButton(
        editing ? kUpdate : kSave, [this] { submit(); }, this);
    save_->setObjectName(QStringLiteral("additionalChargeSave"));
    column->addWidget(save_);

    connect(close, &QToolButton::clicked, this, &AdditionalChargeEntryDialog::closeRequested);
    // From the first edit on, each change is checked. Until then touched_ keeps an untouched form
    // free of errors when the names arrive or the language changes.
    connect(name_, &uikit::LabeledTextField::textChanged, this, [this] {
        touched_ = true;
        name_->validate();
    });
    // This way does not pass through the save button, so disabling the button is not enough and
    // submit() tests for a running save itself.
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // An error text is made in the language of the moment, so one already on show has to be
    // produced again.
    uikit::onLanguageChanged(this, [this] { validateWhenTouched(); });
}

void AdditionalChargeEntryDialog::validateWhenTouched() {
    if (touched_) name_->validate();
}

void AdditionalChargeEntryDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepted here so that the key does not travel on to the parent widgets as well.
        event->accept();
        emit closeRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

void AdditionalChargeEntryDialog::submit() {
    if (cubit_->state().status == AdditionalChargeEntryStatus::loading) return;
    // Set before the check, so that a field refused without ever being edited is checked again
    // when names or language change.
    touched_ = true;
    if (!name_->validate()) return;
    // Outer spaces are dropped before the name is handed over: " Packing " is passed on as
    // "Packing". The type is not passed, since setChargeType() has already put it into the cubit.
    const QString name = name_->text().trimmed();
    if (cubit_->edited())
        cubit_->renameCharge(*cubit_->edited(), name);
    else
        cubit_->addCharge(name);
}

void AdditionalChargeEntryDialog::render() {
    const AdditionalChargeEntryState& s = cubit_->state();
    // The new state is stored before anything below runs, so a render() started from within this
    // one compares against it and does not announce the same change twice.
    const AdditionalChargeEntryState before = std::exchange(shown_, s);
    amount_->setChecked(s.chargeType == AdditionalChargeType::amount);
    percentage_->setChecked(s.chargeType == AdditionalChargeType::percentage);
    // The watched names arrive after the dialog opened: check the typed name against them.
    if (before.chargeNames != s.chargeNames) validateWhenTouched();
    save_->setEnabled(s.status != AdditionalChargeEntryStatus::loading);
    // The toast is given the window and not the dialog, because the saved signal below can close
    // the dialog at once. A dialog without a parent shows no toast.
    toastNewMessage(parentWidget() ? window() : nullptr, before.message, s.message,
                    s.status == AdditionalChargeEntryStatus::failure);
    // Stays the last step, since a receiver may close the dialog. Testing for the change of status
    // keeps later redraws in the success state from emitting it again.
    if (before.status != s.status && s.status == AdditionalChargeEntryStatus::success) emit saved();
}

uikit::ModalOverlay* showAdditionalChargeEntryDialog(AdditionalChargeRepository& repository, const QString& businessId,
                                                     const QString& userId, std::optional<AdditionalCharge> charge,
                                                     QWidget* context) {
    auto* dialog = new AdditionalChargeEntryDialog(
        std::make_unique<AdditionalChargeEntryCubit>(repository, businessId, userId, std::move(charge)));
    const double share = uikit::layoutTypeOf(context) == uikit::LayoutType::desktop ? 0.2 : 0.4;
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    // With a share of 0.2, a window 1920 wide gives 384, while one 1000 wide gives 200 and is
    // raised to 280. Without a window, 1200 is assumed. The width is worked out once, on opening,
    // and does not follow a later resize of the window.
    dialog->setFixedWidth(qMax(280, int(windowWidth * share)));
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("additionalChargeEntryOverlay"));
    // The overlay is the context object of both connections, so they end with it and the captured
    // pointer is not used after its destruction.
    QObject::connect(dialog, &AdditionalChargeEntryDialog::saved, overlay, [overlay] { overlay->closeOverlay(); });
    QObject::connect(dialog, &AdditionalChargeEntryDialog::closeRequested, overlay,
                     [overlay] { overlay->closeOverlay(); });
    return overlay;
}

// ---------------------------------------------------------------- list page

AdditionalChargeListPage::AdditionalChargeListPage(std::unique_ptr<AdditionalChargeListCubit> cubit,
                                                   core::MenuPermission permission, OpenEntry openEntry,
                                                   QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      openEntry_(std::move(openEntry)) {
    setObjectName(QStringLiteral("additionalChargeListPage"));
    stack_ = new QStackedLayout(this);
    // Becomes index 0, and the content added further down index 1; render() selects the two by
    // number, so this order has to be kept.
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    uikit::PageHeaderBar::Options header;
    header.title = uikit::tr2(kTitle);
    header.searchHint = kSearchHint;
    header.lookBack = false;
    // An empty charge asks the opener for a new entry; editCharge() passes the stored one instead.
    header.onAdd = [this] {
        if (openEntry_) openEntry_(std::nullopt, this);
    };
    header.onSearchChanged = [this](const QString& text) { cubit_->searchAdditionalCharges(text); };
    header_ = new uikit::PageHeaderBar(header, content);
    column->addWidget(header_);

    auto* bodyHolder = new QWidget(content);
    body_ = new QStackedLayout(bodyHolder);
    table_ = new uikit::FlexTable({uikit::tr2(kNameColumn), uikit::tr2(kActionColumn)}, bodyHolder);
    table_->setObjectName(QStringLiteral("additionalChargeTable"));
    table_->setFlexes({1, 1});
    table_->enableKeyboardNavigation();
    table_->scrollArea()->viewport()->installEventFilter(this);
    // The action column is filled from rowActions() by row number, which is why fillTable()
    // supplies an empty cell for column 1.
    table_->setRowActions(
        1, [this](int row) { return rowActions(row); }, Qt::AlignCenter);
    body_->addWidget(table_);
    emptyHolder_ = new QWidget(bodyHolder);
    // The layout belongs to the holder; render() reaches it through layout() to place the empty
    // view.
    new QVBoxLayout(emptyHolder_);
    body_->addWidget(emptyHolder_);
    column->addWidget(bodyHolder, 1);
    stack_->addWidget(content);

    // Nothing is drawn in the constructor: until the first state change the stack stays on the
    // progress view, the first page added to it.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        header_->titleLabel()->setText(uikit::tr2(kTitle));
        table_->model()->setColumnTitles({uikit::tr2(kNameColumn), uikit::tr2(kActionColumn)});
        // With the same charges render() would leave the table alone; forgetting the filled list
        // forces the rows to be made again.
        filled_.reset();
        render();
    });
}

std::vector<uikit::RowActionItem> AdditionalChargeListPage::rowActions(int row) const {
    // The row number refers to the list the table was last filled from, so it is looked up in
    // filled_ and not in the state, which may already hold another list. Before the first fill, or
    // for a number outside the list, there are no actions.
    if (!filled_ || row < 0 || row >= filled_->size()) return {};
    // A copy, which the actions below keep, so that an open menu still acts on this charge after
    // the table has been refilled.
    const AdditionalCharge charge = filled_->at(row);
    // Global charges offer neither edit nor delete, whatever the rights are.
    if (charge.isGlobal) return {};
    // This method is const, but the actions it hands out open dialogs and change the page later,
    // hence the cast.
    auto* self = const_cast<AdditionalChargeListPage*>(this);
    uikit::RowActionMenu::Actions actions;
    // The rights are checked by the items; these run only when allowed.
    actions.onEdit = [self, charge] { self->editCharge(charge); };
    actions.onDelete = [self, charge] { self->confirmDelete(charge); };
    const uikit::RowPermissions rights{permission_.isRead, permission_.isWrite, permission_.isDelete,
                                       permission_.isPrint};
    return uikit::rowActionItems(rights, false, actions, [self] { showPermissionRequiredAlert(self); });
}

bool AdditionalChargeListPage::eventFilter(QObject* watched, QEvent* event) {
    // As wide as the table's own viewport, so no sideways scrolling is needed.
    if (watched == table_->scrollArea()->viewport() && event->type() == QEvent::Resize)
        table_->setAvailableWidth(table_->scrollArea()->viewport()->width());
    // The resize is only observed; the base class lets the event through, so the viewport still
    // handles it.
    return QWidget::eventFilter(watched, event);
}

void AdditionalChargeListPage::render() {
    const AdditionalChargeListState& s = cubit_->state();
    // Stored even when the loading branch returns early, so a loading state with an empty message
    // makes the message after it count as new.
    const AdditionalChargeListState before = std::exchange(last_, s);
    if (s.status == AdditionalChargeListStatus::loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    const QList<AdditionalCharge>& shown = s.shownCharges();
    header_->setBadgeValue(shown.size());
    if (shown.isEmpty()) {
        // An empty list and a search without hits use different views, so the view is replaced
        // only when isSearching no longer matches it. Deleting the old one also takes it out of
        // the layout; on the first pass there is none and the delete does nothing.
        if (!empty_ || empty_->showsSearchIcon() != s.isSearching) {
            delete empty_;
            empty_ = new uikit::EmptyRecordsView(s.isSearching, std::nullopt, emptyHolder_);
            emptyHolder_->layout()->addWidget(empty_);
        }
        body_->setCurrentWidget(emptyHolder_);
    } else {
        body_->setCurrentWidget(table_);
    }
    // A state that differs only in status or message leaves the rows as they are. An empty list
    // goes through here too, so filled_ keeps matching the state.
    if (!filled_ || *filled_ != shown) fillTable();

    // The failure text goes into the alert: the state's own alert is never filled.
    if (s.status == AdditionalChargeListStatus::failure && before.status != AdditionalChargeListStatus::failure)
        uikit::showStatusAlertDialog(
            uikit::StatusAlert::error(s.message).withCloseType(uikit::AlertCloseType::dismissible), this);
    else if (s.status == AdditionalChargeListStatus::success)
        toastNewMessage(this, before.message, s.message, false);
}

void AdditionalChargeListPage::fillTable() {
    const QList<AdditionalCharge> shown = cubit_->state().shownCharges();
    filled_ = shown;
    // The rows are shared with the table's source, because they must outlive this call.
    auto items = std::make_shared<const std::vector<AdditionalCharge>>(shown.begin(), shown.end());
    table_->setSource(uikit::tableRowSource(
        items,
        [](const AdditionalCharge& c, int, int column) {
            return column == 0 ? uikit::TableCell{c.name} : uikit::TableCell{};
        },
        [](const AdditionalCharge& c) { return c.id; }));
}

void AdditionalChargeListPage::editCharge(const AdditionalCharge& charge) {
    // Checked here as well as in the row items, so that any other caller of this method is held to
    // the same right.
    if (!permission_.isWrite) {
        showPermissionRequiredAlert(this);
        return;
    }
    if (openEntry_) openEntry_(charge, this);
}

void AdditionalChargeListPage::confirmDelete(const AdditionalCharge& charge) {
    if (!permission_.isDelete) {
        showPermissionRequiredAlert(this);
        return;
    }
    // The question may be answered after the page has gone, so the callback holds a guarded
    // pointer and its own copy of the charge.
    QPointer<AdditionalChargeListPage> self(this);
    uikit::showConfirmationDialog(
        uikit::ConfirmationDialog{uikit::tr2(kDelete) + QStringLiteral(" ") + charge.name + QStringLiteral("?"),
                                  [self, charge] {
                                      // The table is not touched here: the outcome comes back as a
                                      // state, and render() shows the new rows, the message or the
                                      // failure alert.
                                      if (self) self->cubit_->deleteCharge(charge);
                                  }},
        this);
}

}  // namespace settings
