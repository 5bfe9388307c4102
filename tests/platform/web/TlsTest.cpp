#include <chrono>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "platform/core/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/web/HttpClient.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using namespace std::chrono_literals;
using WebTest::TestCertificates;

/// An HTTPS listener on 127.0.0.1 serving `cert`.
std::unique_ptr<HttpListener> StartTls(const std::filesystem::path& cert, const std::filesystem::path& key) {
    HttpListenerOptions options;
    options.certificateFile = cert.string();
    options.privateKeyFile = key.string();
    // Port 0 lets the system pick a free port, so the three listeners can run side by side; Url
    // reads the chosen one from Port().
    return WebTest::StartListener(
        [](const std::shared_ptr<HttpListenerContext>& context) {
            // The body tells how the server saw the connection, so "secure" shows that the request
            // really came over TLS.
            context->Response().Write(context->Request().IsSecureConnection() ? "secure" : "plain");
        },
        options, "https://127.0.0.1:0/");
}

// Result() gives the body or rethrows the failure of the request. Other exception types are not
// caught here and fail the test.
std::string Outcome(const Task<std::string>& task) {
    if (!task.WaitFor(5s))
        return "hung";
    try {
        return task.Result();
    } catch (const HttpRequestError& error) {
        return error.kind() == HttpErrorKind::Connection ? "connection error" : "other error";
    }
}

class TlsTest : public ::testing::Test {
protected:
    // Must stay above the listeners: members are initialised in declaration order, and each
    // listener takes its paths from here.
    const TestCertificates& certs_ = TestCertificates::Get();
    std::unique_ptr<HttpListener> localhost_ = StartTls(certs_.serverCert, certs_.serverKey);
    std::unique_ptr<HttpListener> otherHost_ = StartTls(certs_.otherHostCert, certs_.otherHostKey);
    std::unique_ptr<HttpListener> selfSigned_ = StartTls(certs_.selfSignedCert, certs_.selfSignedKey);
    // The host is a parameter because the certificate is checked against the name in the URL, and
    // one listener can be reached as localhost or 127.0.0.1.
    static std::string Url(const HttpListener& listener, const char* host) {
        return std::string("https://") + host + ":" + std::to_string(listener.Port()) + "/";
    }
};

TEST_F(TlsTest, ClientTrustsOnlyWhatItWasGivenAndChecksTheHostName) {
    HttpClient trusting;
    trusting.SetCaFile(certs_.caFile.string());
    HttpClient plain;
    EXPECT_EQ(Outcome(trusting.GetStringAsync(Url(*localhost_, "127.0.0.1"))), "secure");
    EXPECT_EQ(Outcome(trusting.GetStringAsync(Url(*localhost_, "localhost"))), "secure");
    EXPECT_EQ(Outcome(plain.GetStringAsync(Url(*localhost_, "127.0.0.1"))), "connection error")
        << "without the test CA the certificate is not trusted";
    EXPECT_EQ(Outcome(trusting.GetStringAsync(Url(*otherHost_, "127.0.0.1"))), "connection error")
        << "a trusted certificate for another host name is refused";
    EXPECT_EQ(Outcome(trusting.GetStringAsync(Url(*selfSigned_, "localhost"))), "connection error")
        << "a self-signed certificate is refused even with the right name";

    HttpClient missingCa;
    missingCa.SetCaFile("/no/such/ca.pem");
    Task<std::string> missing = missingCa.GetStringAsync(Url(*localhost_, "127.0.0.1"));
    ASSERT_TRUE(missing.WaitFor(5s));
    try {
        missing.Result();
        ADD_FAILURE() << "a missing CA file must fail the request";
    } catch (const HttpRequestError& error) {
        // The path in the message shows that the CA file caused the failure, not a refused
        // certificate.
        EXPECT_NE(std::string(error.what()).find("/no/such/ca.pem"), std::string::npos);
    }
}

TEST_F(TlsTest, WebRequestUsesItsOwnCaFileOrTheSetting) {
    Runtime runtime;
    HeadlessHost host{runtime, 0.1};
    // Runs frames until the request is done, for at most 5000 rounds of at least 1 ms. A request
    // that never finishes then fails the comparison instead of hanging the test.
    const auto run = [&](WebRequest& request) {
        request.SendWebRequest();
        for (int i = 0; i < 5000 && !request.isDone(); ++i) {
            host.RunFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        return request.result();
    };
    WebRequest withCa = WebRequest::Get(Url(*localhost_, "localhost"));
    withCa.SetCaFile(certs_.caFile.string());
    EXPECT_EQ(run(withCa), WebRequestResult::Success) << withCa.error();
    EXPECT_EQ(withCa.downloadHandler().text(), "secure");

    // Has to run before the setting below is filled, so that this request has no CA from either
    // source.
    WebRequest without = WebRequest::Get(Url(*localhost_, "localhost"));
    EXPECT_EQ(run(without), WebRequestResult::ConnectionError);

    Settings::Define({"tls.ca_file", "", "", "extra trusted CAs", "", false});
    ASSERT_TRUE(Settings::Set("tls.ca_file", certs_.caFile.string(), SettingSource::CommandLine));
    WebRequest fromSetting = WebRequest::Get(Url(*localhost_, "127.0.0.1"));
    // The CA from the setting does not relax the name check: this certificate has the same issuer
    // but names only other.example.
    WebRequest wrongHost = WebRequest::Get(Url(*otherHost_, "127.0.0.1"));
    EXPECT_EQ(run(fromSetting), WebRequestResult::Success) << fromSetting.error();
    EXPECT_EQ(run(wrongHost), WebRequestResult::ConnectionError);
    // Settings are reached through static calls and outlive this test, so the CA path is cleared
    // for the tests that follow.
    Settings::ResetValues();
}

TEST_F(TlsTest, PlainHttpToATlsPortIsCutOffAndBadCertificatesStopStart) {
    HttpClient client;
    // Either kind of error will do, since it depends on how the connection is cut; a body or
    // "hung" would fail.
    const std::string plain =
        Outcome(client.GetStringAsync("http://127.0.0.1:" + std::to_string(localhost_->Port()) + "/"));
    EXPECT_TRUE(plain == "connection error" || plain == "other error") << plain;
    // Starts after the plain HTTP call, so the count at the end is about the listener that cannot
    // start.
    ScopedLogCapture log;
    HttpListenerOptions options;
    options.certificateFile = "/no/such/cert.pem";
    options.privateKeyFile = certs_.serverKey.string();
    HttpListener broken(options);
    broken.AddPrefix("https://127.0.0.1:0/");
    broken.SetHandler([](const std::shared_ptr<HttpListenerContext>&) {});
    EXPECT_FALSE(broken.Start());
    EXPECT_EQ(log.Sink().Texts(LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Engine
