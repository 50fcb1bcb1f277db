/*
 * Records a failed API call as one SEVERE entry; without a given text it rethrows the stored
 * exception, since an exception_ptr cannot be inspected directly.
 */
#include "core/api/api_call.h"

namespace core {

void logApiCallFailure(const Logger& logger, const QString& failureText, const std::exception_ptr& error) {
    QString message = failureText;
    if (message.isEmpty()) {
        try {
            std::rethrow_exception(error);
        } catch (const FormatException& e) {
            message = e.message();
        } catch (...) {}
    }
    const ErrorDescription description = describeException(error);
    logger.severe(message, description.text, description.stackTrace);
}

}  // namespace core
