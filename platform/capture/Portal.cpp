#include "platform/capture/Portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include "platform/error/Error.h"

namespace capture::portal {
namespace {

constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
// The user chooses in the portal's dialog; past this the capture gives up.
constexpr int kAnswerWaitMs = 5 * 60 * 1000;

// Receives the portal's one answer to the request and ends the wait for it.
class Answer : public QObject {
  Q_OBJECT

 public:
  explicit Answer(QEventLoop& loop) : loop_(loop) {}
  bool received = false;
  uint response = 2;  // 0 success, 1 cancelled by the user, 2 ended otherwise
  QVariantMap results;

 public Q_SLOTS:
  void Response(uint code, const QVariantMap& values) {
    received = true;
    response = code;
    results = values;
    loop_.quit();
  }

 private:
  QEventLoop& loop_;
};

[[noreturn]] void Fail(const text::String& why) { throw platform::CaptureError(why); }

text::String NoPortal() {
  return "画面を取り込めません。Wayland の画面はデスクトップのポータルを通してだけ取り込めますが、ポータルがありません。"_sj;
}

}  // namespace

QImage Screenshot() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) Fail(NoPortal());
  // The request's object path is known before the call, so that the answer cannot come before
  // the program listens for it.
  const QString token = QStringLiteral("bytetune%1").arg(QRandomGenerator::global()->generate());
  const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  QEventLoop loop;
  // Listening ends with the answer object.
  Answer answer(loop);
  const auto listen = [&](const QString& path) {
    bus.connect(QLatin1String(kService), path, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), &answer, SLOT(Response(uint, QVariantMap)));
  };
  listen(request);

  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                     QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                     QStringLiteral("Screenshot"));
  const QVariantMap options{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("modal"), true},
                            {QStringLiteral("interactive"), true}};
  call << QString() << options;
  const QDBusMessage reply = bus.call(call);
  if (reply.type() == QDBusMessage::ErrorMessage) Fail(NoPortal());
  // A portal older than the handle tokens names a request of its own.
  const QString named = qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
  if (!named.isEmpty() && named != request) listen(named);
  if (!answer.received) {
    QTimer::singleShot(kAnswerWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!answer.received) Fail("画面を取り込めません。ポータルが答えません。"_sj);
  if (answer.response == 1) Fail("画面を取り込めません。取り込みが取り消されました。"_sj);
  const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
  QImage picture;
  if (answer.response != 0 || !uri.isLocalFile() || !picture.load(uri.toLocalFile()))
    Fail("画面を取り込めません。ポータルの画像を読み込めません。"_sj);
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace capture::portal

#include "Portal.moc"
