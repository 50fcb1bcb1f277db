/*
 * Writes a hex colour straight into a label's style sheet.
 */
#include "uikit/theme.h"

#include <QLabel>

void paint(QLabel* label) { label->setStyleSheet(QStringLiteral("color: #15141F;")); }
