// Bangla is shaped by the Bangla face through its OpenType tables, English keeps the metrics of
// its Latin face, and a font of the theme grows in the unit it is set in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QStringList>

#include "uikit/theme.h"

using namespace uikit;

namespace {

const QString kConjuncts = QString::fromUtf8("ক্ষ্ম স্ত্র ন্দ্র");

QImage textPicture(const QFont& font, const QString& text, bool shaped = true) {
    QImage image(360, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (shaped) {
        painter.drawText(QPointF(4, 40), text);
    } else {
        // Each character on its own: what a text shows when its clusters are not shaped.
        double x = 4;
        const QFontMetricsF metrics(font);
        for (const QChar c : text) {
            painter.drawText(QPointF(x, 40), QString(c));
            x += metrics.horizontalAdvance(QString(c));
        }
    }
    return image;
}

QFont faceOf(const QStringList& families, int pixelSize, int weight) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The messages Qt writes while the object lives.
class MessageLog {
public:
    MessageLog() {
        current() = this;
        previous_ = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    static MessageLog*& current() {
        static MessageLog* log = nullptr;
        return log;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (MessageLog* log = current()) {
            QMutexLocker lock(&log->mutex_);
            log->lines_ << message;
        }
    }
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};

}  // namespace

TEST(BanglaShaping, ConjunctsAreShapedByTheBanglaFaceWithoutATryOfALatinOne) {
    ASSERT_TRUE(loadKitFonts());
    MessageLog log;
    // Sizes that no other test of the run asks for: each comes to the font matching afresh.
    for (const int pixelSize : {17, 23, 31})
        for (const int weight : {400, 700}) {
            SCOPED_TRACE(testing::Message() << pixelSize << " px, weight " << weight);
            const QFont reference = faceOf({QStringLiteral("Noto Sans Bengali")}, pixelSize, weight);
            const QImage expected = textPicture(reference, kConjuncts);
            EXPECT_EQ(textPicture(appFont(pixelSize, weight), kConjuncts), expected);
            // The comparison tells shaped clusters from unshaped ones.
            EXPECT_NE(textPicture(reference, kConjuncts, false), expected);
        }
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QStringLiteral("OpenType"))) << line.toStdString();
}

TEST(BanglaShaping, EnglishTextsKeepTheLatinFaceMetrics) {
    ASSERT_TRUE(loadKitFonts());
    for (const QString& text : {QStringLiteral("Total: 1,234.50 (12%)!"), QStringLiteral("Cash Counter - 0")})
        for (const int weight : {400, 700}) {
            const QFontMetricsF app(appFont(14, weight));
            const QFontMetricsF latin(faceOf({QStringLiteral("Noto Sans")}, 14, weight));
            EXPECT_DOUBLE_EQ(app.horizontalAdvance(text), latin.horizontalAdvance(text)) << text.toStdString();
            EXPECT_DOUBLE_EQ(app.height(), latin.height());
            EXPECT_DOUBLE_EQ(app.ascent(), latin.ascent());
            EXPECT_EQ(textPicture(appFont(14, weight), text), textPicture(faceOf({QStringLiteral("Noto Sans")}, 14, weight), text))
                << text.toStdString();
        }
}

TEST(ScaledFont, GrowsInTheUnitTheFontIsSetIn) {
    MessageLog log;
    const QFont pixels = scaledFont(appFont(14, 700), 1.2);
    EXPECT_EQ(pixels.pixelSize(), 17);
    EXPECT_TRUE(pixels.bold());
    QFont points;
    points.setPointSizeF(10);
    EXPECT_DOUBLE_EQ(scaledFont(points, 1.5).pointSizeF(), 15);
    EXPECT_EQ(scaledFont(appFont(10), 0.01).pixelSize(), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}
