// The product list's state object over a real database: filters, search and the delete.
#include "product_entry_fixture.h"
#include "products/state/product_list_cubit.h"
#include "testing/master_rows.h"
#include "testing/names_of.h"

using namespace products;
using namespace entry_test;
using testing_support::waitUntil;

namespace {

// The three products are dated 3, 2 and 1, so newest first gives Soap, Cola, Tea. Soap sits in
// cat-1, the other two in cat-2, and Tea has no brand, which lets a brand filter and a category
// filter cut the list differently.
class ProductList : public ::testing::Test {
protected:
    ProductList() {
        db.download("product_categories", "cat-2",
                    {{"name", "Drinks"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", kUser}, {"created_at", 1}});
        db.download("product_brands", "brand-1",
                    {{"name", "Acme"}, {"business_id", kBusiness}, {"is_global", 0}, {"created_by", kUser},
                     {"created_at", 1}});
        product("p-soap", "Soap", "cat-1", "brand-1", 3);
        product("p-cola", "Cola", "cat-2", "brand-1", 2);
        product("p-tea", "Tea", "cat-2", "", 1);
    }
    void product(const QString& id, const QString& name, const QString& category, const QString& brand, int at) {
        QJsonObject row{{"name", name},           {"barcode", "BC-" + name}, {"category_id", category},
                        {"unit_id", "unit-1"},     {"business_id", kBusiness}, {"created_by", kUser},
                        {"created_at", at},        {"is_batch_wise", 0},      {"is_serialized", 0},
                        {"is_manage_stock", 0}};
        // Without a brand the key is left out of the row rather than sent as an empty text, so Tea
        // has no brand reference.
        if (!brand.isEmpty()) row.insert("brand_id", brand);
        db.download("products", id, row);
    }
    // The cubit works on the repositories inside db, so db has to outlive it. It does, because db
    // is a fixture member and the cubit is a local of the test body.
    std::unique_ptr<ProductListCubit> list(bool canDelete) {
        core::MenuPermission rights;
        rights.isRead = true;
        rights.isDelete = canDelete;
        return std::make_unique<ProductListCubit>(
            ProductListRepositories{*db.products, *db.transactions, *db.categories, *db.brands}, kBusiness, rights);
    }
    static QStringList names(const QList<ProductPickItem>& items) { return testing_support::namesOf(items); }
    // The products the list shows, read as the table reads them.
    static QList<ProductPickItem> shown(const ProductListCubit& cubit) {
        const std::vector<ProductPickItem> rows = cubit.readRows(0, 1000);
        return QList<ProductPickItem>(rows.begin(), rows.end());
    }
    // The list's rows once its count agrees with them.
    static QList<ProductPickItem> listed(const ProductListCubit& cubit) {
        // A mismatch gives an empty list, so a wait for three rows or for certain names goes on
        // until rows and count agree. Do not wait for an empty result with this helper: a mismatch
        // would satisfy it at once.
        const QList<ProductPickItem> rows = shown(cubit);
        return rows.size() == cubit.state().count ? rows : QList<ProductPickItem>{};
    }

    EntryDatabase db;
};

TEST_F(ProductList, FiltersAndSearchAndClearingTheCategoryKeepsTheBrand) {
    auto cubit = list(true);
    // The waits below read s again and again, so state() has to hand out a reference to the live
    // state and not a copy.
    const ProductListState& s = cubit->state();
    // Brands and categories have to be there as well as the rows: s.brands.front() below needs a
    // brand, and the loop looks for cat-2.
    ASSERT_TRUE(waitUntil([&] { return listed(*cubit).size() == 3 && s.categories.size() == 2 && s.brands.size() == 1; }));
    EXPECT_EQ(names(listed(*cubit)), (QStringList{"Soap", "Cola", "Tea"})) << "newest first";
    EXPECT_EQ(s.status, ProductListStatus::initial);

    cubit->selectBrand(s.brands.front());
    ASSERT_TRUE(waitUntil([&] { return names(listed(*cubit)) == QStringList{"Soap", "Cola"}; }));
    catalogue::ProductCategory drinks;
    for (const auto& c : s.categories)
        if (c.id == "cat-2") drinks = c;
    cubit->selectCategory(drinks);
    // The filters add up: brand-1 has Soap and Cola, cat-2 has Cola and Tea, so Cola alone passes
    // both.
    ASSERT_TRUE(waitUntil([&] { return names(listed(*cubit)) == QStringList{"Cola"}; }));
    cubit->clearCategory();
    // Tea would be back here if clearing the category had dropped the brand too.
    ASSERT_TRUE(waitUntil([&] { return names(listed(*cubit)) == QStringList{"Soap", "Cola"}; }));
    EXPECT_EQ(s.selectedBrand.id, "brand-1");
    EXPECT_TRUE(s.selectedCategory.id.isEmpty());

    // The upper-case text has to find "Cola", so the search ignores case. The brand filter is
    // still on.
    cubit->onProductSearchChanged("CO");
    EXPECT_TRUE(s.searchActive);
    ASSERT_TRUE(waitUntil([&] { return names(listed(*cubit)) == QStringList{"Cola"}; }));
    EXPECT_EQ(names(shown(*cubit)), QStringList{"Cola"});
    cubit->onProductSearchChanged("");
    EXPECT_FALSE(s.searchActive);
    // This reads the rows with shown() and without a wait, because they must be right as soon as
    // the call returns, whether or not the count has caught up.
    EXPECT_EQ(names(shown(*cubit)), (QStringList{"Soap", "Cola"})) << "the search's rows left at once";
    cubit->clearBrand();
    ASSERT_TRUE(waitUntil([&] { return listed(*cubit).size() == 3; }));
}

TEST_F(ProductList, DeleteNeedsTheRightAndAProductWithoutVoucherLines) {
    testing_support::downloadTransactionTypes(*db.database.db, {"sale"});
    db.download("transaction", "t-1", {{"transaction_type_id", "tt-sale"}, {"business_id", kBusiness},
                                       {"created_by", kUser}, {"created_at", 1}, {"voucher_no", "S-1"}});
    // This line ties p-cola to a voucher and so blocks its delete. p-tea has none.
    db.download("transaction_detail", "d-1", {{"transaction_id", "t-1"}, {"product_id", "p-cola"}, {"quantity", 1},
                                              {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 1}});
    auto refused = list(false);
    ASSERT_TRUE(waitUntil([&] { return listed(*refused).size() == 3; }));
    // A copy, unlike the reference s below, so that a later change of the state would show in the
    // comparison.
    const ProductListState before = refused->state();
    EXPECT_FALSE(refused->deleteProductFromList(shown(*refused)[0]));
    EXPECT_EQ(refused->state(), before) << "without the right nothing changes";
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products"), 3);

    auto cubit = list(true);
    const ProductListState& s = cubit->state();
    ASSERT_TRUE(waitUntil([&] { return listed(*cubit).size() == 3; }));
    ProductPickItem cola, tea;
    for (const auto& i : shown(*cubit)) {
        if (i.id == "p-cola") cola = i;
        if (i.id == "p-tea") tea = i;
    }
    ASSERT_EQ(cola.id, "p-cola");
    ASSERT_EQ(tea.id, "p-tea");
    // True means that the delete was started, not that it succeeded: Cola's ends in failure.
    EXPECT_TRUE(cubit->deleteProductFromList(cola));
    // This relies on the status being loading by the time the call above returns. Otherwise the
    // wait would end at once on the old status.
    ASSERT_TRUE(waitUntil([&] { return s.status != ProductListStatus::loading; })) << "the delete runs beside the window";
    EXPECT_EQ(s.status, ProductListStatus::failure);
    EXPECT_EQ(s.message, "You have transactions with this product, cannot be deleted");
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products WHERE id = 'p-cola'"), 1);

    EXPECT_TRUE(cubit->deleteProductFromList(tea));
    ASSERT_TRUE(waitUntil([&] { return s.status != ProductListStatus::loading; }));
    EXPECT_EQ(s.status, ProductListStatus::success);
    EXPECT_EQ(s.message, "Tea Delete Successfully");
    // The row's removal from the list is waited for separately, since success may be reported
    // before the list has been read again.
    ASSERT_TRUE(waitUntil([&] { return listed(*cubit).size() == 2; }));
}

}  // namespace
