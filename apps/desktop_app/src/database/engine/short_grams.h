#pragma once
// The short texts' index: a full-text table per searched table ("<table>_short", see
// searchIndexStatements) whose tokenizer ("short_grams") makes a term of every part of one and
// of two characters of a text, lowered as SQL's lower() lowers (ASCII letters). A one- or
// two-character text is then looked up instead of read in every row: the trigram index knows
// only texts of three characters or more.
struct sqlite3;

namespace database::engine {

// Registers the tokenizer on the connection; every connection that writes a searched table
// needs it (the table's triggers write through it). False when the connection has no FTS5.
bool registerShortGrams(sqlite3* db);

}  // namespace database::engine
