// The kit's gallery beside the product list example over the benchmark database (100,000
// products, made on the first start and kept in the temporary folder):
//   list_gallery [--db <file>]
#include "large_list_fixture.h"
#include "product_list_demo.h"

#include "uikit/gallery.h"
#include "uikit/theme.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    uikit::loadKitFonts();
    uikit::applyAppTheme(app);
    QString path = QDir::temp().filePath(QStringLiteral("brivano_large_list.db"));
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == "--db") path = QString::fromLocal8Bit(argv[i + 1]);
    large_list::BenchmarkDatabase db = large_list::openBenchmarkDatabase(path);
    QTabWidget window;
    window.addTab(new large_list::ProductListDemo(*db.client), QStringLiteral("Products (100,000)"));
    window.addTab(new uikit::KitGalleryPage, QStringLiteral("UI kit gallery"));
    window.resize(1360, 900);
    window.show();
    return app.exec();
}
