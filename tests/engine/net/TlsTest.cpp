// https and wss against loopback TLS servers whose certificates are made here: a trusted
// certificate for the right name opens, an untrusted one or one for another name does not.

#include "engine/net/HttpClient.h"
#include "engine/net/WebSocketClient.h"

#include "tests/engine/net/LoopbackListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <optional>

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using test::LoopbackListener;
using test::PumpUntil;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Both halves are PEM text. The server loads the pair, while a client is given CertificatePem
// alone as the authority to trust.
struct TestCertificate {
    std::string CertificatePem;
    std::string KeyPem;
};

// Takes ownership of the memory BIO. BIO_get_mem_data only lends a pointer into the BIO's own
// buffer, so the text is copied out before BIO_free releases it.
std::string ReadBio(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, std::size_t(size));
    BIO_free(bio);
    return text;
}

// A self-signed certificate for the subject alternative names given ("DNS:localhost,IP:127.0.0.1").
TestCertificate MakeCertificate(const char* names)
{
    // Each call makes a fresh key, so the suite's two certificates do not vouch for one another
    // although they carry the same subject.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The field counts from zero: 2 means X.509 version 3, which the extensions added below
    // require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Both offsets are seconds from now. The certificate became valid an hour ago, so it cannot be
    // "not yet valid" on first use, and it lasts 24 * 3600 = 86400 seconds.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("loopback test"), -1, -1, 0);
    // Issuer equals subject and the signature is made with the certificate's own key, so a client
    // can trust it only by holding this very certificate.
    X509_set_issuer_name(certificate, subject);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    // Host verification compares against the alternative names, and CA:TRUE lets the certificate
    // act as its own trust anchor. Both extensions must be in place before X509_sign, whose
    // signature covers them. X509_add_ext stores a copy, hence the free in each round.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, names}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());

    BIO* certificateBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return {ReadBio(certificateBio), ReadBio(keyBio)};
}

// One TLS server that speaks HTTP ("/ok") or WebSocket echo ("/ws"), and notes the SNI names.
class TestTlsServer {
public:
    // The connection threads all share _context. A client can learn the port only through Url(),
    // so it connects after the certificate and key have been loaded here.
    explicit TestTlsServer(const TestCertificate& certificate)
        : _context(ssl::context::tls_server)
        , _listener([this](int fd) { Serve(fd); })
    {
        _context.use_certificate_chain(asio::buffer(certificate.CertificatePem));
        _context.use_private_key(asio::buffer(certificate.KeyPem), ssl::context::pem);
    }

    std::string Url(const char* scheme, const char* host, const char* path) const
    {
        return std::string(scheme) + "://" + host + ":" + std::to_string(_listener.Port()) + path;
    }
    std::vector<std::string> ServerNames()
    {
        std::lock_guard lock(_mutex);
        return _serverNames;
    }

private:
    void Serve(int fd)
    {
        // Nothing runs this io_context: every operation below is synchronous and blocks the
        // connection's own thread.
        asio::io_context io;
        ssl::stream<tcp::socket> stream(io, _context);
        boost::system::error_code ec;
        // The listener closes fd once the handler returns, and the stream closes whatever it was
        // assigned, so the stream gets its own duplicate. Both descriptors refer to the same
        // connection, which is why the listener's shutdown() on fd still unblocks a read here.
        stream.next_layer().assign(tcp::v4(), ::dup(fd), ec);
        // A client that refuses the certificate makes the handshake fail, so the name it asked for
        // is not recorded.
        stream.handshake(ssl::stream_base::server, ec);
        if (ec)
            return;
        const char* name = SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name);
        {
            // The name is noted before any reply goes out, so a test that has received its answer
            // can read the list without waiting. A client that sent no SNI adds an empty entry.
            std::lock_guard lock(_mutex);
            _serverNames.push_back(name ? name : "");
        }
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(stream, buffer, request, ec);
        if (ec)
            return;
        if (request.target() == "/ok") {
            http::response<http::string_body> response{http::status::ok, request.version()};
            response.body() = "secure hello";
            // One request per connection: the response announces the close, and the TLS shutdown
            // then marks a proper end of the stream rather than a truncated one.
            response.keep_alive(false);
            response.prepare_payload();
            http::write(stream, response, ec);
            stream.shutdown(ec);
            return;
        }
        // The WebSocket layer borrows the TLS stream, which must outlive it. The upgrade request
        // has already been read from the stream, so accept() is handed the parsed request instead
        // of reading one itself.
        websocket::stream<ssl::stream<tcp::socket>&> ws(stream);
        ws.accept(request, ec);
        while (!ec) {
            beast::flat_buffer message;
            ws.read(message, ec);
            if (!ec)
                ws.write(message.data(), ec);
        }
    }

    ssl::context _context;
    std::mutex _mutex;
    std::vector<std::string> _serverNames;
    LoopbackListener _listener; // last: its threads use the members above
};

class TlsTest : public ::testing::Test {
protected:
    // Made once for the whole suite, as the tests only read the certificates.
    static void SetUpTestSuite()
    {
        good = new TestCertificate(MakeCertificate("DNS:localhost,IP:127.0.0.1"));
        otherName = new TestCertificate(MakeCertificate("DNS:elsewhere.example"));
    }
    static void TearDownTestSuite()
    {
        delete good;
        delete otherName;
    }

    // Runs one GET to completion. The callback fires while PumpUntil polls the client. If no
    // response arrives within the limit, the expectation fails and a default response is returned,
    // so the caller's checks still have something to compare.
    static HttpResponse Fetch(const std::string& url, const std::string& trusted)
    {
        HttpClient client({trusted});
        std::optional<HttpResponse> response;
        client.Get(url, [&](HttpRequestId, HttpResponse&& r) { response = std::move(r); });
        EXPECT_TRUE(PumpUntil(client, [&] { return response.has_value(); }));
        return response.value_or(HttpResponse{});
    }

    // Answers the callback lines of one wss connection that sends "ping me" once open.
    static std::vector<std::string> Exchange(const std::string& url, const std::string& trusted)
    {
        WebSocketOptions options;
        // Shorter than PumpUntil's default of five seconds, so a stalled connection ends through
        // the client's own time-out before the pump gives up.
        options.ConnectTimeout = 3s;
        options.TrustedCaPem = trusted;
        WebSocketClient client(url, options);
        std::vector<std::string> lines;
        bool done = false;
        client.OnOpen = [&] {
            lines.push_back("open");
            client.Send("ping me");
        };
        client.OnMessage = [&](std::string_view text) {
            lines.push_back("message " + std::string(text));
            client.Close();
        };
        client.OnError = [&](const WebSocketError& error) { lines.push_back(std::string("error ") + ToString(error.Code)); };
        // The close only ends the pump and adds no line, so a refused handshake yields exactly one
        // entry, "error TlsFailed".
        client.OnClose = [&](int, std::string_view) { done = true; };
        client.Connect();
        EXPECT_TRUE(PumpUntil(client, [&] { return done; }));
        return lines;
    }

    static inline TestCertificate* good = nullptr;
    static inline TestCertificate* otherName = nullptr;
};

TEST_F(TlsTest, HttpsVerifiesThePeer)
{
    TestTlsServer server(*good);
    // The certificate lists a DNS name and an IP address, which are separate kinds of alternative
    // name, so both ways of matching are exercised.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const HttpResponse response = Fetch(server.Url("https", host, "/ok"), good->CertificatePem);
        EXPECT_EQ(response.Error, HttpError::None) << host << ": " << response.ErrorMessage;
        EXPECT_EQ(response.Body, "secure hello") << host;
    }
    // The system store does not know the test's certificate.
    EXPECT_EQ(Fetch(server.Url("https", "localhost", "/ok"), "").Error, HttpError::TlsFailed);
    EXPECT_EQ(server.ServerNames().front(), "localhost");

    TestTlsServer wrongName(*otherName);
    // The certificate itself is trusted here but names only elsewhere.example, so the failure
    // comes from the name check alone.
    const HttpResponse response = Fetch(wrongName.Url("https", "localhost", "/ok"), otherName->CertificatePem);
    EXPECT_EQ(response.Error, HttpError::TlsFailed) << response.ErrorMessage;
}

TEST_F(TlsTest, WssVerifiesThePeerAndSendsTheServerName)
{
    TestTlsServer server(*good);
    const std::vector<std::string> opened{"open", "message ping me"};
    // The server treats any path other than "/ok" as an upgrade, whatever the query. The two
    // exchanges run in this order because the SNI list below is compared in order.
    EXPECT_EQ(Exchange(server.Url("wss", "localhost", "/ws?access_key=k&vsn=1.0.0"), good->CertificatePem), opened);
    EXPECT_EQ(Exchange(server.Url("wss", "127.0.0.1", "/ws"), good->CertificatePem), opened);
    // SNI carries the host name and never an address literal.
    EXPECT_EQ(server.ServerNames(), (std::vector<std::string>{"localhost", ""}));

    EXPECT_EQ(Exchange(server.Url("wss", "localhost", "/ws"), ""), std::vector<std::string>{"error TlsFailed"});

    TestTlsServer wrongName(*otherName);
    EXPECT_EQ(Exchange(wrongName.Url("wss", "localhost", "/ws"), otherName->CertificatePem),
              std::vector<std::string>{"error TlsFailed"});
    // An address must be matched by an IP entry, and this certificate has only a DNS one.
    EXPECT_EQ(Exchange(wrongName.Url("wss", "127.0.0.1", "/ws"), otherName->CertificatePem),
              std::vector<std::string>{"error TlsFailed"});
}

} // namespace
} // namespace engine::net
