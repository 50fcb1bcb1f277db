#pragma once
// A record's row and its required texts name the members they take, each once: the members are
// named alike in the record and its row, and a refusal names the member.
#include "database/schema/model_fields.h"

// Assigns `from`'s members to `to`'s of the same names, one statement each: `RECORD_ASSIGNED(p, s, a, b);`.
#define RECORD_ASSIGNED(to, from, ...) MODEL_FIELDS_EACH(RECORD_ASSIGNED_ONE, (to, from), __VA_ARGS__)
#define RECORD_ASSIGNED_ONE(pair, name) RECORD_ASSIGNED_PAIR(RECORD_ASSIGNED_UNPACK pair, name)
#define RECORD_ASSIGNED_UNPACK(to, from) to, from
#define RECORD_ASSIGNED_PAIR(...) RECORD_ASSIGNED_APPLY(__VA_ARGS__)
#define RECORD_ASSIGNED_APPLY(to, from, name) ((to).name = (from).name)
// The texts database::requireNonEmptyFields checks, each under its member's name, in that order.
#define RECORD_REQUIRED_TEXTS(m, ...) \
    { RECORD_REQUIRED_TEXT_ENTRIES(m, __VA_ARGS__) }
#define RECORD_REQUIRED_TEXT_ENTRIES(m, ...) MODEL_FIELDS_EACH(RECORD_REQUIRED_TEXT_ONE, m, __VA_ARGS__)
// The creator in the record's stamp, as an entry of such a list.
#define RECORD_REQUIRED_CREATOR(m) \
    { "createdBy", &(m).stamp.createdBy }
#define RECORD_REQUIRED_TEXT_ONE(m, name) {#name, &(m).name}
