#include "catalogue/ui/attribute_entry_dialogs.h"

#include "catalogue/ui/catalogue_list_page.h"
#include "catalogue/ui/attribute_entry_dialogs_texts.h"

namespace catalogue {
namespace {

using uikit::Tx;

// A toast for each new message; `saved` once the status turns to success.
template <typename Dialog, typename State, typename Record>
void follow(Dialog* dialog, State& shown, const State& now, const std::optional<Record>& saved) {
    const State before = std::exchange(shown, now);
    QWidget* over = dialog->parentWidget() ? dialog->window() : nullptr;
    toastNewMessage(over, before.message, now.message, now.status == CatalogueStatus::failure);
    if (before.status != now.status && now.status == CatalogueStatus::success && saved) emit dialog->saved(*saved);
}

template <typename Dialog, typename Record>
uikit::ModalOverlay* overlayFor(Dialog* dialog, std::function<void(const Record&)> onSaved, QWidget* context) {
    uikit::ModalOverlay* overlay = showCatalogueEntryOverlay(dialog, context);
    QObject::connect(dialog, &Dialog::saved, overlay, [overlay, onSaved](const Record& record) {
        if (onSaved) onSaved(record);
        overlay->closeOverlay();
    });
    return overlay;
}

}  // namespace

AttributeEntryDialog::AttributeEntryDialog(std::unique_ptr<AttributeEntryCubit> cubit, QWidget* parent)
    : CatalogueEntryDialog(
          Options{.title = kAddAttribute,
                  .nameLabel = kAttributeLabel,
                  .requiredMessage = kAttributeNameRequired,
                  .existsMessage = kAttributeNameRequired,
                  .validation = NameValidation::onInteraction,
                  .check = [this](const QString& v) { return attributeNameProblem(v, cubit_->state().attributes); },
                  .buttonText = kAddNew},
          parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    setObjectName(QStringLiteral("attributeEntryDialog"));
    connect(this, &CatalogueEntryDialog::saveRequested, this, [this](const QString& name) { cubit_->addAttribute(name); });
    connect(cubit_, &core::CubitBase::stateChanged, this,
            [this] { follow(this, shown_, cubit_->state(), cubit_->state().savedAttribute); });
}

AttributeValueEntryDialog::AttributeValueEntryDialog(std::unique_ptr<AttributeValueEntryCubit> cubit, QWidget* parent)
    : CatalogueEntryDialog(
          Options{.title = kAddValue,
                  .nameLabel = kValueLabel,
                  .requiredMessage = kAttributeValueRequired,
                  .existsMessage = kAttributeValueRequired,
                  .validation = NameValidation::onInteraction,
                  .check = [this](const QString& v) { return attributeValueProblem(v, cubit_->state().values); },
                  .buttonText = kAddNew},
          parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    setObjectName(QStringLiteral("attributeValueEntryDialog"));
    connect(this, &CatalogueEntryDialog::saveRequested, this,
            [this](const QString& value) { cubit_->addAttributeValue(value); });
    connect(cubit_, &core::CubitBase::stateChanged, this,
            [this] { follow(this, shown_, cubit_->state(), cubit_->state().savedValue); });
}

uikit::ModalOverlay* showAttributeEntryDialog(AttributeRepository& repository, const AttributeAuthor& author,
                                              std::function<void(const Attribute&)> onSaved, QWidget* context) {
    auto* dialog =
        new AttributeEntryDialog(std::make_unique<AttributeEntryCubit>(repository, author.businessId, author.userId));
    return overlayFor<AttributeEntryDialog, Attribute>(dialog, std::move(onSaved), context);
}

uikit::ModalOverlay* showAttributeValueEntryDialog(AttributeValueRepository& repository, const QString& attributeId,
                                                   const AttributeAuthor& author,
                                                   std::function<void(const AttributeValue&)> onSaved,
                                                   QWidget* context) {
    auto* dialog = new AttributeValueEntryDialog(
        std::make_unique<AttributeValueEntryCubit>(repository, attributeId, author.businessId, author.userId));
    return overlayFor<AttributeValueEntryDialog, AttributeValue>(dialog, std::move(onSaved), context);
}

}  // namespace catalogue
