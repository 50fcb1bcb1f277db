#include "testing/memory_temp_dir.h"

#include <gtest/gtest.h>

#ifdef BRIVANO_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::keepTemporaryFilesInMemory();
    ::testing::InitGoogleTest(&argc, argv);
#ifdef BRIVANO_TEST_GUI
    // As the program does: the web engine, loaded later as a module, shares the GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
