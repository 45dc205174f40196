// "SwimpoolEdge": the pool pick, the range picked on its outline with the
// preview, the tool panel with the positions, the edge page and the Apply
// and Preview buttons.
#include "kvnPoolsCommands.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCommandStrings.h"
#include "kvnCommandUtilities.h"
#include "kvnDbSwimPool.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdPropContext.h"
#include "OdVariant.h"

#include <QObject>
#include <QStringList>


namespace {

// Looks the text up in the "QObject" context, the same one the QT_TRANSLATE_NOOP marks further
// down name; a label marked under another context would not be found here.
OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

void tellConsole(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

void updateViews(OdDbDatabase* pDb)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(pDb);
}

// A horizontal row of the panel: the relative position, the absolute one and its pick button.
void addPositionRow(OdPropBase* source, OdPropContext& root, const char* category, const char* relative,
                    const char* label, double relativeValue, const char* absolute, double absoluteValue,
                    const char* button, const char* image)
{
  // The row is a category of its own, so its properties are reached as "category/property" below
  // the root. setPropertyValue compares exactly these strings, such as "StartParams/EdgeStart"; a
  // name changed in one place has to change in the other.
  OdPropContext row = root.addCategory(OdString::fromQString(QLatin1String(category)));
  row.setVisibleName(OdString());
  row.setExpandable(false);
  row.setLayout(1);
  row.addProperty(OdString::fromQString(QLatin1String(relative)),
                  OdPropContext::valueToString(source, OdVariant(relativeValue), OD_T("distance")), OD_T("distance"))
    .setVisibleName(tr(label));
  row.addProperty(OdString::fromQString(QLatin1String(absolute)),
                  OdPropContext::valueToString(source, OdVariant(absoluteValue), OD_T("distance")), OD_T("distance"))
    .setVisibleName(OdString())
    .setEnabled(true);
  OdPropContext pick = row.addProperty(OdString::fromQString(QLatin1String(button)),
                                       OdPropContext::valueToString(source, OdVariant(true), OD_T("button")),
                                       OD_T("button"));
  // With an empty caption the button shows its image alone.
  pick.attr(OD_T("ButtonText"), OdString());
  pick.setVisibleName(OdString());
  pick.attr(OD_T("Image"), OdString::fromQString(QLatin1String(image)));
}

void addButton(OdPropBase* source, OdPropContext& row, const OdString& name, const char* text)
{
  OdPropContext b =
    row.addProperty(name, OdPropContext::valueToString(source, OdVariant(true), OD_T("button")), OD_T("button"));
  b.attr(OD_T("ButtonText"), tr(text));
  b.setVisibleName(OdString());
}

} // namespace

// One State serves the running command and the panel's callbacks, and it outlives the run: the
// next run starts from the last range and edge numbers. Being static, it can also be changed from
// const methods.
kvnSwimPoolEdgeCommand::State& kvnSwimPoolEdgeCommand::state()
{
  static State s;
  return s;
}

// The index in the table is cast straight to the enum, so the keywords must stay in the enum's
// order: "Terrain" at index 7 gives SWIMPOOL_EDGE_TYPE(7). The comparison is case-sensitive, and a
// keyword that is not in the table, an empty one included, gives SWIMPOOL_EDGE_NO_TOP.
SWIMPOOL_EDGE_TYPE kvnSwimPoolEdgeCommand::edgeTypeFromKeyword(const QString& keyword)
{
  static const char* const kKeywords[] = {"SafetyStep",    "Glass",           "GlassInfinity", "NoTop",  "SlopeInfinity",
                                          "RoundedInfinity", "Pool",          "Terrain",       "Object"};
  for (int i = 0; i < 9; ++i)
    if (keyword == QLatin1String(kKeywords[i]))
      return SWIMPOOL_EDGE_TYPE(i);
  return SWIMPOOL_EDGE_NO_TOP;
}

// The tracker goes along with the prompt to follow the pick. Cancelling leaves by the exception
// OdEdCancel, not by a return value, and executeCommand ends its loop on it.
OdGePoint3d kvnSwimPoolEdgeCommand::pickRange(OdEdUserIO* io)
{
  return io->getPoint(tr("Pick range:"), OdEd::kInpDefault, nullptr, OdString::kEmpty, m_pEdgeTracker.get());
}

void kvnSwimPoolEdgeCommand::showProgress(OdDbDatabase* pDb)
{
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
  updateViews(pDb);
}

// Runs in three stages: the shared state is prepared and the panel shown, the pool is found and
// opened for write, and then points are picked until the prompt is cancelled. The panel's
// callbacks work on the same state and tracker while a prompt waits, so the edge itself is written
// from there and not from this method.
void kvnSwimPoolEdgeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  OdEdUserIO* io = pCmdCtx->userIO();
  State& s = state();
  m_pEdgeTracker->clearDrawable();
  // Done once for the life of the program, since the state is static. EdgeStart and EdgeEnd hold
  // these values only until a pool is found; then they are read back from the tracker.
  if (!s.initialised)
  {
    s.edge.setDefaults();
    s.EdgeStart = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.2);
    s.EdgeEnd = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.5);
    s.AbsEdgeStart = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.2);
    s.AbsEdgeEnd = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
    s.initialised = true;
  }
  // -1 means that no edge in the pool comes from a preview. An index left over from an earlier run
  // would make applyEdge remove an edge that belongs to the pool.
  s.lastPreviewIndex = -1;
  // The preselected pool is taken before the selection is cleared, which
  // would otherwise leave nothing to take.
  kvnDbSwimPoolPtr pool;
  {
    OdSmartPtr<OdDbCurve> selected;
    if (kvnCommandUtilities::getFirstSelectedCurve(db, selected) == 1)
      pool = kvnDbSwimPool::cast(selected);
  }
  kvnCommandUtilities::unselectAllEntity();
  // Besides naming the panel's root, this text is the filter handed to the edge record, which
  // takes only property names that contain it.
  s.panelRootName = OD_T("EdgeSwimPool_Parameters");
  IkvnConsole* console = getConsole();
  if (console && console->hasParametersInItsText(pCmdCtx))
  {
    // The text reads "type;category": "Object;Trees" gives the root name
    // EdgeSwimPoolObject_Parameters, the "Object" edge type and the category "Trees". Splitting
    // gives at least one part even for empty text, so parts[0] exists; with no second part the
    // category of the last run stays.
    const QStringList parts = io->getString(tr("Path:")).toQString().split(QLatin1Char(';'));
    s.panelRootName = OdString::fromQString(QStringLiteral("EdgeSwimPool") + parts[0] + QStringLiteral("_Parameters"));
    s.edge.EdgeType = edgeTypeFromKeyword(parts[0]);
    if (parts.size() > 1)
      s.objectsCategory = parts[1];
  }
  else
  {
    s.edge.EdgeType = SWIMPOOL_EDGE_SAFETY_STEP;
    s.objectsCategory = QStringLiteral("Objects");
  }
  if (console)
    console->refreshToolPanels();

  // Reached with nothing preselected, and also when the selected curve is not a pool, as the cast
  // then gives null.
  if (pool.isNull())
  {
    OdArray<OdRxClass*> classes;
    classes.append(kvnDbSwimPool::desc());
    OdDbEntityPtr picked;
    if (kvnCommandUtilities::findEntity(pCmdCtx, picked, classes, false) && !picked.isNull())
    {
      pool = kvnDbSwimPool::cast(picked);
      if (!pool.isNull())
        kvnCommandUtilities::selectEntity(db, picked);
    }
  }
  if (pool.isNull())
    return;
  // Only the id is carried over: the pointer is let go before the pool is opened for write,
  // because an object still open for reading elsewhere can refuse that.
  const OdDbObjectId poolId = pool->objectId();
  pool.release();
  pool = kvnDbSwimPool::cast(poolId.openObject(OdDb::kForWrite));
  if (pool.isNull())
    return;

  // Whichever way the run ends, an edge that only a preview wrote goes, and the preview with it.
  struct EndOfRun
  {
    kvnSwimPoolEdgeCommand& command;
    // Declared after the pool pointer, so it runs before that pointer lets the pool go, on a
    // normal end and on an exception alike. Nothing may escape from here: an exception leaving a
    // destructor ends the program.
    ~EndOfRun()
    {
      try
      {
        command.withdrawPreviewEdge();
      }
      catch (...)
      {
        tellConsole(QObject::tr("SwimpoolEdge: the previewed edge could not be withdrawn."));
      }
      // Has to follow the withdrawal, which finds the pool through the tracker's drawable.
      command.m_pEdgeTracker->clearDrawable();
    }
  } endOfRun{*this};

  // The drawable is set before the lengths, which are measured on its pool. The absolute lengths
  // kept from the last run are the input; the relative distances are then read back, so both pairs
  // in the panel describe the same two points.
  SwimPoolEdgeDrawablePtr preview = OdRxObjectImpl<SwimPoolEdgeDrawable>::createObject();
  preview->init(db, pool, s.AbsEdgeStart, s.AbsEdgeEnd);
  m_pEdgeTracker->setDrawable(preview);
  m_pEdgeTracker->rebuild();
  m_pEdgeTracker->setPickEnd();
  m_pEdgeTracker->setStartLength(s.AbsEdgeStart);
  m_pEdgeTracker->setEndLength(s.AbsEdgeEnd);
  s.EdgeStart = m_pEdgeTracker->startDistance();
  s.EdgeEnd = m_pEdgeTracker->endDistance();
  showProgress(db);
  // Cancelling is the only regular way out, and the Apply button uses it too. Each pick moves the
  // end chosen last by setPickStart or setPickEnd, and all four numbers are then read back for the
  // panel.
  for (;;)
  {
    OdGePoint3d point;
    try
    {
      point = pickRange(io);
    }
    catch (const OdEdCancel&)
    {
      break;
    }
    m_pEdgeTracker->pick(point);
    s.AbsEdgeStart = m_pEdgeTracker->startLength();
    s.AbsEdgeEnd = m_pEdgeTracker->endLength();
    s.EdgeStart = m_pEdgeTracker->startDistance();
    s.EdgeEnd = m_pEdgeTracker->endDistance();
    showProgress(db);
  }
}

// Writes the state's edge into the pool as the last of its edges, in place of the one the previous
// preview wrote. With three edges in the pool, a first preview adds index 3; a second one reads
// four edges, removes index 3 and appends again at index 3. The caller sets StartParam and
// EndParam beforehand. False means that nothing was written.
bool kvnSwimPoolEdgeCommand::applyEdge()
{
  SwimPoolEdgeDrawable* preview = m_pEdgeTracker->drawable();
  if (!preview || !preview->hasPool())
    return false;
  State& s = state();
  // Written as a negated "greater than" so that a range with a NaN in it is refused as well as an
  // empty or reversed one.
  if (!(s.edge.EndParam > s.edge.StartParam))
  {
    tellConsole(QObject::tr("SwimpoolEdge: the edge's end must lie beyond its start; the pool is left as it was."));
    return false;
  }
  kvnDbSwimPool* pool = preview->pool();
  if (!pool->isWriteEnabled())
    pool->upgradeOpen();
  OdArray<SSwimPoolEdge> edges;
  pool->getEdges(edges, true);
  // The upper bound is checked because the list is read afresh from the pool and may be shorter
  // than when the index was noted.
  if (s.lastPreviewIndex >= 0 && s.lastPreviewIndex < int(edges.size()))
    edges.removeAt(unsigned(s.lastPreviewIndex));
  edges.append(s.edge);
  s.lastPreviewIndex = int(edges.size()) - 1;
  pool->setEdges(edges, true, true);
  return true;
}

// Takes back the edge that the last preview left in the pool. After a successful Apply the index
// is -1, so the applied edge stays.
void kvnSwimPoolEdgeCommand::withdrawPreviewEdge()
{
  State& s = state();
  SwimPoolEdgeDrawable* preview = m_pEdgeTracker->drawable();
  if (!preview || !preview->hasPool() || s.lastPreviewIndex < 0)
    return;
  kvnDbSwimPool* pool = preview->pool();
  if (!pool->isWriteEnabled())
    pool->upgradeOpen();
  OdArray<SSwimPoolEdge> edges;
  pool->getEdges(edges, true);
  // The index is forgotten before the pool is written, so a failure in setEdges cannot make a
  // later call remove a different edge by the same index.
  const int index = s.lastPreviewIndex;
  s.lastPreviewIndex = -1;
  if (index >= int(edges.size()))
    return;
  edges.removeAt(unsigned(index));
  pool->setEdges(edges, true, true);
}

bool kvnSwimPoolEdgeCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  State& s = state();
  // valueToString takes a source that is not const, while this method is const.
  OdPropBase* source = const_cast<kvnSwimPoolEdgeCommand*>(this);
  OdPropContext c = root.addCategory(s.panelRootName);
  c.setVisibleName(tr("Parameters"));
  c.setExpandable(true);
  addPositionRow(source, c, "StartParams", "EdgeStart", QT_TRANSLATE_NOOP("QObject", "Edge Start"), s.EdgeStart,
                 "AbsEdgeStart", s.AbsEdgeStart, "GetStart", ":/data/images/command_toolbars/img_start.png");
  addPositionRow(source, c, "EndParams", "EdgeEnd", QT_TRANSLATE_NOOP("QObject", "Edge End"), s.EdgeEnd,
                 "AbsEdgeEnd", s.AbsEdgeEnd, "GetEnd", ":/data/images/command_toolbars/img_end.png");
  // The record's own Start and End rows are left out, as the position rows above already show the
  // range.
  s.edge.getPropertyValues(db, c, true);
  // Without a pool in the tracker there is nothing to write to, so the buttons appear only once
  // one has been found.
  if (m_pEdgeTracker->hasPool())
  {
    OdPropContext buttons = c.addCategory(OD_T("Buttons"));
    buttons.setVisibleName(OdString());
    buttons.setExpandable(false);
    buttons.setLayout(1);
    addButton(source, buttons, OD_T("Apply"), QT_TRANSLATE_NOOP("QObject", "Apply"));
    addButton(source, buttons, OD_T("Preview"), QT_TRANSLATE_NOOP("QObject", "Preview"));
  }
  return true;
}

// Everything up to the first slash is cut off, so "EdgeSwimPool_Parameters/StartParams/EdgeStart"
// is compared as "StartParams/EdgeStart" whatever the root is called. Positions and buttons are
// handled here; the remaining names go to the edge record.
bool kvnSwimPoolEdgeCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  State& s = state();
  const QString key = path.toQString();
  const int slash = key.indexOf(QLatin1Char('/'));
  const QString rest = slash < 0 ? QString() : key.mid(slash + 1);
  // One setter for all four positions: the value is read into its field, the tracker is moved by
  // it, and the other form of the same position is read back. A new EdgeStart goes to
  // setStartDistance, and AbsEdgeStart is then taken from startLength. A value that cannot be read
  // returns before the tracker is touched.
  const auto position = [&](double& field, void (PlaceSwimPoolEdgeTracker::*move)(double), double& dependent,
                            double (PlaceSwimPoolEdgeTracker::*read)() const) {
    if (!kvnReadDrawingLength(db, value, field))
      return false;
    (m_pEdgeTracker.get()->*move)(field);
    dependent = (m_pEdgeTracker.get()->*read)();
    action = Action_t(12);
    updateViews(db);
    return true;
  };
  if (rest == QLatin1String("StartParams/EdgeStart"))
    return position(s.EdgeStart, &PlaceSwimPoolEdgeTracker::setStartDistance, s.AbsEdgeStart,
                    &PlaceSwimPoolEdgeTracker::startLength);
  if (rest == QLatin1String("EndParams/EdgeEnd"))
    return position(s.EdgeEnd, &PlaceSwimPoolEdgeTracker::setEndDistance, s.AbsEdgeEnd,
                    &PlaceSwimPoolEdgeTracker::endLength);
  if (rest == QLatin1String("StartParams/AbsEdgeStart"))
    return position(s.AbsEdgeStart, &PlaceSwimPoolEdgeTracker::setStartLength, s.EdgeStart,
                    &PlaceSwimPoolEdgeTracker::startDistance);
  if (rest == QLatin1String("EndParams/AbsEdgeEnd"))
    return position(s.AbsEdgeEnd, &PlaceSwimPoolEdgeTracker::setEndLength, s.EdgeEnd,
                    &PlaceSwimPoolEdgeTracker::endDistance);
  if (rest == QLatin1String("StartParams/GetStart"))
  {
    m_pEdgeTracker->setPickStart();
    return true;
  }
  if (rest == QLatin1String("EndParams/GetEnd"))
  {
    m_pEdgeTracker->setPickEnd();
    return true;
  }
  if (rest == QLatin1String("Buttons/Apply"))
  {
    // The range is copied into the record only here and for Preview; until then StartParam and
    // EndParam can differ from the positions shown.
    s.edge.StartParam = s.AbsEdgeStart;
    s.edge.EndParam = s.AbsEdgeEnd;
    // Tells the two failures of applyEdge apart: with a pool the range was refused, and the run
    // goes on so that it can be corrected; without one the run ends.
    const bool hadPool = m_pEdgeTracker->hasPool();
    // Clearing the index makes the edge permanent, and it must happen before the cancel below: the
    // end of the run withdraws whatever edge the index still points to.
    if (applyEdge())
      s.lastPreviewIndex = -1;
    else if (hadPool)
      return true;
    // Ends the run as the panel's Exit does: the waiting prompt is cancelled.
    if (IkvnConsole* console = getConsole())
      console->cancelRunningCommand(db);
    return true;
  }
  if (rest == QLatin1String("Buttons/Preview"))
  {
    s.edge.StartParam = s.AbsEdgeStart;
    s.edge.EndParam = s.AbsEdgeEnd;
    // The index stays set, so the next Preview or Apply replaces this edge and the end of the run
    // removes it.
    applyEdge();
    if (IkvnConsole* console = getConsole())
      console->runMacro(QString::fromLatin1(kvnCmdRegen), false, db.get());
    return true;
  }
  // The record gets the full path and not the shortened one, because its filter looks for the
  // root's name in it.
  bool pageChanged = false;
  const bool taken =
    s.edge.setPropertyValue(db, s.objectsCategory, s.panelRootName, path, value, pageChanged);
  if (pageChanged)
    action = Action_t(12);
  return taken;
}

bool kvnSwimPoolEdgeCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                       OdStringArray&) const
{
  if (getDatabase().isNull())
    return false;
  return SSwimPoolEdge::getPropertyPossibleValues(state().panelRootName, path, values);
}
