#pragma once
// The small shop whose records the gallery's details screens show: a category, brand, unit,
// service, product, a customer and a supplier, a note, an expense and an income, owner cash in
// and out and a fund transfer to a bank pay mode, each written as the application's own write
// writes it (the generated rows' checked batch, which the sync uploads). The names are Bangla,
// as a shop in Khulna keeps them. A refused batch writes nothing, so seedGalleryShop answers its
// failure's text (empty once written) for the gallery to fail on. Beside them, a purchase of the
// rice from the supplier and a sale of it to the customer, each written through its repository
// with its money and stock rows, as the entries save them, one sack of that sale returned and
// a payment received from the customer, one sack of the purchase returned to the supplier, and a
// warranty case of the sold sack's warranty brought back by the customer.
#include "core/foundation/errors.h"
#include "database/engine/database_client.h"
#include "books/data/transaction_repository.h"
#include "database/generated/rows.h"
#include "parties/data/payment_models.h"
#include "parties/data/payment_repository.h"
#include "purchases/data/purchase_builders.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/data/purchase_return_repository.h"
#include "returns/data/sale_return_builders.h"
#include "returns/data/sale_return_repository.h"
#include "sales/data/sale_repository.h"
#include "stock/data/warranty_repository.h"
#include "testing/row_builders.h"
#include "testing/voucher_rows.h"

#include <QDateTime>
#include <QString>

namespace e2e {

// The ids of the server's rows the shop's records name, read from the local database once the
// first download has brought them; empty where one has not come.
struct ShopMasters {
    QString cash;
    QString customerType;
    QString supplierType;
    // The money rows' kinds of a sale and a purchase.
    QString saleType;
    QString purchaseType;
};
inline ShopMasters shopMasters(database::engine::DatabaseClient& client) {
    const auto idOf = [&client](const char* sql) {
        const auto row = client.getFirstOrNull(QString::fromLatin1(sql));
        return row && !row->isEmpty() ? row->at(0).toString() : QString();
    };
    return {idOf("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'"),
            idOf("SELECT id FROM party_types WHERE content_key = 'customer'"),
            idOf("SELECT id FROM party_types WHERE content_key = 'supplier'"),
            idOf("SELECT id FROM transaction_type WHERE content_key = 'sale'"),
            idOf("SELECT id FROM transaction_type WHERE content_key = 'purchase'")};
}

inline void seedShopRecords(database::engine::DatabaseClient& client, const ShopMasters& m, const QString& business,
                            const QString& user) {
    using namespace database;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    testing_support::seedRows(
        client,
        ProductCategoryTableData({SEEDED_ROW_STAMP("shop-cat", user, now, business), .isGlobal = false, .name = "মুদি", .isParent = false}),
        ProductBrandTableData({SEEDED_ROW_STAMP("shop-brand", user, now, business), .isGlobal = false, .name = "তাজা"}),
        UnitTableData({SEEDED_ROW_STAMP("shop-unit", user, now, business), .isGlobal = false, .name = "বস্তা", .shortName = "বস্তা"}),
        ServiceTableData({.id = "shop-service", .businessId = business, .createdBy = user, .createdAt = now,
                          .note = "বাড়িতে পৌঁছে দেওয়া", .name = "হোম ডেলিভারি", .charge = 50, .cost = 20}),
        ProductTableData({.id = "shop-product", .createdBy = user, .createdAt = now, .businessId = business,
                          .barcode = "8941100500012", .name = "মিনিকেট চাল", .purchasePrice = 60, .mrpPrice = 75,
                          .openingStock = 0, .minStockLevel = 5, .isBatchWise = false, .isManageStock = true, .categoryId = "shop-cat",
                          .brandId = "shop-brand", .unitId = "shop-unit", .warrantyDays = 30, .salePrice = 72,
                          .isSerialized = false}),
        PartyTableData({.id = "shop-customer", .createdBy = user, .createdAt = now, .businessId = business,
                        .name = "রহিম উদ্দিন", .companyName = "", .phone = "01711000001", .address = "খুলনা",
                        .partyTypeId = m.customerType}),
        PartyTableData({.id = "shop-supplier", .createdBy = user, .createdAt = now, .businessId = business,
                        .name = "করিম ট্রেডার্স", .companyName = "করিম ট্রেডার্স", .phone = "01811000002",
                        .address = "যশোর", .partyTypeId = m.supplierType}),
        NoteTableData({.id = "shop-note", .businessId = business, .createdBy = user, .createdAt = now,
                       .note = "আগামীকাল চাল অর্ডার করতে হবে", .date = now}),
        ExpenseTypeTableData({SEEDED_ROW_STAMP("shop-expense-type", user, now, business), .isGlobal = false, .name = "দোকান ভাড়া"}),
        ExpenseTableData({.id = "shop-expense", .businessId = business, .createdBy = user, .createdAt = now,
                          .note = "ডিসেম্বরের ভাড়া", .date = now, .amount = 500, .expenseTypeId = "shop-expense-type",
                          .paymentModeId = m.cash}),
        OtherIncomeTypeTableData({SEEDED_ROW_STAMP("shop-income-type", user, now, business), .isGlobal = false, .name = "কমিশন"}),
        OtherIncomeTableData({.id = "shop-income", .createdBy = user, .createdAt = now, .businessId = business,
                              .note = "বিকাশ কমিশন", .date = now, .amount = 200, .othersTypeId = "shop-income-type",
                              .paymentModeId = m.cash}),
        OwnerCashInTableData({.id = "shop-cash-in", .createdBy = user, .createdAt = now, .businessId = business,
                              .note = "মালিকের পুঁজি", .date = now, .amount = 1000, .paymentModeId = m.cash}),
        OwnerCashOutTableData({.id = "shop-cash-out", .createdBy = user, .createdAt = now, .businessId = business,
                               .note = "বাজার খরচ", .date = now, .amount = 300, .paymentModeId = m.cash}),
        PayModeTableData({SEEDED_ROW_STAMP("shop-bank", user, now, business), .isGlobal = false, .name = "সোনালী ব্যাংক",
                          .contentKey = "bank", .bankShortName = "সোনালী", .bankAccountName = "শাপলা স্টোর",
                          .bankAccountNo = "0123456789012"}),
        ContraTableData({.id = "shop-transfer", .createdBy = user, .createdAt = now, .businessId = business,
                         .note = "ব্যাংকে জমা", .date = now, .fromPaymentModeId = m.cash,
                         .toPaymentModeId = "shop-bank", .amount = 100}));
}

// Ten sacks of rice bought at 60 and paid in cash, then two sold at 72 and paid in cash; each
// voucher's number in the application's own form. Answers the first refusal's text.
inline QString seedShopVouchers(database::engine::DatabaseClient& client, const ShopMasters& m,
                                const QString& business, const QString& user, qint64 now) {
    const purchases::PurchaseSaveContext context{business, user, now, 2};
    // A record of the shop's business, made by the user now.
    const auto owned = [&](auto& record) {
        record.businessId = business;
        record.stamp.createdBy = user;
        record.stamp.createdAt = now;
    };
    const catalogue::Unit sack{.id = "shop-unit", .name = "বস্তা", .shortName = "বস্তা", .conversionRate = 1};
    const settings::PayMode cashMode{.id = m.cash, .name = "Cash", .contentKey = "cash"};
    const auto party = [&](const QString& id, const QString& name, const QString& company, const QString& phone,
                           const QString& address, const QString& type) {
        parties::Party p{
            .id = id, .partyName = name, .companyName = company, .mobileNumber = phone, .address = address};
        p.partyTypeId = type;
        owned(p);
        return p;
    };
    purchases::PurchaseLine bought;
    bought.id = "shop-purchase-line";
    bought.quantity = 10;
    bought.price = 60;
    bought.productId = "shop-product";
    bought.purchaseId = "shop-purchase";
    bought.unitId = "shop-unit";
    owned(bought);
    purchases::Purchase purchase;
    purchase.id = "shop-purchase";
    purchase.billNo = "spb-20261228-p1";
    purchase.billDate = now;
    purchase.totalBill = 600;
    purchase.totalPaid = 600;
    purchase.duePay = 0;
    purchase.advancePay = 0;
    purchase.supplierId = "shop-supplier";
    purchase.paymentModeId = m.cash;
    owned(purchase);
    purchases::PurchaseEntryFigures entry;
    entry.lines = {bought};
    const books::VoucherTransaction bill =
        purchases::buildPurchaseVoucherTransaction(purchase, entry, m.purchaseType, std::nullopt, context);
    const auto purchased = purchases::PurchaseRepository(client).insertPurchase(
        {}, purchase, {bought}, bill, {purchases::buildPurchaseStockRow(bought, bill.id, std::nullopt, context)});
    if (!purchased.ok()) return purchased.failureText();

    sales::SaleLine sold;
    sold.id = "shop-sale-line";
    sold.quantity = 2;
    sold.price = 72;
    sold.productId = "shop-product";
    sold.unitId = "shop-unit";
    sold.saleId = "shop-sale";
    owned(sold);
    // The sack sold carries the supplier's warranty under its mill's serial (as scanned).
    sales::ProductWarranty warranty;
    warranty.id = "shop-warranty";
    warranty.purchaseVoucherNo = purchase.billNo;
    warranty.purchaseDate = now;
    warranty.supplierId = "shop-supplier";
    warranty.productId = "shop-product";
    warranty.productSerialNo = "894110050001201";
    warranty.warrantyDays = 30;
    owned(warranty);
    sold.warranties = std::vector<sales::ProductWarranty>{warranty};
    sales::Sale sale;
    sale.id = "shop-sale";
    sale.invoiceNo = "spb-20261228-s1";
    sale.invoiceDate = now;
    sale.totalInvoiceAmount = 144;
    sale.totalPaid = 144;
    sale.customerId = "shop-customer";
    sale.paymentModeId = m.cash;
    owned(sale);
    books::VoucherTransaction money;
    money.id = "shop-sale-money";
    money.transactionTypeId = m.saleType;
    money.transactionDate = now;
    money.referenceNo = sale.id;
    money.customerId = sale.customerId;
    money.paymentModeId = m.cash;
    money.totalAmount = 144;
    money.cash = 144;
    owned(money);
    books::TransactionDetailLine stock;
    stock.id = "shop-sale-stock";
    stock.transactionId = money.id;
    stock.referenceNo = sold.id;
    stock.productId = sold.productId;
    stock.quantity = sold.quantity;
    stock.unitPrice = sold.price;
    stock.totalAmount = 144;
    owned(stock);
    const auto inserted = sales::SaleRepository(client).insertSale({}, {sold}, sale, {}, money, {stock});
    if (!inserted.ok()) return inserted.failureText();

    returns::SaleReturnLine back;
    back.id = "shop-return-line";
    back.quantity = 1;
    back.price = 72;
    back.productId = "shop-product";
    back.unitId = "shop-unit";
    back.unit = sack;
    back.saleDetailsId = sold.id;
    back.invoiceNo = sale.invoiceNo;
    back.saleId = sale.id;
    back.saleDetails = sold;
    owned(back);
    auto draft =
        testing_support::returnDraftOf<returns::SaleReturnDraft>({business, user}, now, "spb-20261228-r1", now, 72);
    draft.customer = party("shop-customer", "রহিম উদ্দিন", "", "01711000001", "খুলনা", m.customerType);
    draft.payMode = cashMode;
    draft.lines = {back};
    const auto returned = returns::SaleReturnRepository(client).saveNewSaleReturn(draft);
    if (!returned.ok()) return returned.failureText();

    parties::PartyPayment payment;
    payment.id = "shop-payment";
    payment.invoiceNo = "spb-20261228-m1";
    payment.invoiceDate = now;
    payment.businessId = business;
    payment.amount = 100;
    payment.paymentType = parties::PaymentType::received;
    payment.partyId = "shop-customer";
    payment.paymentModeId = m.cash;
    payment.stamp.createdBy = user;
    payment.stamp.createdAt = now;
    const auto type = books::TransactionRepository(client).requireTransactionType(
        parties::paymentTransactionKind(payment.paymentType));
    if (!type.ok()) return type.failureText();
    const auto paid = parties::PaymentRepository(client).insertPayment(
        payment, parties::buildPaymentTransaction(payment, type.value(), "shop-payment-money", std::nullopt));
    if (!paid.ok()) return paid.failureText();

    purchases::PurchaseReturnLine sentBack;
    sentBack.id = "shop-purchase-return-line";
    sentBack.quantity = 1;
    sentBack.price = 60;
    sentBack.billNo = purchase.billNo;
    sentBack.productId = "shop-product";
    sentBack.unitId = "shop-unit";
    sentBack.unit = sack;
    sentBack.purchaseDetailsId = bought.id;
    sentBack.purchaseId = purchase.id;
    sentBack.purchaseDetails = bought;
    owned(sentBack);
    auto toSupplier = testing_support::returnDraftOf<purchases::PurchaseReturnDraft>({business, user}, now,
                                                                                     "spb-20261228-pr1", now, 60);
    toSupplier.supplier = party("shop-supplier", "করিম ট্রেডার্স", "করিম ট্রেডার্স", "01811000002", "যশোর", m.supplierType);
    toSupplier.payMode = cashMode;
    toSupplier.lines = {sentBack};
    const auto sentOff = purchases::PurchaseReturnRepository(client).saveNewPurchaseReturn(toSupplier);
    if (!sentOff.ok()) return sentOff.failureText();

    stock::WarrantyDetail claim;
    claim.id = "shop-warranty-case";
    claim.warrantyVoucherNo = warranty.id;
    claim.warrantyDate = now;
    claim.saleVoucherNo = sale.invoiceNo;
    claim.productId = "shop-product";
    claim.productSerialNo = warranty.productSerialNo;
    owned(claim);
    const auto claimed = stock::WarrantyRepository(client).insertWarrantyDetails(claim);
    return claimed.ok() ? QString() : claimed.failureText();
}

[[nodiscard]] inline QString seedGalleryShop(database::engine::DatabaseClient& client, const ShopMasters& m,
                                             const QString& business, const QString& user) {
    try {
        seedShopRecords(client, m, business, user);
        return seedShopVouchers(client, m, business, user, QDateTime::currentMSecsSinceEpoch());
    } catch (const core::AppException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace e2e
