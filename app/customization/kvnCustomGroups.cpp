// The manager's group tables and the special-control factories.
#include "kvnCustomGroups.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"
#include "kvnCuiPath.h"
#include "kvnXmlLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Keeps the loaded groups of one store in three tables: the names in load order, the groups by
// name, and the names by file key. loadFile fills all three, and copyGroup writes an edited clone
// to disk and hands it to loadFile. unloadGroup only marks a group disabled, and removeGroup
// refuses enabled groups, so a group is unloaded before it is removed. The control factories sit
// in process-wide lists instead, which createSpecialControl searches while collections build their
// children.
kvnCustomGroups::~kvnCustomGroups()
{
  m_groups.clear();
}

// Folder and last suffix are dropped, so "/a/main_24.1_16.cui" and "/b/main.cui" both give
// "main.cui" and share one entry in m_fileNames.
QString kvnCustomGroups::fileKey(const QString& path)
{
  QString base = QFileInfo(path).completeBaseName();
  base.remove(QStringLiteral("_24.1_16"));
  return base + QStringLiteral(".cui");
}

// The parse here only finds the group's name, which decides between an early return, a replacement
// and a new entry; the group then reads the file itself in load(). A replaced group keeps its
// place in m_groupNames.
QString kvnCustomGroups::loadFile(const QString& path)
{
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  const QByteArray bytes = file.readAll();
  QString error;
  int line = 0, column = 0;
  QDomDocument parsed;
  // The limit check runs first, so setContent is not reached for bytes that fail it. Both fill the
  // same error, line and column for the warning.
  if (!kvnCheckXmlLimits(bytes, error, &line, &column) || !parsed.setContent(bytes, false, &error, &line, &column))
  {
    kvnCuiWarning(QStringLiteral("%1 - at line %2 column %3 of XML file \"%4\" ").arg(error).arg(line).arg(column).arg(path));
    return QString();
  }
  const QDomElement groupElement = selectElement(parsed, QStringLiteral("CustSection/MenuGroup[@Name!='']"));
  if (groupElement.isNull())
    return QString();
  const QString name = groupElement.attribute(QStringLiteral("Name"));
  const QFileInfo info(path);
  const OdSharedPtr<kvnCustomGroup> existing = m_groups.value(name);
  if (existing)
  {
    // An unloaded group stays, disabled: loading its file again reads it
    // afresh, as its first load did.
    if (existing->isEnabled() && existing->filePath() == QDir::toNativeSeparators(info.canonicalFilePath()) &&
        existing->fileSize() == info.size() && existing->lastModified() == info.lastModified())
    {
      kvnCuiWarning(QCoreApplication::translate("kvnCustomization", "Custom group \"%1\" already loaded").arg(name));
      return name;
    }
  }
  else
    m_groupNames.append(name);
  OdSharedPtr<kvnCustomGroup> group(new kvnCustomGroup(path, false));
  // The store is set before load() because createSpecialControl asks the group's store for the
  // owner while items are being built.
  group->setStore(this);
  m_groups.insert(name, group);
  group->load();
  m_fileNames.insert(fileKey(path), name);
  // A disabled group yields an empty name although it stays in the tables, so an empty result does
  // not prove that nothing was loaded.
  return group->isEnabled() ? name : QString();
}

bool kvnCustomGroups::copyGroup(const QString& sourceName, const QString& newName)
{
  const OdSharedPtr<kvnCustomGroup> source = m_groups.value(sourceName);
  if (!source)
    return false;
  // QDomDocument copies share their nodes; without the deep clone the new name would also be
  // written into the source group.
  QDomDocument copy = source->document().cloneNode(true).toDocument();
  QDomElement groupElement = selectElement(copy, QStringLiteral("CustSection/MenuGroup[@Name!='']"));
  if (groupElement.isNull())
    return false;
  groupElement.setAttribute(QStringLiteral("Name"), newName);
  groupElement.setAttribute(QStringLiteral("DisplayName"),
                            groupElement.attribute(QStringLiteral("DisplayName")) + QLatin1Char('.'));
  groupElement.setAttribute(QStringLiteral("Disabled"), QStringLiteral("true"));
  const QString path = copyFilePath(newName);
  // A group without a path serves only to lend its writeDocument to the clone.
  kvnCustomGroup writer(QString(), false);
  writer.document() = copy;
  if (!writer.writeDocument(path))
    return false;
  // The result is not tested: the copy is disabled, and loadFile returns an empty name for such a
  // group.
  loadFile(path);
  return true;
}

QString kvnCustomGroups::copyFilePath(const QString& newName)
{
  QString fileName = newName + QStringLiteral(".cui");
  // A name such as "A/B:1" becomes "A_B_1.cui", so it cannot reach into another folder.
  for (QChar& c : fileName)
    if (QStringLiteral("\\/:*?\"<>|").contains(c))
      c = QLatin1Char('_');
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString folder = app ? app->appConfigFolder()
                             : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return folder + QStringLiteral("/cui/") + fileName;
}

// The table keeps ownership. Hold the group through groupHolder when it must outlive a reload or
// removal; an unknown name gives null.
kvnCustomGroup* kvnCustomGroups::group(const QString& name) const { return m_groups.value(name).get(); }

QString kvnCustomGroups::groupNameOfFile(const QString& path) const { return m_fileNames.value(fileKey(path)); }

// Walks the name list rather than the hash, whose order is arbitrary, so the result follows load
// order.
QStringList kvnCustomGroups::enabledGroupNames() const
{
  QStringList out;
  for (const QString& name : m_groupNames)
  {
    const OdSharedPtr<kvnCustomGroup> group = m_groups.value(name);
    if (group && group->isEnabled())
      out << name;
  }
  return out;
}

bool kvnCustomGroups::removeGroup(const QString& name, bool deleteFile)
{
  // This holder keeps the group alive until the function returns, after its table entry has gone.
  const OdSharedPtr<kvnCustomGroup> group = m_groups.value(name);
  if (!group || group->isEnabled())
    return false;
  if (deleteFile && !group->filePath().isEmpty() && QFile::exists(group->filePath()))
    kvnRemoveFile(group->filePath());
  m_groups.remove(name);
  m_groupNames.removeAll(name);
  // The table is keyed by file, and several files can lead to one group name, so every entry is
  // checked by value.
  for (auto it = m_fileNames.begin(); it != m_fileNames.end();)
  {
    if (it.value() == name)
      it = m_fileNames.erase(it);
    else
      ++it;
  }
  return true;
}

// Changes only the document in memory; nothing is written to the group's file here.
bool kvnCustomGroups::unloadGroup(const QString& name)
{
  const OdSharedPtr<kvnCustomGroup> group = m_groups.value(name);
  if (!group || !group->isEnabled())
    return false;
  QDomElement groupElement = group->groupElement();
  if (!groupElement.isNull())
    groupElement.setAttribute(QStringLiteral("Disabled"), QStringLiteral("true"));
  return true;
}

// ---- Special controls

QList<kvnICustomItemControlFactory*>& kvnCustomGroups::controlFactories()
{
  // Built on the first call, so registration does not depend on the initialisation order of other
  // static objects.
  static QList<kvnICustomItemControlFactory*> s_factories;
  return s_factories;
}

QList<kvnICustomItemControlFactory::Control>& kvnCustomGroups::specialControls()
{
  static QList<kvnICustomItemControlFactory::Control> s_controls;
  return s_controls;
}

// Controls with a class name go to the special-control list and get no macro; the others need an
// identifier, which becomes the macro's UID.
void kvnCustomGroups::registerControlFactory(kvnICustomItemControlFactory* factory)
{
  if (!factory || controlFactories().contains(factory))
    return;
  controlFactories().append(factory);
  const kvnRevision revision{17, 2, 1};
  for (const kvnICustomItemControlFactory::Control& control : factory->controls())
  {
    if (!control.controlClassName.isEmpty())
    {
      specialControls().append(control);
      continue;
    }
    if (control.identifier.isEmpty())
      continue;
    for (const OdSharedPtr<kvnCustomGroup>& group : m_groups)
    {
      // A macro already under this identifier, for example one from the file, wins over the
      // generated one.
      if (group->macro(control.identifier))
        continue;
      kvnLocalizedText name;
      name.text = control.displayName;
      group->addMacro(control.identifier,
                      kvnMenuMacroPtr(new kvnMenuMacro(nullptr, control.identifier, QString(), QStringLiteral("Any"),
                                                       QString(), QString(), name, newItemUid(), revision, revision)));
    }
  }
}

// The list holds plain pointers and owns nothing, so a factory has to be unregistered before it is
// destroyed.
void kvnCustomGroups::unregisterControlFactory(kvnICustomItemControlFactory* factory)
{
  controlFactories().removeAll(factory);
}

kvnMenuItemPtr createSpecialControl(kvnCustomGroup* group, const QDomElement& element)
{
  const QList<kvnICustomItemControlFactory*>& factories = kvnCustomGroups::controlFactories();
  if (factories.isEmpty() || !group)
    return kvnMenuItemPtr();
  const QString macroId =
    selectElement(element, QStringLiteral("MenuItem/MacroRef[@MenuMacroID!='']")).attribute(QStringLiteral("MenuMacroID"));
  const QString controlClass = element.attribute(QStringLiteral("Control"));
  kvnMenuItemPtr result;
  // The loop does not stop at the first claim: when two factories accept the element, the result
  // of the one registered later is returned.
  for (kvnICustomItemControlFactory* factory : factories)
    if (factory->isMenuControl(macroId) || factory->isToolbarControl(controlClass))
      result = factory->createControl(group->store() ? group->store()->owner() : nullptr, group->name(), element);
  return result;
}
