/*
 * Keeps the chosen interface language as a word in one settings entry and ties it to the kit's
 * current language. At start the stored choice is applied before the change listener is
 * registered, so restoring it does not go through the listener.
 */
#include "app/remembered_language.h"

#include <QObject>
#include <QSettings>

namespace app {

namespace {
const QString kLanguageKey = QStringLiteral("display/language");
const QString kEnglish = QStringLiteral("english");
const QString kBengali = QStringLiteral("bengali");
}  // namespace

std::optional<uikit::Language> rememberedLanguage(const QSettings& settings) {
    const QString stored = settings.value(kLanguageKey).toString();
    if (stored == kEnglish) return uikit::Language::english;
    if (stored == kBengali) return uikit::Language::bengali;
    return std::nullopt;  // never chosen, or a value this version does not know
}

void rememberLanguage(QSettings& settings, uikit::Language language) {
    settings.setValue(kLanguageKey, language == uikit::Language::bengali ? kBengali : kEnglish);
    settings.sync();
}

void keepLanguageRemembered(QObject* owner, QSettings& settings) {
    if (const auto language = rememberedLanguage(settings)) uikit::setCurrentLanguage(*language);
    uikit::onLanguageChanged(owner, [&settings] {
        // The stored value is compared first, so no write or sync happens when it already matches.
        // With nothing stored, the empty optional differs from either language and the choice is
        // written.
        if (rememberedLanguage(settings) != uikit::currentLanguage()) rememberLanguage(settings, uikit::currentLanguage());
    });
}

}  // namespace app
