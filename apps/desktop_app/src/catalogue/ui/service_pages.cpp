/*
 * Builds three screens for services: a searchable table, a form that adds or changes one service,
 * and a page showing one service with its picture. Each page owns its cubit and draws from that
 * cubit's state in render(), while clicks and typing only call the cubit, whose stateChanged leads
 * back to render(). Opening an entry or closing a page is left to callbacks handed in by the
 * owner, which are tested before they are called. Deletes go through a confirmation dialog that
 * holds the page by QPointer. The constructors build their widgets or tables first and render once
 * at the end, because render() relies on them.
 */
#include "catalogue/ui/service_pages.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "catalogue/ui/service_pages_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace catalogue {
namespace {

using uikit::Tx;
using uikit::txSame;


// Reads the locale at the moment of the call, so a text made earlier keeps its old form until its
// page renders again.
QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

// Builds a caption over a value that wraps and can be selected for copying. The value is shown as
// given, so callers turn a possibly empty text into a placeholder first, as the details page does
// with textOrNA for code and note.
QWidget* labelled(const QString& label, const QString& value, const char* objectName, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new QLabel(label, box);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    auto* text = new QLabel(value, box);
    text->setObjectName(QString::fromLatin1(objectName));
    text->setFont(uikit::appFont(15, 600));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title);
    column->addWidget(text);
    return box;
}

// Gives the starting text of an amount field. Zero and negative amounts give an empty field, so a
// new service with cost 0 opens with nothing typed instead of a "0" the user must erase; 250 opens
// as formatted digits.
QString amountText(double value) { return value > 0 ? uikit::formatNumberForDisplay(value) : QString(); }

}  // namespace

// The position of a header is its column number in the switch of ServiceListPage::render(), from
// "SN" at 0 to "Action" at 6, so a column added or moved here must be changed there, in
// serviceTableFlexes() and in the 6 passed to startRendering.
std::vector<uikit::Tx> serviceTableHeaders() {
    return {txSame("SN"),
            txSame("Service Code"),
            Tx{"Name", "নাম"},
            txSame("Service cost"),
            txSame("Service charge"),
            Tx{"Total Price", "মোট দাম"},
            Tx{"Action", "অ্যাকশন"}};
}
// One weight per header, in the same order. They add up to 20, so the name column, with 4, has a
// fifth of the total.
std::vector<int> serviceTableFlexes() { return {1, 3, 4, 3, 3, 3, 3}; }

// ---------------------------------------------------------------- list

ServiceListPage::ServiceListPage(std::unique_ptr<ServiceListCubit> cubit, core::MenuPermission permission,
                                 ServiceListActions actions, QWidget* parent)
    : CatalogueRecordsPage(Options{.title = kTotalService,
                                   .searchHint = kSearchProducts,
                                   .columns = serviceTableHeaders(),
                                   .flexes = serviceTableFlexes(),
                                   // "Add New" only with the write right.
                                   .onAdd = permission.isWrite ? std::function<void()>([this] {
                                       // These lambdas capture `this` while the base is still
                                       // being constructed, so they may run only later, on a click
                                       // or a search, once actions_ and cubit_ have been filled.
                                       if (actions_.openEntry) actions_.openEntry(std::nullopt);
                                   })
                                                               : std::function<void()>(),
                                   .onSearch = [this](const QString& text) { cubit_->search(text); }},
                           std::move(cubit), permission, std::move(actions), parent) {
    // Called from the body and not from the base, since the callbacks use this class's own
    // rowActions() and render(). The 6 is the index of the "Action" header.
    startRendering(QStringLiteral("serviceListPage"), QStringLiteral("serviceTable"), 6,
                   [this](int row) { return rowActions(row); }, [this] { render(); }, true);
}

// Builds the buttons for one row. The lambdas hold a copy of the service, so a click acts on the
// record the row was built from even if the list has changed since.
std::vector<uikit::RowActionItem> ServiceListPage::rowActions(int row) const {
    return filledRowActions<ServiceListPage>(
        row, [](uikit::RowActions& a, ServiceListPage* self, const Service& service) {
            // View is offered only when the owner supplied openDetails; Edit below depends on the
            // write right instead and does nothing without openEntry.
            if (self->actions_.openDetails) a.onView = [self, service] { self->actions_.openDetails(service); };
            if (self->permission_.isWrite)
                a.onEdit = [self, service] {
                    if (self->actions_.openEntry) self->actions_.openEntry(service);
                };
            // Set without looking at the delete right here, because confirmDelete() tests it and
            // answers with the refusal.
            a.onDelete = [self, service] { self->confirmDelete(service); };
        });
}

// Deletes only after the user agrees. The right is tested before the dialog opens, so a user
// without it sees the refusal and not a question.
void ServiceListPage::confirmDelete(const Service& service) {
    if (!permission_.isDelete) return showCatalogueAccessRefused(this);
    // The answer comes later through a callback, and the page may be gone by then; the guarded
    // pointer turns null in that case and the delete is not sent.
    QPointer<ServiceListPage> self(this);
    uikit::showConfirmationDialog(
        uikit::ConfirmationDialog{catalogueDeleteText(uikit::textOrNA(service.name)),
                                  [self, service] {
                                      if (self) self->cubit_->deleteItem(service);
                                  }},
        this);
}

void ServiceListPage::render() {
    // Taken by value and before anything is drawn: the earlier message is needed at the end to
    // compare with the new one.
    const ServiceListState before = showNewState();
    const ServiceListState& s = cubit_->state();
    // Every service, also while a search shows fewer.
    setCount(int(s.items.size()));
    // Rows come from shown(), which a search narrows, while the count above uses the full list:
    // with 40 services and 3 matches the table has 3 rows and the count stays 40.
    fillRows(
        s.shown(),
        [](const Service& service, int row, int column) {
            switch (column) {
                case 0:
                    // Numbered by place in the table, starting at 1, so the number belongs to the
                    // row and not to the service and changes with a search.
                    return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return uikit::TableCell{uikit::textOrNA(service.code)};
                case 2:
                    return uikit::TableCell{service.name};
                case 3:
                    return uikit::TableCell{taka(service.cost)};
                case 4:
                case 5:
                    return uikit::TableCell{taka(service.charge)};
                default:
                    // The action column has no text of its own; its buttons come from
                    // rowActions().
                    return uikit::TableCell{};
            }
        },
        s.isSearching);
    // A refused delete is told, so the row that stays is explained.
    if (s.status == ServiceListStateStatus::failure)
        toastNewMessage(this, before.message, s.message, true);
}

// ---------------------------------------------------------------- entry

ServiceEntryPage::ServiceEntryPage(std::unique_ptr<ServiceEntryCubit> cubit, std::function<void()> done,
                                   QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      done_(std::move(done)),
      last_(cubit_->state()) {
    // last_ was initialised from cubit_, so cubit_ has to stay declared before it in the class.
    // Starting from the current state also means that the first render() finds no status change
    // and shows no message on opening.
    setObjectName(QStringLiteral("serviceEntryPage"));
    const ServiceEntryState& s = cubit_->state();
    const bool update = isUpdate();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* card = new uikit::AccentCard(uikit::AccentCard::Options{.innerSpacing = QMargins(24, 20, 24, 24)}, scroll);
    card->setObjectName(QStringLiteral("serviceEntryCard"));
    QVBoxLayout* column = card->contentLayout();
    column->setSpacing(14);
    auto* title = new QLabel(uikit::tr2(update ? kUpdateService : kAddNewService), card);
    title->setObjectName(QStringLiteral("serviceEntryTitle"));
    title->setFont(uikit::appFont(18, 600));
    column->addWidget(title);

    // Makes one form field with its starting text and object name. The starting text is set here,
    // before the textChanged connections below exist, so filling the form does not write back to
    // the cubit.
    auto field = [&](const Tx& label, const QString& initial, bool number, const char* name) {
        uikit::LabeledTextField::Options options;
        options.initialValue = initial;
        if (number) options.keyboard = uikit::KeyboardType::number;
        auto* f = new uikit::LabeledTextField(uikit::tr2(label), options, card);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    name_ = field(kServiceNameStar, s.name, false, "serviceNameField");
    code_ = field(kServiceCodeStar, s.code, false, "serviceCodeField");
    cost_ = field(kServiceCostStar, amountText(s.cost), true, "serviceCostField");
    charge_ = field(kServiceChargeStar, amountText(s.charge), true, "serviceChargeField");
    note_ = field(kNote, s.note, false, "serviceNoteField");
    // Four fields have a validator and the note has none, which is why the note is missing from
    // the loops that validate. A new required field needs a validator here and a place in both
    // loops.
    name_->setValidator(serviceNameProblem);
    code_->setValidator(serviceCodeProblem);
    cost_->setValidator(serviceCostProblem);
    charge_->setValidator(serviceChargeProblem);

    auto pair = [&](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        column->addLayout(row);
    };
    pair(name_, code_);
    pair(cost_, charge_);
    column->addWidget(note_);

    auto* caption = new QLabel(uikit::tr2(kServiceAttachmentOptional), card);
    caption->setFont(uikit::appFont(14, 600));
    column->addWidget(caption);
    auto* pictureHolder = new QWidget(card);
    pictureHolder->setFixedSize(150, 150);
    // Holds two pages of the same size: the button for choosing a picture and the chosen picture.
    // render() switches between them by index.
    picture_ = new QStackedLayout(pictureHolder);
    pick_ = new QToolButton(pictureHolder);
    pick_->setObjectName(QStringLiteral("servicePictureAdd"));
    pick_->setFixedSize(150, 150);
    pick_->setIcon(uikit::kitIcon(uikit::KitIcon::image, uikit::colors::secondaryText, 40));
    pick_->setIconSize(QSize(40, 40));
    pick_->setStyleSheet(QStringLiteral("QToolButton { border: 1px dashed %1; border-radius: 12px; background: %2; }")
                             .arg(uikit::css(uikit::colors::secondaryText), uikit::css(uikit::colors::paleGrey)));
    auto* shown = new QWidget(pictureHolder);
    preview_ = new QLabel(shown);
    preview_->setObjectName(QStringLiteral("servicePicture"));
    preview_->setGeometry(0, 0, 150, 150);
    preview_->setScaledContents(false);
    auto* remove = new QToolButton(shown);
    remove->setObjectName(QStringLiteral("servicePictureRemove"));
    remove->setIcon(uikit::kitIcon(uikit::KitIcon::close, Qt::white, 16));
    remove->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border-radius: 12px; }").arg(uikit::css(uikit::colors::errorRed)));
    // Placed by hand, as the parent has no layout: 122 + 24 = 146 leaves 4 pixels to the right
    // edge of the 150 wide picture, matching the 4 at the top. It is created after the preview
    // label and so lies above it.
    remove->setGeometry(122, 4, 24, 24);
    // The order matters: render() uses index 0 for the choosing button and index 1 for the
    // picture.
    picture_->addWidget(pick_);
    picture_->addWidget(shown);
    column->addWidget(pictureHolder);

    save_ = new uikit::PrimaryButton(uikit::tr2(update ? kUpdateService : kSaveService),
                                     [this] { submitServiceForm(); }, card);
    save_->setObjectName(QStringLiteral("serviceSave"));
    save_->setFixedSize(250, 50);
    column->addWidget(save_);
    column->addStretch(1);
    scroll->setWidget(card);
    outer->addWidget(scroll);

    // Typing goes straight into the cubit, one field per handler. The resulting render() never
    // writes to the text fields, so there is no loop and the cursor stays where it is.
    connect(name_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_->updateServiceFields({.name = t}); });
    connect(code_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_->updateServiceFields({.code = t}); });
    connect(note_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& t) { cubit_->updateServiceFields({.note = t}); });
    // Only text that parses as an amount reaches the cubit; for other text the cubit keeps the
    // last amount it was given. What is visible in the field is judged by the validator when the
    // form is submitted.
    connect(cost_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (auto v = uikit::parseAmountText(t, 2)) cubit_->updateServiceFields({.cost = *v});
    });
    connect(charge_, &uikit::LabeledTextField::textChanged, this, [this](const QString& t) {
        if (auto v = uikit::parseAmountText(t, 2)) cubit_->updateServiceFields({.charge = *v});
    });
    for (auto* f : {name_, code_, cost_, charge_})
        connect(f, &uikit::LabeledTextField::textChanged, this, [this, f] {
            // Stays quiet until a submit has failed and enableFormAutovalidate() was called, so a
            // user filling in a fresh form is not shown errors while still typing. Afterwards a
            // changed field is checked again at once.
            if (cubit_->state().validationMode == ServiceValidationMode::always) f->validate();
        });
    connect(pick_, &QToolButton::clicked, this, [this] { cubit_->pickServiceImage(); });
    connect(remove, &QToolButton::clicked, this, [this] { cubit_->removeServiceImage(); });
    // Reports only later changes, so the direct render() below is needed to set the button and
    // picture for the state the page opens with.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Saves when the four checked fields pass, otherwise turns on checking while typing. The values
// are not passed along, because the cubit already has them from the textChanged handlers.
void ServiceEntryPage::submitServiceForm() {
    // render() disables the button during a save; this test also stops a call that arrives by
    // another way, so one save cannot start on top of another.
    if (cubit_->state().status == ServiceEntryStateStatus::loading) return;
    bool valid = true;
    // validate() stands on the left of && so that it runs for every field. The other way round,
    // the first problem would end the checks, and with both name and charge empty only the name
    // would show its error.
    for (auto* f : {name_, code_, cost_, charge_}) valid = f->validate() && valid;
    if (valid)
        cubit_->saveService(isUpdate());
    else
        cubit_->enableFormAutovalidate();
}

void ServiceEntryPage::render() {
    const ServiceEntryState& s = cubit_->state();
    // Stores the new state and keeps the old one in one step, before any message or callback, so a
    // render() started from those would compare with the current state and not repeat the message.
    const ServiceEntryState before = std::exchange(last_, s);
    save_->setEnabled(s.status != ServiceEntryStateStatus::loading);
    if (s.imagePath.isEmpty()) {
        picture_->setCurrentIndex(0);
    } else {
        const QPixmap picture(s.imagePath);
        // Scales until the picture covers the square, then keeps the top left part: 400 x 300
        // becomes 200 x 150 and loses 50 pixels on the right. A file that cannot be loaded gives
        // an empty preview, but the remove button is still there to clear the path.
        preview_->setPixmap(picture.isNull() ? QPixmap()
                                             : picture.scaled(150, 150, Qt::KeepAspectRatioByExpanding,
                                                              Qt::SmoothTransformation)
                                                   .copy(0, 0, 150, 150));
        picture_->setCurrentIndex(1);
    }
    // Tied to a change of status, because typing after a failure also changes the state while
    // status and message stay the same, and would otherwise show the message again with each
    // letter.
    if (before.status != s.status && !s.message.isEmpty()) {
        toastNewMessage(window(), QString(), s.message, s.status == ServiceEntryStateStatus::failure);
        // Runs last, since the owner may close the page in it and nothing here touches the page
        // afterwards. It sits inside the message test, so a success must carry a message for done_
        // to be called.
        if (s.status == ServiceEntryStateStatus::success && done_) done_();
    }
}

// ---------------------------------------------------------------- details

ServiceDetailsPage::ServiceDetailsPage(std::unique_ptr<ServiceDetailsCubit> cubit, core::MenuPermission permission,
                                       AttachmentPathOf pathOf, ServiceDetailsActions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      pathOf_(std::move(pathOf)),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("serviceDetailsPage"));
    // render() picks the page by the order of adding: 0 is the progress view, 1 the view for no
    // record, 2 the card.
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    stack_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, this));
    card_ = new QWidget(this);
    stack_->addWidget(card_);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The card's texts are translated when it is built, so a change of language needs it built
    // again even though the state is the same.
    uikit::onLanguageChanged(this, [this] { render(); });
    render();
}

// Chooses one of the three stacked pages and, when there is a service, rebuilds the whole card
// from it. While loading or without a service it returns early and leaves the old card in place,
// hidden.
void ServiceDetailsPage::render() {
    const ServiceDetailsState& s = cubit_->state();
    if (s.status == ServiceDetailsStatus::loading) return stack_->setCurrentIndex(0);
    if (!s.service) return stack_->setCurrentIndex(1);
    const Service& service = *s.service;
    // The old layout has to go first, as a widget accepts no second one while it has a layout.
    // Deleting a layout leaves its widgets alive, so they are deleted next.
    delete card_->layout();
    // Direct children only: they delete their own children, and a list that also held the nested
    // ones would delete those twice.
    qDeleteAll(card_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* outer = new QVBoxLayout(card_);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* card = new uikit::AccentCard(uikit::AccentCard::Options{.innerSpacing = QMargins(24, 20, 24, 24)}, card_);
    card->setObjectName(QStringLiteral("serviceDetailsCard"));
    QVBoxLayout* column = card->contentLayout();
    column->setSpacing(16);
    auto* title = new QLabel(uikit::tr2(kServiceDetails), card);
    title->setFont(uikit::appFont(18, 600));
    column->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(16);
    grid->addWidget(labelled(uikit::tr2(kServiceName), service.name, "serviceDetailsName", card), 0, 0);
    grid->addWidget(labelled(uikit::tr2(kServiceCode), uikit::textOrNA(service.code), "serviceDetailsCode", card),
                    1, 0);
    grid->addWidget(labelled(uikit::tr2(kServiceCost), taka(service.cost), "serviceDetailsCost", card), 0, 1);
    grid->addWidget(labelled(uikit::tr2(kServiceCharge), taka(service.charge), "serviceDetailsCharge", card), 1, 1);
    column->addLayout(grid);
    column->addWidget(labelled(uikit::tr2(kNote), uikit::textOrNA(service.note), "serviceDetailsNote", card));
    // A service without a picture gives an empty path here, and the card then has no preview at
    // all instead of an empty frame.
    const QString picture = serviceImagePath(service, pathOf_).value_or(QString());
    if (!picture.isEmpty()) {
        auto* preview = core::previewedAttachment(uikit::AttachmentPreview::Callbacks{}, card);
        preview->setObjectName(QStringLiteral("serviceDetailsAttachment"));
        preview->setPath(picture);
        column->addWidget(preview);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // The buttons these pointed to were just deleted with the old card. They are cleared first so
    // that, without the matching right, they stay null and do not point to a deleted button.
    edit_ = nullptr;
    delete_ = nullptr;
    if (permission_.isWrite) {
        // Capturing `service` copies the record although it is a reference here, so the click does
        // not depend on the cubit's state still holding it.
        auto* edit = new uikit::PrimaryButton(kEdit, [this, service] {
            if (actions_.openEntry) actions_.openEntry(service);
        }, card);
        edit->setObjectName(QStringLiteral("serviceDetailsEdit"));
        edit->setFixedSize(150, 60);
        buttons->addWidget(edit);
        edit_ = edit;
    }
    if (permission_.isDelete) {
        auto* remove = new uikit::PrimaryButton(kDelete, [this] { confirmDelete(); }, card);
        remove->setObjectName(QStringLiteral("serviceDetailsDelete"));
        remove->setColour(uikit::colors::errorRed);
        remove->setFixedSize(150, 60);
        buttons->addWidget(remove);
        delete_ = remove;
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    outer->addWidget(card);
    // Shown only after the card is complete, so the switch never reveals a half built one.
    stack_->setCurrentIndex(2);
}

// Asks first, then deletes, reports a failure and closes the page. The delete button exists only
// with the delete right; the test here holds for any other caller too.
void ServiceDetailsPage::confirmDelete() {
    if (!permission_.isDelete) return showCatalogueAccessRefused(this);
    QPointer<ServiceDetailsPage> self(this);
    uikit::showConfirmationDialog(uikit::ConfirmationDialog{uikit::tr2(kServiceDeleteQuestion),
                                                            [self] {
                                                                // The page may have been destroyed while the
                                                                // question was open, in which case there is nothing
                                                                // left to delete through or to close.
                                                                if (!self) return;
                                                                self->cubit_->deleteCurrentService();
                                                                // Read directly after the call, so a failure is
                                                                // reported only if the cubit has already put it in
                                                                // its state when deleteCurrentService() returns.
                                                                const ServiceDetailsState& s = self->cubit_->state();
                                                                if (s.status == ServiceDetailsStatus::failure)
                                                                    toastNewMessage(self->window(), QString(),
                                                                                    s.message, true);
                                                                // Closed whatever the outcome.
                                                                if (self && self->actions_.close) self->actions_.close();
                                                            }},
                                  this);
}

}  // namespace catalogue
