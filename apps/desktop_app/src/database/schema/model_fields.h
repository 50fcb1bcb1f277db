#pragma once
// A model names its fields once, in one table of entries: the JSON key, the member, the getter of
// its row and the member of its `...Changes`. toJson, fromRow and copyWith walk that table, so a
// new field is one new entry. What does not apply to a field is left out of its entry (`none`, no
// key), and the exceptions (another key, a nested record, a null placeholder, a computed value, a
// converted column) are entries of their own kinds.
#include "database/schema/model_values.h"
#include "database/schema/record_stamp.h"

#include <functional>
#include <tuple>
#include <type_traits>

namespace database::fields {

// The part of an entry that does not apply: no row getter, no change, no JSON converter.
struct None {};
inline constexpr None none{};
// The JSON part of a member outside the JSON form.
struct NoKey {};

// A value's JSON form: QString as its UTF-8 text, an optional as null when absent, the rest as is.
inline nlohmann::ordered_json plainJson(const QString& value) { return value.toStdString(); }
template <typename T>
nlohmann::ordered_json plainJson(const T& value) {
    return nlohmann::ordered_json(value);
}
template <typename T>
nlohmann::ordered_json plainJson(const std::optional<T>& value) {
    return value ? plainJson(*value) : nlohmann::ordered_json(nullptr);
}

// A nested record in its own JSON form (toJson of the record), null when absent.
template <typename ToJson>
struct RecordJson {
    ToJson toJson;
    template <typename T>
    nlohmann::ordered_json operator()(const std::optional<T>& record) const {
        return record ? nlohmann::ordered_json(toJson(*record)) : nlohmann::ordered_json(nullptr);
    }
};

// A list of records, each in its own JSON form; null when absent.
template <typename ToJson>
struct ListJson {
    ToJson toJson;
    template <typename List>
    nlohmann::ordered_json operator()(const std::optional<List>& items) const {
        if (!items) return nullptr;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& item : *items) list.push_back(toJson(item));
        return list;
    }
};

// A value in the JSON form a function gives it (a list written whole, for example).
template <typename ToJson>
struct ValueJson {
    ToJson toJson;
    template <typename T>
    nlohmann::ordered_json operator()(const T& value) const {
        return nlohmann::ordered_json(toJson(value));
    }
};

// A row getter whose absent value reads as the type's default (0, false, an empty text).
template <typename Get>
struct OrDefault {
    Get get;
    template <typename Row>
    auto operator()(const Row& row) const {
        const auto& value = std::invoke(get, row);
        return value.value_or(typename std::remove_cvref_t<decltype(value)>::value_type{});
    }
};
template <typename Get>
constexpr OrDefault<Get> orDefault(Get get) {
    return {get};
}

// One member: written under key, read with get from a row, replaced by a copy from change. Json
// converts the member's value (None: plainJson; NoKey: not in the JSON form).
template <typename Model, typename T, typename Json, typename Get, typename Change>
struct Field {
    const char* key;
    T Model::*member;
    Json json;
    Get get;
    Change change;

    void writeJson(nlohmann::ordered_json& out, const Model& model) const {
        if constexpr (std::is_same_v<Json, NoKey>)
            return;
        else if constexpr (std::is_same_v<Json, None>)
            out[key] = plainJson(model.*member);
        else
            out[key] = json(model.*member);
    }
    template <typename Row>
    void readRow(Model& model, const Row& row) const {
        if constexpr (!std::is_same_v<Get, None>) model.*member = std::invoke(get, row);
    }
    template <typename Changes>
    void applyChange(Model& copy, const Changes& changes) const {
        if constexpr (!std::is_same_v<Change, None>) replaceIfGiven(copy.*member, changes.*change);
    }
    template <typename Map, typename Reader>
    void readJson(Model& model, const Map& map, const Reader& read) const {
        if constexpr (!std::is_same_v<Json, NoKey>) read(map, key, model.*member);
    }
};

// An entry of a member of the record's stamp (an entry of database::RecordStamp), applied to the
// record's `stamp`.
template <typename Entry>
struct InStamp {
    Entry entry;
    void writeJson(nlohmann::ordered_json& out, const auto& model) const { entry.writeJson(out, model.stamp); }
    void readRow(auto& model, const auto& row) const { entry.readRow(model.stamp, row); }
    void applyChange(auto& copy, const auto& changes) const { entry.applyChange(copy.stamp, changes); }
    void readJson(auto& model, const auto& map, const auto& read) const { entry.readJson(model.stamp, map, read); }
};
template <typename Entry>
constexpr InStamp<Entry> inStamp(Entry entry) {
    return {entry};
}

// A key whose value is always null (a member the JSON form leaves empty on purpose).
struct NullKey {
    const char* key;
    void writeJson(nlohmann::ordered_json& out, const auto&) const { out[key] = nullptr; }
    void readRow(auto&, const auto&) const {}
    void applyChange(auto&, const auto&) const {}
    void readJson(auto&, const auto&, const auto&) const {}
};

// A key written only when its optional value, after convert, is present.
template <typename Model, typename T, typename Convert>
struct PresentKey {
    const char* key;
    T Model::*member;
    Convert convert;
    void writeJson(nlohmann::ordered_json& out, const Model& model) const {
        const auto value = [&] {
            if constexpr (std::is_same_v<Convert, None>)
                return model.*member;
            else
                return convert(model.*member);
        }();
        if (value) out[key] = plainJson(*value);
    }
    void readRow(auto&, const auto&) const {}
    void applyChange(auto&, const auto&) const {}
    void readJson(auto&, const auto&, const auto&) const {}
};

// A key whose value is computed from the whole model.
template <typename Compute>
struct ComputedKey {
    const char* key;
    Compute compute;
    void writeJson(nlohmann::ordered_json& out, const auto& model) const { out[key] = compute(model); }
    void readRow(auto&, const auto&) const {}
    void applyChange(auto&, const auto&) const {}
    void readJson(auto&, const auto&, const auto&) const {}
};

// A stored member in the JSON form.
template <typename Model, typename T, typename Get = None, typename Change = None>
constexpr auto field(const char* key, T Model::*member, Get get = {}, Change change = {}) {
    return Field<Model, T, None, Get, Change>{key, member, {}, get, change};
}
// A member outside the JSON form.
template <typename Model, typename T, typename Get = None, typename Change = None>
constexpr auto field(T Model::*member, Get get = {}, Change change = {}) {
    return Field<Model, T, NoKey, Get, Change>{nullptr, member, {}, get, change};
}
// A nested record (an optional) in its own JSON form.
template <typename Model, typename T, typename ToJson, typename Change = None>
constexpr auto record(const char* key, T Model::*member, ToJson toJson, Change change = {}) {
    return Field<Model, T, RecordJson<ToJson>, None, Change>{key, member, {toJson}, {}, change};
}
// An optional list of records, each in its own JSON form.
template <typename Model, typename T, typename ToJson, typename Change = None>
constexpr auto records(const char* key, T Model::*member, ToJson toJson, Change change = {}) {
    return Field<Model, T, ListJson<ToJson>, None, Change>{key, member, {toJson}, {}, change};
}
// A member written by toJson(value).
template <typename Model, typename T, typename ToJson, typename Change = None>
constexpr auto converted(const char* key, T Model::*member, ToJson toJson, Change change = {}) {
    return Field<Model, T, ValueJson<ToJson>, None, Change>{key, member, {toJson}, {}, change};
}
// ...also read from the row with get.
template <typename Model, typename T, typename ToJson, typename Get, typename Change>
constexpr auto converted(const char* key, T Model::*member, ToJson toJson, Get get, Change change) {
    return Field<Model, T, ValueJson<ToJson>, Get, Change>{key, member, {toJson}, get, change};
}
constexpr NullKey nullKey(const char* key) { return {key}; }
// An optional member written only when present (after convert, when given).
template <typename Model, typename T, typename Convert = None>
constexpr auto presentKey(const char* key, T Model::*member, Convert convert = {}) {
    return PresentKey<Model, T, Convert>{key, member, convert};
}
template <typename Compute>
constexpr ComputedKey<Compute> computed(const char* key, Compute compute) {
    return {key, compute};
}

// The JSON form: the table's keys in its order.
template <typename Model, typename... Entry>
nlohmann::ordered_json toJson(const Model& model, const std::tuple<Entry...>& table) {
    nlohmann::ordered_json json;
    std::apply([&](const auto&... entry) { (entry.writeJson(json, model), ...); }, table);
    return json;
}

// A new model with every entry that has a getter read from the row; the rest as a new model has it.
template <typename Model, typename Row, typename... Entry>
Model fromRow(const Row& row, const std::tuple<Entry...>& table) {
    Model model{};
    std::apply([&](const auto&... entry) { (entry.readRow(model, row), ...); }, table);
    return model;
}

// A new model with every keyed entry read from the map by read(map, key, member&), in the table's
// order; the reader decides what a missing or mistyped value does.
template <typename Model, typename Map, typename Reader, typename... Entry>
Model fromJson(const Map& map, const std::tuple<Entry...>& table, const Reader& read) {
    Model model{};
    std::apply([&](const auto&... entry) { (entry.readJson(model, map, read), ...); }, table);
    return model;
}

// A copy with every entry that has a change replaced when the change is given.
template <typename Model, typename Changes, typename... Entry>
Model copyWith(const Model& model, const Changes& changes, const std::tuple<Entry...>& table) {
    Model copy = model;
    std::apply([&](const auto&... entry) { (entry.applyChange(copy, changes), ...); }, table);
    return copy;
}

}  // namespace database::fields

// Designated initialisers between a model and its row where their names agree, in the order of
// the initialised type's fields: `XTableData row({ROW_STAMP(m), ROW_COPIED(m, note), .no = n})`
// copies the model's members, `Model{ROW_READ(row, id, date), ...}` reads the row's getters.
#define ROW_COPIED(m, ...) MODEL_FIELDS_EACH(ROW_FIELDS_COPIED_ONE, m, __VA_ARGS__)
#define ROW_FIELDS_COPIED_ONE(m, name) .name = (m).name
// The six stamp fields that open most rows' Fields: the id, the record's stamp and its business.
#define ROW_STAMP(m) .id = (m).id, ROW_STAMP_ONLY(m), .businessId = (m).businessId
// The four fields of the record's stamp alone, or the named ones of them.
#define ROW_STAMP_ONLY(m) ROW_STAMP_COPIED(m, createdBy, updatedBy, createdAt, updatedAt)
#define ROW_STAMP_COPIED(m, ...) MODEL_FIELDS_EACH(ROW_FIELDS_STAMP_COPIED_ONE, m, __VA_ARGS__)
#define ROW_FIELDS_STAMP_COPIED_ONE(m, name) .name = (m).stamp.name
#define ROW_READ(r, ...) MODEL_FIELDS_EACH(ROW_FIELDS_READ_ONE, r, __VA_ARGS__)
#define ROW_FIELDS_READ_ONE(r, name) .name = (r).name()

// Entries for members named alike in Model, its row (an alias Model##Row in scope) and
// Model##Changes, each keyed by its name, so that a table lists a run of plain members once:
//   MODEL_STORED(Model, a, b)   field("a", &Model::a, &ModelRow::a), ...: read from the row
//   MODEL_EDITED(Model, a, b)   the same, and replaced by a copy from &ModelChanges::a
//   MODEL_COPIED(Model, a, b)   field(&Model::a, none, &ModelChanges::a): only replaced by a copy
//   MODEL_KEYED(Model, a, b)    field("a", &Model::a): only in the JSON form
//   MODEL_KEYED_COPIED(Model, a, b)  in the JSON form and replaced by a copy, not stored
//   MODEL_STORED_OR_DEFAULT, MODEL_EDITED_OR_DEFAULT: an absent column reads as 0 or empty
//   MODEL_STAMP_STORED, MODEL_STAMP_EDITED, MODEL_STAMP_COPIED: the same for members of the stamp
//     (createdBy, updatedBy, createdAt, updatedAt), which the model holds in `stamp`
#define MODEL_STORED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_STORED_ONE, Model, __VA_ARGS__)
#define MODEL_EDITED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_EDITED_ONE, Model, __VA_ARGS__)
#define MODEL_STORED_OR_DEFAULT(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_STORED_OR_DEFAULT_ONE, Model, __VA_ARGS__)
#define MODEL_EDITED_OR_DEFAULT(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_EDITED_OR_DEFAULT_ONE, Model, __VA_ARGS__)
#define MODEL_COPIED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_COPIED_ONE, Model, __VA_ARGS__)
#define MODEL_KEYED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_KEYED_ONE, Model, __VA_ARGS__)
#define MODEL_KEYED_COPIED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_KEYED_COPIED_ONE, Model, __VA_ARGS__)

#define MODEL_STAMP_STORED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_STAMP_STORED_ONE, Model, __VA_ARGS__)
#define MODEL_STAMP_EDITED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_STAMP_EDITED_ONE, Model, __VA_ARGS__)
#define MODEL_STAMP_COPIED(Model, ...) MODEL_FIELDS_EACH(MODEL_FIELDS_STAMP_COPIED_ONE, Model, __VA_ARGS__)

#define MODEL_FIELDS_STORED_ONE(Model, name) ::database::fields::field(#name, &Model::name, &Model##Row::name)
#define MODEL_FIELDS_EDITED_ONE(Model, name) \
    ::database::fields::field(#name, &Model::name, &Model##Row::name, &Model##Changes::name)
#define MODEL_FIELDS_STORED_OR_DEFAULT_ONE(Model, name) \
    ::database::fields::field(#name, &Model::name, ::database::fields::orDefault(&Model##Row::name))
#define MODEL_FIELDS_EDITED_OR_DEFAULT_ONE(Model, name)                                              \
    ::database::fields::field(#name, &Model::name, ::database::fields::orDefault(&Model##Row::name), \
                              &Model##Changes::name)
#define MODEL_FIELDS_COPIED_ONE(Model, name) \
    ::database::fields::field(&Model::name, ::database::fields::none, &Model##Changes::name)
#define MODEL_FIELDS_KEYED_ONE(Model, name) ::database::fields::field(#name, &Model::name)
#define MODEL_FIELDS_KEYED_COPIED_ONE(Model, name) \
    ::database::fields::field(#name, &Model::name, ::database::fields::none, &Model##Changes::name)
#define MODEL_FIELDS_STAMP_STORED_ONE(Model, name) \
    ::database::fields::inStamp(::database::fields::field(#name, &::database::RecordStamp::name, &Model##Row::name))
#define MODEL_FIELDS_STAMP_EDITED_ONE(Model, name) \
    ::database::fields::inStamp(                   \
        ::database::fields::field(#name, &::database::RecordStamp::name, &Model##Row::name, &Model##Changes::name))
#define MODEL_FIELDS_STAMP_COPIED_ONE(Model, name) \
    ::database::fields::inStamp(                   \
        ::database::fields::field(&::database::RecordStamp::name, ::database::fields::none, &Model##Changes::name))

// entry(Model, name) for each name, separated by commas (up to 64 names).
#define MODEL_FIELDS_EACH(entry, Model, ...) \
    __VA_OPT__(MODEL_FIELDS_EXPAND(MODEL_FIELDS_STEP(entry, Model, __VA_ARGS__)))
#define MODEL_FIELDS_STEP(entry, Model, name, ...) \
    entry(Model, name) __VA_OPT__(, MODEL_FIELDS_AGAIN MODEL_FIELDS_PARENS(entry, Model, __VA_ARGS__))
#define MODEL_FIELDS_PARENS ()
#define MODEL_FIELDS_AGAIN() MODEL_FIELDS_STEP
#define MODEL_FIELDS_EXPAND(...) \
    MODEL_FIELDS_EXPAND3(MODEL_FIELDS_EXPAND3(MODEL_FIELDS_EXPAND3(MODEL_FIELDS_EXPAND3(__VA_ARGS__))))
#define MODEL_FIELDS_EXPAND3(...) \
    MODEL_FIELDS_EXPAND2(MODEL_FIELDS_EXPAND2(MODEL_FIELDS_EXPAND2(MODEL_FIELDS_EXPAND2(__VA_ARGS__))))
#define MODEL_FIELDS_EXPAND2(...) \
    MODEL_FIELDS_EXPAND1(MODEL_FIELDS_EXPAND1(MODEL_FIELDS_EXPAND1(MODEL_FIELDS_EXPAND1(__VA_ARGS__))))
#define MODEL_FIELDS_EXPAND1(...) __VA_ARGS__
