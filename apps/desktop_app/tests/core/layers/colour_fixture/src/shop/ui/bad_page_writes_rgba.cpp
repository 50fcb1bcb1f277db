/*
 * Styles a widget's background with a literal rgba() colour.
 */
#include <QWidget>

void paint(QWidget* w) { w->setStyleSheet("QWidget { background: rgba(0,0,0,150); }"); }
