/*
 * Gives a value's debug text and the lower-case word for its kind, which RowReader::real quotes
 * when it refuses a value.
 */
#include "database/schema/sql_value.h"

#include "database/schema/text_form.h"

namespace database {

QString SqlValue::debugText() const { return valueText(*this); }

const char* sqlValueKindName(SqlValue::Kind kind) {
    switch (kind) {
        case SqlValue::Kind::Null:
            return "null";
        case SqlValue::Kind::Boolean:
            return "boolean";
        case SqlValue::Kind::Integer:
            return "integer";
        case SqlValue::Kind::Real:
            return "real";
        case SqlValue::Kind::Text:
            // Leaves the switch so that the function ends in a return.
            break;
    }
    return "text";
}

}  // namespace database
