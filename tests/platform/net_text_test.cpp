// Form encoding and host[:port] checking: the text rules of the network layer.
#include <gtest/gtest.h>

#include "platform/net/form_encoding.h"
#include "platform/net/host_port.h"

// Runs two text functions over tables of input and expected result. formUrlEncode keeps letters,
// digits and * - . _, turns a space into a plus and writes other bytes as a percent sign with two
// uppercase hex digits. isHostPort takes a name, an IPv4 address or a bracketed IPv6 address, with
// an optional port.
TEST(FormEncoding, FollowsTheFormSerializerByteForByte) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"azAZ09*-._", "azAZ09*-._"},
        {"a b", "a+b"},
        {"&=+%", "%26%3D%2B%25"},
        {"line\nbreak\r\t", "line%0Abreak%0D%09"},
        {"~!'()", "%7E%21%27%28%29"},  // kept by curl's and JavaScript's escapes, not here
        {"/?#[]@:;,$", "%2F%3F%23%5B%5D%40%3A%3B%2C%24"},
        {"中文", "%E4%B8%AD%E6%96%87"},
        {"😀", "%F0%9F%98%80"},
    };
    for (auto& c : cases) EXPECT_EQ(plat::formUrlEncode(c.in), c.out) << c.in;
    // The explicit length of 5 keeps the zero byte, where a plain literal would end after "a". The
    // last byte is not valid UTF-8 and is still encoded.
    EXPECT_EQ(plat::formUrlEncode(std::string("a\0b\x7f\xff", 5)), "a%00b%7F%FF");
}

TEST(HostPort, AcceptsWhatMayFollowHttpsAndNothingElse) {
    for (const char* ok : {"api.plimo.app", "127.0.0.1", "127.0.0.1:8443", "localhost:1",
                           "a-b.example:65535", "[::1]", "[::1]:8443", "x"})
        EXPECT_TRUE(plat::isHostPort(ok)) << ok;
    for (const char* bad : {"",          ":8443",       "host:", "host:0",    "host:65536",
                            "host:84a3", "host:123456", "-host", "host-",     "a..b",
                            ".a",        "a.",          "ho st", "host/path", "https://host",
                            "user@host", "host:80:80",  "[::1",  "[zz::1]",   "[]:80",
                            "a_b"})
        EXPECT_FALSE(plat::isHostPort(bad)) << bad;
}
