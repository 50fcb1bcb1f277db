/*
 * Captures what a QPainter draws so that tests can examine it as data. Painting on a
 * RecordingDevice goes to its RecordingEngine, which keeps texts and pictures in two lists and
 * drops polygons, rectangles and paths. Qt reports a changed transform through updateState before
 * the draw calls that depend on it, so positions are stored already mapped to device units. The
 * lists only grow: a second painting on the same device is appended to the first.
 */
#pragma once
// A paint device that records what a page draws: plain texts and pictures with their boxes
// in the painter's units (points), so tests read a document without decoding its PDF.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextItem>

#include <vector>

#include "uikit/pdf_text.h"

namespace printing_test {

struct RecordedText {
    QString text;
    // Start of the text's baseline, not a corner of its box.
    QPointF at;
};
struct RecordedImage {
    QRectF box;
    // Size of the source picture, unaffected by the scale at which it is drawn.
    QSize pixels;
    // What a shaped text picture shows (empty for other pictures), its size and weight.
    QString text;
    double fontSize = 0;
    int weight = 0;
    // Tells a shaped text with an empty string from an ordinary picture; text is empty for both.
    bool isText = false;
    // Stays null for pictures that arrive through drawPixmap.
    QImage image;
};

class RecordingEngine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating some of them with other draw calls.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override {
        images.push_back({transform_.mapRect(r), pm.size()});
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
        RecordedImage recorded{transform_.mapRect(r), image.size()};
        const QString key = QString::fromLatin1(uikit::kShapedTextKey);
        recorded.isText = image.textKeys().contains(key);
        recorded.text = image.text(key);
        // A missing key reads as an empty string, which converts to 0.
        recorded.fontSize = image.text(QString::fromLatin1(uikit::kShapedTextSizeKey)).toDouble();
        recorded.weight = image.text(QString::fromLatin1(uikit::kShapedTextWeightKey)).toInt();
        recorded.image = image;
        images.push_back(recorded);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        texts.push_back({item.text(), transform_.map(p)});
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedText> texts;
    std::vector<RecordedImage> images;

private:
    QTransform transform_;
};

// 72 dots per inch: one unit is one point.
class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but must hand out a non-const pointer.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
            case PdmHeight:
                return 100000;
            case PdmWidthMM:
            case PdmHeightMM:
                return int(100000 * 25.4 / 72);
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 72;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }
};

}  // namespace printing_test
