#include "database/engine/short_grams.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace database::engine {

namespace {

// The length of the UTF-8 sequence starting with this byte (1 for a stray continuation byte).
int sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

// A document: every part of one and two characters. A query: the text itself, one term (the
// search asks only for texts of one or two characters).
int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size, TokenCallback token) {
    std::vector<char> lowered(text, text + size);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const char* data = lowered.data();
    if ((flags & FTS5_TOKENIZE_QUERY) != 0) return size > 0 ? token(context, 0, data, size, 0, size) : SQLITE_OK;
    std::vector<int> starts;
    for (int i = 0; i < size; i += sequenceLength(static_cast<unsigned char>(data[i]))) starts.push_back(i);
    starts.push_back(size);
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        const int begin = starts[k];
        const int one = std::min(starts[k + 1], size);
        int rc = token(context, 0, data + begin, one - begin, begin, one);
        if (rc != SQLITE_OK) return rc;
        if (k + 2 < starts.size()) {
            const int two = std::min(starts[k + 2], size);
            rc = token(context, 0, data + begin, two - begin, begin, two);
            if (rc != SQLITE_OK) return rc;
        }
    }
    return SQLITE_OK;
}

int create(void*, const char**, int, Fts5Tokenizer** out) {
    // Stateless: any non-null handle will do.
    static int handle = 0;
    *out = reinterpret_cast<Fts5Tokenizer*>(&handle);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

fts5_api* fts5Of(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    return api;
}

}  // namespace

bool registerShortGrams(sqlite3* db) {
    fts5_api* api = fts5Of(db);
    if (!api) return false;
    fts5_tokenizer tokenizer{create, destroy, tokenize};
    return api->xCreateTokenizer(api, "short_grams", nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

}  // namespace database::engine
