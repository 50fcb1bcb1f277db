#pragma once
// A user's or the server's text (a business, party or product name, an address, a note) is shown
// as it is written, never read as markup: once installed on the application, every label left on
// automatic format shows plain text, and every tooltip (of a widget or of a table cell) shows
// literally. The few texts of the system's own that need markup set Qt::RichText on their label
// and escape what they embed.
class QApplication;

namespace uikit {

// Installs the guard on the application; a second call does nothing.
void installPlainTexts(QApplication& app);

}  // namespace uikit
