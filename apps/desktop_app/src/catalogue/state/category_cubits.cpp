/*
 * Turns the flat category rows into search results and a tree, and drives the category list and
 * the entry dialog. The list takes its rows from a repository watch and reruns the current search
 * on each delivery, while the tree is built separately from whichever rows are shown. A save in
 * the dialog goes through begin, duplicate, treeFields, one repository write and finish. The
 * loading status set by begin also locks out a second save, so a path that got past begin has to
 * end in finish.
 */
#include "catalogue/state/category_cubits.h"

#include "catalogue/data/record_stamps.h"
#include "uikit/dates.h"
#include "uikit/state_outcome.h"

#include <QHash>
#include <QSet>

namespace catalogue {

// Walks up from each match through an id index. With Food > Fruit > Apple, searching "app" gives
// Apple, Fruit, Food, so buildCategoryNodes can still hang the match under its real parents. Rows
// already taken are not repeated, whether they came in as a match or as an ancestor.
QList<ProductCategory> searchCategoriesWithAncestors(const QList<ProductCategory>& items, const QString& text) {
    QHash<QString, qsizetype> indexById;
    for (qsizetype i = 0; i < items.size(); ++i) indexById.insert(items[i].id, i);
    QList<ProductCategory> results;
    QSet<QString> listed;
    const QString needle = text.toLower();
    for (const ProductCategory& item : items) {
        if (!item.name.toLower().contains(needle)) continue;
        if (listed.contains(item.id)) continue;
        listed.insert(item.id);
        results.append(item);
        std::optional<QString> parentId = item.parentId;
        while (parentId && !parentId->isEmpty()) {
            const auto at = indexById.constFind(*parentId);
            // An ancestor listed earlier already had its own chain walked, so nothing is lost by
            // stopping here. The same test ends the walk when parent ids form a loop.
            if (at == indexById.cend() || listed.contains(*parentId)) break;
            const ProductCategory& ancestor = items[*at];
            listed.insert(ancestor.id);
            results.append(ancestor);
            parentId = ancestor.parentId;
        }
    }
    return results;
}

namespace {

// Scans the whole list once for each node, which keeps siblings in the order of `shown`. `placed`
// is shared by the entire build, so a row can appear in the tree only once.
std::vector<CategoryTreeNode> childrenOf(const QList<ProductCategory>& shown, const QString& parentId,
                                         QSet<QString>& placed) {
    std::vector<CategoryTreeNode> nodes;
    for (const ProductCategory& c : shown) {
        if (c.parentId.value_or(QString()) != parentId || placed.contains(c.id)) continue;
        // Marked before the recursion: with a loop in the parent ids, the descent would otherwise
        // come back to this row and never end.
        placed.insert(c.id);
        nodes.push_back(CategoryTreeNode{c, childrenOf(shown, c.id, placed)});
    }
    return nodes;
}

}  // namespace

// Collects every shown id first, because a child may come before its parent in the list and must
// not be taken for a root then.
std::vector<CategoryTreeNode> buildCategoryNodes(const QList<ProductCategory>& shown) {
    QSet<QString> ids;
    for (const ProductCategory& c : shown) ids.insert(c.id);
    QSet<QString> placed;
    std::vector<CategoryTreeNode> roots;
    for (const ProductCategory& c : shown) {
        const QString parent = c.parentId.value_or(QString());
        // A row whose parent is filtered out of `shown` becomes a root itself, so it stays
        // visible. One with a shown parent is skipped here and placed by childrenOf.
        if ((!parent.isEmpty() && ids.contains(parent)) || placed.contains(c.id)) continue;
        placed.insert(c.id);
        roots.push_back(CategoryTreeNode{c, childrenOf(shown, c.id, placed)});
    }
    return roots;
}

ProductCategoryListCubit::ProductCategoryListCubit(ProductCategoryRepository& repository, const QString& businessId,
                                                   QObject* parent)
    : core::Cubit<ProductCategoryListState>(ProductCategoryListState{}, parent), repository_(repository) {
    watch_ = repository_.watchProductCategories(
        businessId,
        [this](const QList<ProductCategory>& items) {
            ProductCategoryListState s = state();
            s.items = items;
            s.total = int(items.size());
            // A delivery that arrives while a delete runs must not end the loading status;
            // deleteItem sets the outcome itself.
            if (!deleting_) s.status = CatalogueStatus::success;
            // A search running while the rows change shows the new rows' matches.
            if (s.isSearching) s.searchResults = searchCategoriesWithAncestors(s.items, searchText_);
            emitState(s);
        },
        [this](const QString& error) {
            emitState(uikit::withStatus(state(), CatalogueStatus::failure, error));
        });
}

// The watch handlers capture `this`, so they must not run once the object is gone.
ProductCategoryListCubit::~ProductCategoryListCubit() { watch_.cancel(); }

void ProductCategoryListCubit::search(const QString& text) {
    // Kept for the watch handler, which searches again with it when the rows change.
    searchText_ = text;
    ProductCategoryListState s = state();
    s.isSearching = !text.isEmpty();
    s.searchResults = s.isSearching ? searchCategoriesWithAncestors(s.items, text) : QList<ProductCategory>{};
    emitState(s);
}

void ProductCategoryListCubit::deleteItem(const ProductCategory& category) {
    if (deleting_) return;
    deleting_ = true;
    emitState(uikit::withStatus(state(), CatalogueStatus::loading));
    const std::optional<QString> failure = repository_.deleteProductCategory(category.id).failureOrNone();
    // Cleared before the outcome is emitted, so that whoever reacts to it can start the next
    // delete.
    deleting_ = false;
    // Starts from the current state, not a copy taken before the delete, as the watch may have
    // replaced the rows meanwhile.
    emitState(uikit::settledState(state(), failure, CatalogueStatus::success, CatalogueStatus::failure,
                                  category.name + uikit::tr2(kDeleteSuccessfullyText)));
}

ProductCategoryEntryCubit::ProductCategoryEntryCubit(ProductCategoryRepository& repository, QString userId,
                                                     QString businessId, std::optional<ProductCategory> edited,
                                                     std::optional<ProductCategory> parent, bool canWrite, Clock now,
                                                     QObject* parent_)
    : core::Cubit<ProductCategoryEntryState>(ProductCategoryEntryState{.isRoot = !parent.has_value(), .parent = parent},
                                             parent_),
      repository_(repository),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      edited_(std::move(edited)),
      canWrite_(canWrite),
      now_(now ? std::move(now) : systemClock()) {
    // For an edit, the category's own place in the tree takes over from the constructor's
    // `parent`; a new entry keeps the parent it was given.
    if (edited_) loadParentCategory(*edited_);
}

// Fills isRoot and parent for the dialog. A category flagged as root, or one with no parent id or
// an empty one, needs no read.
void ProductCategoryEntryCubit::loadParentCategory(const ProductCategory& category) {
    ProductCategoryEntryState s = state();
    if (category.isRoot || !category.parentId || category.parentId->isEmpty()) {
        s.isRoot = true;
        emitState(s);
        return;
    }
    // The earlier status is put back after the read. Success would look like a finished save, and
    // a status left at loading would make begin refuse every save.
    const CatalogueStatus before = s.status;
    s.status = CatalogueStatus::loading;
    emitState(s);
    const auto parent = repository_.readProductCategory(*category.parentId);
    s = state();
    s.status = before;
    if (parent.ok()) {
        s.parent = parent.value();
        s.isRoot = false;
    } else {
        // A parent that cannot be read leaves the category where it is; the dialog says why.
        s.isRoot = false;
        s.message = parent.failureText();
    }
    emitState(s);
}

// Opens a save. False means the caller must stop: either another save or a parent read is under
// way, which is ignored silently, or the write right is missing, which is reported as a failure.
bool ProductCategoryEntryCubit::begin() {
    if (state().status == CatalogueStatus::loading) return false;
    if (!canWrite_) {
        finish(uikit::tr2(kNoEditAccess), {});
        return false;
    }
    emitState(uikit::withStatus(state(), CatalogueStatus::loading));
    return true;
}

// Returns the text that refuses the save, or nothing when the name is free. A failed read of the
// stored rows also refuses, since the name could not be checked.
std::optional<QString> ProductCategoryEntryCubit::duplicate(const QString& name, const QString& skipId) {
    const auto stored = repository_.readProductCategories(businessId_);
    if (!stored.ok()) return stored.failureText();
    QList<std::pair<QString, QString>> rows;
    for (const ProductCategory& c : stored.value()) rows.append({c.id, c.name});
    if (isCatalogueNameTaken(name, rows, skipId)) return name + uikit::tr2(kAlreadyExistsText);
    return std::nullopt;
}

// Takes the state out of loading, which begin needs before it lets another save start. The rest of
// the state, parent included, stays as it is.
void ProductCategoryEntryCubit::finish(const std::optional<QString>& failure, const QString& success) {
    ProductCategoryEntryState s = state();
    s.status = failure ? CatalogueStatus::failure : CatalogueStatus::success;
    s.message = failure ? *failure : success;
    emitState(s);
}

// For a parent "b" filed under "a" this gives {"b", "a"}; for a top-level parent "a" it gives
// {"a", none}. An empty parent id on the parent counts as none.
std::pair<std::optional<QString>, std::optional<QString>> ProductCategoryEntryCubit::treeFields() const {
    const ProductCategoryEntryState& s = state();
    if (s.isRoot || !s.parent) return {std::nullopt, std::nullopt};
    const std::optional<QString> grandparent =
        s.parent->parentId && !s.parent->parentId->isEmpty() ? s.parent->parentId : std::nullopt;
    return {s.parent->id, grandparent};
}

void ProductCategoryEntryCubit::addProductCategory(const QString& typed) {
    const QString name = typed.trimmed();
    if (!begin()) return;
    // The empty skip id exempts no row, as a new category has no stored row of its own.
    if (auto refused = duplicate(name, {})) return finish(refused, {});
    const auto [parentId, rootParentId] = treeFields();
    const qint64 stamp = now_();
    const ProductCategory category = withNewStamps(
        ProductCategory{
            .id = uikit::generateUuid(),
            .name = name,
            .isRoot = state().isRoot,
            .parentId = parentId,
            .rootParentId = rootParentId,
            .isGlobal = false,
            .totalProduct = std::nullopt,
        },
        businessId_, userId_, stamp);
    finish(repository_.insertProductCategory(category).failureOrNone(), uikit::tr2(kCategoryAddedText));
}

// Works on a copy of the given category, so fields the dialog does not handle are written back
// unchanged. Its own id is skipped in the name check, which allows saving under the same name.
void ProductCategoryEntryCubit::editProductCategory(const ProductCategory& category, const QString& typed) {
    const QString name = typed.trimmed();
    if (!begin()) return;
    if (auto refused = duplicate(name, category.id)) return finish(refused, {});
    const auto [parentId, rootParentId] = treeFields();
    ProductCategory changed = category;
    changed.name = name;
    changed.isRoot = state().isRoot;
    // An empty computed value keeps the stored one.
    if (parentId) changed.parentId = parentId;
    if (rootParentId) changed.rootParentId = rootParentId;
    changed.stamp.updatedBy = userId_;
    changed.stamp.updatedAt = now_();
    finish(repository_.updateProductCategory(changed).failureOrNone(), uikit::tr2(kUpdateSuccessfullyText));
}

}  // namespace catalogue
