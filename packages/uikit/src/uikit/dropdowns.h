#pragma once
// Choice fields: the searchable drop-down with its ranked floating list, the menu field
// with typed filtering, the plain choice field, the look-alike picker field, the inline row,
// and the menu field with a caller's filter. Each family has its own header; this one
// includes them all.
#include "uikit/choice_fields.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/searchable_dropdown.h"
