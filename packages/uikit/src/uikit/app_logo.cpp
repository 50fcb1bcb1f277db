/*
 * Draws the kit's logo asset in an SVG widget of fixed size and appends it to a column, returning
 * the widget to the caller.
 */
#include "uikit/app_logo.h"

#include "uikit/assets.h"

#include <QSvgWidget>
#include <QVBoxLayout>

namespace uikit {

QSvgWidget* addCentredLogo(QVBoxLayout* column, QWidget* parent, QSize size, const QString& objectName) {
    auto* logo = new QSvgWidget(assetPath(kLogoAsset), parent);
    if (!objectName.isEmpty()) logo->setObjectName(objectName);
    logo->setFixedSize(size);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    return logo;
}

}  // namespace uikit
