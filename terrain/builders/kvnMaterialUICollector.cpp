/*
 * Writes a material manager's slots as a tree of properties and turns edits of those properties
 * back into changes of the slots. Both directions share the key scheme of slotKey: the name says
 * what is edited, the index which slot. Placement values go straight to the manager, while a
 * replacement or a drop first yields a path that applyMaterialPath resolves to a material object.
 * The edited slot is remembered so that the next writing shows it expanded. The run times, the
 * clock and the overwrite question are shared by the whole process.
 */
#include "kvnMaterialUICollector.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "OdPropBase.h"
#include "OdPropContext.h"
#include "kvnCommandStrings.h"
#include "kvnIndexedPropKeys.h"
#include "kvnLiveDrops.h"
#include "kvnOCMaterialManager.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdUnitsFormatter.h"
#include "entities/OdDbMaterial.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>

#include <vector>

namespace
{
  QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
  OdString odTr(const char* text) { return OdString::fromQString(tr(text)); }

  // The letter '0' must match the one setMaterialTabProperty parses with: slotKey("Scale_X", 2)
  // gives "##0MUICScale_X.2".
  OdString slotKey(const char* name, int slot)
  {
    return makeIndexedPropKey(kvnMaterialUICollector::keyPrefix(), OdString(name), OdChar('0'), slot);
  }

  // The end of the last editor run and of the last library chooser run, for
  // every collector of the process.
  QDateTime g_lastEditEnd;
  QDateTime g_lastChooserEnd;
  QDateTime& lastEditEnd() { return g_lastEditEnd; }
  QDateTime& lastChooserEnd() { return g_lastChooserEnd; }
  kvnMaterialUICollector::Clock& guardClock()
  {
    static kvnMaterialUICollector::Clock c = nullptr;
    return c;
  }
  QDateTime now() { return guardClock() ? guardClock()() : QDateTime::currentDateTime(); }

  bool justAfter(const QDateTime& time)
  {
    // An invalid time means no run has ended yet, so nothing is held back.
    if (!time.isValid())
      return false;
    const qint64 elapsed = time.msecsTo(now());
    // A negative span, after the clock was set back, does not count as a repeat. With the guard at
    // 250 ms, 0 to 249 is a repeat and 250 is not.
    return elapsed >= 0 && elapsed < kvnMaterialUICollector::kRepeatGuardMs;
  }

  // A material's object reference text: "_<class>_" inside, with this
  // platform's class name or the one drawings of other programs carry.
  bool isMaterialReference(const QString& text)
  {
    return text.contains(QLatin1Char('_') + OdDbMaterial::desc()->name().toQString() + QLatin1Char('_')) ||
           text.contains(QLatin1String("_AcDbMaterial_"));
  }

  void printLine(const QString& text)
  {
    if (IkvnConsole* console = getConsole())
      console->printMessage(text);
  }

  QString thumbnailPath(const OdDbObjectId& materialId)
  {
    IkvnProjectManager* projects = getProjectManager();
    if (!projects || materialId.isNull())
      return QString();
    // The picture is named after the material's reference text with ".jpg" added. Whatever is
    // missing on the way gives an empty path, which is written as the image value as it is.
    const QString reference = kvnOCMaterialManager::materialReference(materialId);
    if (reference.isEmpty())
      return QString();
    return projects->projectPathFor(reference + QStringLiteral(".jpg"), 7, materialId.database());
  }

  // The first path of a gallery drag, from a live drop or its kept copy.
  QString droppedMaterialPath(const QString& value)
  {
    const quint64 handle = kvnLiveDrops::handleOf(value);
    if (!handle)
      return QString();
    QByteArray data;
    // The live drop comes first. The kept copy has a single format, and bytes of another format
    // are dropped because the stream below would misread them.
    if (const QMimeData* mime = kvnLiveDrops::mimeData(handle))
      data = mime->data(QString::fromLatin1(kvnMaterialUICollector::dropMimeType()));
    else {
      QString format;
      data = kvnLiveDrops::copiedData(handle, &format);
      if (format != QLatin1String(kvnMaterialUICollector::dropMimeType()))
        data.clear();
    }
    if (data.isEmpty())
      return QString();
    QDataStream stream(data);
    QString path;
    stream >> path;
    // Only the first string is read. The status check turns truncated data into an empty path
    // instead of a partial one.
    return stream.status() == QDataStream::Ok ? path : QString();
  }

  // The drawing's units formatter; null without a drawing or host services.
  OdDbUnitsFormatter* formatterOf(OdDbDatabase* database)
  {
    if (!database)
      return nullptr;
    // The exception is turned into null so that callers fall back to the static OdUnitsFormatter
    // conversions.
    try {
      return &database->formatter();
    } catch (const OdError&) {
      return nullptr;
    }
  }
}

// A collector made this way has no owner until setMaterialManager is called; applyMaterialPath
// then has no entity to mark for redrawing.
kvnMaterialUICollector::kvnMaterialUICollector(std::shared_ptr<kvnOCMaterialManager> manager)
  : m_pManager(std::move(manager))
{
}

void kvnMaterialUICollector::setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager,
                                                const OdDbObjectId& owner)
{
  m_pManager = std::move(manager);
  m_ownerId = owner;
}

bool kvnMaterialUICollector::getMaterialTabProperties(OdPropContext& parent, bool onEntityPage, bool expandAll) const
{
  setPropKeyPrefix(keyPrefix());
  if (!m_pManager || m_pManager->getCount() <= 0)
    return false;
  const int count = m_pManager->getCount();
  std::vector<kvnMaterialData> records(static_cast<size_t>(count));
  // The slots are copied once up front, so that the grouping and the rows below work from the same
  // values.
  for (int k = 0; k < count; ++k)
    m_pManager->getMaterialData(k, records[size_t(k)]);

  // Groups keep the order in which the slots first name them, which also decides the order of the
  // tabs.
  QStringList groups;
  for (const kvnMaterialData& slot : records)
    if (!groups.contains(slot.groupName))
      groups.append(slot.groupName);

  const OdPropBase* source = parent.source();
  std::unique_ptr<OdPropContext> tabs;
  // The tab control lives in this pointer until the function returns, since container refers to it
  // through the whole loop.
  if (groups.size() >= 2)
    tabs.reset(new OdPropContext(parent.addProperty(OD_T("MaterialTabPage"), OdString(), OD_T("tabcontrol"))));
  OdPropContext& container = tabs ? *tabs : parent;

  for (int n = 1; n <= groups.size(); ++n) {
    const QString& groupName = groups[n - 1];
    const OdString label = groupName.isEmpty() ? odTr("Materials") : OdString::fromQString(groupName);
    std::unique_ptr<OdPropContext> groupElement;
    // A single group on an entity page gets no category of its own: its slots are written straight
    // into parent.
    if (!(groups.size() == 1 && onEntityPage)) {
      // Group keys use the letter 'M' and count from 1, as in "##MMUICMaterials.1", so parsing
      // with the slots' letter '0' does not find their head.
      groupElement.reset(new OdPropContext(container.addCategory(
        makeIndexedPropKey(keyPrefix(), OD_T("Materials"), OdChar('M'), n))));
      groupElement->setVisibleName(label);
      if (!onEntityPage)
        groupElement->setExpandable(true);
    }
    OdPropContext& target = groupElement ? *groupElement : parent;
    // Becomes true when this group contains the expanded slot, so that the slot is not hidden
    // inside a closed group. A lone slot is shown open in any case.
    bool holdsExpanded = count == 1;
    for (int k = 0; k < count; ++k) {
      const kvnMaterialData& slot = records[size_t(k)];
      if (groups.size() > 1 && slot.groupName.compare(groupName, Qt::CaseInsensitive) != 0)
        continue;
      holdsExpanded = holdsExpanded || k == m_expandedSlot;
      QString description;
      m_pManager->getDescription(k, description);

      OdPropContext block = target.addCategory(OdString::fromQString(QString::number(k)));
      block.setExpandable(true)
        .setExpanded(expandAll || k == m_expandedSlot || count == 1)
        .setLayout(0)
        .setVisibleName(OdString::fromQString(slot.visibleName + QStringLiteral(" - ") + slot.materialName))
        .attr(OD_T("drop_mimedata"), OdString(dropMimeType()))
        .attr(OD_T("minheight"), OD_T("235"))
        .attr(OD_T("autoclose_siblings"), OD_T("true"));
      {
        OdPropContext holder = block.addCategory(OD_T("ThumbnailContainer"));
        holder.setExpandable(false).setVisibleName(OdString()).setMinWidth(140).setMaxWidth(140);
        // "Material" has no branch of its own in setMaterialTabProperty; this key is there so that
        // a drop on the thumbnail carries the slot's index.
        OdPropContext thumbnail =
          holder.addProperty(slotKey("Material", k), OdString::fromQString(thumbnailPath(slot.materialId)), OD_T("image"));
        thumbnail.setDisabled()
          .attr(OD_T("Comment"), OdString::fromQString(description))
          .setImageWidth(128)
          .attr(OD_T("drop_mimedata"), OdString(dropMimeType()));
      }
      {
        OdPropContext buttons = block.addCategory(OD_T("ButtonsCt"));
        buttons.setExpandable(false).setVisibleName(OdString()).setLayout(1);
        // The value "true" stands for a plain press: on Replace it opens the chooser, where other
        // non-empty text except "false" would be taken as a path.
        buttons.addProperty(slotKey("Replace", k), OD_T("true"), OD_T("button"))
          .attr(OD_T("ButtonText"), odTr("Replace"))
          .setVisibleName(OdString());
        buttons.addProperty(slotKey("Edit", k), OD_T("true"), OD_T("button"))
          .attr(OD_T("ButtonText"), odTr("Edit"))
          .setVisibleName(OdString());
      }
      {
        OdPropContext params = block.addProperty(OD_T("Params"), OdString(), OD_T("palette"));
        // The names must equal those setMaterialTabProperty compares with, and the type decides
        // how the value is turned into text, so a number's type must suit the unformatting done
        // there.
        struct Row
        {
          const char* name;
          OdVariant value;
          const OdChar* type;
          const char* visible;
        };
        const Row rows[] = {
          {"Rotation", OdVariant(slot.rotation), OD_T("angle"), "Rotation"},
          {"Scale_X", OdVariant(slot.scaleX), OD_T("double"), "Scale X"},
          {"Scale_Y", OdVariant(slot.scaleY), OD_T("double"), "Scale Y"},
          {"Shift_X", OdVariant(slot.shiftX), OD_T("distance"), "Shift X"},
          {"Shift_Y", OdVariant(slot.shiftY), OD_T("distance"), "Shift Y"},
          {"Mirror_X", OdVariant(slot.mirrorX), OD_T("bool"), "Mirror X"},
          {"Mirror_Y", OdVariant(slot.mirrorY), OD_T("bool"), "Mirror Y"},
          {"Local_Material", OdVariant(slot.localMaterial), OD_T("bool"), "Local"},
        };
        for (const Row& row : rows)
          params.addProperty(slotKey(row.name, k), OdPropContext::valueToString(source, row.value, row.type), row.type)
            .setVisibleName(odTr(row.visible));
      }
    }
    target.setExpanded(holdsExpanded);
  }
  return true;
}

bool kvnMaterialUICollector::setMaterialTabProperty(OdDbDatabase* database, const OdString& key,
                                                    const OdString& value, int& slot)
{
  setPropKeyPrefix(keyPrefix());
  // Set before the first return, so that a refused request reports no changed slot.
  slot = -1;
  if (!m_pManager || m_pManager->getCount() <= 0)
    return false;
  // The parser leaves the index alone when the key has no ".", so -1 makes such a key fail the
  // range check: "##0MUICRotation" is refused instead of changing slot 0.
  int index = -1;
  QString name = parseIndexedPropKey(keyPrefix(), key, OdChar('0'), index).toQString();
  if (name.isEmpty() || index < 0 || index >= m_pManager->getCount())
    return false;
  // Remembered before the value is looked at, so the slot stays expanded even when its value is
  // refused.
  m_expandedSlot = index;

  double rotation, scaleX, scaleY, shiftX, shiftY;
  bool mirrorX, mirrorY;
  // setData takes all seven values at once, so the current ones are read first and the edited one
  // alone is replaced.
  m_pManager->getData(index, rotation, scaleX, scaleY, shiftX, shiftY, mirrorX, mirrorY);

  const QString text = value.toQString();
  QString path;
  bool handled = false;
  if (text.startsWith(QLatin1String("drop_data:"))) {
    // A drop names its data through the live-drop registry, never by address;
    // a value that names no live or kept drop changes nothing.
    const quint64 handle = kvnLiveDrops::handleOf(text);
    if (!handle || (!kvnLiveDrops::mimeData(handle) && kvnLiveDrops::copiedData(handle).isEmpty()))
      return false;
    path = droppedMaterialPath(text);
    handled = true;
    // Without a name none of the branches below applies, so a drop on any property of the slot
    // goes on to applyMaterialPath.
    name.clear();
  }

  if (name == QLatin1String("Rotation") || name == QLatin1String("Scale_X") || name == QLatin1String("Scale_Y") ||
      name == QLatin1String("Shift_X") || name == QLatin1String("Shift_Y")) {
    double number = 0.0;
    try {
      // Angles and lengths are read with the drawing's own units when it has a formatter, and with
      // the static conversions otherwise.
      OdDbUnitsFormatter* formatter = formatterOf(database);
      if (name == QLatin1String("Rotation"))
        number = formatter ? formatter->unformatAngle(value) : OdUnitsFormatter::unformatA(value);
      else
        number = formatter ? formatter->unformatLinear(value) : OdUnitsFormatter::unformatL(value);
    } catch (const OdError&) {
      return false;  // not a number: the slot keeps its values
    }
    if (name == QLatin1String("Rotation"))
      rotation = number;
    else if (name == QLatin1String("Scale_X"))
      scaleX = number;
    else if (name == QLatin1String("Scale_Y"))
      scaleY = number;
    else if (name == QLatin1String("Shift_X"))
      shiftX = number;
    else
      shiftY = number;
    m_pManager->setData(index, rotation, scaleX, scaleY, shiftX, shiftY, mirrorX, mirrorY);
    slot = index;
    return true;
  }
  if (name == QLatin1String("Mirror_X") || name == QLatin1String("Mirror_Y")) {
    (name == QLatin1String("Mirror_X") ? mirrorX : mirrorY) = text == QLatin1String("true");
    m_pManager->setData(index, rotation, scaleX, scaleY, shiftX, shiftY, mirrorX, mirrorY);
    slot = index;
    return true;
  }
  if (name == QLatin1String("Local_Material")) {
    m_pManager->setLocalMaterialFlag(database, m_ownerId, index, text == QLatin1String("true"));
    slot = index;
    return true;
  }
  if (name == QLatin1String("Edit")) {
    // A repeated press is swallowed: it counts as handled, but slot stays -1 because nothing
    // changed.
    if (justAfter(lastEditEnd()))
      return true;
    slot = index;
    kvnMaterialData data;
    m_pManager->getMaterialData(index, data);
    if (IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule())
      materials->editMaterialModal(data.materialId);
    // The time is taken after the modal editor returns, so the guard counts from its closing,
    // however long it was open.
    lastEditEnd() = now();
    return true;
  }
  if (name == QLatin1String("Replace")) {
    slot = index;
    kvnMaterialData data;
    m_pManager->getMaterialData(index, data);
    if (justAfter(lastChooserEnd()))
      return true;
    // A value that is already a path skips the chooser; empty text, "true" and "false" ask for
    // one.
    if (!text.isEmpty() && text != QLatin1String("true") && text != QLatin1String("false"))
      path = text;
    else {
      IkvnConsole* console = getConsole();
      if (!console)
        return false;
      // Cleared first, so that a result left by an earlier command is not taken for the user's
      // choice.
      console->setCommandResult(OdString());
      // The category comes from the drawing: it goes in as one quoted word.
      const QString folder = data.category.isEmpty() ? QStringLiteral("Materials")
                                                     : QStringLiteral("Materials/") + data.category;
      console->runCommandNow(kvnCommandWithPath(QString::fromLatin1(kvnCmdSetObject), folder), false, database);
      // Noted before the result is examined, so a cancelled chooser also holds back the presses
      // that closely follow it.
      lastChooserEnd() = now();
      path = console->storedCommandResult().toQString();
      if (path.isEmpty())
        return false;
    }
    IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
    const QString library = materials ? materials->libraryContentsPath() : QString();
    if (!library.isEmpty() && path.startsWith(library)) {
      QString rest = path.mid(library.size());
      // What follows the library folder may itself be a full path to a file, and is then used
      // alone. Otherwise the two are joined with exactly one slash: with library "/lib",
      // "/lib//Materials/a.xml" becomes "/lib/Materials/a.xml".
      if (QFileInfo(rest).isFile())
        path = rest;
      else {
        while (rest.startsWith(QLatin1Char('/')))
          rest.remove(0, 1);
        path = library + QLatin1Char('/') + rest;
      }
    }
    handled = true;
  }
  // The return value is not used: a material that cannot be found prints its own message, and the
  // request still counts as handled.
  if (!path.isEmpty())
    applyMaterialPath(database, index, path, slot);
  return handled;
}

bool kvnMaterialUICollector::applyMaterialPath(OdDbDatabase* database, int index, QString path, int& changed)
{
  changed = index;
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  IkvnProjectManager* projects = getProjectManager();
  const QString library = materials ? materials->libraryContentsPath() : QString();

  const QString fileName = QFileInfo(path).fileName();
  const QString projectFile =
    projects ? projects->projectPathForKind(7, database, true) + QLatin1Char('/') + fileName : QString();
  // The material is looked up as an existing object, not imported, when the path holds a reference
  // text or when the project folder has a file of the same name.
  const bool session = isMaterialReference(path) || (!projectFile.isEmpty() && QFileInfo(projectFile).isFile());
  if (session)
    path = projectFile.isEmpty() ? path : projectFile;
  else if (!QFileInfo(path).isFile() && QDir::isRelativePath(path) && !library.isEmpty())
    path = library + QLatin1Char('/') + path;

  QString category = QStringLiteral("Session");
  // The category is the folder below "Materials": with library "/lib",
  // "/lib/Materials/Wood/Oak/a.xml" gives "Wood/Oak". A file directly in "Materials" gives ".".
  if (!session)
    category = QFileInfo(QDir(library + QStringLiteral("/Materials")).relativeFilePath(path)).path();
  const QString base = QFileInfo(path).fileName();
  // Only the last extension goes: "Oak.v2.xml" gives "Oak.v2".
  const int dot = base.lastIndexOf(QLatin1Char('.'));
  const QString materialName = dot >= 0 ? base.left(dot) : base;

  OdDbObjectId id;
  if (session) {
    // The file name without its extension serves as the reference text here, the reverse of how
    // thumbnailPath names its pictures.
    if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
      id = app->objectFromReference(materialName, nullptr);
  } else if (materials && database) {
    const OdArray<OdDbObjectId> present = materials->findSessionMaterialsByName(database, materialName, true);
    if (!present.isEmpty()) {
      // Yes imports again with the last argument true; No takes the first material of that name
      // already there and imports nothing.
      if (askOverwriteProjectMaterial())
        materials->importyMaterialToProject(database, path, id, true, true);
      else
        id = present.first();
    } else
      materials->importyMaterialToProject(database, path, id, true, false);
  }
  // Checked before the manager is touched, so a failure leaves the slot's material, name and
  // category as they were. It also covers a null database or an absent service, where id was never
  // set.
  if (id.isNull() || id.openObject().isNull()) {
    printLine(tr("The material \"%1\" could not be found or imported.").arg(path));
    return false;
  }
  m_pManager->setMaterialName(index, id);
  m_pManager->setMaterialNameEx(index, materialName);
  m_pManager->setMaterialCategory(index, category);
  // The owner is opened for write to mark its graphics as modified, since its slot now shows
  // another material. An erased owner, or one that is no entity, is passed over.
  if (m_ownerId.isValid() && !m_ownerId.isErased()) {
    OdDbObjectPtr owner = m_ownerId.openObject(OdDb::kForWrite);
    if (OdDbEntity* entity = OdDbEntity::cast(owner).get())
      entity->recordGraphicsModified(true);
  }
  return true;
}

void kvnMaterialUICollector::setClock(Clock c)
{
  // Shared by all collectors of the process; null brings back the current time.
  guardClock() = c;
}

namespace
{
  kvnMaterialUICollector::Question& overwriteQuestion()
  {
    static kvnMaterialUICollector::Question q = nullptr;
    return q;
  }
}

void kvnMaterialUICollector::setOverwriteQuestion(Question question)
{
  overwriteQuestion() = question;
}

bool kvnMaterialUICollector::askOverwriteProjectMaterial()
{
  // A question that was set answers in place of the message box, so no user is needed.
  if (overwriteQuestion())
    return overwriteQuestion()();
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  // Without a message service the answer is No, so the material already in the project is kept.
  if (!app)
    return false;
  return app->messageBox(tr("Overwrite Project Material"),
           tr("A material with the same name is already present in the project.\nWould you like to overwrite it?"),
           QString(), QString(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, 0) == QMessageBox::Yes;
}

bool kvnMaterialTabProperties(const kvnMaterialUICollector* collector, OdPropContext& ctx, bool onEntityPage,
                              bool expandAll)
{
  setPropKeyPrefix(kvnMaterialUICollector::keyPrefix());
  return collector && collector->getMaterialTabProperties(ctx, onEntityPage, expandAll);
}

bool kvnSetMaterialTabProperty(kvnMaterialUICollector* collector, OdDbDatabase* database, const OdString& path,
                               const OdString& value, int& slot)
{
  setPropKeyPrefix(kvnMaterialUICollector::keyPrefix());
  // Set here as well, because a null collector returns before setMaterialTabProperty could do it.
  slot = -1;
  return collector && collector->setMaterialTabProperty(database, path, value, slot);
}
