/*
 * Sets a label's rich text with a three-digit hex colour inside.
 */
#include <QLabel>

void paint(QLabel* label) { label->setText("<span style='color:#333'>x</span>"); }
