#include "kvnRectangleCommand.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "kvnEntityStylePanel.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdInputTracker.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGsView.h"
#include "OdPropContext.h"
#include "OdStaticRxObject.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QSettings>

#include <cmath>
#include <exception>
#include <memory>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// The rectangle's frame in the plane of the UCS, in the plane's parameters:
// the first corner, the base direction and the height direction a quarter
// turn from it, counter-clockwise about the UCS normal.
struct RectFrame
{
  OdGePlane plane;
  OdGePoint2d origin;
  OdGeVector2d base;
  OdGeVector2d up;
  double width = 0.0;

  // The signed distance of the point from the base edge line.
  double heightAt(const OdGePoint3d& point) const { return (plane.paramOf(point) - origin).dotProduct(up); }
  // The rectangle of that height on the side of its sign.
  void shape(kvnDb2DRect* rect, double height) const
  {
    rect->construct(origin, base, height < 0.0 ? -up : up, width, std::fabs(height), plane);
  }
};

// Draws the rectangle while it is not in the drawing.
template <class Base>
class RectTrackerBase : public Base
{
public:
  RectTrackerBase(kvnDb2DRect* rect, const RectFrame& frame) : m_rect(rect), m_frame(frame) {}
  int addDrawables(OdGsView* pView) override
  {
    if (!pView)
      return 0;
    pView->add(m_rect, nullptr);
    return 1;
  }
  void removeDrawables(OdGsView* pView) override
  {
    if (pView)
      pView->erase(m_rect);
  }

protected:
  kvnDb2DRect* m_rect;
  const RectFrame& m_frame;
};

// The third point of the three-point mode sets the height and the side.
class RectBy3PointsTracker : public RectTrackerBase<OdEdPointDefTracker>
{
public:
  RectBy3PointsTracker(kvnDb2DRect* rect, const RectFrame& frame, double height)
      : RectTrackerBase(rect, frame), m_height(height), m_last(frame.plane.evalPoint(frame.origin))
  {
  }
  void setValue(const OdGePoint3d& point) override
  {
    m_last = point;
    const double h = m_frame.heightAt(point);
    // On the base edge line the last shape stays.
    if (std::fabs(h) <= 1e-10 || std::fabs(h - m_height) <= 1e-10)
      return;
    m_height = h;
    m_frame.shape(m_rect, h);
  }
  // The foot of the cursor on the base edge line.
  OdGePoint3d basePoint() const override
  {
    const OdGePoint2d p = m_frame.plane.paramOf(m_last);
    return m_frame.plane.evalPoint(m_frame.origin + m_frame.base * (p - m_frame.origin).dotProduct(m_frame.base));
  }

private:
  double m_height;
  OdGePoint3d m_last;
};

// The height direction of the width-and-height mode: only the side changes.
class RectHeightDirTracker : public RectTrackerBase<OdEdPointTracker>
{
public:
  RectHeightDirTracker(kvnDb2DRect* rect, const RectFrame& frame, double height)
      : RectTrackerBase(rect, frame), m_height(height)
  {
  }
  void setValue(const OdGePoint3d& point) override
  {
    const double h = m_frame.heightAt(point);
    if (std::fabs(h) <= OdGeContext::gTol.equalPoint() || (h < 0.0) == (m_height < 0.0))
      return;
    m_height = -m_height;
    m_frame.shape(m_rect, m_height);
  }

private:
  double m_height;
};

QString settingsKey(const char* member)
{
  return QLatin1String(kvnRectangleCommand::kSettingsPrefix) + QLatin1Char('/') + QLatin1String(member);
}

// The running command's drawing, shared with the queued mode change: a change
// that runs after the command (or its module) is gone does nothing.
std::shared_ptr<OdDbDatabase*>& runningDrawing()
{
  static std::shared_ptr<OdDbDatabase*> running = std::make_shared<OdDbDatabase*>(nullptr);
  return running;
}

bool endsWith(const OdString& path, const OdChar* name)
{
  return path.toQString().endsWith(OdString(name).toQString(), Qt::CaseSensitive);
}
} // namespace

void kvnRectangleCommand::loadSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app)
    return;
  QSettings& s = app->settings();
  m_doMultiInsert = s.value(settingsKey("m_doMultiInsert"), m_doMultiInsert).toBool();
  m_doBy3Points = s.value(settingsKey("m_doBy3Points"), m_doBy3Points).toBool();
  // A size that is no positive number keeps the current one.
  for (std::pair<const char*, double*> size : {std::make_pair("m_width", &m_width), std::make_pair("m_height", &m_height)})
  {
    bool ok = false;
    const double v = s.value(settingsKey(size.first), *size.second).toDouble(&ok);
    if (ok && std::isfinite(v) && v > 0.0)
      *size.second = v;
  }
}

void kvnRectangleCommand::saveSettings() const
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app)
    return;
  QSettings& s = app->settings();
  s.setValue(settingsKey("m_doMultiInsert"), m_doMultiInsert);
  s.setValue(settingsKey("m_doBy3Points"), m_doBy3Points);
  s.setValue(settingsKey("m_width"), m_width);
  s.setValue(settingsKey("m_height"), m_height);
}

void kvnRectangleCommand::startRectangle(OdDbDatabase* pDb)
{
  m_rect = kvnDb2DRect::createObject();
  m_rect->setDatabaseDefaults(pDb);
  m_rect->setType("rect");
  // The command's own insert mode wins over the style's.
  applyRememberedAttributes(pDb, m_rect.get(), m_doMultiInsert, nullptr);
  loadSettings();
}

void kvnRectangleCommand::postModeChange() const
{
  std::weak_ptr<OdDbDatabase*> running = runningDrawing();
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [running] {
      const std::shared_ptr<OdDbDatabase*> db = running.lock();
      IkvnConsole* console = getConsole();
      if (db && *db && console)
        console->endWaitingPrompt(*db, std::make_exception_ptr(InputModeChangedEx()));
    },
    Qt::QueuedConnection);
}

void kvnRectangleCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  OdDbDatabase* pDb = ctx.isNull() ? nullptr : ctx->database();
  if (!pDb)
  {
    kvnReportCommandNotAvailable(pCmdCtx, globalName());
    return;
  }
  OdEdUserIO* io = pCmdCtx->userIO();
  startRectangle(pDb);
  struct Running
  {
    Running(OdDbDatabase* pDb) { *runningDrawing() = pDb; }
    ~Running() { *runningDrawing() = nullptr; }
  } running(pDb);
  IkvnConsole* console = getConsole();
  for (;;)
  {
    try
    {
      const OdGePoint3d p1 = io->getPoint(tr("First point:"), 0, nullptr, OdString::kEmpty, nullptr);
      OdGePoint3d p2;
      // A second point on the first gives no base direction: it is asked again.
      do
        p2 = io->getPoint(m_doBy3Points ? tr("Second point:") : tr("Base direction:"), 0x84, nullptr,
                          OdString::kEmpty, nullptr);
      while (p2.isEqualTo(p1));

      // The rectangle lies in the UCS plane, in the plane's own parameters.
      RectFrame frame;
      frame.plane = OdGePlane(pDb->getUCSORG(), pDb->getUCSXDIR(), pDb->getUCSYDIR());
      frame.origin = frame.plane.paramOf(p1);
      frame.base = frame.plane.paramOf(p2) - frame.origin;
      const double along = frame.base.length();
      if (along <= OdGeContext::gTol.equalPoint())
        frame.base = OdGeVector2d::kXAxis;  // a base direction along the UCS normal
      frame.base.normalize();
      frame.up = OdGeVector2d(-frame.base.y, frame.base.x);
      frame.width = m_doBy3Points ? along : m_width;
      const double height = m_doBy3Points ? 2.220446049250313e-16 : m_height;
      m_rect->construct(frame.origin, frame.base, frame.up, frame.width, height, frame.plane);
      if (m_doBy3Points)
      {
        OdStaticRxObject<RectBy3PointsTracker> tracker(m_rect.get(), frame, height);
        // A typed point shapes the rectangle as the cursor would have.
        tracker.setValue(io->getPoint(tr("Third point:"), 0, nullptr, OdString::kEmpty, &tracker));
      }
      else
      {
        OdStaticRxObject<RectHeightDirTracker> tracker(m_rect.get(), frame, height);
        tracker.setValue(io->getPoint(tr("Height direction:"), 0, nullptr, OdString::kEmpty, &tracker));
      }
      // Model space whatever space is current.
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      space->appendOdDbEntity(m_rect);
      m_rect->downgradeOpen();
      if (!m_doMultiInsert)
        return;
      startRectangle(pDb);
    }
    catch (const InputModeChangedEx&)
    {
      if (console)
        console->endInterruptedInput(pDb);
    }
    catch (const OdEdKeyword&)
    {
      return;
    }
    catch (...)
    {
      if (console)
        console->endInterruptedInput(pDb);
      throw;
    }
  }
}

bool kvnRectangleCommand::getPropertyValues(OdPropContext& root) const
{
  if (m_rect.isNull())
    return false;
  OdDbDatabasePtr pDb = getDatabase();
  writeInsertToolPanel(m_rect.get(), pDb, root, &m_doMultiInsert);
  OdPropContext by = root.addCategory(OD_T("createByCat"));
  by.setVisibleName(tr("Create by")).setExpandable(false);
  by.addProperty(OD_T("by3Points"), OdPropContext::valueToString(this, OdVariant(m_doBy3Points), OD_T("bool")),
                 OD_T("bool"))
    .setVisibleName(tr("3 points"));
  by.addProperty(OD_T("byWidthAndHeight"),
                 OdPropContext::valueToString(this, OdVariant(!m_doBy3Points), OD_T("bool")), OD_T("bool"))
    .setVisibleName(tr("Width and height"));
  OdPropContext params = root.addCategory(OD_T("byWidthAndHeightCat"));
  params.setVisibleName(tr("Params")).setExpandable(false);
  params.attr(OD_T("Enabled"), m_doBy3Points ? OD_T("false") : OD_T("true"));
  // Shown as the value its text of six significant digits reads back as.
  auto shown = [](double v) { return QString::number(v, 'g', 6).toDouble(); };
  params.addProperty(OD_T("width"), OdPropContext::valueToString(this, OdVariant(shown(m_width)), OD_T("distance")),
                     OD_T("distance"))
    .setVisibleName(tr("Width"));
  params.addProperty(OD_T("height"), OdPropContext::valueToString(this, OdVariant(shown(m_height)), OD_T("distance")),
                     OD_T("distance"))
    .setVisibleName(tr("Height"));
  return true;
}

bool kvnRectangleCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool kvnRectangleCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  bool handled = false;
  if (applyInsertToolPanelValue(m_rect.get(), pDb, path, value, action, &m_doMultiInsert))
  {
    rememberEntityAttributes(pDb, m_rect.get(), m_doMultiInsert, nullptr);
    handled = true;
  }
  // The two modes act as radio buttons: an edit of either selects it.
  if (endsWith(path, OD_T("by3Points")) || endsWith(path, OD_T("byWidthAndHeight")))
  {
    m_doBy3Points = endsWith(path, OD_T("by3Points"));
    postModeChange();
    handled = true;
  }
  else if (endsWith(path, OD_T("width")) || endsWith(path, OD_T("height")))
  {
    double v = 0.0;
    try
    {
      OdDbUnitsFormatter* units = formatter();
      v = units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value);
    }
    catch (const OdError&)
    {
      return handled;  // no length: the size stays
    }
    if (!std::isfinite(v) || v <= 0.0)
      return handled;
    (endsWith(path, OD_T("width")) ? m_width : m_height) = v;
    handled = true;
  }
  if (handled)
  {
    action = kvnRereadPanelAction;
    saveSettings();
  }
  return handled;
}
