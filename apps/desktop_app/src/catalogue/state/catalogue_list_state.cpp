/*
 * Judges whether a name may be used, first for the dialog against the names it lists, then for a
 * save against stored rows. The first compares the text as typed, the second trims both sides, so
 * " Tea" beside "Tea" passes the first and is refused by the second.
 */
#include "catalogue/state/catalogue_list_state.h"

namespace catalogue {

CatalogueNameProblem checkCatalogueName(const QString& value, const QStringList& existing,
                                        const std::optional<QString>& editedName) {
    if (value.trimmed().isEmpty()) return CatalogueNameProblem::empty;
    QStringList names = existing;
    if (editedName) {
        const qsizetype at = names.indexOf(*editedName);
        // Only one occurrence goes, so a second row with the same name still counts as a
        // duplicate.
        if (at >= 0) names.removeAt(at);
    }
    const QString lower = value.toLower();
    for (const QString& name : names)
        if (name.toLower() == lower) return CatalogueNameProblem::duplicate;
    return CatalogueNameProblem::none;
}

bool isCatalogueNameTaken(const QString& name, const QList<std::pair<QString, QString>>& storedIdAndName,
                          const QString& skipId) {
    const QString wanted = name.trimmed().toLower();
    for (const auto& [id, stored] : storedIdAndName) {
        if (!skipId.isEmpty() && id == skipId) continue;
        if (stored.trimmed().toLower() == wanted) return true;
    }
    return false;
}

}  // namespace catalogue
