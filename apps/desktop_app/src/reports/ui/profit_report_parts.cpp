#include "reports/ui/profit_report_parts.h"

#include "uikit/buttons.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace reports {

namespace {

QHBoxLayout* profitReportRowHolding(QLayout* layout, QWidget* widget) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return qobject_cast<QHBoxLayout*>(layout);
        if (QHBoxLayout* found = profitReportRowHolding(item->layout(), widget)) return found;
    }
    return nullptr;
}

}  // namespace

QHBoxLayout* reportTitleRowOf(ReportPageFrame* frame) {
    // The row that holds "Export PDF" (the title may sit in a column of its own within it).
    QWidget* button = frame->exportButton();
    QWidget* content = button->parentWidget();
    return profitReportRowHolding(content ? content->layout() : nullptr, button);
}

QLabel* addReportSubtitle(ReportPageFrame* frame, uikit::Tx subtitle) {
    QLabel* title = frame->titleLabel();
    QHBoxLayout* row = profitReportRowHolding(title->parentWidget() ? title->parentWidget()->layout() : nullptr, title);
    auto* label = new QLabel(title->parentWidget());
    label->setObjectName(QStringLiteral("reportSubtitle"));
    label->setFont(uikit::appFont(13));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    uikit::bindText(label, subtitle);
    if (!row) return label;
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
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace reports
