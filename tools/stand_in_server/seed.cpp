#include "seed.h"

#include "crypto.h"
#include "store.h"

namespace standin {

namespace {
struct TypeSeed {
    const char* key;
    const char* name;
    bool credit;
    bool stockChange;
    const char* fixedId;
};

// Content keys every voucher looks its money row's type up by.
const TypeSeed kTransactionTypes[] = {
    {"sale", "Sale", true, true, nullptr},
    {"purchase", "Purchase", false, true, kPurchaseTypeId},
    {"sale_return", "Sale Return", false, true, nullptr},
    {"purchase_return", "Purchase Return", true, true, nullptr},
    {"payment_received", "Payment Received", true, false, nullptr},
    {"party_payment", "Party Payment", false, false, nullptr},
    {"cash_in", "Cash In", true, false, nullptr},
    {"cash_out", "Cash Out", false, false, nullptr},
    {"expense", "Expense", false, false, nullptr},
    {"other_income", "Other Income", true, false, nullptr},
    {"product_opening_entry", "Product Opening Entry", false, true, kOpeningEntryTypeId},
    {"product_damage", "Product Damage", false, true, nullptr},
    {"bank_opening", "Bank Opening", true, false, nullptr},
};

const std::pair<const char*, const char*> kBusinessTypes[] = {
    {"book_shop", "Book Shop"}, {"clothing_shop", "Clothing Shop"}, {"crockeries_shop", "Crockeries Shop"},
    {"furniture_shop", "Furniture Shop"}, {"grocery_shop", "Grocery Shop"}, {"hardware_shop", "Hardware Shop"},
    {"mobile_shop", "Mobile Shop"}, {"others_shop", "Others Shop"}, {"pharmacy_shop", "Pharmacy"},
    {"restaurant_shop", "Restaurant"}, {"stationery_shop", "Stationery Shop"}, {"toy_shop", "Toy Shop"},
    {"computer_shop", "Computer Shop"}, {"cosmetic_shop", "Cosmetic Shop"}, {"jewelry_shop", "Jewelry Shop"},
    {"sports_shop", "Sports Shop"}, {"pet_shop", "Pet Shop"}, {"home_decor", "Home Decor"},
    {"sanitary_tiles", "Sanitary Tiles"}, {"Shoe_shop", "Shoe Shop"}, {"super_shop", "Super Shop"},
    {"optical_shop", "Optical Shop"}, {"gift_shop", "Gift Shop"}, {"vehicle_accessories", "Vehicle Accessories"},
    {"electrical_lighting", "Electrical Lighting"}, {"food_confectionery", "Food Confectionery"},
    {"electronic_shop", "Electronic Shop"},
};

struct RoleSeed {
    const char* name;
    int authLevel;
    bool isDefault;
    bool write, remove, print;
};
const RoleSeed kRoles[] = {
    {"owner_role", 4, false, true, true, true},
    {"admin_role", 3, false, true, true, true},
    {"staff_role", 2, true, true, false, true},
    {"viewer_role", 1, false, false, false, false},
};

struct MenuSeed {
    const char* group;
    const char* key;
    const char* name;
    const char* route;  // nullptr: a menu without its own page
    int readLevel = 1;  // the lowest role authority that may see the menu
};
const std::pair<const char*, const char*> kMenuGroups[] = {
    {"dashboard", "Dashboard"}, {"sales", "Sales"}, {"purchase", "Purchase"}, {"stock", "Stock"},
    {"party", "Party"}, {"cash_box", "Cash Box"}, {"reports", "Reports"}, {"settings", "Settings"},
};
const MenuSeed kMenus[] = {
    {"dashboard", "dashboard", "Dashboard", "dashboard"},
    {"sales", "sales", "Sales", nullptr},
    {"sales", "sales_return", "Sales Return", nullptr},
    {"purchase", "purchase", "Purchase", nullptr},
    {"purchase", "purchase_return", "Purchase Return", nullptr},
    {"stock", "product_name", "Products", nullptr},
    {"stock", "product_brand", "Product Brand", nullptr},
    {"stock", "stock", "Stock", nullptr},
    {"party", "payment_receive", "Payment Receive", nullptr},
    {"party", "party_payment", "Party Payment", nullptr},
    {"cash_box", "owner_cash_in", "Owner Cash In", nullptr},
    {"cash_box", "owner_cash_out", "Owner Cash Out", nullptr},
    {"cash_box", "other_expense", "Other Expense", nullptr},
    {"reports", "reports", "Reports", nullptr},
    {"settings", "settings", "Settings", "settings"},
    {"settings", "user_management", "User Management", "user_management", 3},
    {"settings", "business_management", "Business Management", "business_management", 3},
    {"settings", "close_financial_year", "Close Financial Year", "close_financial_year", 4},
};

struct SettingSeed {
    const char* group;
    const char* key;
    const char* name;
    int value;
};
const std::pair<const char*, const char*> kSettingsGroups[] = {
    {"general_settings", "General Settings"}, {"invoice_settings", "Invoice Settings"},
    {"party_settings", "Party Settings"},     {"product_settings", "Product Settings"},
    {"stock_settings", "Stock Settings"},     {"transaction_settings", "Transaction Settings"},
    {"security_settings", "Security Settings"},
};
const SettingSeed kSettingDetails[] = {
    {"general_settings", "send_sms", "Send SMS", 0},
    {"invoice_settings", "allow_invoice_preview", "Allow Invoice Preview", 1},
    {"invoice_settings", "show_footer", "Show Footer", 1},
    {"party_settings", "credit_limit", "Credit Limit", 0},
    {"party_settings", "general_customer_by_default", "General Customer By Default", 1},
    {"product_settings", "product_image", "Product Image", 1},
    {"stock_settings", "manage_stock", "Manage Stock", 1},
    {"stock_settings", "batch_wise_stock", "Batch Wise Stock", 0},
    {"transaction_settings", "show_profit", "Show Profit", 0},
    {"security_settings", "use_pin_code", "Use PIN Code", 1},
};

void put(Store& store, const char* table, const std::string& id, const json& data)
{
    store.putRow(*store.table(table), id, data);
}
}  // namespace

std::string roleIdByName(Store& store, const std::string& name)
{
    auto rows = store.query("SELECT id FROM roles WHERE name = ?", {name});
    return rows.empty() ? std::string() : rows.front()["id"].get<std::string>();
}

void seedMasterData(Store& store, std::int64_t nowMs)
{
    if (store.meta("seed_version") == "1") return;

    for (const auto& t : kTransactionTypes)
        put(store, "transaction_type", t.fixedId ? t.fixedId : newUuid(),
            {{"name", t.name}, {"content_key", t.key}, {"is_credit", t.credit ? 1 : 0}, {"is_stock_change", t.stockChange ? 1 : 0}});
    put(store, "party_types", newUuid(), {{"name", "Customer"}, {"content_key", "customer"}});
    put(store, "party_types", newUuid(), {{"name", "Supplier"}, {"content_key", "supplier"}});
    const std::pair<const char*, const char*> payModes[] = {
        {"cash", "Cash"}, {"bank", "Bank"}, {"mobile_banking", "Mobile Banking"}, {"due", "Due"}};
    for (const auto& [key, name] : payModes)
        put(store, "mst_tbl_payment_mode", newUuid(),
            {{"name", name}, {"content_key", key}, {"is_global", 1}, {"business_id", nullptr},
             {"created_by", "system"}, {"created_at", nowMs}});
    for (const auto& [key, name] : kBusinessTypes)
        put(store, "business_types", newUuid(), {{"name", name}, {"content_key", key}, {"source_business_id", nullptr}});

    std::vector<std::pair<const RoleSeed*, std::string>> roles;
    for (const auto& r : kRoles) {
        const std::string id = newUuid();
        roles.emplace_back(&r, id);
        put(store, "roles", id, {{"name", r.name}, {"is_default", r.isDefault ? 1 : 0}, {"auth_level", r.authLevel}});
    }
    std::vector<std::pair<std::string, std::string>> groupIds;
    int serial = 1;
    for (const auto& [key, name] : kMenuGroups) {
        const std::string id = newUuid();
        groupIds.emplace_back(key, id);
        put(store, "menu_groups", id, {{"name", name}, {"content_key", key}, {"serial_no", serial++}});
    }
    serial = 1;
    for (const auto& m : kMenus) {
        std::string groupId;
        for (const auto& [key, id] : groupIds)
            if (key == std::string(m.group)) groupId = id;
        const std::string menuId = newUuid();
        put(store, "menus", menuId,
            {{"name", m.name}, {"content_key", m.key}, {"is_menu", 1}, {"route", m.route ? json(m.route) : json(nullptr)},
             {"is_parent", 0}, {"parent_id", nullptr}, {"group_id", groupId}, {"serial_no", serial++}});
        for (const auto& [role, roleId] : roles)
            put(store, "menu_permissions", newUuid(),
                {{"name", m.name}, {"is_read", role->authLevel >= m.readLevel ? 1 : 0}, {"is_write", role->write ? 1 : 0}, {"is_delete", role->remove ? 1 : 0},
                 {"is_print", role->print ? 1 : 0}, {"role_id", roleId}, {"menu_id", menuId}});
    }

    const std::string settingsId = newUuid();
    put(store, "settings", settingsId, {{"serial_no", 1}, {"name", "Settings"}, {"content_key", "settings"}});
    serial = 1;
    for (const auto& [key, name] : kSettingsGroups)
        put(store, "settings_group", newUuid(),
            {{"name", name}, {"serial_no", serial++}, {"content_key", key}, {"settings_id", settingsId}});
    store.setMeta("seed_version", "1");
}

void seedBusinessDefaults(Store& store, const std::string& businessId, const std::string&, std::int64_t)
{
    int serial = 1;
    for (const auto& s : kSettingDetails) {
        auto group = store.query("SELECT id FROM settings_group WHERE content_key = ?", {s.group});
        if (group.empty()) continue;
        put(store, "settings_details", newUuid(),
            {{"serial_no", serial++}, {"name", s.name}, {"value", s.value}, {"content_key", s.key}, {"has_route", 0},
             {"is_local", 0}, {"business_id", businessId}, {"settings_group_id", group.front()["id"]}});
    }
}

}  // namespace standin
