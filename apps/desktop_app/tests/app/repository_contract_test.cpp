// Every repository against a database that cannot be opened: each call answers a failure and logs
// exactly one line "[Exception] <operation>: ..." on the repository's own logger, and nothing throws.
#include "accounts/data/business_repository.h"
#include "accounts/data/business_user_repository.h"
#include "accounts/data/permission_repository.h"
#include "accounts/data/user_repository.h"
#include "cash/data/cash_register_repository.h"
#include "dashboard/data/dashboard_figure_repository.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/attribute_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue/data/service_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/api/api_client.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/tokens/session_token_repository.h"
#include "expenses/data/expense_repository.h"
#include "expenses/data/expense_type_repository.h"
#include "parties/data/installment_repository.h"
#include "parties/data/party_repository.h"
#include "parties/data/payment_repository.h"
#include "products/data/product_activity.h"
#include "purchases/data/purchase_repository.h"
#include "core/navigation/menu_repository.h"
#include "sales/data/sale_entry_reads.h"
#include "sales/data/sale_repository.h"
#include "returns/data/sale_return_repository.h"
#include "stock/data/damaged_product.h"
#include "stock/data/stock_repository.h"
#include "products/data/product_repository.h"
#include "stock/data/warranty_repository.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "settings/data/setting_details_repository.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "testing/unsigned_token.h"
#include "testing/file_bytes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using database::RepositoryFailure;
using testing_support::waitUntil;

// The log lines of the repositories' own form, with their logger.
struct FailureLines {
    // Starts collecting as soon as it is built. The listener holds a pointer to this object, so
    // the object must stay where it is while registered; the mutex member already rules out
    // copying or moving it. The members are constructed before this body runs, so a record that
    // arrives right after registration finds the mutex and the list ready, although both are
    // declared below the id.
    FailureLines() {
        // The root level is opened fully before listening, so that a line missing from the list
        // means that the repository did not log it, not that a level filter dropped it.
        core::Logger::setRootLevel(core::LogLevel::All);
        id = core::Logger::addListener([this](const core::LogRecord& r) {
            // Other log traffic is dropped before the lock is taken. Both prefixes are kept on
            // purpose: a call expected to end in "[Exception] " that logs "[InvalidDataException]
            // " instead is still counted here and then fails the comparison of the message, rather
            // than showing up as no line at all.
            if (!r.message.startsWith("[Exception] ") && !r.message.startsWith("[InvalidDataException] ")) return;
            // A record may be logged from a thread other than the one that calls take(), so the
            // list is changed and read under the same lock.
            std::lock_guard lock(mutex);
            lines.push_back(r);
        });
    }
    // The listener must go before the members do, or a later log line would write through a
    // dangling pointer. A destructor's body runs before its members are destroyed, so the mutex
    // and the list are still alive at this point.
    ~FailureLines() { core::Logger::removeListener(id); }
    // Hands over the lines gathered since the last take and starts again from nothing. This is
    // what lets a loop ask for exactly one line per call: without the emptying, the second case
    // would already find two.
    std::vector<core::LogRecord> take() {
        std::lock_guard lock(mutex);
        // The exchange moves the old list out and puts an empty one in its place in one step under
        // the lock, so a record that arrives meanwhile lands in the next take and is not lost.
        return std::exchange(lines, {});
    }
    // The handle that addListener returned, kept for the destructor alone.
    int id;
    std::mutex mutex;
    std::vector<core::LogRecord> lines;
};

using testing_support::unsignedToken;

// Reduces a result of any value type to an optional failure, so that calls that answer lists,
// numbers, flags or nothing can share one std::function type and stand in one table. Success
// becomes nullopt, which the loop over the cases then treats as an error, since no call may
// succeed on the broken client. The failure is put into the returned optional, so the temporary
// result it came from may end with the call.
template <typename T>
std::optional<RepositoryFailure> failureOf(const database::RepositoryResult<T>& result) {
    if (result) return std::nullopt;
    return result.failure();
}

// Gives each test a working temporary database, a broken client made from it, and the session,
// network and storage objects that some repositories ask for. Tests of database errors build their
// repositories on *broken; the test of refused data uses database.client, where a write could
// really succeed. GoogleTest builds a new fixture for each test, so rows, tokens and dropped
// tables do not pass from one test to the next.
class RepositoryContract : public ::testing::Test {
protected:
    // The initialisers rely on the order in which the members are declared: the database exists
    // before the broken client is made from it, and the store before the storage built over it.
    // Both API endpoints are loopback addresses, and the callback given to the connectivity
    // service answers false from an already finished future, so neither setting points a call at
    // an outside host. The token record is written last, once the storage stands.
    RepositoryContract()
        : broken(testing_support::brokenClient(database)),
          store(std::make_shared<testing_support::MemoryStore>()),
          storage(testing_support::makeStorage(store)),
          api(core::ApiEndpoints{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9")}),
          connectivity([] { return QtFuture::makeReadyFuture(false); }, std::chrono::hours(1)) {
        // A signed-in user with a role, so that the role read reaches the database.
        core::writeTokenRecord(*storage, core::TokenRecord{unsignedToken({{"sub", "u-1"}, {"role_id", "r-1"}}), {}});
    }

    // Declared first so that it is built first and destroyed last: the broken client is made from
    // it, and the attachment test's file repository uses its db and its file paths.
    testing_support::TempAppDatabase database;
    std::unique_ptr<database::engine::DatabaseClient> broken;
    std::shared_ptr<testing_support::MemoryStore> store;
    // Holds the token record written in the constructor. The settings and accounts repositories
    // are handed this storage, and so see user "u-1" with role "r-1", the same user id that the
    // sample records and permission queries below use.
    std::unique_ptr<core::StorageClient> storage;
    // Needed, like the connectivity service below it, just to construct the accounts repositories;
    // the other repositories here are built without them.
    core::ApiClient api;
    core::ConnectivityService connectivity;
};

// One row of the failure table: a call, and the log line it must leave. For {"PayModeRepository",
// "payModeBalance", ...} the loop expects a record on the logger "PayModeRepository" whose message
// starts with "[Exception] payModeBalance: ".
struct Case {
    // The logger of the repository whose read or write fails first, which need not be the
    // repository that is called: insertSale on the sale repository is listed under
    // "TransactionRepository", because the read of the transaction type inside it is what breaks.
    const char* logger;
    // The text between the prefix and the colon, compared letter for letter. Some are method names
    // and some are phrases such as "update PayMode", so changing the wording in a repository means
    // changing it here too.
    const char* operation;
    // The lambdas capture the test's local repositories and records by reference, so a case may
    // run only while those locals are alive.
    std::function<std::optional<RepositoryFailure>()> call;
};

// Builds the repositories on the broken client with sample records, lists the calls with the log
// line each must leave, and runs them one by one. For each call it checks that nothing is thrown,
// that a failure of the plain error kind with a non-empty text comes back, and that exactly one
// severe line was logged. A new repository call is covered by adding a row to the table, with a
// sample record if it needs one.
TEST_F(RepositoryContract, EveryCallOnABrokenDatabaseAnswersAFailureAndLogsOneLine) {
    settings::AdditionalChargeRepository charges(*broken);
    settings::PayModeRepository payModes(*broken);
    settings::SettingDetailsRepository settingRows(*broken, *storage);
    books::TransactionRepository transactions(*broken);
    core::MenuRepository menus(*broken);
    accounts::PermissionRepository permissions(*broken);
    cash::CashCounterRepository counters(*broken);
    cash::CashRegisterRepository registers(*broken);
    // The sample records are filled in far enough for the calls to get as far as the database. A
    // record turned down for its contents would log "[InvalidDataException] " instead of
    // "[Exception] ", as the test of refused data below shows with an empty name, and its case
    // would fail here.
    const cash::CashCounterStatus counter{
        .id = "c-1", .counterNo = 1, .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    const cash::CashRegister opened{
        .id = "r-1", .cashCounterId = "c-1", .status = true, .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    // These three also take the API client, the storage and, for two of them, the connectivity
    // service. The calls listed for them below are still expected to fail on the database, with
    // the same form of log line as the rest.
    accounts::BusinessRepository businesses(api, *broken, *storage, connectivity);
    accounts::BusinessUserRepository businessUsers(api, *storage, *broken);
    accounts::UserRepository users(api, *broken, connectivity, *storage);
    sales::SaleRepository saleRepository(*broken);
    // An id is enough here: the insert and the update stop at the read of the transaction type,
    // and the delete stops at the check for returns, so the other fields stay at their defaults.
    sales::Sale sale;
    sale.id = "s-1";
    stock::WarrantyRepository warranties(*broken);
    const stock::WarrantyDetail warrantyCase{.id = "wd-1",
                                             .warrantyVoucherNo = "w-1",
                                             .productId = "p-1",
                                             .productSerialNo = "SN-1",
                                             .businessId = "b-1",
                                             .stamp = {.createdBy = "u-1"}};
    expenses::ExpenseRepository expenseRecords(*broken);
    const expenses::ExpenseIncomeEntry expense{.id = "ex-1",
                                               .date = 1,
                                               .amount = 10,
                                               .typeId = "et-1",
                                               .paymentModeId = "pm-1",
                                               .businessId = "b-1",
                                               .stamp = {.createdBy = "u-1", .createdAt = 1}};
    expenses::ExpenseTypeRepository expenseTypes(*broken);
    const expenses::ExpenseTypeOption expenseType{
        .id = "et-1", .name = "Rent", .businessId = "b-1", .stamp = {.createdBy = "u-1", .createdAt = 1}};
    stock::DamagedProductRepository damages(*broken);
    const stock::DamagedProduct damage{
        .id = "d-1", .unitId = "un-1", .productId = "p-1", .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    // The voucher and its line belong together: the line's transactionId "v-1" is the voucher's
    // id. The delete case further down names the same pair, "l-1" and "v-1".
    const books::VoucherTransaction damageVoucher{
        .id = "v-1", .transactionTypeId = "tt-1", .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    const books::TransactionDetailLine damageLine{
        .id = "l-1", .transactionId = "v-1", .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    purchases::PurchaseRepository purchaseRepository(*broken);
    // Like the sale, it carries an id and nothing more, because inserting and updating it also end
    // at the read of the transaction type.
    purchases::Purchase purchase;
    purchase.id = "pu-1";
    returns::SaleReturnRepository saleReturns(*broken);
    // Filled in more fully than the sale and the purchase, since its insert and update are
    // expected to fail under "SaleReturnRepository" itself and not at an earlier read by the
    // transaction repository. The saveNewSaleReturn case, in contrast, passes an empty value and
    // ends at that earlier read.
    returns::SaleReturn saleReturn;
    saleReturn.id = "sr-1";
    saleReturn.returnNo = "SR-1";
    saleReturn.paymentModeId = "pm-1";
    saleReturn.businessId = "b-1";
    saleReturn.stamp.createdBy = "u-1";
    catalogue::ProductCategoryRepository categories(*broken);
    catalogue::ProductBrandRepository brands(*broken);
    catalogue::GenericNameRepository genericNames(*broken);
    catalogue::AttributeRepository attributes(*broken);
    catalogue::AttributeValueRepository attributeValues(*broken);
    const catalogue::Attribute attribute{
        .id = "at-1", .name = "Size", .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    const catalogue::AttributeValue attributeValue{
        .id = "av-1", .attributeId = "at-1", .value = "M", .businessId = "b-1", .stamp = {.createdBy = "u-1"}};
    const catalogue::ProductCategory category{
        .id = "c-1", .name = "Drinks", .isRoot = true, .stamp = {.createdBy = "u-1"}};
    catalogue::ProductBrand brand;
    brand.id = "br-1";
    brand.name = "Square";
    brand.stamp.createdBy = "u-1";
    catalogue::GenericName genericName;
    // Assigning through a reference to the shared base copies just the part that a brand and a
    // generic name have in common, so the values set on the brand above serve for both and
    // anything specific to GenericName keeps its default.
    static_cast<catalogue::NamedCatalogueEntry&>(genericName) = brand;
    catalogue::UnitRepository units(*broken);
    catalogue::UnitConversionRepository unitConversions(*broken);
    catalogue::ServiceRepository services(*broken);
    const catalogue::Unit unit{.id = "un-1", .name = "Box", .shortName = "bx", .stamp = {.createdBy = "u-1"}};
    const catalogue::UnitConversion unitConversion{.id = "uc-1",
                                                   .primaryUnitId = "un-1",
                                                   .conversionUnitId = "un-2",
                                                   .conversionRate = 12,
                                                   .stamp = {.createdBy = "u-1"}};
    const catalogue::Service service{
        .id = "sv-1", .name = "Repair", .businessId = "b-1", .stamp = {.createdBy = "u-1"}};

    parties::PaymentRepository payments(*broken);
    parties::InstallmentRepository installments(*broken);
    // Used by the payment cases and also by the two installment cases that record or undo a
    // payment, so a field removed here can change the outcome in both groups.
    parties::PartyPayment payment;
    payment.id = "pp-1";
    payment.invoiceNo = "PR-1";
    payment.businessId = "b-1";
    payment.partyId = "pa-1";
    payment.paymentModeId = "pm-1";
    payment.stamp.createdBy = "u-1";
    const settings::AdditionalCharge charge{
        .id = "c-1", .name = "Delivery", .businessId = QString("b-1"), .stamp = {.createdBy = "u-1", .createdAt = 1}};
    const settings::PayMode payMode{.id = "pm-1",
                                    .businessId = "b-1",
                                    .stamp = {.createdBy = "u-1", .createdAt = 1},
                                    .name = "Cash box",
                                    .contentKey = "cash"};
    const accounts::Business business{.id = "b-1",
                                      .businessName = "Rahim Store",
                                      .businessPhone = "01711111111",
                                      .businessAddress = "Road 1",
                                      .businessTypeId = "bt-1"};
    accounts::UserAccount user;
    user.id = "u-1";
    user.userPhone = "01711111111";
    user.stamp.createdBy = "u-1";

    // The table holds calls and does not run them; each runs in the loop below, after the log
    // listener is in place. The same expected line may occur more than once: "payModeInUse" is
    // listed for the direct call and again for deletePayMode, which asks the same question before
    // it deletes. That second entry proves that a delete stops at the failed check and adds no
    // line of its own.
    const std::vector<Case> cases{
        {"AdditionalChargeRepository", "read AdditionalCharges",
         [&] { return failureOf(charges.readAdditionalCharges()); }},
        {"AdditionalChargeRepository", "insertAdditionalCharge",
         [&] { return failureOf(charges.insertAdditionalCharge(charge)); }},
        {"AdditionalChargeRepository", "update AdditionalCharge",
         [&] { return failureOf(charges.updateAdditionalCharge(charge)); }},
        {"AdditionalChargeRepository", "delete AdditionalCharge",
         [&] { return failureOf(charges.deleteAdditionalCharge("c-1")); }},
        {"PayModeRepository", "read PayModes", [&] { return failureOf(payModes.readPayModes()); }},
        {"PayModeRepository", "payModeBalance", [&] { return failureOf(payModes.payModeBalance("pm-1")); }},
        {"PayModeRepository", "payModeInUse", [&] { return failureOf(payModes.payModeInUse("pm-1")); }},
        {"PayModeRepository", "insertPayMode",
         [&] { return failureOf(payModes.insertPayMode(std::nullopt, payMode)); }},
        {"PayModeRepository", "update PayMode",
         [&] { return failureOf(payModes.updatePayMode(std::nullopt, std::nullopt, std::nullopt, payMode)); }},
        // The usage check fails first and refuses the delete: its line is the one.
        {"PayModeRepository", "payModeInUse", [&] { return failureOf(payModes.deletePayMode("pm-1", {})); }},
        {"SettingDetailsRepository", "updateSettingDetails",
         [&] {
             return failureOf(
                 settingRows.updateSettingDetails({"d-1", 1, "n", 1, "manage_stock", false, false, "b-1", "g-1"}));
         }},
        {"TransactionRepository", "getTransactionType",
         [&] { return failureOf(transactions.getTransactionType(books::TransactionType::sale)); }},
        {"TransactionRepository", "requireTransactionType",
         [&] { return failureOf(transactions.requireTransactionType(books::TransactionType::sale)); }},
        {"TransactionRepository", "readTransactionsByReference",
         [&] { return failureOf(transactions.readTransactionsByReference("v-1")); }},
        {"CashCounterRepository", "insert CashCounter", [&] { return failureOf(counters.insertCashCounter(counter)); }},
        {"CashCounterRepository", "update CashCounter", [&] { return failureOf(counters.updateCashCounter(counter)); }},
        {"CashCounterRepository", "delete CashCounter",
         [&] { return failureOf(counters.deleteCashCounter("c-1", 1)); }},
        {"CashRegisterRepository", "open CashRegister", [&] { return failureOf(registers.openCashRegister(opened)); }},
        {"CashRegisterRepository", "close CashRegister",
         [&] { return failureOf(registers.closeCashRegister("r-1", opened)); }},
        {"CashRegisterRepository", "lastClosingBalance",
         [&] { return failureOf(registers.lastClosingBalance("c-1")); }},
        {"CashRegisterRepository", "readRegisterTotals",
         [&] { return failureOf(registers.readRegisterTotals("b-1", "u-1", 0, 0.0, std::nullopt)); }},
        {"MenuRepository", "readMenuPermission",
         [&] {
             return failureOf(menus.readMenuPermission({"u-1", "b-1"}, "sales"));
         }},
        {"PermissionRepository", "permissionForRoute",
         [&] {
             return failureOf(permissions.permissionForRoute({"u-1", "b-1"}, "sale_entry"));
         }},
        {"PermissionRepository", "permissionForMenu",
         [&] {
             return failureOf(permissions.permissionForMenu({"u-1", "b-1"}, "m-1"));
         }},
        {"BusinessRepository", "readLocalBusinessTypes",
         [&] { return failureOf(businesses.readLocalBusinessTypes()); }},
        {"BusinessRepository", "updateBusinessProfile",
         [&] { return failureOf(businesses.updateBusinessProfile(business)); }},
        {"BusinessUserRepository", "readAssignableRoles",
         [&] { return failureOf(businessUsers.readAssignableRoles()); }},
        {"UserRepository", "updateUserProfile", [&] { return failureOf(users.updateUserProfile(user)); }},
        // A sale is written only with its money row's type: that read fails first.
        {"TransactionRepository", "requireTransactionType",
         [&] { return failureOf(saleRepository.insertSale({}, {}, sale, {}, std::nullopt)); }},
        {"TransactionRepository", "requireTransactionType",
         [&] {
             // The update reads the transaction type before its own writes, just as the insert
             // does, so the optional arguments can all be empty without affecting the result.
             return failureOf(
                 saleRepository.updateSale({}, {}, std::nullopt, sale, std::nullopt, std::nullopt, std::nullopt));
         }},
        {"SaleRepository", "Sale deletion validation failed",
         [&] { return failureOf(saleRepository.isSaleUsedInReturn("s-1")); }},
        // The return check fails first and refuses the delete.
        {"SaleRepository", "Sale deletion validation failed",
         [&] { return failureOf(saleRepository.deleteSale(sale, std::nullopt, {}, {})); }},
        {"SaleRepository", "readSaleById", [&] { return failureOf(saleRepository.readSaleById("b-1", "s-1")); }},
        // A purchase too is written only with its money row's type.
        {"TransactionRepository", "requireTransactionType",
         [&] { return failureOf(purchaseRepository.insertPurchase({}, purchase, {}, std::nullopt, {})); }},
        {"TransactionRepository", "requireTransactionType",
         [&] { return failureOf(purchaseRepository.updatePurchase({}, {}, purchase, std::nullopt, std::nullopt)); }},
        {"PurchaseRepository", "getPurchaseById",
         [&] { return failureOf(purchaseRepository.getPurchaseById("b-1", "pu-1")); }},
        {"PurchaseRepository", "findPurchaseByProductBatch",
         [&] { return failureOf(purchaseRepository.findPurchaseByProductBatch("b-1", "p-1", "")); }},
        {"PurchaseRepository", "find opening batch",
         [&] { return failureOf(purchaseRepository.findOpeningBatchByProductBatch("b-1", "p-1", std::nullopt)); }},
        {"SaleReturnRepository", "insert Sale Return",
         [&] { return failureOf(saleReturns.insertSaleReturn({}, {}, saleReturn, std::nullopt, {})); }},
        {"SaleReturnRepository", "update Sale Return",
         [&] { return failureOf(saleReturns.updateSaleReturn({}, {}, saleReturn, std::nullopt, std::nullopt)); }},
        {"SaleReturnRepository", "delete sale return",
         [&] { return failureOf(saleReturns.deleteSaleReturn(saleReturn, {}, {})); }},
        {"SaleReturnRepository", "readSaleReturnById",
         [&] { return failureOf(saleReturns.readSaleReturnById("b-1", "sr-1")); }},
        // A return is written only with its money row's type: that read fails first.
        {"TransactionRepository", "requireTransactionType",
         [&] { return failureOf(saleReturns.saveNewSaleReturn({})); }},
        {"ProductCategoryRepository", "read Product Categories",
         [&] { return failureOf(categories.readProductCategories("b-1")); }},
        {"ProductCategoryRepository", "read Product Category",
         [&] { return failureOf(categories.readProductCategory("c-1")); }},
        {"ProductCategoryRepository", "insertProductCategory",
         [&] { return failureOf(categories.insertProductCategory(category)); }},
        {"ProductCategoryRepository", "update ProductCategory",
         [&] { return failureOf(categories.updateProductCategory(category)); }},
        // The usage check fails first and refuses the delete: its line is the one.
        {"ProductCategoryRepository", "categoryDeleteValidation",
         [&] { return failureOf(categories.deleteProductCategory("c-1")); }},
        {"ProductBrandRepository", "read product_brands", [&] { return failureOf(brands.readEntries("b-1")); }},
        {"ProductBrandRepository", "insertProductBrand", [&] { return failureOf(brands.insertProductBrand(brand)); }},
        {"ProductBrandRepository", "update Product Brand", [&] { return failureOf(brands.updateProductBrand(brand)); }},
        {"ProductBrandRepository", "delete Product Brand",
         [&] { return failureOf(brands.deleteProductBrand("br-1")); }},
        {"ProductBrandRepository", "product_brands delete validation",
         [&] { return failureOf(brands.brandDeleteValidation("br-1")); }},
        {"GenericNameRepository", "insertGenericName",
         [&] { return failureOf(genericNames.insertGenericName(genericName)); }},
        {"GenericNameRepository", "update GenericName",
         [&] { return failureOf(genericNames.updateGenericName(genericName)); }},
        {"GenericNameRepository", "delete GenericName",
         [&] { return failureOf(genericNames.deleteGenericName("br-1")); }},
        {"AttributeRepository", "insertAttribute", [&] { return failureOf(attributes.insertAttribute(attribute)); }},
        {"AttributeValueRepository", "insertAttributeValue",
         [&] { return failureOf(attributeValues.insertAttributeValue(attributeValue)); }},
        {"AttributeValueRepository", "read AttributeValue",
         [&] { return failureOf(attributeValues.readAttributeValue("av-1")); }},
        {"UnitRepository", "read Units", [&] { return failureOf(units.readUnits("b-1")); }},
        {"UnitRepository", "insertUnit", [&] { return failureOf(units.insertUnit(unit)); }},
        {"UnitRepository", "update Unit", [&] { return failureOf(units.updateUnit(unit)); }},
        {"UnitRepository", "delete Unit", [&] { return failureOf(units.deleteUnit("un-1")); }},
        {"UnitRepository", "read UnitConversionsOfProduct",
         [&] { return failureOf(units.readUnitConversionsOfProduct("un-1")); }},
        {"UnitConversionRepository", "read UnitConversions",
         [&] { return failureOf(unitConversions.readUnitConversionsWithUnits("un-1")); }},
        {"UnitConversionRepository", "insertUnitConversion",
         [&] { return failureOf(unitConversions.insertUnitConversion(unitConversion)); }},
        {"UnitConversionRepository", "update Unit Conversion",
         [&] { return failureOf(unitConversions.updateUnitConversion(unitConversion)); }},
        {"UnitConversionRepository", "delete Unit Conversion",
         [&] { return failureOf(unitConversions.deleteUnitConversion("uc-1")); }},
        {"UnitConversionRepository", "unitConversionExists",
         [&] { return failureOf(unitConversions.unitConversionExists("un-2", "un-1", 12)); }},
        {"ServiceRepository", "read Service", [&] { return failureOf(services.readService("sv-1")); }},
        {"ServiceRepository", "insertService", [&] { return failureOf(services.insertService(service)); }},
        {"ServiceRepository", "update Service", [&] { return failureOf(services.updateService(service)); }},
        {"ServiceRepository", "delete Service", [&] { return failureOf(services.deleteService("sv-1")); }},
        {"WarrantyRepository", "insertWarrantyDetails",
         [&] { return failureOf(warranties.insertWarrantyDetails(warrantyCase)); }},
        {"WarrantyRepository", "deleteWarrantyDetails",
         [&] { return failureOf(warranties.deleteWarrantyDetails("wd-1")); }},
        {"DamagedProductRepository", "insert Damage Product",
         [&] { return failureOf(damages.insertDamageProduct(damage, damageVoucher, damageLine)); }},
        {"DamagedProductRepository", "update Damage Product",
         [&] { return failureOf(damages.updateDamageProduct(damage, damageVoucher, damageLine)); }},
        {"DamagedProductRepository", "delete damaged product",
         [&] { return failureOf(damages.deleteDamagedProduct(damage, {"l-1"}, {"v-1"})); }},
        {"DamagedProductRepository", "read damage serials",
         [&] { return failureOf(damages.readDamageSerialItems("d-1", "p-1")); }},
        {"PaymentRepository", "readPartyPaymentOnce",
         [&] { return failureOf(payments.readPartyPaymentOnce("b-1", "pp-1")); }},
        {"PaymentRepository", "readPartyPaymentById",
         [&] { return failureOf(payments.readPartyPaymentById("b-1", "in-1")); }},
        {"PaymentRepository", "insert payment", [&] { return failureOf(payments.insertPayment(payment, {})); }},
        {"PaymentRepository", "update payment", [&] { return failureOf(payments.updatePayment(payment, {}, {})); }},
        {"PaymentRepository", "delete payment",
         [&] { return failureOf(payments.deletePayment("pp-1", std::nullopt, {})); }},
        {"InstallmentRepository", "watchInstallmentsOfSale",
         [&] { return failureOf(installments.watchInstallmentsOfSale("s-1")); }},
        {"InstallmentRepository", "Add payment",
         [&] { return failureOf(installments.addInstallmentPayment({}, payment, "s-1", std::nullopt)); }},
        {"InstallmentRepository", "update Installment",
         [&] { return failureOf(installments.updateInstallment({}, "s-1")); }},
        {"InstallmentRepository", "Unpaid Installment",
         [&] {
             // Built inside the lambda because no other case uses it; it lives until the call has
             // returned and its failure has been passed on.
             sales::SaleInstallment open;
             open.id = "in-1";
             open.businessId = "b-1";
             open.stamp.createdBy = "u-1";
             return failureOf(installments.unpayInstallment(open, payment, "s-1"));
         }},
        {"ExpenseRepository", "insertExpense", [&] { return failureOf(expenseRecords.insertExpense(expense, {})); }},
        {"ExpenseRepository", "update Income", [&] { return failureOf(expenseRecords.updateIncome(expense, {})); }},
        {"ExpenseRepository", "delete Expense",
         [&] { return failureOf(expenseRecords.deleteExpense("ex-1", {"v-1"})); }},
        {"ExpenseRepository", "read Income", [&] { return failureOf(expenseRecords.readOtherIncome("ex-1")); }},
        {"ExpenseTypeRepository", "insertExpenseType",
         [&] { return failureOf(expenseTypes.insertExpenseType(expenseType)); }},
        // Whether the type is used cannot be told: the delete fails, it is not a refusal.
        {"ExpenseTypeRepository", "delete IncomeType",
         [&] { return failureOf(expenseTypes.deleteIncomeType("et-1")); }},
    };
    // Created after the repositories and the table, so that anything logged while they were being
    // set up is not counted against the first case.
    FailureLines log;
    for (const Case& c : cases) {
        // Names the case in every message, for example "UnitRepository.insertUnit", since all the
        // cases share the same few assertion lines.
        const QString what = QString("%1.%2").arg(c.logger, c.operation);
        // Declared outside the macro so that it can be read afterwards. If the call throws, the
        // throw is reported, this stays empty, and the assertion that follows ends the test.
        std::optional<RepositoryFailure> failure;
        EXPECT_NO_THROW(failure = c.call()) << what.toStdString();
        // An assertion and not an expectation, because the next lines read through the optional.
        // It leaves the whole test, so cases after the first one that wrongly succeeds are not
        // run.
        ASSERT_TRUE(failure) << what.toStdString();
        EXPECT_FALSE(failure->text.isEmpty()) << what.toStdString();
        // A broken database must be told apart from a refusal. In deleteExpenseType-like calls
        // such as deleteIncomeType, the usage check cannot be answered, and that has to come back
        // as an error and not as "this is in use".
        EXPECT_EQ(failure->kind, database::FailureKind::error) << what.toStdString();
        // Taken at once after the call. These calls answer with a finished result and not a
        // future, so there is nothing to wait for, and taking the lines in every round keeps one
        // case's lines out of the next.
        const std::vector<core::LogRecord> lines = log.take();
        // No line would mean a failure that nobody can find in the log; two would mean that an
        // inner check and the outer call both reported the same failure. The assertion also guards
        // the lines[0] below.
        ASSERT_EQ(lines.size(), 1u) << what.toStdString();
        EXPECT_EQ(lines[0].loggerName, c.logger) << what.toStdString();
        EXPECT_EQ(lines[0].level, core::LogLevel::Severe) << what.toStdString();
        // Just the start is compared, as the rest is the database's own error text. The colon
        // closes the operation name: the pattern for "read AttributeValue" would not accept a line
        // that begins "[Exception] read AttributeValues: ".
        EXPECT_TRUE(lines[0].message.startsWith(QString("[Exception] %1: ").arg(c.operation)))
            << lines[0].message.toStdString();
    }
}

// Shows the other kind of failure: the database works, and it is the data that is turned down.
// Each of the two calls passes a record with an empty name, must answer refusedData(), and must
// log one line with the "[InvalidDataException] " prefix in place of "[Exception] ".
TEST_F(RepositoryContract, RefusedDataIsLoggedAsInvalidData) {
    // Built on the working client, so that the failure cannot be put down to the database and the
    // row count at the end can really be read.
    settings::AdditionalChargeRepository charges(*database.client);
    accounts::BusinessRepository businesses(api, *database.client, *storage, connectivity);
    FailureLines log;
    const auto charge =
        charges.insertAdditionalCharge({.id = "c-1", .name = "", .stamp = {.createdBy = "u-1", .createdAt = 1}});
    // Checked with an assertion because the lines after it read failure(), which has a meaning
    // just when the result is not ok.
    ASSERT_FALSE(charge.ok());
    EXPECT_TRUE(charge.failure().refusedData());
    // The answer carries the general text for a failed insert, in the current language. That the
    // data was refused is told by refusedData() and by the log line, not by this text.
    EXPECT_EQ(charge.failure().text, uikit::tr2(settings::kInsertAdditionalChargeFailed));
    const auto profile = businesses.updateBusinessProfile({.id = "b-1", .businessName = ""});
    ASSERT_FALSE(profile.ok());
    EXPECT_TRUE(profile.failure().refusedData());
    // One take covers both calls, so the lines stand in call order: the charge at 0 and the
    // business profile at 1.
    const std::vector<core::LogRecord> lines = log.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].message.startsWith("[InvalidDataException] insertAdditionalCharge: "))
        << lines[0].message.toStdString();
    EXPECT_TRUE(lines[1].message.startsWith("[InvalidDataException] updateBusinessProfile: "))
        << lines[1].message.toStdString();
    // The refusal must leave no row behind. The fixture's database is new for this test, so a
    // count of 0 means that this insert wrote nothing.
    EXPECT_EQ(database.count("mst_tbl_additional_charges"), 0);
}

// Makes the same failing insert once in Bengali and once in English and compares the two texts.
// Both are compared after the switch to English, so the first one must have been fixed in Bengali
// when the call failed; a text looked up when it is read would come out in English and fail.
TEST_F(RepositoryContract, FailureTextsFollowTheLanguage) {
    settings::PayModeRepository payModes(*broken);
    uikit::setCurrentLanguage(uikit::Language::bengali);
    const auto bangla =
        payModes.insertPayMode(std::nullopt, {.id = "pm-1", .stamp = {.createdBy = "u-1"}, .name = "Cash box"});
    // Also puts the language back to English for whatever runs next. No assertion stands between
    // the two switches, so a failed check cannot leave the test with Bengali still set.
    uikit::setCurrentLanguage(uikit::Language::english);
    const auto english =
        payModes.insertPayMode(std::nullopt, {.id = "pm-1", .stamp = {.createdBy = "u-1"}, .name = "Cash box"});
    ASSERT_FALSE(bangla.ok());
    ASSERT_FALSE(english.ok());
    // Compared with the stored Bengali and English forms directly and not through tr2, which
    // follows the current language and would give English for both.
    EXPECT_EQ(bangla.failure().text, QString::fromUtf8(settings::kInsertPayModeFailed.bn));
    EXPECT_EQ(english.failure().text, QString::fromUtf8(settings::kInsertPayModeFailed.en));
}

// The counterpart of the first test for calls that deliver through callbacks. A watch has no
// result to return, so its failure must reach the error callback: starting one on the broken
// client may not throw, and a non-empty text has to arrive. Log lines are not checked here.
TEST_F(RepositoryContract, WatchesOnABrokenDatabaseReportTheirErrorInsteadOfThrowing) {
    settings::AdditionalChargeRepository charges(*broken);
    settings::PayModeRepository payModes(*broken);
    settings::SettingDetailsRepository settingRows(*broken, *storage);
    core::MenuRepository menus(*broken);
    books::TransactionRepository transactions(*broken);
    dashboard::DashboardFigureRepository figures(*broken);
    accounts::BusinessRepository businesses(api, *broken, *storage, connectivity);
    accounts::UserRepository users(api, *broken, connectivity, *storage);
    cash::CashCounterRepository counters(*broken);
    cash::CashRegisterRepository registers(*broken);
    catalogue::ProductCategoryRepository categories(*broken);
    catalogue::ProductBrandRepository brands(*broken);
    catalogue::GenericNameRepository genericNames(*broken);
    catalogue::AttributeRepository attributes(*broken);
    catalogue::AttributeValueRepository attributeValues(*broken);
    catalogue::UnitRepository units(*broken);
    catalogue::UnitConversionRepository unitConversions(*broken);
    catalogue::ServiceRepository services(*broken);
    stock::WarrantyRepository warranties(*broken);
    stock::DamagedProductRepository damageWatch(*broken);
    sales::SaleRepository saleRepository(*broken);
    returns::SaleReturnRepository saleReturns(*broken);
    products::ProductActivityRepository productActivity(*broken);
    parties::PartyRepository parties(*broken);
    parties::PaymentRepository paymentWatch(*broken);
    parties::InstallmentRepository installmentList(*broken);
    expenses::ExpenseRepository expenseRecords(*broken);
    expenses::ExpenseTypeRepository expenseTypes(*broken);
    // A name for the messages and a function that starts one watch with the given error callback.
    // Whatever arguments a watch needs are bound inside its lambda, so that watches with very
    // different signatures can be run by the same loop.
    struct Watch {
        const char* what;
        std::function<database::engine::WatchSubscription(std::function<void(const QString&)>)> start;
    };
    // Each lambda passes its onError on as the watch's last argument. The callbacks for data are
    // left empty or do nothing, because no data can come from the broken client and the loop looks
    // at the error alone. The "read once" loads are listed with the watches since they report
    // errors in the same way.
    const std::vector<Watch> watches{
        {"additional charges", [&](auto onError) { return charges.watchAdditionalCharges({}, {}, onError); }},
        {"product categories", [&](auto onError) { return categories.watchProductCategories("b-1", {}, onError); }},
        {"product brands", [&](auto onError) { return brands.watchProductBrands("b-1", {}, onError); }},
        {"generic names", [&](auto onError) { return genericNames.watchGenericNames("b-1", {}, onError); }},
        {"attributes", [&](auto onError) { return attributes.watchActiveAttributes("b-1", {}, onError); }},
        {"attribute values", [&](auto onError) { return attributeValues.watchAttributeValues("at-1", {}, onError); }},
        {"units", [&](auto onError) { return units.watchUnits("b-1", {}, onError); }},
        {"units of a conversion", [&](auto onError) { return units.getUnitConversionsOfProduct("un-1", {}, onError); }},
        {"unit conversions",
         [&](auto onError) { return unitConversions.watchUnitConversionsWithUnits("un-1", {}, onError); }},
        {"services", [&](auto onError) { return services.watchServices("b-1", {}, onError); }},
        {"services read once", [&](auto onError) { return services.loadServices("b-1", {}, onError); }},
        {"invoice numbers read once",
         [&](auto onError) { return sales::SaleEntryReads(*broken).loadInvoiceNumbers("b-1", {}, onError); }},
        {"sale list",
         [&](auto onError) {
             // The list is described by a query object built first and then handed to the watch,
             // so this entry covers a watch over a prepared query; the paged party list further
             // down does the same.
             return saleRepository.watchSaleList(
                 sales::SaleRepository::saleListQuery("b-1", sales::SaleListPayment::all, QString()), {}, onError);
         }},
        {"total sales",
         [&](auto onError) {
             return saleRepository.watchTotalSales("b-1", std::nullopt, std::nullopt, std::nullopt,
                                                   sales::SaleType::all, std::nullopt, {}, onError);
         }},
        {"warranty cases", [&](auto onError) { return warranties.watchWarrantyList("b-1", {}, onError); }},
        {"damaged products", [&](auto onError) { return damageWatch.watchDamagedProducts("b-1", {}, onError); }},
        {"one warranty case", [&](auto onError) { return warranties.watchWarrantyDetail("b-1", "wd-1", {}, onError); }},
        {"sales for a warranty case",
         [&](auto onError) { return saleRepository.watchSalesForWarranty("b-1", {}, onError); }},
        {"pay modes", [&](auto onError) { return payModes.watchPayModes([](const auto&) {}, onError); }},
        {"sale returns", [&](auto onError) { return saleReturns.watchSaleReturns("b-1", {}, {}, onError); }},
        {"installments due",
         [&](auto onError) { return installmentList.watchInstallmentList("b-1", 0, 1, {}, onError); }},
        {"returnable sold lines",
         [&](auto onError) { return saleReturns.watchReturnableSoldLines("sa-1", {}, onError); }},
        {"sales to return",
         [&](auto onError) { return saleReturns.watchSaleInvoiceSearch("b-1", "inv", std::nullopt, {}, onError); }},
        {"a sale to return", [&](auto onError) { return saleReturns.readSaleForReturn("b-1", "sa-1", {}, onError); }},
        {"pay mode ledger",
         [&](auto onError) {
             return payModes.watchPayModeLedger(
                 "pm-1", 0, 1, [](const auto&) {}, onError);
         }},
        {"settings", [&](auto onError) { return settingRows.watchSettings([](const auto&) {}, onError); }},
        {"setting groups",
         [&](auto onError) {
             return settingRows.watchSettingGroupsWithDetails(
                 "s-1", [](const auto&) {}, onError);
         }},
        {"business setting rows",
         [&](auto onError) { return settingRows.watchBusinessSettingRows([](const auto&) {}, onError); }},
        {"menu groups",
         [&](auto onError) {
             return menus.watchMenuGroups(
                 {"u-1", "b-1"}, std::nullopt, [](const auto&) {}, onError);
         }},
        {"product activity", [&](auto onError) { return productActivity.watchProductActivity("p-1", {}, onError); }},
        {"cash counters", [&](auto onError) { return counters.watchCashCounters("b-1", {}, onError); }},
        {"a user's open register",
         [&](auto onError) { return registers.watchUserOpenRegister("b-1", "u-1", {}, onError); }},
        {"a counter's open register",
         [&](auto onError) { return registers.watchCounterOpenRegister("c-1", {}, onError); }},
        {"register totals",
         [&](auto onError) { return registers.watchRegisterTotals("b-1", "u-1", 0, 0.0, std::nullopt, {}, onError); }},
        {"cash movements",
         [&](auto onError) { return transactions.watchCashMovements(true, std::nullopt, std::nullopt, {}, onError); }},
        {"party transactions",
         [&](auto onError) { return transactions.watchPartyTransactions("pa-1", 0, 1, {}, onError); }},
        {"parties by name", [&](auto onError) { return parties.watchPartiesByName("b-1", {}, onError); }},
        {"parties with balance",
         [&](auto onError) { return parties.watchPartiesWithBalance("b-1", true, {}, onError); }},
        {"party list in pages",
         [&](auto onError) {
             return parties.watchPartyList(
                 parties::PartyRepository::partyListQuery("b-1", parties::PartyBalanceFilter::due, "ka"), {}, onError);
         }},
        {"party phones", [&](auto onError) { return parties.watchPartyPhones("b-1", {}, onError); }},
        {"one party with balance", [&](auto onError) { return parties.watchPartyWithBalance("pa-1", {}, onError); }},
        {"party totals", [&](auto onError) { return parties.watchPartyTotals("pa-1", 0, 1, {}, onError); }},
        {"party payments",
         [&](auto onError) { return paymentWatch.watchPartyPayments("b-1", parties::PaymentFilter{}, {}, onError); }},
        {"one party payment",
         [&](auto onError) { return paymentWatch.watchPartyPaymentById("b-1", "pp-1", {}, onError); }},
        {"current business",
         [&](auto onError) {
             return businesses.watchCurrentBusiness(
                 "b-1", [](const auto&) {}, onError);
         }},
        {"membership details",
         [&](auto onError) {
             return businesses.watchUserBusinessDetails(
                 "b-1", "u-1", [](const auto&) {}, onError);
         }},
        {"current user",
         [&](auto onError) {
             return users.watchCurrentUser(
                 accounts::CurrentUserMode::empty, [](const auto&) {}, onError);
         }},
        {"other incomes", [&](auto onError) { return expenseRecords.watchOtherIncomes("b-1", {}, {}, onError); }},
        {"one expense", [&](auto onError) { return expenseRecords.watchExpenseById("ex-1", {}, onError); }},
        {"sale charges to expense",
         [&](auto onError) { return expenseRecords.saleChargeExpenseBalances("b-1", {}, onError); }},
        {"expense types", [&](auto onError) { return expenseTypes.watchExpenseTypes("b-1", {}, onError); }},
        {"current business id",
         [&](auto onError) { return users.watchCurrentBusinessId([](const auto&) {}, onError); }},
        {"receivable and payable", [&](auto onError) { return figures.watchReceivablePayable("b-1", {}, onError); }},
        {"bank balances", [&](auto onError) { return figures.watchBankBalanceSummary("b-1", {}, onError); }},
        {"sales and purchases graph",
         [&](auto onError) { return figures.watchSalesPurchaseGraph("b-1", 0, 1, {}, onError); }},
        {"stock total", [&](auto onError) { return figures.watchStockSummaryTotals("b-1", {}, onError); }},
        {"expiring batches", [&](auto onError) { return figures.watchExpiringBatches("b-1", 7, 0, {}, onError); }},
        {"best sellers", [&](auto onError) { return figures.watchTopSellingProducts("b-1", {}, onError); }},
    };
    for (const Watch& w : watches) {
        // Declared before the subscription, and so destroyed after it, because the error callback
        // writes into this string by reference.
        QString error;
        // Held in a variable for the whole round, so that the subscription is still there during
        // the wait below; as an unnamed temporary it would be destroyed at the end of the starting
        // statement.
        database::engine::WatchSubscription subscription;
        EXPECT_NO_THROW(subscription = w.start([&](const QString& text) { error = text; })) << w.what;
        // The error may come at once or later through the event loop, so the check waits for it. A
        // watch that stays silent is reported by name and the loop goes on to the next, so one run
        // shows every silent watch.
        EXPECT_TRUE(waitUntil([&] { return !error.isEmpty(); })) << w.what;
    }
}

// Covers the file repository, which answers through futures and keeps a queue table of its own.
// The database itself works here and just the table attachments_queue is removed, so the failure
// arises at the queue write. Storing and deleting must each finish with their own failure text and
// log one line.
TEST_F(RepositoryContract, AttachmentFilesOnABrokenQueueAnswerTheirFailureAndLogOneLine) {
    const QString picture = database.filePath("picture.jpg");
    // The picture must exist, so that storing it does not fail for want of a source file. The
    // space after \xE0 also ends the escape, since a hex escape takes in every hex digit that
    // follows it.
    ASSERT_TRUE(testing_support::writeFileBytes(picture, "\xFF\xD8\xFF\xE0 picture"));
    // Built while the table still exists, so the constructor meets a whole database and the damage
    // shows in the calls alone.
    core::FileRepository files(database.db, database.filePath("attachments"), "attachments");
    database.db->execute("DROP TABLE attachments_queue");
    // Listening starts after the table is dropped, so that just the two calls below are counted.
    FailureLines log;
    struct FileCase {
        const char* operation;
        // The future's value is an optional text. In these cases it must hold the failure text, so
        // an empty optional fails the comparison below.
        std::function<QFuture<std::optional<QString>>()> call;
        // The expected text in both languages; tr2 picks the current one when the answer is
        // compared.
        uikit::Tx text;
    };
    const std::vector<FileCase> cases{
        {"storeAttachmentFile",
         [&] { return files.storeAttachmentFile("0a1b2c3d-0000-4000-8000-00000000a001.jpg", picture); },
         core::FileRepository::kSaveFailure},
        {"deleteAttachmentFile", [&] { return files.deleteAttachmentFile("0a1b2c3d-0000-4000-8000-00000000a001.jpg"); },
         core::FileRepository::kDeleteFailure},
    };
    for (const FileCase& c : cases) {
        QFuture<std::optional<QString>> answer;
        EXPECT_NO_THROW(answer = c.call()) << c.operation;
        // Waits with the event loop running, and must pass before result() is called, because
        // result() blocks on a future that is not finished.
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); })) << c.operation;
        EXPECT_EQ(answer.result(), uikit::tr2(c.text)) << c.operation;
        // Taken after the future has finished, so a line logged during the asynchronous work is
        // already in the list.
        const std::vector<core::LogRecord> lines = log.take();
        ASSERT_EQ(lines.size(), 1u) << c.operation;
        EXPECT_EQ(lines[0].loggerName, core::FileRepository::kLoggerName);
        EXPECT_TRUE(lines[0].message.startsWith(QString("[Exception] %1: ").arg(c.operation)))
            << lines[0].message.toStdString();
        EXPECT_TRUE(lines[0].message.contains("attachments_queue")) << "the queue write failed, not an earlier check";
    }
}

}  // namespace
