/*
 * Runs a TLS server on the loopback address that answers in the XML format of the callbook service
 * chosen at construction, reading only the request line and its query. A request that carries a
 * user name is a log-in, and with the right account it adds a numbered session key; any other
 * request is a look-up that needs a known key and a station added with addStation. respond()
 * applies the chosen Trouble to the finished answer before send() writes it and closes the
 * connection. The counters, the last password and the send time let tests check what the client
 * did.
 */
#pragma once

// A local HTTPS server that plays HamQTH's XML callbook or QRZ.com's XML data service, with a
// self-signed certificate that only the tests trust. It answers as the services' documentation
// describes: a log-in gives a session key, a look-up with a valid key gives the station or an
// error; and it can be told to answer wrongly (slowly, broken, too big, redirected).

#include "callbook/Client.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>

namespace fixture {

// Reads a file from the folder named by KRINGBAAS_TEST_DATA; a missing file ends the test run
// through qFatal instead of returning empty bytes.
inline QByteArray testDataFile(const char *name) {
    QFile file(QStringLiteral(KRINGBAAS_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("test data %s missing", name);
    }
    return file.readAll();
}

// The certificate of the test server, for Endpoints::extraTrustedPem.
inline QByteArray testServerCertificate() {
    return testDataFile("callbook-server.crt");
}

class CallbookServer : public QObject {
public:
    struct Station {
        QString name;
        QString qth;
        QString grid;
        QString country;
    };

    // What the server does with the next requests.
    // HugeUnannounced: the same as Huge without a Content-Length (the answer ends when the
    // connection closes), so that only what arrives can tell.
    enum class Trouble {
        None,
        Slow,
        Broken,
        Huge,
        HugeUnannounced,
        RedirectToHttp,
        RedirectToHttps,
        NonSubscriber
    };

    explicit CallbookServer(callbook::Service service) : service_(service) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(testServerCertificate()));
        config.setPrivateKey(QSslKey(testDataFile("callbook-server.key"), QSsl::Rsa));
        // VerifyNone means the server asks the client for no certificate of its own.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(config);
        // Every pending connection is taken each time the signal fires, since several may be
        // waiting at once.
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                serve(socket);
            }
        });
        // Port 0 lets the system pick a free port, which endpoints() reads back through
        // serverPort().
        if (!server_.listen(QHostAddress::LocalHost, 0)) {
            qFatal("the test callbook cannot listen");
        }
    }

    callbook::Endpoints endpoints(int timeoutMs = 3000) const {
        callbook::Endpoints endpoints;
        // Both services point at the same base URL, so the client reaches this server whichever
        // service it uses; the certificate goes along so the client accepts it.
        const QUrl base(QStringLiteral("https://127.0.0.1:%1/xml/").arg(server_.serverPort()));
        endpoints.hamQth = base;
        endpoints.qrz = base;
        endpoints.extraTrustedPem = testServerCertificate();
        endpoints.timeoutMs = timeoutMs;
        return endpoints;
    }

    // Adding a station under a call that is already there replaces the earlier station.
    void addStation(const QString &call, const Station &station) { stations_[call] = station; }
    void setAccount(const QString &user, const QString &password) {
        user_ = user;
        password_ = password;
    }
    // The sessions given so far expire: the next look-up with one is told so.
    void expireSessions() { sessions_.clear(); }
    // What goes wrong: with every answer, or only with the look-ups' (the log-in answers well).
    void setTrouble(Trouble trouble, bool lookUpsOnly = false) {
        trouble_ = trouble;
        lookUpsOnly_ = lookUpsOnly;
    }
    // Every answer comes this much later (within the client's limit).
    void setDelay(int ms) { delayMs_ = ms; }

    int logIns() const { return logIns_; }
    int lookUps() const { return lookUps_; }
    // When the last answer was written to its connection.
    std::chrono::steady_clock::time_point lastSent() const { return lastSent_; }
    // The password of the last log-in as the server read it.
    const QString &lastPassword() const { return lastPassword_; }

private:
    void serve(QTcpSocket *socket) {
        // Each connection gets its own buffer, shared into the lambda, so partial reads pile up
        // until the header block ends with a blank line.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            // Only the request line is used: in "GET /xml/?u=a&p=b HTTP/1.1" the second word,
            // /xml/?u=a&p=b, is the target, and the headers are ignored.
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QUrl url(QString::fromLatin1(requestLine.value(1)));
            // The query stays fully encoded here and is decoded item by item in value().
            respond(socket, QUrlQuery(url.query(QUrl::FullyEncoded)));
        });
    }

    void respond(QTcpSocket *socket, const QUrlQuery &query) {
        int status = 200;
        QByteArray extraHeaders;
        // Log-in parameter names of both services count, so lookUpsOnly_ spares a log-in whichever
        // service is running.
        const bool logIn = query.hasQueryItem(QStringLiteral("u")) ||
                           query.hasQueryItem(QStringLiteral("username"));
        // The answer is built before any trouble is applied, so counters and sessions change even
        // when the reply is later broken or held back.
        QByteArray body = answer(query);
        switch (logIn && lookUpsOnly_ ? Trouble::None : trouble_) {
            case Trouble::Slow: {
                // Answered after the client's limit; the client has given up by then.
                QTimer::singleShot(1500, socket,
                                   [this, socket, body] { send(socket, 200, {}, body); });
                // The timer's context is the socket, so the reply is dropped if the socket has
                // been deleted by then; the fixed 1500 ms does not use setDelay.
                return;
            }
            case Trouble::Broken:
                // Cutting the body in half breaks the XML in the middle, while Content-Length
                // announces the shortened size, so the transfer itself looks complete.
                body = body.left(body.size() / 2);
                break;
            case Trouble::HugeUnannounced:
                // A mebibyte of spaces goes in before the first closing tag, inside element text,
                // so the document stays well-formed but large.
                body.insert(body.indexOf("</"), QByteArray(1024 * 1024, ' '));
                // The reply is written directly, not through send(), so it has no Content-Length
                // and lastSent_ is not updated.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" +
                    body);
                socket->disconnectFromHost();
                return;
            case Trouble::Huge:
                // Adds 100 KiB of spaces the same way, but send() still announces the full length.
                body.insert(body.indexOf("</"), QByteArray(100 * 1024, ' '));
                break;
            case Trouble::RedirectToHttp:
                status = 302;
                // The Location keeps the original query but sends it over plain HTTP to port 1 on
                // loopback.
                extraHeaders = "Location: http://127.0.0.1:1/xml/?" +
                               query.query(QUrl::FullyEncoded).toLatin1() + "\r\n";
                break;
            case Trouble::RedirectToHttps:
                // Points back at this same server under another path, with the same query.
                status = 302;
                extraHeaders =
                    "Location: https://127.0.0.1:" + QByteArray::number(server_.serverPort()) +
                    "/other/?" + query.query(QUrl::FullyEncoded).toLatin1() + "\r\n";
                break;
            case Trouble::None:
            // NonSubscriber changes only the SubExp element that subExp() puts into QRZ session
            // answers.
            case Trouble::NonSubscriber:
                break;
        }
        // A set delay holds back every reply that reaches this point, redirects included.
        if (delayMs_ > 0) {
            QTimer::singleShot(delayMs_, socket, [this, socket, status, extraHeaders, body] {
                send(socket, status, extraHeaders, body);
            });
            return;
        }
        send(socket, status, extraHeaders, body);
    }

    void send(QTcpSocket *socket, int status, const QByteArray &headers, const QByteArray &body) {
        // lastSent_ records the moment of writing, whether the reply was delayed or not.
        lastSent_ = std::chrono::steady_clock::now();
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      (status == 200 ? " OK" : " Found") +
                      "\r\nContent-Type: text/xml; charset=utf-8\r\n" + headers +
                      "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Closing after each answer matches the Connection: close header, so the client makes a
        // new connection for each request.
        socket->disconnectFromHost();
    }

    static QString value(const QUrlQuery &query, const char *key) {
        // Values are decoded item by item, so a percent-escaped password is compared, and kept in
        // lastPassword_, in its plain form.
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    }

    QByteArray answer(const QUrlQuery &query) {
        const bool qrz = service_ == callbook::Service::Qrz;
        // The two services name their parameters differently; a non-empty user name marks a
        // log-in.
        const QString user = value(query, qrz ? "username" : "u");
        if (!user.isEmpty()) {
            ++logIns_;
            lastPassword_ = value(query, qrz ? "password" : "p");
            if (user != user_ || lastPassword_ != password_) {
                return error(qrz ? "Username/password incorrect" : "Wrong user name or password");
            }
            // Keys are numbered by log-in count, so the third log-in, for example, gives session3;
            // failed log-ins still raise the count.
            const QString key = QStringLiteral("session%1").arg(logIns_);
            sessions_.insert(key, true);
            return qrz ? qrzDocument("<Session><Key>" + key.toLatin1() + "</Key>" + subExp() +
                                     "</Session>")
                       : hamQthDocument("<session><session_id>" + key.toLatin1() +
                                        "</session_id></session>");
        }
        // Every request without a user name counts as a look-up, including one that fails on its
        // session.
        ++lookUps_;
        const QString key = value(query, qrz ? "s" : "id");
        // expireSessions empties this set, so any key given out before then fails here.
        if (!sessions_.contains(key)) {
            return error(qrz ? "Session Timeout" : "Session does not exist or expired");
        }
        const QString call = value(query, "callsign");
        // Calls are matched exactly as they were added, with no case folding.
        const auto station = stations_.constFind(call);
        if (station == stations_.cend()) {
            // The QRZ not-found error names the call; the HamQTH one does not.
            return error(qrz ? QByteArray("Not found: ") + call.toUtf8()
                             : QByteArray("Callsign not found"));
        }
        // Text is HTML-escaped so that names containing & or < keep the XML well-formed.
        const auto field = [](const char *name, const QString &text) {
            return "<" + QByteArray(name) + ">" + text.toHtmlEscaped().toUtf8() + "</" + name + ">";
        };
        if (qrz) {
            // A QRZ look-up answer repeats the session key and the subscription element along with
            // the station.
            return qrzDocument("<Callsign>" + field("call", call) + field("fname", station->name) +
                               field("addr2", station->qth) + field("country", station->country) +
                               field("grid", station->grid) + "</Callsign><Session><Key>" +
                               key.toLatin1() + "</Key>" + subExp() + "</Session>");
        }
        // The HamQTH answer gives the call in lower case and the name as nick.
        return hamQthDocument("<search>" + field("callsign", call.toLower()) +
                              field("nick", station->name) + field("qth", station->qth) +
                              field("country", station->country) + field("grid", station->grid) +
                              "<adif>263</adif></search>");
    }

    QByteArray subExp() const {
        return trouble_ == Trouble::NonSubscriber ? "<SubExp>non-subscriber</SubExp>"
                                                  : "<SubExp>Wed Jan 1 12:34:03 2031</SubExp>";
    }
    QByteArray error(const QByteArray &text) const {
        return service_ == callbook::Service::Qrz
                   ? qrzDocument("<Session><Error>" + text + "</Error></Session>")
                   : hamQthDocument("<session><error>" + text + "</error></session>");
    }
    static QByteArray hamQthDocument(const QByteArray &inner) {
        return "<?xml version=\"1.0\"?>\n<HamQTH version=\"2.7\" "
               "xmlns=\"https://www.hamqth.com\">" +
               inner + "</HamQTH>\n";
    }
    static QByteArray qrzDocument(const QByteArray &inner) {
        return "<?xml version=\"1.0\" ?>\n<QRZDatabase version=\"1.34\" "
               "xmlns=\"http://xmldata.qrz.com\">" +
               inner + "</QRZDatabase>\n";
    }

    callbook::Service service_;
    QSslServer server_;
    QHash<QString, Station> stations_;
    QHash<QString, bool> sessions_;
    QString user_ = QStringLiteral("pa3abc");
    QString password_ = QStringLiteral("geheim");
    QString lastPassword_;
    Trouble trouble_ = Trouble::None;
    bool lookUpsOnly_ = false;
    int delayMs_ = 0;
    std::chrono::steady_clock::time_point lastSent_;
    // These two count every request of their kind, successful or not.
    int logIns_ = 0;
    int lookUps_ = 0;
};

}  // namespace fixture
