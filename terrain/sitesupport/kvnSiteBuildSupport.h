#ifndef KVN_SITE_BUILD_SUPPORT_H
#define KVN_SITE_BUILD_SUPPORT_H

// What the site objects' builds share: the bracket that suspends the render
// sessions (and, given a caller code, the terrain border's reactor) and
// resumes them on every way out, the console line of a failed build, and the
// orientation of closed solids before they meet a boolean or a measure.
#include "OdError.h"
#include "OdString.h"

#include <Standard_Failure.hxx>

#include <QString>

#include <exception>

class OdDbDatabase;
class OdDbObjectId;
class TopoDS_Shape;

class kvnSiteBuildBracket
{
public:
  kvnSiteBuildBracket(OdDbDatabase* pDb, const wchar_t* reactorCaller);
  ~kvnSiteBuildBracket();
  kvnSiteBuildBracket(const kvnSiteBuildBracket&) = delete;
  kvnSiteBuildBracket& operator=(const kvnSiteBuildBracket&) = delete;

private:
  OdDbDatabase* m_pDb;
  bool m_reactorSuspended = false;
  OdString m_code;
};

// The re-entrancy guard of a build: a request while a build runs is kept
// when forced (the build then runs once more) and dropped otherwise.
class kvnSiteBuildGuard
{
public:
  // False when a build runs already (the request is noted when forced).
  bool begin(bool force)
  {
    if (m_building)
    {
      m_requested = m_requested || force;
      return false;
    }
    m_building = true;
    m_requested = false;
    return true;
  }
  // Whether a request arrived during the pass that just ended (and clears it).
  bool again()
  {
    const bool requested = m_requested;
    m_requested = false;
    return requested;
  }
  void end() { m_building = false; }
  bool building() const { return m_building; }

private:
  bool m_building = false;
  bool m_requested = false;
};

// Runs the geometry stage; false with the reason when it threw.
template <class F>
bool kvnSiteGeometryStage(F stage, QString& failure)
{
  try
  {
    stage();
    return true;
  }
  catch (const OdError& e)
  {
    failure = e.description().toQString();
  }
  catch (const Standard_Failure& e)
  {
    failure = QString::fromLocal8Bit(e.GetMessageString());
  }
  catch (const std::exception& e)
  {
    failure = QString::fromLocal8Bit(e.what());
  }
  return false;
}

// "<kind> <handle>: the build failed (<reason>); the previous geometry stays."
void kvnSiteReportFailure(const QString& kind, const OdDbObjectId& id, const QString& reason);

// Orients every closed solid of the shape so that its volume is positive;
// closed shells become solids first.
void kvnSiteOrientSolids(TopoDS_Shape& shape);

#endif
