/*
 * Keeps one record for the whole process of the level last asked for and turns requests into D-Bus
 * calls: an inhibit of the login manager on the system bus for the machine, and a screensaver
 * inhibit on the session bus for the screen. A request stores the level, then goes to the
 * installed backend or else to both hold functions. These compare the wish with what is already
 * held, so repeated requests do not stack up inhibits.
 */
#include "kvnKeepAwake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>

namespace
{
struct Holds
{
  kvnKeepAwake::Level level = kvnKeepAwake::kNone;
  std::function<void(kvnKeepAwake::Level)> backend;
  // Zero stands for no hold; the service's number is needed again to release it.
  quint32 screenSaverCookie = 0;
  QDBusUnixFileDescriptor sleepLock;  // the login manager holds the inhibit while it is open
};

Holds& holds()
{
  static Holds h;
  return h;
}

bool hasDisplay()
{
  const QString platform = QGuiApplication::platformName();
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && platform != QLatin1String("offscreen") &&
         platform != QLatin1String("minimal");
}

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments)
{
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  // Waits two seconds at most. A timeout or a missing service comes back as an error message, so
  // callers check the reply's type.
  return bus.call(message, QDBus::Block, 2000);
}

void holdScreen(bool hold)
{
  Holds& h = holds();
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
  // A second Inhibit would overwrite the cookie that releases the first.
  if (hold && h.screenSaverCookie == 0 && bus.isConnected())
  {
    const QDBusMessage reply =
      call(bus, service, QStringLiteral("/org/freedesktop/ScreenSaver"), service, QStringLiteral("Inhibit"),
           {QCoreApplication::applicationName(), QStringLiteral("Producing pictures")});
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      h.screenSaverCookie = reply.arguments().first().toUInt();
  }
  else if (!hold && h.screenSaverCookie != 0)
  {
    if (bus.isConnected())
      call(bus, service, QStringLiteral("/org/freedesktop/ScreenSaver"), service, QStringLiteral("UnInhibit"),
           {h.screenSaverCookie});
    // Cleared even when the bus is gone, so that a later hold asks again.
    h.screenSaverCookie = 0;
  }
}

void holdSystem(bool hold)
{
  Holds& h = holds();
  if (!hold)
  {
    // Dropping the descriptor closes it, and that alone ends the inhibit; no call is sent.
    h.sleepLock = QDBusUnixFileDescriptor();
    return;
  }
  QDBusConnection bus = QDBusConnection::systemBus();
  if (h.sleepLock.isValid() || !bus.isConnected())
    return;
  const QDBusMessage reply =
    call(bus, QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"),
         {QStringLiteral("sleep:idle"), QCoreApplication::applicationName(), QStringLiteral("Producing pictures"),
          QStringLiteral("block")});
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    h.sleepLock = reply.arguments().first().value<QDBusUnixFileDescriptor>();
}
} // namespace

void kvnKeepAwake::request(Level level)
{
  Holds& h = holds();
  h.level = level;
  if (h.backend)
  {
    h.backend(level);
    return;
  }
  // kNone passes even without a display, so holds taken earlier are still released.
  if (!hasDisplay() && level != kNone)
    return;
  // Stepping down from kSystemAndDisplay to kSystem releases only the screen.
  holdSystem(level != kNone);
  holdScreen(level == kSystemAndDisplay);
}

kvnKeepAwake::Level kvnKeepAwake::current() { return holds().level; }

void kvnKeepAwake::setBackend(std::function<void(Level)> backend) { holds().backend = std::move(backend); }
