#pragma once
// What the products' server endpoints share: the API client, the stored session, the online check
// and the request options; every call sends with the session's token.
#include "core/api/api_call.h"
#include "core/api/api_client.h"
#include "core/tokens/session_token_repository.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace core {
class ConnectivityService;
class StorageClient;
}  // namespace core

namespace products {

class ProductApiCalls {
public:
    ProductApiCalls(const core::ApiClient& apiClient, const core::StorageClient& storage,
                    core::ConnectivityService& connectivity,
                    core::ApiRequestOptions options = core::defaultRequestOptions())
        : apiClient_(apiClient),
          storage_(storage),
          connectivity_(connectivity),
          options_(std::move(options)) {}

protected:
    // Runs `send` through core::runApiCall (offline first, one log entry on `logger` on failure),
    // with the options carrying the token read when the call runs, and `body` when given.
    template <typename T>
    QFuture<T> callWithToken(
        const core::Logger& logger, std::optional<QString> body,
        std::function<QFuture<T>(const core::ApiClient&, const core::ApiRequestOptions&)> send) const {
        const core::ApiClient* api = &apiClient_;
        const core::StorageClient* storage = &storage_;
        const core::ApiRequestOptions base = options_;
        return core::runApiCall<T>(
            &connectivity_, logger, {},
            [api, storage, base, body = std::move(body), send = std::move(send)]() -> QFuture<T> {
                const core::TokenRecord token = core::requireTokenRecord(*storage);
                return send(*api, core::requestOptions(base, {.token = token.token, .body = body}));
            });
    }

private:
    const core::ApiClient& apiClient_;
    const core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    core::ApiRequestOptions options_;
};

}  // namespace products
