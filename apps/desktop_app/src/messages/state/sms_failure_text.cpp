/*
 * Rethrows the stored error to find its type and picks the text: NetworkFailure first, then
 * AppException, then what(); anything else gets the unknown error's message. The error must not be
 * null.
 */
#include "messages/state/sms_failure_text.h"

#include "core/network/network_failure.h"

namespace messages {

QString smsFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure& failure) {
        return failure.message();
    } catch (const core::AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {}
    return core::NetworkFailure::unknownError().message();
}

}  // namespace messages
