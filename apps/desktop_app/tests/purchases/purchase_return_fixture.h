#pragma once
// A database with a stored bill to send goods back from: bill "B-1" of the supplier with three
// boxes of pr-1 (serials SN-1 to SN-3, batch "BT-1") and two boxes of pr-2, and the
// "purchase_return" transaction type; builders of return lines and drafts over it.
#include "purchases/data/purchase_return_repository.h"

#include "purchase_fixture.h"
#include "testing/log_capture.h"
#include "testing/master_rows.h"

namespace purchases_test {

inline purchases::PurchaseReturnSerial returnSerial(const QString& id, const QString& number,
                                                    const QString& productId = "pr-1") {
    return {.id = id,
            .businessId = kShop,
            .stamp = {.createdBy = kClerk, .createdAt = 20},
            .serialNo = number,
            .productId = productId};
}

// `quantity` × `price` of the bill line in the unit (rate against the product's own unit).
inline purchases::PurchaseReturnLine returnLine(const QString& id, const QString& purchaseLineId, double quantity,
                                                double price, const QString& productId = "pr-1",
                                                const catalogue::Unit& lineUnit = unit("un-box", 1)) {
    purchases::PurchaseReturnLine l;
    l.id = id;
    l.quantity = quantity;
    l.price = price;
    l.billNo = "B-1";
    l.productId = productId;
    l.unitId = lineUnit.id;
    l.unit = lineUnit;
    l.purchaseDetailsId = purchaseLineId;
    l.purchaseId = "pu-1";
    // The bill line it comes from, with the batch of the fixture's bill.
    l.purchaseDetails = line(purchaseLineId, productId, 1, price);
    if (purchaseLineId == "pl-1") l.purchaseDetails->batchNo = "BT-1";
    return testing_support::ownedBy(kOwner, l, 30);
}

inline purchases::PurchaseReturnAdditionalCharge returnCharge(const QString& id, const QString& masterId, double amount,
                                                              bool percentage = false) {
    return {.id = id,
            .amount = amount,
            .additionalChargeId = masterId,
            .businessId = kShop,
            .stamp = {.createdBy = kClerk, .createdAt = 30},
            .additionalCharge = masterCharge(masterId, percentage)};
}

inline purchases::PurchaseReturnDraft returnDraft(std::vector<purchases::PurchaseReturnLine> lines,
                                                  std::vector<purchases::PurchaseReturnAdditionalCharge> charges = {},
                                                  double paid = 0) {
    auto d = testing_support::returnDraftOf<purchases::PurchaseReturnDraft>(kOwner, 1'700'000'100'000, "PR-1",
                                                                            1'700'000'100'000, paid);
    d.note = "back";
    d.supplier = supplier("su-1");
    d.payMode = payMode("pm-cash", "cash");
    d.lines = std::move(lines);
    d.charges = std::move(charges);
    return d;
}

class PurchaseReturnDatabase : public PurchaseDatabase {
public:
    explicit PurchaseReturnDatabase(bool withReturnType = true) {
        if (withReturnType)
            for (const auto& [id, type] : testing_support::transactionTypeRows({"purchase_return"}))
                download("transaction_type", id, type);
        purchases::PurchaseLine first = line("pl-1", "pr-1", 3, 100);
        first.batchNo = "BT-1";
        first.productSerials = QList<products::ProductSerial>{serial("se-1", "pr-1", "SN-1"),
                                                               serial("se-2", "pr-1", "SN-2"),
                                                               serial("se-3", "pr-1", "SN-3")};
        EXPECT_TRUE(save(purchase("pu-1", "B-1"), {first, line("pl-2", "pr-2", 2, 50)}).ok());
        database.sql("DELETE FROM ps_crud");
    }

    // Rows of the return's tables: header, lines, charges, serials, money rows, stock rows of returns.
    std::vector<int> returnRowCounts() {
        return {database.count("purchase_returns"), database.count("purchase_return_details"),
                database.count("purchase_return_additional_charges"), database.count("purchase_return_product_serial"),
                row("SELECT count(*) FROM \"transaction\" WHERE transaction_type_id = 'tt-purchase_return'").value(0).toInt(),
                row("SELECT count(*) FROM transaction_detail d JOIN \"transaction\" t ON t.id = d.transaction_id "
                    "WHERE t.transaction_type_id = 'tt-purchase_return'")
                    .value(0)
                    .toInt()};
    }

    purchases::PurchaseReturn readBack(const QString& id) {
        const auto read = returns.getPurchaseReturnById(kShop, id);
        EXPECT_TRUE(read.ok() && read.value().has_value());
        return read.ok() && read.value() ? *read.value() : purchases::PurchaseReturn{};
    }

    purchases::PurchaseReturnRepository returns{*database.client};
};

}  // namespace purchases_test
