/*
 * Asks for a catalogue entry's name, checks it and hands it on; it does not save anything itself.
 * The typed text passes through `message`, which yields an error or nothing, and `submit` emits
 * saveRequested once the field is valid. Whoever listens does the saving and can switch between
 * form and progress view with `setBusy`. Closing is likewise only requested by signal, and
 * showCatalogueEntryOverlay connects that request to the overlay.
 */
#include "catalogue/ui/catalogue_entry_dialog.h"

#include "uikit/buttons.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/screen_blocks.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace catalogue {
namespace {

using uikit::Tx;

constexpr Tx kSave{"Save", "সেভ"};
constexpr Tx kUpdate{"Update", "আপডেট"};
constexpr Tx kClose{"Close", "বন্ধ করুন"};

}  // namespace

CatalogueEntryDialog::CatalogueEntryDialog(Options options, QWidget* parent)
    : QFrame(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("catalogueEntryDialog"));
    // By type, not by name: each kind of entry dialog gives itself its own object name.
    setStyleSheet(QStringLiteral("catalogue--CatalogueEntryDialog { background: white; border-radius: 12px; }"));
    stack_ = new QStackedLayout(this);

    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(form);
    title_->setObjectName(QStringLiteral("catalogueEntryTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    title_->setFont(uikit::appFont(16, 600));
    uikit::bindText(title_, options_.title);
    auto* close = new QToolButton(form);
    close->setObjectName(QStringLiteral("catalogueEntryClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::onSurface, 20));
    close->setAutoRaise(true);
    uikit::bindToolTip(close, kClose);
    // Offsets the close button on the other side, so the centred title stays near the middle of
    // the dialog.
    titleRow->addSpacing(28);
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    uikit::LabeledTextField::Options field;
    // An edited entry with an empty name can show the textOrNA placeholder here; a new entry
    // starts with an empty field.
    field.initialValue = options_.editedName && options_.emptyEditedNameShowsNA ? uikit::textOrNA(*options_.editedName)
                                                                                 : options_.editedName.value_or(QString());
    field.autofocus = true;
    field.required = options_.requiredMark;
    name_ = new uikit::LabeledTextField(options_.nameLabel, field, form);
    name_->setObjectName(QStringLiteral("catalogueNameField"));
    name_->setValidator([this](const QString& text) { return message(text); });
    column->addWidget(name_);

    // Without a label the field is not created, and setSecondText and showSecondField then do
    // nothing.
    if (options_.secondLabel) {
        uikit::LabeledTextField::Options readOnly;
        readOnly.enabled = false;
        readOnly.readOnly = true;
        second_ = new uikit::LabeledTextField(*options_.secondLabel, readOnly, form);
        second_->setObjectName(QStringLiteral("catalogueSecondField"));
        column->addWidget(second_);
    }

    // The caller's own button text wins; otherwise it is Update when editing and Save when adding.
    save_ = new uikit::PrimaryButton(options_.buttonText ? *options_.buttonText : isEditMode() ? kUpdate : kSave, [this] { submit(); }, form);
    save_->setObjectName(QStringLiteral("catalogueEntrySave"));
    column->addWidget(save_);
    // The order of these two calls fixes the indexes `setBusy` uses: 0 is the form, 1 the progress
    // view.
    stack_->addWidget(form);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    // While this flag is false, typing shows no error. It starts true for `always`, turns true at
    // the first edit for `onInteraction`, and in every mode turns true at the first submit.
    validating_ = options_.validation == NameValidation::always;
    connect(close, &QToolButton::clicked, this, &CatalogueEntryDialog::closeRequested);
    // Connected after the field was given its initial value, so filling that in does not count as
    // an interaction.
    connect(name_, &uikit::LabeledTextField::textChanged, this, [this] {
        if (options_.validation == NameValidation::onInteraction) validating_ = true;
        if (validating_) name_->validate();
    });
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    // An error already on display was written in the old language, so it is made again.
    uikit::onLanguageChanged(this, [this] {
        if (validating_) name_->validate();
    });
    // In `always` mode this runs a custom `check` before a derived class has built its own
    // members, so such a check must not depend on them.
    if (validating_) name_->validate();
}

// A custom `check` replaces the built-in one entirely: existing names, edited name and both
// message options are then not consulted.
std::optional<QString> CatalogueEntryDialog::message(const QString& value) const {
    if (options_.check) return options_.check(value);
    switch (checkCatalogueName(value, options_.existingNames, options_.editedName)) {
        case CatalogueNameProblem::empty:
            return uikit::tr2(options_.requiredMessage);
        case CatalogueNameProblem::duplicate:
            return uikit::tr2(options_.existsMessage);
        case CatalogueNameProblem::none:
            break;
    }
    return std::nullopt;
}

void CatalogueEntryDialog::setTitle(Tx title) { uikit::bindText(title_, title); }

void CatalogueEntryDialog::setNameLabel(Tx label) { name_->setLabel(label); }

void CatalogueEntryDialog::setSecondText(const QString& text) {
    if (second_) second_->setText(text);
}

void CatalogueEntryDialog::showSecondField(bool shown) {
    if (second_) second_->setVisible(shown);
}

void CatalogueEntryDialog::setBusy(bool busy) {
    busy_ = busy;
    stack_->setCurrentIndex(busy ? 1 : 0);
}

// Escape asks to close just as the close button does; other keys go on to QFrame.
void CatalogueEntryDialog::keyPressEvent(QKeyEvent* event) {
    if (!uikit::closeOnEscape(event, [this] { emit closeRequested(); })) QFrame::keyPressEvent(event);
}

void CatalogueEntryDialog::submit() {
    // A second press while a save runs does nothing.
    if (busy_) return;
    // Set before validating, so that after a refused submit each further edit updates the error.
    validating_ = true;
    if (!name_->validate()) return;
    // Listeners get the name without outer spaces: "  Soap " is sent as "Soap".
    emit saveRequested(name_->text().trimmed());
}

uikit::ModalOverlay* showCatalogueEntryOverlay(CatalogueEntryDialog* dialog, QWidget* context) {
    // The dialog takes a fifth of the window on desktop and two fifths otherwise, but at least
    // 300: a desktop window of 1920 gives 384, while 1280 would give 256 and is raised to 300.
    // Without a context the window counts as 1200 wide. The width is set once and does not follow
    // later resizing.
    const double share = uikit::layoutTypeOf(context) == uikit::LayoutType::desktop ? 0.2 : 0.4;
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    dialog->setFixedWidth(qMax(300, int(windowWidth * share)));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    overlay->setObjectName(QStringLiteral("catalogueEntryOverlay"));
    // The dialog only emits the request; this connection is what makes the close button and Escape
    // close the overlay.
    QObject::connect(dialog, &CatalogueEntryDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace catalogue
