#include "messages/notes/ui/note_pages.h"

#include "messages/notes/ui/note_ui_texts.h"

#include "core/navigation/permission_guard.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/header_list_page.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/paged_feed.h"
#include "uikit/save_outcome.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace messages {

namespace t = note_ui_texts;

namespace {

// Zero-based, so 3 is the fourth title of listTitles(). It has to move together with that order,
// the column switch in listTable() and the four numbers given to pagedListTable().
constexpr int kActionColumn = 3;

// The order is the column order: listTable() fills 0 with the row number, 1 with the date, 2 with
// the text, and leaves the action column blank.
QStringList listTitles() { return uikit::tr2All({t::sn, t::date, t::note, t::action}); }

QVariantList valuesOf(const Note& n) {
    return {n.id,
            n.date,
            n.note,
            n.businessId,
            n.stamp.createdBy,
            n.stamp.updatedBy ? QVariant(*n.stamp.updatedBy) : QVariant(),
            n.attachment ? QVariant(*n.attachment) : QVariant(),
            n.deletedAt ? QVariant(*n.deletedAt) : QVariant(),
            n.stamp.createdAt,
            n.stamp.updatedAt ? QVariant(*n.stamp.updatedAt) : QVariant()};
}

Note noteOf(const QVariantList& v) {
    auto text = [&](int i) { return v.value(i).isNull() ? std::nullopt : std::optional(v.value(i).toString()); };
    auto number = [&](int i) { return v.value(i).isNull() ? std::nullopt : std::optional(v.value(i).toLongLong()); };
    return Note{.id = v.value(0).toString(),
                .date = v.value(1).toLongLong(),
                .note = v.value(2).toString(),
                .businessId = v.value(3).toString(),
                .stamp = {.createdBy = v.value(4).toString(),
                          .updatedBy = text(5),
                          .createdAt = v.value(8).toLongLong(),
                          .updatedAt = number(9)},
                .attachment = text(6),
                .deletedAt = number(7)};
}

// Keeps a note of several lines on one table line. Each line break becomes one space, so
// "milk\n\nrice" shows with two spaces between the words; the stored text is untouched because a
// copy is edited.
QString oneLine(const QString& text) {
    QString line = text;
    line.replace(u'\n', u' ');
    return line;
}

// The attached file (a picture or a PDF) opens in the attachment preview over the page.
void openAttachment(QWidget* over, const QString& path) {
    // An empty path stands for no attachment, and then nothing opens.
    if (!path.isEmpty()) core::showAttachmentPreviewDialog(over, path);
}

// The page's column and its header row: the title on the left, the rest of the row for the caller.
std::pair<QVBoxLayout*, QHBoxLayout*> titledColumn(QWidget* page, const uikit::Tx& text) {
    // The labels belong to the page at once, but the header row is returned without a parent: the
    // caller must hand it to column->addLayout(), as both constructors do after filling it. What
    // the caller adds lands right of the stretch, at the far end from the title.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(page);
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, text);
    header->addWidget(title);
    header->addStretch(1);
    return {column, header};
}

}  // namespace

// ---- The list ----

NoteListPage::NoteListPage(std::unique_ptr<NoteListCubit> cubit, core::MenuPermission permission,
                           NotePageActions actions, QWidget* parent)
    : RecordListPage(std::move(cubit), parent),
      permission_(permission),
      actions_(std::move(actions)) {
    // The header's callbacks only call the cubit; the table and the badge change later, when the
    // new state reaches render().
    setObjectName(QStringLiteral("noteListPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(t::totalNotes);
    options.searchHint = t::search;
    options.onSearchChanged = [this](const QString& text) { cubit_->searchNotes(text); };
    options.showDateFilter = true;
    options.dateChoices = uikit::option_lists::pastDateRanges;
    options.dateCallbacks.onPreset = [this](const uikit::DateRange& r) { cubit_->loadNotes(r); };
    options.dateCallbacks.onCustom = [this](const uikit::DateRange& r) {
        // The end is moved to the end of its day, so that notes written later on the last chosen
        // day still fall in the period. A preset range is passed on as it comes.
        cubit_->loadNotes({r.from, uikit::endOfDay(r.to)});
    };
    options.onAdd = [this] {
        // nullopt asks for a new note. Without the write right the press does nothing.
        if (permission_.isWrite && actions_.openEntry) actions_.openEntry(std::nullopt);
    };
    uikit::ListPageParts parts = uikit::headerBarListParts(header_, options, cubit_->state().range,
                                                           [this](QWidget* host) { return listTable(host); });
    parts.emptyMessage = uikit::tr2(t::noRecords);
    // render() dereferences header_ and rows_, so both must be set before it first runs.
    layOutAndFollow(
        parts, [] { return listTitles(); }, [this] { render(); });
}

QWidget* NoteListPage::listTable(QWidget* host) {
    model_ = new uikit::WindowedListModel(
        listTitles(),
        [](const uikit::WindowedListModel::Row& row, int index, int column) -> uikit::TableCell {
            const Note n = noteOf(row.values);
            switch (column) {
                case 0: return {uikit::formatCountOnScreen(index + 1)};
                case 1: return {uikit::formatEpochMillisAsDate(uikit::currentLocale(), n.date)};
                case 2: return {oneLine(n.note), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                default: return {QString()};
            }
        },
        this);
    const auto actions = [this](int row) { return rowActions(row); };
    return followedTable(
        {listTitles(), QStringLiteral("noteListTable"), {1, 3, 6, 4}, kActionColumn, actions, uikit::colors::error},
        host, [this] { setFeed(); });
}

// Points the model at the current query, with notesOf to read the notes, valuesOf to flatten them,
// and the count left by the search as the number of rows.
void NoteListPage::setFeed() {
    uikit::feedPagedList(model_, *cubit_->query(), &NoteRepository::notesOf, valuesOf, cubit_->state().counts.shown);
}

// Gives an empty list when the row has no record to show. The rights are tested when an action is
// chosen, not here, so an action without its right is still offered.
std::vector<uikit::RowActionItem> NoteListPage::rowActions(int row) {
    const auto note = shownRecord(row, noteOf);
    if (!note) return {};
    uikit::RowActions a;
    // The actions capture this copy and not the row number, so they still mean the same note if
    // the rows shift before one is chosen.
    const Note n = *note;
    a.onView = [this, n] {
        if (actions_.openDetails) actions_.openDetails(n.id);
    };
    a.onEdit = [this, n] {
        if (uikit::listRowEditAllowed(this, permission_.isWrite) && actions_.openEntry) actions_.openEntry(n);
    };
    a.onDelete = [this, n] {
        // Without the delete right a banner says so and the confirmation never opens.
        if (!permission_.isDelete) {
            uikit::AppBanners::of(this).showNoDeleteAccess();
            return;
        }
        // The confirmation can be answered after the page is gone. The QPointer is null by then
        // and the deletion is skipped, where a bare this would dangle.
        QPointer<NoteListPage> self(this);
        uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<Note>{n, n.note, std::nullopt,
                                                                      [self](const Note& chosen) {
                                                                          if (self) self->cubit_->removeNote(chosen);
                                                                      }},
                                this);
    };
    return uikit::listRowActionItems(a);
}

void NoteListPage::render() {
    const NoteListState& s = cubit_->state();
    frame_.showLoading(s.status == NoteListStatus::loading);
    // The table follows the count after the search, the badge the whole period: with 40 notes of
    // which a search leaves 3, the table gets 3 rows and the badge shows 40.
    rows_->follow(s.generation, s.revision, s.counts.shown);
    // The badge counts the whole period, also while a search narrows the table.
    header_->setBadgeValue(s.counts.total);
    // The range comes from the state, so the header shows the period the cubit really holds.
    header_->setRange(s.range);
    shown_ = s;
    // The search flag goes along so that a search without hits can be told from a period without
    // notes.
    frame_.showRows(s.counts.shown > 0, s.isSearching);
}

// ---- The details ----

NoteDetailsPage::NoteDetailsPage(std::unique_ptr<NoteDetailsCubit> cubit, QString attachmentsDirectory,
                                 QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), directory_(std::move(attachmentsDirectory)) {
    setObjectName(QStringLiteral("noteDetailsPage"));
    const auto [column, header] = titledColumn(this, t::noteDetails);
    auto* calendar = new QLabel(this);
    calendar->setPixmap(uikit::kitIcon(uikit::KitIcon::calendar, uikit::colors::primary, 18).pixmap(18, 18));
    header->addWidget(calendar);
    date_ = new QLabel(this);
    date_->setObjectName(QStringLiteral("noteDetailsDate"));
    header->addWidget(date_);
    column->addLayout(header);
    auto* host = new QWidget(this);
    stack_ = new QStackedLayout(host);
    // The order of these additions fixes the indexes render() switches to: 0 for loading, 1 for
    // the message, 2 for the card added below.
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), host));
    stack_->addWidget(uikit::statusMessageView(host));
    auto* card = new uikit::AccentCard(host);
    auto* inner = card->contentLayout();
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(10);
    auto* cardTitle = new QLabel(card);
    cardTitle->setFont(uikit::appFont(16, 600));
    uikit::bindText(cardTitle, t::note);
    inner->addWidget(cardTitle);
    text_ = new QLabel(card);
    text_->setObjectName(QStringLiteral("noteDetailsText"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(text_);
    // The path is read at the click, so the preview opens the file render() set last.
    attachment_ = new uikit::AttachmentPreview({.onPreview = [this] { openAttachment(this, attachment_->path()); }}, card);
    attachment_->setObjectName(QStringLiteral("noteDetailsAttachment"));
    // This page only shows the note, so its attachment cannot be removed here.
    attachment_->removeButton()->hide();
    inner->addWidget(attachment_);
    inner->addStretch(1);
    stack_->addWidget(card);
    column->addWidget(host, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The signal reports only later changes; this call draws the state the cubit already has.
    render();
}

void NoteDetailsPage::render() {
    const NoteDetailsState& s = cubit_->state();
    // Set before the early returns, so that a date is cleared when the state no longer has a note.
    date_->setText(s.note ? uikit::formatEpochMillisAsDate(uikit::currentLocale(), s.note->date) : QString());
    if (s.status == NoteDetailsStatus::loading) return stack_->setCurrentIndex(0);
    // A missing note gets the same message as a failure, even under success; past this line s.note
    // may be dereferenced.
    if (s.status == NoteDetailsStatus::failure || !s.note) return stack_->setCurrentIndex(1);
    text_->setText(s.note->note);
    // The note keeps only the attachment's name; the directory makes it a path. An empty path
    // hides the preview.
    const QString path = noteAttachmentLocalPath(directory_, s.note->attachment);
    attachment_->setPath(path);
    attachment_->setVisible(!path.isEmpty());
    stack_->setCurrentIndex(2);
}

// ---- The entry ----

NoteEntryPage::NoteEntryPage(std::unique_ptr<NoteEntryCubit> cubit, std::function<void()> close, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), close_(std::move(close)), isEdit_(cubit_->isEdit()) {
    setObjectName(QStringLiteral("noteEntryPage"));
    const NoteEntryState& s = cubit_->state();
    // The opening state is the first one showSaveOutcome() gets beside the current state in
    // render().
    shown_ = s;
    const auto [column, header] = titledColumn(this, t::note);
    date_ = new uikit::DateInputField(s.date, this);
    date_->setObjectName(QStringLiteral("noteEntryDate"));
    date_->setLabel(t::date);
    date_->setFixedWidth(220);
    connect(date_, &uikit::DateInputField::changed, this, [this](const QDateTime& d) { cubit_->noteDateChanged(d); });
    header->addWidget(date_);
    column->addLayout(header);
    auto* card = new uikit::AccentCard(this);
    auto* form = card->contentLayout();
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);
    auto* caption = new QLabel(uikit::tr2(t::note) + QStringLiteral("*"), card);
    caption->setFont(uikit::appFont(20, 500));
    form->addWidget(caption);
    note_ = new uikit::MultilineTextField(t::note, 5, 5000, card);
    note_->setObjectName(QStringLiteral("noteEntryText"));
    // The text is put in before textChanged is connected, so filling the form does not count as
    // typing. render() leaves this field alone, which keeps the cursor in place while the user
    // writes.
    note_->textEdit()->setPlainText(s.note);
    note_->setValidator([](const QString& text) { return noteTextProblem(text); });
    connect(note_, &uikit::MultilineTextField::textChanged, this, [this](const QString& text) {
        cubit_->noteChanged(text);
        // While the mode is off, typing marks no error; once it is always, the mark follows each
        // change of the text.
        if (cubit_->state().validationMode == NoteValidationMode::always) note_->validate();
    });
    form->addWidget(note_);
    attachment_ = new uikit::AttachmentPreview({.onGallery = [this] { cubit_->pickNoteImage(uikit::PickSource::gallery); },
                                                .onCamera = [this] { cubit_->pickNoteImage(uikit::PickSource::camera); },
                                                .onRemove = [this] { cubit_->clearNoteAttachment(); },
                                                .onPreview = [this] { openAttachment(this, cubit_->state().attachmentPath); },
                                                .onDocument = [this] { cubit_->pickNoteAttachment(); }},
                                               card);
    attachment_->setObjectName(QStringLiteral("noteEntryAttachment"));
    attachment_->setPath(s.attachmentPath);
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(isEdit_ ? t::update : t::save,
                                     [this] {
                                         cubit_->saveNote(isEdit_);
                                         // Runs on every press, so a blank text is marked even if
                                         // the user never typed in the field.
                                         note_->validate();
                                     },
                                     card);
    save_->setObjectName(QStringLiteral("noteEntrySave"));
    progress_ = uikit::addCentredSave(this, form, save_, card);
    column->addWidget(card);
    column->addStretch(1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
    // The text is what the shopkeeper came to write: the keyboard starts there, not on the date.
    QTimer::singleShot(0, note_->textEdit(), [edit = note_->textEdit()] { edit->setFocus(); });
}

NoteEntryPage::~NoteEntryPage() = default;

void NoteEntryPage::render() {
    const NoteEntryState& s = cubit_->state();
    const bool loading = s.status == NoteEntryStatus::loading;
    // The button and the progress sign take turns, so a second press cannot start another save
    // while one runs.
    save_->setVisible(!loading);
    progress_->setVisible(loading);
    attachment_->setPath(s.attachmentPath);
    // Written only when it differs, so a date that just came from this field is not set into it
    // again.
    if (date_->value() != s.date) date_->setValue(s.date);
    // The outcome is evaluated first, so it is handled on each render even when no close follows.
    // closed_ is set before close_() because closing may bring another render, and the page must
    // ask to be closed only once.
    if (uikit::showSaveOutcome(this, s, shown_) && !closed_ && close_) {
        closed_ = true;
        close_();
    }
}

}  // namespace messages
