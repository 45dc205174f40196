#ifndef KVN_PATIOS_BUILD_SUPPORT_H
#define KVN_PATIOS_BUILD_SUPPORT_H

// What the patio and stair builds share: the bracket that suspends the render
// sessions (and, given a caller code, the terrain border's reactor) and
// resumes them on every way out, the console line of a failed build, and the
// orientation of closed solids before they meet a boolean or a measure.
#include "OdString.h"

#include <QString>

class OdDbDatabase;
class OdDbObjectId;
class TopoDS_Shape;

class kvnPatiosBuildBracket
{
public:
  kvnPatiosBuildBracket(OdDbDatabase* pDb, const wchar_t* reactorCaller);
  ~kvnPatiosBuildBracket();
  kvnPatiosBuildBracket(const kvnPatiosBuildBracket&) = delete;
  kvnPatiosBuildBracket& operator=(const kvnPatiosBuildBracket&) = delete;

private:
  OdDbDatabase* m_pDb;
  bool m_reactorSuspended = false;
  OdString m_code;
};

// "<kind> <handle>: the build failed (<reason>); the previous geometry stays."
void kvnPatiosReportFailure(const QString& kind, const OdDbObjectId& id, const QString& reason);

// Orients every closed solid of the shape so that its volume is positive.
void kvnPatiosOrientSolids(TopoDS_Shape& shape);

#endif
