#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace service {

// A form path of the web service and the fields it takes, in the order a client sends them.
struct FormPath {
    std::string_view path;
    std::vector<std::string_view> fields;
    // The account-deletion path: removes what the other paths stored for the user.
    bool erasesUser = false;

    // The name of its database file and table space, e.g. "addComment" for "/app/addComment.php".
    std::string storeName() const;
};

const std::vector<FormPath>& formPaths();

}  // namespace service
