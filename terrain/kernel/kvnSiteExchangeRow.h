#ifndef KVN_SITE_EXCHANGE_ROW_H
#define KVN_SITE_EXCHANGE_ROW_H

// How the exchange with the outside landscape program (terrain/exchange)
// takes a kind: a capability the kind offers in its site-kind record. The
// conversion turns a plain entity whose "KVN" extended data names the word
// into a new object of the kind, builds it and puts it where the border
// looks; the export makes the kind's objects plain polylines.
#include "kvnSiteKinds.h"

#include "OdDbSpline.h"

#include <limits>

class OdDbDatabase;
class OdDbEntity;

class kvnSiteExchangeRow : public kvnSiteCapability
{
public:
  // Where the converted object goes after its build.
  enum class BorderStep
  {
    kNone,
    kShapingSet,  // the objects that shape the terrain
    kUpdateList   // the main border's update list
  };

  // The word of the plain entity's record (lower case).
  const char* word = nullptr;
  // A new object of the kind in the drawing's units.
  OdDbSplinePtr (*create)(OdDbDatabase* pDb) = nullptr;
  // Its build after the hand-over; the elevation it reports, NaN for none.
  double (*build)(OdDbEntity* entity) = nullptr;
  BorderStep step = BorderStep::kNone;
  // The curve keeps its heights (else it is laid flat).
  bool keepsZ = false;
  // The export makes the kind's objects plain polylines.
  bool plainAtExport = true;

  kvnSiteExchangeRow(const char* word, OdDbSplinePtr (*create)(OdDbDatabase*), double (*build)(OdDbEntity*),
                     BorderStep step, bool keepsZ = false, bool plainAtExport = true)
    : word(word), create(create), build(build), step(step), keepsZ(keepsZ), plainAtExport(plainAtExport)
  {
  }
};

namespace kvnSiteExchange {

constexpr double kNoElevation = std::numeric_limits<double>::quiet_NaN();

// A new object of the kind in the drawing's unit.
template <class T>
OdDbSplinePtr created(OdDbDatabase* pDb)
{
  OdSmartPtr<T> e = T::createObject();
  e->resetUnits(pDb);
  return OdDbSplinePtr(e);
}

// The same for a kind that keeps its unit in its own transform.
template <class T>
OdDbSplinePtr createdWithTransform(OdDbDatabase* pDb)
{
  OdSmartPtr<T> e = T::createObject();
  e->resetUnitTransform(pDb);
  return OdDbSplinePtr(e);
}

// The row offered by a kind.
template <class... Args>
std::shared_ptr<const kvnSiteExchangeRow> row(Args&&... args)
{
  return std::make_shared<const kvnSiteExchangeRow>(std::forward<Args>(args)...);
}

} // namespace kvnSiteExchange

#endif
