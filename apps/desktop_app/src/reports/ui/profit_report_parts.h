#pragma once
// Pieces the three profit report screens share: the subtitle under the frame's title, the end of
// the frame's title row, the plain figure text and the texts common to them.
#include "reports/ui/report_frame.h"

#include "uikit/l10n.h"

#include <QString>
#include "reports/ui/profit_report_parts_texts.h"

class QLabel;

namespace reports {

// Keeps the frame's title whole where the title row is crowded: a smaller title below 1280 wide.
void fitReportTitle(ReportPageFrame* frame);
// Puts a smaller grey line under the frame's title; answers it.
QLabel* addReportSubtitle(ReportPageFrame* frame, uikit::Tx subtitle);
// A figure as the plain text of a real number: the shortest form that reads back to the same
// value, with a decimal point and at least one digit after it (1250 → "1250.0"), no grouping.
QString plainRealText(double value);

}  // namespace reports
