/*
 * Keeps a geometry build from disturbing the display and the terrain, reports a failed build on
 * the console, and turns solids the right way out. The bracket works by scope: its constructor
 * suspends and its destructor resumes, so an exception in between still restores both.
 */
#include "kvnSiteBuildSupport.h"

#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "kvnDbBorder.h"

#include "OdDbObjectId.h"

#include <BRepLib.hxx>
#include <Standard_Failure.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>

#include <QObject>

kvnSiteBuildBracket::kvnSiteBuildBracket(OdDbDatabase* pDb, const wchar_t* reactorCaller) : m_pDb(pDb)
{
  if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
    app->suspendRenderSessions();
  // The result is kept because only a suspension that succeeded may be resumed, with the same
  // m_code.
  if (reactorCaller && pDb)
    m_reactorSuspended = kvnDbBorder::suspendReactor(pDb, OdString(reactorCaller), m_code);
}

kvnSiteBuildBracket::~kvnSiteBuildBracket()
{
  // The reactor comes back first, while the render sessions are still suspended.
  if (m_reactorSuspended)
    kvnDbBorder::resumeReactor(m_pDb, m_code, true);
  if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
    app->resumeRenderSessions();
}

void kvnSiteReportFailure(const QString& kind, const OdDbObjectId& id, const QString& reason)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  const QString name = id.isNull() ? kind : QStringLiteral("%1 %2").arg(kind, id.getHandle().ascii().toQString());
  console->printLine(
    OdString::fromQString(QObject::tr("%1: the build failed (%2); the previous geometry stays.").arg(name, reason)), 0);
}

void kvnSiteOrientSolids(TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return;
  try
  {
    // A shell (an owner's cut shape may be one) becomes the solid it bounds.
    if (shape.ShapeType() == TopAbs_SHELL)
    {
      // A solid made here goes on into the next branch to be oriented.
      BRepBuilderAPI_MakeSolid make(TopoDS::Shell(shape));
      if (make.IsDone())
        shape = make.Solid();
    }
    if (shape.ShapeType() == TopAbs_SOLID)
    {
      TopoDS_Solid solid = TopoDS::Solid(shape);
      // The call may reverse the handle it is given, so the local solid is written back to shape.
      BRepLib::OrientClosedSolid(solid);
      shape = solid;
      return;
    }
    if (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID)
      return;
    // The orientation is the handle's: a compound is made again of its oriented parts.
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (TopoDS_Iterator it(shape); it.More(); it.Next())
    {
      TopoDS_Shape part = it.Value();
      // Each nested call catches its own failure, so one bad part is added as it is and the others
      // are still oriented.
      kvnSiteOrientSolids(part);
      builder.Add(compound, part);
    }
    shape = compound;
  }
  catch (const Standard_Failure&)
  {
  }
}
