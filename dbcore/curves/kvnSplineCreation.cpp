// The interactive creation of editable splines at the command line.
#include "kvnOdDbSplineStaticEx.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnTerrainPoints.h"
#include "IkvnConsole.h"
#include "OdPropServices.h"
#include "IkvnSplineVertexInterface.h"
#include "IkvnViewSystem.h"
#include "kvnDbCoreDrawing.h"
#include "kvnEntityStyleToolbar.h"
#include "kvnDbXSpline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"
#include "kvnSplineTrackers.h"
#include "kvnToolBarCommandManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbSymbolTable.h"
#include "OdRxClass.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdStaticRxObject.h"
#include "OdGiWorldDraw.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnOdDbSplineStaticEx", text));
}

// Compares coordinate by coordinate, not by distance: with a tolerance of 0.01, points that differ
// by 0.008 in x and in y match although they are about 0.0113 apart.
bool nearPerCoordinate(const OdGePoint3d& a, const OdGePoint3d& b, double tol)
{
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// Writes the data back as a non-rational spline with all weights 1. The periodic flag of the data
// counts for a closed spline alone. A refusal by the spline is thrown as an OdError, so callers
// need not check a result.
void writeData(OdDbSpline* spline, const kvnOCSplineNurbs& d, bool closed)
{
  OdGeDoubleArray weights;
  weights.resize(d.points.size(), 1.0);
  const OdResult res = spline->setNurbsData(d.degree, false, closed, closed && d.periodic, d.points, d.knots, weights,
                                            d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

// Removes the trailing span; the inner knots become uniform.
OdGePoint3d dropTrailingSpan(kvnDbXSpline* spline, OdDbUserIO* io)
{
  // The spline is a chain of cubic spans that share their end points: s spans have 3s + 1 control
  // points and 3s + 5 knots. Dropping a span therefore takes three from both lists, for example
  // from 7 points and 11 knots to 4 and 8. With fewer than 7 points there is a single span, which
  // must stay.
  kvnOCSplineNurbs d;
  d.read(spline);
  if (d.points.size() < 7)
    throw OdError_InvalidIndex();
  d.points.resize(d.points.size() - 3);
  d.knots.resize(d.knots.size() - 3);
  const int c = static_cast<int>(d.points.size());
  // With 10 points left there are s = 3 spans, and the inner knots 1/3 and 2/3 are written three
  // times each, at indices 4 to 6 and 7 to 9. A single span has no inner knots and skips the loop.
  const int s = (c - 1) / 3;
  for (int i = 1; i < s; ++i)
    d.knots[3 * i + 1] = d.knots[3 * i + 2] = d.knots[3 * i + 3] = double(i) / double(s);
  writeData(spline, d, false);
  OdGePoint3d end;
  // The new end also becomes the console's last point, because nextPoint reads that point and
  // onPoint compares the next answer with it.
  spline->getEndPoint(end);
  if (io)
    io->setLastPoint(end);
  return end;
}

void eraseGiven(const OdSmartPtr<kvnDbXSpline>& spline, bool eraseOnAbort)
{
  // A valid object id means the spline already is in a drawing. One made during the run has no id
  // until it is appended at the end, so there is nothing to erase for it.
  if (eraseOnAbort && !spline.isNull() && spline->objectId().isValid())
    spline->erase(true);
}

// The application's settings, none without an application.
QSettings* appSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

} // namespace

// Gives the new record, or null both without a database and when a layer of that name exists
// already, so null does not mean that the layer is missing. LoadIniParams ignores the answer and
// looks the layer up by name afterwards. A database object of another class throws.
OdSmartPtr<OdRxObject> kvnOdDbSplineStaticEx::createLayer(OdRxObject* database, const QString& name)
{
  if (!database)
    return OdSmartPtr<OdRxObject>();
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(database);
  if (!db)
    throw OdError_NotThatKindOfClass(database->isA(), OdDbDatabase::desc());
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  const OdString layerName = OdString::fromQString(name);
  if (layers->has(layerName))
    return OdSmartPtr<OdRxObject>();
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(layerName);
  layers->add(layer);
  return OdSmartPtr<OdRxObject>(layer.get());
}

void kvnOdDbSplineStaticEx::loadInsertModeFromIni(const QString& prefix, ToolBarInsertMode& mode)
{
  QSettings* settings = appSettings();
  if (!settings)
    return;
  bool ok = false;
  // The current mode is the default, so a missing key gives it back unchanged, and text that is no
  // number fails through ok.
  const int value = settings->value(prefix + QStringLiteral("/InsertMode"), int(mode)).toInt(&ok);
  // A value written by hand that names no mode leaves the mode as it was.
  if (ok && value >= InsertNone && value <= InsertMulti)
    mode = ToolBarInsertMode(value);
}

void kvnOdDbSplineStaticEx::saveInsertModeToIni(const QString& prefix, ToolBarInsertMode mode)
{
  if (QSettings* settings = appSettings())
    settings->setValue(prefix + QStringLiteral("/InsertMode"), int(mode));
}

// Gives the spline the traits SaveIniParams stored under the name of its class, so different
// spline classes remember different styles. A key that is missing falls back to the spline's own
// value, which is then simply set again. Without a spline or settings nothing changes.
void kvnOdDbSplineStaticEx::LoadIniParams(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<kvnDbXSpline> spline)
{
  QSettings* settings = appSettings();
  if (spline.isNull() || !settings)
    return;
  const QString n = spline->isA()->name().toQString();
  OdPropServices* services = getPropServices();
  // What the settings keep the spline's own style in place of.
  const kvnEntityStyleTexts style = kvnEntityStyleTextsOf(*spline, database.get());
  if (services)
  {
    OdCmColor color = spline->color();
    // The colour is set when the stored text parses; otherwise the spline keeps its own.
    if (services->parseColor(database.get(),
                             OdString::fromQString(settings->value(n + QStringLiteral("/DUD_Color"), style.color.toQString()).toString()),
                             color))
      spline->setColor(color, true);
  }
  const QString layer = settings->value(n + QStringLiteral("/DUD_Layer"), spline->layer().toQString()).toString();
  if (!database.isNull() && !layer.isEmpty())
  {
    // The layer is made before the lookup, as the settings may name one that this drawing does not
    // have yet.
    createLayer(database.get(), layer);
    // The spline is not in the drawing yet: the layer goes by its id.
    OdDbSymbolTablePtr layers = database->getLayerTableId().safeOpenObject();
    const OdDbObjectId layerId = layers->getAt(OdString::fromQString(layer));
    if (!layerId.isNull())
      spline->setLayer(layerId, true, false);
  }
  const QString linetype =
    settings->value(n + QStringLiteral("/DUD_Linetype"), spline->linetype().toQString()).toString();
  if (!database.isNull())
  {
    OdDbSymbolTablePtr linetypes = database->getLinetypeTableId().safeOpenObject();
    const OdDbObjectId linetypeId = linetypes->getAt(OdString::fromQString(linetype));
    // A linetype, unlike a layer, is not created: a name this drawing does not know leaves the
    // spline's linetype as it is.
    if (!linetypeId.isNull())
      spline->setLinetype(linetypeId, true);
  }
  if (services)
  {
    int weight = spline->lineWeight();
    services->parseLineweight(database.get(),
                              OdString::fromQString(settings->value(n + QStringLiteral("/DUD_Lineweight"),
                                                                    style.lineweight.toQString()).toString()),
                              weight);
    // The weight starts as the spline's own and may be replaced by the parser; the value -100 is
    // not applied.
    if (weight != -100)
      spline->setLineWeight(static_cast<OdDb::LineWeight>(weight), true);
    OdCmTransparency transparency = spline->transparency();
    services->parseTransparency(database.get(),
                                OdString::fromQString(settings->value(n + QStringLiteral("/DUD_Transparency"),
                                                                      style.transparency.toQString()).toString()),
                                transparency);
    spline->setTransparency(transparency, true);
  }
}

// Stores the traits under the keys LoadIniParams reads, so that the next spline of this class
// starts with them. Layer and linetype are plain names and are stored in any case; the other three
// are stored when the property services are there, which reading them back needs too.
void kvnOdDbSplineStaticEx::SaveIniParams(OdSmartPtr<OdDbDatabase> database, OdSmartPtr<kvnDbXSpline> spline)
{
  QSettings* settings = appSettings();
  if (spline.isNull() || !settings)
    return;
  const QString n = spline->isA()->name().toQString();
  settings->setValue(n + QStringLiteral("/DUD_Layer"), spline->layer().toQString());
  settings->setValue(n + QStringLiteral("/DUD_Linetype"), spline->linetype().toQString());
  if (getPropServices())
  {
    const kvnEntityStyleTexts style = kvnEntityStyleTextsOf(*spline, database.get());
    settings->setValue(n + QStringLiteral("/DUD_Color"), style.color.toQString());
    settings->setValue(n + QStringLiteral("/DUD_Lineweight"), style.lineweight.toQString());
    settings->setValue(n + QStringLiteral("/DUD_Transparency"), style.transparency.toQString());
  }
}

namespace {

// The terrain point under a point of the drawing's view (the application's answer).
bool clickedTerrainPoint(OdDbDatabase* db, OdGePoint3d& point)
{
  // On false the point is left as it was. Callers rely on that: trackedPoint ignores the answer
  // and goes on with the cursor point, while askFirstPoint and onPoint turn to withElevation
  // instead.
  IkvnTerrainPoints* app = kvnFindService<IkvnTerrainPoints>();
  OdGePoint3d terrain;
  if (!app || !db || !app->clickedTerrainPoint(db, point, terrain))
    return false;
  point = terrain;
  return true;
}

// The point with the height the vertex interface gives it (0 when it gives none).
OdGePoint3d withElevation(IkvnSplineVertexInterface* vertexInterface, const OdGePoint3d& point)
{
  // Without a vertex interface the point keeps its own z. With one, the z that came in is
  // discarded, even when it was typed.
  if (!vertexInterface)
    return point;
  double z = 0.0;
  vertexInterface->queryElevation(point, z);
  return OdGePoint3d(point.x, point.y, z);
}

// A cursor position of the trackers: a vertex interface that draws a profile
// takes the terrain point under the cursor, another one gives the height.
OdGePoint3d trackedPoint(IkvnSplineVertexInterface* vertexInterface, OdDbDatabase* db, const OdGePoint3d& point)
{
  if (vertexInterface && vertexInterface->getProfileImplemented())
  {
    OdGePoint3d q = point;
    clickedTerrainPoint(db, q);
    return q;
  }
  return withElevation(vertexInterface, point);
}

// The graphics model of the drawing's view, none without a view system or a view.
OdGsModel* graphicsModelOf(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOf(db) : nullptr;
  return view ? view->graphicsModel(true) : nullptr;
}

} // namespace

bool AdvSplineDrawable::subWorldDraw(OdGiWorldDraw* draw) const
{
  // Fewer than two points make no line, which is also the state before a first profile has been
  // computed.
  if (m_points.size() < 2)
    return false;
  draw->subEntityTraits().setColor(1);
  draw->geometry().polyline(static_cast<OdInt32>(m_points.size()), m_points.getPtr());
  return true;
}

kvnSplineCreationTracker::kvnSplineCreationTracker(kvnDbXSpline* spline, bool allowSelfIntersection,
                                                   IkvnSplineVertexInterface* vertexInterface, OdDbDatabase* database,
                                                   AdvSplineDrawable* drawable)
  : m_spline(spline), m_allowSelfIntersection(allowSelfIntersection), m_vertexInterface(vertexInterface),
    m_database(database), m_drawable(drawable)
{
  if (m_spline)
  {
    // The preview is a copy of its own, because it may have to show a state the real spline must
    // not take yet: with the cursor on the first point the preview is closed while m_spline stays
    // open.
    m_preview = kvnDbXSpline::cast(m_spline->clone());
    if (m_preview.isNull())
      throw OdError_NotThatKindOfClass(m_spline->isA(), kvnDbXSpline::desc());
    if (database)
      m_preview->setDatabaseDefaults(database);
  }
}

kvnSplineCreationTracker::~kvnSplineCreationTracker() = default;

kvnDbXSpline* kvnSplineCreationTracker::preview() const { return m_preview.get(); }

int kvnSplineCreationTracker::addDrawables(OdGsView* view)
{
  m_view = view;
  if (!view || m_preview.isNull())
    return 1;
  // The model is kept for later: moveTrailingEnd reports changes of the preview to it and
  // removeDrawables takes the highlight off through it. It may be null, without a view system or a
  // view, and is then passed to the view as null.
  m_model = graphicsModelOf(m_database.get());
  view->add(m_preview.get(), m_model);
  if (!m_drawable.isNull())
  {
    m_drawable->setView(view);
    view->add(m_drawable.get(), m_model);
  }
  if (m_model)
    m_model->highlight(kvn::utilities::TopLevelEntityPathNode(m_preview.get()), true, view);
  return 1;
}

// Undoes addDrawables in the opposite order; the highlight goes first, while the preview still is
// in the view.
void kvnSplineCreationTracker::removeDrawables(OdGsView* view)
{
  if (!view || m_preview.isNull())
    return;
  if (m_model)
    m_model->highlight(kvn::utilities::TopLevelEntityPathNode(m_preview.get()), false, view);
  if (!m_drawable.isNull())
  {
    view->erase(m_drawable.get());
    m_drawable->setView(nullptr);
  }
  view->erase(m_preview.get());
  // With the model forgotten, a moveTrailingEnd called after this, such as the one onPoint makes
  // for the final answer, updates the splines without notifying a model the preview has left.
  m_model = nullptr;
}

void kvnSplineCreationTracker::setValue(const OdGePoint3d& point)
{
  // Cursor positions before addDrawables has given a view are ignored. moveTrailingEnd has no such
  // test, so the creation run can call it directly with an answered point.
  if (!m_view)
    return;
  m_accepted = moveTrailingEnd(point);
}

void kvnSplineFirstPointTracker::setValue(const OdGePoint3d& point)
{
  m_current = trackedPoint(m_vertexInterface, m_database, point);
}

// Moves the live end of the spline to the cursor and recomputes tangents and knots. It serves both
// the cursor's movement and the final answer in onPoint. False means the position was not taken,
// and then the preview and the spline are both unchanged; m_crossed tells whether a self-crossing
// was the reason, so it is reset before the first early return.
bool kvnSplineCreationTracker::moveTrailingEnd(const OdGePoint3d& cursor)
{
  const OdGePoint3d point = trackedPoint(m_vertexInterface, m_database.get(), cursor);
  m_crossed = false;
  kvnOCSplineNurbs d;
  if (!d.read(m_spline) || d.points.size() < 4)
    return false;
  const int c = static_cast<int>(d.points.size());
  // A single span does not close onto its own start.
  if (c <= 6 && point.isEqualTo(d.points[0]))
    return false;
  // Seven control points are two spans, the least that can close: one out from the start and one
  // back to it.
  const bool closed = c > 6 && point.isEqualTo(d.points[0]);
  // r is the last fixed point, where the trailing span starts. The two handles lie at a quarter
  // and three quarters of the chord: from r at x = 0 to the cursor at x = 8 they go to x = 2 and x
  // = 6.
  const OdGePoint3d r = d.points[c - 4];
  OdGePoint3dArray points = d.points;
  points[c - 1] = point;
  points[c - 2] = r + (point - r) * 0.75;
  points[c - 3] = r + (point - r) * 0.25;
  kvnPointModeArray modes = m_spline->pointModes();
  const unsigned typesBefore = modes.size();
  // Points and modes are local copies here, so a position refused further down leaves nothing half
  // changed.
  kvnDbXSpline::recalcTangents(points, modes, closed, true, nullptr, 0.25);
  OdGeDoubleArray knots;
  kvnDbXSpline::recomputeKnots(points, knots);
  // A point beyond the site's reach (10,000 km) is past the modeller's
  // precision: the finished curve's check refuses it, with its reason.
  const double reach = kvnFieldEntityUnitTransform::getDefaultDistance(m_database.get(), 1e7);
  // Beyond the reach the crossing test is skipped, and the point is taken here like one that
  // passed.
  bool withinReach = true;
  for (const OdGePoint3d& p : points)
    withinReach = withinReach && std::fabs(p.x) <= reach && std::fabs(p.y) <= reach && std::fabs(p.z) <= reach;
  // The crossing test starts with the second span; with four control points there is one span, and
  // it is not tested.
  if (!m_allowSelfIntersection && c > 4 && withinReach)
  {
    OdGeDoubleArray weights;
    weights.resize(points.size(), 1.0);
    if (kvnOCTools::odIsCurveAutoIntersecting(d.degree, false, points, knots, weights, 1e-6))
    {
      m_crossed = true;
      return false;
    }
  }
  d.points = points;
  d.knots = knots;
  if (!m_preview.isNull())
  {
    // The preview takes the closed state at once, so the user sees the finished outline before
    // answering.
    writeData(m_preview, d, closed);
    if (modes.size() != typesBefore || m_preview->pointModes().size() != modes.size())
      m_preview->setPointModes(modes, false);
  }
  if (m_vertexInterface)
  {
    // Reached for accepted cursor positions as well as for answered points, so the interface hears
    // of many positions between two clicks. The profile is then computed from the preview, which
    // must have been written before, and goes straight into the points that the profile drawable
    // draws.
    m_vertexInterface->newPoint(point);
    if (!m_database.isNull() && !m_drawable.isNull() && !m_preview.isNull())
      m_vertexInterface->getProfile(m_database, OdSmartPtr<OdDbSpline>(m_preview.get()), m_drawable->points());
  }
  // The real spline is written in its open state alone. Closing is left to
  // SplineCreationRun::finish, which needs the trailing span still open to lay it onto the first
  // point.
  if (!closed)
  {
    writeData(m_spline, d, false);
    if (modes.size() != typesBefore)
      m_spline->setPointModes(modes, false);
  }
  if (m_model && !m_preview.isNull())
    m_model->onModified(m_preview.get(), static_cast<OdGiDrawable*>(nullptr));
  return true;
}

kvnSplineCreationPanel::kvnSplineCreationPanel(OdDbDatabase* database, kvnDbXSpline* spline,
                                               IkvnCommandContext* context,
                                               kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode,
                                               kvnOdDbSplineStaticEx::PointTangentsMode& pointMode)
  : m_database(database), m_spline(spline), m_context(context), m_insertMode(insertMode), m_pointMode(pointMode),
    m_keywords(tr("Cancel"))
{
  // The callbacks hold a bare pointer to this panel, so the panel must outlive any use of its
  // property source.
  m_source = ConfigurablePropBase::create(
    OD_T("Options"), [this](OdPropContext& root) { return values(root); },
    [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      return setValue(path, value, action);
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OD_T("Options"));
}

namespace {

bool listHas(const QStringList& list, const OdString& word) { return list.contains(word.toQString()); }

void panelButton(OdPropContext& bar, const OdChar* name, const OdChar* image, const OdString& comment)
{
  // With the visible name empty the button shows its image alone, and the comment says what it
  // does.
  OdPropContext b = bar.addProperty(name, OD_T("false"), OD_T("button"));
  b.setVisibleName(OdString());
  b.attr(OD_T("Image"), image);
  b.attr(OD_T("Comment"), comment);
}

} // namespace

bool kvnSplineCreationPanel::values(OdPropContext& root) const
{
  // The keywords of the prompt now open decide which buttons are shown, so the panel offers what
  // the command line would accept. refreshPanel of the creation run sets them before it asks.
  const QStringList words = m_keywords.toQString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (m_spline)
  {
    kvnEntityStyleToolbar made = kvnAddEntityStyleToolbar(root, tr("2D CAD"));
    OdPropContext& bar = made.toolbar;
    const kvnEntityStyleTexts style = kvnEntityStyleTextsOf(*m_spline, m_database);
    bar.addProperty(OD_T("Color"), style.color, OD_T("odcolor")).setVisibleName(OdString()).attr(OD_T("Comment"), tr("Color"));
    bar.addProperty(OD_T("LineType"), m_spline->linetype(), OD_T("linetype"))
      .setVisibleName(OdString())
      .attr(OD_T("Comment"), tr("Line Type"));
    bar.addProperty(OD_T("LineWeight"), style.lineweight, OD_T("lineweight"))
      .setVisibleName(OdString())
      .attr(OD_T("ImageWidth"), OD_T("50"))
      .attr(OD_T("ImageHeight"), OD_T("16"))
      .attr(OD_T("Comment"), tr("Line Weight"));
    bar.addProperty(OD_T("Layer"), m_spline->layer(), OD_T("layer")).setVisibleName(OdString()).attr(OD_T("Comment"), tr("Layer"));
    bar.addProperty(OD_T("Transparency"), style.transparency, OD_T("transparency"))
      .setVisibleName(OdString())
      .attr(OD_T("Comment"), tr("Transparency"));
  }
  OdPropContext options = root.addCategory(OD_T("SplineOptions"));
  options.setVisibleName(tr("Edit Options"));
  options.setExpandable(false);
  OdPropContext bar = options.addProperty(OD_T("SplineToolbar"), OdString(), OD_T("toolbar"));
  bar.setImageSize(32);
  if (listHas(words, tr("Select")))
    panelButton(bar, OD_T("Select"), OD_T(":/data/images/command_toolbars/Select.png"), tr("Select an existing curve"));
  if (listHas(words, tr("Draw")))
    panelButton(bar, OD_T("Draw"), OD_T(":/data/images/command_toolbars/Draw.png"), tr("Draw a 2D Shape"));
  if (listHas(words, tr("Shapes")))
    panelButton(bar, OD_T("Shapes"), OD_T(":/data/images/command_toolbars/Shape2D.png"), tr("Select a 2D Shape"));
  if (listHas(words, tr("Undo")))
    panelButton(bar, OD_T("Undo"), OD_T(":/data/images/command_toolbars/Undo_last_point.png"), tr("Undo last added point"));
  // Close appears for either spelling, but setValue answers with Create_Closed, the keyword the
  // next-point prompt knows.
  if (listHas(words, OD_T("Create_Closed")) || listHas(words, tr("Close")))
    panelButton(bar, OD_T("Close"), OD_T(":/data/images/command_toolbars/Close.png"), tr("Close the curve and finish input"));
  if (listHas(words, tr("Reverse")))
    panelButton(bar, OD_T("Reverse"), OD_T(":/data/images/command_toolbars/Reverse.png"), tr("Reverse curve drection"));
  if (listHas(words, tr("Finish")) || listHas(words, tr("Create")))
    panelButton(bar, OD_T("Finish"), OD_T(":/data/images/command_toolbars/Finish.png"), tr("Finish Input"));
  // The button shows the mode in force, and pressing it switches to the other one. With InsertNone
  // neither button is there, so the mode cannot be changed from the panel.
  if (m_insertMode == kvnOdDbSplineStaticEx::InsertSingle)
    panelButton(bar, OD_T("SingleInsert"), OD_T(":/data/images/command_toolbars/single-insert.png"), tr("Single Insert"));
  if (m_insertMode == kvnOdDbSplineStaticEx::InsertMulti)
    panelButton(bar, OD_T("MultiInsert"), OD_T(":/data/images/command_toolbars/multi-insert.png"), tr("Multi Insert"));
  panelButton(bar, OD_T("Exit"), OD_T(":/data/images/command_toolbars/Exit.png"), tr("Cancel Command"));
  // Select is a keyword of the first-point prompt. While it is offered there is no point to give a
  // type to, so the point types stay hidden.
  if (!listHas(words, OD_T("Select")) && !listHas(words, tr("Select")))
  {
    OdPropContext points = root.addCategory(OD_T("SplinePoints"));
    points.setVisibleName(tr("Spline Points"));
    points.setExpandable(false);
    OdPropContext types = points.addProperty(OD_T("ToolbarPType"), OdString(), OD_T("toolbar"));
    types.setImageSize(32);
    const struct
    {
      const OdChar* name;
      kvnOdDbSplineStaticEx::PointTangentsMode mode;
      const OdChar* image;
      const char* comment;
    } entries[] = {
      {OD_T("Cusp"), kvnOdDbSplineStaticEx::Sharp, OD_T(":/data/images/command_toolbars/cusp.png"), "Switch to CUSP point type"},
      {OD_T("Spline"), kvnOdDbSplineStaticEx::Spline, OD_T(":/data/images/command_toolbars/Spline.png"), "Switch to SPLINE point type"},
      {OD_T("Bezier"), kvnOdDbSplineStaticEx::Bezier, OD_T(":/data/images/command_toolbars/Bezier.png"), "Switch to BEZIER point type"},
      {OD_T("BezierCorner"), kvnOdDbSplineStaticEx::BezierCorner, OD_T(":/data/images/command_toolbars/Bezier_corner.png"),
       "Switch to BEZIER CORNER point type"},
    };
    for (const auto& e : entries)
    {
      // Types this spline does not allow get no button; the button of the current type is shown
      // pressed.
      if (m_spline && !m_spline->isPointModeAllowed(e.mode))
        continue;
      OdPropContext b = types.addProperty(e.name, e.mode == m_pointMode ? OD_T("true") : OD_T("false"), OD_T("button"));
      b.attr(OD_T("checkable"), OD_T("true"));
      b.setVisibleName(OdString());
      b.attr(OD_T("Image"), e.image);
      b.attr(OD_T("Comment"), tr(e.comment));
    }
  }
  return true;
}

bool kvnSplineCreationPanel::setValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // The path is reduced to the bare name of the button or property by cutting out the names of
  // categories and toolbars: "SplineOptions/SplineToolbar/Undo" becomes "Undo" and
  // "SplinePoints/ToolbarPType/Cusp" becomes "Cusp". Paths outside the three known categories are
  // not this panel's and give false.
  QString name = path.toQString();
  name.remove(QStringLiteral("ToolbarPType/"));
  if (!name.contains(QStringLiteral("SplineOptions")) && !name.contains(QStringLiteral("SplinePoints"))
      && !name.contains(QStringLiteral("TraitsOptions")))
    return false;
  for (const char* part : {"TraitsOptions/", "SplineOptions/", "SplinePoints/", "SplineToolbar/", "EntityStyleToolbar2/",
                           "EntityStyleToolbar/"})
    name.remove(QString::fromLatin1(part));
  if (!m_context)
    return false;
  // Buttons answer the open prompt with its keyword, so a click and a typed keyword take the same
  // way through the creation run.
  auto send = [this](const OdString& keyword) {
    if (IkvnCommandInput* input = m_context->inputChannel())
      input->sendInput(keyword);
  };
  if (name == QLatin1String("Close"))
    send(OD_T("Create_Closed"));
  else if (name == QLatin1String("Undo") || name == QLatin1String("Reverse") || name == QLatin1String("Select")
           || name == QLatin1String("Shapes") || name == QLatin1String("Draw"))
    send(tr(name.toLatin1().constData()));
  else if (name == QLatin1String("Finish"))
    send(tr("Create"));
  else if (name == QLatin1String("PointType"))
    send(OD_T("PointType"));
  else if (name == QLatin1String("Exit"))
  {
    // Exit cancels the prompt instead of answering it, so it does not depend on Exit being among
    // the keywords offered.
    if (IkvnConsole* console = getConsole())
      console->cancelPrompt(m_database);
  }
  else if (name == QLatin1String("SingleInsert") || name == QLatin1String("MultiInsert"))
  {
    // The name is that of the mode in force when the button was pressed, hence the swap:
    // SingleInsert leads to multi insert and the other way round.
    m_insertMode = name == QLatin1String("SingleInsert") ? kvnOdDbSplineStaticEx::InsertMulti
                                                         : kvnOdDbSplineStaticEx::InsertSingle;
    action = 12;
  }
  else if (name == QLatin1String("Cusp") || name == QLatin1String("Spline") || name == QLatin1String("Bezier")
           || name == QLatin1String("BezierCorner"))
  {
    // The position in this list is cast to the mode, so its order must stay that of the
    // enumeration. The PointType prompt in onKeyword relies on the same order, with Cusp at 0 and
    // BezierCorner at 3.
    const QStringList names = {QStringLiteral("Cusp"), QStringLiteral("Spline"), QStringLiteral("Bezier"),
                               QStringLiteral("BezierCorner")};
    m_pointMode = static_cast<kvnOdDbSplineStaticEx::PointTangentsMode>(names.indexOf(name));
    if (m_spline)
    {
      kvnPointModeArray types = m_spline->pointModes();
      if (!types.isEmpty())
      {
        // The last mode belongs to the live end that follows the cursor, so points fixed earlier
        // keep theirs. The new mode stays in m_pointMode for the points that follow.
        types.last() = m_pointMode;
        m_spline->setPointModes(types, true);
      }
    }
    action = 12;
  }
  else if (name == QLatin1String("Color") || name == QLatin1String("LineType") || name == QLatin1String("Layer")
           || name == QLatin1String("LineWeight") || name == QLatin1String("Transparency"))
  {
    // Without a spline there is nothing to style, and the change still counts as handled.
    if (!m_spline)
      return true;
    OdPropServices* services = getPropServices();
    if (name == QLatin1String("Color") && services)
    {
      OdCmColor color = m_spline->color();
      if (services->parseColor(m_database, value, color))
        m_spline->setColor(color, true);
    }
    else if (name == QLatin1String("LineType"))
      m_spline->setLinetype(value, true);
    else if (name == QLatin1String("Layer"))
      m_spline->setLayer(value, true, false);
    else if (name == QLatin1String("LineWeight") && services)
    {
      int weight = m_spline->lineWeight();
      services->parseLineweight(m_database, value, weight);
      if (weight != -100)
        m_spline->setLineWeight(static_cast<OdDb::LineWeight>(weight), true);
    }
    else if (name == QLatin1String("Transparency") && services)
    {
      OdCmTransparency transparency = m_spline->transparency();
      services->parseTransparency(m_database, value, transparency);
      m_spline->setTransparency(transparency, true);
    }
  }
  else
    return false;
  return true;
}

namespace {

// One interactive creation run: the state its steps share, from the first
// point to the spline put into the drawing.
struct SplineCreationRun
{
  // What the next-point step tells the loop.
  enum Next { Again, Done };

  SplineCreationRun(OdDbDatabase* db, OdDbUserIO* io, kvnSplineCreationPanel& panel, OdSmartPtr<kvnDbXSpline>& spline,
                    Ex::PointTangentsMode& pointMode, Ex::CreateSplineFirstPointAction* action,
                    IkvnSplineVertexInterface* vertexInterface, bool showKeywords, bool closeOnFinish,
                    bool eraseOnAbort, bool hidePointType)
    : db(db), io(io), panel(panel), spline(spline), pointMode(pointMode), action(action),
      vertexInterface(vertexInterface), showKeywords(showKeywords), closeOnFinish(closeOnFinish),
      eraseOnAbort(eraseOnAbort), hidePointType(hidePointType)
  {
  }

  OdDbDatabase* db;
  OdDbUserIO* io;
  kvnSplineCreationPanel& panel;
  // The caller's own pointer: a spline made by startSpline is seen by createSplineInteractiveEx as
  // well, which appends it to the drawing.
  OdSmartPtr<kvnDbXSpline>& spline;
  // The panel changes it while the run asks for points.
  Ex::PointTangentsMode& pointMode;
  Ex::CreateSplineFirstPointAction* action;
  IkvnSplineVertexInterface* vertexInterface;
  bool showKeywords;
  bool closeOnFinish;
  bool eraseOnAbort;
  bool hidePointType;
  // The start of the curve, which a closing answer is compared with. Reverse moves it to the other
  // end.
  OdGePoint3d first;
  // The point the next chord starts from. Steps that finish closed set it to first, and finish
  // lays the trailing end there.
  OdGePoint3d current;
  // What current was when the step began; an answer that is not taken puts it back.
  OdGePoint3d previous;
  // Set when the answer asks for a closed curve; finish still checks that the last point lies on
  // the first one.
  bool closedFinish = false;
  double closeTol = 0.0;
  // Points in a row that repeated the first or the previous one.
  int repeated = 0;

  void refreshPanel(const OdString& keywords)
  {
    panel.setKeywords(keywords);
    if (IkvnConsole* console = getConsole())
      console->refreshToolPanels();
  }

  // The points given so far without the live end: 4 control points give 6 / 3 - 1 = 1, 7 give 2
  // and 10 give 3.
  int fixedPoints() const { return (spline->numControlPoints() + 2) / 3 - 1; }

  // Cleans up for a run that ends without a curve once the first point is known: the interface
  // forgets its points, the action becomes exit and a given spline is erased if so wished. It does
  // not throw; its callers do that right after it.
  void fail()
  {
    if (vertexInterface)
      vertexInterface->clearPoints();
    if (action)
      *action = Ex::ActionExit;
    eraseGiven(spline, eraseOnAbort);
  }

  bool askFirstPoint(bool firstPointKeywords, bool offerShapes);
  void startSpline();
  QString nextPointPrompt(int c, QString& list) const;
  Next nextPoint(kvnSplineCreationTracker& tracker);
  Next onKeyword(const OdString& kw, int c, bool canCreate, bool canClose);
  Next onPoint(OdGePoint3d point, const OdGePoint3d& lastInput, kvnSplineCreationTracker& tracker);
  void finish();
};

// The first point; false when the user chose a keyword or gave none, which
// ends the run without a spline.
bool SplineCreationRun::askFirstPoint(bool firstPointKeywords, bool offerShapes)
{
  try
  {
    if (firstPointKeywords)
    {
      const OdString keywords = offerShapes
        ? OdString::fromQString(QStringLiteral("%1 %2 %3").arg(tr("Select").toQString(), tr("Shapes").toQString(),
                                                               tr("Exit").toQString()))
        : OdString::fromQString(QStringLiteral("%1 %2").arg(tr("Select").toQString(), tr("Exit").toQString()));
      QString prompt =
        QStringLiteral("%1 (%2)").arg(tr("Specify first point:").toQString(), tr("Enter to select").toQString());
      if (showKeywords)
        prompt += offerShapes ? QStringLiteral("[%1/%2/%3]").arg(tr("Select").toQString(), tr("Shapes").toQString(),
                                                               tr("Exit").toQString())
                              : QStringLiteral("[%1/%2]").arg(tr("Select").toQString(), tr("Exit").toQString());
      prompt += QStringLiteral(":");
      refreshPanel(keywords);
      // Enter selects, so the empty answer must reach us instead of the default.
      const OdGePoint3d origin;
      OdStaticRxObject<kvnSplineFirstPointTracker> firstTracker(vertexInterface, db);
      // A tracker runs here already so that the first point takes its height or terrain position
      // while the cursor moves.
      first = io->getPoint(OdString::fromQString(prompt), OdEd::kInpThrowEmpty, &origin, keywords, &firstTracker);
    }
    else
      first = io->getPoint(tr("Specify first point:"), 0, nullptr, OdString());
  }
  catch (const OdEdKeyword& keyword)
  {
    // Exit ends the whole command by a cancel. Select and Shapes return false instead, and the
    // caller learns from the action what to do next.
    if (keyword.keyword() == tr("Exit"))
    {
      if (action)
        *action = Ex::ActionExit;
      throw OdEdCancel();
    }
    if (action)
      *action = keyword.keyword() == tr("Shapes") ? Ex::ActionShapes : Ex::ActionSelect;
    eraseGiven(spline, eraseOnAbort);
    return false;
  }
  catch (const OdEdEmptyInput&)
  {
    // Enter means select where the prompt says so; at the plain prompt the action stays as it was.
    if (action && firstPointKeywords)
      *action = Ex::ActionSelect;
    eraseGiven(spline, eraseOnAbort);
    return false;
  }
  catch (const OdEdCancel&)
  {
    if (action)
      *action = Ex::ActionExit;
    throw;
  }
  if (vertexInterface)
  {
    // The first point takes its height as every later point does, so that a
    // point given again on it closes the spline.
    if (!clickedTerrainPoint(db, first))
      first = withElevation(vertexInterface, first);
    vertexInterface->newPoint(first);
  }
  return true;
}

// The spline: four control points at the first point, with the traits of
// the last spline of its class.
void SplineCreationRun::startSpline()
{
  if (spline.isNull())
    spline = kvnDbXSpline::createObject();
  OdGePoint3dArray points;
  // Four equal points are one cubic span of no length. Its end is the live end, which the tracker
  // pulls to the cursor.
  points.resize(4, first);
  OdGeDoubleArray knots, weights;
  for (double k : {0., 0., 0., 0., 1., 1., 1., 1.})
    knots.append(k);
  weights.resize(4, 1.0);
  const OdResult res = spline->setNurbsData(3, false, false, false, points, knots, weights, 1e-10, 1e-10);
  if (res != eOk)
    throw OdError(res);
  spline->setDatabaseDefaults(db);
  // After the database defaults, which would otherwise overwrite the remembered traits.
  Ex::LoadIniParams(db, spline);
  kvnPointModeArray types;
  // One mode for the first point and one for the live end; the control points between them are
  // handles and have none.
  types.resize(2, pointMode);
  spline->setPointModes(types, false);
}

// The next point's prompt for a spline of c control points; list gets the keywords offered.
QString SplineCreationRun::nextPointPrompt(int c, QString& list) const
{
  // The limits are those nextPoint uses for canCreate and canClose and must agree with them. 7
  // control points, two fixed points and the live end, bring Undo, Reverse and Create; 10, with
  // three fixed points, also bring Create_Closed.
  const bool canClose = c > 7;
  QString part = QStringLiteral(" or [");
  bool any = false;
  if (!hidePointType)
  {
    part += tr("Point Type").toQString();
    list += QStringLiteral(" PointType");
    any = true;
  }
  if (c > 4)
  {
    part += (any ? QStringLiteral("/") : QString()) + tr("Undo").toQString() + QStringLiteral("/") + tr("Reverse").toQString();
    list += QStringLiteral(" %1 %2").arg(tr("Undo").toQString(), tr("Reverse").toQString());
    any = true;
    // Where finishing means closing, an open result is not offered, and Create is left out.
    if (!closeOnFinish)
    {
      part += QStringLiteral("/") + tr("Create").toQString();
      list += QStringLiteral(" ") + tr("Create").toQString();
    }
    if (canClose)
    {
      part += QStringLiteral("/Create_Closed");
      list += QStringLiteral(" Create_Closed");
    }
  }
  part += (any ? QStringLiteral("/") : QString()) + tr("Exit").toQString() + QStringLiteral("]:");
  list += QStringLiteral(" ") + tr("Exit").toQString();
  // The setting hides the keywords in the text alone: list is filled either way, so they can still
  // be typed, and the panel still gets its buttons. The list starts with a space, which the caller
  // trims.
  return showKeywords ? QStringLiteral("Specify next point") + part : QStringLiteral("Specify next point:");
}

// One answer to the next-point prompt; Done when the spline is to be finished.
SplineCreationRun::Next SplineCreationRun::nextPoint(kvnSplineCreationTracker& tracker)
{
  const int c = spline->numControlPoints();
  const bool canCreate = c > 4 && !closeOnFinish;
  const bool canClose = c > 7;
  QString list;
  const QString prompt = nextPointPrompt(c, list);

  // Read before the prompt, since onPoint compares the answer with the point given before it.
  const OdGePoint3d lastInput = io->getLastPoint();
  refreshPanel(OdString::fromQString(list.trimmed()));
  previous = current;
  tracker.setBase(previous);
  OdGePoint3d point;
  try
  {
    point = io->getPoint(OdString::fromQString(prompt), int(0x80000004), &previous,
                         OdString::fromQString(list.trimmed()), &tracker);
  }
  catch (const OdEdKeyword& keyword)
  {
    return onKeyword(keyword.keyword(), c, canCreate, canClose);
  }
  catch (const OdEdEmptyInput&)
  {
    // Enter finishes as the finishing keyword offered here would.
    if (closeOnFinish && canClose)
    {
      current = first;
      closedFinish = true;
      return Done;
    }
    if (canCreate)
      return Done;
    // Too few points to finish: said, unlike a cancel, which the user asked for.
    io->putString(closeOnFinish ? tr("A closed outline needs at least three points.")
                                : tr("A curve needs at least two points."));
    // Cleaned up before the throw, because the callers further up know nothing of the run's state.
    fail();
    throw OdEdCancel();
  }
  catch (const OdEdCancel&)
  {
    fail();
    throw;
  }
  return onPoint(point, lastInput, tracker);
}

// A keyword answered to the next-point prompt.
SplineCreationRun::Next SplineCreationRun::onKeyword(const OdString& kw, int c, bool canCreate, bool canClose)
{
  if (kw == tr("Exit"))
  {
    fail();
    throw OdEdCancel();
  }
  if (kw == tr("Create") && canCreate)
    return Done;
  if (kw == OD_T("Create_Closed") && canClose)
  {
    current = first;
    closedFinish = true;
    return Done;
  }
  if (kw == OD_T("PointType"))
  {
    const int index = io->getKeyword(OD_T("Specify Point Type: [Cusp/Spline/Bezier/BezierCorner]"),
                                     OD_T("Cusp Spline Bezier BezierCorner"), int(pointMode));
    // An answer outside the four types leaves the type as it was. Otherwise the live end changes
    // at once, and the points that follow take the new type.
    if (index >= 0 && index <= 3)
    {
      pointMode = static_cast<Ex::PointTangentsMode>(index);
      kvnPointModeArray types = spline->pointModes();
      types.last() = pointMode;
      spline->setPointModes(types, true);
    }
    current = previous;
    return Again;
  }
  if (kw == tr("Undo") && c > 4)
  {
    // The live span goes and the span before it becomes the live one. With A and B fixed and 7
    // control points, 4 are left, from A to B; the next answer moves that end, so it takes the
    // place of B.
    current = dropTrailingSpan(spline, io);
    if (vertexInterface)
      vertexInterface->undoPoint();
    return Again;
  }
  if (kw == tr("Reverse") && c > 4)
  {
    // The live span is dropped first, as it would otherwise become the start of the reversed
    // curve. Start, end and the order of the point modes then change places, and the interface is
    // told to turn its points around too.
    dropTrailingSpan(spline, io);
    spline->reverseCurve();
    spline->getStartPoint(first);
    spline->getEndPoint(current);
    kvnPointModeArray types = spline->pointModes();
    std::reverse(types.begin(), types.end());
    spline->setPointModes(types, false);
    if (vertexInterface)
      vertexInterface->reversePoints();
    previous = current;
    // A new trailing span at the new end, continuing the last chord.
    kvnOCSplineNurbs d;
    d.read(spline);
    const int k = static_cast<int>(d.points.size());
    // The last fixed point but one, where the last span starts. If A at x = 0 and B at x = 4 were
    // fixed, the reversed curve ends at A with the chord -4, so the handles go to x = -1 and x =
    // -3 and the live end to x = -4 until the cursor moves it.
    const OdGePoint3d before = d.points[k - 4];
    const OdGeVector3d chord = current - before;
    d.points.append(current + chord * 0.25);
    d.points.append(current + chord * 0.75);
    d.points.append(current + chord);
    kvnDbXSpline::recomputeKnots(d.points, d.knots);
    writeData(spline, d, false);
    return Again;
  }
  // A keyword that is not possible at this stage changes nothing, and the prompt comes again.
  current = previous;
  return Again;
}

// A point answered to the next-point prompt.
SplineCreationRun::Next SplineCreationRun::onPoint(OdGePoint3d point, const OdGePoint3d& lastInput,
                                                   kvnSplineCreationTracker& tracker)
{
  // The answer is mapped to the terrain or given its height before any comparison, as first was,
  // so that both are measured alike.
  if (!vertexInterface || !clickedTerrainPoint(db, point))
    point = withElevation(vertexInterface, point);
  // A click on the first point closes, one on the previous point finishes,
  // each only when the result is a valid spline.
  // The first or the previous point again, too early to finish: ignored and
  // said; the fourth in a row (four corners and the first again, all one
  // point) ends the input with the curve refused, rather than taking what
  // follows as points.
  const auto refuse = [&]() {
    // Three repeats in a row are ignored with a message; the fourth cleans up and cancels the
    // command.
    if (++repeated < 4)
    {
      io->putString(tr("The point is one already given; another point is needed."));
      current = previous;
      return Again;
    }
    io->putString(closeOnFinish ? tr("The outline encloses no area; nothing was created.")
                                : tr("The curve has no length; nothing was created."));
    fail();
    throw OdEdCancel();
  };
  if (nearPerCoordinate(point, first, closeTol) && fixedPoints() >= 1)
  {
    // A curve closes from three fixed points on: after A, B and C there are 10 control points, and
    // a click on A finishes. After A and B alone the same click is refused.
    if (fixedPoints() >= 3)
    {
      current = first;
      closedFinish = true;
      return Done;
    }
    return refuse();
  }
  if (nearPerCoordinate(point, lastInput, 0.001) || nearPerCoordinate(point, previous, 0.001))
  {
    // Finishing on the previous point needs two fixed points for an open curve and three where
    // finishing closes it, the same limits as for Enter.
    if (closeOnFinish ? fixedPoints() >= 3 : fixedPoints() >= 2)
    {
      if (closeOnFinish)
      {
        current = first;
        closedFinish = true;
      }
      return Done;
    }
    return refuse();
  }
  // Another point breaks the row of repeats, even when it is refused below for crossing the curve.
  repeated = 0;

  // This has already written the accepted point into the spline, so the data must be read again
  // below before the next span is added.
  if (!tracker.moveTrailingEnd(point))
  {
    // Said, so that a typed point is not lost without a word.
    if (tracker.crossed())
      io->putString(tr("The point would make the curve cross itself; it is not taken."));
    current = previous;
    return Again;
  }
  current = point;
  kvnOCSplineNurbs d;
  d.read(spline);
  // A new live span goes straight on from the accepted point, as long as the last chord. From x =
  // 0 to x = 8 the handles go to x = 10 and x = 14 and the live end to x = 16. The accepted point
  // thereby becomes fixed, and the count grows by three control points.
  const OdGeVector3d chord = current - previous;
  d.points.append(current + chord * 0.25);
  d.points.append(current + chord * 0.75);
  d.points.append(current + chord);
  kvnDbXSpline::recomputeKnots(d.points, d.knots);
  writeData(spline, d, nearPerCoordinate(current, first, 0.001));
  kvnPointModeArray types = spline->pointModes();
  if (types.last() != pointMode)
  {
    // The point just fixed is now the last but one and the live end is the last. Both take the
    // chosen type; earlier points keep theirs.
    types[types.size() - 2] = pointMode;
    types.last() = pointMode;
    spline->setPointModes(types, false);
  }
  return Again;
}

// The trailing span ends at the last point; an open spline loses it.
void SplineCreationRun::finish()
{
  kvnOCSplineNurbs d;
  d.read(spline);
  const int c = static_cast<int>(d.points.size());
  if (c < 4)
    throw OdError_InvalidIndex();
  // For a closed curve current is the first point, so the trailing span becomes the one that leads
  // back to the start. For an open curve this span is removed again below.
  const OdGePoint3d r = d.points[c - 4];
  const OdGePoint3d p = current;
  d.points[c - 1] = p;
  d.points[c - 2] = r + (p - r) * 0.75;
  d.points[c - 3] = r + (p - r) * 0.25;
  // Both are needed: the wish to close, and an end that lies on the first point within 0.001 in x,
  // y and z.
  const bool closed = closedFinish && nearPerCoordinate(p, first, 0.001);
  kvnPointModeArray types = spline->pointModes();
  kvnDbXSpline::recalcTangents(d.points, types, closed, true, nullptr, 0.25);
  kvnDbXSpline::recomputeKnots(d.points, d.knots);
  // Takes effect for a closed curve alone, as writeData ignores it for an open one.
  d.periodic = true;
  writeData(spline, d, closed);
  if (!closed)
  {
    // The modes are read again afterwards, as the point the span ended at is gone. The ends of an
    // open curve have a neighbour on one side alone and are made sharp.
    dropTrailingSpan(spline, io);
    types = spline->pointModes();
    types.first() = Ex::Sharp;
    types.last() = Ex::Sharp;
  }
  spline->setPointModes(types, false);
}

} // namespace

OdSmartPtr<OdDbSpline> kvnOdDbSplineStaticEx::createSplineInteractive(OdEdCommandContext* context, bool closeOnFinish,
                                                                      bool allowSelfIntersection,
                                                                      PointTangentsMode pointMode,
                                                                      OdSmartPtr<kvnDbXSpline> spline)
{
  // The plain form of the creation: no insert buttons, no keywords at the first point and a given
  // spline erased on abort. The insert mode is a local that the full form needs as a reference,
  // and its value is dropped afterwards.
  ToolBarInsertMode insertMode = InsertNone;
  return createSplineInteractiveEx(context, insertMode, closeOnFinish, allowSelfIntersection, false, pointMode, spline,
                                   true, false, false, nullptr, nullptr);
}

// Runs a whole creation: check the space, ask for the first point, start the spline, ask until a
// step says Done, finish, append. Null comes back when the first-point prompt was left by a
// keyword or by Enter, and action then says which way to go on. A cancel leaves as an exception.
OdSmartPtr<OdDbSpline> kvnOdDbSplineStaticEx::createSplineInteractiveEx(
  OdEdCommandContext* context, ToolBarInsertMode& insertMode, bool closeOnFinish, bool allowSelfIntersection,
  bool firstPointKeywords, PointTangentsMode pointMode, OdSmartPtr<kvnDbXSpline> spline, bool eraseOnAbort,
  bool offerShapes, bool hidePointType, CreateSplineFirstPointAction* action, IkvnSplineVertexInterface* vertexInterface)
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  const bool showKeywords = props && props->boolValue(OD_T("Vars/ShowCommandKeywords"), false);
  if (action)
    *action = ActionNothing;
  OdDbCommandContext* dbContext = dynamic_cast<OdDbCommandContext*>(context);
  if (!dbContext)
    throw OdError_NotThatKindOfClass(context ? context->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = dbContext->database();
  OdDbUserIO* io = dbContext->dbUserIO();
  IkvnCommandContext* consoleContext = dynamic_cast<IkvnCommandContext*>(context);
  {
    // Checked before the first prompt, so that a wrong space fails before the user has given
    // points. The block closes the record again, as the prompts may stay open for long.
    OdDbObjectPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject();
    if (!space->isKindOf(OdDbBlockTableRecord::desc()))
      throw OdError_NotThatKindOfClass(space->isA(), OdDbBlockTableRecord::desc());
  }

  // The running command's tool panel, for the whole run.
  kvnSplineCreationPanel panel(db, spline.get(), consoleContext, insertMode, pointMode);
  ConsoleTrackerScope panelScope(panel.source(), db);
  SplineCreationRun run(db, io, panel, spline, pointMode, action, vertexInterface, showKeywords, closeOnFinish,
                        eraseOnAbort, hidePointType);

  if (!run.askFirstPoint(firstPointKeywords, offerShapes))
    return OdSmartPtr<OdDbSpline>();
  run.startSpline();
  // The spline may have been made just now, while the panel was built with the pointer of that
  // time, possibly null.
  panel.setSpline(spline.get());
  // The profile drawable only serves a vertex interface that draws profiles.
  AdvSplineDrawablePtr profile;
  if (vertexInterface && vertexInterface->getProfileImplemented())
    profile = OdRxObjectImpl<AdvSplineDrawable>::createObject();
  // Must come after startSpline, as the tracker copies the spline for its preview when it is
  // built.
  OdStaticRxObject<kvnSplineCreationTracker> tracker(spline.get(), allowSelfIntersection, vertexInterface, db,
                                                     profile.get());

  // The closing tolerance follows the precision at which the drawing shows lengths: a LUPREC of 4
  // gives 0.0001.
  run.closeTol = std::pow(10.0, -double(db->getLUPREC()));
  run.current = run.first;
  run.previous = run.first;
  while (run.nextPoint(tracker) == SplineCreationRun::Again)
  {
  }
  run.finish();

  // Opened for writing now that the input is over, so a cancelled run does not touch the space.
  OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(spline);
  // finish sets the sharp ends after its own pass over the tangents, so tangents and knots are
  // computed once more with the final modes.
  spline->recalcTangents(true);
  spline->recomputeKnots();
  if (consoleContext)
    consoleContext->setCommandResult(OdVariant(id.isValid()));
  // Done at the end, so that changes made on the panel during the run are remembered for the next
  // spline.
  SaveIniParams(db, spline);
  return OdSmartPtr<OdDbSpline>(spline.get());
}
