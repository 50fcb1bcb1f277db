/*
 * Sorts a caught exception into a FailureKind while logging it, or turns it into plain text for
 * callers that report the failure themselves.
 */
#include "database/engine/repository_result.h"

#include "core/foundation/errors.h"
#include "database/schema/integrity.h"

namespace database {

FailureKind logRepositoryFailure(const core::Logger& logger, const QString& operation, std::exception_ptr error) {
    const core::ErrorDescription described = core::describeException(error);
    try {
        // Throwing the stored error again is the way to reach its type; only InvalidDataException
        // counts as refused data. `error` must hold an exception.
        std::rethrow_exception(error);
    } catch (const InvalidDataException& e) {
        logger.severe(QStringLiteral("[InvalidDataException] ") + operation + QStringLiteral(": ") + e.message(), {},
                      described.stackTrace);
        return FailureKind::refusedData;
    } catch (...) {
        logger.severe(QStringLiteral("[Exception] ") + operation + QStringLiteral(": ") + described.text, {},
                      described.stackTrace);
        return FailureKind::error;
    }
}

QString describeRepositoryError(std::exception_ptr error) { return core::describeException(error).text; }

}  // namespace database
