#pragma once
// The help page ("/help_and_support") and the terms dialog that the sign-in page opens.
#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>

namespace core {

// The support line: BRIVANO_SUPPORT_PHONE, else the built-in number, in international form.
QString supportPhoneNumber();

// The picture, then a card: "For Emergency Call Only" over "Mobile: <number>". Nothing reacts to taps.
class HelpAndSupportContent : public QWidget {
    Q_OBJECT
public:
    explicit HelpAndSupportContent(QWidget* parent = nullptr);
};

class HelpAndSupportPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpAndSupportPage(QWidget* parent = nullptr);
};

// Full-window terms: a bar with a close button and the title, and the scrollable agreement.
class TermsAndConditionsDialog : public QFrame {
    Q_OBJECT
public:
    // Opens over the whole window of the context; `onClosed` runs once it has closed (the
    // caller puts back what it changed for the dialog, such as a status bar style).
    static TermsAndConditionsDialog* open(QWidget* context, std::function<void()> onClosed = {});
    static QString termsText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TermsAndConditionsDialog(QWidget* window, std::function<void()> onClosed);
    std::function<void()> onClosed_;
};

}  // namespace core
