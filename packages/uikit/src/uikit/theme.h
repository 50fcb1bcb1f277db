#pragma once
// The one light theme of the application: colours, fonts, palette and style sheet.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class QApplication;

namespace uikit {

namespace colors {
inline const QColor primary{0x38, 0x59, 0xE1};
inline const QColor onPrimary{0xFF, 0xFF, 0xFF};
inline const QColor secondary{0xFB, 0xBC, 0x22};
inline const QColor onSecondary{0x44, 0x44, 0x4F};
inline const QColor error{0xAE, 0x00, 0x00};
inline const QColor onError{0xAE, 0x00, 0x00};
inline const QColor surface{0xFB, 0xFB, 0xFB};
inline const QColor onSurface{0x15, 0x14, 0x1F};  // main text
inline const QColor splash{0xEC, 0xEF, 0xFC};
inline const QColor divider{0xDE, 0xE5, 0xFF};
inline const QColor canvas{0xFF, 0xFF, 0xFF};
inline const QColor secondaryText{0x77, 0x77, 0x7D};
inline const QColor fieldBorder{0xAB, 0xB3, 0xBB};
inline const QColor pressHighlight{0xEB, 0xE9, 0xE9};
inline const QColor pickerDivider{0xE1, 0xE1, 0xE1};
inline const QColor alertRed{0xFF, 0x5A, 0x60};
// The dimmed layer behind dialogs and sheets.
inline const QColor barrier{0x00, 0x00, 0x00, 0x8A};
// Status alert types.
inline const QColor successGreen{0x4C, 0xAF, 0x50};
inline const QColor warningOrange{0xFF, 0xAB, 0x40};
inline const QColor errorRed{0xF4, 0x43, 0x36};
}  // namespace colors

// "Inter" first as the theme names it; the bundled Noto faces carry Latin and Bangla
// wherever Inter is not installed (and always for Bangla, which Inter lacks).
QStringList appFontFamilies();
// A font of the theme's families at a pixel size and weight (400 regular, 500 medium, ...).
QFont appFont(double pixelSize, int weight = 400);
// Registers the bundled fonts once (needs a QGuiApplication); answers whether all loaded.
bool loadKitFonts();

struct AppTheme {
    QColor primary = colors::primary;
    QString fontFamily = QStringLiteral("Inter");
    QFont font;          // the application font (14 px, weight 400)
    QPalette palette;    // light scheme with the theme's roles
    QString styleSheet;  // fields, tabs, buttons, tables, dialogs

    // Day cells of the date pickers.
    static QColor dayBackground(bool selected) { return selected ? colors::primary : QColor(Qt::transparent); }
    static QColor todayBackground(bool selected) { return dayBackground(selected); }
    static QColor todayForeground(bool selected, bool focused) {
        if (focused) return QColor(Qt::transparent);
        return selected ? colors::onPrimary : colors::primary;
    }
};

// Built anew on each call.
AppTheme appTheme();
// Loads the fonts and sets style (Fusion), palette, font and style sheet on the application.
void applyAppTheme(QApplication& app, const AppTheme& theme = appTheme());

}  // namespace uikit
