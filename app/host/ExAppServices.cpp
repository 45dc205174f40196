/*
 * Connects host services objects to the console, the settings store and the module lookup of an
 * OdqServices owner. A single bridge object does the work: registration attaches it to the class
 * OdDbBaseHostAppServices as a protocol extension and enters it in the system registry, and
 * appServicesOf reaches it by a cast. Settings are kept as text, and a type code picks the
 * conversion in both directions.
 */
#include "ExAppServices.h"

#include "OdRxClass.h"

#include "OdqServices.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "OdRxDictionary.h"
#include "OdStaticRxObject.h"

#include <QSettings>

ODRX_NO_CONS_DEFINE_MEMBERS(ExAppServices, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(ExAppServicesImpl, ExAppServices);

namespace {

// Default handed to the store on reading, so that a missing key can be told from one holding an
// empty string.
const char* const kUndefined = "<<<$$$undefined$$$>>>";

ExAppServicesImpl& bridge()
{
  static OdStaticRxObject<ExAppServicesImpl> s_bridge;
  return s_bridge;
}

bool g_registered = false;

} // namespace

// Separators are unified before the leading one is tested, so "\Dialogs\Open" and "Dialogs/Open"
// both become "24.1/Dialogs/Open".
QString ExAppServicesImpl::settingsKey(const OdString& name)
{
  QString key = name.toQString();
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return key.startsWith(QLatin1Char('/')) ? QStringLiteral("24.1") + key : QStringLiteral("24.1/") + key;
}

bool ExAppServicesImpl::settingText(int typeCode, const OdVariant& value, QString& text)
{
  switch (typeCode)
  {
  case 280:
  case 5003:
  case 5010:
    text = QString::number(value.getInt64());
    return true;
  case 290:
    text = value.getBool() ? QStringLiteral("true") : QStringLiteral("false");
    return true;
  case 5001:
    // Six significant digits are kept: 3.14159265 is stored as "3.14159".
    text = QString::number(value.getDouble(), 'g', 6);
    return true;
  case 5005:
  {
    // A variant of neither string type is stored as an empty string, and the conversion still
    // succeeds.
    OdString textValue;
    if (value.isString())
      textValue = value.getString();
    else if (value.varType() == OdVariant::kAnsiString)
      textValue = value.getAnsiString();
    text = textValue.toQString();
    return true;
  }
  default:
    return false;
  }
}

// A number that fails to parse still overwrites value with 0, so the result must be checked first;
// an unknown type code leaves value alone.
bool ExAppServicesImpl::settingValue(int typeCode, const QString& text, OdVariant& value)
{
  bool ok = true;
  switch (typeCode)
  {
  case 280:
  {
    const int number = text.toInt(&ok);
    // The text is parsed as an int, so the 8-bit range needs its own test: "200" parses but is
    // refused.
    ok = ok && number >= -128 && number <= 127;
    value = OdVariant(static_cast<OdInt8>(ok ? number : 0));
    return ok;
  }
  case 5003:
  {
    const short number = text.toShort(&ok);
    value = OdVariant(static_cast<OdInt16>(number));
    return ok;
  }
  case 5010:
  {
    const int number = text.toInt(&ok);
    value = OdVariant(static_cast<OdInt32>(number));
    return ok;
  }
  case 290:
    // Other texts, "yes" for instance, read as false and count as success.
    value = OdVariant(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"));
    return true;
  case 5001:
  {
    const double number = text.toDouble(&ok);
    value = OdVariant(number);
    return ok;
  }
  case 5005:
    value = OdVariant(OdString::fromQString(text));
    return true;
  default:
    return false;
  }
}

// The owner's settings come first, then those of the application service; null when neither is
// there.
QSettings* ExAppServicesImpl::settings() const
{
  if (m_owner && m_owner->applicationSettings())
    return m_owner->applicationSettings();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

void ExAppServicesImpl::executeCommand(const OdString& command, bool echo, OdRxObject* pRxDb, OdVariant* pResult)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  // Runs before returning, unlike postponeCommand, which queues; without a console pResult stays
  // untouched.
  const OdVariant result = console->runCommandNow(command.toQString(), echo, pRxDb);
  if (pResult)
    *pResult = result;
}

void ExAppServicesImpl::postponeCommand(const OdString& command, bool echo, OdRxObject* pRxDb, int timeStep)
{
  if (IkvnConsole* console = getConsole())
    console->queueCommand(command.toQString(), echo, pRxDb, timeStep);
}

bool ExAppServicesImpl::readSetting(const OdString& name, int typeCode, OdVariant& value)
{
  QSettings* store = settings();
  if (name.isEmpty() || !store)
    return false;
  const QString text = store->value(settingsKey(name), QString::fromLatin1(kUndefined)).toString();
  if (text == QLatin1String(kUndefined))
    return false;
  return settingValue(typeCode, text, value);
}

void ExAppServicesImpl::writeSetting(const OdString& name, int typeCode, const OdVariant& value)
{
  QSettings* store = settings();
  QString text;
  // The conversion is tested last and before the store is touched, so an unsupported type code
  // keeps the old entry.
  if (name.isEmpty() || !store || !settingText(typeCode, value, text))
    return;
  store->setValue(settingsKey(name), text);
}

bool ExAppServicesImpl::findModuleFile(OdString& fileName, OdString* errorText)
{
  if (errorText)
    errorText->empty();
  OdqServices* services = m_owner ? m_owner : OdqServices::instance();
  return services->findModuleFile(fileName, errorText);
}

void registerAppServices(OdqServices* owner)
{
  // Done even when already registered: a repeated call just moves the bridge to the new owner.
  bridge().setOwner(owner);
  // The run time may have stopped meanwhile and taken the classes with it.
  if (g_registered && ExAppServicesImpl::desc())
    return;
  g_registered = true;
  // Base class first, as the derived description refers to it; unregistering goes the other way
  // round.
  ExAppServices::rxInit();
  ExAppServicesImpl::rxInit();
  OdDbBaseHostAppServices::desc()->addX(ExAppServices::desc(), &bridge());
  odrxSysRegistry()->putAt(OD_T("ExAppServices"), &bridge());
}

void unregisterAppServices()
{
  if (!g_registered)
    return;
  g_registered = false;
  if (OdRxDictionaryPtr registry = odrxSysRegistry())
    registry->remove(OD_T("ExAppServices"));
  // The descriptions are null once the run time has stopped, and there is then nothing to detach
  // from.
  if (OdDbBaseHostAppServices::desc() && ExAppServices::desc())
    OdDbBaseHostAppServices::desc()->delX(ExAppServices::desc());
  ExAppServicesImpl::rxUninit();
  ExAppServices::rxUninit();
  bridge().setOwner(nullptr);
}

// The flag alone can outlive the run time's classes, so the description is tested too.
bool isAppServicesRegistered() { return g_registered && ExAppServicesImpl::desc(); }

ExAppServicesPtr appServicesOf(OdRxObject* pHostServices)
{
  if (!pHostServices || !ExAppServices::desc())
    return ExAppServicesPtr();
  // The cast finds the bridge through the extension added on registration, so the object need not
  // derive from ExAppServices.
  return ExAppServices::cast(pHostServices);
}
