/*
 * Gives exceptions a readable text and stack: AppException records its call stack while being
 * constructed, and describeException later reads it back from a caught exception.
 */
#include "core/foundation/errors.h"

#include <QStringList>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <execinfo.h>
#include <cstdlib>
#define BRIVANO_HAVE_BACKTRACE 1
#endif

namespace core {

QString captureStackTrace(int skipFrames) {
#ifdef BRIVANO_HAVE_BACKTRACE
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return QStringLiteral("unavailable");
    QStringList lines;
    // Numbering restarts at #0 after the skipped frames; at most 64 frames are captured, skipped
    // ones included.
    for (int i = skipFrames; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(QString::fromLocal8Bit(symbols[i]));
    // backtrace_symbols allocates the array and its strings as one block, so a single free
    // releases both.
    std::free(symbols);
    return lines.join(u'\n');
#else
    Q_UNUSED(skipFrames);
    return QStringLiteral("unavailable");
#endif
}

AppException::AppException(const QString& message)
    : std::runtime_error(message.toStdString()),
      message_(message),
      stackTrace_(captureStackTrace(2)) {}

ErrorDescription describeException(std::exception_ptr error) {
    if (!error) return {QStringLiteral("unknown error"), QStringLiteral("unavailable")};
    // Rethrowing is how the stored exception's type is found; AppException must be caught before
    // its base std::exception, or its stack would be lost.
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return {e.text(), e.stackTrace()};
    } catch (const std::exception& e) {
        return {QString::fromUtf8(e.what()), QStringLiteral("unavailable")};
    } catch (...) {
        return {QStringLiteral("unknown error"), QStringLiteral("unavailable")};
    }
}

}  // namespace core
