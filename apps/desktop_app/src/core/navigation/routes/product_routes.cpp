/*
 * Turns the extras of the product, catalogue, stock and warranty routes into typed arguments and
 * registers those routes. A parser that reads keys goes through one ExtrasReader and ends in
 * finish(), which yields either the arguments or the first failure. After a failure the later
 * reads return defaults, so the order of the reads decides which key the error names.
 * addProductRoutes only stores the parsers in page factories; they run each time a page is built.
 */
#include "core/navigation/routes/product_routes.h"

namespace core {

// Nothing is required here: no extras at all gives no productId and pop false, which opens a new
// product. A value of the wrong kind, such as a number under "productId", is still refused as
// invalid and not taken as absent.
Parsed<ProductEntryArgs> parseProductEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    ProductEntryArgs args;
    args.productId = in.optional<QString>("productId");
    args.pop = in.optionalOr<bool>("pop", false);
    return in.finish(args);
}

// With no map the error is a missing "productId", not a missing "extras", because the map itself
// is optional. An empty text counts as a value and passes; only an absent key, a null or another
// kind fails.
Parsed<ProductDetailsArgs> parseProductDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    ProductDetailsArgs args;
    args.productId = in.requiredElseError<QString>("productId");
    args.permission = in.requiredElseError<MenuPermission>("permission");
    return in.finish(args);
}

// The kind is tested directly because ExtrasReader reports a missing map with argument scope and
// the text "extras", while this route needs route scope and no data to log.
Parsed<NoArgs> parseItemDetails(const RouteExtras& extras) {
    if (extras.kind() != RouteExtras::Kind::map) return ErrorSpec{ErrorType::missing, ErrorScope::route, {}};
    return NoArgs{};
}

namespace {
// Shared by the category, brand and unit details. entryElseError changes only the answer to an
// "entry" of another kind: missing when true, invalid when false. An absent entry or an empty Ref
// is missing either way.
template <typename T>
Parsed<EntryPermissionArgs<T>> entryPermission(const RouteExtras& extras, bool entryElseError) {
    ExtrasReader in(extras, MapMark::optional);
    EntryPermissionArgs<T> args;
    args.entry = entryElseError ? in.requiredElseError<Ref<T>>("entry") : in.required<Ref<T>>("entry");
    args.permission = in.requiredElseError<MenuPermission>("permission");
    return in.finish(args);
}
}  // namespace

Parsed<ProductCategoryDetailsArgs> parseProductCategoryDetails(const RouteExtras& extras) {
    return entryPermission<catalogue::ProductCategory>(extras, false);
}

Parsed<ProductBrandDetailsArgs> parseProductBrandDetails(const RouteExtras& extras) {
    return entryPermission<catalogue::ProductBrand>(extras, true);
}

Parsed<UnitDetailsArgs> parseUnitDetails(const RouteExtras& extras) {
    return entryPermission<catalogue::Unit>(extras, true);
}

// The map must be there but may be empty: an empty map opens a new service, while no map is a
// missing "extras" error.
Parsed<ServiceEntryArgs> parseServiceEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    ServiceEntryArgs args{in.optionalOr<Ref<catalogue::Service>>("entry", {})};
    return in.finish(args);
}

Parsed<ServiceDetailsArgs> parseServiceDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    ServiceDetailsArgs args;
    // Read before the id, so a map lacking both keys reports "permission".
    args.permission = in.required<MenuPermission>("permission");
    args.id = in.required<QString>("id");
    return in.finish(args);
}

Parsed<RedirectArgs> parseRedirectList(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    RedirectArgs args{in.required<QString>("redirect_from")};
    return in.finish(args);
}

// Both records are optional and independent, so no extras leaves two empty Refs and is no error.
// Code that uses these arguments has to test each Ref before following it.
Parsed<DamagedProductEntryArgs> parseDamagedProductEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    DamagedProductEntryArgs args;
    args.entry = in.optionalOr<Ref<stock::DamagedProduct>>("entry", {});
    args.product = in.optionalOr<Ref<products::Product>>("product", {});
    return in.finish(args);
}

// The id travels as the whole extras, not under a key. A bare text is accepted, no extras is a
// missing "warrantyDetailId", and a map is invalid even if it holds that key.
Parsed<WarrantyDetailsArgs> parseWarrantyDetails(const RouteExtras& extras) {
    return parseWhole<WarrantyDetailsArgs, QString>(extras, "warrantyDetailId");
}

// The session source is copied into each parsed route and called when its page is built, so a
// later sign-in is seen without registering again.
void addProductRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto frame = WindowKind::frame;
    table << parsedRoute("product_list", frame, parsePermissionRequired, session)
          << parsedRoute("product_entry", frame, parseProductEntry, session)
          << parsedRoute("product_details", frame, parseProductDetails, session)
          << parsedRoute("product_excel_import", frame, parseNoExtras, session)
          << parsedRoute("product_bulk_updates", frame, parsePermissionRequired, session)
          << parsedRoute("serial_number", frame, parsePermissionRequired, session)
          << parsedRoute("item_details", frame, parseItemDetails, session);

    table << parsedRoute("product_category_list", frame, parsePermissionElseError, session)
          << parsedRoute("product_category_details", frame, parseProductCategoryDetails, session)
          << parsedRoute("product_brand_list", frame, parsePermissionRequired, session)
          << parsedRoute("product_brand_details", frame, parseProductBrandDetails, session)
          << parsedRoute("generic_name", frame, parsePermissionRequired, session)
          << parsedRoute("units", frame, parsePermissionRequired, session)
          << parsedRoute("unit_details", frame, parseUnitDetails, session)
          // The unit pickers' "Add": the unit entry of the catalogue.
          << parsedRoute("add_unit", frame, parseNoExtras, session)
          << parsedRoute("services", frame, parsePermissionRequired, session)
          << parsedRoute("service_entry", frame, parseServiceEntry, session)
          << parsedRoute("service_details", frame, parseServiceDetails, session);

    // The two lists keyed by fromRedirect are also the ones whose parser demands "redirect_from",
    // so a page that opens has that text. The declared routes here run no parser and refuse no
    // extras.
    table << parsedRoute("stock_list", frame, parseRedirectList, session, PageKeyRule::fromRedirect)
          << declaredRoute("stock_details", frame) << parsedRoute("stock_summary", frame, parseNoExtras, session)
          << parsedRoute("expiring_product_list", frame, parseRedirectList, session, PageKeyRule::fromRedirect)
          << parsedRoute("damaged_product_list", frame, parsePermissionRequired, session)
          << parsedRoute("damaged_product_entry", frame, parseDamagedProductEntry, session)
          << parsedRoute("stock_adjustment", frame, parseNoExtras, session)
          << parsedRoute("stock_adjustment_history", frame, parseNoExtras, session)
          << parsedRoute("bulk_stock_adjustment", frame, parsePermissionRequired, session)
          << declaredRoute("reuse_product_history", frame) << declaredRoute("reuse_product_record_entry", frame);

    table << parsedRoute("warranty_list", frame, parsePermissionRequired, session)
          << parsedRoute("warranty_entry", frame, parseNoExtras, session)
          << parsedRoute("warranty_details", frame, parseWarrantyDetails, session);
}

}  // namespace core
