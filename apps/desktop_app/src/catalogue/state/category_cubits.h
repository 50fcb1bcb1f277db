#pragma once
// The state objects of the category tree list and of the category entry dialog, and the tree
// the list shows.
#include "catalogue/data/product_category_repository.h"
#include "catalogue/state/named_catalogue_cubits.h"

#include <optional>
#include <vector>

namespace catalogue {

using ProductCategoryListState = CatalogueListState<ProductCategory>;

// The search of the category list: every match, each followed by its ancestors up the parent
// chain (stopping at a missing one or one already listed), in the order found.
QList<ProductCategory> searchCategoriesWithAncestors(const QList<ProductCategory>& items, const QString& text);

struct CategoryTreeNode {
    ProductCategory category;
    std::vector<CategoryTreeNode> children;
    bool operator==(const CategoryTreeNode&) const = default;
};
// The roots among `shown` (those whose parent is not shown), each with its shown descendants.
std::vector<CategoryTreeNode> buildCategoryNodes(const QList<ProductCategory>& shown);

class ProductCategoryListCubit : public core::Cubit<ProductCategoryListState> {
    Q_OBJECT
public:
    ProductCategoryListCubit(ProductCategoryRepository& repository, const QString& businessId,
                             QObject* parent = nullptr);
    ~ProductCategoryListCubit() override;
    void search(const QString& text);
    void deleteItem(const ProductCategory& category);

private:
    ProductCategoryRepository& repository_;
    database::engine::WatchSubscription watch_;
    QString searchText_;
    bool deleting_ = false;
};

struct ProductCategoryEntryState {
    CatalogueStatus status = CatalogueStatus::initial;
    QString message{};
    bool isRoot = true;
    std::optional<ProductCategory> parent{};
    bool operator==(const ProductCategoryEntryState&) const = default;
};

class ProductCategoryEntryCubit : public core::Cubit<ProductCategoryEntryState> {
    Q_OBJECT
public:
    ProductCategoryEntryCubit(ProductCategoryRepository& repository, QString userId, QString businessId,
                              std::optional<ProductCategory> edited, std::optional<ProductCategory> parent,
                              bool canWrite, Clock now = {}, QObject* parent_ = nullptr);
    const std::optional<ProductCategory>& edited() const { return edited_; }

    void loadParentCategory(const ProductCategory& category);
    void addProductCategory(const QString& name);
    void editProductCategory(const ProductCategory& category, const QString& name);

private:
    bool begin();
    std::optional<QString> duplicate(const QString& name, const QString& skipId);
    void finish(const std::optional<QString>& failure, const QString& success);
    // The tree fields of the state: parent id and the parent's parent, empty at the top level.
    std::pair<std::optional<QString>, std::optional<QString>> treeFields() const;

    ProductCategoryRepository& repository_;
    QString userId_;
    QString businessId_;
    std::optional<ProductCategory> edited_;
    bool canWrite_;
    Clock now_;
};

}  // namespace catalogue
