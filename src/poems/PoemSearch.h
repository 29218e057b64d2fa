#pragma once

#include <optional>
#include <string>
#include <vector>

#include "poems/PoemResults.h"
#include "poems/ResourcesDbSqliteManager.h"

// The poem search shared by the search and detail scenes: every poem with its author (a poem
// without one is listed with an empty name), filtered by the non-empty inputs, all of them
// required, each as "contains" through LIKE with its pattern bound, in ascending poem id order.
//
// A database that carries the search index (t_shici_grams, t_shici_order; see the poem builder)
// answers the same search through it: an input of one or two characters by its token, a longer
// one, or one with LIKE's wildcards, by the tokens of its characters and pairs, confirmed by its
// LIKE condition. Without the index the LIKE query alone runs. Either way the search keeps only
// the poems' ids and reads their rows when the list shows them.
namespace poem_search {

inline constexpr char kDatabase[] = "gushici.db";

struct Query {
    std::string sql;
    std::vector<std::string> params;
};
// The LIKE query: id, title and author name of every matching poem.
Query build(const std::string& author, const std::string& title, const std::string& verse);
// The ids of the same poems through the index; nullopt when no input holds a character the index
// can look up (every input empty, or made only of wildcards or of text that is not UTF-8).
std::optional<Query> indexed(const std::string& author, const std::string& title,
                             const std::string& verse);

// The search: open, query, close. Nothing found when the database cannot open.
PoemResults find(ResourcesDbSqliteManager& db, const std::string& author, const std::string& title,
                 const std::string& verse);

// The row of one poem joined with its author, "" columns when there is none.
DbRow detail(ResourcesDbSqliteManager& db, int id);

}  // namespace poem_search
