/*
 * Scales entities about a picked base point by the ratio of a wanted size to a measured distance,
 * once for the selection and once for all of model space together with a change of units. Both
 * commands run measure(), which feeds a tracker and a temporary line, and then show a property
 * source whose callbacks read and write the command's local variables. Because these are captured
 * by reference, the dialog must have finished before the command returns. No entity is transformed
 * until the dialog is accepted and the new size is usable; scaleEntity() then handles the entities
 * one at a time.
 */
#include "kvnScaleCommands.h"

#include "IkvnDrawingUnits.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "ConfigurablePropSimpleDialog.h"
#include "OdPropContext.h"
#include "kvnCommandUtilities.h"
#include "kvnInsertCommandSet.h"
#include "kvnImportCommands.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbSelectionSet.h"
#include "OdUnitsFormatter.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"

#include <QCoreApplication>

#include <cmath>

namespace
{
QString trq(const char* text) { return QCoreApplication::translate("kvnScaleCommands", text); }
OdString tr(const char* text) { return OdString::fromQString(trq(text)); }

// Refuses NaN, infinity, zero, negative values and anything up to 1e-12. The measured distance is
// a divisor and the new size becomes a scale factor, so both must pass.
bool usableSize(double v) { return std::isfinite(v) && v > 1e-12; }

OdGsView* activeGraphicsView()
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->activeView() : nullptr;
  return view ? view->graphicsView() : nullptr;
}

// The line drawable in the active view for the life of a measure.
struct MeasureLine
{
  // The view is stored in the drawable, so the destructor erases from the view the line was added
  // to even if another view has become active meanwhile. Without an active view the line is simply
  // not shown and the measure still works.
  explicit MeasureLine(kvnScaleMeasureTracker& tracker) : m_tracker(tracker)
  {
    m_drawable = OdRxObjectImpl<AdvScaleLineDrawable>::createObject();
    m_drawable->view = activeGraphicsView();
    tracker.reset(m_drawable.get());
    if (m_drawable->view)
      m_drawable->view->add(m_drawable.get(), nullptr);
    m_drawable->startPoint = tracker.firstPoint;
    m_drawable->endPoint = tracker.currentPoint;
  }
  // Runs on each way out of measure(), exceptions included. The trackers are static and outlive
  // the drawable, so their raw pointer must be cleared before the smart pointer lets the line go.
  ~MeasureLine()
  {
    if (m_drawable->view)
      m_drawable->view->erase(m_drawable.get());
    m_tracker.drawable = nullptr;
  }
  kvnScaleMeasureTracker& m_tracker;
  OdSmartPtr<AdvScaleLineDrawable> m_drawable;
};

// Base point, then two points of a known distance: that distance; 0 on cancel
// and for two points at one place (said on the console).
double measure(OdEdUserIO* io, kvnScaleMeasureTracker& tracker, OdGePoint3d& base, OdGePoint3d& first,
               OdGePoint3d& second)
{
  // Declared outside the try block so that the line stays for all the picks and goes when the
  // function returns.
  MeasureLine line(tracker);
  try
  {
    base = io->getPoint(tr("Pick base point:"), 0, nullptr, OdString(), nullptr);
    first = io->getPoint(tr("Pick first point:"), 0, nullptr, OdString(), &tracker);
    // While the tracker still waits, setValue() puts both ends at the picked point. Only after
    // that may the flag drop, as from then on only the far end moves; the other way round, the
    // line would start at a stale first point.
    tracker.setValue(first);
    tracker.waitingForFirstPoint = false;
    second = io->getPoint(tr("Pick second point:"), 0, nullptr, OdString(), &tracker);
    tracker.setValue(second);
  }
  catch (const OdEdCancel&)
  {
    // The callers compare with exactly 0.0. That is enough, because usableSize() lets no real
    // distance of 1e-12 or less through.
    return 0.0;
  }
  const double measured = first.distanceTo(second);
  if (!usableSize(measured))
  {
    io->putError(tr("The two points are at one place: nothing was scaled."));
    return 0.0;
  }
  return measured;
}

OdString linear(OdDbDatabase* pDb, double v) { return pDb->formatter().formatLinear(v); }

// The value parsed by the drawing's formatter; false, value kept, for text that is no length.
bool parseLinear(OdDbDatabase* pDb, const OdString& text, double& value)
{
  return OdUnitsFormatter::tryUnformatLinear(&pDb->formatter(), text, value);
}

bool runPropertyDialog(ConfigurablePropBase* source, const OdString& title)
{
  return kvn::utils::db::runSourceDialog(source, title);
}

bool noPossibleValues(const OdString&, OdStringArray&, OdStringArray&) { return false; }

// Objects that are not entities, or cannot be opened, are passed over in silence. A refused
// transformation is printed and the caller's loop goes on, so one entity does not stop the rest.
void scaleEntity(const OdDbObjectId& id, const OdGeMatrix3d& m, OdEdUserIO* io)
{
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  OdDbEntityPtr entity = OdDbEntity::cast(object);
  if (entity.isNull())
    return;
  const OdResult r = entity->transformBy(m);
  if (r != eOk && io)
    io->putString(OdString::fromQString(trq("An entity could not be scaled: %1")
                                          .arg(OdError(r).description().toQString())));
}
} // namespace

bool AdvScaleLineDrawable::subWorldDraw(OdGiWorldDraw* draw) const
{
  draw->subEntityTraits().setColor(5);
  const OdGePoint3d points[2] = {startPoint, endPoint};
  draw->geometry().polyline(2, points);
  return true;
}

// The commands keep their tracker in a static variable, so the points and the cleared flag of the
// last run would still be there without this.
void kvnScaleMeasureTracker::reset(AdvScaleLineDrawable* d)
{
  drawable = d;
  firstPoint = currentPoint = OdGePoint3d::kOrigin;
  waitingForFirstPoint = true;
}

int kvnScaleMeasureTracker::addDrawables(OdGsView* view)
{
  if (view && drawable)
    view->add(drawable, nullptr);
  return 1;
}

void kvnScaleMeasureTracker::removeDrawables(OdGsView* view)
{
  if (view && drawable)
    view->erase(drawable);
}

// With the flag set, both points follow the cursor and the line has no length; once it is cleared,
// only currentPoint changes. The drawable is a plain copy of the two points and has to be updated
// here each time.
void kvnScaleMeasureTracker::setValue(const OdGePoint3d& p)
{
  if (waitingForFirstPoint)
    firstPoint = p;
  currentPoint = p;
  if (drawable)
  {
    drawable->startPoint = firstPoint;
    drawable->endPoint = currentPoint;
  }
}

// Returns a reference to one shared runner, so an assignment through it changes the dialog of both
// commands.
kvnScaleDialogRunner& kvnScaleDialog()
{
  static kvnScaleDialogRunner runner = &runPropertyDialog;
  return runner;
}

namespace kvnScaleUnits
{
namespace
{
// The one source for the names and their order. Names are compared in translated form, so the text
// shown in the list finds its unit again in the language in use.
const struct
{
  int unit;
  const char* name;
} kUnits[] = {{OdDb::kUnitsMillimeters, "Millimeters"}, {OdDb::kUnitsCentimeters, "Centimeters"},
              {OdDb::kUnitsMeters, "Meter"},             {OdDb::kUnitsKilometers, "Kilometers"},
              {OdDb::kUnitsInches, "Inches"},            {OdDb::kUnitsFeet, "Feet"},
              {OdDb::kUnitsYards, "Yards"}};
// The index is the LUNITS value less 2: type 2 is "Decimal" at index 0 and type 5 is "Fractional"
// at index 3. The two conversion functions and unitTypeNames() rely on this order.
const char* const kTypes[] = {"Decimal", "Engineering", "Architectural", "Fractional"};
bool imperial(int unit) { return unit == OdDb::kUnitsInches || unit == OdDb::kUnitsFeet || unit == OdDb::kUnitsYards; }
} // namespace

QString unitName(int unit)
{
  for (const auto& u : kUnits)
    if (u.unit == unit)
      return trq(u.name);
  return QString();
}

int unitFromName(const QString& name)
{
  for (const auto& u : kUnits)
    if (name.compare(trq(u.name), Qt::CaseInsensitive) == 0)
      return u.unit;
  return OdDb::kUnitsMeters;
}

// Type 4 gives index 2, "Architectural"; a type outside 2 to 5, such as 1, is shown as "Decimal".
QString unitTypeName(int type) { return trq(kTypes[(type >= 2 && type <= 5) ? type - 2 : 0]); }

int unitTypeFromName(const QString& name)
{
  for (int i = 0; i < 4; ++i)
    if (name.compare(trq(kTypes[i]), Qt::CaseInsensitive) == 0)
      return i + 2;
  return 2;
}

// Types 3 and 2 write k decimals, types 4 and 5 a fraction of 1 over 2 to the power k. So k = 3
// gives 0' -0 1/8" for type 4, "0 1/8" for type 5 and "0.000" for type 2, while k = 0 has neither
// point nor fraction. The limit of 8 keeps the smallest fraction at 1/256.
QString precisionText(int type, int k)
{
  if (k < 0 || k > 8)
    return QString();
  const QChar inch(QLatin1Char('"'));
  switch (type)
  {
  case 3: return QStringLiteral("0' -0") + (k ? QStringLiteral(".") + QString(k, QLatin1Char('0')) : QString()) + inch;
  case 4: return QStringLiteral("0' -0") + (k ? QStringLiteral(" 1/%1").arg(1 << k) : QString()) + inch;
  case 5: return QStringLiteral("0") + (k ? QStringLiteral(" 1/%1").arg(1 << k) : QString());
  default: return k ? QStringLiteral("0.") + QString(k, QLatin1Char('0')) : QStringLiteral("0");
  }
}

// Finds k by building each text in turn and comparing, so the format lives in precisionText()
// alone. The type must be the one the text was made for: "0.00" is 2 for type 2, but matches
// nothing for type 5 and gives 0.
int precisionFromText(int type, const QString& text)
{
  for (int k = 0; k <= 8; ++k)
    if (precisionText(type, k) == text)
      return k;
  return 0;
}

QStringList unitNames()
{
  QStringList names;
  for (const auto& u : kUnits)
    names.append(trq(u.name));
  return names;
}

QStringList unitTypeNames(int unit)
{
  QStringList names{trq(kTypes[0])};
  if (imperial(unit))
    for (int i = 1; i < 4; ++i)
      names.append(trq(kTypes[i]));
  return names;
}
} // namespace kvnScaleUnits

void _scale2p_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = kvnDrawingCommandContext(pCmdCtx);
  OdDbDatabasePtr pDb = pCtx->database();
  OdEdUserIO* io = pCtx->userIO();
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(pDb.get()) : OdDbSelectionSetPtr();
  OdDbObjectIdArray ids;
  if (!selection.isNull())
    ids = selection->objectIdArray();
  bool anyEntity = false;
  // Erased ids are tested before they are opened, and once an entity is found the short circuit
  // opens no more objects.
  for (const OdDbObjectId& id : ids)
    anyEntity = anyEntity || (!id.isErased() && !OdDbEntity::cast(id.openObject()).isNull());
  if (!anyEntity)
  {
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(trq("Invalid Selection"), trq("It's mandatory select at least one entity!"), QString(), QString(),
                      QMessageBox::NoIcon, QMessageBox::Ok, 0);
    return;
  }
  static Scale2P_Tracker tracker;
  OdGePoint3d base, first, second;
  const double measured = measure(io, tracker, base, first, second);
  if (measured == 0.0)
    return;
  // Both sizes start at the measured distance, so accepting the dialog unchanged scales by 1.
  double oldSize = measured, newSize = measured;
  ConfigurablePropBasePtr source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  OdDbDatabase* db = pDb.get();
  source->setCallbacks(
    [&](OdPropContext& root) {
      root.addProperty(OD_T("S2P_OldRealSize"), linear(db, oldSize), OD_T("double"))
        .setEnabled(false)
        .setVisibleName(tr("Old Size"));
      root.addProperty(OD_T("S2P_NewRealSize"), linear(db, newSize), OD_T("double")).setVisibleName(tr("New Size"));
      return true;
    },
    [&](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
      // Only the new size can be edited. Text that is no length leaves newSize as it was, and the
      // edit still counts as handled.
      if (path != OD_T("S2P_NewRealSize"))
        return false;
      parseLinear(db, value, newSize);
      return true;
    },
    &noPossibleValues);
  if (!kvnScaleDialog()(source.get(), tr("Scale by two points")))
    return;
  if (!usableSize(newSize))
  {
    io->putError(tr("The new size must be a length above zero: nothing was scaled."));
    return;
  }
  // A measured 2 and a new size of 5 give a factor of 2.5, and the base point stays where it is.
  // The divisor is above 1e-12, since measure() did not return 0.
  const OdGeMatrix3d m = OdGeMatrix3d::scaling(newSize / first.distanceTo(second), base);
  for (const OdDbObjectId& id : ids)
    if (!id.isErased())
      scaleEntity(id, m, io);
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(db);
}

void _scaleunits_func(OdEdCommandContext* pCmdCtx)
{
  kvnCommandUtilities::unselectAllEntity();
  OdDbCommandContext* pCtx = kvnDrawingCommandContext(pCmdCtx);
  OdDbDatabasePtr pDb = pCtx->database();
  OdEdUserIO* io = pCtx->userIO();
  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  static ScaleUnits_Tracker tracker;
  OdGePoint3d base, first, second;
  const double measured = measure(io, tracker, base, first, second);
  if (measured == 0.0)
    return;
  double oldSize = measured, newSize = measured;
  // The choices are held in local variables while the dialog is open and written to the drawing
  // only after the scaling, so a cancelled dialog leaves the drawing's units as they were.
  int unit = kvnDrawingUnit(pDb);
  int type = pDb->getLUNITS();
  int precision = pDb->getLUPREC();

  // A drawing of its own formats and reads the real size in the chosen unit.
  OdDbDatabasePtr scratch = pDb->appServices()->createDatabase(true, OdDb::kMetric);
  // The scratch drawing takes over the format settings of the real one, so the new size is first
  // shown in the same style as the old size.
  scratch->setUNITMODE(pDb->getUNITMODE());
  scratch->setDIMZIN(pDb->getDIMZIN());
  scratch->setLUNITS(pDb->getLUNITS());
  scratch->setLUPREC(pDb->getLUPREC());
  scratch->setANGBASE(pDb->getANGBASE());
  scratch->setAUNITS(pDb->getAUNITS());
  scratch->setAUPREC(pDb->getAUPREC());
  kvnChangeDrawingUnit(scratch, OdDb::UnitsValue(unit), false);
  if (app)
    app->checkDrawingUnits(scratch);

  using namespace kvnScaleUnits;
  OdDbDatabase* db = pDb.get();
  const auto od = [](const QString& text) { return OdString::fromQString(text); };
  ConfigurablePropBasePtr source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  source->setCallbacks(
    [&](OdPropContext& root) {
      root.addProperty(OD_T("SA_OldRealSize"), linear(db, oldSize), OD_T("double"))
        .setEnabled(false)
        .setVisibleName(tr("Old Size"));
      root.addProperty(OD_T("SA_Unit"), od(unitName(unit)), OD_T("combo")).setVisibleName(tr("Unit"));
      root.addProperty(OD_T("SA_Type"), od(unitTypeName(type)), OD_T("combo")).setVisibleName(tr("Type"));
      root.addProperty(OD_T("SA_Precision"), od(precisionText(type, precision)), OD_T("combo"))
        .setVisibleName(tr("Precision"));
      // Formatted by the scratch drawing, unlike the old size, so it follows the unit and type
      // picked in the dialog while the old size keeps the drawing's own format.
      root.addProperty(OD_T("SA_NewRealSize"), linear(scratch, newSize), OD_T("double"))
        .setVisibleName(tr("New Size"));
      return true;
    },
    [&](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      if (path == OD_T("SA_NewRealSize"))
        parseLinear(scratch, value, newSize);
      else if (path == OD_T("SA_Type"))
      {
        // The type goes both to the local variable, which ends up in the drawing, and to the
        // scratch drawing, which formats and parses the new size from now on.
        type = unitTypeFromName(value.toQString());
        scratch->setLUNITS(OdInt16(type));
        action = 12;
      }
      else if (path == OD_T("SA_Unit"))
      {
        // newSize is not converted: a 5 entered in metres is still 5 after a switch to feet, and
        // then means feet.
        unit = unitFromName(value.toQString());
        kvnChangeDrawingUnit(scratch, OdDb::UnitsValue(unit), false);
        action = 12;
      }
      else if (path == OD_T("SA_Precision"))
        precision = precisionFromText(type, value.toQString());
      else
        return false;
      return true;
    },
    [&](const OdString& path, OdStringArray& values, OdStringArray&) {
      QStringList list;
      if (path == OD_T("SA_Unit"))
        list = unitNames();
      else if (path == OD_T("SA_Type"))
        list = unitTypeNames(unit);
      else if (path == OD_T("SA_Precision"))
        for (int k = 0; k <= 8; ++k)
          list.append(precisionText(type, k));
      else
        return false;
      for (const QString& v : list)
        values.append(od(v));
      return true;
    });
  if (!kvnScaleDialog()(source.get(), tr("Scale Units")))
    return;
  if (!usableSize(newSize))
  {
    io->putError(tr("The real size must be a length above zero: nothing was scaled."));
    return;
  }
  const OdGeMatrix3d m = OdGeMatrix3d::scaling(newSize / first.distanceTo(second), base);
  {
    // The block record is only read, while scaleEntity() opens each entity for writing itself.
    // Entities in paper space layouts are not visited.
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(true, true); !it->done(); it->step())
      scaleEntity(it->objectId(), m, io);
  }
  pDb->setLUNITS(OdInt16(type));
  // The model is scaled already: the unit changes alone.
  kvnChangeDrawingUnit(pDb, OdDb::UnitsValue(unit), false);
  pDb->setLUPREC(OdInt16(precision));
  // The console, the palette and the views are told last, when the geometry, unit, type and
  // precision are all in place.
  if (IkvnConsole* console = getConsole())
    console->selectionChanged(db);
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(db);
  if (IkvnViewSystem* views = getViewSystem())
    views->notifyDrawingRescaled(db);
}
