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

// Texts and lines.
inline const QColor labelText{0x44, 0x44, 0x4F};     // a label's text, the tabs' texts
inline const QColor danger{0xE5, 0x39, 0x35};        // sign-out, closing a sheet, a sheet's field problem
inline const QColor positive{0x2E, 0xD3, 0x8C};      // amounts received, stock above its minimum
inline const QColor caution{0xE5, 0x83, 0x00};       // prices, a caution text
inline const QColor countdown{0xF2, 0x61, 0x3C};     // the seconds left before a code may be resent
inline const QColor disabledGrey{0x9E, 0x9E, 0x9E};  // a disabled button's text, a missing picture's icon
inline const QColor inactiveIcon{0x8B, 0x90, 0x9A};
inline const QColor filterIcon{0xB1, 0xB1, 0xB1};
inline const QColor dialogIcon{0x55, 0x55, 0x55};     // a dialog's close icon
inline const QColor faintIcon{0x00, 0x00, 0x00, 66};  // a drop-down chip's arrow
inline const QColor reminderGreen{0x25, 0xA8, 0x6F};
inline const QColor radioChecked{0x12, 0x45, 0xB7};
inline const QColor dashedRule{0xAD, 0xBA, 0xF3};
inline const QColor cardBorder{0xE0, 0xE0, 0xE0};
inline const QColor dropdownBorder{0xDD, 0xDD, 0xDD};
inline const QColor iconGradientStart{0xE0, 0x40, 0xFB};  // the primary icons' gradient, to primary
// Grounds.
inline const QColor softFill{0xEB, 0xE9, 0xE9};     // text boxes, tiles and picture boxes on white
inline const QColor neutralFill{0xE1, 0xE1, 0xE1};  // a disabled button, a switch while off
inline const QColor paleGrey{0xEE, 0xEE, 0xEE};     // an illustration's ground, a progress track, a row's border
inline const QColor sheetBackground{0xF5, 0xF5, 0xF5};
inline const QColor gridSelectedRow{0xFF, 0xEB, 0x3B, 89};  // an editing grid's row with the focus
inline const QColor gridErrorRow{0xF4, 0x43, 0x36, 13};     // a grid row whose typed value is refused
inline const QColor gridModifiedRow{0x90, 0xCA, 0xF9, 77};  // a grid row that differs from what is stored
inline const QColor gridFailedRow{0xF4, 0x43, 0x36, 18};    // a bulk grid row refused or not saved
inline const QColor gridSavedRow{0x4C, 0xAF, 0x50, 22};     // a bulk grid row just saved
inline const QColor gridDeletedRow{0xE0, 0xE0, 0xE0, 150};  // a bulk grid row marked for deletion
inline const QColor gridChangedRow{0xE3, 0xF2, 0xFD};       // a stored bulk grid row with unsaved edits
inline const QColor gridTickedRow{0x90, 0xCA, 0xF9, 70};    // a stored bulk grid row ticked for an action
inline const QColor gridNewRow{0xB3, 0xE5, 0xFC, 140};      // a bulk grid row not stored yet
inline const QColor gridRowRule{0xBB, 0xDE, 0xFB};          // the line under a bulk grid row
inline const QColor draftOrderRow{0xFF, 0xE0, 0xB2};        // a stock row already on a draft purchase order
inline const QColor pictureBackground{0xE3, 0xF2, 0xFD};
inline const QColor selectedFill{0xC3, 0xD5, 0xFA};  // the highlighted choice of a list or chip row
inline const QColor editingRow{0xE3, 0xF2, 0xFD};    // the row of the line open in an entry's editor
inline const QColor cartRowHighlight{0xFF, 0xC1, 0x07, 89};  // the cart row walked to with the arrow keys
inline const QColor cartRowInEditor{0xEC, 0xEF, 0xF1};       // the cart row loaded into the line editor

inline const QColor labelValueTint{0xE9, 0xF9, 0xF8};
inline const QColor lightCyanBand{0xE0, 0xF7, 0xFA};    // a sale's items total
inline const QColor lightYellowBand{0xFF, 0xF8, 0xD6};  // a sale's invoice amount, the installment button
inline const QColor lightGreenBand{0xE6, 0xF8, 0xEE};   // the dashboard's sales in cash
inline const QColor dashboardBackground{0xF0, 0xF3, 0xF8};  // the dashboard's light blue-grey ground
inline const QColor tableHeader{0xAD, 0xD3, 0xFF};
inline const QColor documentTableHeader{0xE1, 0xF5, 0xFE};  // the header rows of printed tables
inline const QColor searchHighlight{0xFF, 0xEB, 0x3B, 89};  // matched text in a table
inline const QColor shortcutsBorder{0xDA, 0xDC, 0xE0};
inline const QColor shortcutsRow{0xF5, 0xF7, 0xFF};
inline const QColor shortcutsRowBorder{0xE3, 0xE7, 0xF5};
inline const QColor thumbnailText{0xEC, 0xEF, 0xF1};
inline const QColor thumbnailBackground{0x37, 0x47, 0x4F};
inline const QColor successDark{0x2E, 0x7D, 0x32};  // a success toast, a finished import
inline const QColor errorDark{0xC6, 0x28, 0x28};    // an error toast
inline const QColor downloadFailure{0xD3, 0x2F, 0x2F};
inline const QColor downloadStatus{0x60, 0x7D, 0x8B};
// The dashboard's sales and purchases graph.
inline const QColor graphSales{0x5B, 0x93, 0xFF};
inline const QColor graphPurchase{0xFC, 0xD1, 0x4D};
inline const QColor graphGrid{0xE1, 0xE1, 0xE1};  // its grid, zero line and border
// Shades over other content.
inline const QColor scrim{0x00, 0x00, 0x00, 0x8A};     // behind a modal dialog
inline const QColor lightScrim{0x00, 0x00, 0x00, 66};  // behind the print preview's wait
inline const QColor cameraBackdrop{0x00, 0x00, 0x00, 150};
inline const QColor shadow{0x00, 0x00, 0x00, 66};       // a toast's shadow
inline const QColor thumbShadow{0x00, 0x00, 0x00, 30};  // a switch thumb's shadow
inline const QColor cardShadow{0x00, 0x00, 0x00, 6};
// The help page's drawing.
inline const QColor helpDeskLegs{0x2A, 0x44, 0xB0};
inline const QColor helpSkin{0xF2, 0xC2, 0x9B};
inline const QColor helpShirt{0x5B, 0x7C, 0xFA};
inline const QColor helpHair{0x33, 0x33, 0x33};
inline const QColor helpLaptop{0x9A, 0xA7, 0xB8};
}  // namespace colors

// A colour as a style sheet, rich text or SVG writes it: "#RRGGBB", or "rgba(r, g, b, a)" (alpha
// 0-255) when it is not opaque.
QString css(const QColor& colour);
// The colour with another alpha (0-255).
inline QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The Bangla letters first ("Brivano Bangla", Noto Sans Bengali's Bangla block with the vertical
// metrics of Noto Sans, see assets/fonts/make_bangla_face.py), so that a Bangla run is shaped by a
// face with Bangla OpenType tables without Qt trying a Latin face first; then "Inter" as the theme
// names it, and the bundled Noto faces wherever Inter is not installed: spaces, Latin letters,
// digits and punctuation keep their Latin faces' metrics.
QStringList appFontFamilies();
// The shipped faces only, so that documents look the same on every machine.
QStringList documentFontFamilies();
// The shipped monospace face (the free stand-in for the labels' Roboto Mono).
QString monospaceFontFamily();
// A font of the theme's families at a pixel size and weight (400 regular, 500 medium, ...).
QFont appFont(double pixelSize, int weight = 400);
// The font `factor` times as large, in the unit it is set in: the theme's fonts are set in pixels,
// and their point size reads -1.
QFont scaledFont(QFont font, double factor);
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
// Loads the fonts and sets style (Fusion), palette, font and style sheet on the application, and
// installs the plain-text guard of its labels and tooltips (uikit/plain_texts.h).
void applyAppTheme(QApplication& app, const AppTheme& theme = appTheme());

}  // namespace uikit
