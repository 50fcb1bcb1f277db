#pragma once
// Internals shared by the backend's source files: the refusal of a request and the wrapper
// that runs one request in one database transaction under the backend's lock.
#include <chrono>
#include <cstdint>
#include <iostream>

#include "backend.h"
#include "json_limits.h"
#include "store.h"

namespace standin {

// A refusal of the request itself: its status and message, nothing stored.
struct BadRequest {
    int status;
    std::string message;
};

// Milliseconds since the Unix epoch, the server's time stamps.
inline std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// {"success": true} with the extra keys after it.
inline Reply success(ojson extra = ojson::object()) {
    ojson body = {{"success", true}};
    for (auto& [k, v] : extra.items()) body[k] = v;
    return {200, body};
}

// A request body that must be one JSON object; anything else refuses the request.
inline nlohmann::json parseObject(const std::string& body) {
    auto parsed = parseRequestJson(body);
    if (parsed.is_discarded()) throw BadRequest{400, "Malformed JSON body"};
    if (!parsed.is_object()) throw BadRequest{400, "The body must be a JSON object"};
    return parsed;
}

// The body's text under `key`; a missing, non-text or (unless allowed) empty one refuses the request.
inline std::string textKey(const nlohmann::json& o, const char* key, bool allowEmpty = false) {
    if (!o.contains(key) || !o[key].is_string() || (!allowEmpty && o[key].get_ref<const std::string&>().empty()))
        throw BadRequest{400, std::string("Missing or invalid key: ") + key};
    return o[key].get<std::string>();
}

// The refusal of a file that is not there (or not the caller's).
inline FileReply fileNotFound() {
    return {404, ojson{{"success", false}, {"message", "Object not found"}}.dump(), "application/json"};
}

// A stored file (columns content and media_type) under its media type, octet-stream when none.
inline FileReply storedFile(const ojson& row) {
    return {200, row["content"].get<std::string>(),
            row["media_type"].is_string() && !row["media_type"].get_ref<const std::string&>().empty()
                ? row["media_type"].get<std::string>()
                : "application/octet-stream"};
}

template <typename Fn>
Reply Backend::inTransaction(Fn fn) {
    std::lock_guard lock(mutex_);
    bool open = false;
    try {
        store_->begin();
        open = true;
        Reply reply = fn();
        if (reply.status >= 200 && reply.status < 300)
            store_->commit();
        else
            store_->rollback();
        open = false;
        notifyOps();
        return reply;
    } catch (const BadRequest& e) {
        if (open) store_->rollback();
        return {e.status, ojson{{"success", false}, {"message", e.message}}};
    } catch (const std::exception& e) {
        if (open) store_->rollback();
        std::cerr << "[stand_in_server] request failed: " << e.what() << std::endl;
        return {500, ojson{{"success", false}, {"message", "Internal server error"}}};
    }
}

}  // namespace standin
