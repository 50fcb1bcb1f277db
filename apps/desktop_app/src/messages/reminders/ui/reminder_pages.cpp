/*
 * Shows the reminders in a paged table under a header with period and status filters, and edits a
 * single one in a dialog. Both widgets work in the same loop: a user's action calls the cubit, the
 * cubit's new state calls render, and render brings the widgets up to date. Table rows travel as
 * plain value lists, packed by valuesOf and unpacked by reminderOf for the cells and the row
 * actions. Each widget keeps an earlier state in shown_, against which a new one is compared when
 * an outcome may have to be announced.
 */
#include "messages/reminders/ui/reminder_pages.h"

#include "messages/reminders/ui/reminder_ui_texts.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/header_list_page.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/labels.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/paged_feed.h"
#include "uikit/save_outcome.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace messages {

namespace t = reminder_ui_texts;
namespace st = reminder_state_texts;

namespace {

// Counted from zero, this is the last of the seven titles in listTitles. A column added before it
// also shifts the case numbers in listTable and needs its own entry in the list of numbers there.
constexpr int kActionColumn = 6;
// The order of the choices in the dialog. Labels are made from this list and a chosen index is
// turned back through it, so the two stay in step.
const std::vector<ReminderType> kTypes{ReminderType::task, ReminderType::event, ReminderType::payment};

QStringList typeLabels() {
    QStringList labels;
    for (const ReminderType type : kTypes) labels << reminderTypeLabel(type);
    return labels;
}

QStringList listTitles() { return uikit::tr2All({t::sn, t::type, t::title, t::date, t::time, t::status, t::action}); }

// The order is a contract with reminderOf, which reads by position: updatedBy is 6, date is 7 and
// createdAt is 8. A member added to one function alone would be lost or shift the others. A
// missing updatedBy or updatedAt becomes an invalid variant, which is read back as no value.
QVariantList valuesOf(const Reminder& r) {
    return {r.id,
            int(r.reminderType),
            r.title,
            r.isComplete,
            r.businessId,
            r.stamp.createdBy,
            r.stamp.updatedBy ? QVariant(*r.stamp.updatedBy) : QVariant(),
            r.date,
            r.stamp.createdAt,
            r.stamp.updatedAt ? QVariant(*r.stamp.updatedAt) : QVariant()};
}

// value() answers an invalid variant past the end of the list, so a list that is too short gives
// empty texts, zero dates and a task instead of an access out of range.
Reminder reminderOf(const QVariantList& v) {
    return Reminder{.id = v.value(0).toString(),
                    .reminderType = reminderTypeOfIndex(v.value(1).toInt()),
                    .title = v.value(2).toString(),
                    .isComplete = v.value(3).toBool(),
                    .businessId = v.value(4).toString(),
                    .stamp = {.createdBy = v.value(5).toString(),
                              .updatedBy = v.value(6).isNull() ? std::nullopt : std::optional(v.value(6).toString()),
                              .createdAt = v.value(8).toLongLong(),
                              .updatedAt = v.value(9).isNull() ? std::nullopt : std::optional(v.value(9).toLongLong())},
                    .date = v.value(7).toLongLong()};
}

uikit::TableCell statusCell(const Reminder& r, qint64 now) {
    if (r.isComplete) return {uikit::tr2(t::completed), uikit::ConditionTextType::positive};
    if (isReminderExpired(r, now)) return {uikit::tr2(t::expired), uikit::ConditionTextType::negative};
    // No test is needed here: what is neither complete nor expired is due now or later, the same
    // line that reminderMatches draws.
    return {uikit::tr2(t::upcoming), uikit::ConditionTextType::caution};
}

ReminderStatusFilter filterOf(uikit::OptionKey key) {
    switch (key) {
        case uikit::OptionKey::upcoming: return ReminderStatusFilter::upcoming;
        case uikit::OptionKey::completed: return ReminderStatusFilter::completed;
        case uikit::OptionKey::expired: return ReminderStatusFilter::expired;
        default: return ReminderStatusFilter::all;
    }
}

}  // namespace

// ---- The dialog ----

ReminderEntryDialog::ReminderEntryDialog(std::unique_ptr<ReminderEntryCubit> cubit, QWidget* parent)
    : QFrame(parent), cubit_(this, std::move(cubit)) {
    // The style sheet below selects by this name, which keeps its background and rounding off the
    // child widgets. Changing the name means changing it in both places.
    setObjectName(QStringLiteral("reminderEntryDialog"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#reminderEntryDialog { background: white; border-radius: 12px; }"));
    const ReminderEntryState& s = cubit_->state();
    shown_ = s;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("reminderEntryHeading"));
    heading_->setFont(uikit::appFont(16, 700));
    uikit::bindText(heading_, cubit_->isEdit() ? st::reminderEdit : st::reminderEntry);
    top->addWidget(heading_, 1);
    completed_ = new QCheckBox(this);
    completed_->setObjectName(QStringLiteral("reminderEntryCompleted"));
    uikit::bindText(completed_, t::completed);
    // Set before the signal is connected, so that filling in the starting value isn't reported to
    // the cubit as an edit.
    completed_->setChecked(s.isComplete);
    connect(completed_, &QCheckBox::toggled, this, [this](bool on) { cubit_->completedChanged(on); });
    top->addWidget(completed_);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("reminderEntryClose"));
    close_->setAutoRaise(true);
    close_->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::secondaryText, 22));
    connect(close_, &QToolButton::clicked, this, &ReminderEntryDialog::closeRequested);
    top->addWidget(close_);
    column->addLayout(top);

    auto* form = new QVBoxLayout;
    form->setSpacing(14);
    title_ = new uikit::LabeledTextField(t::title, uikit::LabeledTextField::Options{.initialValue = s.title}, this);
    title_->setObjectName(QStringLiteral("reminderEntryTitle"));
    // The same check that saveReminder makes, so a title the cubit refuses also has a message to
    // show at the field.
    title_->setValidator([](const QString& text) { return reminderTitleProblem(text); });
    connect(title_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        cubit_->titleChanged(text);
    });
    form->addWidget(title_);
    auto* when = new QHBoxLayout;
    when->setSpacing(14);
    date_ = new uikit::DateInputField(s.date, this);
    date_->setObjectName(QStringLiteral("reminderEntryDate"));
    date_->setLabel(t::date);
    time_ = new uikit::TimeInputField(s.date, this);
    time_->setObjectName(QStringLiteral("reminderEntryTime"));
    time_->setLabel(t::time);
    // Date and time are two views of the one date in the state. Each field reports a whole
    // QDateTime, and render passes it on to the other field; without that, a change of time could
    // bring back the day chosen before.
    connect(date_, &uikit::DateInputField::changed, this, [this](const QDateTime& d) { cubit_->dateChanged(d); });
    connect(time_, &uikit::TimeInputField::changed, this, [this](const QDateTime& d) { cubit_->dateChanged(d); });
    when->addWidget(date_, 1);
    when->addWidget(time_, 1);
    form->addLayout(when);
    auto* last = new QHBoxLayout;
    last->setSpacing(14);
    // The starting choice is fixed once, when the dialog is built.
    int typeIndex = 0;
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i] == s.reminderType) typeIndex = int(i);
    // A choice without typing: the three types are all there is.
    type_ = new uikit::LabeledChoiceField(t::type, typeLabels(), typeIndex, this);
    type_->setObjectName(QStringLiteral("reminderEntryType"));
    // Qt reports -1 when the box has no current item, and the range test keeps that from being
    // used as an index.
    connect(type_->comboBox(), &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(kTypes.size())) cubit_->typeChanged(kTypes[size_t(index)]);
    });
    last->addWidget(type_, 1);
    // saveReminder has finished when it returns, so the state read next already tells whether the
    // title was refused. validate then shows the message at once, without waiting for another
    // edit.
    save_ = new uikit::PrimaryButton(t::save, [this] {
        cubit_->saveReminder();
        if (cubit_->state().showErrors) title_->validate();
    }, this);
    save_->setObjectName(QStringLiteral("reminderEntrySave"));
    save_->setFixedHeight(48);
    last->addWidget(save_, 1);
    form->addLayout(last);
    column->addLayout(form);
    column->addStretch(1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
}

// The base class handles the event first, then the height is compared with what the layout now
// wants. Half of the difference goes above: a dialog at y 100 that grows from 300 to 340 moves to
// y 80, and its middle stays at 250. A hidden dialog is left alone.
bool ReminderEntryDialog::event(QEvent* e) {
    const bool handled = QFrame::event(e);
    if (e->type() == QEvent::LayoutRequest && isVisible()) {
        const int wanted = qMax(minimumSizeHint().height(), sizeHint().height());
        if (wanted != height()) setGeometry(x(), y() - (wanted - height()) / 2, width(), wanted);
    }
    return handled;
}

void ReminderEntryDialog::render() {
    const ReminderEntryState& s = cubit_->state();
    // Checked while editing only once a save was refused.
    title_->setAutovalidate(s.showErrors);
    // Written back only when it differs, so the field being edited isn't reset by its own change
    // and only the other one follows.
    if (date_->value() != s.date) date_->setValue(s.date);
    if (time_->value() != s.date) time_->setValue(s.date);
    save_->setEnabled(s.status != ReminderEntryStatus::loading);
    // Closing comes last, since the signal makes the overlay close; nothing after it touches the
    // dialog's members.
    if (uikit::showSaveOutcome(window(), s, shown_)) emit closeRequested();
}

uikit::ModalOverlay* showReminderEntryDialog(ReminderEntryDialog* dialog, QWidget* context) {
    // The dialog takes 45 percent of the window's width, held between 360 and 640. A window of
    // 1000 gives 450, one of 700 gives 315 and is raised to 360, and one of 1600 gives 720 and is
    // cut to 640. Without a context 1200 is assumed, which gives 540.
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    dialog->setFixedWidth(qBound(360, int(windowWidth * 0.45), 640));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    overlay->setObjectName(QStringLiteral("reminderEntryOverlay"));
    // The overlay is the connection's context object, so the connection ends with it and the
    // captured pointer isn't used after the overlay is destroyed.
    QObject::connect(dialog, &ReminderEntryDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    dialog->titleField()->lineEdit()->setFocus();
    return overlay;
}

// ---- The list ----

ReminderListPage::ReminderListPage(std::unique_ptr<ReminderListCubit> cubit,
                                   std::function<void(const std::optional<Reminder>&, QWidget*)> openDialog,
                                   QWidget* parent)
    : RecordListPage(std::move(cubit), parent),
      openDialog_(std::move(openDialog)) {
    setObjectName(QStringLiteral("reminderListPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(t::reminders);
    options.lookBack = false;
    options.showDateFilter = true;
    options.dateChoices = uikit::option_lists::futureDateRanges;
    options.dateCallbacks.onPreset = [this](const uikit::DateRange& r) { cubit_->loadReminders(r); };
    options.dateCallbacks.onCustom = [this](const uikit::DateRange& r) {
        // A custom period is widened to whole days because the query compares milliseconds: an end
        // at midnight would leave out nearly all of the last day. Presets above are passed on with
        // the bounds they come with.
        cubit_->loadReminders({uikit::startOfDay(r.from), uikit::endOfDay(r.to)});
    };
    options.choiceFilter = uikit::option_lists::reminders;
    // Has to agree with the default filter in ReminderListState, or the header would name one
    // filter while the list shows another.
    options.choiceCurrent = uikit::OptionKey::all;
    options.onChoice = [this](uikit::OptionKey key) { cubit_->applyReminderFilter(filterOf(key)); };
    options.onAdd = [this] {
        // Calling an empty std::function throws, so a page built without openDialog ignores the
        // button.
        if (openDialog_) openDialog_(std::nullopt, this);
    };
    uikit::ListPageParts parts = uikit::headerBarListParts(header_, options, cubit_->state().range,
                                                           [this](QWidget* host) { return listTable(host); });
    parts.withSearchingEmptyView = false;
    layOutAndFollow(
        parts, [] { return listTitles(); }, [this] { render(); });
}

QWidget* ReminderListPage::listTable(QWidget* host) {
    ReminderListCubit* owner = cubit_.get();
    // Cells are made from a row's values on request, so language and clock are those of the moment
    // of drawing. A reminder can therefore turn to expired in a list whose query still uses its
    // earlier moment. The case numbers follow listTitles; the action column falls to the default
    // and has no text, since its content comes from rowActions.
    model_ = new uikit::WindowedListModel(
        listTitles(),
        [owner](const uikit::WindowedListModel::Row& row, int index, int column) -> uikit::TableCell {
            const Reminder r = reminderOf(row.values);
            const QDateTime due = QDateTime::fromMSecsSinceEpoch(r.date);
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                case 0: return {uikit::formatCountOnScreen(index + 1)};
                case 1: return {reminderTypeLabel(r.reminderType)};
                case 2: return {r.title, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 3: return {uikit::formatDateByType(locale, due)};
                case 4: return {uikit::formatDateByType(locale, due, uikit::DateType::timeOfDayFormat)};
                case 5: return statusCell(r, owner->now());
                default: return {QString()};
            }
        },
        this);
    const auto actions = [this](int row) { return rowActions(row); };
    return followedTable({listTitles(),
                          QStringLiteral("reminderListTable"),
                          {1, 3, 5, 3, 3, 2, 3},
                          kActionColumn,
                          actions,
                          uikit::colors::error},
                         host, [this] { setFeed(); });
}

// The cubit starts its first query in its constructor, so query() already points to one here.
// remindersOf turns a page of the result into reminders and valuesOf packs each for the model, in
// the order reminderOf expects.
void ReminderListPage::setFeed() {
    uikit::feedPagedList(model_, *cubit_->query(), &ReminderRepository::remindersOf, valuesOf, cubit_->state().count);
}

std::vector<uikit::RowActionItem> ReminderListPage::rowActions(int row) {
    const auto reminder = shownRecord(row, reminderOf);
    // A row without a record to show gets no actions.
    if (!reminder) return {};
    // The actions below capture this copy, so they edit or delete the reminder the row held when
    // they were made, even if the list has moved on before the user confirms.
    const Reminder r = *reminder;
    uikit::RowActions a;
    a.onEdit = [this, r] {
        if (openDialog_) openDialog_(r, this);
    };
    a.onDelete = [this, r, row] {
        // The number asked about is the one in the first column: row 2 is named as 3.
        const QString question = uikit::tr2(t::deleteWord) + QStringLiteral(" ") + uikit::tr2(st::reminderEntry) +
                                 QStringLiteral(": ") + uikit::tr2(t::no) + QStringLiteral(". ") +
                                 uikit::formatCountOnScreen(row + 1) + QStringLiteral("?");
        uikit::confirmOnListPage(this, question, [this, r] {
            // Both texts are made before the outcome is known and the cubit picks one. On this
            // page render announces only the failure; a success shows in the row's disappearance.
            cubit_->removeReminder(r, reminderOutcomeText(st::reminderDelete, true),
                                   reminderOutcomeText(st::reminderDelete, false));
        });
    };
    return uikit::listRowActionItems(a);
}

void ReminderListPage::render() {
    const ReminderListState& s = cubit_->state();
    // Once the rows have been fed, a new period or a delete leaves them in view instead of
    // covering them with the loading view.
    frame_.showLoading(s.status == ReminderListStatus::loading && !rows_->fed());
    rows_->follow(s.generation, s.revision, s.count);
    header_->setBadgeValue(s.count);
    header_->setRange(s.range);
    // A failed delete is told: nothing else shows that the row stayed.
    if (shown_.message.isEmpty() && !s.message.isEmpty() && s.status == ReminderListStatus::failure)
        uikit::showStatusToast(this, s.message, uikit::colors::error);
    // Stored after the comparison above. A message that stays in the state through later counts
    // then finds shown_.message filled and isn't announced a second time.
    shown_ = s;
    frame_.showRows(s.count > 0, false);
}

}  // namespace messages
