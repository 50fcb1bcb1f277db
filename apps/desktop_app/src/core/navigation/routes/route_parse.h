#pragma once
// Reading a route's extras into typed arguments, apart from any page, so that every rule of
// a route is testable without widgets. A route that cannot use its extras yields an
// ErrorSpec, and its page is the error page with no state object behind it.
#include "core/navigation/error_page.h"
#include "core/navigation/route_entry.h"
#include "core/navigation/routes/route_models.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

namespace core {

struct ErrorSpec {
    ErrorType type = ErrorType::missing;
    ErrorScope scope = ErrorScope::argument;
    std::optional<QVariant> data;  // what the error page logs (masked)
};

template <typename Args>
using Parsed = std::variant<Args, ErrorSpec>;

template <typename Args>
const ErrorSpec* parseError(const Parsed<Args>& parsed) {
    return std::get_if<ErrorSpec>(&parsed);
}

// Application-state values a few routes read when they are built.
struct RouteSession {
    bool userSignedIn = false;
    QString userId;
    QString userPhone;
    QString businessId;
    bool sendSms = false;  // the business setting "send_sms"
};
using RouteSessionSource = std::function<RouteSession()>;

// The session values as they are now; none when there is no source.
inline RouteSession readSession(const RouteSessionSource& session) {
    return session ? session() : RouteSession{};
}

// Routes that read no extras, and those whose only extra is the menu permission.
struct NoArgs {};
struct PermissionArgs {
    MenuPermission permission;
};
struct IdPermissionArgs {
    QString id;  // under "entry"
    MenuPermission permission;
};

// The period of a ranged list: the one given, or this month so far.
struct ListRange {
    uikit::DateRange range;
    bool rangeGiven = false;
};
ListRange listRange(const std::optional<uikit::DateRange>& given);

// How a route reads its extras as a whole.
enum class MapMark {
    required,  // every caller passes a map; anything else is refused
    optional,  // no map reads as a map without keys
};

// Reads keys by their mark. The first failure is kept and every later read returns a default.
// A key "holding nothing" is std::monostate, nullptr or an empty Ref<T>.
class ExtrasReader {
public:
    ExtrasReader(const RouteExtras& extras, MapMark mark);

    // Every caller passes it; checked anyway: absent or nothing -> missing, wrong kind -> invalid.
    template <typename T>
    T required(const QString& key) {
        return read<T>(key, ErrorType::missing, ErrorType::invalid).value_or(T{});
    }
    // Absent, nothing or of another kind -> missing.
    template <typename T>
    T requiredElseError(const QString& key) {
        return read<T>(key, ErrorType::missing, ErrorType::missing).value_or(T{});
    }
    // Absent or nothing -> no value; a value of another kind is a caller's mistake -> invalid.
    template <typename T>
    std::optional<T> optional(const QString& key) {
        if (failed()) return std::nullopt;
        const auto found = find<T>(key);
        if (found.state == State::wrongKind) fail(ErrorType::invalid, key);
        return found.state == State::value ? std::optional<T>(*found.value) : std::nullopt;
    }
    template <typename T>
    T optionalOr(const QString& key, T fallback) {
        return optional<T>(key).value_or(std::move(fallback));
    }

    bool failed() const { return error_.has_value(); }
    const std::optional<ErrorSpec>& error() const { return error_; }
    void fail(ErrorType type, const QString& what, ErrorScope scope = ErrorScope::argument);

    template <typename Args>
    Parsed<Args> finish(Args args) const {
        if (error_) return *error_;
        return args;
    }

private:
    enum class State { absent, nothing, wrongKind, value };
    template <typename T>
    struct Found {
        State state;
        const T* value = nullptr;
    };
    template <typename T>
    Found<T> find(const QString& key) const;
    template <typename T>
    std::optional<T> read(const QString& key, ErrorType whenAbsent, ErrorType whenWrongKind) {
        if (failed()) return std::nullopt;
        const auto found = find<T>(key);
        if (found.state == State::value) return *found.value;
        fail(found.state == State::wrongKind ? whenWrongKind : whenAbsent, key);
        return std::nullopt;
    }

    RouteExtras extras_;  // a copy: readers may be made over a temporary
    std::optional<ErrorSpec> error_;
};

namespace detail {
template <typename T>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<std::shared_ptr<const U>> : std::true_type {};

template <typename T>
bool isEmptyValue(const T& value) {
    if constexpr (IsRef<T>::value) return !value;
    return false;
}
}  // namespace detail

template <typename T>
ExtrasReader::Found<T> ExtrasReader::find(const QString& key) const {
    if (!extras_.has(key)) return {State::absent};
    if (extras_.get<std::monostate>(key) || extras_.get<std::nullptr_t>(key)) return {State::nothing};
    const T* value = extras_.get<T>(key);
    if (!value) return {State::wrongKind};
    if (detail::isEmptyValue(*value)) return {State::nothing};
    return {State::value, value};
}

// The extras as one value of its own kind.
enum class WholeState { absent, nothing, wrongKind, value };
template <typename T>
WholeState wholeState(const RouteExtras& extras, const T** out) {
    if (extras.kind() == RouteExtras::Kind::none) return WholeState::absent;
    if (extras.kind() == RouteExtras::Kind::map) return WholeState::wrongKind;
    if (extras.whole<std::monostate>() || extras.whole<std::nullptr_t>()) return WholeState::nothing;
    const T* value = extras.whole<T>();
    if (!value) return WholeState::wrongKind;
    if (detail::isEmptyValue(*value)) return WholeState::nothing;
    *out = value;
    return WholeState::value;
}

ErrorSpec argumentError(ErrorType type, const QString& what);

// Args made of the extras as one value of kind T. A value of another kind is "invalid <what>"; no
// value is "missing <what>", or `whenMissing` when there is one.
template <typename Args, typename T>
Parsed<Args> parseWhole(const RouteExtras& extras, const QString& what, std::optional<Args> whenMissing = {}) {
    const T* value = nullptr;
    switch (wholeState(extras, &value)) {
        case WholeState::value:
            return Args{*value};
        case WholeState::wrongKind:
            return argumentError(ErrorType::invalid, what);
        default:
            if (whenMissing) return *whenMissing;
            return argumentError(ErrorType::missing, what);
    }
}

// Parse functions of routes that read nothing, or only the menu permission.
Parsed<NoArgs> parseNoExtras(const RouteExtras& extras);
// "map required; permission: required".
Parsed<PermissionArgs> parsePermissionRequired(const RouteExtras& extras);
// "map optional; permission: required, else error page".
Parsed<PermissionArgs> parsePermissionElseError(const RouteExtras& extras);
// "map required; entry: the record's id as text, required; permission: required".
Parsed<IdPermissionArgs> parseIdPermission(const RouteExtras& extras);

template <typename Parse>
auto callParse(const Parse& parse, const RouteExtras& extras, const RouteSession& session) {
    if constexpr (std::is_invocable_v<Parse, const RouteExtras&, const RouteSession&>)
        return parse(extras, session);
    else
        return parse(extras);
}

// The details routes' extras: the entry and the menu permission, both required.
template <typename T>
struct EntryRequiredArgs {
    Ref<T> entry;
    MenuPermission permission;
};
template <typename T>
Parsed<EntryRequiredArgs<T>> parseEntryRequired(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    EntryRequiredArgs<T> args;
    args.entry = in.required<Ref<T>>("entry");
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

// "map optional; entry: required (else the error page when `entryElseError`); permission:
// required, else the error page".
template <typename T>
struct EntryPermissionArgs {
    Ref<T> entry;
    MenuPermission permission;
};
template <typename T>
Parsed<EntryPermissionArgs<T>> parseEntryPermission(const RouteExtras& extras, bool entryElseError) {
    ExtrasReader in(extras, MapMark::optional);
    EntryPermissionArgs<T> args;
    args.entry = entryElseError ? in.requiredElseError<Ref<T>>("entry") : in.required<Ref<T>>("entry");
    args.permission = in.requiredElseError<MenuPermission>("permission");
    return in.finish(args);
}

// The ranged total lists: what their state object starts with and which menu's permission it reads.
template <typename Type>
struct TotalListArgs {
    Type type{};
    ListRange range;
    std::optional<QString> partyId;
    std::optional<QString> mode;  // a pay mode key
    bool startsLoading = false;   // else the list starts at its initial status
    QString menuKey;
};

// Reads "type", "date_time_scope", "partyId" and "mode" of a ranged total list.
template <typename Type>
Parsed<TotalListArgs<Type>> parseRangedTotalList(const RouteExtras& extras, bool startsLoading, QString menuKey) {
    ExtrasReader in(extras, MapMark::required);
    TotalListArgs<Type> args;
    args.type = in.required<Type>("type");
    args.range = listRange(in.optional<uikit::DateRange>("date_time_scope"));
    args.partyId = in.optional<QString>("partyId");
    args.mode = in.optional<QString>("mode");
    args.startsLoading = startsLoading;
    args.menuKey = std::move(menuKey);
    return in.finish(args);
}

// The voucher numbers made when a route is built: the user id's last three characters first.
QString routeVoucherNo(const RouteSession& session);

}  // namespace core
