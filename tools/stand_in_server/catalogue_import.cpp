// The import by business type: the catalogue of the business type's source business (categories,
// brands, generic names, units and products) copied into the token's business. Rows the business
// already has (same name, or for products the same barcode) are used instead of copied, so a
// second import adds nothing.
#include <map>
#include <optional>

#include "backend_impl.h"
#include "crypto.h"
#include "json_limits.h"

namespace standin {

namespace {
using json = nlohmann::json;

std::string catalogueKey(const std::string& t) {
    const auto b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::string out = t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string columnText(const ojson& row, const char* key) {
    return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
}

Reply refusedCatalogue(const std::string& message) { return {200, ojson{{"success", false}, {"message", message}}}; }

// The copy of one source row for the target business: its own columns, the target's stamps.
json copiedRow(const ojson& source, const std::string& businessId, const std::string& userId, std::int64_t now) {
    json row = json::parse(source.dump());
    row.erase("id");
    row["business_id"] = businessId;
    row["created_by"] = userId;
    row["created_at"] = now;
    row["updated_by"] = nullptr;
    row["updated_at"] = nullptr;
    return row;
}
}  // namespace

Reply Backend::productImport(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const Claims claims = businessClaims(bearer);
        const json o = parseObject(body);
        // The business and the user come from the token; a body naming another business is refused.
        if (textKey(o, "business_id", true) != claims.businessId)
            throw BadRequest{403, "The token belongs to another business"};
        const std::string businessId = claims.businessId;
        const std::string userId = claims.userId;
        const auto business = store_->row(*store_->table("businesses"), businessId);
        if (!business) throw BadRequest{404, "Unknown business"};
        const Rights rights = rightsInBusiness(userId, businessId);
        if (!rights.member) throw BadRequest{403, "The user is not a member of this business"};
        if (!rights.write) throw BadRequest{403, "The role may not add products"};
        const auto type = store_->row(*store_->table("business_types"), columnText(*business, "business_type_id"));
        const std::string sourceId = type ? columnText(*type, "source_business_id") : std::string();
        if (sourceId.empty() || sourceId == businessId || !store_->row(*store_->table("businesses"), sourceId))
            return refusedCatalogue("No ready-to-use data for this business type");

        const std::int64_t now = nowMillis();
        std::map<std::string, std::string> ids;  // source row id -> the target's row id
        auto mapped = [&ids](const ojson& row, const char* key) -> json {
            const std::string id = columnText(row, key);
            if (id.empty()) return nullptr;
            const auto it = ids.find(id);
            return it == ids.end() ? json(id) : json(it->second);  // global rows keep their id
        };
        int copiedCatalogue = 0;
        // Catalogue rows: a row of the same name (the business's own or a global one) is used.
        auto copyCatalogue = [&](const char* table, const char* order, auto&& sameAs) {
            for (const auto& src : store_->query(
                     std::string("SELECT * FROM ") + table + " WHERE business_id = ? ORDER BY " + order, {sourceId})) {
                const std::string srcId = src["id"].get<std::string>();
                if (auto found = sameAs(src)) {
                    ids[srcId] = *found;
                    continue;
                }
                json row = copiedRow(src, businessId, userId, now);
                row["is_global"] = 0;
                if (row.contains("parent_id")) row["parent_id"] = mapped(src, "parent_id");
                if (row.contains("root_parent_id")) row["root_parent_id"] = mapped(src, "root_parent_id");
                const std::string id = newUuid();
                store_->putRow(*store_->table(table), id, row);
                ids[srcId] = id;
                ++copiedCatalogue;
            }
        };
        auto firstId = [](const std::vector<ojson>& rows) -> std::optional<std::string> {
            if (rows.empty()) return std::nullopt;
            return rows.front()["id"].get<std::string>();
        };
        auto byName = [&](const char* table) {
            return [&, table](const ojson& src) {
                return firstId(store_->query(std::string("SELECT id FROM ") + table +
                                                 " WHERE (business_id = ? OR is_global = 1) AND lower(trim(name)) = ? "
                                                 "ORDER BY is_global, created_at, id LIMIT 1",
                                             {businessId, catalogueKey(columnText(src, "name"))}));
            };
        };
        // Parents first, so a sub-category finds its parent's copy.
        copyCatalogue("product_categories", "parent_id IS NOT NULL, created_at, id", [&](const ojson& src) {
            const json parent = mapped(src, "parent_id");
            return firstId(store_->query(
                "SELECT id FROM product_categories WHERE (business_id = ? OR is_global = 1) AND lower(trim(name)) = ? "
                "AND parent_id IS ? ORDER BY is_global, created_at, id LIMIT 1",
                {businessId, catalogueKey(columnText(src, "name")), parent}));
        });
        copyCatalogue("product_brands", "created_at, id", byName("product_brands"));
        copyCatalogue("product_generic_names", "created_at, id", byName("product_generic_names"));
        copyCatalogue("mst_tbl_units", "created_at, id", [&](const ojson& src) {
            return firstId(store_->query(
                "SELECT id FROM mst_tbl_units WHERE (business_id = ? OR is_global = 1) AND (lower(trim(name)) = ? "
                "OR lower(trim(short_name)) = ?) ORDER BY is_global, created_at, id LIMIT 1",
                {businessId, catalogueKey(columnText(src, "name")), catalogueKey(columnText(src, "short_name"))}));
        });

        int copied = 0, skipped = 0;
        for (const auto& src :
             store_->query("SELECT * FROM products WHERE business_id = ? ORDER BY created_at, id", {sourceId})) {
            if (!store_
                     ->query("SELECT id FROM products WHERE business_id = ? AND lower(trim(barcode)) = ? LIMIT 1",
                             {businessId, catalogueKey(columnText(src, "barcode"))})
                     .empty()) {
                ++skipped;
                continue;
            }
            json row = copiedRow(src, businessId, userId, now);
            for (const char* key : {"category_id", "brand_id", "unit_id", "generic_name_id"})
                row[key] = mapped(src, key);
            // The catalogue brings products, not stock: opening stock comes from the business's own vouchers.
            row["opening_stock"] = 0.0;
            // A picture is a file of the source business, which the target cannot read.
            row["image"] = nullptr;
            store_->putRow(*store_->table("products"), newUuid(), row);
            ++copied;
        }
        return success({{"message", "Data import started"},
                        {"catalogue_rows_created", copiedCatalogue},
                        {"products_created", copied},
                        {"products_skipped", skipped}});
    });
}

}  // namespace standin
