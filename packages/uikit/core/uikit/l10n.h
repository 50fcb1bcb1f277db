#pragma once
// The application language and the (English, Bangla) text pairs every view picks from.
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace uikit {

// Values of the device setting "language" (stored by name).
enum class Language { bengali, english };

QString languageName(Language language);
// The locale that goes with a language: bn_BD for Bangla, en_US for English.
QLocale localeOf(Language language);

// One visible text: the English form and the Bangla form. Texts that exist only in
// English (or have one form for both languages) carry the same text twice, see txSame.
struct Tx {
    const char* en;
    const char* bn;
};
constexpr Tx txSame(const char* text) { return Tx{text, text}; }

// The localisation object: one of exactly two implementations, English and Bangla.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    virtual bool isEnglish() const = 0;
    Language language() const { return isEnglish() ? Language::english : Language::bengali; }
    QLocale locale() const { return localeOf(language()); }

    // Picks the English text when this is the English localisation, else the Bangla one.
    QString pick(const QString& en, const QString& bn) const { return isEnglish() ? en : bn; }
    QString text(const Tx& tx) const;

    // The object's own texts.
    QString acceptPrefix() const;  // placed before a terms link
    QString okay() const;          // the label of an acknowledging button
};

class EnglishLocalizations final : public AppLocalizations {
public:
    bool isEnglish() const override { return true; }
};

class BanglaLocalizations final : public AppLocalizations {
public:
    bool isEnglish() const override { return false; }
};

// Locale rules of the localisation delegate: only the language code matters, after
// replacing deprecated language subtags ("iw" -> "he", "in" -> "id", ...).
bool isSupported(const QLocale& locale);
bool isSupportedLanguageCode(const QString& languageCode);
// A new object for "bn" or "en"; throws std::invalid_argument for any other language,
// with the message "AppLocalizations.delegate failed to load unsupported locale \"xx\"...".
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& localeName);
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

// The one application language. Always set (English until told otherwise), so views and
// validators never meet a missing localisation. Every view that shows texts re-reads them
// on languageChanged, without being rebuilt, so typed input survives a switch.
class LanguageController final : public QObject {
    Q_OBJECT
public:
    static LanguageController& instance();

    Language language() const { return language_; }
    const AppLocalizations& localizations() const;
    // Emits languageChanged only when the language really changes.
    void setLanguage(Language language);

signals:
    void languageChanged(uikit::Language language);

private:
    LanguageController() = default;
    Language language_ = Language::english;
};

// Shortcuts over the controller.
const AppLocalizations& l10n();
Language currentLanguage();
void setCurrentLanguage(Language language);
QLocale currentLocale();
QString tr2(const Tx& tx);  // the pair in the current language
QString tr2(const char* en, const char* bn);
// Each pair in the current language, in order (a table's column titles).
QStringList tr2All(std::initializer_list<Tx> texts);
QStringList tr2All(const std::vector<Tx>& texts);

// Validators run without a screen; they read the language from here. It always answers
// the current application language (it is never unset and never stale).
struct ValidatorsConfig {
    static const AppLocalizations& l10n() { return uikit::l10n(); }
};

// Runs `apply` now and again after every language change, for as long as `owner` lives.
void onLanguageChanged(QObject* owner, std::function<void()> apply);

}  // namespace uikit
