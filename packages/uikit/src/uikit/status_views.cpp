/*
 * Builds the plain widgets shown in place of content: a centred message and a hand-drawn progress
 * indicator. ProgressStatusView lays out a private Indicator and borrows statusMessageView for the
 * text under it. The progress value is held twice, in the view's options and in the indicator's
 * copy, and setValue writes both so that value() and the drawing agree. Having no value means
 * endless progress: a timer then advances a phase, which the paint code turns into the position of
 * the moving part.
 */
#include "uikit/status_views.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "uikit/enum_names.h"
#include "uikit/texts/kit_texts.h"
#include "uikit/theme.h"

namespace uikit {

Tx statusText(StatusTextType type) {
    // The texts stand in the order of the StatusTextType enumerators, so emptyDevices, the sixth,
    // lines up with noDeviceFound. A new enumerator needs its text at the same place.
    return enumValue<StatusTextType::unavailableBluetoothDevice>(
        type,
        {kit_texts::noDataFound, kit_texts::dataLoading, kit_texts::dataError, kit_texts::deviceScanning,
         kit_texts::generatingPdf, kit_texts::noDeviceFound, kit_texts::unavailableBluetoothDevice},
        kit_texts::unavailableBluetoothDevice);
}

QWidget* statusMessageView(QWidget* parent, bool addBottomSpace, StatusTextType type,
                           const std::optional<QString>& message) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("statusMessageView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* text = new QLabel(view);
    text->setObjectName(QStringLiteral("statusMessageText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(appFont(14, 400));  // fixed size: it does not follow the system text scale
    text->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::onSurface)));
    // Presence decides, not content: an empty string that was passed in still replaces the type's
    // text.
    if (message)
        text->setText(*message);
    else
        bindText(text, statusText(type));
    layout->addWidget(text, 0, Qt::AlignCenter);
    if (addBottomSpace) layout->addSpacing(56);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return view;
}

namespace {
class Indicator : public QWidget {
public:
    Indicator(const ProgressStatusView::Options& options, QWidget* parent) : QWidget(parent), options_(options) {
        if (options_.type == ProgressIndicatorType::linear) {
            const double thickness = options_.thickness > 0 ? options_.thickness : 4.5;
            setMinimumHeight(int(std::ceil(thickness)));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            setFixedHeight(int(std::ceil(thickness)));
        } else {
            setFixedSize(40, 40);
        }
        spin_.setInterval(16);
        QObject::connect(&spin_, &QTimer::timeout, this, [this] {
            // Six degrees each 16 ms make a full turn in 60 ticks, a little under a second. The
            // modulo keeps the phase between 0 and 354.
            phase_ = (phase_ + 6) % 360;
            update();
        });
        if (!options_.value) spin_.start();
    }
    void setValue(std::optional<double> value) {
        options_.value = value;
        if (value)
            spin_.stop();
        else
            spin_.start();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor track = options_.color;
        track.setAlpha(50);
        // The clamp serves the drawing only; the stored value stays as it was given.
        const std::optional<double> value =
            options_.value ? std::optional<double>(qBound(0.0, *options_.value, 1.0)) : std::nullopt;
        if (options_.type == ProgressIndicatorType::linear) {
            const QRectF bar = rect();
            QPainterPath clip;
            clip.addRoundedRect(bar, 8, 8);
            p.setClipPath(clip);
            p.fillRect(bar, track);
            if (value) {
                p.fillRect(QRectF(0, 0, bar.width() * *value, bar.height()), options_.color);
            } else {
                const double span = bar.width() * 0.35;
                // The block starts fully off the left edge and leaves fully at the right. On a 200
                // px bar it is 70 px long, starting at -70 for phase 0 and at 65 for phase 180.
                const double start = (bar.width() + span) * (phase_ / 360.0) - span;
                p.fillRect(QRectF(start, 0, span, bar.height()), options_.color);
            }
            return;
        }
        const double stroke = options_.thickness > 0 ? options_.thickness : 4;
        // The pen is centred on its path, so the ring is inset to keep its outer half inside the
        // widget.
        const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
        p.setPen(QPen(track, stroke));
        p.drawEllipse(ring);
        p.setPen(QPen(options_.color, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. A value
        // starts at the top and runs clockwise: 0.25 gives a span of -1440, a quarter turn.
        if (value)
            p.drawArc(ring, 90 * 16, -int(360 * 16 * *value));
        else
            p.drawArc(ring, -phase_ * 16, 100 * 16);
    }

private:
    ProgressStatusView::Options options_;
    QTimer spin_;
    int phase_ = 0;
};
}  // namespace

ProgressStatusView::ProgressStatusView(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)) {
    setObjectName(QStringLiteral("progressStatusView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // options_ is passed, not the parameter, which has already been moved from.
    indicator_ = new Indicator(options_, this);
    const bool centre = options_.type == ProgressIndicatorType::circular && (options_.centered || options_.showLabel);
    if (options_.showLabel) layout->addStretch(1);
    // A bar gets no alignment, because an aligned widget would no longer be stretched to the
    // layout's width.
    layout->addWidget(indicator_, 0, centre ? Qt::AlignCenter : Qt::Alignment());
    if (options_.showLabel) {
        layout->addSpacing(10);
        layout->addWidget(
            statusMessageView(this, false, StatusTextType::loading,
                              options_.label.isEmpty() ? std::nullopt : std::optional<QString>(options_.label)));
        layout->addStretch(1);
    }
}

void ProgressStatusView::setValue(std::optional<double> value) {
    options_.value = value;
    // The cast holds because the constructor puts nothing but an Indicator here.
    static_cast<Indicator*>(indicator_)->setValue(value);
}

}  // namespace uikit
