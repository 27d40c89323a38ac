#include "support/await_task.h"
#include "fixture_server.h"
#include "platform/app_error.h"
#include "net/http_client.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using Response = FixtureServer::Response;

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() { client.SetTimeout(3000); }

    // A request run to its end, as a caller that waits for it sees it.
    HttpClient::Answer Fetch(const QString& address, qint64 cap = HttpClient::kDefaultMaxBodyBytes) {
        return Await(client.Get(address, std::make_shared<RequestCancel>(), {.maxBodyBytes = cap}));
    }
    QByteArray Get(const QString& address, qint64 cap = HttpClient::kDefaultMaxBodyBytes) {
        return Fetch(address, cap).body;
    }
    void Post(const QString& address, qint64 cap = HttpClient::kDefaultMaxBodyBytes) {
        Await(client.Post(address, std::make_shared<RequestCancel>(), {.maxBodyBytes = cap}));
    }

    // The message of the AppError the call raises; empty if it raises none.
    template <typename F>
    static QString ErrorOf(F call) {
        return FailureOf(call).first;
    }
    // The sentence and how the request failed.
    template <typename F>
    static std::pair<QString, std::optional<HttpFailed::Kind>> FailureOf(F call) {
        try {
            call();
        } catch (const HttpFailed& e) {
            return {e.Message(), e.Why()};
        } catch (const AppError& e) {
            return {e.Message(), std::nullopt};
        }
        return {};
    }

    FixtureServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetSendsOurHeadersAndReturnsTheBody) {
    server.Route("/page?x=1", Response{.body = "<html>hello</html>"});
    const HttpClient::Answer answer = Fetch(server.Url("/page?x=1"));
    EXPECT_EQ(answer.body, "<html>hello</html>");
    EXPECT_FALSE(answer.skipped);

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
    const CancelToken token = std::make_shared<RequestCancel>();
    HttpClient::Request request;
    request.onRedirect = [&](const QString& target) -> QCoro::Task<> {
        seen << target;
        // The handler may use the client itself; the outer request goes on after it.
        QCoro::Task<HttpClient::Answer> side = client.Get(server.Url("/side"), token);
        const HttpClient::Answer answer = co_await side;
        seen << answer.body;
    };
    EXPECT_EQ(Await(client.Get(server.Url("/a"), token, request)).body, "final");
    EXPECT_EQ(seen, QStringList({server.Url("/b"), "side", server.Url("/c"), "side"}));
}

TEST_F(HttpClientTest, ABodyThatIsNotTextIsNotRead) {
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
        const HttpClient::Answer answer = Fetch(server.Url("/body"), 1024);
        EXPECT_EQ(answer.body, c.text ? QByteArray("page") : QByteArray());
        EXPECT_EQ(answer.skipped, !c.text);
    }
}

TEST_F(HttpClientTest, PostIsAnEmptyHttp10RequestAndFollowsItsRedirect) {
    server.Route("/swf/x", Response{.status = 302, .location = "/target"});
    server.Route("/target", Response{.body = "target"});
    QStringList seen;
    HttpClient::Request request;
    request.onRedirect = [&](const QString& target) -> QCoro::Task<> {
        seen << target;
        co_return;
    };
    Await(client.Post(server.Url("/swf/x"), std::make_shared<RequestCancel>(), request));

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
    const QByteArray big(4096, 'x');
    server.Route("/missing-page", Response{.status = 404});
    server.Route("/hang", Response{.hang = true});
    server.Route("/loop1", Response{.status = 302, .location = "/loop2"});
    server.Route("/loop2", Response{.status = 302, .location = "/loop1"});
    server.Route("/big", Response{.body = big});
    server.Route("/big-unsized", Response{.body = big, .omitLength = true});
    server.Route("/to-file", Response{.status = 302, .location = "file:///etc/passwd"});
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(FixtureServer::ClosedPort());
    server.Route("/gone", Response{.status = 410});
    server.Route("/forbidden", Response{.status = 403});
    server.Route("/busy", Response{.status = 503});
    using Kind = HttpFailed::Kind;
    struct Case {
        QString address;
        bool post;
        QString message;
        Kind kind;
    } cases[] = {
        {server.Url("/missing-page"), false, "The page " + server.Authority() + "/missing-page was not found (404).",
         Kind::NotFound},
        {server.Url("/missing-page"), true, "was not found (404).", Kind::NotFound},
        {server.Url("/gone"), false, "The page " + server.Authority() + "/gone was not found (410).", Kind::NotFound},
        {server.Url("/forbidden"), false,
         "The server " + server.Authority() + " refused access to the page " + server.Authority() + "/forbidden (403).",
         Kind::Status},
        {server.Url("/busy"), false, "failed to answer for the page " + server.Authority() + "/busy (503).",
         Kind::Status},
        {refused, false, QUrl(refused).authority() + " refused the connection.", Kind::Refused},
        {refused, true, "refused the connection.", Kind::Refused},
        {"http://no-such-host.invalid/", false, "No server named no-such-host.invalid could be found.",
         Kind::UnknownHost},
        {server.Url("/hang"), false, "did not answer within 0.3 seconds", Kind::TimedOut},
        {server.Url("/hang"), true, "did not answer within 0.3 seconds", Kind::TimedOut},
        {server.Url("/loop1"), false, "The page " + server.Authority() + "/loop1 redirects in a loop", Kind::RedirectLoop},
        {server.Url("/big"), false, "larger than 0.000977 MiB", Kind::TooLarge},
        {server.Url("/big-unsized"), false, "larger than", Kind::TooLarge},
        {server.Url("/big"), true, "larger than", Kind::TooLarge},
        {server.Url("/to-file"), false, "redirected to an address that cannot be fetched.", Kind::Other},
        {"ftp://127.0.0.1/x", false, "only http and https addresses can be fetched", Kind::Other},
        {"/tmp/clip.flv", false, "only http and https addresses can be fetched", Kind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.post ? "POST " : "GET ") + c.address.toStdString());
        QElapsedTimer clock;
        clock.start();
        const auto [message, kind] = FailureOf([&] { c.post ? Post(c.address, 1024) : void(Get(c.address, 1024)); });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(kind, c.kind);
        // Plain words: no toolkit text in the sentence.
        EXPECT_FALSE(message.contains("Error") || message.contains("Errno")) << message.toStdString();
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

// Gzip of `size` zeros, packed hard: about a thousandth of its size.
QByteArray GzipBomb(qint64 size) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    for (qint64 left = size; left >= 0; left -= zeros.size()) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = left > 0 ? uInt(std::min<qint64>(left, zeros.size())) : 0;
        const int flush = left > zeros.size() ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&z);
    return out;
}

TEST_F(HttpClientTest, AnAnswerBrokenAfterItsStatusIsAnError) {
    server.Route("/cut", Response{.body = QByteArray(1000, 'p'), .claimedLength = 100000});
    server.Route("/bomb", Response{.body = DeflateBomb(), .contentEncoding = "deflate"});
    server.Route("/garbled", Response{.body = "this is not deflate at all", .contentEncoding = "deflate"});
    server.Route("/packed", Response{.body = qCompress(QByteArray("<html>whole</html>")).mid(4),
                                     .contentEncoding = "deflate"});
    server.Route("/gzip-bomb", Response{.body = GzipBomb(256 * 1024 * 1024), .contentEncoding = "gzip"});
    server.Route("/bare-deflate", Response{.body = qCompress(QByteArray("<html>bare</html>")).mid(6).chopped(4),
                                           .contentEncoding = "deflate"});
    server.Route("/brotli", Response{.body = "whatever", .contentEncoding = "br"});
    const struct {
        const char* target;
        bool post;
        const char* message;
    } cases[] = {
        {"/cut", false, "was cut off."},
        {"/cut", true, "was cut off."},
        {"/bomb", false, "could not be unpacked."},
        {"/garbled", false, "could not be unpacked."},
        {"/gzip-bomb", false, "could not be unpacked."},
        {"/brotli", false, "could not be unpacked."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The bomb is stopped at the cap: far quicker than unpacking it whole.
        QElapsedTimer clock;
        clock.start();
        const QString message = ErrorOf([&] { c.post ? Post(server.Url(c.target)) : void(Get(server.Url(c.target))); });
        EXPECT_EQ(message, "The answer from " + server.Authority() + " " + c.message);
        EXPECT_LT(clock.elapsed(), 2000);
    }
    // A packed answer that unpacks well is the page, in both forms "deflate" comes in.
    EXPECT_EQ(Get(server.Url("/packed")), "<html>whole</html>");
    EXPECT_EQ(Get(server.Url("/bare-deflate")), "<html>bare</html>");
    EXPECT_EQ(server.Requests().back().headers.value("accept-encoding"), "gzip, deflate");
}

TEST_F(HttpClientTest, TheBodyCapBelongsToEachRequest) {
    server.Route("/slow", Response{.body = QByteArray(4096, 's'), .held = true});
    server.Route("/small", Response{.body = QByteArray(4096, 'm')});
    const CancelToken token = std::make_shared<RequestCancel>();
    // A request with a small cap waits while another one, with the default cap, runs.
    QCoro::Task<HttpClient::Answer> capped = client.Get(server.Url("/slow"), token, {.maxBodyBytes = 1024});
    EXPECT_EQ(Get(server.Url("/small")).size(), 4096);
    server.Release();
    EXPECT_TRUE(ErrorOf([&] { Await(capped); }).contains("larger than")) ;
}

TEST_F(HttpClientTest, ANewerRequestOfTheSameKindCallsTheRunningOneOff) {
    client.SetTimeout(10000);
    server.Route("/hang", Response{.hang = true});
    server.Route("/page", Response{.body = "newer"});
    for (bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        RequestSlot slot;
        QCoro::Task<> older = post ? client.Post(server.Url("/hang"), slot.Renew())
                                   : [](QCoro::Task<HttpClient::Answer> get) -> QCoro::Task<> { co_await get; }(
                                         client.Get(server.Url("/hang"), slot.Renew()));
        EXPECT_TRUE(client.Busy());
        // The older request ends at once when the newer one starts.
        const CancelToken newer = slot.Renew();
        EXPECT_TRUE(older.isReady());
        EXPECT_THROW(Await(older), RequestCanceled);
        EXPECT_EQ(Await(client.Get(server.Url("/page"), newer)).body, "newer");
        EXPECT_FALSE(client.Busy());
    }
}

TEST_F(HttpClientTest, RequestsEndWithTheirAskerOrTheClient) {
    server.Route("/hang", Response{.hang = true});
    QCoro::Task<HttpClient::Answer> request;
    {
        RequestSlot asker;
        request = client.Get(server.Url("/hang"), asker.Renew());
    }
    EXPECT_THROW(Await(request), RequestCanceled);

    auto gone = std::make_unique<HttpClient>();
    RequestSlot asker;
    request = gone->Get(server.Url("/hang"), asker.Renew());
    gone.reset();
    EXPECT_THROW(Await(request), RequestCanceled);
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
        const QString message = ErrorOf([&] { post ? Post(address) : void(Get(address)); });
        EXPECT_TRUE(message.contains("could not be verified")) << message.toStdString();
    }
}

}  // namespace
