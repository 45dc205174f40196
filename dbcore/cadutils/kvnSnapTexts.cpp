/*
 * Puts snap points and snap mode numbers into words. The two mode functions share one table lookup
 * and therefore accept the same numbers; points are written with the drawing's own units
 * formatter.
 */
#include "kvnSnapTexts.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

namespace kvn {
namespace utils {
namespace tracker {

namespace {

struct SnapModeName
{
  const char* display;
  const char* identifier;
};

// Index: the mode, 1 to 13.
const SnapModeName kModes[] = {
    {"", ""},
    {"Endpoint", "OdDb::kOsModeEnd"},
    {"Midpoint", "OdDb::kOsModeMid"},
    {"Center", "OdDb::kOsModeCen"},
    {"Node", "OdDb::kOsModeNode"},
    {"Quadrant", "OdDb::kOsModeQuad"},
    {"Intersection", "OdDb::kOsModeIntersec"},
    {"Insertion point", "OdDb::kOsModeIns"},
    {"Perpendicular", "OdDb::kOsModePerp"},
    {"Tangent", "OdDb::kOsModeTan"},
    {"Nearest", "OdDb::kOsModeNear"},
    {"Apparent intersection", "OdDb::kOsModeApint"},
    {"Parallel", "OdDb::kOsModePar"},
    {"Startpoint", "OdDb::kOsModeStart"},
};

// The table has 14 rows and row 0 is a placeholder, so a mode is its own index: 1 to 13 give a
// row, 0 and 14 give null.
const SnapModeName* modeName(int mode)
{
  return mode >= 1 && mode < int(sizeof(kModes) / sizeof(kModes[0])) ? &kModes[mode] : nullptr;
}

} // namespace

OdString snapPointText(const OdGePoint3d& point, OdDbDatabase* pDb)
{
  OdDbBaseDatabasePEPtr pPE = pDb ? OdDbBaseDatabasePE::cast(pDb) : OdDbBaseDatabasePEPtr();
  // A null drawing leaves pPE null and ends in the empty text, like a drawing without a formatter.
  OdDbUnitsFormatter* formatter = pPE.isNull() ? nullptr : pPE->formatter(pDb);
  if (!formatter)
    return OdString();
  return OD_T("(") + formatter->formatLinear(point.x) + OD_T(", ") + formatter->formatLinear(point.y) + OD_T(", ") +
         formatter->formatLinear(point.z) + OD_T(")");
}

OdString osnapModeDisplayName(int mode)
{
  const SnapModeName* name = modeName(mode);
  // The English name is also the key of the translation, so rewording it in the table loses the
  // translated text.
  return name ? OdString::fromQString(QCoreApplication::translate("QObject", name->display)) : OdString();
}

OdString osnapModeIdentifier(int mode)
{
  const SnapModeName* name = modeName(mode);
  return name ? OdString(name->identifier) : OdString();
}

} // namespace tracker
} // namespace utils
} // namespace kvn
