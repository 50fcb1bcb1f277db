/*
 * Adds a new attribute, or a new value of one attribute, through a small dialog laid over the
 * page. The shared template constructor wires both directions: a save request carries the typed
 * text into the cubit's add method, and each state change comes back through `follow`, which shows
 * toasts and emits `saved`. `overlayFor` listens for that signal, runs the opener's callback and
 * closes the overlay. The two concrete dialogs supply their own texts, name check, add method and
 * saved member.
 */
#include "catalogue/ui/attribute_entry_dialogs.h"

#include "catalogue/ui/catalogue_list_page.h"
#include "catalogue/ui/attribute_entry_dialogs_texts.h"

namespace catalogue {
namespace {

using uikit::Tx;

// A toast for each new message; `saved` once the status turns to success.
template <typename Dialog, typename State, typename Record>
void follow(Dialog* dialog, State& shown, const State& now, const std::optional<Record>& saved) {
    // The new state is stored before any toast or signal goes out, so a change set off by a
    // `saved` handler is compared with this state and not with the older one.
    const State before = std::exchange(shown, now);
    // A dialog without a parent is its own window(), so null is passed in that case.
    QWidget* over = dialog->parentWidget() ? dialog->window() : nullptr;
    toastNewMessage(over, before.message, now.message, now.status == CatalogueStatus::failure);
    // Only the step into success counts: a later change that stays in success, such as a new
    // message, does not emit the record again.
    if (before.status != now.status && now.status == CatalogueStatus::success && saved) emit dialog->saved(*saved);
}

template <typename Dialog, typename Record>
uikit::ModalOverlay* overlayFor(Dialog* dialog, std::function<void(const Record&)> onSaved, QWidget* context) {
    uikit::ModalOverlay* overlay = showCatalogueEntryOverlay(dialog, context);
    // The callback runs before the overlay closes, and an empty callback is skipped. With the
    // overlay as context, the connection ends when the overlay is destroyed.
    QObject::connect(dialog, &Dialog::saved, overlay, [overlay, onSaved](const Record& record) {
        if (onSaved) onSaved(record);
        overlay->closeOverlay();
    });
    return overlay;
}

constexpr QuickAddTexts kAttributeTexts{"attributeEntryDialog", kAddAttribute, kAttributeLabel,
                                        kAttributeNameRequired, kAddNew};
constexpr QuickAddTexts kAttributeValueTexts{"attributeValueEntryDialog", kAddValue, kValueLabel,
                                             kAttributeValueRequired, kAddNew};

// Reads the list from the state passed in, so each check compares with the attributes the cubit
// holds at that moment.
std::optional<QString> attributeProblemOf(const QString& typed, const AttributeEntryState& s) {
    return attributeNameProblem(typed, s.attributes);
}
std::optional<QString> attributeValueProblemOf(const QString& typed, const AttributeValueEntryState& s) {
    return attributeValueProblem(typed, s.values);
}

}  // namespace

// The base is built before `cubit_`, yet `check` reads `cubit_`. That holds because the base
// constructor ends with a validation only for NameValidation::always; with onInteraction the check
// waits until the user types or submits. Switching this to `always` would read `cubit_` before it
// exists. While `check` is set, the base takes its message from there and does not look at
// requiredMessage or existsMessage.
template <typename Dialog, typename EntryCubit, typename State, typename Row>
QuickAddEntryDialog<Dialog, EntryCubit, State, Row>::QuickAddEntryDialog(const QuickAddTexts& texts, Problem problem,
                                                                         std::unique_ptr<EntryCubit> cubit,
                                                                         void (EntryCubit::*add)(const QString&),
                                                                         std::optional<Row> State::*saved,
                                                                         QWidget* parent)
    : CatalogueEntryDialog(Options{.title = texts.title,
                                   .nameLabel = texts.nameLabel,
                                   .requiredMessage = texts.requiredMessage,
                                   .existsMessage = texts.requiredMessage,
                                   .validation = NameValidation::onInteraction,
                                   .check = [this, problem](const QString& v) { return problem(v, cubit_->state()); },
                                   .buttonText = texts.buttonText},
                           parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    setObjectName(QString::fromLatin1(texts.objectName));
    // The text arrives already validated and trimmed by the base's submit().
    connect(this, &CatalogueEntryDialog::saveRequested, this,
            [this, add](const QString& text) { (cubit_.get()->*add)(text); });
    // `saved` is declared on each concrete dialog, as Qt's moc does not support class templates;
    // hence the cast. The record is read from the live state through the member pointer.
    connect(cubit_, &core::CubitBase::stateChanged, this,
            [this, saved] { follow(static_cast<Dialog*>(this), shown_, cubit_->state(), cubit_->state().*saved); });
}

AttributeEntryDialog::AttributeEntryDialog(std::unique_ptr<AttributeEntryCubit> cubit, QWidget* parent)
    : QuickAddEntryDialog(kAttributeTexts, attributeProblemOf, std::move(cubit), &AttributeEntryCubit::addAttribute,
                          &AttributeEntryState::savedAttribute, parent) {}

AttributeValueEntryDialog::AttributeValueEntryDialog(std::unique_ptr<AttributeValueEntryCubit> cubit, QWidget* parent)
    : QuickAddEntryDialog(kAttributeValueTexts, attributeValueProblemOf, std::move(cubit),
                          &AttributeValueEntryCubit::addAttributeValue, &AttributeValueEntryState::savedValue, parent) {}

uikit::ModalOverlay* showAttributeEntryDialog(AttributeRepository& repository, const AttributeAuthor& author,
                                              std::function<void(const Attribute&)> onSaved, QWidget* context) {
    // The cubit takes the business id before the user id, the reverse of the order in
    // AttributeAuthor. Both are QString, so a swap would still compile.
    auto* dialog =
        new AttributeEntryDialog(std::make_unique<AttributeEntryCubit>(repository, author.businessId, author.userId));
    return overlayFor<AttributeEntryDialog, Attribute>(dialog, std::move(onSaved), context);
}

uikit::ModalOverlay* showAttributeValueEntryDialog(AttributeValueRepository& repository, const QString& attributeId,
                                                   const AttributeAuthor& author,
                                                   std::function<void(const AttributeValue&)> onSaved,
                                                   QWidget* context) {
    // Three QStrings in a row here: attribute, business, user. The compiler cannot catch a wrong
    // order.
    auto* dialog = new AttributeValueEntryDialog(
        std::make_unique<AttributeValueEntryCubit>(repository, attributeId, author.businessId, author.userId));
    return overlayFor<AttributeValueEntryDialog, AttributeValue>(dialog, std::move(onSaved), context);
}

}  // namespace catalogue
