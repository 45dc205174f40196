#ifndef KVN_TERRAIN_COMMAND_SUPPORT_H
#define KVN_TERRAIN_COMMAND_SUPPORT_H

// What the module's command classes share beside their base.
#include "kvnMaterialUICollector.h"
#include "kvnOdDbSplineStaticEx.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGePoint3d.h"
#include "OdString.h"

#include <QSettings>

#include <functional>
#include <memory>

class QSettings;

class OdEdCommandContext;
class kvnOCMaterialManager;
class IkvnSplineVertexInterface;

// A new collector when there is none or it was made for another drawing;
// the one of the earlier run otherwise.
void kvnRenewMaterialCollector(std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase*& collectorDb,
                               OdDbDatabase* runningDb);

// The application's settings, or a plain QSettings kept in local without an application.
QSettings& kvnCommandSettings(std::unique_ptr<QSettings>& local);
// A new entity of a multi insert takes the previous one's colour, layer,
// linetype and lineweight.
void kvnCopyEntityTraits(OdDbEntity* to, const OdDbEntity* from);

// One line on the command's output: the command cannot run yet.
void kvnReportCommandNotAvailable(OdEdCommandContext* pCmdCtx, const OdString& commandName);

// A length (or an angle, in radians) typed as the drawing shows it; false,
// value untouched, for text its units formatter cannot read, a number that is
// not finite, or no drawing.
bool kvnReadDrawingLength(OdDbDatabase* pDb, const OdString& text, double& value);
bool kvnReadDrawingAngle(OdDbDatabase* pDb, const OdString& text, double& value);

// A command tool panel's edit of its materials block: true when the block took
// it, and then the action asks the panel to be written again (12).
bool kvnSetCommandMaterialProperty(const std::shared_ptr<kvnMaterialUICollector>& collector, OdDbDatabase* db,
                                   const OdString& path, const OdString& value, int& action);

// A spline drawn at the console: the command context's stored "SplineObject"
// (an editable spline) is taken up when there is one; the closed form draws a
// closed outline.
OdDbEntityPtr kvnCreateXSpline(OdEdCommandContext* pCmdCtx, kvnOdDbSplineStaticEx::ToolBarInsertMode& mode, bool a,
                               bool b, kvnOdDbSplineStaticEx::PointTangentsMode tangents, bool c, bool d, bool e,
                               bool f, kvnOdDbSplineStaticEx::CreateSplineFirstPointAction* firstPointAction,
                               IkvnSplineVertexInterface* vertexInterface);
OdDbEntityPtr kvnCreateClosedXSpline(OdEdCommandContext* pCmdCtx, bool flag);

#endif
