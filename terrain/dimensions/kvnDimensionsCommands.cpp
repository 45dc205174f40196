/*
 * Runs the interactive placing of aligned, horizontal and vertical dimensions. A run keeps one
 * pending dimension in the database without an owner, asks for two points and a line position, and
 * appends it to the active block; with multi insert it then starts over with a fresh one. Panel
 * callbacks change the shared options or the pending dimension during the prompts, and the tracker
 * writes options and points into that dimension. The options outlive a run, so their lengths are
 * first converted to the unit of the current drawing.
 */
#include "kvnDimensionsCommands.h"

#include "IkvnDrawingUnits.h"
#include "kvnFieldEntityUnitTransform.h"

#include "kvnSiteCommandSet.h"

#include "ConfigurablePropBase.h"
#include "OdDbXmlPropsDimLinear.h"
#include "kvnEntityStylePanel.h"
#include "kvnDimensionUtility.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDmUtil.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdEdUserIO.h"
#include "OdGeTol.h"
#include "OdGsView.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// The pending dimension follows the cursor while its line is placed.
class AlignedDimensionTracker : public OdEdPointTracker
{
public:
  explicit AlignedDimensionTracker(OdDbDimension* pDim) : m_pDim(pDim) {}
  void setDimension(OdDbDimension* pDim) { m_pDim = pDim; }
  void setValue(const OdGePoint3d& point) override
  {
    // Besides the cursor's moves, the command calls this with the answered point, so the stored
    // line position is the final one.
    m_line = point;
    updateDimension();
  }
  int addDrawables(OdGsView* pView) override
  {
    if (!m_pDim || !pView)
      return 0;
    pView->add(m_pDim, nullptr);
    return 1;
  }
  void removeDrawables(OdGsView* pView) override
  {
    if (m_pDim && pView)
      pView->erase(m_pDim);
  }
  // The options and points into the pending dimension; nothing while its
  // two points are one.
  void updateDimension()
  {
    if (!m_pDim || m_first.isEqualTo(m_second))
      return;
    OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(m_pDim).get();
    OdDbAlignedDimension* pAligned = OdDbAlignedDimension::cast(m_pDim).get();
    if (!pRotated && !pAligned)
      return;
    const kvnDimLinearOptions& o = kvnDimLinearCommand::options();
    kvnWriteDimLinearOption(m_pDim, QString(), o);
    // Mode 0 has its own class, so a rotated dimension is either horizontal (1, no turn) or
    // vertical (2, a quarter turn).
    if (pRotated)
      pRotated->setRotation(o.mode == 1 ? 0.0 : kvnDimQuarterTurn);
    if (pRotated)
    {
      pRotated->setXLine1Point(m_first);
      pRotated->setXLine2Point(m_second);
      pRotated->setDimLinePoint(m_line);
    }
    else
    {
      pAligned->setXLine1Point(m_first);
      pAligned->setXLine2Point(m_second);
      pAligned->setDimLinePoint(m_line);
    }
    // The linear dimensions here draw no jog symbol: it has no height to set.
    m_pDim->useDefaultTextPosition();
    // Comes last, so that the block is built from the options, rotation and points just written.
    m_pDim->recomputeDimBlock(true);
  }

  OdGePoint3d m_first, m_second, m_line;

private:
  // Not owned. Run::pending keeps the object alive, so setDimension must follow whenever that
  // pointer is replaced.
  OdDbDimension* m_pDim;
};

// A new pending dimension of the mode's kind, in the drawing without an owner.
OdDbDimensionPtr newPending(OdDbDatabase* pDb, int mode, const OdGeVector3d& normal)
{
  OdDbDimensionPtr pDim;
  // Modes 1 and 2 share a class and differ only in the rotation that updateDimension sets later.
  if (mode == 0)
    pDim = OdDbAlignedDimension::createObject();
  else
    pDim = OdDbRotatedDimension::createObject();
  pDim->setDatabaseDefaults(pDb, false);
  pDim->setNormal(normal);
  pDb->addOdDbObject(pDim);
  // Every dimension of the command takes the drawing's unit formats.
  pDim->setDimaunit(OdUInt16(pDb->getAUNITS()));
  pDim->setDimlunit(OdUInt16(pDb->getLUNITS()));
  return pDim;
}

void erasePending(OdDbDimension* pDim)
{
  if (!pDim || pDim->isErased())
    return;
  if (!pDim->isWriteEnabled())
    pDim->upgradeOpen();
  pDim->erase();
}

// "mode=<word>" with blanks and letter case as they come; anything else changes nothing.
void readParameters(const QString& text)
{
  // Exactly one "=" ensures two parts below; "mode==aligned" has two and is ignored.
  if (text.isEmpty() || text.count(QLatin1Char('=')) != 1)
    return;
  const QStringList parts = text.split(QLatin1Char('='));
  if (parts[0].trimmed().toLower() != QLatin1String("mode"))
    return;
  const QString word = parts[1].trimmed().toLower();
  // The position in this list is the mode number, so the order matters: "VERTICAL" is lowered,
  // found at index 2 and stored as mode 2, which later runs keep.
  const QStringList words = {QStringLiteral("aligned"), QStringLiteral("horizontal"), QStringLiteral("vertical")};
  if (words.contains(word))
    kvnDimLinearCommand::options().mode = int(words.indexOf(word));
}

// The run: what its panel's callbacks reach.
struct Run
{
  OdDbDatabase* pDb = nullptr;
  OdGeVector3d normal;
  OdDbDimensionPtr pending;
  AlignedDimensionTracker* tracker = nullptr;
  SFontStyleDataReference fonts;
  // The panel's callbacks are given this flag's address; the command reads it after each append.
  bool multiInsert = false;
};

// The kind follows a mode change between aligned and the other two.
void switchPending(Run& run, int mode)
{
  // Must run before the new mode is stored, since it compares against the old one. From 1 to 2 the
  // object stays and is only turned; from 0 to 2 a rotated one replaces it. Points and options are
  // not copied, because updateDimension writes them into the new object.
  const int current = kvnDimLinearCommand::options().mode;
  if (run.pending.isNull() || mode == current || (mode != 0 && current != 0))
    return;
  OdDbDimensionPtr pOld = run.pending;
  OdDbDimensionPtr pNew = newPending(run.pDb, mode, run.normal);
  pNew->setColor(pOld->color(), true);
  pNew->setLayer(pOld->layerId(), true);
  run.pending = pNew;
  run.tracker->setDimension(pNew);
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->activeView() : nullptr;
  // The tracker now knows only the new object, so the old one has to leave the view here.
  if (OdGsView* pView = view ? view->graphicsView() : nullptr)
  {
    pView->add(pNew, nullptr);
    pView->erase(pOld);
  }
  erasePending(pOld);
}

bool setPanelValue(Run& run, const OdString& key, const OdString& value, OdPropSource::Action_t& action,
                   const OdPropBase& source)
{
  kvnDimLinearOptions& o = kvnDimLinearCommand::options();
  const QString name = kvnDimLinearKeyName(QStringLiteral("DIMAL"), key);
  if (name == QLatin1String("FontCat/TextStyleCat/FontDialog"))
  {
    QFont font;
    font.fromString(o.fontName);
    QString styleName;
    OdDbObjectId id;
    if (kvnDimensionFontChooser()(font))
    {
      kvnAddTextStyleForFont(run.pDb, font, styleName, id, run.fonts);
      // An existing style of the name is taken too.
      o.fontName = styleName;
      o.textStyle = kvnDimensionUtility::findObjectIDByFontName(run.fonts, styleName);
    }
    // Reread even after a cancelled font choice, which leaves the options as they were.
    action = kvnRereadPanelAction;
  }
  else
  {
    // Edited as a copy: a refused value leaves the shared options alone, and switchPending can
    // still see the old mode.
    kvnDimLinearOptions edited = o;
    const int read = kvnReadDimLinearValue(name, value, source, run.pDb, run.fonts, edited);
    // Negative means the key is not a dimension option and goes to the general insert values; zero
    // means the value was refused.
    if (read < 0)
      return applyInsertToolPanelValue(run.pending, run.pDb, key, value, action, &run.multiInsert);
    if (read == 0)
      return false;
    switchPending(run, edited.mode);
    o = edited;
    if (name == QLatin1String("TextAligned"))
      action = kvnRereadPanelAction;
  }
  run.tracker->updateDimension();
  return true;
}

kvnDimLinearOptions g_options;
// The unit the kept lengths (text height, arrow size) are in: metres at first.
OdDb::UnitsValue g_optionsUnit = OdDb::kUnitsMeters;

// Metres are tested by name because a factor of 1.0 otherwise counts as no length unit.
bool isLengthUnit(OdDb::UnitsValue u)
{
  return u == OdDb::kUnitsMeters || kvnFieldEntityUnitTransform::getAbsoluteValue(u) != 1.0;
}

// The kept lengths taken into the drawing's unit, so that a text 0.3 m high
// stays 0.3 m in a drawing in millimetres.
void keptLengthsInto(OdDbDatabase* pDb)
{
  const OdDb::UnitsValue drawing = kvnDrawingUnit(pDb);
  // Without a length unit on either side the numbers stay as they are, and so does the remembered
  // unit.
  if (drawing == g_optionsUnit || !isLengthUnit(drawing) || !isLengthUnit(g_optionsUnit))
    return;
  kvnFieldEntityUnitTransform from;
  from.initConvertFrom(pDb, g_optionsUnit);
  g_options.arrowSize = from.convertDistance(g_options.arrowSize);
  g_options.fontSize = from.convertDistance(g_options.fontSize);
  // Recorded with the converted values: 0.3 in metres becomes 300 in millimetres, and a second run
  // there must not scale it again.
  g_optionsUnit = drawing;
}
} // namespace

kvnDimLinearOptions& kvnDimLinearCommand::options() { return g_options; }

void kvnDimLinearCommand::resetOptions()
{
  g_options = kvnDimLinearOptions();
  g_optionsUnit = OdDb::kUnitsMeters;
}

void kvnDimLinearCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  Run run;
  run.pDb = ctx.isNull() ? nullptr : ctx->database();
  if (!run.pDb)
  {
    kvnReportCommandNotAvailable(pCmdCtx, globalName());
    return;
  }
  // Done before the pending dimension and the panel exist, so both start with converted lengths.
  keptLengthsInto(run.pDb);
  OdDbUserIO* io = ctx->dbUserIO();
  kvnDimensionUtility::init(run.pDb, run.fonts);
  run.normal = ExCommandsUtils::ucsNormal(run.pDb);
  IkvnConsole* console = getConsole();
  // Asked only when text came with the command; otherwise a script's first point would be taken as
  // the parameter. It precedes newPending, which needs the mode.
  if (console && console->hasParametersInItsText(pCmdCtx))
    readParameters(io->getString(OD_T("Param:"), 0, OdString::kEmpty, OdString::kEmpty, nullptr).toQString());

  run.pending = newPending(run.pDb, options().mode, run.normal);
  OdStaticRxObject<AlignedDimensionTracker> tracker(run.pending.get());
  run.tracker = &tracker;
  OdSmartPtr<ConfigurablePropBase> panel = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  panel->setDatabase(run.pDb);
  // A raw pointer, so that the panel's own callbacks hold no counted reference to it.
  const ConfigurablePropBase* pPanel = panel.get();
  panel->setCallbacks(
    [&run, pPanel](OdPropContext& root) {
      writeInsertToolPanel(run.pending, run.pDb, root, &run.multiInsert);
      kvnDimLinearOptions shown = options();
      kvnWriteDimLinearRows(root, *pPanel, QStringLiteral("DIMAL"), shown, run.pDb);
      return true;
    },
    [&run, pPanel](const OdString& key, const OdString& value, OdPropSource::Action_t& action) {
      return setPanelValue(run, key, value, action, *pPanel);
    },
    [&run](const OdString& key, OdStringArray& values, OdStringArray&) {
      return kvnDimLinearPossibleValues(QStringLiteral("DIMAL"), key, run.pDb, run.fonts, values);
    });
  if (console)
    console->showToolPanel(run.pDb, panel.get(), true);
  // Declared after the run, tracker and panel, so it is destroyed before them: the panel leaves
  // the console while everything its callbacks reach still exists, also when a cancel unwinds.
  struct PanelGuard
  {
    IkvnConsole* console;
    OdDbDatabase* pDb;
    OdPropSource* panel;
    ~PanelGuard()
    {
      if (console)
        console->removeToolPanel(pDb, panel);
    }
  } guard{console, run.pDb, panel.get()};

  try
  {
    for (;;)
    {
      tracker.m_first = io->getPoint(tr("First point : "), 0, nullptr, OdString::kEmpty, nullptr);
      // The same point twice gives no dimension: it is asked again.
      do
        tracker.m_second = io->getPoint(tr("Second point : "), 0x84, nullptr, OdString::kEmpty, nullptr);
      while (tracker.m_second.isEqualTo(tracker.m_first));
      // Only this prompt gets the tracker, as both measured points are known by now.
      const OdGePoint3d position =
        io->getPoint(tr("Dimension position : "), 0x84, nullptr, OdString::kEmpty, &tracker);
      tracker.setValue(position);
      OdDbBlockTableRecordPtr space =
        ExCommandsUtils::activeBlockTableRecord(run.pDb).safeOpenObject(OdDb::kForWrite);
      // The space owns the dimension from here on.
      space->appendOdDbEntity(run.pending);
      if (!run.multiInsert)
        break;
      OdDbDimensionPtr done = run.pending;
      // Replaced before the next prompt, so a cancel there erases only the new, unowned dimension
      // and keeps those already appended.
      run.pending = newPending(run.pDb, options().mode, run.normal);
      // newPending starts from the drawing's defaults, so traits chosen in the panel are carried
      // over by hand.
      run.pending->setColor(done->color(), true);
      run.pending->setLayer(done->layerId(), true);
      run.pending->setLineWeight(done->lineWeight(), true);
      run.pending->setLinetype(done->linetypeId(), true);
      done->downgradeOpen();
      // Otherwise the next preview would reshape the dimension just appended.
      tracker.setDimension(run.pending);
    }
  }
  catch (const OdEdCancel&)
  {
    erasePending(run.pending);
    throw;
  }
}

void kvnAddDimensionsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnDimLinearCommand>();
}
