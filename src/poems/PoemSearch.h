#pragma once

#include <string>
#include <vector>

#include "poems/PoemResults.h"
#include "poems/ResourcesDbSqliteManager.h"

// The poem search shared by the search and detail scenes: every poem with its author (a poem
// without one is listed with an empty name), filtered by the non-empty inputs, all of them
// required, each as "contains" through LIKE with its pattern bound, in ascending poem id order.
namespace poem_search {

inline constexpr char kDatabase[] = "gushici.db";

struct Query {
    std::string sql;
    std::vector<std::string> params;
};
Query build(const std::string& author, const std::string& title, const std::string& verse);

// Open, query, close: the rows ("id", "d_title", "d_name") packed; empty when the database
// cannot open.
PoemResults packed(ResourcesDbSqliteManager& db, const std::string& author,
                   const std::string& title, const std::string& verse);

// The row of one poem joined with its author, "" columns when there is none.
DbRow detail(ResourcesDbSqliteManager& db, int id);

}  // namespace poem_search
