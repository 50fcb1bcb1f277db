#pragma once
// Writers of the generated C++ files.
#include "schema_source.h"

#include <initializer_list>
#include <map>
#include <string>

namespace schema_gen {

// Generated file name (relative to the output folder) to its text.
using Files = std::map<std::string, std::string>;

void emitSchemaTables(const Schema& schema, Files& files);
void emitRows(const Schema& schema, Files& files);

// Helpers shared by the writers.
std::string cppString(const std::string& text);
std::string cppMember(const std::string& field);  // a field name safe as a C++ identifier
std::string createTableSql(const Table& table);
std::string tableVar(const Table& table);  // name of the TableDef constant
std::string pascalCase(const std::string& camel);
// The opening every generated file shares: `#pragma once` for a header, the do-not-edit banner,
// the include lines (an empty one a blank line), a blank line and the opening of namespace database.
std::string generatedOpening(bool header, std::initializer_list<const char*> includeLines);

}  // namespace schema_gen
