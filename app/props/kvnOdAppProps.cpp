/*
 * Keeps the application's properties in m_store, backed by settings/appProps.xml in the
 * configuration folder. startUp() copies the built-in defaults there if the file does not exist,
 * loads it and then sets one value on top. The typed getters share storedValue(), which falls back
 * to the caller's default for an unknown key. Both loading paths record their outcome in
 * m_lastError and report failures through showLoadError(). restoreFromFile() compares values
 * before and after a reload to tell which ones changed.
 */
#include "kvnOdAppProps.h"

#include "OdqPropertyDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>

namespace {

QString keyText(const OdString& key) { return key.toQString(); }

// The key's stored value through convert; the default where the store has none.
template <class T, class Convert>
T storedValue(OdqXmlUtils& store, const OdString& key, T defaultValue, Convert convert)
{
  QVariant value;
  // Only a key that is not found gives the default. A value that is found goes through convert,
  // even if it is empty.
  if (!store.findVariable(keyText(key), value))
    return defaultValue;
  return convert(value);
}

} // namespace

kvnOdAppProps::kvnOdAppProps(QObject* parent)
  : QObject(parent)
{
  setObjectName(QStringLiteral("kvnOdAppProps"));
}

kvnOdAppProps::~kvnOdAppProps() = default;

QString kvnOdAppProps::propertiesFilePath(const QString& configFolder)
{
  return QDir(configFolder).filePath(QStringLiteral("settings/appProps.xml"));
}

// Returns the path in every case, so a failed copy shows up only when the caller loads the file.
// An existing file is left as it is.
QString kvnOdAppProps::seedPropertiesFile(const QString& configFolder)
{
  const QString path = propertiesFilePath(configFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (QFileInfo::exists(path))
    return path;
  QFile resource(defaultFileResource());
  if (!resource.open(QIODevice::ReadOnly))
    return path;
  // Written whole or not at all, so a broken first run seeds again next time.
  QSaveFile copy(path);
  // The permissions are set last because the file exists under its final name only after commit().
  if (copy.open(QIODevice::WriteOnly) && copy.write(resource.readAll()) >= 0 && copy.commit())
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return path;
}

bool kvnOdAppProps::startUp(const QString& configFolder)
{
  const bool loaded = loadPropertiesFile(seedPropertiesFile(configFolder));
  // Set after loading, so it replaces whatever the file holds for this key, and it is set even if
  // loading failed. The return value speaks only for the load.
  setValue(OD_T("Vars/propobjlimit"), OdVariant(OdInt32(5000)), OD_T("int"));
  return loaded;
}

OdStringArray kvnOdAppProps::propertyNames(const OdString& prefixIn, bool excludeHidden)
{
  QString prefix = keyText(prefixIn);
  prefix.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The closing slash keeps the match to whole path parts: "Vars" becomes "Vars/" and does not
  // match "VarsOld/x". An empty prefix stays empty and matches every path.
  if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')))
    prefix += QLatin1Char('/');
  OdStringArray names;
  for (const QString& path : m_store.propertyPaths())
  {
    if (!path.startsWith(prefix))
      continue;
    if (excludeHidden && isHidden(OdString::fromQString(path)))
      continue;
    // The names come back without the prefix, "Vars/propobjlimit" as "propobjlimit", so callers
    // must put it back to look up a value.
    names.push_back(OdString::fromQString(path.mid(prefix.size())));
  }
  return names;
}

int kvnOdAppProps::propertyType(const OdString& key) { return m_store.propertyTypeCode(keyText(key)); }

bool kvnOdAppProps::isHidden(const OdString& key)
{
  const QDomElement element = m_store.findElement(keyText(key));
  // An unknown key counts as hidden, while an element without the attribute counts as visible.
  if (element.isNull())
    return true;
  return element.attribute(QStringLiteral("Hidden"), QStringLiteral("false")).toLower() == QLatin1String("true");
}

bool kvnOdAppProps::setValue(const OdString& key, const OdVariant& value, const OdString& typeName)
{
  return m_store.setPropertyValue(keyText(key), value, typeName.toQString());
}

OdString kvnOdAppProps::stringValue(const OdString& key, const OdString& defaultValue)
{
  return storedValue(m_store, key, defaultValue,
                     [](const QVariant& v) { return OdString::fromQString(variantToText(v)); });
}

bool kvnOdAppProps::boolValue(const OdString& key, bool defaultValue)
{
  return storedValue(m_store, key, defaultValue, variantToBool);
}

OdInt32 kvnOdAppProps::intValue(const OdString& key, OdInt32 defaultValue)
{
  return storedValue(m_store, key, defaultValue, variantToInt);
}

double kvnOdAppProps::doubleValue(const OdString& key, double defaultValue)
{
  return storedValue(m_store, key, defaultValue, variantToDouble);
}

OdUInt32 kvnOdAppProps::unsignedValue(const OdString& key, OdUInt32 defaultValue)
{
  return storedValue(m_store, key, defaultValue, variantToUnsigned);
}

bool kvnOdAppProps::loadPropertiesFile(const QString& path)
{
  const QString error = m_store.loadFile(path);
  // Stored on success too, so an earlier message does not outlive a good load.
  m_lastError = error;
  if (error.isEmpty())
    return true;
  showLoadError(error);
  return false;
}

// Returns the upper-case names of visible variables whose text changed. An empty result can also
// mean that the load failed, which m_lastError tells apart.
OdStringArray kvnOdAppProps::restoreFromFile()
{
  QStringList names;
  for (const OdString& name : propertyNames(OD_T("Vars/"), true))
    names.append(name.toQString());
  // Sorted before the values are read, so that before.at(i) belongs to names.at(i). It also fixes
  // the order of the result.
  std::sort(names.begin(), names.end());
  QStringList before;
  for (const QString& name : names)
    before.append(stringValue(OdString::fromQString(QStringLiteral("Vars/") + name.toLower()), OdString())
                    .toQString());

  // The old values must be collected by now, since loading replaces what the store returns.
  const QString error = m_store.loadFile(QString());
  m_lastError = error;
  if (!error.isEmpty())
  {
    showLoadError(error);
    return OdStringArray();
  }

  QStringList present;
  for (const OdString& name : propertyNames(OD_T("Vars/"), true))
    present.append(name.toQString());
  OdStringArray changed;
  for (int i = 0; i < names.size(); ++i)
  {
    // Variables that are gone or hidden after the reload are left out. Those that are new are not
    // reported either, as the loop runs over the old names.
    if (!present.contains(names.at(i)))
      continue;
    const QString now =
      stringValue(OdString::fromQString(QStringLiteral("Vars/") + names.at(i).toLower()), OdString()).toQString();
    // Values are compared as text: if "propobjlimit" went from "5000" to "200", the result holds
    // "PROPOBJLIMIT".
    if (now != before.at(i))
      changed.push_back(OdString::fromQString(names.at(i).toUpper()));
  }
  return changed;
}

bool kvnOdAppProps::savePropertiesFile()
{
  if (m_store.saveFile())
    return true;
  qWarning("The application properties could not be written to %s; the previous file is kept.",
           qPrintable(QDir::toNativeSeparators(m_store.filePath())));
  return false;
}

void kvnOdAppProps::setDialogParent(QWidget* parent)
{
  m_dialogParent = parent;
}

void kvnOdAppProps::showLoadError(const QString& error)
{
  const QString title = tr("%1 Error").arg(QCoreApplication::applicationName());
  if (OdqPropertyDialog::isHeadless())
  {
    // No box can be answered without a display; the log keeps the message.
    qWarning("%s: %s", qPrintable(title), qPrintable(error));
    return;
  }
  // The box is modal, so a failed load returns to its caller only after the user has answered.
  QMessageBox::critical(m_dialogParent.data(), title, error, QMessageBox::Ok);
}
