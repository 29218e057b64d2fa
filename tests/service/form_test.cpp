#include "service/form.h"

#include <gtest/gtest.h>

namespace service {
namespace {

using Fields = std::vector<Field>;

TEST(FormDecoding, DecodesWhatTheFormSerialiserWrites) {
    struct Case {
        std::string body;
        Fields fields;
    } cases[] = {
        {"", {}},
        {"packge=com.veldor.plimo&userid=", {{"packge", "com.veldor.plimo"}, {"userid", ""}}},
        {"comment=a%26b%3Dc%2Bd%25e%0Af+g", {{"comment", "a&b=c+d%e\nf g"}}},
        {"comment=%E4%BD%A0%e5%a5%bd", {{"comment", "你好"}}},
        {"comment=你好", {{"comment", "你好"}}},  // raw UTF-8 is read as it stands
        {"a==b", {{"a", "=b"}}},
        {"comment=%EF%BF%BD", {{"comment", "\uFFFD"}}},
    };
    for (const Case& c : cases) {
        auto fields = decodeForm(c.body);
        ASSERT_TRUE(fields) << c.body;
        EXPECT_EQ(*fields, c.fields) << c.body;
    }
}

TEST(FormDecoding, RejectsMalformedBodies) {
    const char* bodies[] = {
        "comment=100%",       // "%" without digits
        "comment=%4",         // one digit
        "comment=%G1",        // not hex
        "comment",            // no "="
        "a=1&&b=2",           // empty pair
        "a=1&",               // trailing "&"
        "comment=%FF",        // not UTF-8
        "comment=%C0%AF",     // overlong
        "comment=%ED%A0%80",  // surrogate
        "comment=%E4%BD",     // cut short
        "comment=\xE4\xBD",   // raw and cut short
        "comm%FFent=x",       // the name is checked too
    };
    for (const char* body : bodies) EXPECT_FALSE(decodeForm(body)) << body;
}

}  // namespace
}  // namespace service
