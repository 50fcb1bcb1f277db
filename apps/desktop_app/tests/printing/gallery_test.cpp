// Writes sample documents for a person to look at: a page invoice of two pages and a roll
// receipt, in English and Bangla, as PDF and as PNG (the raster the printers get).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sample_documents.h"
#include "testing/event_loop.h"

using namespace printing;
using namespace printing::layout;
using namespace printing_test;

namespace {

// The roll and bangla fields choose the builder, the sample texts and the language, while the
// paper comes from the settings. The roll field must therefore agree with the first argument given
// to gallerySettings.
struct Sample {
    const char* name;
    bool roll;
    bool bangla;
    settings::LocalSettings settings;
};

// Exactly one of the two printer kinds is switched on. The tspl57 argument changes paper and
// protocol together: narrow with TSPL, otherwise 80 mm with ESC/POS.
settings::LocalSettings gallerySettings(bool roll, bool a5 = false, bool tspl57 = false) {
    settings::LocalSettings s;
    s.regularPrinter = !roll;
    s.thermalPrinter = roll;
    s.normalPaperSize = a5 ? AppNormalPaperSize::a5 : AppNormalPaperSize::a4;
    s.thermalPaperSize = tspl57 ? AppThermalPaperSize::mm58 : AppThermalPaperSize::mm80;
    s.printerProtocol = tspl57 ? AppThermalPrinterProtocol::tspl : AppThermalPrinterProtocol::escPos;
    return s;
}

TEST(PrintingGallery, WritesPageAndRollSamplesInBothLanguages) {
    const Sample samples[] = {
        {"invoice_a4_en", false, false, gallerySettings(false)},
        {"invoice_a4_bn", false, true, gallerySettings(false)},
        {"invoice_a5_bn", false, true, gallerySettings(false, true)},
        {"receipt_80_en", true, false, gallerySettings(true)},
        {"receipt_80_bn", true, true, gallerySettings(true)},
        {"receipt_57_bn", true, true, gallerySettings(true, false, true)},
    };
    const QDir out(testing_support::testOutputDir(QStringLiteral("printing")));
    QTemporaryDir attachments;
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(Qt::darkCyan));
    // The logo has to be on disk before the loop builds anything. Its name is the business's image
    // name set below, plus ".jpg".
    ASSERT_TRUE(logo.save(attachments.filePath(QStringLiteral("shop-logo.jpg")), "JPG"));
    for (const Sample& sample : samples) {
        FakePrintSettings settings;
        settings.local = sample.settings;
        accounts::Business business = sampleBusiness(sample.bangla);
        business.image = QStringLiteral("shop-logo");
        // The context points at the settings of this round, which are declared before the builder
        // and so outlive it. The clock is fixed, so the samples carry the same date and time on
        // each run.
        const DocumentContext context{&settings, sample.bangla ? uikit::Language::bengali : uikit::Language::english,
                                      attachments.path(), [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); }};
        std::unique_ptr<InvoicePdfBuilder> builder;
        if (sample.roll)
            builder = std::make_unique<SampleRollReceipt>(business, context, sampleLines(sample.bangla, 6));
        else
            builder = std::make_unique<SamplePageInvoice>(business, context, sampleLines(sample.bangla, 36));
        const LaidOutDocument laid = paginate(builder->build());
        ASSERT_FALSE(laid.pages.empty());
        if (!sample.roll) {
            // Thirty-six lines have to give two pages on A4 and on A5 alike. Rolls are left out of
            // this check.
            EXPECT_EQ(laid.pages.size(), 2u) << sample.name;
        }
        const QByteArray pdf = writePdf(laid);
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        QFile file(out.filePath(QString::fromLatin1(sample.name) + ".pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        for (std::size_t i = 0; i < laid.pages.size(); ++i) {
            // Rolls are rasterized at 203 dots per inch and pages at 110.
            const QImage raster = rasterizePage(laid.pages[i], sample.roll ? 203 : 110);
            // Pages count from 1 in the name, as in "invoice_a4_en_p1.png".
            const QString name = QStringLiteral("%1_p%2.png").arg(QString::fromLatin1(sample.name)).arg(i + 1);
            ASSERT_TRUE(raster.save(out.filePath(name), "PNG")) << name.toStdString();
        }
    }
}

}  // namespace
