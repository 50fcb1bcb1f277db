/*
 * Connects the three entry dialogs to the state objects they take over and opens them in overlays.
 * A valid name arrives through saveRequested and becomes an add or an edit on the state object;
 * its stateChanged then comes back through followEntryState, which sets the busy look, raises the
 * toast and emits `saved`. The launchers build the dialog with its state object, and overlayFor
 * closes the overlay on `saved`. Brand and generic name dialogs share one template and differ by a
 * text table, while the category dialog also follows the parent held in its state.
 */
#include "catalogue/ui/catalogue_entry_dialogs.h"

#include "catalogue/ui/catalogue_list_page.h"
#include "uikit/text_fields.h"
#include "catalogue/ui/catalogue_entry_dialogs_texts.h"

#include <QPointer>

namespace catalogue {
namespace {

using uikit::Tx;

// Follows an entry state: the progress while saving, a toast for each new message, `saved` on success.
template <typename Dialog, typename State>
void followEntryState(Dialog* dialog, State& shown, const State& now) {
    // `shown` is replaced before anything else runs, so the toast and `saved` below already find
    // the new state stored, and the old one lives on only in `before`.
    const State before = std::exchange(shown, now);
    dialog->setBusy(now.status == CatalogueStatus::loading);
    // A widget without a parent is its own window(), so null is passed in that case and
    // toastNewMessage shows nothing.
    QWidget* over = dialog->parentWidget() ? dialog->window() : nullptr;
    // The toast comes before `saved`, because overlayFor answers that signal by closing the
    // overlay.
    toastNewMessage(over, before.message, now.message, now.status == CatalogueStatus::failure);
    // Only the step into success counts: loading to success emits once, and a later change that
    // stays in success emits nothing.
    if (before.status != now.status && now.status == CatalogueStatus::success) emit dialog->saved();
}

// A template because each dialog class declares its own `saved` signal; their common base has
// none.
template <typename Dialog>
uikit::ModalOverlay* overlayFor(Dialog* dialog, QWidget* context) {
    uikit::ModalOverlay* overlay = showCatalogueEntryOverlay(dialog, context);
    // The overlay is also the context object of the connection, so the captured pointer is not
    // used once the overlay is destroyed.
    QObject::connect(dialog, &Dialog::saved, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

// A brand's or a generic name's dialog over its own state object, as the author may write.
template <typename Dialog, typename Cubit, typename Repository, typename Item>
uikit::ModalOverlay* namedEntryOverlay(Repository& repository, const CatalogueAuthor& author, const QStringList& names,
                                       std::optional<Item> edited, QWidget* context) {
    // The dialog starts without a parent, and its placing is left to showCatalogueEntryOverlay.
    // The state object belongs to the dialog from here on.
    auto* dialog = new Dialog(std::make_unique<Cubit>(repository, author.userId, author.businessId, author.canWrite),
                              names, std::move(edited));
    return overlayFor(dialog, context);
}

}  // namespace

constexpr NamedEntryTexts kBrandTexts{"brandEntryDialog", kAddBrand,    kUpdateBrand, kBrandLabel,
                                      kNameRequired,      kBrandExists, NameValidation::onInteraction};
// Unlike the brand texts, these show the name's message from the first frame, and the closing
// `true` starts an edited record with an empty name as "N/A".
constexpr NamedEntryTexts kGenericNameTexts{"genericNameEntryDialog", kAddGeneric,    kUpdateGeneric,
                                            kGenericLabel,            kGenericRequired, kGenericExists,
                                            NameValidation::always,   true};

BrandEntryDialog::BrandEntryDialog(std::unique_ptr<ProductBrandEntryCubit> cubit, QStringList existingNames,
                                   std::optional<ProductBrand> edited, QWidget* parent)
    : NamedEntryDialog(kBrandTexts, std::move(cubit), std::move(existingNames), edited, parent) {
    // `edited` is used twice: the base constructor has read its name by reference, and saveThrough
    // now keeps a copy for later presses. Moving it into the base call would risk a save that adds
    // instead of renaming.
    saveThrough(edited, &ProductBrandEntryCubit::addProductBrand, &ProductBrandEntryCubit::editProductBrand);
    // Connected here and not in the shared template, since followEntryState emits `saved`, which
    // only the concrete class has. The first change is compared with the state that `shown_` took
    // at construction.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { followEntryState(this, shown_, cubit_->state()); });
}

GenericNameEntryDialog::GenericNameEntryDialog(std::unique_ptr<GenericNameEntryCubit> cubit, QStringList existingNames,
                                               std::optional<GenericName> edited, QWidget* parent)
    : NamedEntryDialog(kGenericNameTexts, std::move(cubit), std::move(existingNames), edited, parent) {
    // The edit method gets the record as it was when the dialog opened together with the typed
    // name; the add method gets the name alone.
    saveThrough(edited, &GenericNameEntryCubit::addGenericName, &GenericNameEntryCubit::editGenericName);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { followEntryState(this, shown_, cubit_->state()); });
}

// The options read `cubit` while it still owns the state object: the base is initialised before
// `cubit_`, which then takes the pointer over. An edited record decides the title ahead of a
// parent, so editing a category that has a parent gives the update title with the sub-category
// label.
CategoryEntryDialog::CategoryEntryDialog(std::unique_ptr<ProductCategoryEntryCubit> cubit, QStringList existingNames,
                                         QWidget* parent)
    : CatalogueEntryDialog(Options{.title = cubit->edited()          ? kUpdateCategory
                                            : cubit->state().parent ? kAddSubCategory
                                                                    : kAddCategory,
                                   .nameLabel = cubit->state().parent ? kSubCategoryLabel : kCategoryLabel,
                                   .requiredMessage = kCategoryRequired,
                                   .existsMessage = kCategoryExists,
                                   .validation = NameValidation::afterFirstSubmit,
                                   .existingNames = std::move(existingNames),
                                   .editedName = cubit->edited() ? std::optional(cubit->edited()->name) : std::nullopt,
                                   .emptyEditedNameShowsNA = true,
                                   .secondLabel = kParentLabel,
                                   .requiredMark = true},
                           parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    setObjectName(QStringLiteral("categoryEntryDialog"));
    // The edited record is asked of the state object at each press, where the named dialogs keep a
    // copy in their handler.
    connect(this, &CatalogueEntryDialog::saveRequested, this, [this](const QString& name) {
        if (cubit_->edited())
            cubit_->editProductCategory(*cubit_->edited(), name);
        else
            cubit_->addProductCategory(name);
    });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // A first pass fills or hides the parent field before any state change arrives.
    render();
}

// The label and the second field are worked out anew from the state's parent on each change.
// followEntryState comes last because it may emit `saved` and close the overlay, and nothing here
// touches the dialog after it.
void CategoryEntryDialog::render() {
    const ProductCategoryEntryState& s = cubit_->state();
    const bool hasParent = s.parent.has_value();
    setNameLabel(hasParent ? kSubCategoryLabel : kCategoryLabel);
    showSecondField(hasParent);
    if (hasParent) setSecondText(s.parent->name);
    followEntryState(this, shown_, s);
}

uikit::ModalOverlay* showBrandEntryDialog(ProductBrandRepository& repository, const CatalogueAuthor& author,
                                          const QStringList& brandNames, std::optional<ProductBrand> edited,
                                          QWidget* context) {
    return namedEntryOverlay<BrandEntryDialog, ProductBrandEntryCubit>(repository, author, brandNames,
                                                                       std::move(edited), context);
}

uikit::ModalOverlay* showGenericNameEntryDialog(GenericNameRepository& repository, const CatalogueAuthor& author,
                                                const QStringList& existingNames, std::optional<GenericName> edited,
                                                QWidget* context) {
    return namedEntryOverlay<GenericNameEntryDialog, GenericNameEntryCubit>(repository, author, existingNames,
                                                                            std::move(edited), context);
}

uikit::ModalOverlay* showCategoryEntryDialog(ProductCategoryRepository& repository, const CatalogueAuthor& author,
                                             const QStringList& existingNames, std::optional<ProductCategory> edited,
                                             std::optional<ProductCategory> parent, QWidget* context) {
    // The category state object also takes the edited record and the parent, so this launcher
    // can't go through namedEntryOverlay; the dialog reads both back from it.
    auto* dialog = new CategoryEntryDialog(
        std::make_unique<ProductCategoryEntryCubit>(repository, author.userId, author.businessId, std::move(edited),
                                                    std::move(parent), author.canWrite),
        existingNames);
    return overlayFor(dialog, context);
}

}  // namespace catalogue
