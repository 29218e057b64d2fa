/*
 * Holds the table of form paths, built once on first use and kept until the program ends, so
 * references to its entries stay valid.
 */
#include "service/form_paths.h"

namespace service {

// Cuts after the last slash, then before the first dot.
std::string FormPath::storeName() const {
    std::string_view name = path.substr(path.rfind('/') + 1);
    return std::string(name.substr(0, name.find('.')));
}

const std::vector<FormPath>& formPaths() {
    static const std::vector<FormPath> paths = {
        {"/app/addComment.php", {"packge", "comment", "userid"}},
        {"/app/addJubao.php", {"packge", "comment", "userid", "contact"}},
        {"/app/accountUpdate.php", {"packge", "comment", "userid"}},
        {"/app/accountUpdateTsjb.php", {"packge", "comment", "userid", "contact"}},
        {"/app/delAccount.php", {"packge", "userid"}, true},
    };
    return paths;
}

}  // namespace service
