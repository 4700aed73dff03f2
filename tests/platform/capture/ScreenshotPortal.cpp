// A desktop portal that serves org.freedesktop.portal.Screenshot on the session bus, as the
// desktop's own portal does where it runs: weston has no portal backend that takes pictures,
// so the capture's side of the conversation is tested against this one.
//   bytetune-test-screenshot-portal PICTURE   writes PICTURE, a PNG of 320 x 200 pixels in
//                                             rgb(40,110,200), and answers every request with it
//   bytetune-test-screenshot-portal --cancel  answers as a user who cancelled
// Prints "ready" once it owns the portal's name; ends with its standard input.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QImage>
#include <QSocketNotifier>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

namespace {

class Portal : public QDBusVirtualObject {
 public:
  explicit Portal(QString picture) : picture_(std::move(picture)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.portal.Screenshot") ||
        message.member() != QLatin1String("Screenshot"))
      return false;
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
    const QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    // The answer, as the portal sends it once the user has chosen: a signal of the request.
    QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                       QStringLiteral("Response"));
    QVariantMap results;
    if (!picture_.isEmpty()) results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(picture_).toString());
    response << (picture_.isEmpty() ? 1u : 0u) << results;
    connection.send(response);
    return true;
  }

 private:
  QString picture_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString argument = QString::fromLocal8Bit(argv[1]);
  const bool cancel = argument == QLatin1String("--cancel");
  if (!cancel) {
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 200));
    if (!picture.save(argument, "PNG")) return 1;
  }
  Portal portal(cancel ? QString() : argument);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
    return 1;
  std::puts("ready");
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [] {
    char c;
    if (read(STDIN_FILENO, &c, 1) <= 0) QCoreApplication::quit();
  });
  return QCoreApplication::exec();
}
