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

class BrandEntryDialog : public CatalogueEntryDialog {
    Q_OBJECT
public:
    BrandEntryDialog(std::unique_ptr<ProductBrandEntryCubit> cubit, QStringList existingNames,
                     std::optional<ProductBrand> edited, QWidget* parent = nullptr);
    ProductBrandEntryCubit& cubit() { return *cubit_; }

signals:
    void saved();

private:
    core::PageState<ProductBrandEntryCubit> cubit_;
    CatalogueEntryState shown_;
};

class GenericNameEntryDialog : public CatalogueEntryDialog {
    Q_OBJECT
public:
    GenericNameEntryDialog(std::unique_ptr<GenericNameEntryCubit> cubit, QStringList existingNames,
                           std::optional<GenericName> edited, QWidget* parent = nullptr);
    GenericNameEntryCubit& cubit() { return *cubit_; }

signals:
    void saved();

private:
    core::PageState<GenericNameEntryCubit> cubit_;
    CatalogueEntryState shown_;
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
