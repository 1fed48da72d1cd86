#include "app/browser/history_url.h"

#include <gtest/gtest.h>

namespace tarrow {
namespace {

TEST(HistoryUrl, HostOfAnAddress) {
    struct Case {
        std::string url;
        std::optional<std::string_view> host;
    };
    std::vector<Case> cases = {
        {"https://www.Example.com/watch?v=1", "www.Example.com"},
        {"http://user:secret@example.com:8080/x", "example.com"},
        {"https://a@b@example.com/", "example.com"},
        {"https://example.com?q=1", "example.com"},
        {"https://example.com#top", "example.com"},
        {"https://example.com", "example.com"},
        {"https://[2001:db8::1]:443/", "[2001:db8::1]"},
        {"https://192.168.1.1/admin", "192.168.1.1"},
        {"file:///home/user/page.html", std::nullopt},
        {"data:text/html,<b>hi</b>", std::nullopt},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"https://user@:80/", std::nullopt},
        {"://example.com", std::nullopt},
        {"1http://example.com", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(urlHost(c.url), c.host) << c.url;
}

TEST(HistoryUrl, AsciiFormOfAHost) {
    struct Case {
        std::string host;
        std::optional<std::string> ascii;
    };
    std::vector<Case> cases = {
        {"Example.COM.", "Example.COM."},  // plain ASCII is left to the caller
        {"b\xc3\xbc"
         "cher.de",
         "xn--bcher-kva.de"},
        {"b%C3%BCcher.de", "xn--bcher-kva.de"},
        {"b%C3%BCcher.d%65", "xn--bcher-kva.de"},  // an escape at the very end
        {"bad%zzescape.com", std::nullopt},
        {"cut%4", std::nullopt},
        {"\xff\xfe.com", std::nullopt},  // not UTF-8
        {std::string(2000, 'a') + "\xc3\xbc.de", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(asciiHost(c.host), c.ascii) << c.host;
}

}  // namespace
}  // namespace tarrow
