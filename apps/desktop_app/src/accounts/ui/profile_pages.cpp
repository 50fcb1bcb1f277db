/*
 * Shows and edits the user and business profiles, changes the PIN and lists referrals. Each page
 * owns a cubit and renders by comparing the state shown before with the new one, so forms are
 * filled, lists rebuilt and messages shown when something changed. The two profile pages share
 * their building blocks: a stack with a read-only view and a form, inputs looked up by field, and
 * followProfile, which ties the cubit to the page. Edits go to the cubit as they are typed, so
 * saving needs no collecting of texts.
 */
#include "accounts/ui/profile_pages.h"

#include "accounts/ui/profile_texts.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/labels.h"
#include "uikit/number_format.h"
#include "uikit/phone_field.h"
#include "uikit/pin_pad.h"
#include "uikit/small_views.h"
#include "uikit/state_rendering.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

namespace accounts {
namespace pt = profile_texts;
namespace {

// Pictures for when there is neither a stored nor a picked one: the user's view, the user's form,
// and both faces of the business page.
const QString kUserPlaceholder = QStringLiteral("assets/images/user_1.jpg");
const QString kFormPlaceholder = QStringLiteral("assets/images/background.png");
const QString kShopPlaceholder = QStringLiteral("assets/images/shop_1.jpg");

// Taking an item out of a layout passes its ownership here, so it is deleted at once. Its widget
// goes later, because a rebuild can be started by a signal from that same widget, such as its edit
// button. Widgets inside nested layouts are not reached, so the callers put widgets and stretches
// directly into the layouts they clear.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

// A scrolling column inside the page.
QWidget* scrolling(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Lets the content follow the width of the page; without it the content would keep its own
    // size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

uikit::LabeledTextField* textField(const QString& label, QWidget* parent, bool readOnly = false, int maxLines = 1) {
    uikit::LabeledTextField::Options options;
    options.readOnly = readOnly;
    options.maxLines = maxLines;
    return new uikit::LabeledTextField(label, options, parent);
}

QString textOf(const std::optional<QString>& value) { return value.value_or(QString()); }

// A message counts as new when the one before was empty. Going from empty to "saved" shows a
// toast, while going straight from one text to another shows none, so the state has to pass
// through an empty message in between.
void toastWhenNew(const QString& before, const QString& now, bool failure, QWidget* context) {
    if (!before.isEmpty() || now.isEmpty()) return;
    uikit::showStatusToast(context, now, std::nullopt,
                           failure ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::success);
}

QWidget* loading(QWidget* parent) {
    return new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), parent);
}

// The profile pages' two faces in one stack: the scrolling view, then the form column whose header,
// progress and fields the page fills before finishProfileForm.
struct ProfileStack {
    QStackedWidget* pages;
    QWidget* view;
    QVBoxLayout* viewLayout;
    QWidget* formColumn;
    QVBoxLayout* formLayout;
    // A layout of its own inside the form column, so that rebuilding the header can empty it
    // without touching the progress and the fields below.
    QVBoxLayout* formHeader;
    QWidget* progress;
    QWidget* fields;
    QVBoxLayout* fieldsLayout;
    // What the page keeps: its stack, view, view column, form header, progress and fields.
    auto faces() const { return std::make_tuple(pages, view, viewLayout, formHeader, progress, fields); }
};

// Builds the view completely but the form just halfway: the form column is not in the stack yet
// and the fields are not in its layout. The page adds its inputs to fieldsLayout and then has to
// call finishProfileForm.
ProfileStack profileStack(QWidget* page) {
    ProfileStack s;
    auto* layout = new QVBoxLayout(page);
    s.pages = new QStackedWidget(page);
    layout->addWidget(s.pages);

    auto* viewColumn = new QWidget;
    s.viewLayout = new QVBoxLayout(viewColumn);
    // The stack's page is the scroll area, not the column inside it, so the scroll area is what is
    // kept for switching faces.
    s.view = scrolling(viewColumn, s.pages);
    s.pages->addWidget(s.view);

    s.formColumn = new QWidget;
    s.formLayout = new QVBoxLayout(s.formColumn);
    s.formHeader = new QVBoxLayout;
    s.formLayout->addLayout(s.formHeader);
    s.progress = loading(s.formColumn);
    s.formLayout->addWidget(s.progress);
    s.fields = new QWidget(s.formColumn);
    s.fieldsLayout = new QVBoxLayout(s.fields);
    return s;
}

// The form's save button named `saveName` under the fields, then the form's scrolling page.
QWidget* finishProfileForm(const ProfileStack& s, const char* saveName, std::function<void()> save) {
    auto* saveButton = new uikit::PrimaryButton(pt::save, std::move(save), s.fields);
    saveButton->setObjectName(saveName);
    saveButton->setFixedHeight(48);
    s.fieldsLayout->addWidget(saveButton);
    // The fields come after the header and the progress, which profileStack already placed. Since
    // showProfileFace shows either the progress or the fields, the two take turns in the same
    // spot.
    s.formLayout->addWidget(s.fields);
    s.formLayout->addStretch();
    QWidget* form = scrolling(s.formColumn, s.pages);
    s.pages->addWidget(form);
    // The scroll area is returned because it is the widget the stack knows; the page keeps it as
    // its form.
    return form;
}

template <typename Field>
uikit::LabeledTextField* inputOf(const std::vector<std::pair<Field, uikit::LabeledTextField*>>& inputs, Field which) {
    for (const auto& [f, input] : inputs)
        if (f == which) return input;
    // No input was made for this field. The callers here use the result without a test, so a field
    // added to a value list also needs its input in the constructor.
    return nullptr;
}

// The form while editing (its progress instead of its fields while busy), else the view.
void showProfileFace(QStackedWidget* pages, QWidget* view, QWidget* form, QWidget* progress, QWidget* fields,
                     bool editing, bool busy) {
    // The face follows `editing` alone. `busy` changes just the form's inside, so a load that runs
    // while the view is open leaves the view as it is.
    pages->setCurrentWidget(editing ? form : view);
    progress->setVisible(busy);
    fields->setVisible(!busy);
}

// Renders each new state against the one shown before, and rebuilds the view and the form's header
// now and whenever the language changes.
template <typename Page, typename Cubit, typename State>
void followProfile(Page* page, Cubit* cubit, State& shown, void (Page::*render)(const State&, const State&),
                   void (Page::*rebuildView)(const State&), void (Page::*rebuildFormHeader)(const State&)) {
    // `shown` is captured by reference and has to live as long as the page, which holds as the
    // pages pass their own member. The page is also the connection's context, so the connection
    // ends with it.
    QObject::connect(cubit, &core::CubitBase::stateChanged, page, [page, cubit, &shown, render] {
        // The old state is copied before it is overwritten, and `shown` is updated before
        // rendering. If render() itself changes the cubit, the inner render then compares with the
        // state that caused it and does not see the same change again. As render() gets `shown` by
        // reference, its remaining lines read the newer state after such an inner change.
        const State previous = shown;
        shown = cubit->state();
        (page->*render)(previous, shown);
    });
    const auto rebuild = [page, &shown, rebuildView, rebuildFormHeader] {
        (page->*rebuildView)(shown);
        (page->*rebuildFormHeader)(shown);
    };
    // The first build is made by hand: the render that follows gets the same state twice and so
    // finds no difference that would trigger a rebuild.
    rebuild();
    (page->*render)(shown, shown);
    // The rows and headers hold texts translated when they were built, so a new language needs
    // them built again from the state now shown.
    uikit::onLanguageChanged(page, rebuild);
}

// Shows each value in its field, clearing the field's error.
template <typename Field, size_t N>
void fillInputs(const std::vector<std::pair<Field, uikit::LabeledTextField*>>& inputs,
                const std::pair<Field, QString> (&values)[N]) {
    for (const auto& [f, value] : values) {
        uikit::LabeledTextField* input = inputOf(inputs, f);
        // An equal text is left alone, which spares the field a pointless rewrite.
        if (input->text() != value) input->setText(value);
        // Has to follow setText: a business field may validate itself when its text changes, and
        // an error raised that way must not greet the user on opening the form.
        input->clearError();
    }
}

// The form's header: the picked picture, else the stored one, with the camera that picks another.
void rebuildPictureHeader(QVBoxLayout* formHeader, uikit::Tx title, const QString& placeholder, const QString& picked,
                          const QString& stored, const PicturePath& picturePath, std::function<void()> onCamera) {
    clearLayout(formHeader);
    uikit::ImagePickerBox::Options header;
    header.title = uikit::tr2(title);
    header.placeholder = placeholder;
    // A picked picture wins over the stored one. With nothing picked and "a.png" stored, the path
    // is picturePath("a.png"); with nothing stored, or no picturePath function, it stays empty and
    // the placeholder is what remains.
    header.imagePath = !picked.isEmpty() ? picked : stored.isEmpty() || !picturePath ? QString() : picturePath(stored);
    header.showCamera = true;
    header.onCameraTap = std::move(onCamera);
    formHeader->addWidget(new uikit::ImagePickerBox(header));
}

}  // namespace

// ---- User profile ----

UserProfilePage::UserProfilePage(std::unique_ptr<UserProfileCubit> cubit, PicturePath picturePath, QWidget* parent)
    : ProfilePage(std::move(cubit), std::move(picturePath), parent) {
    const ProfileStack stack = profileStack(this);
    // The values are matched by position. Several of them are plain QWidget pointers, so swapping
    // two here or in faces() would still compile and show the wrong part.
    std::tie(pages_, view_, viewLayout_, formHeader_, progress_, fields_) = stack.faces();
    QVBoxLayout* fieldsLayout = stack.fieldsLayout;
    const std::pair<UserProfileField, QString> specs[] = {
        {UserProfileField::name, uikit::tr2(pt::yourName)},
        {UserProfileField::mobile, uikit::tr2(pt::yourMobileNumber)},
        {UserProfileField::billingAddress, pt::billingLabel(pt::address)},
        {UserProfileField::billingPhone, pt::billingLabel(pt::mobileNumber)},
        {UserProfileField::city, uikit::tr2(pt::city)},
        {UserProfileField::postalCode, uikit::tr2(pt::postalCode)},
        {UserProfileField::country, uikit::tr2(pt::country)},
    };
    for (const auto& [which, label] : specs) {
        // The mobile number is shown in the form but cannot be edited there.
        auto* input = textField(label, fields_, which == UserProfileField::mobile);
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const UserProfileField f = which;
        connect(input, &uikit::LabeledTextField::textChanged, this,
                [this, f](const QString& text) { cubit_->updateUserProfileField(f, text); });
        fieldsLayout->addWidget(input);
        inputs_.emplace_back(which, input);
    }
    // The name is the one field of this form with a validator, which is why save() checks just
    // that field.
    field(UserProfileField::name)->setValidator([](const QString& text) { return userNameValidator(text); });
    // Has to come before followProfile, whose first render already switches between the view and
    // this form.
    form_ = finishProfileForm(stack, "userProfileSave", [this] { save(); });

    followProfile(this, cubit_.get(), shown_, &UserProfilePage::render, &UserProfilePage::rebuildView,
                  &UserProfilePage::rebuildFormHeader);
}

uikit::LabeledTextField* UserProfilePage::field(UserProfileField which) const { return inputOf(inputs_, which); }

void UserProfilePage::rebuildView(const UserProfileState& now) {
    clearLayout(viewLayout_);
    const UserAccount& u = now.user;
    uikit::ImagePickerBox::Options header;
    header.title = uikit::tr2(pt::userProfile);
    header.placeholder = kUserPlaceholder;
    // Without a stored image or a function to resolve it the path is empty, so the picture path is
    // never asked for an empty name.
    header.imagePath = u.image.isEmpty() || !picturePath_ ? QString() : picturePath_(u.image);
    // An empty account means the user has not arrived yet, and there is nothing to edit until
    // then.
    header.showEdit = !userAccountIsEmpty(u);
    header.onEdit = [this] { cubit_->toggleUserProfileEditing(); };
    auto* box = new uikit::ImagePickerBox(header);
    // The former button goes away with the former header box, so the pointer is renewed on each
    // rebuild.
    edit_ = box->editButton();
    viewLayout_->addWidget(box);
    viewLayout_->addWidget(uikit::kitDivider());
    const std::pair<QString, QString> rows[] = {
        {uikit::tr2(pt::name), textOf(u.userName)},
        {uikit::tr2(pt::mobileNumber), uikit::localPhoneText(u.userPhone)},
        {pt::billingLabel(pt::address), textOf(u.billingAddress)},
        {pt::billingLabel(pt::mobileNumber), uikit::localPhoneText(textOf(u.billingPhone))},
        {uikit::tr2(pt::city), textOf(u.city)},
        {uikit::tr2(pt::postalCode), textOf(u.postalCode)},
        {uikit::tr2(pt::country), textOf(u.country)},
        {uikit::tr2(pt::referralCode), u.ownReferralCode},
    };
    for (const auto& [label, value] : rows) viewLayout_->addWidget(uikit::labelValueRow(label, value));
    auto* deleteButton = new uikit::PrimaryButton(pt::deleteAccount, [] {});
    deleteButton->setColour(uikit::colors::alertRed);
    viewLayout_->addWidget(deleteButton);
    viewLayout_->addStretch();
}

void UserProfilePage::rebuildFormHeader(const UserProfileState& now) {
    rebuildPictureHeader(formHeader_, pt::updateUserProfile, kFormPlaceholder, now.pickedImagePath, now.user.image,
                         picturePath_, [this] { cubit_->pickUserPhoto(); });
}

// Copies the cubit's draft values, not the stored account, into the inputs. The value list has to
// stay within the fields that the constructor made inputs for.
void UserProfilePage::fillForm(const UserProfileState& now) {
    const std::pair<UserProfileField, QString> values[] = {{UserProfileField::name, now.name},
                                                           {UserProfileField::mobile, now.mobile},
                                                           {UserProfileField::billingAddress, now.billingAddress},
                                                           {UserProfileField::billingPhone, now.billingPhone},
                                                           {UserProfileField::city, now.city},
                                                           {UserProfileField::postalCode, now.postalCode},
                                                           {UserProfileField::country, now.country}};
    fillInputs(inputs_, values);
}

void UserProfilePage::save() {
    // A refused name stops here, with the form left open and nothing sent to the cubit.
    if (!field(UserProfileField::name)->validate()) return;
    cubit_->saveUserProfile();
}

void UserProfilePage::render(const UserProfileState& previous, const UserProfileState& now) {
    // Filled just on entering the form. Doing it on later states would write over the inputs while
    // the user types, as each edit changes the state too.
    if (!previous.editing && now.editing) fillForm(now);
    showProfileFace(pages_, view_, form_, progress_, fields_, now.editing, now.status == UserProfileStatus::loading);
    if (previous.user != now.user) rebuildView(now);
    // The header depends on the account's stored picture and on the picked one, so it is rebuilt
    // for either, while picking a picture leaves the view alone.
    if (previous.user != now.user || previous.pickedImagePath != now.pickedImagePath) rebuildFormHeader(now);
    // A finished save closes the form by flipping `editing` back. It is tied to the moment the
    // status turns to success, since flipping again on a later state would reopen the form.
    if (previous.status != UserProfileStatus::success && now.status == UserProfileStatus::success)
        cubit_->toggleUserProfileEditing();
    toastWhenNew(previous.message, now.message, now.status == UserProfileStatus::failure, this);
}

// ---- Business profile ----

BusinessProfilePage::BusinessProfilePage(std::unique_ptr<BusinessProfileCubit> cubit, PicturePath picturePath,
                                         QWidget* parent)
    : ProfilePage(std::move(cubit), std::move(picturePath), parent) {
    const ProfileStack stack = profileStack(this);
    std::tie(pages_, view_, viewLayout_, formHeader_, progress_, fields_) = stack.faces();
    QVBoxLayout* fieldsLayout = stack.fieldsLayout;
    using F = BusinessProfileField;
    // Makes one input, ties it to its cubit field and records it for field(), fillForm and
    // validateFields. Returning it lets the caller attach a validator in the same statement.
    auto add = [&](F which, const QString& label, int lines = 1) {
        auto* input = textField(label, fields_, false, lines);
        connect(input, &uikit::LabeledTextField::textChanged, this, [this, which, input](const QString& text) {
            // The cubit gets the text first. Once a save was refused, validateAlways is on and the
            // field checks itself on each edit, so its error goes as soon as the text is right.
            cubit_->updateProfileField(which, text);
            if (cubit_->state().validateAlways) input->validate();
        });
        fieldsLayout->addWidget(input);
        inputs_.emplace_back(which, input);
        return input;
    };
    add(F::businessName, uikit::tr2(pt::businessName))->setValidator([](const QString& t) {
        return businessProfileNameValidator(t);
    });
    auto* typeLabel = new QLabel(uikit::tr2(pt::businessType), fields_);
    fieldsLayout->addWidget(typeLabel);
    types_ = new uikit::BusinessTypeDropdown(fields_);
    types_->setObjectName("businessProfileType");
    // `activated` is sent for a choice by the user and not for setCurrentIndex, so filling the
    // form does not write the type back to the cubit.
    connect(types_, &QComboBox::activated, this, [this](int index) {
        const auto& list = cubit_->state().businessTypes;
        // The drop-down carries just positions; the id comes from the cubit's list in the same
        // order. The range check covers an index of -1 and a list that has become shorter.
        if (index >= 0 && index < list.size())
            cubit_->updateProfileField(BusinessProfileField::businessTypeId, list[index].id);
    });
    fieldsLayout->addWidget(types_);
    add(F::businessPhone, uikit::tr2(pt::businessMobileNumber))->setValidator([](const QString& t) {
        return businessProfilePhoneValidator(t);
    });
    add(F::businessAddress, uikit::tr2(pt::businessAddress))->setValidator([](const QString& t) {
        return businessProfileAddressValidator(t);
    });
    add(F::email, uikit::tr2(pt::email));
    add(F::billingAddress, pt::billingLabel(pt::address));
    add(F::billingPhone, pt::billingLabel(pt::mobileNumber));
    add(F::city, uikit::tr2(pt::city));
    add(F::postalCode, uikit::tr2(pt::postalCode));
    add(F::country, uikit::tr2(pt::country));
    add(F::businessService, uikit::tr2(pt::businessServices), 4);
    add(F::businessWebsite, uikit::tr2(pt::website));
    // Called after the last input so that the save button ends up below them, and before
    // followProfile, which needs the form.
    form_ = finishProfileForm(stack, "businessProfileSave", [this] { save(); });

    followProfile(this, cubit_.get(), shown_, &BusinessProfilePage::render, &BusinessProfilePage::rebuildView,
                  &BusinessProfilePage::rebuildFormHeader);
}

uikit::LabeledTextField* BusinessProfilePage::field(BusinessProfileField which) const {
    return inputOf(inputs_, which);
}

void BusinessProfilePage::rebuildView(const BusinessProfileState& now) {
    clearLayout(viewLayout_);
    const Business& b = now.business;
    // An empty id is the sign that the business is still on its way.
    const bool arrived = !b.id.isEmpty();
    uikit::ImagePickerBox::Options header;
    header.title = uikit::tr2(pt::businessProfile);
    header.placeholder = kShopPlaceholder;
    header.imagePath = b.image.isEmpty() || !picturePath_ ? QString() : picturePath_(b.image);
    header.showEdit = true;
    // The edit button is visible from the start but locked until the business arrives, unlike the
    // user page, which hides its button.
    header.editLocked = !arrived;
    header.onEdit = [this] { cubit_->toggleProfileEditing(); };
    auto* box = new uikit::ImagePickerBox(header);
    edit_ = box->editButton();
    viewLayout_->addWidget(box);
    // Until then the header stands over a loading view and the rows are left out, so no blank
    // values are shown. The change of the business in the state later triggers the rebuild that
    // fills them in.
    if (!arrived) {
        viewLayout_->addWidget(loading(nullptr));
        return;
    }
    // The type's label comes from `now.businessType` and not from the business itself, which is
    // why render() watches both for a rebuild.
    const std::pair<QString, QString> rows[] = {
        {uikit::tr2(pt::businessName), b.businessName},
        {uikit::tr2(pt::businessType), uikit::contentKeyLabel(now.businessType.contentKey, now.businessType.name)},
        {uikit::tr2(pt::businessMobileNumber), uikit::localPhoneText(b.businessPhone)},
        {uikit::tr2(pt::businessAddress), b.businessAddress},
        {uikit::tr2(pt::email), textOf(b.email)},
        {pt::billingLabel(pt::address), textOf(b.billingAddress)},
        {pt::billingLabel(pt::mobileNumber), uikit::localPhoneText(textOf(b.billingPhone))},
        {uikit::tr2(pt::city), textOf(b.city)},
        {uikit::tr2(pt::postalCode), textOf(b.postalCode)},
        {uikit::tr2(pt::country), textOf(b.country)},
        {uikit::tr2(pt::businessServices), textOf(b.businessService)},
        {uikit::tr2(pt::website), textOf(b.businessWebsite)},
    };
    for (const auto& [label, value] : rows) viewLayout_->addWidget(uikit::labelValueRow(label, value));
    viewLayout_->addStretch();
}

void BusinessProfilePage::rebuildFormHeader(const BusinessProfileState& now) {
    rebuildPictureHeader(formHeader_, pt::updateBusinessProfile, kShopPlaceholder, now.pickedImagePath,
                         now.business.image, picturePath_, [this] { cubit_->pickBusinessLogo(); });
}

void BusinessProfilePage::fillForm(const BusinessProfileState& now) {
    using F = BusinessProfileField;
    const std::pair<F, QString> values[] = {{F::businessName, now.businessName},
                                            {F::businessPhone, now.businessPhone},
                                            {F::businessAddress, now.businessAddress},
                                            {F::email, now.email},
                                            {F::billingAddress, now.billingAddress},
                                            {F::billingPhone, now.billingPhone},
                                            {F::city, now.city},
                                            {F::postalCode, now.postalCode},
                                            {F::country, now.country},
                                            {F::businessService, now.businessService},
                                            {F::businessWebsite, now.businessWebsite}};
    fillInputs(inputs_, values);
    QList<uikit::BusinessTypeChoice> choices;
    // Stays -1 when no type has the draft's id, which leaves the drop-down without a choice. With
    // the ids a, b and c and a draft of c it ends as 2.
    int current = -1;
    for (int i = 0; i < now.businessTypes.size(); ++i) {
        const BusinessType& type = now.businessTypes[i];
        choices.push_back({type.contentKey, type.name});
        if (type.id == now.businessTypeId) current = i;
    }
    // The types go in before the index, as the index counts in the new list.
    types_->setTypes(choices);
    types_->setCurrentIndex(current);
}

bool BusinessProfilePage::validateFields() {
    bool ok = true;
    // validate() stands on the left so that it runs for each input. Written as `ok &&
    // input->validate()`, the first failure would skip the rest, and their errors would not show.
    for (const auto& [f, input] : inputs_) ok = input->validate() && ok;
    return ok;
}

void BusinessProfilePage::save() {
    if (!validateFields()) {
        // A refused save switches the form to checking while typing; before that, the user is not
        // bothered with errors on half-typed texts.
        cubit_->enableAlwaysValidate();
        return;
    }
    cubit_->saveBusinessProfile();
}

void BusinessProfilePage::render(const BusinessProfileState& previous, const BusinessProfileState& now) {
    // As on the user page, the inputs are filled once on entering the form, so later states do not
    // overwrite what is being typed.
    if (!previous.editing && now.editing) fillForm(now);
    showProfileFace(pages_, view_, form_, progress_, fields_, now.editing,
                    now.status == BusinessProfileStatus::loading);
    if (previous.business != now.business || previous.businessType != now.businessType) rebuildView(now);
    // The header shows nothing of the business but its picture, so other changes of the business
    // do not rebuild it.
    if (previous.business.image != now.business.image || previous.pickedImagePath != now.pickedImagePath)
        rebuildFormHeader(now);
    // Leaves the form when a save has just succeeded; the comparison with the previous status
    // keeps a second flip from opening it again.
    if (previous.status != BusinessProfileStatus::success && now.status == BusinessProfileStatus::success)
        cubit_->toggleProfileEditing();
    toastWhenNew(previous.message, now.message, now.status == BusinessProfileStatus::failure, this);
}

// ---- PIN change ----

PinChangePage::PinChangePage(std::unique_ptr<PinChangeCubit> cubit, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      navigation_(std::move(navigation)),
      shown_(cubit_->state()) {
    auto* layout = new QVBoxLayout(this);
    auto* card = new uikit::AccentCard(this);
    layout->addWidget(card);
    // The window's bar above the page has the back arrow and shows this page's title.
    setWindowTitle(uikit::tr2(pt::changePinCode));
    uikit::onLanguageChanged(this, [this] { setWindowTitle(uikit::tr2(pt::changePinCode)); });
    uikit::PinPad::Callbacks callbacks;
    callbacks.onOldPinChanged = [this](const QString& pin) { cubit_->setOldPin(pin); };
    callbacks.onNewPinChanged = [this](const QString& pin) { cubit_->setNewPin(pin); };
    callbacks.onConfirmPinChanged = [this](const QString& pin) { cubit_->setConfirmNewPin(pin); };
    callbacks.onConfirm = [this] { cubit_->validatePinChange(); };
    pad_ = new uikit::PinPad(uikit::PinFormType::change, callbacks, false);
    pad_->setMaximumWidth(450);
    // Nothing is typed yet. From then on render() asks the cubit whether the three PINs allow a
    // confirm.
    pad_->setCanConfirm(false);
    card->contentLayout()->addWidget(pad_, 1, Qt::AlignHCenter);
    uikit::renderEachChange(this, cubit_.get(), shown_, &PinChangePage::render);
}

void PinChangePage::render(const PinChangeState& previous, const PinChangeState& now) {
    // Leaving the loading state empties the new PIN fields, so it is told only on a change.
    const bool loading = now.status == PinChangeStatus::loading;
    if (loading != (previous.status == PinChangeStatus::loading)) pad_->setLoading(loading);
    pad_->setCanConfirm(cubit_->canConfirm());
    // An alert is shown when the text before was empty, so renders during an open alert do not
    // stack a second dialog.
    if (previous.alert.isEmpty() && !now.alert.isEmpty()) uikit::showStatusAlertDialog(now.alert, this);
    // Confirming is a step of its own: the pad's confirm asks the cubit to validate, the state
    // turns confirmed, and that change submits the new PIN once. The outcome comes back in a later
    // state, so this pass ends here.
    if (!previous.confirmed && now.confirmed) {
        cubit_->submitPinChange();
        return;
    }
    // Returns to the page before with an empty result, at the moment the status turns to success.
    if (previous.status != PinChangeStatus::success && now.status == PinChangeStatus::success && navigation_.pop)
        navigation_.pop(std::any());
}

// ---- Referrals ----

namespace {
QLabel* smallLabel(uikit::Tx tx, QWidget* parent, bool primary = true) {
    auto* label = new QLabel(parent);
    uikit::bindText(label, tx);
    if (primary)
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px").arg(uikit::css(uikit::colors::primary)));
    return label;
}

// Hands the number's label back through `value`, so that render() can set it later; the zero
// stands until then.
QWidget* figure(uikit::Tx label, QLabel*& value, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addWidget(smallLabel(label, box), 0, Qt::AlignHCenter);
    value = new QLabel(QStringLiteral("0"), box);
    value->setFont(uikit::appFont(16, 600));
    column->addWidget(value, 0, Qt::AlignHCenter);
    return box;
}

QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }
}  // namespace

ReferralPage::ReferralPage(std::unique_ptr<ReferralCubit> cubit, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    auto* layout = new QVBoxLayout(this);
    auto* card = new uikit::AccentCard(this);
    layout->addWidget(card);
    // Holds the offline text and the content. render() picks one by the `online` flag.
    pages_ = new QStackedWidget(card);
    card->contentLayout()->addWidget(pages_);

    offline_ = new QLabel(pages_);
    static_cast<QLabel*>(offline_)->setAlignment(Qt::AlignCenter);
    uikit::bindText(static_cast<QLabel*>(offline_), pt::needsInternet);
    pages_->addWidget(offline_);

    content_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(16, 16, 16, 0);
    auto* summary = new QFrame(content_);
    summary->setObjectName("referralSummary");
    // The id selector keeps the border on the frame itself. A QLabel is a QFrame too, so a rule
    // without it would draw the border around the labels inside as well.
    summary->setStyleSheet(QStringLiteral("#referralSummary { border: 1px solid %1; border-radius: 12px; }")
                               .arg(uikit::css(uikit::colors::cardBorder)));
    auto* summaryLayout = new QVBoxLayout(summary);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(smallLabel(pt::earnings, summary, false));
    earnings_ = new QLabel(summary);
    earnings_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 20px; font-weight: 600").arg(uikit::css(uikit::colors::primary)));
    left->addWidget(earnings_);
    top->addLayout(left, 1);
    withdraw_ = new uikit::PrimaryButton(
        pt::withdraw, [this] { askWithdraw(); }, summary);
    withdraw_->setObjectName("referralWithdraw");
    top->addWidget(withdraw_);
    summaryLayout->addLayout(top);
    summaryLayout->addWidget(uikit::kitDivider(summary));
    auto* figures = new QHBoxLayout;
    figures->addWidget(figure(pt::totalReferrals, total_, summary));
    figures->addWidget(figure(pt::subscribed, subscribed_, summary));
    figures->addWidget(figure(pt::expired, expired_, summary));
    summaryLayout->addLayout(figures);
    column->addWidget(summary);

    tabs_ = new QTabWidget(content_);
    // Fills both references so that the page keeps the stack and the list's layout. The order in
    // the stack matters: index 0 is the loading view and index 1 the scrolling list, and render()
    // switches by these numbers.
    auto makeTab = [this](QStackedWidget*& stack, QVBoxLayout*& list) {
        stack = new QStackedWidget;
        stack->addWidget(loading(stack));
        auto* host = new QWidget;
        list = new QVBoxLayout(host);
        list->setSpacing(8);
        auto* scroll = new QScrollArea(stack);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(host);
        stack->addWidget(scroll);
        return stack;
    };
    // The language handler below renames the tabs by index, so the subscribed tab has to stay
    // first and the full list second.
    tabs_->addTab(makeTab(subscribedStack_, subscribedList_), uikit::tr2(pt::subscribed));
    tabs_->addTab(makeTab(allStack_, allList_), uikit::tr2(pt::all));
    column->addWidget(tabs_, 1);
    pages_->addWidget(content_);

    uikit::renderEachChange(this, cubit_.get(), shown_, &ReferralPage::render);
    // Labels made with bindText follow the language themselves. The tab titles, the rows and the
    // formatted amount were translated once when set, so they are made again here.
    uikit::onLanguageChanged(this, [this] {
        tabs_->setTabText(0, uikit::tr2(pt::subscribed));
        tabs_->setTabText(1, uikit::tr2(pt::all));
        fillList(subscribedList_, shown_.subscribedReferrals, true);
        fillList(allList_, shown_.allReferrals, false);
        earnings_->setText(taka(referralSummary(shown_).earnings));
    });
    // The lists are filled by hand because the render after them compares the state with itself
    // and would find no change in them.
    fillList(subscribedList_, shown_.subscribedReferrals, true);
    fillList(allList_, shown_.allReferrals, false);
    render(shown_, shown_);
}

void ReferralPage::fillList(QVBoxLayout* list, const QList<ReferralItem>& items, bool subscribedPage) {
    clearLayout(list);
    // An empty list shows one centred line that takes the whole height, so the stretch used below
    // the rows is not added.
    if (items.isEmpty()) {
        auto* none = new QLabel(uikit::tr2(subscribedPage ? pt::noneReferred : pt::noneExpired));
        none->setAlignment(Qt::AlignCenter);
        list->addWidget(none, 1);
        return;
    }
    for (const ReferralItem& item : items) {
        auto* row = new QFrame;
        row->setObjectName("referralRow");
        // The id selector keeps the white box and its border off the labels inside the row, which
        // are frames as well.
        row->setStyleSheet(
            QStringLiteral("#referralRow { background: white; border: 1px solid %1; border-radius: 10px; }")
                .arg(uikit::css(uikit::colors::paleGrey)));
        auto* rowLayout = new QVBoxLayout(row);
        auto* head = new QHBoxLayout;
        auto* name = new QLabel(item.userName, row);
        name->setFont(uikit::appFont(16, 700));
        head->addWidget(name, 1);
        auto* badge = new QLabel(uikit::tr2(item.isSubscribed ? pt::active : pt::expired), row);
        badge->setStyleSheet(
            QStringLiteral("color: white; border-radius: 6px; padding: 2px 8px; background: %1")
                .arg(uikit::css(item.isSubscribed ? uikit::colors::successGreen : uikit::colors::errorRed)));
        head->addWidget(badge, 0, Qt::AlignTop);
        rowLayout->addLayout(head);
        rowLayout->addWidget(new QLabel(QStringLiteral("☎ ") + item.userPhone, row));
        rowLayout->addWidget(new QLabel(QStringLiteral("⌖ ") + item.userAddress, row));
        auto* box = new QFrame(row);
        box->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 8px").arg(uikit::css(uikit::colors::sheetBackground)));
        auto* boxLayout = new QHBoxLayout(box);
        auto* package = new QVBoxLayout;
        package->addWidget(new QLabel(referralPackageLabel(item.packageName, uikit::tr2(pt::package)), box));
        // The subscribed tab shows amounts in each row. The full list needs an active subscription
        // with a price: a subscribed item priced 500 shows price and earning, while one priced 0,
        // or an expired one priced 500, shows just the package name.
        const bool amounts = subscribedPage || (item.isSubscribed && item.packagePrice > 0);
        if (amounts) {
            package->addWidget(new QLabel(uikit::tr2(pt::price) + ": " + taka(item.packagePrice), box));
            boxLayout->addLayout(package, 1);
            boxLayout->addWidget(new QLabel(uikit::tr2(pt::youEarned) + ": " + taka(referralEarning(item)), box));
        } else {
            boxLayout->addLayout(package, 1);
        }
        rowLayout->addWidget(box);
        list->addWidget(row);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    list->addStretch();
}

void ReferralPage::askWithdraw() {
    // Worked out from the cubit's current state, so the dialog names the amount that holds at the
    // moment of the click.
    const double earnings = referralSummary(cubit_->state()).earnings;
    // The same limit that enables the button in render(); at zero there is nothing to confirm.
    if (earnings <= 0) return;
    // The dialog's answer may come after the page is gone, so the callback holds the page weakly
    // and then does nothing.
    QPointer<ReferralPage> self(this);
    uikit::showConfirmationDialog({withdrawalConfirmationText(earnings),
                                   [self] {
                                       if (self) self->cubit_->withdrawEarnings();
                                   }},
                                  this);
}

// The figures and the chosen pages are set again on each render, which is cheap. The row lists are
// rebuilt just when their items differ, as that throws away and recreates the widgets.
void ReferralPage::render(const ReferralState& previous, const ReferralState& now) {
    pages_->setCurrentWidget(now.online ? content_ : offline_);
    // Earnings and counts come from one summary of the same state, so the figures on the page
    // agree with each other.
    const ReferralSummary summary = referralSummary(now);
    earnings_->setText(taka(summary.earnings));
    total_->setText(uikit::formatCountOnScreen(summary.totalReferrals));
    subscribed_->setText(uikit::formatCountOnScreen(summary.subscribed));
    expired_->setText(uikit::formatCountOnScreen(summary.expired));
    withdraw_->setEnabled(summary.earnings > 0);
    const bool busy = now.status == ReferralStateStatus::loading;
    // Both tabs share one status and so switch together: 0 is the loading view and 1 the list, as
    // makeTab stacked them.
    subscribedStack_->setCurrentIndex(busy ? 0 : 1);
    allStack_->setCurrentIndex(busy ? 0 : 1);
    if (previous.subscribedReferrals != now.subscribedReferrals)
        fillList(subscribedList_, now.subscribedReferrals, true);
    if (previous.allReferrals != now.allReferrals) fillList(allList_, now.allReferrals, false);
    if (previous.alert.isEmpty() && !now.alert.isEmpty()) uikit::showStatusAlertDialog(now.alert, this);
}

}  // namespace accounts
