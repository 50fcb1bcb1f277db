#pragma once
// The entry dialogs of brands, generic names and categories, and their launchers: each launcher
// opens the dialog over the context with its own state object, closes it on success and toasts
// each new message.
#include "catalogue/state/category_cubits.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "catalogue/ui/catalogue_entry_dialog.h"
#include "core/foundation/page_state.h"

#include <memory>
#include <optional>

namespace catalogue {

// What tells the brand dialog from the generic name dialog: its object name, texts and checks.
struct NamedEntryTexts {
    const char* objectName;
    uikit::Tx addTitle;
    uikit::Tx updateTitle;
    uikit::Tx nameLabel;
    uikit::Tx requiredMessage;
    uikit::Tx existsMessage;
    NameValidation validation = NameValidation::onInteraction;
    bool emptyEditedNameShowsNA = false;
};

// What the brand and generic name dialogs hold: their state object and the state shown last.
template <typename EntryCubit>
class NamedEntryDialog : public CatalogueEntryDialog {
public:
    EntryCubit& cubit() { return *cubit_; }

protected:
    // Adds a name, or renames `edited`, among `existingNames`.
    template <typename Item>
    NamedEntryDialog(const NamedEntryTexts& texts, std::unique_ptr<EntryCubit> cubit, QStringList existingNames,
                     const std::optional<Item>& edited, QWidget* parent)
        : CatalogueEntryDialog(Options{.title = edited ? texts.updateTitle : texts.addTitle,
                                       .nameLabel = texts.nameLabel,
                                       .requiredMessage = texts.requiredMessage,
                                       .existsMessage = texts.existsMessage,
                                       .validation = texts.validation,
                                       .existingNames = std::move(existingNames),
                                       .editedName = edited ? std::optional(edited->name) : std::nullopt,
                                       .emptyEditedNameShowsNA = texts.emptyEditedNameShowsNA},
                               parent),
          cubit_(this, std::move(cubit)),
          shown_(cubit_->state()) {
        setObjectName(QString::fromLatin1(texts.objectName));
    }

    // A save renames `edited` through `edit`, or adds the typed name through `add` when there is none.
    template <typename Item>
    void saveThrough(std::optional<Item> edited, void (EntryCubit::*add)(const QString&),
                     void (EntryCubit::*edit)(const Item&, const QString&)) {
        connect(this, &CatalogueEntryDialog::saveRequested, this, [this, edited, add, edit](const QString& name) {
            if (edited)
                (cubit_.get()->*edit)(*edited, name);
            else
                (cubit_.get()->*add)(name);
        });
    }

    core::PageState<EntryCubit> cubit_;
    CatalogueEntryState shown_;
};

class BrandEntryDialog : public NamedEntryDialog<ProductBrandEntryCubit> {
    Q_OBJECT
public:
    BrandEntryDialog(std::unique_ptr<ProductBrandEntryCubit> cubit, QStringList existingNames,
                     std::optional<ProductBrand> edited, QWidget* parent = nullptr);

signals:
    void saved();
};

class GenericNameEntryDialog : public NamedEntryDialog<GenericNameEntryCubit> {
    Q_OBJECT
public:
    GenericNameEntryDialog(std::unique_ptr<GenericNameEntryCubit> cubit, QStringList existingNames,
                           std::optional<GenericName> edited, QWidget* parent = nullptr);

signals:
    void saved();
};

class CategoryEntryDialog : public CatalogueEntryDialog {
    Q_OBJECT
public:
    CategoryEntryDialog(std::unique_ptr<ProductCategoryEntryCubit> cubit, QStringList existingNames,
                        QWidget* parent = nullptr);
    ProductCategoryEntryCubit& cubit() { return *cubit_; }

signals:
    void saved();

private:
    void render();
    core::PageState<ProductCategoryEntryCubit> cubit_;
    ProductCategoryEntryState shown_;
};

// Who saves: the signed-in user, the current business, and the write right of the opener.
struct CatalogueAuthor {
    QString userId;
    QString businessId;
    bool canWrite = false;
};

uikit::ModalOverlay* showBrandEntryDialog(ProductBrandRepository& repository, const CatalogueAuthor& author,
                                          const QStringList& brandNames, std::optional<ProductBrand> edited,
                                          QWidget* context);
uikit::ModalOverlay* showGenericNameEntryDialog(GenericNameRepository& repository, const CatalogueAuthor& author,
                                                const QStringList& existingNames, std::optional<GenericName> edited,
                                                QWidget* context);
uikit::ModalOverlay* showCategoryEntryDialog(ProductCategoryRepository& repository, const CatalogueAuthor& author,
                                             const QStringList& existingNames, std::optional<ProductCategory> edited,
                                             std::optional<ProductCategory> parent, QWidget* context);

}  // namespace catalogue
