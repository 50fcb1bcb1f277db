#pragma once
// A cash book or expense model and its row name most fields alike: these write such a run once.
#include "database/schema/model_fields.h"

// Designated initialisers of a row's Fields copied from the model m's members of the same names,
// in the row's field order: `XTableData row({CASH_ROW_COPIED(m, id, note), .typeId = m.typeId})`.
#define CASH_ROW_COPIED(m, ...) MODEL_FIELDS_EACH(CASH_ROW_COPIED_ONE, m, __VA_ARGS__)
#define CASH_ROW_COPIED_ONE(m, name) .name = (m).name
// The stamp fields that open a row's Fields.
#define CASH_ROW_STAMP(m) CASH_ROW_COPIED(m, id, createdBy, updatedBy, createdAt, updatedAt, businessId)
// Designated initialisers of a model read from the row r's getters of the same names, in the
// model's field order: `Model{CASH_ROW_READ(row, id, date), .note = ...}`.
#define CASH_ROW_READ(r, ...) MODEL_FIELDS_EACH(CASH_ROW_READ_ONE, r, __VA_ARGS__)
#define CASH_ROW_READ_ONE(r, name) .name = (r).name()
