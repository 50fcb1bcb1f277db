/*
 * Checks that texts resolve by one process-wide current language, that changing it is signalled,
 * which locale names find localisations, and what a status alert holds by default. The first two
 * tests switch the shared language, so each holds a guard that puts it back. The locale and alert
 * tests hold none and leave the language as they find it.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QLocale>
#include <QSignalSpy>

#include "uikit/l10n.h"
#include "uikit/status_alert.h"
#include "uikit/texts/kit_texts.h"

using namespace uikit;

namespace {
// Reads the language when constructed and sets it back when destroyed, so it must be declared
// before the first switch. The destructor also runs when a failed ASSERT returns early from the
// test.
struct LanguageGuard {
    Language saved = currentLanguage();
    ~LanguageGuard() { setCurrentLanguage(saved); }
};
}  // namespace

TEST(Localisation, PairResolvesByTheCurrentLanguage) {
    LanguageGuard guard;
    setCurrentLanguage(Language::english);
    EXPECT_EQ(tr2(kit_texts::okay), "Okay");
    EXPECT_TRUE(l10n().isEnglish());
    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(tr2(kit_texts::okay), QString::fromUtf8("ঠিক আছে"));
    EXPECT_EQ(l10n().okay(), QString::fromUtf8("ঠিক আছে"));
    EXPECT_EQ(l10n().acceptPrefix(), QString::fromUtf8("সম্মতি দিন "));
    // Nothing is set on the validators here: their texts follow the same switch.
    EXPECT_FALSE(ValidatorsConfig::l10n().isEnglish());
}

TEST(Localisation, LanguageChangeIsSignalledOnlyOnRealChanges) {
    LanguageGuard guard;
    // Set before the spy exists, so that a change from whatever language was current is not
    // counted.
    setCurrentLanguage(Language::english);
    QSignalSpy spy(&LanguageController::instance(), &LanguageController::languageChanged);
    setCurrentLanguage(Language::english);
    EXPECT_EQ(spy.count(), 0);
    setCurrentLanguage(Language::bengali);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Language>(), Language::bengali);
    EXPECT_EQ(currentLocale().language(), QLocale::Bengali);
    // Typed numbers keep their English reading: the default locale is not switched.
    EXPECT_NE(QLocale().language(), QLocale::Bengali);
}

TEST(Localisation, SupportedLocalesGoByLanguageCodeOnly) {
    struct Case {
        const char* name;
        bool supported;
        bool english;
    };
    // The part before the separator decides, with either "_" or "-": "bn_IN" and "bn_BD" both
    // count as "bn", while "fr_FR" fails on "fr".
    const Case cases[] = {
        {"bn", true, false},     {"bn_BD", true, false}, {"bn_IN", true, false},
        {"en", true, true},      {"en_GB", true, true},  {"en-US", true, true},
        {"fr_FR", false, false}, {"he", false, false},   {"iw", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSupportedLanguageCode(QString::fromLatin1(c.name)), c.supported);
        if (c.supported) {
            EXPECT_EQ(lookupAppLocalizations(QString::fromLatin1(c.name))->isEnglish(), c.english);
        } else {
            // An unsupported name must throw; a lookup that returns reaches ADD_FAILURE.
            try {
                lookupAppLocalizations(QString::fromLatin1(c.name));
                ADD_FAILURE() << "expected a failure";
            } catch (const std::invalid_argument& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                    QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
                        .arg(QString::fromLatin1(c.name))));
            }
        }
    }
    EXPECT_TRUE(isSupported(QLocale(QLocale::Bengali, QLocale::India)));
    // The same country as the line above, so the language alone makes the difference.
    EXPECT_FALSE(isSupported(QLocale(QLocale::Hindi, QLocale::India)));
}

TEST(StatusAlertModel, EmptyAlertAndDefaultTitles) {
    const StatusAlert empty = StatusAlert::empty();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.type, StatusAlertType::info);
    EXPECT_EQ(empty.closeType, AlertCloseType::disabled);
    EXPECT_FALSE(StatusAlert::error("x").isEmpty());
    EXPECT_EQ(StatusAlert::error("Failed").shownTitle(), "Error");
    EXPECT_EQ(StatusAlert::warning("w").shownTitle(), "Warning");
    EXPECT_EQ(StatusAlert::success("s").shownTitle(), "Success");
    // A title that is given wins over the type's default.
    EXPECT_EQ(StatusAlert::info("i", QStringLiteral("Note")).shownTitle(), "Note");
    // Two alerts built separately are the same by content, and the detail counts as content.
    EXPECT_TRUE(StatusAlert::error("a").sameAs(StatusAlert::error("a")));
    EXPECT_FALSE(StatusAlert::error("a").sameAs(StatusAlert::error("a").withDetail("tech")));
}
