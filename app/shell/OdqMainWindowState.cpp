// The main window's state in the settings: the geometry of windows and
// dialogs, the properties of customised objects and the window state step.
#include "OdqMainWindow.h"
#include "kvnHelpView.h"

#include "kvnApplication.h"
#include "kvnCustomization.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>
#include <QSettings>

#include <functional>

namespace {

// An empty key gives "24.1/", used for the main window; "browser" gives "24.1/browser/", so its
// width lies under "24.1/browser/w".
QString geometryKey(const QString& key) { return key.isEmpty() ? QStringLiteral("24.1/") : QStringLiteral("24.1/") + key + '/'; }

// The stored integer, the default when missing or not a number.
int storedInt(QSettings& settings, const QString& name, int defaultValue)
{
  // A stored 0 is a valid number and is returned as 0; only a value that does not convert gives
  // way to the default.
  bool ok = false;
  const int value = settings.value(name).toInt(&ok);
  return ok ? value : defaultValue;
}

// The class name is part of the key, so renaming a class or an object leaves its stored values
// behind. The three texts are filled in by one arg() call, so a "%1" inside an object name is not
// replaced in turn.
QString propertyKey(const QObject* object, const char* property)
{
  return QStringLiteral("24.1/objectProps/%1/%2/%3")
    .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName(), QString::fromLatin1(property));
}

// An empty filter lets every name through. The included names are compared whole, while excluded
// is one unsplit text in which the name is searched.
bool passes(const QString& name, const QStringList& included, const QString& excluded)
{
  return (included.isEmpty() || included.contains(name)) && (excluded.isEmpty() || !excluded.contains(name));
}

// "size;pos" with ";" gives two names. Without a separator the list is empty, which passes() takes
// as no restriction.
QStringList includedNames(const QString& included, const QString& separator)
{
  return included.isEmpty() || separator.isEmpty() ? QStringList()
                                                   : included.split(separator, Qt::SkipEmptyParts);
}

} // namespace

void OdqMainWindow::restoreWidgetGeometry(QWidget* reference, QWidget* target, const QString& key, int width,
                                          int height)
{
  kvnApplication* app = kvnApplication::instance();
  if (!target || !app)
    return;
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString prefix = geometryKey(key);
  QScreen* primary = QGuiApplication::primaryScreen();
  QRect base = reference ? reference->geometry() : (primary ? primary->availableGeometry() : QRect(0, 0, width, height));
  // The main window is centred on the whole primary screen, not on the reference or the available
  // area.
  if (key.isEmpty())
    base = QRect(QPoint(0, 0), primary ? primary->geometry().size() : QSize(width, height));
  int h = storedInt(settings, prefix + QStringLiteral("h"), height);
  int w = storedInt(settings, prefix + QStringLiteral("w"), width);
  // The default position centres the widget on base: a width of 800 on a base 1920 wide starting
  // at 0 gives (1920 - 800) / 2 = 560. The stored width is read first because it enters here.
  int x = storedInt(settings, prefix + QStringLiteral("x"), (base.width() - w) / 2 + base.x());
  int y = storedInt(settings, prefix + QStringLiteral("y"), (base.height() - h) / 2 + base.y());
  const int state = storedInt(settings, prefix + QStringLiteral("_state"), 0);
  if (key.isEmpty())
  {
    // The main window's stored rectangle is taken only when it is at least 400 by 300, starts at
    // no negative coordinate and fits the size of the whole desktop. At x 1500 and 1000 wide it
    // would end at 2500, so on a desktop 1920 wide the default size is used, centred.
    const QRect desktop = primary ? primary->virtualGeometry() : QRect(0, 0, w, h);
    if (!(w > 399 && h > 299 && x >= 0 && y >= 0 && x + w <= desktop.width() && y + h <= desktop.height()))
    {
      w = width;
      h = height;
      const QSize screen = primary ? primary->geometry().size() : QSize(w, h);
      x = (screen.width() - w) / 2;
      y = (screen.height() - h) / 2;
    }
  }
  // Only a top-level window has screen coordinates; a child's position is relative to its parent
  // and must not be checked against screens.
  if (target->isWindow())
  {
    // The stored corner may lie on a monitor that is gone. The window's present place, the
    // reference's and then the first screen stand in, so that there is an area to centre on.
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
      screen = QGuiApplication::screenAt(target->pos());
    if (!screen && reference)
      screen = QGuiApplication::screenAt(reference->pos());
    if (!screen && !QGuiApplication::screens().isEmpty())
      screen = QGuiApplication::screens().first();
    // Off its screen: centred on the available area (not its corner at the centre).
    if (screen && !screen->availableGeometry().contains(QPoint(x, y)))
    {
      const QRect area = screen->availableGeometry();
      x = area.x() + (area.width() - w) / 2;
      y = area.y() + (area.height() - h) / 2;
    }
  }
  // The plain rectangle goes in before the state, so a window restored as maximised has a normal
  // size to return to.
  target->setGeometry(x, y, w, h);
  target->setWindowState(Qt::WindowStates(state));
}

void OdqMainWindow::saveWidgetGeometry(QWidget* target, const QString& key)
{
  kvnApplication* app = kvnApplication::instance();
  if (!target || !app)
    return;
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString prefix = geometryKey(key);
  // An enlarged window stores its normal rectangle beside its state: one of 1200 by 800, maximised
  // on a larger screen, is saved as 1200 by 800. Storing the enlarged size would lose the one to
  // go back to.
  const bool enlarged = target->isMaximized() || target->isMinimized() || target->isFullScreen();
  const QRect normal = enlarged && target->normalGeometry().isValid() ? target->normalGeometry() : target->geometry();
  settings.setValue(prefix + QStringLiteral("w"), normal.width());
  settings.setValue(prefix + QStringLiteral("h"), normal.height());
  settings.setValue(prefix + QStringLiteral("x"), normal.x());
  settings.setValue(prefix + QStringLiteral("y"), normal.y());
  settings.setValue(prefix + QStringLiteral("_state"), static_cast<int>(target->windowState()));
}

namespace {

// Calls visit for every stored, named property of a named object with
// whether it passes the included and excluded names; false without a name.
bool visitStoredProperties(QObject* object, const QString& included, const QString& excluded,
                           const QString& separator,
                           const std::function<void(const QMetaProperty&, bool passes)>& visit)
{
  if (!object || !kvnApplication::instance() || object->objectName().isEmpty())
    return false;
  const QStringList names = includedNames(included, separator);
  const QMetaObject* meta = object->metaObject();
  // Starts at 0, so inherited properties are visited too, among them objectName, which saving and
  // restoring rely on.
  for (int i = 0; i < meta->propertyCount(); ++i)
  {
    const QMetaProperty property = meta->property(i);
    const QString name = QString::fromLatin1(property.name());
    if (!name.isEmpty() && property.isStored())
      visit(property, passes(name, names, excluded));
  }
  return true;
}

} // namespace

bool OdqMainWindow::restoreObjectProperties(QObject* object, const QString& included, const QString& excluded,
                                            const QString& separator)
{
  // The stored objectName serves as the sign that saveObjectProperties has been here; unless it
  // equals the present name, no property is touched.
  kvnApplication* app = kvnApplication::instance();
  // Nothing stored for this object yet (a first run): it stays as it is.
  if (!object || !app || object->objectName().isEmpty() ||
      kvnFindService<IkvnAppSettings>()->settings().value(propertyKey(object, "objectName")).toString() != object->objectName())
    return false;
  bool written = false;
  visitStoredProperties(object, included, excluded, separator, [&](const QMetaProperty& property, bool passes) {
    if (!passes)
      return;
    property.write(object, kvnFindService<IkvnAppSettings>()->settings().value(propertyKey(object, property.name()), QString()));
    written = true;
  });
  return written;
}

bool OdqMainWindow::saveObjectProperties(QObject* object, const QString& included, const QString& excluded,
                                         const QString& separator)
{
  bool written = false;
  visitStoredProperties(object, included, excluded, separator, [&](const QMetaProperty& property, bool passes) {
    QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
    // Written whatever the filters say, because restoreObjectProperties looks for it first. It
    // does not count as written, so a save in which no other property passed still returns false.
    if (qstrcmp(property.name(), "objectName") == 0)
      settings.setValue(propertyKey(object, property.name()), object->objectName());
    else if (passes)
    {
      settings.setValue(propertyKey(object, property.name()), property.read(object));
      written = true;
    }
  });
  return written;
}

void OdqMainWindow::saveWindowState()
{
  kvnApplication* app = kvnApplication::instance();
  if (!app || !kvnFindService<IkvnAppSettings>()->hasStartupProject())
    return;
  // The empty key puts the values directly under "24.1/", where restoreWidgetGeometry looks for
  // them when its key is empty.
  saveWidgetGeometry(this, QString());
  if (m_helpBrowserWidget)
    saveWidgetGeometry(m_helpBrowserWidget, QStringLiteral("browser"));
  if (m_helpDock)
    kvnFindService<IkvnMainWindow>()->saveDockWidgetState(QStringLiteral("helpwidget"), m_helpDock);
  // The customisation manager writes the histories, toolbars, window state and its files.
  if (kvnCustomization* customization = kvnFindService<IkvnMainWindow>()->customization())
    customization->saveState(false);
  else
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/objectProps/WindowState"), saveState());
  kvnFindService<IkvnMainWindow>()->saveAllDockWidgetStates();
  saveDockedBrowsers();
}
