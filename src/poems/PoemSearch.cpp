#include "poems/PoemSearch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

#include "app/GameUtil.h"
#include "platform/text/utf8.h"

namespace poem_search {

namespace {

// The poem's row as the list shows it, by its id.
constexpr char kRowById[] =
    "select s.id, s.d_title, a.d_name from t_shici s left join t_author a on s.fk_author_id = "
    "a.id where s.id = ?";
// Tokens taken from one input at most; its LIKE condition confirms the rest.
constexpr size_t kMaxTokens = 8;

struct Input {
    const char* column;  // of the LIKE query
    char field;          // the index's letter for it
    const std::string& text;
};

std::array<Input, 3> inputsOf(const std::string& author, const std::string& title,
                              const std::string& verse) {
    return {{{"a.d_name", 'n', author}, {"s.d_title", 't', title}, {"s.d_content", 'v', verse}}};
}

bool isWildcard(char32_t c) { return c == '%' || c == '_'; }

// One or two characters of a field as the index writes them: the field's letter, then each
// character's code point in lower-case hex followed by "g", ASCII capitals as small letters.
std::string token(char field, const char32_t* first, const char32_t* last) {
    std::string out(1, field);
    for (const char32_t* c = first; c != last; ++c) {
        const char32_t folded = *c >= 'A' && *c <= 'Z' ? *c + ('a' - 'A') : *c;
        char hex[8];
        out.append(hex,
                   std::to_chars(hex, hex + sizeof hex, static_cast<uint32_t>(folded), 16).ptr);
        out += 'g';
    }
    return out;
}

struct Tokens {
    std::vector<std::string> tokens;  // every text that contains the input holds all of them
    bool exact = false;               // ...and holding them means containing it
};

// The tokens of each run of characters between LIKE's wildcards: a run of one or two characters
// is its own token, a longer one gives the tokens of its pairs. Text that is not UTF-8 (or holds
// a NUL, where LIKE's pattern ends) gives none: its LIKE condition decides alone.
Tokens tokensOf(char field, const std::string& text) {
    Tokens out;
    const std::vector<char32_t> chars = plat::utf8::decode(text);
    if (text.find('\0') != std::string::npos || plat::utf8::encode(chars) != text) return out;
    auto add = [&out](std::string t) {
        if (std::find(out.tokens.begin(), out.tokens.end(), t) == out.tokens.end())
            out.tokens.push_back(std::move(t));
    };
    for (auto begin = chars.begin(); begin != chars.end();) {
        const auto end = std::find_if(begin, chars.end(), isWildcard);
        const char32_t* run = chars.data() + (begin - chars.begin());
        const size_t length = static_cast<size_t>(end - begin);
        if (length == 1 || length == 2) add(token(field, run, run + length));
        for (size_t i = 0; length > 2 && i + 2 <= length; ++i)
            add(token(field, run + i, run + i + 2));
        begin = end == chars.end() ? end : end + 1;
    }
    out.exact =
        !chars.empty() && chars.size() <= 2 && std::none_of(chars.begin(), chars.end(), isWildcard);
    if (out.tokens.size() > kMaxTokens) out.tokens.resize(kMaxTokens);
    return out;
}

// Opens the database and reads the rows of the ids that `ids` looks up in it.
std::vector<PoemRow> readRows(ResourcesDbSqliteManager& db,
                              const std::function<std::vector<int64_t>()>& ids) {
    if (!db.openSqliteDatebase(kDatabase)) return {};
    std::vector<PoemRow> rows = db.searchRowsById(kRowById, ids());
    db.closeDataBase();
    return rows;
}

// The poems of `ids`, in their order.
PoemResults poemsOf(ResourcesDbSqliteManager& db, std::deque<int64_t> ids) {
    const size_t count = ids.size();
    auto shared = std::make_shared<const std::deque<int64_t>>(std::move(ids));
    return {count, [&db, shared](size_t first, size_t n) {
                return readRows(db, [&] {
                    const auto from = shared->begin() + static_cast<ptrdiff_t>(first);
                    return std::vector<int64_t>(from, from + static_cast<ptrdiff_t>(n));
                });
            }};
}

// Every poem of an indexed database, `count` of them, by their positions in t_shici_order.
PoemResults everyPoem(ResourcesDbSqliteManager& db, size_t count) {
    return {count, [&db](size_t first, size_t n) {
                return readRows(db, [&] {
                    const auto ids = db.searchIds(
                        "select id from t_shici_order where pos > ? and pos <= ? order by pos",
                        {std::to_string(first), std::to_string(first + n)});
                    return ids ? std::vector<int64_t>(ids->begin(), ids->end())
                               : std::vector<int64_t>();
                });
            }};
}

// The search on the open database: through the index where it has one, else by LIKE.
PoemResults search(ResourcesDbSqliteManager& db, const std::string& author,
                   const std::string& title, const std::string& verse) {
    if (author.empty() && title.empty() && verse.empty()) {
        if (auto last = db.searchIds("select max(pos) from t_shici_order", {}))
            return everyPoem(db, last->empty() ? 0 : static_cast<size_t>(last->front()));
    } else if (auto query = indexed(author, title, verse)) {
        if (auto ids = db.searchIds(query->sql, query->params)) return poemsOf(db, std::move(*ids));
    }
    const Query like = build(author, title, verse);
    return poemsOf(db, db.searchIds(like.sql, like.params).value_or(std::deque<int64_t>()));
}

}  // namespace

Query build(const std::string& author, const std::string& title, const std::string& verse) {
    Query q{
        "select s.id as id, s.d_title as d_title, a.d_name as d_name from t_shici s "
        "left join t_author a on s.fk_author_id = a.id",
        {}};
    for (const Input& input : inputsOf(author, title, verse)) {
        if (input.text.empty()) continue;
        q.sql += q.params.empty() ? " where " : " and ";
        q.sql += std::string(input.column) + " like ?";
        q.params.push_back("%" + input.text + "%");
    }
    q.sql += " order by s.id";
    return q;
}

std::optional<Query> indexed(const std::string& author, const std::string& title,
                             const std::string& verse) {
    std::string match, conditions;
    std::vector<std::string> patterns;
    for (const Input& input : inputsOf(author, title, verse)) {
        if (input.text.empty()) continue;
        const Tokens found = tokensOf(input.field, input.text);
        // The tokens are letters and digits only, quoted: nothing of the input reaches FTS5's
        // query syntax.
        for (const std::string& t : found.tokens)
            match += (match.empty() ? "\"" : " \"") + t + "\"";
        if (found.exact) continue;
        conditions += std::string(" and ") + input.column + " like ?";
        patterns.push_back("%" + input.text + "%");
    }
    if (match.empty()) return std::nullopt;
    Query q{"select t_shici_grams.rowid from t_shici_grams", {match}};
    if (!conditions.empty())
        q.sql +=
            " join t_shici s on s.id = t_shici_grams.rowid left join t_author a on "
            "s.fk_author_id = a.id";
    q.sql += " where t_shici_grams match ?" + conditions + " order by t_shici_grams.rowid";
    q.params.insert(q.params.end(), patterns.begin(), patterns.end());
    return q;
}

PoemResults find(ResourcesDbSqliteManager& db, const std::string& author, const std::string& title,
                 const std::string& verse) {
    if (!db.openSqliteDatebase(kDatabase)) return {};
    PoemResults found = search(db, author, title, verse);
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
