#pragma once
// The language the person reads, kept by the installation apart from the session's stored keys:
// a sign-out deletes the device settings, and the next start still shows the splash, the sign-in
// and the application in the language last chosen.
#include "uikit/l10n.h"

#include <optional>

class QObject;
class QSettings;

namespace app {

std::optional<uikit::Language> rememberedLanguage(const QSettings& settings);
void rememberLanguage(QSettings& settings, uikit::Language language);

// Shows the remembered language now, then writes every later change of the kit's language to
// `settings` for as long as `owner` lives (`settings` outlives it).
void keepLanguageRemembered(QObject* owner, QSettings& settings);

}  // namespace app
