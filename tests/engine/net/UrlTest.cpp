/*
 * Pins down how addresses are split, refused, classified and masked for display. ParseUrl yields
 * either all the parts a connection needs or nothing, so callers have one result to test.
 * IsLoopbackHost and RedactUrl work on plain text and need no parsed address first.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace engine::net {
namespace {

// Scheme and host are lowered, while the target keeps its percent escapes and loses only the
// fragment.
TEST(Url, ParsesPartsAndKeepsTheQueryExactly)
{
    auto url = ParseUrl("WSS://Game.Example.com:8443/socket/websocket?access_key=a%2Bb%3D&vsn=1.0.0#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->Scheme, "wss");
    EXPECT_EQ(url->Host, "game.example.com");
    EXPECT_EQ(url->Port, 8443);
    EXPECT_EQ(url->Target, "/socket/websocket?access_key=a%2Bb%3D&vsn=1.0.0");
    EXPECT_EQ(url->HostHeader(), "game.example.com:8443");
    EXPECT_TRUE(url->IsSecure());
    EXPECT_FALSE(url->HostIsIpLiteral);

    // Brackets are stripped from Host and put back in HostHeader(). A query without a path gets
    // "/" in front.
    url = ParseUrl("ws://[::1]:9000?x=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->Host, "::1");
    EXPECT_EQ(url->Target, "/?x=1");
    EXPECT_EQ(url->HostHeader(), "[::1]:9000");
    EXPECT_TRUE(url->HostIsIpLiteral);

    // The default port is filled in but left out of HostHeader().
    url = ParseUrl("ws://127.0.0.1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->Port, 80);
    EXPECT_EQ(url->Target, "/");
    EXPECT_EQ(url->HostHeader(), "127.0.0.1");
}

TEST(Url, RefusesUnusableAddresses)
{
    // Ports must lie in 1 to 65535. Spaces and line breaks are refused because they would break up
    // the request line.
    for (const char* text : {
             "", "game.example.com/x", "://host/", "ws:///path", "ws://host:0/", "ws://host:65536/",
             "ws://host:12a/", "ws://user:pw@host/", "ws://host/a b", "ws://host/a\r\nX-Evil: 1",
             "ws://[::1/", "ws://[zz]/", "ftp://host/", "ws://host:/",
         })
        EXPECT_FALSE(ParseUrl(text)) << text;
}

TEST(Url, LoopbackHosts)
{
    struct Case {
        const char* Host;
        bool Loopback;
    };
    for (const Case& c : {
             Case{"localhost", true}, {"LocalHost.", true}, {"127.0.0.1", true}, {"127.255.1.2", true},
             {"::1", true}, {"[::1]", true}, {"::ffff:127.0.0.1", true},
             {"128.0.0.1", false}, {"10.0.0.1", false}, {"0.0.0.0", false}, {"::", false},
             {"localhost.example.com", false}, {"127.0.0.1.example.com", false}, {"example.com", false}, {"", false},
         })
        EXPECT_EQ(IsLoopbackHost(c.Host), c.Loopback) << c.Host;
}

TEST(Url, RedactsQueryValuesFragmentAndPassword)
{
    struct Case {
        const char* In;
        const char* Out;
    };
    // An empty value stays as it is, while a parameter without "=" is masked whole, since it may
    // itself be the value. Text that is no valid address is masked too.
    for (const Case& c : {
             Case{"wss://h/websocket?access_key=s3cr3t&vsn=1.0.0", "wss://h/websocket?access_key=***&vsn=***"},
             {"https://h/p", "https://h/p"},
             {"https://h/p?", "https://h/p?"},
             {"https://h/p?token", "https://h/p?***"},
             {"https://h/p?a=&b=2#secret", "https://h/p?a=&b=***#***"},
             {"https://me:pass@h/p?k=v", "https://me:***@h/p?k=***"},
             {"https://me@h/p", "https://me@h/p"},
             {"not a url ?key=value", "not a url ?key=***"},
         })
        EXPECT_EQ(RedactUrl(c.In), c.Out) << c.In;
}

} // namespace
} // namespace engine::net
