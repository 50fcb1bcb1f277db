/*
 * Builds the dialogs, the picker sheet and the table pages through which units and their
 * conversions are listed, added, changed and deleted. Each dialog holds a cubit: the dialog
 * validates its fields, submit() starts the save, and the outcome comes back as a state change.
 * The dialogs do not close themselves; they emit closeRequested, and the launcher functions or
 * AddUnitPage act on that and on a success status. The picker reports through a callback and
 * signals, and an open one is fed with units that arrive late. The two table pages redraw from the
 * cubit's state in render() and send row actions back through callbacks or the cubit.
 */
#include "catalogue/ui/unit_pages.h"

#include "uikit/buttons.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "catalogue/ui/unit_pages_texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace catalogue {
namespace {

using uikit::Tx;

// The title row of the catalogue dialogs: the title centred, a close button at the end.
QHBoxLayout* titleRow(QWidget* owner, Tx title, const char* objectName, std::function<void()> onClose) {
    // The close button's object name is derived from the title's: "unitEntryTitle" gives
    // "unitEntryTitleClose". Whoever looks these widgets up by name depends on that pairing.
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(owner);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(uikit::appFont(16, 600));
    uikit::bindText(label, title);
    auto* close = new QToolButton(owner);
    close->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Close"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::onSurface, 20));
    close->setAutoRaise(true);
    uikit::bindToolTip(close, kClose);
    QObject::connect(close, &QToolButton::clicked, owner, [onClose = std::move(onClose)] { onClose(); });
    // An empty strip at the start offsets the close button at the end, so the centred title sits
    // near the middle of the dialog and not to the left of it.
    row->addSpacing(28);
    row->addWidget(label, 1);
    row->addWidget(close);
    return row;
}

void styleDialog(QFrame* dialog, const QString& name) {
    // The name is both the object name and the selector of the style rule. The "#name" selector
    // keeps the white rounded background on the dialog itself; a bare rule would also reach the
    // child widgets.
    dialog->setObjectName(name);
    dialog->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(name));
}

// Over the context's window: 20 % of its width on the desktop layout, 40 % on smaller ones.
uikit::ModalOverlay* overlayFor(QFrame* dialog, QWidget* context, const QString& name) {
    // The share is only a starting point, as the width never drops below 300. On the desktop
    // layout a window of 1920 gives 384, while one of 1200 gives 240 and is raised to 300. Without
    // a context or window, 1200 stands in for the window width.
    const double share = uikit::layoutTypeOf(context) == uikit::LayoutType::desktop ? 0.2 : 0.4;
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    dialog->setFixedWidth(qMax(300, int(windowWidth * share)));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    overlay->setObjectName(name);
    return overlay;
}

// Follows an entry cubit: closes the overlay when the status turns success, toasts new messages.
template <typename Cubit, typename Status>
void followEntry(Cubit& cubit, uikit::ModalOverlay* overlay, QWidget* context, Status success, Status failure) {
    // The signal carries no old state, so a copy of the last one seen is kept here. It is shared
    // because the handler below is const and still has to replace it between calls.
    auto last = std::make_shared<typename std::decay_t<decltype(cubit.state())>>(cubit.state());
    QPointer<QWidget> toastOn(context ? context->window() : nullptr);
    // The overlay is the receiver, so the connection ends with it. The toast goes to the context's
    // window and not to the overlay, because the overlay may close in the same call; the QPointer
    // skips the toast once that window is gone.
    QObject::connect(&cubit, &core::CubitBase::stateChanged, overlay, [&cubit, overlay, last, toastOn, success,
                                                                       failure] {
        // Stores the new state and hands back the previous one in a single step. Everything below
        // compares the two, so the exchange has to come first.
        const auto before = std::exchange(*last, cubit.state());
        const auto& now = *last;
        if (toastOn) toastNewMessage(toastOn, before.message, now.message, now.status == failure);
        // Only the change into success closes the overlay. A later state change that still carries
        // success does not close it a second time.
        if (before.status != now.status && now.status == success) overlay->closeOverlay();
    });
}

// One unit row of the picker; a click anywhere selects it.
class UnitTile : public QLabel {
public:
    UnitTile(const QString& text, std::function<void()> onTap, QWidget* parent) : QLabel(text, parent), onTap_(onTap) {
        setObjectName(QStringLiteral("unitPickerRow"));
        setCursor(Qt::PointingHandCursor);
        setContentsMargins(16, 10, 16, 10);
        setStyleSheet(QStringLiteral("#unitPickerRow { background: %1; border-radius: 8px; }")
                          .arg(uikit::css(uikit::colors::paleGrey)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to fall inside the tile, so pressing a row and dragging off it before
        // letting go selects nothing. Other mouse buttons are ignored.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
};

}  // namespace

// ---------------------------------------------------------------- unit entry

UnitDialogPrefill unitDialogPrefill(const std::optional<Unit>& edited) {
    if (!edited) return {};
    return {edited->name, edited->shortName};
}

UnitEntryDialog::UnitEntryDialog(std::unique_ptr<UnitEntryCubit> cubit, std::optional<Unit> edited, QWidget* parent)
    : QFrame(parent),
      cubit_(this, std::move(cubit)),
      edited_(std::move(edited)) {
    // The form works in two modes, fixed at construction by whether edited_ holds a unit: it picks
    // the title, the button text and the starting values here, and the cubit call in submit().
    styleDialog(this, QStringLiteral("unitEntryDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addLayout(titleRow(this, isEditMode() ? kUpdateUnitTitle : kAddUnitTitle, "unitEntryTitle",
                               [this] { emit closeRequested(); }));

    const UnitDialogPrefill prefill = unitDialogPrefill(edited_);
    uikit::LabeledTextField::Options nameOptions;
    nameOptions.initialValue = prefill.name;
    nameOptions.autofocus = true;
    name_ = new uikit::LabeledTextField(kUnitName, nameOptions, this);
    name_->setObjectName(QStringLiteral("unitNameField"));
    // The validator reads the cubit's units at each call and keeps no copy, so a name is checked
    // against the list as it stands then, including units that came in after the dialog opened.
    name_->setValidator([this](const QString& text) -> uikit::ValidationResult {
        return unitNameProblem(text, cubit_->state().units, edited_);
    });
    uikit::LabeledTextField::Options shortOptions;
    shortOptions.initialValue = prefill.shortName;
    shortName_ = new uikit::LabeledTextField(kUnitShortName, shortOptions, this);
    shortName_->setObjectName(QStringLiteral("unitShortNameField"));
    shortName_->setValidator([this](const QString& text) -> uikit::ValidationResult {
        return unitShortNameProblem(text, cubit_->state().units, edited_);
    });
    // On user interaction until the first press of the button, then always.
    name_->setAutovalidate(true);
    shortName_->setAutovalidate(true);
    column->addWidget(name_);
    column->addWidget(shortName_);

    // The button and the Enter key in the short name field both lead to submit(), so all checks
    // belong there and not in the button's handler.
    save_ = new uikit::PrimaryButton(isEditMode() ? kUpdate : kAddNew, [this] { submit(); }, this);
    save_->setObjectName(QStringLiteral("unitEntrySave"));
    column->addWidget(save_);

    // Enter walks through the form: from the name to the short name, and from there to submit().
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] { shortName_->lineEdit()->setFocus(); });
    connect(shortName_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    // Before the first submit() validateAlways_ is false and this handler does nothing. Afterwards
    // each edit checks its own field again, so an error goes away as soon as the text is right.
    for (auto* field : {name_, shortName_})
        connect(field, &uikit::LabeledTextField::textChanged, this, [this, field] {
            if (validateAlways_) field->validate();
        });
    // The lambda is mutable because it keeps its own copy of the units last checked against. State
    // changes that leave the units alone, such as a switch to loading, only update the button.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this, shownUnits = cubit_->state().units]() mutable {
        save_->setEnabled(cubit_->state().status != UnitEntryStatus::loading);
        // The business's units arrive after the dialog opens: what was typed before is checked again.
        if (cubit_->state().units == shownUnits) return;
        shownUnits = cubit_->state().units;
        // Empty fields are skipped, so a user who has not typed yet is not met by an error just
        // because the units have loaded.
        for (auto* field : {name_, shortName_})
            if (!field->text().isEmpty()) field->validate();
    });
    // An error text already on screen was made in the former language. Validating again produces
    // it in the new one; before the first submit() there is no need for it.
    uikit::onLanguageChanged(this, [this] {
        if (!validateAlways_) return;
        name_->validate();
        shortName_->validate();
    });
}

void UnitEntryDialog::keyPressEvent(QKeyEvent* event) {
    // closeOnEscape reports whether it used the key. Other keys go on to QFrame, so normal key
    // handling still works.
    if (!uikit::closeOnEscape(event, [this] { emit closeRequested(); })) QFrame::keyPressEvent(event);
}

void UnitEntryDialog::submit() {
    // The disabled button does not cover the Enter key, which calls submit() directly. This check
    // keeps a second press from starting another save while one is running.
    if (cubit_->state().status == UnitEntryStatus::loading) return;
    validateAlways_ = true;
    // Both results are taken before they are tested. Writing the calls into one || condition would
    // skip the second field when the first fails, and its error would stay hidden until the next
    // try.
    const bool nameValid = name_->validate();
    const bool shortValid = shortName_->validate();
    if (!nameValid || !shortValid) return;
    const QString name = name_->text().trimmed();
    const QString shortName = shortName_->text().trimmed();
    if (edited_)
        cubit_->editUnit(*edited_, name, shortName);
    else
        cubit_->addUnit(name, shortName);
}

uikit::ModalOverlay* showUnitEntryDialog(UnitRepository& repository, const UnitAuthor& author,
                                         std::optional<Unit> edited, QWidget* context) {
    // The cubit takes the business id before the user id, the reverse of their order in
    // UnitAuthor. Both are strings, so swapping them would still compile.
    auto* dialog = new UnitEntryDialog(
        std::make_unique<UnitEntryCubit>(repository, author.businessId, author.userId, author.canWrite),
        std::move(edited));
    auto* overlay = overlayFor(dialog, context, QStringLiteral("unitEntryOverlay"));
    QObject::connect(dialog, &UnitEntryDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    followEntry(dialog->cubit(), overlay, context, UnitEntryStatus::success, UnitEntryStatus::failure);
    return overlay;
}

AddUnitPage::AddUnitPage(std::unique_ptr<UnitEntryCubit> cubit, std::function<void()> done, QWidget* parent)
    : QWidget(parent) {
    // Reuses UnitEntryDialog as an ordinary child widget, with no overlay. The empty optional puts
    // it in add mode, so this page cannot edit a unit.
    setObjectName(QStringLiteral("addUnitPage"));
    auto* column = new QVBoxLayout(this);
    // One part of the free height goes above the form and two parts below, which places it above
    // the middle. With 300 pixels to spare, 100 end up on top.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    form_ = new UnitEntryDialog(std::move(cubit), std::nullopt, this);
    form_->setFixedWidth(420);
    row->addStretch(1);
    row->addWidget(form_);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(2);
    UnitEntryCubit* state = &form_->cubit();
    auto last = std::make_shared<UnitEntryState>(state->state());
    // The close button and Escape run done as well, not just a successful save. A caller must
    // therefore not take done as proof that a unit was added.
    connect(form_, &UnitEntryDialog::closeRequested, this, [done] {
        if (done) done();
    });
    // Plays the part followEntry has for overlays: it keeps the previous state, toasts new
    // messages, and reacts only to the change into success. Here that leads to done instead of
    // closing an overlay.
    connect(state, &core::CubitBase::stateChanged, this, [this, state, last, done] {
        const UnitEntryState before = std::exchange(*last, state->state());
        toastNewMessage(window(), before.message, last->message, last->status == UnitEntryStatus::failure);
        if (before.status != last->status && last->status == UnitEntryStatus::success && done) done();
    });
}

// ---------------------------------------------------------------- picker

UnitPickerSheet::UnitPickerSheet(QString title, QList<Unit> units, std::optional<Unit> baseUnit,
                                 OnSelected onSelected, std::function<void()> onAdd, QWidget* parent)
    : QFrame(parent),
      units_(std::move(units)),
      base_(std::move(baseUnit)),
      onSelected_(std::move(onSelected)),
      onAdd_(std::move(onAdd)),
      shown_(units_) {
    // shown_ was copied from units_ in the initializer list. That relies on units_ being declared
    // before shown_ in the class, since members are initialized in declaration order and the
    // parameter has been moved from by then.
    setObjectName(QStringLiteral("unitPickerSheet"));
    setStyleSheet(QStringLiteral(
        "#unitPickerSheet { background: white; border-top-left-radius: 12px; border-top-right-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("unitPickerTitle"));
    heading->setFont(uikit::appFont(16, 600));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* searchField = new uikit::SearchTextField(kSearchUnit, 20, this);
    searchField->setObjectName(QStringLiteral("unitPickerSearch"));
    search_ = searchField;
    // The button only emits the signal. What follows is wired up in showUnitPickerSheet, so the
    // sheet knows nothing of the unit entry dialog.
    auto* add = new uikit::IconTileButton(uikit::KitIcon::plus, uikit::Tx{"Add", "যোগ করুন"}, 44, [this] {
        emit addRequested();
    }, this);
    add->setObjectName(QStringLiteral("unitPickerAdd"));
    top->addWidget(searchField, 1);
    top->addWidget(add);
    column->addLayout(top);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    list_ = uikit::addWhiteScrollingList(this, column, QStringLiteral("unitPickerList"), 8);

    // Filters the full list each time, not the rows now shown. Deleting a letter from the search
    // can therefore bring rows back.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        shown_ = filterPickerUnits(units_, base_, text);
        showList();
    });
    showList();
}

QStringList UnitPickerSheet::shownLabels() const {
    // With a base unit each row shows a conversion label against it, without one just the unit's
    // name. The labels keep the order of shown_, which showList() relies on when it links a row to
    // its index.
    QStringList labels;
    for (const Unit& unit : shown_)
        labels << (base_ ? unitConversionLabel(unit, base_->id, base_->name) : unit.name);
    return labels;
}

void UnitPickerSheet::setUnits(QList<Unit> units) {
    // The conversion dialog calls this on each of its state changes, even on a keystroke in the
    // rate field. Stopping here when the list is the same avoids rebuilding all the rows each
    // time.
    if (units == units_) return;
    units_ = std::move(units);
    shown_ = filterPickerUnits(units_, base_, search_->text());
    showList();
}

void UnitPickerSheet::select(int row) {
    // Rows outside the list are ignored: with three units shown, 0 to 2 are accepted, while -1 and
    // 3 do nothing and leave the sheet open.
    if (row < 0 || row >= shown_.size()) return;
    if (onSelected_) onSelected_(shown_.at(row));
    emit selected();
}

void UnitPickerSheet::showList() {
    // takeAt hands over the layout item, which must be deleted here; the widget in it is separate.
    // deleteLater is used for the tile because a rebuild can be reached from a tile's own click
    // handler. The stretch at the end has no widget, hence the check.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    QWidget* holder = list_->parentWidget();
    const QStringList labels = shownLabels();
    // Each tile remembers its position in shown_, not the unit. This holds only while every change
    // to shown_ is followed by showList(), as it is in the search handler and in setUnits().
    for (int i = 0; i < labels.size(); ++i) list_->addWidget(new UnitTile(labels[i], [this, i] { select(i); }, holder));
    // The stretch takes up the spare height, so a short list stays at the top.
    list_->addStretch(1);
}

uikit::ModalOverlay* showUnitPickerSheet(QWidget* context, const QString& title, QList<Unit> units,
                                         std::optional<Unit> baseUnit, UnitPickerSheet::OnSelected onSelected,
                                         std::function<void()> onAdd) {
    // The sheet gets an empty add callback, because onAdd is tied to the addRequested signal
    // below, where the overlay can be closed first.
    auto* sheet = new UnitPickerSheet(title, std::move(units), std::move(baseUnit), std::move(onSelected), {});
    const QWidget* window = context ? context->window() : nullptr;
    // Takes 40 % of the window's width, but at least 360: a window of 1200 gives 480, one of 800
    // gives 320 and is raised to 360.
    sheet->setFixedWidth(qMax(360, int((window ? window->width() : 1200) * 0.4)));
    auto* overlay = uikit::openSheetOverlay(context, sheet, 300, 0.6, QStringLiteral("unitPickerOverlay"));
    QObject::connect(sheet, &UnitPickerSheet::selected, overlay, [overlay] { overlay->closeOverlay(); });
    QObject::connect(sheet, &UnitPickerSheet::addRequested, overlay, [overlay, onAdd = std::move(onAdd)] {
        overlay->closeOverlay();
        if (onAdd) onAdd();
    });
    return overlay;
}

// ---------------------------------------------------------------- conversion entry

UnitConversionEntryDialog::UnitConversionEntryDialog(std::unique_ptr<UnitConversionEntryCubit> cubit,
                                                     OpenPicker openPicker, QWidget* parent)
    : QFrame(parent),
      cubit_(this, std::move(cubit)),
      openPicker_(std::move(openPicker)) {
    // The primary unit is fixed by the cubit's state and only shown. The secondary unit is set
    // through the picker and the rate by typing; both go into the cubit as they change, so the
    // cubit holds the values that get saved.
    styleDialog(this, QStringLiteral("unitConversionEntryDialog"));
    const bool editing = cubit_->isEditMode();
    const UnitConversionEntryState& s = cubit_->state();
    stack_ = new QStackedLayout(this);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addLayout(titleRow(content, editing ? kUpdateConversionTitle : kAddConversionTitle,
                               "unitConversionEntryTitle", [this] { emit closeRequested(); }));

    uikit::LabeledTextField::Options primaryOptions;
    primaryOptions.initialValue = s.primaryUnit.name;
    primaryOptions.readOnly = true;
    primary_ = new uikit::LabeledTextField(kPrimaryUnit, primaryOptions, content);
    primary_->setObjectName(QStringLiteral("conversionPrimaryField"));
    primary_->setValidator([](const QString& text) -> uikit::ValidationResult {
        if (text.trimmed().isEmpty()) return uikit::tr2(kPrimaryRequired);
        return std::nullopt;
    });

    uikit::LabeledTextField::Options secondaryOptions;
    // When adding, the secondary unit and the rate start empty whatever the state holds, so the
    // user has to enter both. Only edit mode fills them in.
    secondaryOptions.initialValue = editing && s.secondaryUnit ? s.secondaryUnit->name : QString();
    secondaryOptions.readOnly = true;
    secondaryOptions.required = true;
    secondary_ = new uikit::LabeledTextField(kSecondaryUnit, secondaryOptions, content);
    secondary_->setObjectName(QStringLiteral("conversionSecondaryField"));
    auto* arrow = new QLabel(content);
    arrow->setPixmap(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onSurface, 20).pixmap(20, 20));
    secondary_->setSuffixWidget(arrow);
    secondary_->setOnTap([this] { openSecondaryPicker(); });
    secondary_->setValidator([](const QString& text) -> uikit::ValidationResult {
        if (text.trimmed().isEmpty()) return uikit::tr2(kSecondaryRequired);
        return std::nullopt;
    });

    uikit::LabeledTextField::Options rateOptions;
    rateOptions.initialValue = editing ? conversionRateFieldText(s.conversionRate) : QString();
    rateOptions.keyboard = uikit::KeyboardType::number;
    rateOptions.required = true;
    rate_ = new uikit::LabeledTextField(kConversionRate, rateOptions, content);
    rate_->setObjectName(QStringLiteral("conversionRateField"));
    rate_->setValidator([](const QString& text) -> uikit::ValidationResult { return conversionRateProblem(text); });

    auto* summaryTitle = new QLabel(content);
    summaryTitle->setFont(uikit::appFont(13, 600));
    uikit::bindText(summaryTitle, uikit::Tx{"Unit Conversion:", "ইউনিট রূপান্তর:"});
    summary_ = new QLabel(content);
    summary_->setObjectName(QStringLiteral("conversionSummary"));
    summary_->setWordWrap(true);

    column->addWidget(primary_);
    column->addWidget(secondary_);
    column->addWidget(rate_);
    column->addWidget(summaryTitle);
    column->addWidget(summary_);
    save_ = new uikit::PrimaryButton(editing ? kUpdate : kSave, [this] { submit(); }, content);
    save_->setObjectName(QStringLiteral("conversionSave"));
    column->addWidget(save_);
    // The order counts: render() shows index 0 for the form and index 1 for the progress view.
    stack_->addWidget(content);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    // Connected after the field got its starting value. Each edit updates the cubit, whose state
    // change redraws the summary line; errors show only once a submit has been tried.
    connect(rate_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        cubit_->setConversionRate(conversionRateOfText(text));
        if (cubit_->state().isSubmitted) rate_->validate();
    });
    connect(rate_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] { render(); });
    // The first call fills the summary before any state change. It must stay behind the creation
    // of stack_ and summary_, which render() uses.
    render();
}

void UnitConversionEntryDialog::keyPressEvent(QKeyEvent* event) {
    if (!uikit::closeOnEscape(event, [this] { emit closeRequested(); })) QFrame::keyPressEvent(event);
}

void UnitConversionEntryDialog::openSecondaryPicker() {
    if (!openPicker_) return;
    // The picker keeps the callback and could run it after this dialog is gone; the QPointer then
    // turns it into a no-op.
    QPointer<UnitConversionEntryDialog> self(this);
    openPicker_(this, cubit_->state().units, [self](const Unit& unit) {
        if (!self) return;
        self->secondary_->setText(unit.name);
        self->cubit_->chooseSecondaryUnit(unit);
        if (self->cubit_->state().isSubmitted) self->secondary_->validate();
    });
    // The units may still be on their way: the open sheet follows them (render()).
    picker_ = window()->findChild<UnitPickerSheet*>(QStringLiteral("unitPickerSheet"));
}

void UnitConversionEntryDialog::submit() {
    if (cubit_->state().status == UnitConversionEntryStatus::loading) return;
    // Marked before validating, so that even after a failed try the later edits of the rate and
    // choices of a unit are checked at once.
    cubit_->markSubmitted();
    const bool primaryValid = primary_->validate();
    const bool secondaryValid = secondary_->validate();
    const bool rateValid = rate_->validate();
    if (!primaryValid || !secondaryValid || !rateValid) return;
    // No values are passed on, unlike in UnitEntryDialog: the cubit already has the chosen unit
    // and the rate from the field handlers.
    if (cubit_->isEditMode())
        cubit_->editUnitConversion();
    else
        cubit_->addUnitConversion();
}

void UnitConversionEntryDialog::render() {
    const UnitConversionEntryState& s = cubit_->state();
    if (picker_) picker_->setUnits(s.units);
    stack_->setCurrentIndex(s.status == UnitConversionEntryStatus::loading ? 1 : 0);
    // For the units Box and Piece and a rate of 12 this reads "1 Box = 12 Piece", with both
    // numbers put through the screen formatters. "N/A" stands in until a secondary unit is chosen.
    // The text is set directly, so a language change has to come through render() too.
    summary_->setText(uikit::formatCountOnScreen(1) + QStringLiteral(" ") + s.primaryUnit.name + QStringLiteral(" = ") +
                      uikit::formatNumberOnScreen(s.conversionRate) + QStringLiteral(" ") +
                      (s.secondaryUnit ? s.secondaryUnit->name : QStringLiteral("N/A")));
}

uikit::ModalOverlay* showUnitConversionEntryDialog(const UnitConversionServices& services, const UnitAuthor& author,
                                                   const Unit& primaryUnit, std::optional<UnitConversion> conversion,
                                                   QWidget* context) {
    QPointer<QWidget> over(context);
    // Captures copies of the services and the author, since the picker may be opened long after
    // this function has returned and its reference parameters are no longer valid.
    auto openPicker = [services, author, over](QWidget* dialog, const QList<Unit>& units,
                                               UnitPickerSheet::OnSelected onSelected) {
        showUnitPickerSheet(dialog, uikit::tr2(kUnitTitle), units, std::nullopt, std::move(onSelected),
                            [services, author, over] {
                                // Opens over the original context and not over the conversion
                                // dialog. The unit repository is asked for only at this moment,
                                // and nothing happens if the context has gone.
                                if (over) showUnitEntryDialog(services.units(), author, std::nullopt, over);
                            });
    };
    auto* dialog = new UnitConversionEntryDialog(
        std::make_unique<UnitConversionEntryCubit>(services.conversions(), services.units(), author.businessId,
                                                   author.userId, author.canWrite, primaryUnit, std::move(conversion)),
        std::move(openPicker));
    auto* overlay = overlayFor(dialog, context, QStringLiteral("unitConversionEntryOverlay"));
    QObject::connect(dialog, &UnitConversionEntryDialog::closeRequested, overlay,
                     [overlay] { overlay->closeOverlay(); });
    followEntry(dialog->cubit(), overlay, context, UnitConversionEntryStatus::success,
                UnitConversionEntryStatus::failure);
    return overlay;
}

// ---------------------------------------------------------------- unit list

UnitListPage::UnitListPage(std::unique_ptr<UnitListCubit> cubit, core::MenuPermission permission,
                           UnitListActions actions, QWidget* parent)
    : CatalogueRecordsPage(Options{.title = kUnitTitle,
                                   .searchHint = kSearch,
                                   .columns = {kSn, kName, kShortName, kAction},
                                   .flexes = {1, 5, 5, 5},
                                   .onAdd = [this] { addUnit(); },
                                   .onSearch = [this](const QString& text) { cubit_->search(text); }},
                           std::move(cubit), permission, std::move(actions), parent) {
    // The 3 matches the position of kAction in the columns above, for which render() returns an
    // empty cell. If a column is added or moved, the headers, the flexes, this number and the
    // switch in render() must change together.
    startRendering(QStringLiteral("unitListPage"), QStringLiteral("unitTable"), 3,
                   [this](int row) { return rowActions(row); }, [this] { render(); }, true);
}

void UnitListPage::addUnit() { openNewEntry(); }

std::vector<uikit::RowActionItem> UnitListPage::rowActions(int row) const {
    // The actions hold a copy of the unit, so a click still concerns the unit the row was built
    // for, even if the list has changed in the meantime.
    return filledRowActions<UnitListPage>(row, [](uikit::RowActions& a, UnitListPage* self, const Unit& unit) {
        if (self->actions_.openDetails) a.onView = [self, unit] { self->actions_.openDetails(unit); };
        // Global units arrive with the synced data: they are never edited or deleted here.
        if (!unit.isGlobal) {
            a.onEdit = [self, unit] {
                if (self->actions_.openEntry) self->actions_.openEntry(unit, self);
            };
            a.onDelete = [self, unit] { self->confirmDelete(unit); };
        }
    });
}

void UnitListPage::confirmDelete(const Unit& unit) {
    // Checks for a global unit again although rowActions() offers no delete for one, because this
    // method is public and can be called without going through the row menu.
    confirmCatalogueDelete(this, permission_.isDelete && !unit.isGlobal, unit, unit.name,
                           catalogueDeleteText(unit.name), [this](const Unit& u) { cubit_->deleteItem(u); });
}

void UnitListPage::render() {
    // Returns the state before this change, which is kept for the toast at the end.
    const UnitListState before = showNewState();
    const UnitListState& s = cubit_->state();
    // During a search the count follows the hits, not the whole list: 3 matches among 40 units
    // count as 3.
    setCount(s.isSearching ? int(s.searchResults.size()) : int(s.items.size()));
    fillRows(
        s.shown(),
        [](const Unit& u, int row, int column) {
            switch (column) {
                case 0:
                    return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return uikit::TableCell{u.name};
                case 2:
                    return uikit::TableCell{u.shortName};
                default:
                    return uikit::TableCell{};
            }
        },
        s.isSearching);
    toastNewMessage(this, before.message, s.message, s.status == UnitListStatus::failure);
}

// ---------------------------------------------------------------- unit details

UnitDetailsPage::UnitDetailsPage(std::unique_ptr<UnitDetailsCubit> cubit, core::MenuPermission permission,
                                 UnitDetailsActions actions, QWidget* parent)
    : CatalogueRecordsPage(Options{.title = kConversionTitle,
                                   .searchHint = kSearch,
                                   .columns = {kSn, kConversions, kAction},
                                   .flexes = {1, 5, 5},
                                   .lookBack = true,
                                   .onAdd = [this] { addConversion(); },
                                   .onBack =
                                       [this] {
                                           if (actions_.back) actions_.back();
                                       }},
                           std::move(cubit), permission, std::move(actions), parent) {
    // The 2 is the position of kAction here, one less than on the unit list, as a conversion takes
    // a single text column.
    startRendering(QStringLiteral("unitDetailsPage"), QStringLiteral("unitConversionTable"), 2,
                   [this](int row) { return rowActions(row); }, [this] { render(); }, true);
}

void UnitDetailsPage::addConversion() { openNewEntry(); }

std::vector<uikit::RowActionItem> UnitDetailsPage::rowActions(int row) const {
    // Unlike units, conversions have no view action and no global kind to leave out, so edit and
    // delete are set for each row.
    return filledRowActions<UnitDetailsPage>(
        row, [](uikit::RowActions& a, UnitDetailsPage* self, const UnitConversion& conversion) {
            a.onEdit = [self, conversion] {
                if (self->actions_.openEntry) self->actions_.openEntry(conversion, self);
            };
            a.onDelete = [self, conversion] { self->confirmDelete(conversion); };
        });
}

void UnitDetailsPage::confirmDelete(const UnitConversion& conversion) {
    // A conversion has no name of its own, so its display text, the same as in the table, names it
    // in the delete question.
    const QString text = unitConversionText(conversion);
    confirmCatalogueDelete(this, permission_.isDelete, conversion, text, catalogueDeleteText(text),
                           [this](const UnitConversion& c) { cubit_->deleteItem(c); });
}

void UnitDetailsPage::render() {
    const UnitDetailsState before = showNewState();
    const UnitDetailsState& s = cubit_->state();
    setCount(int(s.conversions.size()));
    // This page has no search, so the full list is shown and the searching flag is fixed at false.
    // Row numbers start at 1: row 0 is shown as 1.
    fillRows(
        s.conversions,
        [](const UnitConversion& c, int row, int column) {
            if (column == 0) return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
            if (column == 1) return uikit::TableCell{unitConversionText(c)};
            return uikit::TableCell{};
        },
        false);
    toastNewMessage(this, before.message, s.message, s.status == UnitDetailsStatus::failure);
}

}  // namespace catalogue
