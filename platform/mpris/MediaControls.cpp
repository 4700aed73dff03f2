/*
 * Puts the player on the session bus as an MPRIS media player, so that a desktop's media panel or
 * keys can show and command it. Start registers one virtual object and a service name; calls on
 * the object are then turned by hand into calls of the Handlers, and answers are built from a
 * state asked of the handlers at that moment. The object remembers only what it last announced,
 * and sends PropertiesChanged when status, metadata or volume differ from that. In the other
 * direction the owner reports its own changes through StateChanged and Seeked.
 */
#include "platform/mpris/MediaControls.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QUrl>
#include <unistd.h>
#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"

namespace mpris {
namespace {

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.bytetune");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The same id stands for each melody; a new one shows in the length, title and album of the
// metadata.
const QString kTrack = QStringLiteral("/org/mpris/MediaPlayer2/bytetune/melody");

// Only a description for clients, kept in step with the code by hand: a new property also needs
// its entry in Properties, a new method its branch in handleMessage and its name in IsPlayerMethod
// or IsRootMethod.
const char* const kIntrospection = R"(<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/><method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/><property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/><property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/>
  <property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/><method name="Previous"/><method name="Pause"/><method name="PlayPause"/>
  <method name="Stop"/><method name="Play"/>
  <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
  <method name="SetPosition"><arg name="TrackId" type="o" direction="in"/><arg name="Position" type="x" direction="in"/></method>
  <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/><property name="Rate" type="d" access="read"/>
  <property name="Metadata" type="a{sv}" access="read"/><property name="Volume" type="d" access="readwrite"/>
  <property name="Position" type="x" access="read"/><property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/><property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/><property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/><property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
)";

// The types the program shows as pictures or texts, and any other file as a melody. The desktop
// entry names only the last, so that installing the program takes no type from another one.
QStringList MimeTypes() {
  return {"image/jpeg", "image/bmp", "image/vnd.microsoft.icon", "image/x-icon", "image/emf", "image/x-emf",
          "image/wmf", "image/x-wmf", "text/plain", "text/x-csrc", "text/x-chdr", "text/x-c++src",
          "text/x-c++hdr", "text/x-pascal", "text/x-java", "text/html", "text/x-log", "application/octet-stream"};
}

// MPRIS counts time in whole microseconds as a signed 64-bit number, so 1.25 s becomes 1250000;
// the return type makes the value travel with that D-Bus type.
qlonglong Micros(double seconds) { return static_cast<qlonglong>(std::llround(seconds * 1e6)); }

}  // namespace

// Answers the calls on the object path by hand: the two interfaces, their properties and the
// introspection data.
class Object : public QDBusVirtualObject {
 public:
  explicit Object(Handlers handlers) : handlers_(std::move(handlers)) {}

  QString introspect(const QString& path) const override {
    return path == kPath ? QString::fromUtf8(kIntrospection) : QString();
  }

  // Returns true once a reply has been sent; on false Qt answers the caller with an error. Signals
  // caused by a call go out before its reply, which is sent last. Missing arguments read as empty
  // values, because args.value() gives an invalid QVariant past the end of the list.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.path() != kPath) return false;
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    QDBusMessage reply = message.createReply();
    if (message.interface() == kProperties) {
      const QString interface = args.value(0).toString();
      if (member == QLatin1String("Get")) {
        // An unknown interface gives an empty map, so it ends in the same error as an unknown
        // name.
        const QVariantMap all = Properties(interface);
        const QString name = args.value(1).toString();
        if (!all.contains(name)) {
          reply = message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such property"));
        } else {
          // Get must answer with a variant, hence the wrapper; in GetAll the map already holds
          // variants.
          reply << QVariant::fromValue(QDBusVariant(all.value(name)));
        }
      } else if (member == QLatin1String("GetAll")) {
        reply << Properties(interface);
      } else if (member == QLatin1String("Set") && interface == kPlayer && args.value(1).toString() == QLatin1String("Volume")) {
        bool isNumber = false;
        const double volume = args.value(2).value<QDBusVariant>().variant().toDouble(&isNumber);
        // Tested before the clamp, because a NaN would pass through std::clamp unchanged.
        if (!isNumber || !std::isfinite(volume)) {
          reply = message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Volume is a number"));
        } else {
          ui::Application::Guard([&] {
            if (handlers_.setVolume) handlers_.setVolume(std::clamp(volume, 0.0, 1.0));
          });
          // Reads the state back, so the bus hears the volume the player now has and not the one
          // asked for.
          Watch();
        }
      } else {
        reply = message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("Read-only property"));
      }
    } else if (message.interface() == kPlayer || (message.interface().isEmpty() && IsPlayerMethod(member))) {
      // Taken once before any handler runs: PlayPause chooses by it, and Seek counts its offset
      // from it.
      const PlayerState s = State();
      ui::Application::Guard([&] {
        // PlayPause while not playing is taken here, so the branch below meets it only while a
        // melody plays. Next and Previous have no branch: they get an empty reply and do nothing,
        // in line with CanGoNext and CanGoPrevious being false.
        if (member == QLatin1String("Play") || (member == QLatin1String("PlayPause") && !s.playing)) {
          if (handlers_.play) handlers_.play();
        } else if (member == QLatin1String("Pause") || member == QLatin1String("PlayPause")) {
          if (handlers_.pause) handlers_.pause();
        } else if (member == QLatin1String("Stop")) {
          if (handlers_.stop) handlers_.stop();
        } else if (member == QLatin1String("Seek")) {
          // The offset is relative and in microseconds: at 10 s, an offset of -3000000 moves to 7
          // s.
          MoveTo(s.position + args.value(0).toLongLong() / 1e6, connection);
        } else if (member == QLatin1String("OpenUri")) {
          // A local file, as a drop of that file; any other place is not ours to fetch.
          const QUrl uri(args.value(0).toString());
          if (uri.isLocalFile() && handlers_.open) handlers_.open(uri.toLocalFile().toStdString());
        } else if (member == QLatin1String("SetPosition")) {
          // Only for the melody that plays now, as the interface asks.
          if (args.value(0).value<QDBusObjectPath>().path() == kTrack) MoveTo(args.value(1).toLongLong() / 1e6, connection);
        }
      });
      Watch();
    } else if (message.interface() == kRoot || (message.interface().isEmpty() && IsRootMethod(member))) {
      ui::Application::Guard([&] {
        if (member == QLatin1String("Raise") && handlers_.raise) handlers_.raise();
        if (member == QLatin1String("Quit") && handlers_.quit) handlers_.quit();
      });
    } else {
      return false;  // introspection is answered by introspect()
    }
    connection.send(reply);
    return true;
  }

 private:
  static bool IsPlayerMethod(const QString& member) {
    static const QStringList methods = {"Play", "Pause", "PlayPause", "Stop", "Seek", "SetPosition",
                                        "Next", "Previous", "OpenUri"};
    return methods.contains(member);
  }

  static bool IsRootMethod(const QString& member) {
    return member == QLatin1String("Raise") || member == QLatin1String("Quit");
  }

  PlayerState State() const { return handlers_.state ? handlers_.state() : PlayerState{}; }

  // Shared by Seek and SetPosition, with an absolute place in seconds. Without a current melody
  // nothing happens. A place exactly at the length still counts as a move; only one beyond it
  // stops the melody.
  void MoveTo(double seconds, const QDBusConnection& connection) {
    const PlayerState s = State();
    if (!CanSeek(s) || seconds < 0) return;
    // Past the end the melody ends, as the interface asks of a player.
    if (seconds > s.length) {
      if (handlers_.stop) handlers_.stop();
      return;
    }
    if (handlers_.setPosition) handlers_.setPosition(seconds);
    // The position is asked for again after the move, so that clients get the place the player
    // really took.
    SendSeeked(State().position, connection);
  }

 public:
  // Static and public because it needs nothing of the object: MoveTo uses it for moves asked over
  // the bus, MediaControls::Seeked for those made in the program.
  static void SendSeeked(double seconds, const QDBusConnection& connection) {
    QDBusMessage seeked = QDBusMessage::createSignal(kPath, kPlayer, QStringLiteral("Seeked"));
    seeked << Micros(seconds);
    connection.send(seeked);
  }
  // Tells the bus at once when what the panel shows has changed.
  void Changed() { Watch(); }

 private:

  QVariantMap Metadata(const PlayerState& s) const {
    QVariantMap m;
    // A length of 0 means no current melody, which clients see as an empty map.
    if (s.length <= 0) return m;
    // The id must travel as an object path and not as a string, hence the QDBusObjectPath.
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kTrack)));
    m.insert(QStringLiteral("mpris:length"), Micros(s.length));
    m.insert(QStringLiteral("xesam:title"), QString::fromStdString(s.title));
    m.insert(QStringLiteral("xesam:album"), QString::fromStdString(s.album));
    return m;
  }

  // Builds the whole set for one interface, for Get and GetAll alike, so both give the same
  // values. The player's state is read once, which keeps status, metadata and position of one
  // answer in agreement.
  QVariantMap Properties(const QString& interface) const {
    QVariantMap p;
    if (interface == kRoot) {
      p.insert(QStringLiteral("CanQuit"), true);
      p.insert(QStringLiteral("CanRaise"), true);
      p.insert(QStringLiteral("HasTrackList"), false);
      p.insert(QStringLiteral("Identity"), QStringLiteral("Bytetune"));
      p.insert(QStringLiteral("DesktopEntry"), QStringLiteral("org.bytetune.Bytetune"));
      p.insert(QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")});
      p.insert(QStringLiteral("SupportedMimeTypes"), MimeTypes());
    } else if (interface == kPlayer) {
      const PlayerState s = State();
      p.insert(QStringLiteral("PlaybackStatus"), StatusOf(s));
      // Rate and its two limits are all 1, which tells clients that the speed cannot be changed.
      p.insert(QStringLiteral("Rate"), 1.0);
      p.insert(QStringLiteral("Metadata"), Metadata(s));
      p.insert(QStringLiteral("Volume"), s.volume);
      p.insert(QStringLiteral("Position"), Micros(s.position));
      p.insert(QStringLiteral("MinimumRate"), 1.0);
      p.insert(QStringLiteral("MaximumRate"), 1.0);
      p.insert(QStringLiteral("CanGoNext"), false);
      p.insert(QStringLiteral("CanGoPrevious"), false);
      p.insert(QStringLiteral("CanPlay"), true);
      p.insert(QStringLiteral("CanPause"), true);
      p.insert(QStringLiteral("CanSeek"), CanSeek(s));
      p.insert(QStringLiteral("CanControl"), true);
    }
    return p;
  }

  // The current track can be moved whether it plays, is held or no longer plays: a stopped one
  // is then played from the place asked for, as a click in the performance window's roll does.
  static bool CanSeek(const PlayerState& s) { return s.length > 0; }

  static QString StatusOf(const PlayerState& s) {
    // Playing goes before paused, and with neither set the status is Stopped.
    if (s.playing) return QStringLiteral("Playing");
    return s.paused ? QStringLiteral("Paused") : QStringLiteral("Stopped");
  }

  // Tells the bus when what the panel shows has changed.
  void Watch() {
    const PlayerState s = State();
    const QString status = StatusOf(s);
    const QVariantMap metadata = Metadata(s);
    // Position is neither compared nor sent: clients work it out from the rate and the Seeked
    // signal, and announcing it would mean a signal at every call. CanSeek needs no test of its
    // own, since it follows from the length, which the metadata carries.
    if (status == lastStatus_ && metadata == lastMetadata_ && s.volume == lastVolume_) return;
    QVariantMap changed;
    changed.insert(QStringLiteral("Volume"), s.volume);
    lastVolume_ = s.volume;
    changed.insert(QStringLiteral("PlaybackStatus"), status);
    changed.insert(QStringLiteral("Metadata"), metadata);
    changed.insert(QStringLiteral("CanSeek"), CanSeek(s));
    lastStatus_ = status;
    lastMetadata_ = metadata;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values and the names of properties that changed
    // without their value; the last list is empty because each value is sent along.
    signal << kPlayer << changed << QStringList();
    // Sent on the session bus itself, since Watch also runs for changes made in the program, where
    // no calling connection is at hand.
    QDBusConnection::sessionBus().send(signal);
  }

  Handlers handlers_;
  // What was last announced. The empty status matches none that StatusOf returns, so the first
  // Watch sends a signal in any case.
  QString lastStatus_;
  QVariantMap lastMetadata_;
  double lastVolume_ = -1;
};

// Owns the object for as long as it is registered. The name is held twice: as a QString for the
// bus, and as a std::string because Service returns a reference that must stay valid.
struct MediaControls::Impl {
  std::unique_ptr<Object> object;
  QString service;
  std::string serviceName;
};

const std::string& MediaControls::Service() const { return impl_->serviceName; }

// The object is taken off the bus before impl_ is destroyed, so that no call can reach it
// afterwards.
MediaControls::~MediaControls() {
  if (!impl_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(kPath);
  bus.unregisterService(impl_->service);
}

// For a move made in the program. The state is checked as well, because a seek may also start a
// stopped melody.
void MediaControls::Seeked(double seconds) {
  Object::SendSeeked(seconds, QDBusConnection::sessionBus());
  impl_->object->Changed();
}

// May be called after any change, even one that clients do not see: Watch sends nothing when its
// values are the same.
void MediaControls::StateChanged() { impl_->object->Changed(); }

// Returns null when there is no session bus, or when the path or both names cannot be had; nothing
// stays registered then.
std::unique_ptr<MediaControls> MediaControls::Start(Handlers handlers) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return nullptr;
  auto object = std::make_unique<Object>(std::move(handlers));
  // Registered before the name, because clients ask for the properties as soon as the name
  // appears. SingleNode limits it to this one path. The bus does not own the object, so each later
  // way out must unregister it before it is destroyed.
  if (!bus.registerVirtualObject(kPath, object.get(), QDBusConnection::SingleNode)) return nullptr;
  // The first program takes the plain name; each further one a name of its own.
  QString service = kService;
  if (!bus.registerService(service)) {
    // Process 4242 becomes org.mpris.MediaPlayer2.bytetune.instance4242. The word before the
    // number is needed, as no part of a bus name may begin with a digit.
    service = kService + QStringLiteral(".instance") + QString::number(getpid());
    if (!bus.registerService(service)) {
      bus.unregisterObject(kPath);
      return nullptr;
    }
  }
  std::unique_ptr<MediaControls> controls(new MediaControls);
  controls->impl_ = std::make_unique<Impl>();
  controls->impl_->object = std::move(object);
  controls->impl_->service = service;
  controls->impl_->serviceName = service.toStdString();
  return controls;
}

}  // namespace mpris
