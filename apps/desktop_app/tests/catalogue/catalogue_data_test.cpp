/*
 * Exercises categories, brands and generic names from the repositories up to the cubits that hold
 * screen state, against a temporary database. The database tests seed rows through the fixture,
 * act through a repository or cubit, then read back or count rows, so a refusal is proved by what
 * is still stored and not just by its message. Watched lists arrive through the event loop, so a
 * test waits for a condition before it reads them. The category search is a plain function over
 * lists and is tested without a database.
 */
#include "catalogue/data/catalogue_product_queries.h"
#include "catalogue/state/catalogue_details_cubits.h"
#include "catalogue/state/category_cubits.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "products/data/product_deletion.h"

#include "catalogue_fixture.h"
#include "testing/event_loop.h"
#include "testing/names_of.h"

#include <gtest/gtest.h>

using namespace catalogue;
using catalogue_test::CatalogueDatabase;
using catalogue_test::kBusiness;
using catalogue_test::kUser;
using testing_support::waitUntil;

namespace {

using testing_support::namesOf;

// Returns an unsaved brand of kBusiness. An empty name is allowed here and gives a row that the
// insert refuses, as the first test does with b-2.
ProductBrand newBrand(const QString& id, const QString& name) {
    ProductBrand b;
    b.id = id;
    b.name = name;
    b.businessId = kBusiness;
    b.stamp.createdBy = kUser;
    b.stamp.createdAt = 5000;
    return b;
}

// Sets no parent, which has to go together with isRoot = true.
ProductCategory newCategory(const QString& id, const QString& name) {
    return ProductCategory{.id = id,
                           .name = name,
                           .isRoot = true,
                           .businessId = kBusiness,
                           .stamp = {.createdBy = kUser, .createdAt = 5000}};
}

}  // namespace

// googletest builds a new fixture object for each test, so db is constructed afresh and ids such
// as b-1 can be used again from test to test.
class CatalogueRepositoryTest : public ::testing::Test {
protected:
    CatalogueDatabase db;
};


TEST_F(CatalogueRepositoryTest, InsertOrIgnoreOfAnExistingIdSucceedsAndKeepsTheStoredRow) {
    ASSERT_TRUE(db.brands->insertProductBrand(newBrand("b-1", "Square")).ok());
    // The second insert reuses the id b-1 with another name: it answers ok, yet the read below
    // still finds just Square. So ok() does not tell a caller that its own values were written.
    EXPECT_TRUE(db.brands->insertProductBrand(newBrand("b-1", "Beximco")).ok());
    EXPECT_EQ(namesOf(db.brands->readEntries(kBusiness).value()), QStringList{"Square"});

    GenericName g;
    // The cast assigns just the base part of g, the fields a generic name shares with a brand, so
    // newBrand can serve both types.
    static_cast<NamedCatalogueEntry&>(g) = newBrand("g-1", "Paracetamol");
    ASSERT_TRUE(db.genericNames->insertGenericName(g).ok());
    g.name = "Other";
    EXPECT_TRUE(db.genericNames->insertGenericName(g).ok());
    EXPECT_EQ(namesOf(db.genericNames->readEntries(kBusiness).value()), QStringList{"Paracetamol"});

    ASSERT_TRUE(db.categories->insertProductCategory(newCategory("c-1", "Drinks")).ok());
    EXPECT_TRUE(db.categories->insertProductCategory(newCategory("c-1", "Food")).ok());
    EXPECT_EQ(db.categories->readProductCategory("c-1").value().name, "Drinks");

    // A row the database layer refuses writes nothing and answers the insert failure.
    EXPECT_EQ(db.brands->insertProductBrand(newBrand("b-2", "")).failureText(), "Couldn't Create Product Brand!");
    // An unknown id is a failure with a text, not a success holding an empty category.
    EXPECT_EQ(db.categories->readProductCategory("none").failureText(), "Couldn't Read Product Category!");
}

TEST_F(CatalogueRepositoryTest, DeletesAreRefusedWhileARowIsUsedAndGoAheadOtherwise) {
    db.category("c-top", "Drinks");
    db.category("c-sub", "Juice", "c-top");
    db.category("c-free", "Toys");
    db.category("c-products", "Medicine");
    db.brand("b-used", "Square");
    db.brand("b-free", "Acme");
    db.genericName("g-used", "Paracetamol");
    db.genericName("g-free", "Omeprazole");
    // One product puts three rows in use at once: its category, its brand and its generic name.
    db.product("p-1", "Napa", {.categoryId = "c-products", .brandId = QString("b-used"), .genericNameId = QString("g-used")});

    struct Case {
        const char* what;
        // The delete is stored as a call and runs when the loop reaches it. The order of the table
        // therefore matters: c-top is tried while c-sub still exists, and c-sub is deleted further
        // down.
        std::function<database::RepositoryResult<>()> remove;
        QString refusal;  // empty: deleted
    } cases[] = {
        {"category with a sub-category", [&] { return db.categories->deleteProductCategory("c-top"); },
         "Category has related records and cannot be deleted"},
        {"category with a product", [&] { return db.categories->deleteProductCategory("c-products"); },
         "Category has related records and cannot be deleted"},
        {"unknown category", [&] { return db.categories->deleteProductCategory("c-none"); },
         "Category has related records and cannot be deleted"},
        {"free category", [&] { return db.categories->deleteProductCategory("c-free"); }, {}},
        {"sub-category without children", [&] { return db.categories->deleteProductCategory("c-sub"); }, {}},
        {"brand of a product", [&] { return db.brands->deleteProductBrand("b-used"); },
         "Brand is used in a product. Cannot delete."},
        {"free brand", [&] { return db.brands->deleteProductBrand("b-free"); }, {}},
        {"generic name of a product", [&] { return db.genericNames->deleteGenericName("g-used"); },
         "Generic name is used in a product. Cannot delete."},
        {"free generic name", [&] { return db.genericNames->deleteGenericName("g-free"); }, {}},
    };
    // A delete that succeeds has an empty failureText, so one string comparison covers both
    // outcomes.
    for (const Case& c : cases) EXPECT_EQ(c.remove().failureText(), c.refusal) << c.what;
    // Four categories were seeded and c-free and c-sub are gone, which leaves c-top and
    // c-products. Brands and generic names each go from two rows to one.
    EXPECT_EQ(db.count("product_categories"), 2);
    EXPECT_EQ(db.count("product_brands"), 1);
    EXPECT_EQ(db.count("product_generic_names"), 1);
    // Once its sub-category is gone the top-level category goes too.
    EXPECT_TRUE(db.categories->deleteProductCategory("c-top").ok());
}

TEST_F(CatalogueRepositoryTest, AUsageCheckThatCannotRunRefusesTheDelete) {
    db.category("c-free", "Toys");
    db.brand("b-free", "Acme");
    db.genericName("g-free", "Omeprazole");
    // No products table: no check can tell whether a product uses the rows.
    db.sql("DROP TABLE products");
    // The check has three possible answers: unused, used, or not known. Taking the last for
    // "unused" would let a row go that a product still needs.
    EXPECT_FALSE(db.brands->brandDeleteValidation("b-free").ok());
    EXPECT_FALSE(db.genericNames->genericNameDeleteValidation("g-free").ok());
    EXPECT_FALSE(db.categories->categoryDeleteValidation("c-free").ok());
    // The text is the general delete failure, not the "used in a product" refusal of the test
    // above, because use was never established.
    EXPECT_EQ(db.brands->deleteProductBrand("b-free").failureText(), "Couldn't Delete Product Brand!");
    EXPECT_EQ(db.genericNames->deleteGenericName("g-free").failureText(), "Couldn't Delete Generic Name!");
    EXPECT_EQ(db.categories->deleteProductCategory("c-free").failureText(), "Couldn't Delete Product Category!");
    EXPECT_EQ(db.count("product_categories"), 1);
    EXPECT_EQ(db.count("product_brands"), 1);
    EXPECT_EQ(db.count("product_generic_names"), 1);
}

TEST_F(CatalogueRepositoryTest, WatchesListTheBusinessRowsAndTheGlobalOnesByName) {
    db.brand("b-1", "Square");
    db.brand("b-2", "Acme");
    // The rows of the second business must be missing from both lists below, which shows that the
    // watches filter by business.
    db.brand("b-other", "Elsewhere", "b-2nd-business");
    db.category("c-1", "Drinks");
    // A global row is stored without a business id, so a filter on the business alone would lose
    // it.
    db.category("c-global", "Bakery", {}, true);
    db.category("c-other", "Hidden", {}, false, "b-2nd-business");
    // Optional, so that "nothing delivered yet" differs from "an empty list was delivered".
    std::optional<QList<ProductBrand>> brands;
    // The callback writes to brands by reference. Locals are destroyed in reverse order, so
    // declaring the list before its watch keeps it alive for as long as the watch exists.
    auto brandWatch = db.brands->watchProductBrands(kBusiness, [&](const QList<ProductBrand>& l) { brands = l; });
    std::optional<QList<ProductCategory>> categories;
    auto categoryWatch =
        db.categories->watchProductCategories(kBusiness, [&](const QList<ProductCategory>& l) { categories = l; });
    ASSERT_TRUE(waitUntil([&] { return brands && categories; }));
    EXPECT_EQ(namesOf(*brands), (QStringList{"Acme", "Square"}));
    EXPECT_EQ(namesOf(*categories), (QStringList{"Bakery", "Drinks"}));
    // Seeded past the repository, so the open watch has to notice the change in the table itself.
    db.brand("b-3", "Beximco");
    EXPECT_TRUE(waitUntil([&] { return brands->size() == 3; }));
}

// ---- entry state objects ----

TEST_F(CatalogueRepositoryTest, EntriesRecheckTheStoredNamesTrimmedAndIgnoringCase) {
    db.genericName("g-1", "paracetamol");
    db.brand("b-1", "paracetamol");
    db.category("c-1", "paracetamol");
    struct Case {
        QString typed;
        CatalogueStatus status;
        // The message quotes the typed name after trimming, not the stored one: "Paracetamol"
        // clashes with the stored "paracetamol" but is reported with its capital, and "paracetamol
        // " is reported without the space.
        QString message;
    } cases[] = {
        {"paracetamol", CatalogueStatus::failure, "paracetamol already exists!"},
        {"Paracetamol", CatalogueStatus::failure, "Paracetamol already exists!"},
        {"paracetamol ", CatalogueStatus::failure, "paracetamol already exists!"},
    };
    for (const Case& c : cases) {
        // A new cubit for each attempt, so a failure left in the state by the previous one cannot
        // satisfy the checks.
        GenericNameEntryCubit generic(*db.genericNames, kUser, kBusiness, true);
        generic.addGenericName(c.typed);
        EXPECT_EQ(generic.state().status, c.status) << c.typed.toStdString();
        EXPECT_EQ(generic.state().message, c.message);
        ProductBrandEntryCubit brand(*db.brands, kUser, kBusiness, true);
        brand.addProductBrand(c.typed);
        EXPECT_EQ(brand.state().message, c.message);
        // The two empty arguments are the category being edited and the parent; with neither, the
        // entry is for a new top-level category.
        ProductCategoryEntryCubit category(*db.categories, kUser, kBusiness, std::nullopt, std::nullopt, true);
        category.addProductCategory(c.typed);
        EXPECT_EQ(category.state().message, c.message);
    }
    // Three spellings in three cubits make nine attempts, and none of them added a row.
    EXPECT_EQ(db.count("product_generic_names"), 1);
    EXPECT_EQ(db.count("product_brands"), 1);
    EXPECT_EQ(db.count("product_categories"), 1);

    // Keeping its own name, or changing only its case, is no duplicate.
    const GenericName stored = db.genericNames->readEntries(kBusiness).value().front();
    // The last argument replaces the clock with a fixed time, so the stamp can be compared with
    // exactly 9000.
    GenericNameEntryCubit edit(*db.genericNames, kUser, kBusiness, true, [] { return qint64(9000); });
    edit.editGenericName(stored, "Paracetamol");
    EXPECT_EQ(edit.state().status, CatalogueStatus::success);
    EXPECT_EQ(edit.state().message, "Update successfully");
    const GenericName renamed = db.genericNames->readEntries(kBusiness).value().front();
    EXPECT_EQ(renamed.name, "Paracetamol");
    EXPECT_EQ(renamed.stamp.updatedAt, 9000);
    // Compared with the copy read before the edit: an update has to carry the creation stamp over,
    // not write a new one.
    EXPECT_EQ(renamed.stamp.createdAt, stored.stamp.createdAt);

    GenericNameEntryCubit added(*db.genericNames, kUser, kBusiness, true, [] { return qint64(7000); });
    added.addGenericName("  Omeprazole ");
    EXPECT_EQ(added.state().message, "Generic name add successfully");
    const QList<GenericName> all = db.genericNames->readEntries(kBusiness).value();
    ASSERT_EQ(all.size(), 2);
    // Expected first although it was added last, as O sorts before P. The spaces typed around the
    // name are not stored.
    EXPECT_EQ(all.front().name, "Omeprazole");
    EXPECT_EQ(all.front().businessId, kBusiness);
    EXPECT_EQ(all.front().stamp.createdBy, kUser);
    EXPECT_EQ(all.front().stamp.createdAt, 7000);
    EXPECT_FALSE(all.front().isGlobal);
}

TEST_F(CatalogueRepositoryTest, AnEntryWithoutTheWriteRightSavesNothing) {
    // The last argument is the write right. Without it the cubit has to stop before the insert, so
    // the row counts are checked as well as the message.
    ProductBrandEntryCubit brand(*db.brands, kUser, kBusiness, false);
    brand.addProductBrand("Square");
    EXPECT_EQ(brand.state().status, CatalogueStatus::failure);
    EXPECT_EQ(brand.state().message, "You don't have edit access!");
    ProductCategoryEntryCubit category(*db.categories, kUser, kBusiness, std::nullopt, std::nullopt, false);
    category.addProductCategory("Drinks");
    EXPECT_EQ(category.state().message, "You don't have edit access!");
    EXPECT_EQ(db.count("product_brands"), 0);
    EXPECT_EQ(db.count("product_categories"), 0);
}

TEST_F(CatalogueRepositoryTest, SubCategoriesStoreTheirParentAndTheParentsParent) {
    // Adds through a new cubit, then finds the stored row by name, because its id is not known to
    // the test beforehand; names must therefore stay unique here. ASSERT macros return void and
    // cannot be used in a lambda that returns a value, so a missing row is recorded with
    // ADD_FAILURE and an empty category is handed back.
    auto add = [&](const std::optional<ProductCategory>& parent, const QString& name) {
        ProductCategoryEntryCubit cubit(*db.categories, kUser, kBusiness, std::nullopt, parent, true);
        cubit.addProductCategory(name);
        EXPECT_EQ(cubit.state().status, CatalogueStatus::success) << cubit.state().message.toStdString();
        for (const ProductCategory& c : db.categories->readProductCategories(kBusiness).value())
            if (c.name == name) return c;
        ADD_FAILURE() << "not stored: " << name.toStdString();
        return ProductCategory{};
    };
    // The chain is Drinks > Juice > Mango > Alphonso. Four levels are needed, since for Mango the
    // grandparent and the top-level category are both Drinks; for Alphonso they are Juice and
    // Drinks, which tells the two apart.
    const ProductCategory top = add(std::nullopt, "Drinks");
    const ProductCategory sub = add(top, "Juice");
    const ProductCategory subSub = add(sub, "Mango");
    const ProductCategory deeper = add(subSub, "Alphonso");
    EXPECT_TRUE(top.isRoot);
    EXPECT_EQ(top.parentId, std::nullopt);
    EXPECT_FALSE(sub.isRoot);
    EXPECT_EQ(sub.parentId, top.id);
    // Juice has a parent but no grandparent, so this stays empty.
    EXPECT_EQ(sub.rootParentId, std::nullopt);
    EXPECT_EQ(subSub.parentId, sub.id);
    EXPECT_EQ(subSub.rootParentId, top.id);
    EXPECT_EQ(deeper.rootParentId, sub.id) << "the grandparent, not the top-level category";

    // Editing a sub-category reads its parent again: it stays where it is.
    ProductCategoryEntryCubit edit(*db.categories, kUser, kBusiness, subSub, std::nullopt, true);
    // No parent was passed in, so the one in the state has to come from subSub's own parentId. The
    // assert guards the dereference after it.
    ASSERT_TRUE(edit.state().parent.has_value());
    EXPECT_EQ(edit.state().parent->id, sub.id);
    EXPECT_FALSE(edit.state().isRoot);
    edit.editProductCategory(subSub, "Mangoes");
    const ProductCategory renamed = db.categories->readProductCategory(subSub.id).value();
    EXPECT_EQ(renamed.name, "Mangoes");
    // If the edit took the missing parent argument literally, Mango would move to the top level
    // and lose both links.
    EXPECT_EQ(renamed.parentId, sub.id);
    EXPECT_EQ(renamed.rootParentId, top.id);
}

// ---- the category list ----

TEST(CategorySearch, MatchesKeepTheirAncestorsAndAMatchWithoutItsParentIsARoot) {
    // An empty parent string stands for "none": the category is then a root and parentId stays
    // unset, not set to an empty string.
    auto c = [](const char* id, const char* name, const char* parent) {
        ProductCategory category{
            .id = id, .name = name, .isRoot = QString(parent).isEmpty(), .stamp = {.createdBy = kUser}};
        if (!QString(parent).isEmpty()) category.parentId = QString(parent);
        return category;
    };
    const QList<ProductCategory> items{c("top", "Drinks", ""), c("sub", "Juice", "top"), c("leaf", "Mango juice", "sub"),
                                       c("orphan", "Orange juice", "gone"), c("food", "Food", "")};
    const QList<ProductCategory> found = searchCategoriesWithAncestors(items, "MANGO");
    // The match comes first, then its ancestors from the nearest upwards. Searching "MANGO" also
    // shows that case is ignored.
    EXPECT_EQ(namesOf(found), (QStringList{"Mango juice", "Juice", "Drinks"}));
    // Ancestors already listed are not listed twice.
    EXPECT_EQ(namesOf(searchCategoriesWithAncestors(items, "juice")),
              (QStringList{"Juice", "Drinks", "Mango juice", "Orange juice"}));
    EXPECT_TRUE(searchCategoriesWithAncestors(items, "zzz").isEmpty());

    // In the search result Juice stands before its parent Drinks, so the tree has to be linked by
    // parentId and cannot rely on parents coming first.
    const std::vector<CategoryTreeNode> tree = buildCategoryNodes(searchCategoriesWithAncestors(items, "juice"));
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].category.name, "Drinks");
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_EQ(tree[0].children[0].category.name, "Juice");
    ASSERT_EQ(tree[0].children[0].children.size(), 1u);
    EXPECT_EQ(tree[0].children[0].children[0].category.name, "Mango juice");
    EXPECT_EQ(tree[1].category.name, "Orange juice") << "its parent is not shown: a root";
}

TEST_F(CatalogueRepositoryTest, TheCategoryListCountsAllRowsAndDeletesWithTheOutcomeMessage) {
    db.category("c-top", "Drinks");
    db.category("c-sub", "Juice", "c-top");
    db.category("c-free", "Toys");
    ProductCategoryListCubit list(*db.categories, kBusiness);
    // The rows may not be there right after construction, so the test lets the event loop run
    // until they are.
    ASSERT_TRUE(waitUntil([&] { return list.state().status == CatalogueStatus::success; }));
    EXPECT_EQ(list.state().total, 3);
    list.search("jui");
    // Juice matches and pulls in its parent Drinks. The total below stays at 3 because it counts
    // the stored rows, not the hits.
    EXPECT_EQ(namesOf(list.state().searchResults), (QStringList{"Juice", "Drinks"}));
    EXPECT_EQ(list.state().total, 3);
    list.search("");

    list.deleteItem(list.state().items[0]);  // Drinks, with its sub-category
    EXPECT_EQ(list.state().status, CatalogueStatus::failure);
    EXPECT_EQ(list.state().message, "Category has related records and cannot be deleted");
    // The items are in name order, Drinks, Juice, Toys, so index 2 is the free category. It is
    // copied, so it stays valid when the list in the state is replaced.
    const ProductCategory toys = list.state().items[2];
    list.deleteItem(toys);
    EXPECT_EQ(list.state().status, CatalogueStatus::success);
    EXPECT_EQ(list.state().message, "Toys Delete Successfully");
    // The message is set as soon as deleteItem returns, while the count follows through the event
    // loop and has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return list.state().total == 2; }));
}

// ---- details ----

TEST_F(CatalogueRepositoryTest, CategoryProductsFollowChangesOfProductsAndCategories) {
    db.category("c-products", "Medicine");
    db.category("c-other", "Toys");
    // No categoryId is given, so the fixture's default c-products applies. Ball is filed under
    // c-other and must not show up.
    db.product("p-1", "Napa", {.createdAt = 2000, .barcode = "111"});
    db.product("p-2", "Ace", {.createdAt = 3000, .barcode = "222"});
    db.product("p-3", "Ball", {.categoryId = "c-other"});
    // The steps below change one of these tables each: a new product row, then a renamed category.
    EXPECT_TRUE(categoryProductsTables().contains("products"));
    EXPECT_TRUE(categoryProductsTables().contains("product_categories"));
    std::optional<QList<FiledProduct>> got;
    auto watch =
        watchCategoryProducts(*db.client, "c-products", std::nullopt, [&](const QList<FiledProduct>& l) { got = l; });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(namesOf(*got), (QStringList{"Ace", "Napa"}));
    EXPECT_EQ(got->front().categoryName, "Medicine");
    db.product("p-4", "Seclo", {.createdAt = 4000});
    ASSERT_TRUE(waitUntil([&] { return got->size() == 3; })) << "a new product shows without reopening the page";
    // No product row changes here, so a watch on the products table alone would keep showing the
    // old category name.
    db.sql("UPDATE product_categories SET name = 'Medicines' WHERE id = 'c-products'");
    EXPECT_TRUE(waitUntil([&] { return got->front().categoryName == "Medicines"; }));

    std::optional<QList<FiledProduct>> searched;
    // The third argument is a search text. "22" is part of Ace's barcode 222 but not of Napa's 111
    // or of Seclo's default 100, and it is in none of the names.
    auto search = watchCategoryProducts(*db.client, "c-products", QString("22"),
                                        [&](const QList<FiledProduct>& l) { searched = l; });
    ASSERT_TRUE(waitUntil([&] { return searched.has_value(); }));
    EXPECT_EQ(namesOf(*searched), QStringList{"Ace"}) << "the barcode matches";
}

TEST_F(CatalogueRepositoryTest, BrandDetailsListTheBrandsProductsWithACategoryAndDeleteOne) {
    db.category("c-products", "Medicine");
    db.brand("b-1", "Square");
    db.product("p-1", "Napa", {.brandId = QString("b-1"), .createdAt = 2000});
    db.product("p-2", "Ace", {.brandId = QString("b-1"), .createdAt = 3000});
    // Has the brand, but its category id c-none has no row, so it is left out of the list. Other
    // is left out because it has no brand.
    db.product("p-3", "Lost", {.categoryId = "c-none", .brandId = QString("b-1")});
    db.product("p-4", "Other", {});
    products::ProductRepository productRepository(*db.client);
    books::TransactionRepository transactions(*db.client);
    ProductBrand brand;
    brand.id = "b-1";
    brand.name = "Square";
    // Locals are destroyed in reverse order: details goes first, then removal, then the two
    // repositories handed to it. Keep the declarations in this order.
    products::CatalogueProductRemoval removal(productRepository, transactions);
    ProductBrandDetailsCubit details(*db.client, ProductDeletion{removal, nullptr}, brand);
    ASSERT_TRUE(waitUntil([&] { return details.state().products.size() == 2; }));
    EXPECT_EQ(namesOf(details.state().products), (QStringList{"Ace", "Napa"})) << "no category: not listed";

    details.search("nap");
    // The hits arrive through the event loop as well, so they are waited for; "nap" matches Napa
    // whatever the case.
    ASSERT_TRUE(waitUntil([&] { return details.state().searchResults.size() == 1; }));
    EXPECT_EQ(details.state().products.size(), 2) << "the count stays all products";
    details.search("");
    EXPECT_FALSE(details.state().isSearching);

    // The list is Ace, Napa, so back() is Napa, the name expected in the message.
    details.deleteBrandProduct(details.state().products.back());
    EXPECT_EQ(details.state().status, CatalogueStatus::success) << details.state().message.toStdString();
    EXPECT_EQ(details.state().message, "Napa Delete Successfully");
    EXPECT_TRUE(waitUntil([&] { return details.state().products.size() == 1; }));
}
