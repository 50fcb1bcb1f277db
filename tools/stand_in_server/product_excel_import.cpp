// The spreadsheet import of products: the blank template, the preview that classifies every
// row of an uploaded workbook, and the import of the accepted rows into the token's business.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "backend_impl.h"
#include "crypto.h"
#include "json_limits.h"
#include "xlsx.h"

namespace standin {

namespace {
using json = nlohmann::json;

// The data columns, in the template's order, with their row keys.
struct ImportColumn {
    // Written to the template's heading row, compared with the uploaded heading, and quoted in
    // messages such as "MRP must be a number".
    const char* header;
    // Names the value in the JSON rows, both those the preview returns and those the confirm
    // request sends back.
    const char* key;
    // True when the cell is read as a number: the preview then parses its text, and the confirm
    // step accepts a JSON number or null but no string.
    bool number;
};
// The position in this array is the column's position in the sheet: the template writes the
// headings in this order, the preview checks them by index, and rowFromSheet takes cell i for
// entry i. Moving an entry makes workbooks filled in from the earlier template fail the heading
// check.
const ImportColumn kColumns[] = {{"Category", "category", false},
                                 {"Sub Category", "sub_category", false},
                                 {"Brand", "brand", false},
                                 {"Generic Name", "generic_name", false},
                                 {"Product Name", "product_name", false},
                                 {"Unit", "unit", false},
                                 {"Barcode", "barcode", false},
                                 {"Purchase Price", "purchase_price", true},
                                 {"MRP", "mrp_price", true},
                                 {"Sale Price", "sale_price", true},
                                 {"Opening Qty", "opening_qty", true}};

// Strips spaces, tabs and line ends from both ends; a text of nothing else becomes empty, which is
// how blank cells are recognised. For "  ab " the first kept index is 2 and the last is 3, so the
// length is 3 - 2 + 1 = 2.
std::string trimmed(const std::string& t) {
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

// The form in which names, barcodes and headings are compared, so " Tea" and "TEA" are the same.
// The queries compare it with lower(trim(column)), so a value must pass through here before it is
// bound to them. The cast to unsigned char is needed because tolower is undefined for negative
// char values.
std::string folded(const std::string& t) {
    std::string out = trimmed(t);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Gives the trimmed text, or an empty one when the key is missing, null or not a string, so
// callers need a single emptiness test. contains must come first: reading a missing key of a const
// json with [] is undefined.
std::string textOf(const json& row, const char* key) {
    return row.contains(key) && row[key].is_string() ? trimmed(row[key].get<std::string>()) : std::string();
}

// A missing or null number counts as 0 here, which suits sums and sign checks. Where a blank must
// stay distinguishable from 0, as with the stored prices, the row is read directly instead.
double numberOf(const json& row, const char* key) {
    return row.contains(key) && row[key].is_number() ? row[key].get<double>() : 0.0;
}

// For a workbook that cannot be used: the HTTP status stays 200 and the body carries success false
// with the reason. Problems with the token's rights or the request's shape are thrown as
// BadRequest with a 4xx code instead.
Reply refused(const std::string& message) { return {200, ojson{{"success", false}, {"message", message}}}; }

// A row read from the sheet: its keys (texts and numbers, null when blank) or the reason it fails.
ojson rowFromSheet(int rowNo, const std::vector<std::string>& cells, std::string& failure) {
    // failure must come in empty; it keeps the first problem met, in column order, while the
    // remaining cells are still read so the preview can show the whole row.
    ojson row = {{"row_no", rowNo}};
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        // A sheet row may hold fewer cells than there are columns; the absent ones at its end read
        // as blank.
        const std::string text = i < cells.size() ? trimmed(cells[i]) : std::string();
        if (text.empty()) {
            row[kColumns[i].key] = nullptr;
        } else if (!kColumns[i].number) {
            row[kColumns[i].key] = text;
        } else {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // The number must use up the whole text: "12.5 kg" stops at the space and is refused,
            // "12.5" is taken. strtod also understands "inf" and "nan", which the isfinite test
            // turns away.
            if (end != text.c_str() + text.size() || !std::isfinite(value)) {
                if (failure.empty()) failure = std::string(kColumns[i].header) + " must be a number";
                row[kColumns[i].key] = nullptr;
            } else {
                // A negative value fails the row but is kept in it, unlike unreadable text, which
                // becomes null.
                if (value < 0 && failure.empty()) failure = std::string(kColumns[i].header) + " cannot be negative";
                row[kColumns[i].key] = value;
            }
        }
    }
    return row;
}

}  // namespace

// The fault settings are guarded by faultMutex_, separately from the mutex_ that the template
// request locks.
void Backend::setImportFaults(const ImportFaults& faults) { setLocked(faultMutex_, importFaults_, faults); }

ImportFaults Backend::importFaults() { return readLocked(faultMutex_, importFaults_); }

std::vector<std::string> productImportHeaders() {
    std::vector<std::string> headers;
    for (const auto& c : kColumns) headers.emplace_back(c.header);
    return headers;
}

// Needs a business token, but the lock covers just the check of it: the workbook is built from the
// constant column table and touches no shared state. A refusal travels in the same FileReply, as
// JSON text with its own content type.
FileReply Backend::productImportTemplate(const std::string& bearer) {
    {
        std::lock_guard lock(mutex_);
        auto claims = verify(bearer);
        if (!claims || claims->kind != "business")
            return {401, ojson{{"success", false}, {"message", "Invalid or expired token"}}.dump(), "application/json"};
    }
    XlsxRow header;
    for (const auto& c : kColumns) header.emplace_back(std::string(c.header));
    return {200, writeXlsx({header}, "Products"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"};
}

// Classifies one row against the business's products and the rows before it; fills "status",
// "action" and "error_reason". `seen` holds the barcodes and names of the earlier accepted rows.
ojson Backend::classifyImportRow(const std::string& businessId, ojson row, const std::string& readFailure,
                                 std::map<std::string, int>& seen) {
    // Marks the row and returns a copy of it. The method works on its own copy of the argument, so
    // the caller sees the result through the return value alone.
    auto fail = [&](const std::string& reason) {
        row["status"] = "failed";
        row["action"] = nullptr;
        row["error_reason"] = reason;
        return row;
    };
    // These checks come before the row is entered in seen, so a row that fails here does not turn
    // a later, correct row with the same barcode into a duplicate.
    if (!readFailure.empty()) return fail(readFailure);
    if (textOf(row, "product_name").empty()) return fail("Product Name is required");
    if (textOf(row, "category").empty()) return fail("Category is required");
    if (textOf(row, "unit").empty()) return fail("Unit is required");
    const std::string barcode = folded(textOf(row, "barcode"));
    // The barcode identifies a row when it has one, otherwise the product name does. The prefixes
    // keep the two apart in one map: a product named "123" without a barcode gives "name:123",
    // while barcode 123 gives "barcode:123".
    const std::string key = barcode.empty() ? "name:" + folded(textOf(row, "product_name")) : "barcode:" + barcode;
    if (auto it = seen.find(key); it != seen.end()) {
        // The row number stored is that of the first occurrence, since a duplicate returns before
        // it is entered: with the same barcode in rows 2, 5 and 7, both 5 and 7 are reported as
        // the same as row 2.
        row["status"] = "skipped_duplicate";
        row["action"] = "skip";
        row["error_reason"] = "Same " + std::string(barcode.empty() ? "product name" : "barcode") + " as row " +
                              std::to_string(it->second);
        return row;
    }
    seen.emplace(key, row["row_no"].get<int>());
    // Searches by the same identity as the key above. A row without a barcode can therefore match
    // a stored product by name even if that product has a barcode.
    const auto existing =
        barcode.empty()
            ? store_->query("SELECT id FROM products WHERE business_id = ? AND lower(trim(name)) = ? LIMIT 1",
                            {businessId, folded(textOf(row, "product_name"))})
            : store_->query("SELECT id FROM products WHERE business_id = ? AND lower(trim(barcode)) = ? LIMIT 1",
                            {businessId, barcode});
    row["status"] = existing.empty() ? "imported" : "updated";
    row["action"] = existing.empty() ? "insert" : "update";
    row["error_reason"] = nullptr;
    return row;
}

// Reads and classifies without storing anything itself. Membership is enough here; the right to
// write is checked when the rows are confirmed.
Reply Backend::productImportPreview(const std::string& bearer, const std::string& content) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        if (!membership(claims.userId, claims.businessId))
            throw BadRequest{403, "The user is not a member of this business"};
        const auto sheet = readXlsx(content);
        if (!sheet) return refused("The file is not a readable xlsx workbook");
        if (sheet->empty()) return refused("The workbook is empty");
        const auto& header = sheet->front();
        // Headings must match by position, ignoring case and outer blanks. A heading row that is
        // too short fails at its first missing column, and columns after the last expected one are
        // ignored.
        for (std::size_t i = 0; i < std::size(kColumns); ++i)
            if (i >= header.size() || folded(header[i]) != folded(kColumns[i].header))
                return refused(std::string("Column ") + std::to_string(i + 1) + " must be \"" + kColumns[i].header +
                               "\"");
        ojson rows = ojson::array();
        std::map<std::string, int> seen;
        int valid = 0, invalid = 0;
        for (std::size_t r = 1; r < sheet->size(); ++r) {
            const auto& cells = (*sheet)[r];
            // Wholly blank rows, including those with no cells, are left out of the result and the
            // totals.
            if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return trimmed(c).empty(); }))
                continue;
            std::string failure;
            // Index 0 is the heading, so r = 1 is reported as row 2. Blank rows still use up an
            // index, which keeps the numbers in step with the rows read.
            ojson row = rowFromSheet(int(r + 1), cells, failure);
            row = classifyImportRow(claims.businessId, row, failure, seen);
            const std::string status = row["status"].get<std::string>();
            // Duplicates go into neither count: three accepted rows, one failed and one duplicate
            // give total_rows 5, valid_rows 3 and invalid_rows 1.
            if (status == "imported" || status == "updated")
                ++valid;
            else if (status == "failed")
                ++invalid;
            rows.push_back(row);
        }
        return success({{"total_rows", rows.size()}, {"valid_rows", valid}, {"invalid_rows", invalid}, {"rows", rows}});
    });
}

// Takes the rows as JSON, not the workbook, and trusts no earlier verdict: it checks their shape,
// classifies each again, then writes the accepted ones with the categories, units, brands and
// generic names they need. A row that fails these later checks is reported and the loop goes on,
// while a malformed request is refused as a whole.
Reply Backend::productImportConfirm(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        const json o = parseObject(body);
        // Whose rows these are comes from the token; a body naming another business is refused.
        if (o.contains("business_id") && !(o["business_id"].is_string() &&
                                           o["business_id"].get<std::string>() == claims.businessId))
            throw BadRequest{403, "The token belongs to another business"};
        if (!o.contains("rows") || !o["rows"].is_array()) throw BadRequest{400, "Missing or invalid key: rows"};
        const std::string businessId = claims.businessId;
        const std::string userId = claims.userId;
        // The membership as it is now: a removed member or a role without the write right imports nothing.
        const Rights rights = rightsInBusiness(userId, businessId);
        if (!rights.member) throw BadRequest{403, "The user is not a member of this business"};
        if (!rights.write) throw BadRequest{403, "The role may not add products"};
        // The shape of all rows is checked before the first write. A missing column key counts as
        // null, but a wrong type, such as the price "12" sent as a string, refuses the whole
        // request and not just that row.
        for (const auto& row : o["rows"]) {
            bool fits = row.is_object() && row.contains("row_no") && row["row_no"].is_number_integer();
            for (const auto& c : kColumns) {
                if (!fits) break;
                const json v = row.contains(c.key) ? row[c.key] : json();
                fits = v.is_null() || (c.number ? v.is_number() : v.is_string());
            }
            if (!fits) throw BadRequest{400, "Missing or invalid key: rows"};
        }
        // Looked up once for all rows. Its absence matters just to rows that bring an opening
        // quantity, which then fail one by one below.
        const auto openingType =
            store_->query("SELECT id FROM transaction_type WHERE content_key = 'product_opening_entry' LIMIT 1");
        const std::int64_t now = nowMillis();

        int imported = 0, updated = 0, skipped = 0, failed = 0, categoriesCreated = 0, openingEntries = 0;
        std::set<std::string> unitsUsed;
        // Finds a catalogue row of the business (or a global one) by name, else writes a new one.
        auto findOrCreate = [&](const char* table, const std::string& name, json extra, const char* whereExtra,
                                const std::vector<json>& whereParams, bool& created) {
            // The bound values must follow the order of the placeholders: business, name, then
            // those of whereExtra, which stands last in the condition. table and whereExtra become
            // part of the SQL text, so they must be fixed strings, as in the calls below; names
            // from rows are bound.
            std::vector<json> params = {businessId, folded(name)};
            params.insert(params.end(), whereParams.begin(), whereParams.end());
            const auto found =
                store_->query(std::string("SELECT id FROM ") + table +
                                  " WHERE (business_id = ? OR is_global = 1) AND lower(trim(name)) = ?" + whereExtra +
                                  " ORDER BY is_global, created_at, id LIMIT 1",
                              params);
            // Set anew on each call, so a caller that counts must read it before the next call. A
            // row written here is found by later calls, so ten rows with one new category create
            // it once. In the ordering above, the business's own entry (is_global 0) wins over a
            // global one.
            created = found.empty();
            if (!found.empty()) return found.front()["id"].get<std::string>();
            const std::string id = newUuid();
            extra["name"] = name;
            extra["business_id"] = businessId;
            extra["is_global"] = 0;
            extra["created_by"] = userId;
            extra["created_at"] = now;
            store_->putRow(*store_->table(table), id, extra);
            return id;
        };

        ojson resultRows = ojson::array();
        std::map<std::string, int> seen;
        for (const auto& sent : o["rows"]) {
            ojson row = sent;
            // Any status sent along is overwritten. The store is queried as it stands at this
            // point, including what earlier rows of this loop have written. No read failure is
            // passed, because the cells are already typed values.
            row = classifyImportRow(businessId, row, {}, seen);
            const std::string status = row["status"].get<std::string>();
            const int rowNo = row["row_no"].get<int>();
            // Each row reaches exactly one report call and one of the four counters, so imported,
            // updated, skipped and failed add up to total_rows.
            auto report = [&](const std::string& s, const json& reason, const json& productId) {
                resultRows.push_back({{"row_no", rowNo}, {"status", s}, {"error_reason", reason}, {"product_id", productId}});
            };
            if (status == "failed" || status == "skipped_duplicate") {
                ++(status == "failed" ? failed : skipped);
                report(status, row["error_reason"], nullptr);
                continue;
            }
            const double quantity = numberOf(row, "opening_qty");
            // classifyImportRow does not look at the numbers, so the sign is checked here again;
            // the first negative column in table order is named.
            const char* negative = nullptr;
            for (const auto& c : kColumns)
                if (c.number && !negative && numberOf(row, c.key) < 0) negative = c.header;
            if (negative) {
                ++failed;
                report("failed", std::string(negative) + " cannot be negative", nullptr);
                continue;
            }
            if (quantity > 0 && openingType.empty()) {
                ++failed;
                report("failed", "No voucher type for opening stock", nullptr);
                continue;
            }
            {
                bool created = false;
                // Restricted to top-level categories, so a sub-category of the same name elsewhere
                // is not taken for it.
                std::string categoryId =
                    findOrCreate("product_categories", textOf(row, "category"), {{"is_parent", 1}},
                                 " AND parent_id IS NULL", {}, created);
                categoriesCreated += created;
                if (!textOf(row, "sub_category").empty()) {
                    // Searched under the category just found, so "Other" may exist once under each
                    // parent. Its id replaces the parent's, and the product is filed under the
                    // sub-category.
                    categoryId = findOrCreate("product_categories", textOf(row, "sub_category"),
                                              {{"is_parent", 0}, {"parent_id", categoryId}}, " AND parent_id = ?",
                                              {categoryId}, created);
                    categoriesCreated += created;
                }
                const std::string unitName = textOf(row, "unit");
                std::string unitId;
                // The text may be either the unit's full name or its short name, so two spellings
                // of one unit can lead to the same id.
                const auto unit = store_->query(
                    "SELECT id FROM mst_tbl_units WHERE (business_id = ? OR is_global = 1) AND (lower(trim(name)) = ? "
                    "OR lower(trim(short_name)) = ?) ORDER BY is_global, created_at, id LIMIT 1",
                    {businessId, folded(unitName), folded(unitName)});
                if (!unit.empty()) {
                    unitId = unit.front()["id"].get<std::string>();
                } else {
                    unitId = newUuid();
                    store_->putRow(*store_->table("mst_tbl_units"), unitId,
                                   {{"name", unitName},
                                    {"short_name", unitName.substr(0, std::min<std::size_t>(unitName.size(), 6))},
                                    {"is_global", 0},
                                    {"business_id", businessId},
                                    {"created_by", userId},
                                    {"created_at", now}});
                }
                // A set, so units_created_or_matched counts distinct units: twenty rows in one
                // unit count once.
                unitsUsed.insert(unitId);
                json brandId = nullptr, genericId = nullptr;
                if (!textOf(row, "brand").empty())
                    brandId = findOrCreate("product_brands", textOf(row, "brand"), json::object(), "", {}, created);
                if (!textOf(row, "generic_name").empty())
                    genericId = findOrCreate("product_generic_names", textOf(row, "generic_name"), json::object(), "",
                                             {}, created);
                // A blank price stays null in the product and does not become 0.
                auto price = [&](const char* k) { return row[k].is_number() ? json(row[k].get<double>()) : json(); };
                json product = {{"name", textOf(row, "product_name")},
                                {"purchase_price", price("purchase_price")},
                                {"mrp_price", price("mrp_price")},
                                {"sale_price", price("sale_price")},
                                {"category_id", categoryId},
                                {"brand_id", brandId},
                                {"unit_id", unitId},
                                {"generic_name_id", genericId}};
                std::string productId;
                bool withOpening = quantity > 0;
                if (status == "imported") {
                    productId = newUuid();
                    std::string barcode = textOf(row, "barcode");
                    // A product needs a barcode; a row without one gets a number no product carries.
                    while (barcode.empty() ||
                           !store_->query("SELECT id FROM products WHERE business_id = ? AND barcode = ?",
                                          {businessId, barcode})
                                .empty()) {
                        barcode.clear();
                        // Turns hex digits into decimal ones: 0 to 9 stay and a to f become 0 to
                        // 5, so "3fa09c" would give "350092".
                        for (unsigned char c : randomHex(6)) barcode += char('0' + (std::isdigit(c) ? c - '0' : c - 'a'));
                    }
                    product["barcode"] = barcode;
                    product["opening_stock"] = quantity;
                    product["is_manage_stock"] = withOpening ? 1 : 0;
                    product["is_batch_wise"] = 0;
                    product["is_serialized"] = 0;
                    product["business_id"] = businessId;
                    product["created_by"] = userId;
                    product["created_at"] = now;
                    store_->putRow(*store_->table("products"), productId, product);
                    ++imported;
                } else {
                    // Repeats the lookup of classifyImportRow to get the id. front() relies on
                    // that: the status "updated" means this condition has just matched, and
                    // nothing since then has removed a product. The patch carries the row's name
                    // but no barcode.
                    const std::string barcode = folded(textOf(row, "barcode"));
                    productId =
                        (barcode.empty()
                             ? store_->query("SELECT id FROM products WHERE business_id = ? AND lower(trim(name)) = ?",
                                             {businessId, folded(textOf(row, "product_name"))})
                             : store_->query("SELECT id FROM products WHERE business_id = ? AND lower(trim(barcode)) = ?",
                                             {businessId, barcode}))
                            .front()["id"]
                            .get<std::string>();
                    // A product that already has opening stock keeps it; only one without gets the row's.
                    withOpening = withOpening &&
                                  store_->query("SELECT id FROM product_opening_entry WHERE product_id = ? LIMIT 1",
                                                {productId})
                                      .empty();
                    if (withOpening) {
                        product["opening_stock"] = quantity;
                        product["is_manage_stock"] = 1;
                    }
                    product["updated_by"] = userId;
                    product["updated_at"] = now;
                    store_->patchRow(*store_->table("products"), productId, product);
                    ++updated;
                }
                if (withOpening) {
                    // The opening row with its voucher and line, as product entry writes them.
                    const double unitPrice = numberOf(row, "purchase_price");
                    // Both ids are made up front because the detail line refers to the two other
                    // rows: transaction_id to the voucher, reference_no to the opening entry.
                    const std::string entryId = newUuid(), voucherId = newUuid();
                    store_->putRow(*store_->table("product_opening_entry"), entryId,
                                   {{"product_id", productId},
                                    {"quantity", quantity},
                                    {"business_id", businessId},
                                    {"created_by", userId},
                                    {"created_at", now}});
                    // front() is valid because rows with a quantity were failed above when no
                    // voucher type exists. A quantity of 10 at a purchase price of 2.5 gives a
                    // total of 25; a blank price gives 0.
                    store_->putRow(*store_->table("transaction"), voucherId,
                                   {{"transaction_type_id", openingType.front()["id"]},
                                    {"transaction_date", now},
                                    {"reference_no", productId},
                                    {"total_amount", quantity * unitPrice},
                                    {"capital", quantity * unitPrice},
                                    {"business_id", businessId},
                                    {"created_by", userId},
                                    {"created_at", now}});
                    store_->putRow(*store_->table("transaction_detail"), newUuid(),
                                   {{"transaction_id", voucherId},
                                    {"reference_no", entryId},
                                    {"product_id", productId},
                                    {"batch_no", ""},
                                    {"quantity", quantity},
                                    {"unit_price", unitPrice},
                                    {"total_amount", quantity * unitPrice},
                                    {"business_id", businessId},
                                    {"created_by", userId},
                                    {"created_at", now}});
                    ++openingEntries;
                }
                report(status, nullptr, productId);
            }
        }
        // Run once after the loop, when all opening entries are in place, and skipped when none
        // was written.
        if (openingEntries > 0) recomputeSummaries(businessId);
        return success({{"total_rows", o["rows"].size()},
                        {"imported", imported},
                        {"updated", updated},
                        {"skipped_duplicates", skipped},
                        {"failed", failed},
                        {"categories_created", categoriesCreated},
                        {"units_created_or_matched", unitsUsed.size()},
                        {"products_created", imported},
                        {"opening_stock_entries_created", openingEntries},
                        {"rows", resultRows}});
    });
}

}  // namespace standin
