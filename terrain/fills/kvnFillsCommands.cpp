/*
 * Runs two drawing commands that lay fills along splines, one with closed outlines and one with
 * open guides, plus a small command that toggles a stored keyword display setting. Each fill
 * command keeps its settings in one static values object, shared by the run, the property panel
 * and the static add function. A start reads the script's object and options, passes the options
 * through the same setPropertyValue that the panel uses, then loops over splines. The settings are
 * copied into a fill only when its spline is finished, so panel edits made while drawing still
 * count. The area command also carries a pending spawner, which a fill must take or the run must
 * erase.
 */
#include "kvnFillsCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSpawnerLink.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "OdDbXmlPropAreaFill.h"
#include "OdDbXmlPropLinearFill.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnContentLibraryPath.h"
#include "kvnDbAreaFill.h"
#include "kvnDbBorder.h"
#include "kvnDbLinearFill.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnFillElements.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnTypedFilePath.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QFileInfo>
#include <QMap>
#include <QObject>

#include <cmath>
#include <functional>

// Cuts text at the first separator, answers the part before it and leaves the part after it in
// text. "XElements/2/Name" answers "XElements" and leaves "2/Name". Without a separator the whole
// text is the answer and text becomes empty, which callers use to tell that the last segment was
// reached.
OdString takeToken(OdString& text, wchar_t separator, bool trim)
{
  QString rest = text.toQString();
  const int at = rest.indexOf(QChar(separator));
  QString token;
  if (at < 0)
  {
    token = rest;
    rest.clear();
  }
  else
  {
    token = rest.left(at);
    rest = rest.mid(at + 1);
  }
  // Only the spaces around the cut go: those at the end of the token and at the start of the rest.
  // Leading spaces of the token stay.
  if (trim)
  {
    while (token.endsWith(QLatin1Char(' ')))
      token.chop(1);
    while (rest.startsWith(QLatin1Char(' ')))
      rest.remove(0, 1);
  }
  text = OdString::fromQString(rest);
  return OdString::fromQString(token);
}

namespace {

OdString trOd(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdPropContext panelRow(OdPropContext& parent, const OdString& key, const OdString& value, const char* type,
                       const char* visibleName)
{
  OdPropContext row = parent.addProperty(key, value, OdString(type));
  if (visibleName)
    row.setVisibleName(trOd(visibleName));
  return row;
}

OdPropContext panelButton(OdPropContext& parent, const OdString& key, const char* visibleName, const char* image)
{
  // The "true" is only the button's row value; the add and remove branches of editElementRow act
  // on the row's name and never read it.
  OdPropContext row = panelRow(parent, key, OD_T("true"), "button", visibleName);
  row.attr(OD_T("ButtonText"), OdString());
  row.attr(OD_T("Image"), trOd(image));
  return row;
}

// A panel text read with the drawing's formatter; false for text that is no number.
bool readUnits(OdDbDatabase* pDb, const OdString& value, bool asAngle, double& out)
{
  return pDb && readFillUnits(&pDb->formatter(), value, asAngle, out);
}

// The fill gets its defaults and units from the drawing before any point is asked, but is not
// added to the drawing here; runFillSplines does that once a spline is complete.
template <class Fill>
OdSmartPtr<Fill> newPendingFill(OdDbDatabase* pDb)
{
  OdSmartPtr<Fill> fill = Fill::createObject();
  fill->setDatabaseDefaults(pDb);
  fill->resetUnitTransform(pDb);
  return fill;
}

// One fill per spline the user draws or picks, made by build once it is in
// the drawing; multi insert goes on, each new fill with the traits of the one
// before. Exit or cancel drops the fill being drawn; those made stay.
template <class Fill>
void runFillSplines(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, int& insertMode, bool closed,
                    const std::function<void(Fill*)>& build)
{
  OdSmartPtr<Fill> fill = newPendingFill<Fill>(pDb);
  for (;;)
  {
    kvnBaseSplineEditInterface vertices;
    // This points to the fill itself as a spline, not to a copy, so the points the user gives end
    // up directly in the fill.
    kvnDbXSplinePtr spline(fill.get());
    kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(insertMode);
    const bool got = kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, closed, false,
                                                    kvnOdDbSplineStaticEx::PointTangentsMode(0), nullptr, &vertices);
    // Written back before the result is looked at, so a mode chosen at the prompt is kept in the
    // command's shared values even when the user then cancels.
    insertMode = int(mode);
    if (!got)
    {
      // A valid id means the fill already sits in the drawing and has to be erased there, which
      // needs it open for write. One that was never added simply goes away with its last smart
      // pointer.
      if (fill->objectId().isValid() && !fill->isErased())
      {
        if (!fill->isWriteEnabled())
          fill->upgradeOpen();
        fill->erase(true);
      }
      return;
    }
    kvnCommandUtilities::addToDataBase(pDb, fill);
    build(fill.get());
    // The update list takes an object id, so this can only follow the adding to the drawing.
    kvnDbBorder::StaticAddToUpdateList(pDb, fill->objectId());
    if (insertMode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    // The next fill copies its traits while the previous one is still held; only then is the
    // previous one downgraded and let go by the assignment below.
    OdSmartPtr<Fill> next = newPendingFill<Fill>(pDb);
    kvnCopyEntityTraits(next, fill);
    if (fill->isWriteEnabled())
      fill->downgradeOpen();
    fill = next;
  }
}

// A scripted start's object and options: the object path, whether it names
// a file of the content library (relative: the path without its quotes),
// the block it resolved to and the key/value options.
struct FillStart
{
  QString objectPath;
  QString relative;
  QString blockName;
  bool namesLibraryFile = false;
  // A name was given that finds no object (said already): the command ends.
  bool refused = false;
  QMap<QString, QString> options;
};

// Gathers all a script may have given before the command touches its own values. Callers must look
// at refused first and end without drawing when it is set.
FillStart readFillStart(OdEdCommandContext* pCmdCtx, const QString& commandName)
{
  FillStart start;
  QString filePath;
  bool unresolved = false;
  kvnPlaceObjectCommand::getObjectOptionsInCommandContext(pCmdCtx, start.objectPath, start.blockName, filePath,
                                                          unresolved, &start.options, &start.refused, commandName);
  start.relative = start.objectPath;
  start.relative.remove(QLatin1Char('"'));
  QString full, error;
  // The path without quotes must resolve inside the content library and be an existing file; a
  // folder or an empty path does not count. The quoted original stays in objectPath for the
  // catalog chooser.
  start.namesLibraryFile = !start.relative.isEmpty() && kvnContentLibraryPath(start.relative, full, error) &&
                           QFileInfo(full).isFile();
  return start;
}

// The catalog would take a script's next answer as the object: a point
// there names none, and the command ends saying so.
bool scriptNamesNoObject(const char* commandName)
{
  // Both conditions are needed: a user at the keyboard can still choose from the catalog, and a
  // script whose next answer is not a point may be naming the object there. The answer is true
  // even when there is no console to print to.
  if (!kvnScriptAnswersChooser() || !kvnPlaceObjectCommand::nextAnswerIsPoint())
    return false;
  if (IkvnConsole* console = getConsole())
    console->printMessage(QObject::tr("%1: no object to place: name it (a content catalog path) on the line after the command.")
                            .arg(QLatin1String(commandName)));
  return true;
}

// The options in key order: keys ending in "AddElement" add the object at
// the value's library path, the others edit the panel row of the key.
void applyFillStartOptions(const FillStart& start, const std::function<void(const OdString&)>& add,
                           const std::function<void(const OdString&, const OdString&)>& edit)
{
  // QMap walks its keys in ascending order, whatever order the script used. An option that edits
  // an element therefore finds only elements added under keys that sort before it: "OrientType"
  // comes after "AddElement" and reaches the new element.
  for (auto it = start.options.constBegin(); it != start.options.constEnd(); ++it)
  {
    if (it.key().endsWith(QLatin1String("AddElement")))
      add(OdString::fromQString(it.value()));
    else
      edit(OdString::fromQString(it.key()), OdString::fromQString(it.value()));
  }
}

// A library item in the element list at the given distance, by its centres.
bool addElementAt(OdDbDatabase* pDb, const OdString& path, double distance, FillItemList& elements)
{
  FillItem element;
  // The reset fills every field with the drawing's defaults first; the lines after it replace
  // distance, density and mode, so they must stay below it.
  resetFillItem(element, pDb);
  element.distance = distance;
  element.density = 0.0;
  element.distanceMode = kDistanceCenters;
  return addFillElementFromObjectPath(pDb, path.toQString(), element, elements);
}

// The element rows' edits both panels share: remove, orientation, the
// distance where the panel shows one, angle, and add from the catalog at
// objectPath; handled tells whether the name was one of them.
template <class Is>
bool editElementRow(OdDbDatabase* pDb, const Is& is, int index, const OdString& value, bool withDistance,
                    FillItemList& elements, const QString& objectPath,
                    bool (*addElement)(OdDbDatabase*, const OdString&), OdPropSource::Action_t& action, bool& handled)
{
  // The result and handled answer different questions. False with handled true means the row was
  // recognised but the edit was refused, and the caller must stop; false with handled false lets
  // the caller try its other rows.
  handled = true;
  // The index comes from the text of a property path, so it may be negative or beyond the list,
  // for example when the list has shrunk since the panel was filled.
  const bool inItems = index >= 0 && size_t(index) < elements.size();
  if (is(kvnFillRows::kRemoveElement))
  {
    if (!inItems)
      return false;
    elements.erase(elements.begin() + index);
    // The action is set only when the list gains or loses an element, since that changes which
    // rows exist. Edits of a single value leave it as the caller passed it.
    action = OdPropSource::Action_t(12);
    return true;
  }
  // Without withDistance the distance row is not recognised here and falls through as unhandled,
  // matching a panel that does not write that row.
  if (is(kvnFillRows::kOrientation) || (withDistance && is(kvnFillRows::kDistance)) || is(kvnFillRows::kAngle))
  {
    // An index that names no element changes nothing.
    if (!inItems)
      return false;
    FillItem& item = elements[size_t(index)];
    double number = 0.0;
    if (is(kvnFillRows::kOrientation))
      item.orientation = OdDbXmlPropAreaFill::String2OrientType(value);
    else if (!readUnits(pDb, value, is(kvnFillRows::kAngle), number))
      return false;
    else if (is(kvnFillRows::kDistance))
      item.distance = number;
    else
      item.angle = number;
    return true;
  }
  if (is(kvnFillRows::kAddElement))
  {
    // The catalog opens at the object path of the run. An empty choice or a failed add leaves the
    // action alone, and the list is only changed through addElement.
    const QString chosen = chooseFillElementPath(objectPath);
    if (chosen.isEmpty() || !addElement(pDb, OdString::fromQString(chosen)))
      return false;
    action = OdPropSource::Action_t(12);
    return true;
  }
  handled = false;
  return false;
}

} // namespace

// Writes the add button and then one category per element. The row names carry the prefix that
// setPropertyValue compares against, so both sides must build them the same way.
void kvnWriteCommandElementRows(OdPropContext& elements, const OdString& prefix, const FillItemList& items,
                                OdDbDatabase* pDb, bool withDistance)
{
  const auto key = [&prefix](const char* name) { return prefix + OdString(name); };
  const auto text = [&elements](const OdVariant& value, const char* type) {
    return OdPropContext::valueToString(elements.source(), value, OdString(type));
  };
  panelButton(elements, key(kvnFillRows::kAddElement), "Add Element", ":/data/images/command_toolbars/add-element.png");
  for (size_t i = 0; i < items.size(); ++i)
  {
    const FillItem& item = items[i];
    // The category key counts from 0 and the visible name from 1: the second element is category
    // "1", shown as "Element 2". The key is what setPropertyValue reads back as the index, so it
    // must stay the position in the list.
    OdPropContext element = elements.addCategory(OdString::fromQString(QString::number(i)));
    element.setVisibleName(OdString::fromQString(QObject::tr("Element ") + QString::number(i + 1)));
    OdPropContext image = element.addProperty(key(kvnFillRows::kImage),
                                              OdString::fromQString(fillItemThumbnail(item, pDb)), OD_T("image"));
    image.setEnabled(false);
    image.attr(OD_T("Comment"), trOd("Image"));
    image.attr(OD_T("ImageHeight"), OD_T("72"));
    panelButton(element, key(kvnFillRows::kRemoveElement), "Remove Element",
                ":/data/images/command_toolbars/remove-element.png");
    if (withDistance)
      panelRow(element, key(kvnFillRows::kDistance), text(OdVariant(item.distance), "distance"), "distance",
               "Distance");
    panelRow(element, key(kvnFillRows::kAngle), text(OdVariant(item.angle), "angle"), "angle", "Angle");
    panelRow(element, key(kvnFillRows::kOrientation),
             OdDbXmlPropAreaFill::OrientType2String(LINEARFILL_ORIENTATION_TYPE(item.orientation)), "combo",
             "Orientation");
  }
}

// ---- Area fill

kvnAreaFillCommandValues& kvnAreaFillCommand::values()
{
  // One instance serves all runs and the panel, so the elements and choices of the last run are
  // still there when the command starts again.
  static kvnAreaFillCommandValues v;
  return v;
}

// Works on the shared values and needs no command object, which is what allows editElementRow to
// take it as a plain function pointer.
bool kvnAreaFillCommand::addElementFromObjectPath(OdDbDatabase* pDb, const OdString& path)
{
  // The area's layout reads no element distance.
  return addElementAt(pDb, path, 5.0, values().elements);
}

void kvnAreaFillCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  const FillStart start = readFillStart(pCmdCtx, QStringLiteral("AreaFill"));
  if (start.refused)
    return;
  kvnAreaFillCommandValues& v = values();
  // Only these numbers and the material switch start afresh. The elements, positioning type,
  // spawner switch and insert mode carry over from the run before.
  v.rowDistance = kvnFieldEntityUnitTransform::getDefaultDistance(db, 5.0);
  v.elementsDistance = v.rowDistance;
  v.rowAngle = 0.0;
  v.voidBorder = 0.0;
  v.coveredPercent = 90.0;
  v.applyMaterial = false;

  // The pending spawner, whose rows the panel shows while the run lasts.
  m_pAssetsSpawner = kvnSpawnerLink::createIn(db);
  // Filled when the first fill takes the pending spawner, and copied from there into the spawners
  // of the later fills.
  QVector<AssetSpawnInfo> takenEntries;

  // The old pointer is kept to see whether the renewal replaced the collector. A new collector, or
  // one without a manager, gets the default manager; otherwise the material settings of the
  // earlier run stay.
  const std::shared_ptr<kvnMaterialUICollector> before = m_pMaterialCollector;
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, db.get());
  if (m_pMaterialCollector != before || !m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->setMaterialManager(kvnDbAreaFill::createDefaultMaterialManager(db), OdDbObjectId());
  m_pMaterialManager = m_pMaterialCollector->materialManager();
  // The build below captures this local pointer, so every fill of the run receives the same
  // manager even if the member is changed meanwhile.
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialManager;

  v.objectPath = start.objectPath;
  // A path holding "Objects/None" asks for a fill without elements: the list is cleared, and
  // neither the script message nor the catalog appears because of it.
  const bool none = start.objectPath.contains(QLatin1String("Objects/None"), Qt::CaseInsensitive);
  // A named library object replaces the elements of the last run. When no object is named and
  // "None" is not asked for, the list stays and the old elements are used again.
  if (!start.blockName.isEmpty() && start.namesLibraryFile)
  {
    v.elements.clear();
    addElementFromObjectPath(db, OdString::fromQString(start.relative));
  }
  else if (none)
    v.elements.clear();
  Action_t action = Action_t(0);
  // Options go in as panel paths: the key "RowDistance" becomes the category, a slash, the prefix
  // and "RowDistance". They are thus parsed and checked exactly like text typed in the panel. Such
  // a path holds no element number, so element options change the first element.
  const OdString category = OD_T("AreaFill_Parameters/") + m_prefix;
  applyFillStartOptions(
    start, [&](const OdString& path) { addElementFromObjectPath(db, path); },
    [&](const OdString& key, const OdString& value) { setPropertyValue(category + key, value, action); });
  // A run that ends before a fill took it leaves no spawner behind.
  const auto dropPendingSpawner = [this]() {
    if (m_pAssetsSpawner.isNull())
      return;
    // The id must be read while the pointer still holds the object; the release then closes it
    // before it is erased by id.
    const OdDbObjectId id = m_pAssetsSpawner->objectId();
    m_pAssetsSpawner.release();
    kvnSpawnerLink::erase(id, OdDbObjectId());
  };
  // This check waits until the options are applied, since they may have added elements. The
  // spawner already exists by now, so this early exit has to drop it.
  if (v.elements.empty() && !none && scriptNamesNoObject("AreaFill"))
  {
    dropPendingSpawner();
    return;
  }
  // Opens the catalog through the add button's own row. The result is not checked: a dismissed
  // catalog leaves the list empty and the run goes on to the spline.
  if (v.elements.empty() && !none)
    setPropertyValue(category + kvnFillRows::kAddElement, OD_T("true"), action);

  // The spline is asked as closed, being the outline of the area. The function runs once per
  // finished spline and reads the shared values at that moment.
  runFillSplines<kvnDbAreaFill>(pCmdCtx, db, v.insertMode, true, [&](kvnDbAreaFill* fill) {
    AreaFillParameters params;
    params.PositionType = v.positionType;
    params.RowDistance = v.rowDistance;
    params.ElementsDistance = v.elementsDistance;
    params.RowAngle = v.rowAngle;
    params.VoidBorder = v.voidBorder;
    params.CoveredPartPercent = v.coveredPercent;
    fill->setApplyMaterial(v.applyMaterial);
    fill->setMaterialManager(materials);
    fill->setParameters(params, false);
    fill->setItems(v.elements, true);
    if (!m_pAssetsSpawner.isNull())
    {
      // The first fill takes the pending spawner, or it goes.
      const OdDbObjectId id = m_pAssetsSpawner->objectId();
      if (v.applySpawner)
      {
        // The entries are copied before the release empties the pointer. With the spawner on and
        // three fills drawn, the first takes the pending spawner and the second and third each get
        // a new one holding these entries.
        takenEntries = kvnDbAssetsSpawner::cast(m_pAssetsSpawner)->spawnObjectsInfoForRead();
        m_pAssetsSpawner.release();
        fill->setAssetsSpawnerId(id);
      }
      else
      {
        m_pAssetsSpawner.release();
        kvnSpawnerLink::erase(id, OdDbObjectId());
      }
    }
    else if (v.applySpawner)
    {
      // A further fill of the run gets a spawner of its own with the first one's entries.
      kvnDbAssetsSpawnerPtr own = kvnSpawnerLink::createIn(db);
      own->spawnObjectsInfoForWrite() = takenEntries;
      const OdDbObjectId id = own->objectId();
      own.release();
      fill->setAssetsSpawnerId(id);
    }
  });
  // Does something only when the run ended before its first fill; after that the member is already
  // null.
  dropPendingSpawner();
}

bool kvnAreaFillCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  const kvnAreaFillCommandValues& v = values();
  const auto key = [this](const char* name) { return m_prefix + OdString(name); };
  const auto text = [&root](const OdVariant& value, const char* type) {
    return OdPropContext::valueToString(root.source(), value, OdString(type));
  };
  OdPropContext params = root.addCategory(OD_T("AreaFill_Parameters"));
  params.setVisibleName(trOd("Parameters"));
  params.attr(OD_T("expandable"), OD_T("true"));
  panelRow(params, key("PositionType"),
           OdDbXmlPropAreaFill::PositionType2String(AREAFILL_POSITION_TYPE(v.positionType)), "combo",
           "Positioning Type");
  panelRow(params, key("RowDistance"), text(OdVariant(v.rowDistance), "distance"), "distance", "Row Distance");
  panelRow(params, key("ElementsDistance"), text(OdVariant(v.elementsDistance), "distance"), "distance",
           "Elements Distance");
  panelRow(params, key("RowAngle"), text(OdVariant(v.rowAngle), "angle"), "angle", "Row Angle");
  panelRow(params, key("VoidBorder"), text(OdVariant(v.voidBorder), "distance"), "distance", "Void Border");
  // The percent is written as a length, as the drawing formats lengths.
  panelRow(params, key("CoveredPercent"), text(OdVariant(v.coveredPercent), "distance"), "double", "Covered Percent");
  panelRow(params, key("Apply_Material"), v.applyMaterial ? OD_T("true") : OD_T("false"), "bool", "Apply Material");
  panelRow(params, key("Spawner"), v.applySpawner ? OD_T("true") : OD_T("false"), "bool", "Apply Spawner");

  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
  {
    OdPropContext material = root.addCategory(OD_T("Material"));
    material.setVisibleName(OdString());
    // The rows are written even while the switch is off and are only hidden, so this flag is the
    // opposite of applyMaterial. The switch therefore sets the action in setPropertyValue; the
    // spawner rows below work the same way.
    material.attr(OD_T("Hidden"), v.applyMaterial ? OD_T("false") : OD_T("true"));
    material.attr(OD_T("expandable"), OD_T("false"));
    m_pMaterialCollector->getMaterialTabProperties(material, false, true);
  }

  // Here the elements form a category of their own at the root, while the linear panel nests them
  // under its parameters. The two setPropertyValue methods parse their paths differently for that
  // reason.
  OdPropContext elements = root.addCategory(OD_T("XElements"));
  elements.setVisibleName(trOd("Elements"));
  kvnWriteCommandElementRows(elements, m_prefix, v.elements, db, false);

  OdPropContext spawner = root.addCategory(key("SpawnerProperties"));
  spawner.setVisibleName(OdString());
  spawner.attr(OD_T("Hidden"), v.applySpawner ? OD_T("false") : OD_T("true"));
  spawner.attr(OD_T("expandable"), OD_T("false"));
  // Once the first fill has taken or dropped the pending spawner, this category is still written
  // but stays empty.
  if (!m_pAssetsSpawner.isNull())
    kvnSpawnerLink::writeRows(m_pAssetsSpawner->objectId(), OdDbObjectId(), spawner);
  return true;
}

// Tries the command's own rows first, then the element rows, the two switches and the spawner's
// rows, and hands what is left to the material collector. False means that nobody took the value.
bool kvnAreaFillCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  kvnAreaFillCommandValues& v = values();
  OdString rest = path;
  const OdString top = takeToken(rest, L'/', false);
  int index = 0;
  OdString name = top;
  if (!rest.isEmpty())
  {
    if (top == OD_T("XElements"))
    {
      OdString afterTop = rest;
      const OdString second = takeToken(afterTop, L'/', false);
      // For "XElements/2/" and a row name, second is "2" and something is left after it, so the
      // index is 2. For the add button directly under "XElements" nothing is left, and the index
      // stays 0, which adding does not use.
      if (!afterTop.isEmpty())
      {
        bool ok = false;
        const int n = second.toQString().toInt(&ok);
        if (ok)
          index = n;
      }
    }
    const QString all = rest.toQString();
    // The name is the last segment of the path. With no slash lastIndexOf gives -1, so mid starts
    // at 0 and takes the whole text.
    name = OdString::fromQString(all.mid(all.lastIndexOf(QLatin1Char('/')) + 1));
  }
  const auto is = [&](const char* base) { return name == m_prefix + OdString(base); };
  double number = 0.0;

  if (is("PositionType"))
  {
    v.positionType = OdDbXmlPropAreaFill::String2PositionType(value);
    return true;
  }
  // The numeric rows differ only in key, target field and whether the text is an angle. A new one
  // needs a line in this table and a row in getPropertyValues under the same key.
  struct Field
  {
    const char* key;
    double kvnAreaFillCommandValues::*field;
    bool angle;
  };
  for (const Field& f : {Field{"RowDistance", &kvnAreaFillCommandValues::rowDistance, false},
                         Field{"ElementsDistance", &kvnAreaFillCommandValues::elementsDistance, false},
                         Field{"RowAngle", &kvnAreaFillCommandValues::rowAngle, true},
                         Field{"VoidBorder", &kvnAreaFillCommandValues::voidBorder, false},
                         Field{"CoveredPercent", &kvnAreaFillCommandValues::coveredPercent, false}})
  {
    if (!is(f.key))
      continue;
    if (!readUnits(db, value, f.angle, number))
      return false;
    v.*f.field = number;
    return true;
  }
  bool handled = false;
  const bool done =
    editElementRow(db.get(), is, index, value, false, v.elements, v.objectPath, &addElementFromObjectPath, action, handled);
  // A recognised element row ends here even when it was refused, so that its value is not offered
  // to the materials.
  if (handled)
    return done;
  if (is("Spawner"))
  {
    // Case does not matter, and any text other than "true" switches it off.
    v.applySpawner = value.iCompare(OD_T("True")) == 0;
    action = Action_t(12);
    return true;
  }
  if (is("Apply_Material"))
  {
    v.applyMaterial = value.iCompare(OD_T("True")) == 0;
    action = Action_t(12);
    return true;
  }
  // The test looks at the whole path, but the spawner gets the rest, without the first category.
  if (path.toQString().contains(QLatin1String("SpawnedObjects/")))
  {
    if (m_pAssetsSpawner.isNull() ||
        !kvnSpawnerLink::setValue(m_pAssetsSpawner->objectId(), OdDbObjectId(), rest, value, action))
      return false;
    action = Action_t(12);
    return true;
  }
  // The helper works on a plain int, so the action goes through a copy that is written back only
  // on success.
  int result = int(action);
  if (!kvnSetCommandMaterialProperty(m_pMaterialCollector, db, rest, value, result))
    return false;
  action = Action_t(result);
  return true;
}

bool kvnAreaFillCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                   OdStringArray& icons) const
{
  OdString rest = path;
  takeToken(rest, L'/', false);
  const QString p = rest.toQString();
  const QString prefix = m_prefix.toQString();
  if (p.contains(prefix + QLatin1String(kvnFillRows::kOrientation)))
  {
    // The count is one past the last value: kOrientRandom is 4, so 5 covers orientations 0 to 4. A
    // new orientation after it must move this bound.
    appendFillEnumTexts(values, kOrientRandom + 1, &orientationText);
    return true;
  }
  if (p.contains(prefix + QLatin1String("PositionType")))
  {
    appendFillEnumTexts(values, kAreaFillRandom + 1, &AreaFillParameters::positionTypeText);
    return true;
  }
  if (p.contains(QLatin1String("SpawnedObjects/")) && !m_pAssetsSpawner.isNull())
    return kvnSpawnerLink::possibleValues(m_pAssetsSpawner->objectId(), OdDbObjectId(), rest, values, icons);
  return false;
}

kvnLinearFillCommandValues& kvnLinearFillCommand::values()
{
  static kvnLinearFillCommandValues v;
  return v;
}

bool kvnLinearFillCommand::addElementFromObjectPath(OdDbDatabase* pDb, const OdString& path)
{
  // Unlike the area, this layout shows a distance per element, so a new one starts at 5.0
  // converted for the drawing.
  return addElementAt(pDb, path, kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 5.0), values().elements);
}

void kvnLinearFillCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  kvnLinearFillCommandValues& v = values();
  // Only the path distance is reset for each run; the path position, elements and insert mode stay
  // as last used.
  v.pathDistance = kvnFieldEntityUnitTransform::getDefaultDistance(db, 10.0);
  const FillStart start = readFillStart(pCmdCtx, QStringLiteral("LinearFill"));
  if (start.refused)
    return;
  v.objectPath = start.objectPath;
  // Any resolved block name clears the old elements, even when the path is no library file. The
  // list may then still be empty, and the options or the catalog have to fill it.
  if (!start.blockName.isEmpty())
  {
    v.elements.clear();
    if (start.namesLibraryFile)
      addElementFromObjectPath(db, OdString::fromQString(start.relative));
  }
  Action_t action = Action_t(0);
  const OdString category = OD_T("LinearF_Parameters/") + m_prefix;
  applyFillStartOptions(
    start, [&](const OdString& path) { addElementFromObjectPath(db, path); },
    [&](const OdString& key, const OdString& value) { setPropertyValue(category + key, value, action); });
  if (v.elements.empty() && scriptNamesNoObject("LinearFill"))
    return;
  if (v.elements.empty())
    setPropertyValue(category + kvnFillRows::kAddElement, OD_T("true"), action);

  // The guide is asked as an open spline. Each fill gets exactly one path, holding a copy of the
  // current elements.
  runFillSplines<kvnDbLinearFill>(pCmdCtx, db, v.insertMode, false, [&](kvnDbLinearFill* fill) {
    LinearFillPath path;
    path.position = v.pathPosition;
    path.distance = v.pathDistance;
    path.items = v.elements;
    fill->setPaths({path}, true);
  });
}

bool kvnLinearFillCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  const kvnLinearFillCommandValues& v = values();
  OdPropContext params = root.addCategory(OD_T("LinearF_Parameters"));
  params.setVisibleName(trOd("Parameters"));
  params.attr(OD_T("expandable"), OD_T("true"));
  panelRow(params, m_prefix + OD_T("PathPosition"),
           OdDbXmlPropLinearFill::PathPosition2String(LINEARFILL_PATH_POSITION(v.pathPosition)), "combo",
           "Path Position");
  panelRow(params, m_prefix + OD_T("PathDistance"),
           OdPropContext::valueToString(root.source(), OdVariant(v.pathDistance), OD_T("distance")), "distance",
           "Path Distance");
  OdPropContext elements = params.addCategory(OD_T("XElements"));
  elements.setVisibleName(trOd("Elements"));
  kvnWriteCommandElementRows(elements, m_prefix, v.elements, db, true);
  return true;
}

bool kvnLinearFillCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  kvnLinearFillCommandValues& v = values();
  OdString rest = path;
  takeToken(rest, L'/', false);
  int index = 0;
  // Expects the parameters category first and "XElements" second, as getPropertyValues nests them.
  // Paths without it, such as those of scripted options, keep index 0.
  if (rest.toQString().contains(QLatin1String("XElements")))
  {
    takeToken(rest, L'/', false);
    OdString indexText;
    // Walks to the first segment that starts with "L", where the row name begins, and remembers
    // the segment before it. From "1/LDistance" it keeps "1" as the index text and leaves
    // "LDistance" as the name.
    while (!rest.isEmpty() && !rest.toQString().startsWith(QLatin1Char('L')))
    {
      OdString section = takeToken(rest, L'/', false);
      // Nothing is left after the cut, so this was the last segment; it is put back as the name
      // instead of being taken for an index.
      if (rest.isEmpty())
      {
        rest = section;
        break;
      }
      indexText = section;
    }
    if (!indexText.isEmpty())
    {
      double n = 0.0;
      // The limit keeps the value well inside the range of int, because converting a larger double
      // would be undefined. The fraction is then cut towards zero, so 1.9 becomes 1.
      if (!readUnits(db, indexText, false, n) || std::fabs(n) > 1e9)
        return false;
      index = int(std::trunc(n));
    }
  }
  const OdString name = rest;
  const auto is = [&](const OdString& key) { return name == m_prefix + key; };
  double number = 0.0;

  if (is(OD_T("PathPosition")))
  {
    v.pathPosition = OdDbXmlPropLinearFill::String2PathPosition(value);
    return true;
  }
  if (is(OD_T("PathDistance")))
  {
    if (!readUnits(db, value, false, number))
      return false;
    v.pathDistance = number;
    return true;
  }
  bool handled = false;
  // There is no further fallback here: a name that no branch knows comes back as false.
  return editElementRow(db.get(), is, index, value, true, v.elements, v.objectPath, &addElementFromObjectPath, action,
                        handled);
}

bool kvnLinearFillCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                     OdStringArray&) const
{
  const QString p = path.toQString();
  const QString prefix = m_prefix.toQString();
  if (p.contains(prefix + QLatin1String(kvnFillRows::kOrientation)))
  {
    appendFillEnumTexts(values, kOrientRandom + 1, &orientationText);
    return true;
  }
  if (p.contains(prefix + QLatin1String("PathPosition")))
  {
    appendFillEnumTexts(values, kPathLeftRight + 1, &pathPositionText);
    return true;
  }
  return false;
}

// ---- Keywords

void kvnShowKeywordsCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  IkvnAppProps* props = getAppProps();
  const OdString key = OD_T("Vars/ShowCommandKeywords");
  // Without application properties the setting counts as hidden, and the choice below is asked but
  // not stored.
  const bool shown = props && props->boolValue(key, false);
  // A cancel ends the command here and keeps the variable.
  const int chosen = pCmdCtx->userIO()->getKeyword(trOd("Select Show Keywords mode: [Hide/Show]"), trOd("Hide Show"),
                                                   shown ? 1 : 0);
  if (props)
    props->setValue(key, OdVariant(chosen == 1), OD_T("bool"));
}

void kvnAddFillsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnLinearFillCommand>();
  commands.add<kvnAreaFillCommand>();
  commands.add<kvnShowKeywordsCommand>();
}
