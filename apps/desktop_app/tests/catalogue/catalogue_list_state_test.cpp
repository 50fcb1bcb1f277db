/*
 * Checks the two duplicate-name rules of the catalogue and the search over its list state, using
 * plain values with no window or database. checkCatalogueName compares the name as typed with the
 * listed names, while isCatalogueNameTaken trims and compares with stored rows, leaving out one by
 * id. The search test passes states through searchedState, which returns a new state and leaves
 * its input as it was, so several searches can start from the same list.
 */
#include "catalogue/state/catalogue_list_state.h"
#include "testing/names_of.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// CatalogueListState is a template, so a bare id and name are enough of a record here.
struct Named {
    QString id;
    QString name;
    bool operator==(const Named&) const = default;
};

using testing_support::namesOf;

}  // namespace

TEST(CatalogueNameCheck, TheDialogRefusesBlankAndCaseInsensitiveDuplicatesAndKeepsTheRecordsOwnName) {
    const QStringList existing{"Paracetamol", "Napa"};
    struct Case {
        QString value;
        std::optional<QString> edited;
        CatalogueNameProblem expected;
    } cases[] = {
        {"paracetamol", std::nullopt, CatalogueNameProblem::duplicate},
        {"Paracetamol", std::nullopt, CatalogueNameProblem::duplicate},
        // The dialog compares the name as typed: the trailing space passes here and is caught
        // by the state object after trimming.
        {"paracetamol ", std::nullopt, CatalogueNameProblem::none},
        {"   ", std::nullopt, CatalogueNameProblem::empty},
        {"", std::nullopt, CatalogueNameProblem::empty},
        {"Ace", std::nullopt, CatalogueNameProblem::none},
        {"Paracetamol", QString("Paracetamol"), CatalogueNameProblem::none},
        {"PARACETAMOL", QString("Paracetamol"), CatalogueNameProblem::none},
        {"napa", QString("Paracetamol"), CatalogueNameProblem::duplicate},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkCatalogueName(c.value, existing, c.edited), c.expected) << c.value.toStdString();
    // Only one occurrence of the record's own name is left out.
    EXPECT_EQ(checkCatalogueName("Napa", {"Napa", "napa"}, QString("Napa")), CatalogueNameProblem::duplicate);
}

TEST(CatalogueNameCheck, TheStoredRowsRefuseTheTrimmedNameInAnyCaseButNotTheRowItself) {
    // "Napa " is stored with a trailing space yet must block "napa", so the stored side is trimmed
    // too. Skipping g-1 frees "Paracetamol" for its own row, but "Napa" still clashes with g-2.
    const QList<std::pair<QString, QString>> stored{{"g-1", "paracetamol"}, {"g-2", "Napa "}};
    struct Case {
        QString name;
        QString skipId;
        bool taken;
    } cases[] = {
        {"paracetamol", {}, true}, {"Paracetamol", {}, true},     {"paracetamol ", {}, true},
        {"napa", {}, true},        {"Paracetamol", "g-1", false}, {"Napa", "g-1", true},
        {"Ace", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCatalogueNameTaken(c.name, stored, c.skipId), c.taken)
            << c.name.toStdString() << " skip " << c.skipId.toStdString();
}

TEST(CatalogueListSearch, MatchesContainIgnoringCaseUntrimmedAndTheCountFollowsTheSearch) {
    CatalogueListState<Named> state;
    state.items = {{"1", "Brandix"}, {"2", "Abroad"}, {"3", "Square"}, {"4", "My Brand"}};
    EXPECT_EQ(pagedListItemCount(state), 4);

    CatalogueListState<Named> found = searchedState(state, "br");
    EXPECT_TRUE(found.isSearching);
    // "br" sits inside Abroad as well as at the start of a word, and only Square lacks it. The
    // extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(namesOf(found.searchResults), (QStringList{"Brandix", "Abroad", "My Brand"}));
    EXPECT_EQ(pagedListItemCount(found), 3);
    EXPECT_EQ(namesOf(found.shown()), namesOf(found.searchResults));

    // A trailing space matches only names that hold it.
    EXPECT_EQ(namesOf(searchedState(state, "my ").searchResults), (QStringList{"My Brand"}));
    EXPECT_TRUE(searchedState(state, "zz").searchResults.isEmpty());
    EXPECT_EQ(pagedListItemCount(searchedState(state, "zz")), 0);

    // Clearing starts from the found state, so both the flag and its three results have to be
    // reset before the count returns from 3 to 4.
    const CatalogueListState<Named> cleared = searchedState(found, "");
    EXPECT_FALSE(cleared.isSearching);
    EXPECT_TRUE(cleared.searchResults.isEmpty());
    EXPECT_EQ(pagedListItemCount(cleared), 4);
    EXPECT_EQ(existingNames(state.items), (QStringList{"Brandix", "Abroad", "Square", "My Brand"}));
}
