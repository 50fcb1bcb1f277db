// Supplier invoice scans of the stand-in server.
#include <chrono>

#include "json_limits.h"
#include "backend_impl.h"
#include "crypto.h"

namespace standin {

namespace {
using json = nlohmann::json;

// Review keys a confirmation may correct on a line.
const char* kCorrectable[] = {"suggested_product_id",
                              "suggested_product_name",
                              "suggested_strength",
                              "suggested_brand_id",
                              "suggested_brand_name",
                              "product_id",
                              "corrected_quantity",
                              "corrected_bonus_quantity",
                              "corrected_tp",
                              "corrected_unit_price",
                              "corrected_vat_amount",
                              "corrected_mrp_price",
                              "corrected_discount_amount",
                              "corrected_total_value_tp",
                              "corrected_total_value_vat",
                              "corrected_total_amount",
                              "batch_no",
                              "batch_qty",
                              "pack_size",
                              "expiry_date"};

// Keys whose value is none are left out: the readers take absent as none.
ojson withoutNulls(const ojson& o) {
    // Only the outermost object is filtered: a null inside a nested array or object is copied as
    // it stands. That is why uploadInvoiceScan passes each line through here before it goes into
    // the document.
    ojson out = ojson::object();
    for (const auto& [k, v] : o.items())
        if (!v.is_null()) out[k] = v;
    return out;
}
}  // namespace

// The uploaded bytes are stored but not read for the result. The reply is built from three fixed
// lines, matched against up to two of the business's products. The checks come before the insert,
// so a refused upload writes no row. The stored document is what listInvoiceScans and
// confirmInvoiceReview parse later.
Reply Backend::uploadInvoiceScan(const std::string& bearer, const std::string& businessId,
                                 const std::string& supplierId, const std::string& fileName, const std::string& content,
                                 const std::string& mediaType) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        // Tested ahead of the comparison with the token, so that an empty id is answered with 400
        // and not with 403.
        if (businessId.empty()) throw BadRequest{400, "Missing or invalid key: businessId"};
        if (businessId != claims.businessId) throw BadRequest{403, "The token belongs to another business"};
        if (content.empty()) throw BadRequest{400, "The file is empty"};
        std::string supplierName;
        // The supplier is optional. With an empty id no party is looked up, and supplierName stays
        // empty for the fallback further down.
        if (!supplierId.empty()) {
            // A party of another business gets the same 404 as one that does not exist.
            auto party = store_->row(*store_->table("parties"), supplierId);
            if (!party || (*party)["business_id"] != json(businessId)) throw BadRequest{404, "Unknown supplier"};
            supplierName = (*party)["name"].get<std::string>();
        }
        // Ordering by name and then id keeps the choice stable when two products share a name. Two
        // rows are enough, because only the first two lines take a product.
        auto products = store_->query(
            "SELECT id, name, barcode, strength FROM products WHERE business_id = ? ORDER BY name, id LIMIT 2",
            {businessId});
        // The id is made before the document because the file path contains it, and both go into
        // the stored document as well as the reply.
        const std::string scanId = newUuid();
        const std::string fileUrl = "/standin/scans/" + scanId + "/file";

        struct Line {
            const char* code;
            const char* name;
            double qty, tp, price;
        };
        const Line lines[] = {{"SUP-001", "Paracetamol 500mg", 10, 4.5, 5.0},
                              {"SUP-002", "Vitamin C 250mg", 5, 9.0, 10.0},
                              {"SUP-003", "Unknown item", 2, 18.0, 20.0}};
        // The same lines are built in two shapes. The items go into the stored document with a
        // scan_item_id each; the invoiceItems go only into the reply and carry no such id, so a
        // client finds the ids through listInvoiceScans.
        ojson items = ojson::array();
        ojson invoiceItems = ojson::array();
        double subTotal = 0;
        // The bound has to agree with the number of entries in lines, and with the fixed
        // item_count in the reply. Adding a line means changing all three.
        for (int i = 0; i < 3; ++i) {
            const Line& l = lines[i];
            // Each line starts as not_found with a score of 0, and the branches below overwrite
            // that. The scan_item_id is the key by which confirmInvoiceReview finds the line
            // again.
            ojson item = {{"scan_item_id", newUuid()},
                          {"line_no", i + 1},
                          {"supplier_product_code", l.code},
                          {"supplier_product_name", l.name},
                          {"match_status", "not_found"},
                          {"product_match_score", 0.0},
                          {"corrected_quantity", l.qty},
                          {"corrected_tp", l.tp},
                          {"corrected_unit_price", l.price},
                          {"corrected_vat_amount", 0.0},
                          {"corrected_total_amount", l.qty * l.price},
                          {"batch_no", "B" + std::to_string(i + 1)},
                          {"batch_qty", l.qty},
                          {"pack_size", "1x10"}};
            // Needs at least one product. For a business without products all three lines stay
            // not_found; the third line stays so in any case.
            if (i == 0 && !products.empty()) {
                // Only this line gets a product_id. The second gets suggestions alone, so its
                // product_id is missing until a confirmation sends one.
                item["product_id"] = products[0]["id"];
                item["product_name"] = products[0]["name"];
                item["product_code"] = products[0]["barcode"];
                // The server names its match as the suggestion too: the review's score reads it.
                item["suggested_product_id"] = products[0]["id"];
                item["suggested_product_name"] = products[0]["name"];
                item["suggested_product_code"] = products[0]["barcode"];
                item["suggested_strength"] = products[0]["strength"];
                item["product_match_source"] = "supplier_product_mapping";
                item["product_match_score"] = 92.0;
                item["match_status"] = "matched";
            } else if (i == 1 && !products.empty()) {
                // With a single product the second line suggests the same one that the first line
                // matched; with two it suggests the second by name.
                const auto& p = products.size() > 1 ? products[1] : products[0];
                item["suggested_product_id"] = p["id"];
                item["suggested_product_name"] = p["name"];
                item["suggested_product_code"] = p["barcode"];
                item["suggested_strength"] = p["strength"];
                item["product_match_source"] = "name_similarity";
                item["product_match_score"] = 87.5;
                item["match_status"] = "suggested";
            }
            // The fixed lines add up to 10 * 5 + 5 * 10 + 2 * 20 = 140, which is both the subtotal
            // and the payable amount, as VAT is 0. The tp values take no part in it.
            subTotal += l.qty * l.price;
            // A product without a barcode or strength gives null values, which are dropped here.
            // The item itself is unchanged, so its match_status can still be read for the reply
            // line below.
            items.push_back(withoutNulls(item));
            invoiceItems.push_back({{"productCode", l.code},
                                    {"productName", l.name},
                                    {"quantity", l.qty},
                                    {"unitPrice", l.price},
                                    {"tp", l.tp},
                                    {"vatAmount", 0.0},
                                    {"discountAmount", 0.0},
                                    {"batchNo", "B" + std::to_string(i + 1)},
                                    {"batchQty", l.qty},
                                    {"packSize", "1x10"},
                                    {"matchStatus", item["match_status"]}});
        }
        // A missing supplier is stored as a null id, which listInvoiceScans leaves out. A party
        // whose name is empty keeps its id but is shown under the fallback name.
        ojson document = {{"scan_id", scanId},
                          {"business_id", businessId},
                          {"supplier_id", supplierId.empty() ? ojson(nullptr) : ojson(supplierId)},
                          {"supplier_name", supplierName.empty() ? ojson("Stand-in Supplier") : ojson(supplierName)},
                          {"invoice_no", "INV-" + randomHex(3)},
                          {"invoice_date", "2026-01-15"},
                          {"payment_mode", "Cash"},
                          {"sub_total", subTotal},
                          {"total_vat", 0.0},
                          {"payable_amount", subTotal},
                          {"status", "needs_review"},
                          {"source_file_url", fileUrl},
                          {"file_name", fileName},
                          {"items", items}};
        // The status is held twice, in its own column and inside the document. The list query
        // filters on the column, while clients see the document, so both have to change together.
        // The media type and content are kept for invoiceScanFile.
        store_->run(
            "INSERT INTO srv_scans (scan_id, business_id, status, media_type, content, created_at, document) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {scanId, businessId, "needs_review", mediaType, content, nowMillis(), document.dump()});
        // Supplier name and invoice number are read back from the document, so the reply shows the
        // same random number that was stored.
        return success({{"scan_id", scanId},
                        {"item_count", 3},
                        {"business_id", businessId},
                        {"supplier_id", supplierId.empty() ? ojson(nullptr) : ojson(supplierId)},
                        {"source_file_url", fileUrl},
                        {"template_matched", false},
                        {"template_key", nullptr},
                        {"invoice",
                         {{"supplierName", document["supplier_name"]},
                          {"invoiceNo", document["invoice_no"]},
                          {"paymentMode", "Cash"},
                          {"invoiceDate", "2026-01-15"},
                          {"subTotal", subTotal},
                          {"totalVat", 0.0},
                          {"payableAmount", subTotal},
                          {"templateMatched", false},
                          {"items", invoiceItems}}}});
    });
}

// Filters on the status column and returns the newest scans first. Scans with the same created_at
// have no fixed order among themselves. When none match, the reply is a success with an empty
// list.
Reply Backend::listInvoiceScans(const std::string& bearer, const std::string& businessId, const std::string& status) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        if (businessId != claims.businessId) throw BadRequest{403, "The token belongs to another business"};
        // An unknown status is refused, where the query alone would just have returned an empty
        // list.
        if (status != "needs_review" && status != "reviewed") throw BadRequest{400, "Missing or invalid key: status"};
        ojson list = ojson::array();
        for (auto& r : store_->query(
                 "SELECT document FROM srv_scans WHERE business_id = ? AND status = ? ORDER BY created_at DESC",
                 {businessId, status}))
            list.push_back(withoutNulls(ojson::parse(r["document"].get<std::string>())));
        return success({{"data", list}});
    });
}

// Loads the stored document, changes the parsed copy and writes it back in one update at the end.
// An invalid item halfway through the list therefore throws before anything of the review has been
// written.
Reply Backend::confirmInvoiceReview(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        const json o = parseRequestJson(body);
        if (!o.is_object()) throw BadRequest{400, "Malformed JSON body"};
        // Presence has to be tested before the value is read: o is const, and indexing a const
        // JSON object with a missing key is undefined.
        for (const char* key : {"scan_id", "business_id", "status"})
            if (!o.contains(key) || !o[key].is_string())
                throw BadRequest{400, std::string("Missing or invalid key: ") + key};
        if (o["business_id"] != json(claims.businessId))
            throw BadRequest{403, "The token belongs to another business"};
        if (o["status"] != "reviewed") throw BadRequest{400, "Missing or invalid key: status"};
        // The stored status is not part of the condition, so a scan already reviewed can be
        // confirmed again; the new values then go on top of the earlier ones.
        auto rows = store_->query("SELECT document FROM srv_scans WHERE scan_id = ? AND business_id = ?",
                                  {o["scan_id"], o["business_id"]});
        if (rows.empty()) throw BadRequest{404, "Unknown scan"};
        ojson document = ojson::parse(rows.front()["document"].get<std::string>());
        // A key that is absent keeps its stored value, while one sent as null stores null, which
        // listInvoiceScans then drops. The ids and the file path are not in this list, so a
        // confirmation cannot change them.
        for (const char* key : {"supplier_id", "supplier_name", "invoice_no", "invoice_date", "payment_mode",
                                "sub_total", "total_vat", "payable_amount", "updated_by", "notes"})
            if (o.contains(key)) document[key] = o[key];
        // A body without items changes the header values alone.
        if (o.contains("items")) {
            if (!o["items"].is_array()) throw BadRequest{400, "Missing or invalid key: items"};
            for (const auto& item : o["items"]) {
                if (!item.is_object() || !item.contains("scan_item_id") || !item["scan_item_id"].is_string())
                    throw BadRequest{400, "Missing or invalid key: scan_item_id"};
                bool found = false;
                // Looks for the stored line with the same id. If the request names one id twice,
                // both are applied in order and the later value stays.
                for (auto& line : document["items"]) {
                    if (line["scan_item_id"] != item["scan_item_id"]) continue;
                    found = true;
                    // Other keys in the item, such as match_status, are ignored. Nothing is
                    // recalculated: sending a corrected_quantity of 12 for the first line leaves
                    // its corrected_total_amount at 50 unless that is sent too.
                    for (const char* key : kCorrectable)
                        if (item.contains(key)) line[key] = item[key];
                }
                if (!found) throw BadRequest{400, "Unknown scan item: " + item["scan_item_id"].get<std::string>()};
            }
        }
        // Sets the copy of the status inside the document; the update below sets the column. The
        // scan_id alone is enough there, as the select above has already tied the scan to this
        // business.
        document["status"] = "reviewed";
        store_->run("UPDATE srv_scans SET status = 'reviewed', document = ? WHERE scan_id = ?",
                    {document.dump(), o["scan_id"]});
        return success({{"message", "Review saved"}});
    });
}

// Deletes without reading first: the number of deleted rows tells whether the scan existed for
// this business, and 0 gives the 404. A scan can be deleted in either status. Its file content is
// in the same row, so invoiceScanFile no longer finds it afterwards.
Reply Backend::deleteInvoiceScan(const std::string& bearer, const std::string& scanId, const std::string& businessId) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        if (businessId != claims.businessId) throw BadRequest{403, "The token belongs to another business"};
        if (store_->run("DELETE FROM srv_scans WHERE scan_id = ? AND business_id = ?", {scanId, businessId}) == 0)
            throw BadRequest{404, "Unknown scan"};
        return success({{"message", "Scan deleted"}});
    });
}

// Reads one row under mutex_, without going through inTransaction. An unknown id gives the
// not-found file reply instead of a BadRequest. The selected columns are the ones handed on to
// storedFile.
FileReply Backend::invoiceScanFile(const std::string& scanId) {
    std::lock_guard lock(mutex_);
    auto rows = store_->query("SELECT media_type, content FROM srv_scans WHERE scan_id = ?", {scanId});
    if (rows.empty())
        return fileNotFound();
    return storedFile(rows.front());
}

}  // namespace standin
