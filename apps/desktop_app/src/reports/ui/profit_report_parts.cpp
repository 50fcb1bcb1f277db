/*
 * Places a subtitle under a report's title, fits both to the window's width and writes real
 * numbers as plain text. The two title helpers are tied together by the object name
 * "reportSubtitle": one gives it to the label, the other looks it up on each resize, so a frame
 * without a subtitle works too.
 */
#include "reports/ui/profit_report_parts.h"

#include "uikit/buttons.h"
#include "uikit/layout.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace reports {

namespace {

// Searches depth first for the layout that holds the widget directly. The result is null if the
// widget is not found or its layout is not horizontal; the null test at the top also ends the
// recursion at items that are not layouts.
QHBoxLayout* profitReportRowHolding(QLayout* layout, QWidget* widget) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return qobject_cast<QHBoxLayout*>(layout);
        if (QHBoxLayout* found = profitReportRowHolding(item->layout(), widget)) return found;
    }
    return nullptr;
}



// Sets the title's size from the window's width on every resize of the frame.
class ReportTitleFitter : public QObject {
public:
    // The frame is the fitter's parent and deletes it, which is why fitReportTitle keeps no
    // pointer.
    ReportTitleFitter(ReportPageFrame* frame) : QObject(frame), frame_(frame) { frame->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == frame_ && event->type() == QEvent::Resize) {
            const bool wide = uikit::windowWidthOf(frame_) >= 1280;
            // Fonts are set just when the size changes, so most resizes cause no new layout work.
            if (frame_->titleLabel()->font().pixelSize() != (wide ? 20 : 16))
                frame_->titleLabel()->setFont(uikit::appFont(wide ? 20 : 16, 700));
            if (auto* subtitle = frame_->findChild<QLabel*>(QStringLiteral("reportSubtitle"));
                subtitle && subtitle->font().pixelSize() != (wide ? 13 : 11))
                subtitle->setFont(uikit::appFont(wide ? 13 : 11));
        }
        // The event is watched, not consumed, so the frame still handles its own resize.
        return false;
    }

private:
    ReportPageFrame* frame_;
};

}  // namespace

void fitReportTitle(ReportPageFrame* frame) { new ReportTitleFitter(frame); }

QLabel* addReportSubtitle(ReportPageFrame* frame, uikit::Tx subtitle) {
    QLabel* title = frame->titleLabel();
    QHBoxLayout* row = profitReportRowHolding(title->parentWidget() ? title->parentWidget()->layout() : nullptr, title);
    auto* label = new QLabel(title->parentWidget());
    label->setObjectName(QStringLiteral("reportSubtitle"));
    label->setFont(uikit::appFont(13));
    // The title sets the column's width; the subtitle never widens the row and takes a further
    // line where the title is the shorter.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    uikit::bindText(label, subtitle);
    if (!row) return label;
    // The position is read before the title is taken out, so the new column lands in the same
    // slot.
    const int at = row->indexOf(title);
    row->removeWidget(title);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(label);
    row->insertLayout(at, titles);
    return label;
}

QString plainRealText(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Negative zero would otherwise come out as "-0.0". The 'f' format never writes an exponent,
    // so adding ".0" to a text without a point is valid.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace reports
