/*
 * Runs the commands that place extrusions, revolutions, sweeps and cutting shapes, and serves
 * their property panels. For the profile solids, executeCommand loads the stored values, repeats
 * pass while multiple insertion is on, and saves the values on every way out. The numbers live in
 * one static set per command, and options() ties each to its name, so settings, panel rows and
 * panel edits all work on the same storage. The cutting shape command runs its own loop on a
 * static panel and keeps nothing in the settings.
 */
#include "kvnProfileSolidsCommands.h"

#include "kvnSiteCommandSet.h"

#include "kvnCommandUtilities.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"
#include "OdPropBase.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"
#include "IkvnDrawingUnits.h"

#include <QObject>
#include <QSettings>

#include <cmath>

namespace {

kvnDbCuttingShapePtr newCuttingShape(OdDbDatabase* db, const OdDbEntity* traitsFrom)
{
  // Defaults come first, so that traits copied from the previous shape are the ones that remain.
  kvnDbCuttingShapePtr shape = kvnDbCuttingShape::createObject();
  shape->setDatabaseDefaults(db);
  shape->resetUnits(db);
  if (traitsFrom)
    kvnCopyEntityTraits(shape.get(), traitsFrom);
  return shape;
}

} // namespace

// ---- the profile solid commands

void kvnProfileSolidCommand::loadValues(OdDbDatabase* pDb) const
{
  // Start values are set first, so an option with no stored entry keeps a usable default.
  startValues(pDb);
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  const OdDb::UnitsValue drawing = kvnDrawingUnit(pDb);
  bool ok = false;
  const int stored = settings.value(section() + QStringLiteral("/DisplaysUnit")).toInt(&ok);
  kvnFieldEntityUnitTransform fromStored;
  // Stored lengths are in the unit of the drawing they were saved from and are converted to this
  // one: 2 saved in metres reads as 2000 in a millimetre drawing. If either unit is missing or
  // unknown, the drawing's own unit is used as the source and lengths stay as stored.
  fromStored.initConvertFrom(pDb, ok && knownUnit(stored) && knownUnit(drawing) ? OdDb::UnitsValue(stored) : drawing);
  for (const Option& option : options())
  {
    const QVariant value = settings.value(section() + QLatin1Char('/') + QString::fromWCharArray(option.name));
    if (!value.isValid())
      continue;
    const double read = value.toDouble(&ok);
    // Text that is no number reads as 0.
    const double v = ok && std::isfinite(read) ? read : 0.0;
    *option.value = option.angle ? v : fromStored.convertDistance(v);
  }
  // A command that does not store its insert mode keeps the one held in its static values.
  const QVariant mode = storesInsertMode() ? settings.value(section() + QStringLiteral("/InsertMode")) : QVariant();
  if (mode.isValid())
    values().insertMode = kvnOdDbSplineStaticEx::ToolBarInsertMode(mode.toInt());
}

void kvnProfileSolidCommand::saveValues(OdDbDatabase* pDb) const
{
  saveSlots();
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  for (const Option& option : options())
    settings.setValue(section() + QLatin1Char('/') + QString::fromWCharArray(option.name), *option.value);
  if (storesInsertMode())
    settings.setValue(section() + QStringLiteral("/InsertMode"), int(values().insertMode));
  // Lengths are written unconverted, so this unit has to be saved with them; loadValues needs it
  // to read them in another drawing.
  settings.setValue(section() + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(pDb)));
}

void kvnProfileSolidCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  loadValues(db);
  renewSlots(db);
  OdDbEntityPtr previous;
  try
  {
    // One turn places one solid. A pass that returns false ends the command, and any mode but
    // InsertMulti ends it after the first turn.
    for (;;)
    {
      OdDbEntityPtr placed;
      if (!pass(pCmdCtx, db, previous, placed))
        break;
      saveValues(db);
      if (values().insertMode != kvnOdDbSplineStaticEx::InsertMulti)
        return;
      // The older solid gives up write access once its successor is placed, and only after pass
      // has had the chance to copy its traits.
      if (!previous.isNull() && previous->isWriteEnabled())
        previous->downgradeOpen();
      // May become null, since a pass can succeed without placing anything; the next solid then
      // copies no traits.
      previous = placed;
    }
  }
  catch (...)
  {
    // A cancel arrives as an exception, and values changed in the panel during the command are
    // kept then too.
    saveValues(db);
    throw;
  }
  saveValues(db);
}

bool kvnProfileSolidCommand::drawInto(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, kvnProfileSolid* solid,
                                      const OdDbEntity* previous)
{
  solid->setDatabaseDefaults(pDb);
  solid->resetUnits(pDb);
  if (previous)
    kvnCopyEntityTraits(solid, previous);
  // The solid is its own profile, so the spline tool draws straight into it.
  kvnDbXSplinePtr spline(solid);
  kvnBaseSplineEditInterface vertices;
  if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, values().insertMode, false, false, kvnOdDbSplineStaticEx::Spline,
                                      nullptr, &vertices))
    return false;
  // Added only once a profile exists, so an aborted drawing leaves nothing to erase.
  kvnCommandUtilities::addToDataBase(pDb, OdDbEntityPtr(solid));
  solid->setMaterialManager(m_pMaterialCollector);
  // Built from this profile: its close has nothing left to build again.
  solid->refreshSplinePrevParams();
  // This call builds. It comes after the material manager is set, and its outcome is read from the
  // mesh count just below.
  solid->setParameterValues(values().numbers, true);
  if (solid->meshManager().getMeshCount() == 0)
  {
    // A solid the modeller does not make is no object: the build said why.
    pCmdCtx->userIO()->putString(
      OdString::fromQString(QObject::tr("The profile gives no solid: nothing is added to the drawing.")));
    solid->erase(true);
    return false;
  }
  return true;
}

void kvnProfileSolidCommand::addPanelRows(OdPropContext& params) const
{
  for (const Option& option : options())
  {
    const OdChar* type = option.angle ? OD_T("angle") : OD_T("distance");
    // The prefix with the option's name is the key that setPropertyValue compares, so the two must
    // be formed alike.
    params.addProperty(m_prefix + option.name, OdPropContext::valueToString(this, *option.value, type), type)
      .setVisibleName(kvnTerrainTr(QObject::tr(option.display)));
  }
}

bool kvnProfileSolidCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  // The first segment, the category, is dropped: a path without one names no option.
  OdString category, name;
  OdPropBase::splitAtFirstSlash(path, category, name);
  for (const Option& option : options())
  {
    // The name must match in full, prefix included; a path that matches no option goes on to the
    // material properties below.
    if (name != m_prefix + option.name)
      continue;
    try
    {
      *option.value = option.angle ? db->formatter().unformatAngle(value) : db->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      // Text that is no number: the value stays.
      return false;
    }
    return true;
  }
  // The action travels through an int because the helper takes one by reference; it is written
  // back only when the helper handled the property.
  int newAction = int(action);
  if (kvnSetCommandMaterialProperty(m_pMaterialCollector, db, path, value, newAction))
  {
    action = Action_t(newAction);
    return true;
  }
  return false;
}

bool kvnProfileSolidCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

kvnProfileSolidCommand::Values& kvnExtrudeCommand::extrudeValues()
{
  // Static, so the values outlast a single command object and are shared by the panel and the
  // running command. The numbers stand in the order in which options() indexes them.
  static Values v{{0.0, 2.0, 0.0}};
  return v;
}

std::vector<kvnProfileSolidCommand::Option> kvnExtrudeCommand::options() const
{
  // Each option points into the static vector, so writing through it changes the command's value
  // directly. The vector must hold at least three numbers.
  std::vector<double>& n = values().numbers;
  return {{OD_T("Elevation"), QT_TRANSLATE_NOOP("QObject", "Elevation"), false, &n[0]},
          {OD_T("Height"), QT_TRANSLATE_NOOP("QObject", "Height"), false, &n[1]},
          {OD_T("TaperThickness"), QT_TRANSLATE_NOOP("QObject", "Taper Thickness"), false, &n[2]}};
}

void kvnExtrudeCommand::startValues(OdDbDatabase* pDb) const
{
  // Replaces the plain 2.0 of the static set by a height suited to the drawing's unit.
  values().numbers = {0.0, kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0), 0.0};
}

kvnProfileSolidCommand::Values& kvnRevolveCommand::revolveValues()
{
  // The angle is in radians and starts as a full turn.
  static Values v{{0.0, 0.0, 2.0 * M_PI}};
  return v;
}

std::vector<kvnProfileSolidCommand::Option> kvnRevolveCommand::options() const
{
  std::vector<double>& n = values().numbers;
  return {{OD_T("Elevation"), QT_TRANSLATE_NOOP("QObject", "Elevation"), false, &n[0]},
          {OD_T("Distance"), QT_TRANSLATE_NOOP("QObject", "Distance"), false, &n[1]},
          {OD_T("Angle"), QT_TRANSLATE_NOOP("QObject", "Angle"), true, &n[2]}};
}

kvnProfileSolidCommand::Values& kvnSweepCommand::sweepValues()
{
  static Values v{{0.0}};
  return v;
}

QString kvnSweepCommand::section() const
{
  // Prefix of the settings keys, as in kvnSweep/Elevation and kvnSweep/DisplaysUnit; changing it
  // would leave values already stored unread.
  return QStringLiteral("kvnSweep");
}

std::vector<kvnProfileSolidCommand::Option> kvnSweepCommand::options() const
{
  std::vector<double>& n = values().numbers;
  return {{OD_T("Elevation"), QT_TRANSLATE_NOOP("QObject", "Elevation"), false, &n[0]}};
}

bool kvnSweepCommand::pass(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, const OdDbEntity* previous,
                           OdDbEntityPtr& placed)
{
  // The section is drawn on its own and copied into the sweep; it never joins the drawing.
  kvnDbXSplinePtr drawn = kvnDbXSpline::createObject();
  drawn->setDatabaseDefaults(pDb);
  // Kept for comparison after the tool returns: if drawn then points to another object, the user
  // picked an existing curve.
  const kvnDbXSpline* ours = drawn.get();
  bool made = false;
  try
  {
    made = kvnCommandUtilities::getSpline(pCmdCtx, drawn, values().insertMode, true, false,
                                          kvnOdDbSplineStaticEx::Spline);
  }
  catch (const OdEdCancel&)
  {
    pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("Spline Creation Aborted.")));
    // Thrown on so that executeCommand saves the values and the cancel still ends the command.
    throw;
  }
  if (!made || drawn->numControlPoints() < 2)
  {
    pCmdCtx->userIO()->putString(OdString::fromQString(QObject::tr("Spline Creation Aborted.")));
    return false;
  }
  // The copy is taken before the erase, while the drawn spline is still whole. A spline that never
  // got an id is used as it is.
  if (drawn->objectId().isValid())
  {
    // The section is a copy; a spline the tool added to the drawing goes, a picked curve stays.
    OdDbObjectPtr copy = drawn->clone();
    if (drawn.get() == ours)
    {
      if (!drawn->isWriteEnabled())
        drawn->upgradeOpen();
      drawn->erase(true);
    }
    drawn = kvnDbXSpline::cast(copy);
  }
  kvnDbSweepPtr sweep = kvnDbSweep::createObject();
  sweep->setDatabaseDefaults(pDb);
  sweep->resetUnits(pDb);
  if (previous)
    kvnCopyEntityTraits(sweep, previous);
  // The sweep joins the drawing before it gets its section, because setSplineSection uses the
  // sweep's database for tolerances and default length, and its id as the section's command
  // receiver.
  kvnCommandUtilities::addToDataBase(pDb, OdDbEntityPtr(sweep));
  sweep->setMaterialManager(m_pMaterialCollector);
  // Elevation goes in first without a build, since the default path laid by the next call starts
  // at that height.
  sweep->setParams(values().numbers[0], false);
  if (!sweep->setSplineSection(drawn, true, false))
  {
    sweep->erase(true);
    // A refused section counts as a finished turn: placed stays null, and with multiple insertion
    // the user is asked for another section.
    return true;
  }
  // The same number again, now with a build, as section and path are both in place.
  sweep->setParams(values().numbers[0], true);
  placed = sweep;
  return true;
}

// ---- the cutting shape

kvnCuttingShapeCommand::Panel& kvnCuttingShapeCommand::panel()
{
  static Panel values;
  return values;
}

void kvnCuttingShapeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  Panel& values = panel();
  // Both lengths start afresh in the drawing's unit on each run, while the insert mode and the
  // active flag keep their last values.
  values.deepness = kvnFieldEntityUnitTransform::getDefaultDistance(db.get(), -0.1);
  values.cutSize = kvnFieldEntityUnitTransform::getDefaultDistance(db.get(), 1.0);
  kvnDbCuttingShapePtr shape = newCuttingShape(db.get(), nullptr);
  for (;;)
  {
    kvnCommandUtilities::unselectAllEntity();
    kvnDbXSplinePtr spline(shape.get());
    // Exit or cancel: the shape without an outline was never added.
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, values.insertMode, true, false, kvnOdDbSplineStaticEx::Sharp))
      return;
    // The outline is brought to one direction whichever way it was drawn, before the shape is
    // added and given its parameters.
    if (!kvnOCTools::isSplineClockWise(shape.get()))
      shape->reverseCurve();
    kvnCommandUtilities::addToDataBase(db, shape);
    shape->setParams(values.deepness, values.cutSize, values.active);
    kvnCommandUtilities::selectEntity(db, shape);
    if (values.insertMode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    // The next shape takes its traits from this one, which then gives up write access so that only
    // the newest stays open for writing.
    kvnDbCuttingShapePtr next = newCuttingShape(db.get(), shape.get());
    if (shape->isWriteEnabled())
      shape->downgradeOpen();
    shape = next;
  }
}

bool kvnCuttingShapeCommand::getPropertyValues(OdPropContext& root) const
{
  if (getDatabase().isNull())
    return false;
  const Panel& values = panel();
  OdPropContext params = root.addCategory(category());
  params.setVisibleName(kvnTerrainTr(QObject::tr("Cutting Shape Params")));
  // The names under this category form the paths that setPropertyValue compares, so a row renamed
  // here must be renamed there.
  params.addProperty(OD_T("Deepness"), OdPropContext::valueToString(this, values.deepness, OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Deepness")));
  params.addProperty(OD_T("CutSize"), OdPropContext::valueToString(this, values.cutSize, OD_T("double")), OD_T("double"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Cut Size")));
  params.addProperty(OD_T("Active"), values.active ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Active")));
  return true;
}

bool kvnCuttingShapeCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  Panel& values = panel();
  // The whole path is compared here, category included, unlike the profile commands, which drop
  // the first segment.
  const OdString head = OdString(category()) + OD_T("/");
  double* length = path == head + OD_T("Deepness") ? &values.deepness
                   : path == head + OD_T("CutSize") ? &values.cutSize
                                                    : nullptr;
  if (length)
  {
    // Text that is no length is refused; the value stays.
    try
    {
      *length = db->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    return true;
  }
  if (path == head + OD_T("Active"))
  {
    // Case does not matter, and text other than "true" switches the flag off: "TRUE" gives true,
    // "1" gives false.
    values.active = value.iCompare(OD_T("True")) == 0;
    return true;
  }
  return false;
}

bool kvnCuttingShapeCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

void kvnAddProfileSolidsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnExtrudeCommand>();
  commands.add<kvnSweepCommand>();
  commands.add<kvnRevolveCommand>();
  commands.add<kvnCuttingShapeCommand>();
}
