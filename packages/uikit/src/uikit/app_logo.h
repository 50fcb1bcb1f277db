#pragma once
// The application logo as a drawing centred in a column of a page.
#include <QSize>
#include <QString>

class QSvgWidget;
class QVBoxLayout;
class QWidget;

namespace uikit {

// Adds the logo at `size` to the column, centred across it; `objectName` names it when given.
QSvgWidget* addCentredLogo(QVBoxLayout* column, QWidget* parent, QSize size, const QString& objectName = {});

}  // namespace uikit
