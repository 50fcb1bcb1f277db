/*
 * Keeps one application language and turns English/Bangla text pairs into strings in that
 * language. The free functions go through the single controller, so a text is chosen when it is
 * asked for and strings already returned do not follow a later switch. Views that must follow one
 * register through onLanguageChanged. Separately, locale names are reduced to a bare language code
 * to decide which localisation object to create.
 */
#include "uikit/l10n.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <stdexcept>

#include "uikit/texts/kit_texts.h"

namespace uikit {

QString languageName(Language language) {
    return language == Language::bengali ? QStringLiteral("bengali") : QStringLiteral("english");
}

QLocale localeOf(Language language) {
    return language == Language::bengali ? QLocale(QLocale::Bengali, QLocale::Bangladesh)
                                         : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString AppLocalizations::text(const Tx& tx) const { return QString::fromUtf8(isEnglish() ? tx.en : tx.bn); }

QString AppLocalizations::acceptPrefix() const { return text(kit_texts::acceptPrefix); }
QString AppLocalizations::okay() const { return text(kit_texts::okay); }

namespace {
// Region, script and encoding are dropped before the table lookup, because its keys are bare
// codes: " ben_BD " becomes "ben_bd", then "ben", then "bn". A code without a replacement comes
// back as it is, and an empty text stays empty.
QString canonicalLanguageCode(QString code) {
    code = code.trimmed().toLower();
    const int cut = code.indexOf(QRegularExpression(QStringLiteral("[-_.@]")));
    if (cut >= 0) code.truncate(cut);
    // Deprecated language subtags and their replacements.
    static const QHash<QString, QString> replaced = {{"iw", "he"},   {"in", "id"},  {"ji", "yi"}, {"jw", "jv"},
                                                     {"mo", "ro"},   {"tl", "fil"}, {"no", "nb"}, {"sh", "sr"},
                                                     {"aam", "aas"}, {"ben", "bn"}, {"eng", "en"}};
    return replaced.value(code, code);
}
// Keeps case and region, so the error for " de_DE " quotes "de_DE" rather than the reduced "de".
QString localeNameForMessage(const QString& name) { return name.trimmed(); }
}  // namespace

bool isSupportedLanguageCode(const QString& languageCode) {
    const QString code = canonicalLanguageCode(languageCode);
    return code == QLatin1String("bn") || code == QLatin1String("en");
}

bool isSupported(const QLocale& locale) {
    return locale.language() == QLocale::Bengali || locale.language() == QLocale::English;
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& localeName) {
    const QString code = canonicalLanguageCode(localeName);
    if (code == QLatin1String("bn")) return std::make_unique<BanglaLocalizations>();
    if (code == QLatin1String("en")) return std::make_unique<EnglishLocalizations>();
    throw std::invalid_argument(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                                               "This is likely an issue with the localizations generation tool.")
                                    .arg(localeNameForMessage(localeName))
                                    .toStdString());
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale) {
    if (locale.language() == QLocale::Bengali) return std::make_unique<BanglaLocalizations>();
    if (locale.language() == QLocale::English) return std::make_unique<EnglishLocalizations>();
    // Neither supported language matched, so this call ends in the exception of the name overload,
    // which builds the message.
    return lookupAppLocalizations(locale.name());
}

LanguageController& LanguageController::instance() {
    static LanguageController* controller = new LanguageController();  // lives for the process
    return *controller;
}

// Both objects are function statics, so the returned reference outlives a switch, but a kept one
// goes on answering in the old language. Fetch it again after each change.
const AppLocalizations& LanguageController::localizations() const {
    static const EnglishLocalizations english;
    static const BanglaLocalizations bangla;
    if (language_ == Language::english) return english;
    return bangla;
}

void LanguageController::setLanguage(Language language) {
    if (language == language_) return;
    // The default QLocale is left alone: typed numbers are always read in English
    // conventions, and views take currentLocale() where they show the language's digits.
    language_ = language;
    emit languageChanged(language);
}

const AppLocalizations& l10n() { return LanguageController::instance().localizations(); }
Language currentLanguage() { return LanguageController::instance().language(); }
void setCurrentLanguage(Language language) { LanguageController::instance().setLanguage(language); }
QLocale currentLocale() { return localeOf(currentLanguage()); }
QString tr2(const Tx& tx) { return l10n().text(tx); }
QString tr2(const char* en, const char* bn) { return l10n().text(Tx{en, bn}); }

QStringList tr2All(std::initializer_list<Tx> texts) {
    QStringList out;
    for (const Tx& t : texts) out << tr2(t);
    return out;
}

QStringList tr2All(const std::vector<Tx>& texts) {
    QStringList out;
    for (const Tx& t : texts) out << tr2(t);
    return out;
}

// The first run happens before this returns, so whatever the callback touches must already exist.
// Passing the owner as context ends the connection when it is destroyed. Each call adds another
// connection, so registering twice runs the callback twice per change.
void onLanguageChanged(QObject* owner, std::function<void()> apply) {
    apply();
    QObject::connect(&LanguageController::instance(), &LanguageController::languageChanged, owner,
                     [apply = std::move(apply)](Language) { apply(); });
}

}  // namespace uikit
