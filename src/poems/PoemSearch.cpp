#include "poems/PoemSearch.h"

#include "app/GameUtil.h"

namespace poem_search {

Query build(const std::string& author, const std::string& title, const std::string& verse) {
    Query q{
        "select s.id as id, s.d_title as d_title, a.d_name as d_name from t_shici s "
        "left join t_author a on s.fk_author_id = a.id",
        {}};
    const std::pair<const char*, const std::string*> conditions[] = {
        {"a.d_name", &author}, {"s.d_title", &title}, {"s.d_content", &verse}};
    for (auto [column, input] : conditions) {
        if (input->empty()) continue;
        q.sql += q.params.empty() ? " where " : " and ";
        q.sql += std::string(column) + " like ?";
        q.params.push_back("%" + *input + "%");
    }
    q.sql += " order by s.id";
    return q;
}

PoemResults packed(ResourcesDbSqliteManager& db, const std::string& author,
                   const std::string& title, const std::string& verse) {
    if (!db.openSqliteDatebase(kDatabase)) return {};
    Query q = build(author, title, verse);
    PoemResults found = db.searchPacked(q.sql, q.params);
    db.closeDataBase();
    return found;
}

DbRow detail(ResourcesDbSqliteManager& db, int id) {
    if (!db.openSqliteDatebase(kDatabase)) return {};
    DbRows found = db.searchData(
        "select * from t_shici s left join t_author a on s.fk_author_id = a.id where s.id =" +
        changeIntToString(id));
    db.closeDataBase();
    return found.empty() ? DbRow{} : std::move(found.front());
}

}  // namespace poem_search
