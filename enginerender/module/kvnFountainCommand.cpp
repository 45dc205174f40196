// "fountain_create": a water fountain with the drawing's defaults, shown as the
// command's tool panel while it follows the cursor, placed at the tracker's
// last point in the active space.
#include "kvnEngineRenderCommands.h"

#include "OdDbXmlPropWaterFountain.h"
#include "kvnDbWaterFountain.h"
#include "kvnDragTracker.h"
#include "kvnDrawingHelpers.h"

#include "IkvnConsole.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdUserIO.h"
#include "OdEdCommandContext.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"

#include <QObject>

namespace {

// The tool panel of one run, taken off the console on every way out.
class ToolPanel
{
public:
  ToolPanel(OdDbDatabase* pDb, OdPropSource* source) : m_pDb(pDb), m_source(source), m_console(getConsole())
  {
    if (m_console)
      m_console->showToolPanel(m_pDb, m_source, false);
  }
  ~ToolPanel()
  {
    if (m_console)
      m_console->removeToolPanel(m_pDb, m_source);
  }
  ToolPanel(const ToolPanel&) = delete;
  ToolPanel& operator=(const ToolPanel&) = delete;

private:
  OdDbDatabase* m_pDb;
  OdPropSource* m_source;
  IkvnConsole* m_console;
};

} // namespace

void _fountain_create_cmd::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* pDb = context->database();
  OdDbUserIO* pIO = context->dbUserIO();
  if (!pDb || !pIO)
    throw OdError(eNoDatabase);

  kvnDbWaterFountainPtr fountain = kvnDbWaterFountain::createObject();
  fountain->setActive(true);
  fountain->setDatabaseDefaults(pDb);

  // Edits in the panel go straight to the fountain being placed.
  OdSmartPtr<OdDbXmlPropWaterFountain> source = OdRxObjectImpl<OdDbXmlPropWaterFountain>::createObject();
  source->setHeldObject(fountain.get());
  source->setDatabase(pDb);
  const ToolPanel panel(pDb, source.get());

  OdSmartPtr<kvnDragTracker> tracker = OdRxObjectImpl<kvnDragTracker>::createObject();
  tracker->init(fountain, OdGePoint3d::kOrigin);
  pIO->getPoint(OdString::fromQString(QObject::tr("Set Fountain Position")), OdEd::kInpDefault, nullptr,
                OdString::kEmpty, tracker.get());
  // The tracker's point, put on what lies under the cursor, not the answer itself.
  fountain->setTransform(OdGeMatrix3d::translation(tracker->lastPoint().asVector()));

  OdDbBlockTableRecordPtr space = kvn::utils::activeSpaceId(pDb).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(fountain);
}
