#include "fixture_server.h"
#include "platform/app_error.h"
#include "platform/http_client.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() { client.SetTimeout(3000); }

    // The message of the AppError the call raises; empty if it raises none.
    template <typename F>
    static QString ErrorOf(F call) {
        try {
            call();
        } catch (const AppError& e) {
            return e.Message();
        }
        return {};
    }

    FixtureServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetSendsOurHeadersAndReturnsTheBody) {
    server.Route("/page?x=1", Response{.body = "<html>hello</html>"});
    EXPECT_EQ(client.Get(server.Url("/page?x=1")), "<html>hello</html>");
    EXPECT_FALSE(client.LastBodySkipped());

    ASSERT_EQ(server.Requests().size(), 1u);
    const auto& r = server.Requests()[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/page?x=1");
    EXPECT_EQ(r.headers.value("accept"), "text/html, */*");
    EXPECT_EQ(r.headers.value("user-agent"), "Mozilla/3.0Mozilla/4.0 (compatible; MSIE 6.0; MSN 2.5; Windows 98)");
    EXPECT_TRUE(client.Connected());
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
}

TEST_F(HttpClientTest, EachRedirectIsAnnouncedThenFollowed) {
    server.Route("/a", Response{.status = 302, .location = "/b"});
    server.Route("/b", Response{.status = 301, .location = server.Url("/c").toUtf8()});
    server.Route("/c", Response{.body = "final"});
    server.Route("/side", Response{.body = "side"});
    QStringList seen;
    client.OnRedirect = [&](const QString& target) {
        seen << target + " | " + client.ResponseLocation();
        // The handler may use the client itself; the outer request goes on after it.
        EXPECT_EQ(client.Get(server.Url("/side")), "side");
    };
    EXPECT_EQ(client.Get(server.Url("/a")), "final");
    EXPECT_EQ(seen, QStringList({server.Url("/b") + " | " + server.Url("/b"),
                                 server.Url("/c") + " | " + server.Url("/c")}));
    EXPECT_TRUE(client.ResponseLocation().isEmpty());
}

TEST_F(HttpClientTest, ABodyThatIsNotTextIsNotRead) {
    client.SetMaxBodyBytes(1024);
    const QByteArray big(64 * 1024, 'v');
    struct Case {
        const char* type;
        bool text;
    } cases[] = {{"video/x-flv", false}, {"audio/mpeg", false}, {"application/octet-stream", false},
                 {"image/png", false},   {"text/html; charset=utf-8", true}, {"application/xml", true},
                 {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        server.Route("/body", Response{.contentType = c.type, .body = c.text ? "page" : big});
        EXPECT_EQ(client.Get(server.Url("/body")), c.text ? QByteArray("page") : QByteArray());
        EXPECT_EQ(client.LastBodySkipped(), !c.text);
    }
}

TEST_F(HttpClientTest, PostIsAnEmptyHttp10RequestAndFollowsItsRedirect) {
    server.Route("/swf/x", Response{.status = 302, .location = "/target"});
    server.Route("/target", Response{.body = "target"});
    QStringList seen;
    client.OnRedirect = [&](const QString& target) { seen << target; };
    client.Post(server.Url("/swf/x"));

    EXPECT_EQ(seen, QStringList({server.Url("/target")}));
    ASSERT_EQ(server.Requests().size(), 2u);
    const auto& post = server.Requests()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.version, "HTTP/1.0");
    EXPECT_EQ(post.headers.value("content-length"), "0");
    EXPECT_EQ(post.headers.value("user-agent"), HttpClient::kUserAgent);
    EXPECT_EQ(post.headers.value("accept"), HttpClient::kAccept);
    EXPECT_TRUE(post.body.isEmpty());
    // Only that request speaks HTTP/1.0.
    EXPECT_EQ(server.Requests()[1].method, "GET");
    EXPECT_EQ(server.Requests()[1].version, "HTTP/1.1");
}

TEST_F(HttpClientTest, FailuresRaiseAClearMessage) {
    client.SetTimeout(300);
    client.SetMaxBodyBytes(1024);
    const QByteArray big(4096, 'x');
    server.Route("/missing-page", Response{.status = 404});
    server.Route("/hang", Response{.hang = true});
    server.Route("/loop1", Response{.status = 302, .location = "/loop2"});
    server.Route("/loop2", Response{.status = 302, .location = "/loop1"});
    server.Route("/big", Response{.body = big});
    server.Route("/big-unsized", Response{.body = big, .omitLength = true});
    server.Route("/to-file", Response{.status = 302, .location = "file:///etc/passwd"});
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(FixtureServer::ClosedPort());
    struct Case {
        QString address;
        bool post;
        QString message;
    } cases[] = {
        {server.Url("/missing-page"), false, "The server " + server.Authority() + " answered 404 Not Found for"},
        {server.Url("/missing-page"), true, "answered 404 Not Found"},
        {refused, false, "the connection was refused"},
        {refused, true, "the connection was refused"},
        {server.Url("/hang"), false, "did not answer within 0.3 seconds"},
        {server.Url("/hang"), true, "did not answer within 0.3 seconds"},
        {server.Url("/loop1"), false, "Too many redirects"},
        {server.Url("/big"), false, "larger than 0.000977 MiB"},
        {server.Url("/big-unsized"), false, "larger than"},
        {server.Url("/big"), true, "larger than"},
        {server.Url("/to-file"), false, "redirected to an address that cannot be fetched"},
        {"ftp://127.0.0.1/x", false, "only http and https addresses can be fetched"},
        {"/tmp/clip.flv", false, "only http and https addresses can be fetched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.post ? "POST " : "GET ") + c.address.toStdString());
        QElapsedTimer clock;
        clock.start();
        const QString message = ErrorOf([&] { c.post ? client.Post(c.address) : void(client.Get(c.address)); });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_LT(clock.elapsed(), 2000);
    }
    // Nothing was ever read from a file.
    for (const auto& r : server.Requests()) EXPECT_NE(r.target, "/etc/passwd");
}

// A zlib stream (what "Content-Encoding: deflate" carries) of many zeros: a few
// KiB that unpack to 40 MiB.
QByteArray DeflateBomb() {
    const QByteArray packed = qCompress(QByteArray(40 * 1024 * 1024, '\0'), 9);
    return packed.mid(4);  // qCompress puts the unpacked size in front
}

TEST_F(HttpClientTest, AnAnswerBrokenAfterItsStatusIsAnError) {
    client.SetMaxBodyBytes(64 * 1024 * 1024);
    server.Route("/cut", Response{.body = QByteArray(1000, 'p'), .claimedLength = 100000});
    server.Route("/bomb", Response{.body = DeflateBomb(), .contentEncoding = "deflate"});
    server.Route("/garbled", Response{.body = "this is not deflate at all", .contentEncoding = "deflate"});
    server.Route("/packed", Response{.body = qCompress(QByteArray("<html>whole</html>")).mid(4),
                                     .contentEncoding = "deflate"});
    const struct {
        const char* target;
        bool post;
        const char* message;
    } cases[] = {
        {"/cut", false, "was cut off."},
        {"/cut", true, "was cut off."},
        {"/bomb", false, "could not be unpacked."},
        {"/garbled", false, "could not be unpacked."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QString message = ErrorOf([&] { c.post ? client.Post(server.Url(c.target)) : void(client.Get(server.Url(c.target))); });
        EXPECT_EQ(message, "The answer from " + server.Authority() + " " + c.message);
    }
    // A packed answer that unpacks well is the page.
    EXPECT_EQ(client.Get(server.Url("/packed")), "<html>whole</html>");
}

TEST_F(HttpClientTest, CancelActiveCallsTheRunningRequestOff) {
    client.SetTimeout(10000);
    server.Route("/hang", Response{.hang = true});
    QTimer::singleShot(50, [&] { client.CancelActive(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(client.Get(server.Url("/hang")), RequestCanceled);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(client.Busy());
}

// A self-signed certificate for 127.0.0.1 that nothing trusts.
const char kUntrustedKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgb879X2k4ZBBHW6Fc\n"
    "iPm+x83+PeEurz3CTF+V+xKhKXehRANCAAT15Jz1roPqJAqXWQwE8h2xHxAz3b/v\n"
    "Vbp0wV1LOqSpsGRYFgNcxvIy4MIlJKQXAd9XsCIlYaU8Ge9KAjiJkV/Q\n"
    "-----END PRIVATE KEY-----\n";
const char kUntrustedCert[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBkDCCATagAwIBAgIUc0NMLDEstsYDES7Wu5RcJkl+AhwwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTAyMjYzOVoYDzIxMjYxMTIx\n"
    "MDIyNjM5WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAAT15Jz1roPqJAqXWQwE8h2xHxAz3b/vVbp0wV1LOqSpsGRYFgNcxvIy\n"
    "4MIlJKQXAd9XsCIlYaU8Ge9KAjiJkV/Qo2QwYjAdBgNVHQ4EFgQU+84Ke+lGcMwG\n"
    "KHN7NbRMuvs59V0wHwYDVR0jBBgwFoAU+84Ke+lGcMwGKHN7NbRMuvs59V0wDwYD\n"
    "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC\n"
    "IQDB6Ckxe7y/i2S5MNcwet3dgZ/Zc3BkVP0XmQFXHzyrwgIgIuJlg5W+qIcWxD5h\n"
    "FbJFbea2hAXkdS8wRTU4HqTmKFc=\n"
    "-----END CERTIFICATE-----\n";

TEST_F(HttpClientTest, AnUntrustedCertificateIsRefused) {
    ASSERT_TRUE(QSslSocket::supportsSsl());
    QSslServer tls;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPrivateKey(QSslKey(QByteArray(kUntrustedKey), QSsl::Ec));
    config.setLocalCertificate(QSslCertificate(QByteArray(kUntrustedCert)));
    tls.setSslConfiguration(config);
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("https://127.0.0.1:%1/").arg(tls.serverPort());
    for (bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        const QString message = ErrorOf([&] { post ? client.Post(address) : void(client.Get(address)); });
        EXPECT_TRUE(message.contains("could not be verified")) << message.toStdString();
    }
}

}  // namespace
