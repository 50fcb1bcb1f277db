#pragma once
// The stand-in server's side of a road: a value read from its data file, and rows uploaded to it
// as another device of the user sends them (they come down to the application with the sync).
#include "testing/stand_in_launcher.h"

#include <nlohmann/json.hpp>

#include <QtGlobal>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The first column of the first row the statement reads from the server's data file, each `?`
// bound to a text of `params`: a text or a number, null when there is no row or the value is
// null. A file that cannot be read or a statement that does not prepare fails the test.
nlohmann::json serverValue(StandInLauncher& launcher, const std::string& sql,
                           const std::vector<std::string>& params = {});

// The ids of the server's own rows that the vouchers a road uploads name; each empty where the
// server has none.
struct ServerMasterIds {
    std::string cash;          // the pay mode "cash"
    std::string saleType;      // the transaction type "sale"
    std::string openingType;   // the transaction type "product_opening_entry"
    std::string unit;          // the first global unit by name
    std::string supplierType;  // the party type "supplier"
    std::string walkIn;        // the business's party of the phone "N/A" (its walk-in customer)
};
ServerMasterIds serverMasterIds(StandInLauncher& launcher, const std::string& business);

// What an upload checks of the server's answer: that it answered 200, or also that the answer
// says it took the rows ("success").
enum class UploadCheck { answered, accepted };

// A table and a row's data, uploaded as a PUT of the row.
using UploadRows = std::vector<std::pair<std::string, nlohmann::json>>;

// The data of an opening stock as another device of the user enters it: the entry `entry` (a
// "transaction" row of the server's opening type dated `date`), and its line `<entry>-<n>` (a
// "transaction_detail" row) of `quantity` of the product at `unitPrice`, `total` in all.
inline nlohmann::json openingEntry(const std::string& entry, const std::string& openingType,
                                   const nlohmann::json& date) {
    return {{"id", entry}, {"transaction_type_id", openingType}, {"transaction_date", date}};
}
inline nlohmann::json openingLine(const std::string& entry, int n, const std::string& product,
                                  const nlohmann::json& quantity, const nlohmann::json& unitPrice,
                                  const nlohmann::json& total) {
    return {{"id", entry + "-" + std::to_string(n)},
            {"transaction_id", entry},
            {"product_id", product},
            {"quantity", quantity},
            {"unit_price", unitPrice},
            {"total_amount", total}};
}

// A product row as another device enters it: kept in stock by `unit`, neither batch-wise nor
// serialized; `columns` adds its prices and any other column (or replaces one of these).
inline nlohmann::json stockProduct(const std::string& id, const std::string& barcode, const std::string& name,
                                   const std::string& category, const std::string& unit,
                                   const nlohmann::json& columns) {
    nlohmann::json row = {{"id", id},           {"barcode", barcode},   {"name", name},
                          {"is_batch_wise", 0}, {"is_manage_stock", 1}, {"category_id", category},
                          {"unit_id", unit},    {"is_serialized", 0}};
    row.update(columns);
    return row;
}

// A sale to the walk-in customer paid in full in cash, as another device enters it: the sale
// "e2e-sale" numbered `invoiceNo` at `date`, its one line "e2e-line" of `quantity` of `product` at
// `price` in the server's unit, its money entry "e2e-sale-tx" and that entry's line "e2e-sale-1".
struct UploadedSale {
    nlohmann::json sale, line, entry, entryLine;
};
inline UploadedSale walkInCashSale(const ServerMasterIds& server, const std::string& invoiceNo,
                                   const std::string& product, int quantity, int price, qint64 date) {
    const int total = quantity * price;
    return {.sale = {{"id", "e2e-sale"}, {"invoice_no", invoiceNo}, {"invoice_date", date},
                     {"total_invoice_amount", total}, {"total_paid", total}, {"due_collection", 0},
                     {"is_quick_sale", 0}, {"customer_id", server.walkIn}, {"payment_mode_id", server.cash}},
            .line = {{"id", "e2e-line"}, {"quantity", quantity}, {"price", price}, {"sale_id", "e2e-sale"},
                     {"product_id", product}, {"unit_id", server.unit}},
            .entry = {{"id", "e2e-sale-tx"}, {"transaction_type_id", server.saleType}, {"transaction_date", date},
                      {"reference_no", "e2e-sale"}, {"customer_id", server.walkIn},
                      {"payment_mode_id", server.cash}, {"total_amount", total}, {"cash", total}},
            .entryLine = {{"id", "e2e-sale-1"}, {"transaction_id", "e2e-sale-tx"}, {"reference_no", "e2e-line"},
                          {"product_id", product}, {"quantity", quantity}, {"unit_price", price},
                          {"total_amount", total}}};
}

// One upload transaction `txn`, as another device of the user sends it with its token. Fails the
// test (fatally) where the server does not answer as `check` asks.
void uploadAsAnotherDevice(StandInLauncher& launcher, const std::string& token, const std::string& txn,
                           const UploadRows& rows, UploadCheck check = UploadCheck::answered);

}  // namespace testing_support
