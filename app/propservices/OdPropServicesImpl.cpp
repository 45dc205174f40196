/*
 * Implements the property services object: it builds property sources for a class from registered
 * factories, keeps the table of dialogs, and turns colours, linetypes, lineweights and
 * transparencies into text and back. A dialog call looks up its record with findDialog and passes
 * it to the installed OdqIPropDialogWork, which does the widget work. setValueConverters hands a
 * registry four named list converters built on the same kind of text conversion.
 * registerPropServices must run before propServices can return the object; unregisterPropServices
 * drops converters and dialogs first and then takes the object out of the run time.
 */
#include "OdPropServicesImpl.h"

#include "OdqPropValueTexts.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdPropBase.h"

#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdEdCommandContext.h"
#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QUuid>

#include <cstdlib>

ODRX_NO_CONS_DEFINE_MEMBERS(OdPropServicesImpl, OdPropServices)

using namespace OdqPropValueTexts;

namespace {

const OdChar* const kServiceKey = OD_T("OdPropServices");
// These must be the names that registerConverters uses: setValueConverters walks this list to take
// the converters out again, and a name absent here would stay in the registry.
const char* const kConverterNames[] = {"LINETYPE", "LINEWEIGHT", "TRANSPARENCY", "YESNO"};

OdStaticRxObject<OdPropServicesImpl>& theServices()
{
  // Built on the first call, which registerPropServices makes after both classes are initialized.
  // Reference counting does not delete a static object, so the registry and the class extension
  // can take and release it freely.
  static OdStaticRxObject<OdPropServicesImpl> services;
  return services;
}

bool g_registered = false;

inline OdString od(const QString& text) { return OdString::fromQString(text); }

// An integer as C's "%i" reads it: "0x" hexadecimal, a leading 0 octal.
long readCInteger(const QString& text, long fallback)
{
  const QByteArray bytes = text.toLatin1();
  const char* begin = bytes.constData();
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 0);
  // strtol leaves end at begin when it finds no number, and only then is the fallback used: "0x10"
  // gives 16, "010" gives 8, "12mm" gives 12, and "abc" gives the fallback.
  return end == begin ? fallback : value;
}

// The drawing an object leads to: a database, the database of an object,
// else the console's current drawing.
OdRxObject* drawingOf(OdRxObject* object)
{
  if (OdDbDatabase* pDb = OdDbDatabase::cast(object).get())
    return pDb;
  // An object that is in no database gives null here; the console's drawing is not tried for it.
  // The returned pointer does not own the drawing.
  if (OdDbObject* pObj = OdDbObject::cast(object).get())
    return pObj->database();
  IkvnConsole* console = getConsole();
  return console ? console->currentDatabase() : nullptr;
}

QString linetypeText(const QString& text) { return text.isEmpty() ? QStringLiteral("ByLayer") : text; }

QString lineweightDisplay(const QString& stored) { return lineweightToText(int(readCInteger(stored.trimmed(), -1))); }

QString lineweightStored(const QString& shown) { return QString::number(lineweightFromName(shown)); }

QString transparencyDisplay(const QString& stored)
{
  OdCmTransparency t;
  t.serializeIn(static_cast<OdUInt32>(readCInteger(stored.trimmed(), 0)));
  return transparencyToText(t);
}

QString transparencyStored(const QString& shown)
{
  // Values up to 0xFFFFFF have nothing in the top byte and are stored as the empty text, which
  // transparencyDisplay reads back as 0. Others are written as signed 32-bit numbers, so
  // 0x80000000 becomes -2147483648, and the cast in transparencyDisplay restores the same bits.
  const OdUInt32 raw = transparencyFromText(shown).serializeOut();
  // Empty, not null: by layer is understood (a null text tells a registry the converter could not convert).
  return raw > 0xFFFFFF ? QString::number(static_cast<qint32>(raw)) : QString(QLatin1String(""));
}

QString yesNoDisplay(const QString& stored)
{
  const QString t = stored.trimmed().toLower();
  return t == QLatin1String("true") || t == QLatin1String("1") ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString yesNoStored(const QString& shown)
{
  const QString t = shown.trimmed().toLower();
  // Any beginning of "yes" is accepted: "y", "YE" and " yes " give true, "yess" gives false. The
  // empty text is excluded first because every string starts with it.
  return !t.isEmpty() && QStringLiteral("yes").startsWith(t) ? QStringLiteral("true") : QStringLiteral("false");
}

void registerConverters(IkvnValueConverterRegistry* registry)
{
  using R = IkvnValueConverterRegistry;
  // The first function turns stored text into shown text, the second does the reverse. For
  // linetypes they are the same, so an empty name becomes ByLayer in both directions.
  registry->registerListConverter(
    QStringLiteral("LINETYPE"), [](const QString& s, OdRxObject*) { return linetypeText(s); },
    [](const QString& s, OdRxObject*) { return linetypeText(s); },
    R::ValueList([](QStringList& values, QStringList& icons, OdRxObject* object) {
      return fillLinetypeList(drawingOf(object), values, icons, false);
    }));
  registry->registerListConverter(
    QStringLiteral("LINEWEIGHT"), [](const QString& s, OdRxObject*) { return lineweightDisplay(s); },
    [](const QString& s, OdRxObject*) { return lineweightStored(s); },
    R::ValueList([](QStringList& values, QStringList& icons, OdRxObject*) {
      return fillLineweightList(values, icons, false);
    }));
  registry->registerListConverter(
    QStringLiteral("TRANSPARENCY"), [](const QString& s, OdRxObject*) { return transparencyDisplay(s); },
    [](const QString& s, OdRxObject*) { return transparencyStored(s); },
    R::ValueList([](QStringList& values, QStringList&, OdRxObject*) { return fillTransparencyList(values, false); }));
  registry->registerListConverter(
    QStringLiteral("YESNO"), [](const QString& s, OdRxObject*) { return yesNoDisplay(s); },
    [](const QString& s, OdRxObject*) { return yesNoStored(s); },
    R::ValueList([](QStringList& values, QStringList&, OdRxObject*) {
      values << QStringLiteral("Yes") << QStringLiteral("No");
      return true;
    }));
}

} // namespace

// ---- Sources

std::vector<OdPropBasePtr> OdPropServicesImpl::createSources(const OdDbObjectId& id, const OdString& className)
{
  std::vector<OdPropBasePtr> sources;
  // constFind is used so that asking for an unknown class adds no empty entry to m_factories.
  auto it = m_factories.constFind(className.toQString());
  if (it == m_factories.constEnd())
    return sources;
  // Each source is attached to the object before it is handed out. Null factories and factories
  // that give no source are skipped, so the result can be shorter than the list.
  for (OdPropSourceFactory factory : it.value())
  {
    OdPropBasePtr source = factory ? factory() : OdPropBasePtr();
    if (source.isNull())
      continue;
    source->setObjectStub(id);
    sources.push_back(source);
  }
  return sources;
}

void OdPropServicesImpl::registerSourceFactory(const OdString& className, OdPropSourceFactory factory, int position)
{
  std::vector<OdPropSourceFactory>& list = m_factories[className.toQString()];
  // A factory already listed keeps its place, even when another position is asked for. With the
  // list A, B, inserting C at position 1 gives A, C, B; position 2 or -1 puts C at the end.
  if (std::find(list.begin(), list.end(), factory) != list.end())
    return;
  if (position < 0 || position >= int(list.size()))
    list.push_back(factory);
  else
    list.insert(list.begin() + position, factory);
}

void OdPropServicesImpl::unregisterSourceFactory(const OdString& className, OdPropSourceFactory factory)
{
  std::vector<OdPropSourceFactory>& list = m_factories[className.toQString()];
  list.erase(std::remove(list.begin(), list.end(), factory), list.end());
}

// ---- Dialogs: the table and the stack here, the widgets in the installed work.

namespace {
// Returns a reference to the pointer so that installPropDialogWork can assign through it. The
// pointer is not owned: installing another work object does not delete the old one.
OdqIPropDialogWork*& installedWork()
{
  static OdqIPropDialogWork* work = nullptr;
  return work;
}

QString applicationNameText()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->applicationName() : QCoreApplication::applicationName();
}

QString qtText(const OdChar* text) { return text ? OdString(text).toQString() : QString(); }
} // namespace

OdqIPropDialogWork* propDialogWork() { return installedWork(); }
void installPropDialogWork(OdqIPropDialogWork* work) { installedWork() = work; }

OdqPropDialogDataPtr OdPropServicesImpl::findDialog(const OdString& id) const
{
  // Also null when no dialog work is installed. The dialog methods rely on this: once they have a
  // record, they call propDialogWork() without testing it.
  return propDialogWork() ? m_dialogs.value(id.toQString()) : OdqPropDialogDataPtr();
}

// Makes a settings key from a title. With the application name App, "App - Layer States" loses the
// name, then the spaces, then the leading hyphen, and becomes dlgs/LayerStates. Slashes are
// removed because they would add levels to the key, and a title with nothing left gives plain
// dlgs.
QString OdPropServicesImpl::dialogSettingsKey(const QString& title)
{
  QString rest = title;
  const QString name = applicationNameText();
  if (!name.isEmpty())
    rest.remove(name);
  rest.remove(QLatin1Char('/'));
  rest.remove(QLatin1Char(' '));
  while (rest.startsWith(QLatin1Char(':')) || rest.startsWith(QLatin1Char('-')))
    rest.remove(0, 1);
  return rest.isEmpty() ? QStringLiteral("dlgs") : QStringLiteral("dlgs/") + rest;
}

OdString& OdPropServicesImpl::createDialog(OdString& id, const OdString& title, QLayout* parentLayout,
                                           QWidget* parentWidget)
{
  OdqIPropDialogWork* work = propDialogWork();
  if (!work)
  {
    id.empty();
    return id;
  }
  const QString newId = QUuid::createUuid().toString();
  QString text = title.toQString();
  text.replace(QStringLiteral("%ls"), applicationNameText());
  OdqPropDialogDataPtr dialog = work->createDialog(text, parentLayout, parentWidget);
  // Only top-level dialogs go on the m_dialogIds stack, whose last entry becomes the parent of
  // message boxes. The others are kept in m_dialogs alone.
  if (work->isTopLevel(*dialog))
    m_dialogIds.append(newId);
  m_dialogs.insert(newId, dialog);
  id = OdString::fromQString(newId);
  return id;
}

bool OdPropServicesImpl::beginLayoutGroup(const OdString& id)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  return dialog && propDialogWork()->beginLayoutGroup(*dialog);
}

bool OdPropServicesImpl::endLayoutGroup(const OdString& id)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  return dialog && propDialogWork()->endLayoutGroup(*dialog);
}

bool OdPropServicesImpl::addSourceToDialog(const OdString& id, OdPropSource* source, const OdString& basePath,
                                           const OdString& rootName, const OdChar* layoutOptions, OdChar separator)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  if (!dialog || !source || !propDialogWork()->isAlive(*dialog))
    return false;
  const QString options = qtText(layoutOptions);
  // Null leaves the remembered options alone, while an empty text replaces them. m_options is
  // shared by the dialogs of this object, and setSourceLayout passes it on as the last options
  // used.
  if (layoutOptions)
    m_options = options;
  return propDialogWork()->addSource(*dialog, source, basePath.toQString(), rootName.toQString(), options,
                                     QChar(char16_t(separator)));
}

bool OdPropServicesImpl::setSourceLayout(const OdString& id, OdPropSource* source, const OdChar* layoutOptions,
                                         OdChar separator)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  if (!dialog || !source || !propDialogWork()->isAlive(*dialog))
    return false;
  const QString options = qtText(layoutOptions);
  // Copied before the call and passed along with the new options. m_options changes only when the
  // work object reports a change, so a refused layout does not become the last one.
  const QString last = m_options;
  const bool changed =
    propDialogWork()->setSourceLayout(*dialog, source, options, QChar(char16_t(separator)), last);
  if (changed)
    m_options = options;
  return changed;
}

bool OdPropServicesImpl::setSourceFilter(const OdString& id, OdPropSource* source, const OdString& filterText,
                                         const OdString& filterName, const OdString& filterPath)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  if (!dialog || !propDialogWork()->isAlive(*dialog))
    return false;
  // A null source is let through here, unlike in addSourceToDialog and setSourceLayout, and is
  // left to the work object.
  return propDialogWork()->setSourceFilter(*dialog, source, filterText.toQString(), filterName.toQString(),
                                           filterPath.toQString());
}

void OdPropServicesImpl::setDialogButtons(const OdString& id, QDialogButtonBox::StandardButtons buttons)
{
  if (const OdqPropDialogDataPtr dialog = findDialog(id))
    propDialogWork()->setButtons(*dialog, buttons);
}

void OdPropServicesImpl::setDialogKeysEnabled(const OdString& id, bool enabled)
{
  if (const OdqPropDialogDataPtr dialog = findDialog(id))
    propDialogWork()->setKeysEnabled(*dialog, enabled);
}

bool OdPropServicesImpl::dialogKeysEnabled(const OdString& id)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  return dialog && propDialogWork()->keysEnabled(*dialog);
}

void OdPropServicesImpl::setButtonHandler(const OdString& id, OdPropDialogButtonHandlerPtr handler)
{
  if (const OdqPropDialogDataPtr dialog = findDialog(id))
    propDialogWork()->setButtonHandler(*dialog, std::move(handler));
}

bool OdPropServicesImpl::execDialog(const OdString& id)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  return dialog && propDialogWork()->exec(*dialog);
}

bool OdPropServicesImpl::refreshSources(const OdString& id, OdPropSource* source, bool rebuildWidgets)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  if (!dialog || !propDialogWork()->isAlive(*dialog) || !propDialogWork()->hasSources(*dialog))
    return false;
  return propDialogWork()->refreshSources(*dialog, source, rebuildWidgets);
}

bool OdPropServicesImpl::clearSourceWidgets(const OdString& id, OdPropSource* source)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  return dialog && propDialogWork()->clearSourceWidgets(*dialog, source);
}

bool OdPropServicesImpl::closeDialog(const OdString& id)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  if (!dialog)
    return false;
  // Asked before the dialog closes; the answer is needed afterwards to decide whether the id comes
  // off the stack.
  const bool topLevel = propDialogWork()->isTopLevel(*dialog);
  propDialogWork()->close(*dialog);
  const QString key = id.toQString();
  m_dialogs.remove(key);
  // An id is taken off only from the end of the stack. With A and B open, closing A first leaves
  // its id there; once B is closed too, serviceMessageBox finds no record for A and uses the main
  // window as parent.
  if (topLevel && !m_dialogIds.isEmpty() && m_dialogIds.last() == key)
    m_dialogIds.removeLast();
  return true;
}

bool OdPropServicesImpl::refreshFirstSource(const OdString& id, const void* selector, bool rebuildWidgets)
{
  if (!selector)
    return false;
  const OdqPropDialogDataPtr dialog = findDialog(id);
  if (!dialog || !propDialogWork()->isAlive(*dialog) || !propDialogWork()->hasSources(*dialog))
    return false;
  propDialogWork()->refreshFirstSource(*dialog, rebuildWidgets);
  return false;
}

QStringList OdPropServicesImpl::messageLabels(va_list labels)
{
  QStringList texts;
  // Bounded: a list that lost its terminating null stops somewhere.
  for (int i = 0; i < 64; ++i)
  {
    // Each label must be passed as a const OdChar pointer and the list must end with a null
    // pointer of that type, because va_arg cannot check either.
    const OdChar* label = va_arg(labels, const OdChar*);
    if (!label)
      break;
    texts.append(OdString(label).toQString());
  }
  return texts;
}

int OdPropServicesImpl::serviceMessageBox(const OdChar* caption, const OdChar* message, ...)
{
  va_list args;
  va_start(args, message);
  // Read before any return, so va_start and va_end stay paired on every path.
  const QStringList labels = messageLabels(args);
  va_end(args);
  OdqIPropDialogWork* work = propDialogWork();
  if (!work)
    return -1;
  // The application's name goes only where "%ls" stood: user data with "%1"
  // in it (file names) reaches the box unchanged.
  const QString name = applicationNameText();
  QString title = qtText(caption);
  // The icon is chosen from the caption before the application's name is put in, so a name
  // containing "error" has no influence. The first match wins: "Error: are you sure?" gives 3, and
  // "%ls Warning" gives 2.
  const QString lower = title.toLower();
  const int icon = lower.contains(QLatin1String("error"))     ? 3   // critical
                   : lower.contains(QLatin1String("warning")) ? 2   // warning
                   : lower.contains(QLatin1String("are you")) ? 4   // question
                                                              : 1;  // information
  title.replace(QStringLiteral("%ls"), name);
  QString text = qtText(message);
  text.replace(QStringLiteral("%ls"), name);
  QWidget* parent = nullptr;
  bool useMainWindow = true;
  if (!m_dialogIds.isEmpty())
  {
    const OdqPropDialogDataPtr top = m_dialogs.value(m_dialogIds.last());
    if (top)
    {
      parent = work->dialogWidget(*top);
      useMainWindow = false;
    }
  }
  if (useMainWindow)
    if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
      parent = app->mainWindow();
  return work->messageBox(title, text, labels, icon, parent);
}

QWidget* OdPropServicesImpl::dialogWidget(const OdString& id)
{
  const OdqPropDialogDataPtr dialog = findDialog(id);
  return dialog ? propDialogWork()->dialogWidget(*dialog) : nullptr;
}

// ---- Program services

OdDbHostAppServices* OdPropServicesImpl::hostServices()
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  return app ? app->hostAppServices() : nullptr;
}

bool OdPropServicesImpl::isCommandLineInput(OdEdCommandContext* context)
{
  IkvnConsole* console = getConsole();
  return console ? console->isCommandLineInput(context) : false;
}

// ---- Converters and value texts

void OdPropServicesImpl::setValueConverters(IkvnValueConverterRegistry* registry)
{
  if (registry == m_pConverters)
    return;
  if (m_pConverters && !registry)
  {
    // The old registry must still exist at this point, because the names are removed through its
    // pointer.
    for (const char* name : kConverterNames)
      m_pConverters->unregisterConverter(QString::fromLatin1(name));
    m_pConverters = nullptr;
    return;
  }
  m_pConverters = registry;
  if (registry)
    registerConverters(registry);
}

OdString& OdPropServicesImpl::formatEntityColor(OdString& result, const OdCmEntityColor& color)
{
  return result = od(entityColorToText(color));
}

OdString& OdPropServicesImpl::formatColor(OdString& result, const OdCmColor& color)
{
  return result = od(OdqPropValueTexts::colorToText(color));
}

bool OdPropServicesImpl::parseColor(OdRxObject*, const OdString& text, OdCmColor& color)
{
  bool ok = false;
  // color is assigned even when the text cannot be read, so a caller must check the result before
  // using it.
  color = OdqPropValueTexts::colorFromText(text.toQString(), &ok);
  return ok;
}

OdString& OdPropServicesImpl::formatLinetype(OdString& result, OdRxObject*, const OdDbObjectId& linetypeId)
{
  return result = od(linetypeDisplayName(linetypeId));
}

bool OdPropServicesImpl::parseLinetype(OdRxObject* db, const OdString& name, OdDbObjectId& linetypeId)
{
  linetypeId = linetypeIdByName(db, name.toQString());
  return true;
}

OdString& OdPropServicesImpl::formatLineweight(OdString& result, int lineweight, bool byIndex)
{
  return result = od(OdqPropValueTexts::lineweightToText(lineweight, byIndex));
}

bool OdPropServicesImpl::parseLineweight(OdRxObject*, const OdString& name, int& lineweight)
{
  lineweight = OdqPropValueTexts::lineweightFromName(name.toQString());
  return true;
}

OdString& OdPropServicesImpl::formatTransparency(OdString& result, OdRxObject*, const OdCmTransparency& transparency)
{
  return result = od(OdqPropValueTexts::transparencyToText(transparency));
}

bool OdPropServicesImpl::parseTransparency(OdRxObject*, const OdString& text, OdCmTransparency& transparency)
{
  transparency = OdqPropValueTexts::transparencyFromText(text.toQString());
  return true;
}

// ---- Registration

void registerPropServices()
{
  // Registered once for each run of the platform; the classes go with it.
  if (g_registered || !odrxIsInitialized())
    return;
  odedInitialize();
  if (!OdPropServices::desc())
    OdPropServices::rxInit();
  if (!OdPropServicesImpl::desc())
    OdPropServicesImpl::rxInit();
  OdEdCommandContext::desc()->addX(OdPropServices::desc(), &theServices());
  odrxSysRegistry()->putAt(kServiceKey, &theServices());
  // Set last: when a step above throws, the next call tries again, and the desc() tests skip the
  // classes that already exist.
  g_registered = true;
}

void unregisterPropServices()
{
  if (!g_registered)
    return;
  // Cleared first, so propServices() answers null from here on and a repeated call ends at once.
  g_registered = false;
  // Modules still loaded can no longer reach the services to take their registry back.
  theServices().dropValueConverters();
  // The dialogs' records (and their models) go with the services, not at the process's end.
  theServices().dropDialogs();
  // The two drops above also happen when the run time has already ended; the steps below need its
  // registry and classes.
  if (!odrxIsInitialized())
    return;
  try
  {
    odrxSysRegistry()->remove(kServiceKey);
    if (OdEdCommandContext::desc() && OdPropServices::desc())
      OdEdCommandContext::desc()->delX(OdPropServices::desc());
    if (OdPropServicesImpl::desc())
      OdPropServicesImpl::rxUninit();
    if (OdPropServices::desc())
      OdPropServices::rxUninit();
  }
  catch (const OdError&)
  {
    // Nothing is reported: the run time is ending anyway.
  }
}

OdPropServicesImpl* propServices()
{
  if (!g_registered || !odrxIsInitialized())
    return nullptr;
  OdRxObjectPtr object = odrxSysRegistry()->getAt(kServiceKey);
  // The cast is unchecked and holds because registerPropServices puts an OdPropServicesImpl under
  // this key. The static object outlives the smart pointer, so the raw pointer stays usable; the
  // caller must not delete it.
  return static_cast<OdPropServicesImpl*>(static_cast<OdPropServices*>(object.get()));
}
