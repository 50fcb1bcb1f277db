#pragma once
// Helpers for tests that wait on the Qt event loop without sleeping blindly.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QString>
#include <QTest>
#include <functional>

namespace testing_support {

// Processes events until the condition holds or the time-out passes; answers the condition.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

// A paged list shows exactly `rows` rows and every one has arrived (its cell in `column` is
// drawn): a row whose page is still being read draws empty.
inline bool rowsShown(const QAbstractItemModel* model, int rows, int column = 1) {
    if (model->rowCount() != rows) return false;
    for (int r = 0; r < rows; ++r)
        if (model->index(r, column).data().toString().isEmpty()) return false;
    return true;
}

// Folder under the build tree where tests leave files for a person to look at (screenshots).
inline QString testOutputDir(const QString& sub = {}) {
    QString base = qEnvironmentVariable("BRIVANO_TEST_OUTPUT");
#ifdef BRIVANO_TEST_OUTPUT_DIR
    if (base.isEmpty()) base = QStringLiteral(BRIVANO_TEST_OUTPUT_DIR);
#endif
    if (base.isEmpty()) base = QDir::tempPath() + "/brivano-test-output";
    QDir dir(base);
    if (!sub.isEmpty())
        dir.mkpath(sub), dir.cd(sub);
    else
        dir.mkpath(".");
    return dir.absolutePath();
}

}  // namespace testing_support
