/*
 * Files and compares the patio's edge spans, describes the stair's parameters in one table, and
 * makes and reads the IFC record. The span's reader and writer mirror each other field by field,
 * so a change to one needs the same change in the other.
 */
#include "kvnPatioRecords.h"

#include "kvnSiteEntityIfcData.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDAI.h"
#include "OdDbFiler.h"

patioEdge::patioEdge(OdDbDatabase* pDb)
  : kvnSiteTerrainEdgeRuns(0.1, 0.5, kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0),
                           kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.5))
{
}

bool patioEdge::operator==(const patioEdge& o) const
{
  return EdgeType == o.EdgeType && sameRuns(o);
}

void patioEdge::dwgOutFields(OdDbDwgFiler* filer) const
{
  // One byte is filed: a type from 0 to 127 reads back unchanged, while higher bits are dropped.
  filer->wrInt8(OdInt8(EdgeType & 0xFF));
  dwgOutRuns(filer);
}

void patioEdge::dwgInFields(OdDbDwgFiler* filer)
{
  EdgeType = filer->rdInt8();
  dwgInRuns(filer);
}

// Built on the first call and shared by reference afterwards. Row order is the filed order and
// differs from the page numbers: ReverseSide is the sixth row but has page number 7.
const std::array<kvnStairParameter, 8>& kvnStairParameters()
{
  using P = SStairParameters;
  using Row = kvnStairParameter;
  // Page labels are marked for QObject::tr; defaults in metres, as a new stair has them.
  static const std::array<Row, 8> table = {
    Row::length("Elevation", &P::Elevation).page(0, QT_TRANSLATE_NOOP("QObject", "Elevation")).publish(),
    Row::length("Height", &P::Height).defaults(2.0).page(1, QT_TRANSLATE_NOOP("QObject", "Height")).publish(),
    Row::length("MaxRise", &P::MaxRise).defaults(0.18).page(2, QT_TRANSLATE_NOOP("QObject", "Max Rise")).publish(),
    Row::length("FirstTreadRun", &P::FirstTreadRun).defaults(0.3)
      .page(3, QT_TRANSLATE_NOOP("QObject", "First Tread Run")).publish(),
    Row::length("TreadRun", &P::TreadRun).defaults(0.3).page(4, QT_TRANSLATE_NOOP("QObject", "Others Tread Run"))
      .publish(),
    Row::boolean("ReverseSide", &P::ReverseSide).page(7, QT_TRANSLATE_NOOP("QObject", "Reverse Side")).publish(),
    Row::length("ThicknessCovering", &P::ThicknessCovering)
      .page(5, QT_TRANSLATE_NOOP("QObject", "Thickness Covering")).publish(),
    Row::length("OverhangCovering", &P::OverhangCovering)
      .page(6, QT_TRANSLATE_NOOP("QObject", "OverhangCovering")).publish(),
  };
  return table;
}

std::shared_ptr<kvnSiteEntityIfcData> kvnPatiosIfcRecord(const OdString& kind)
{
  // makeUpper changes its string in place, hence the copy of kind; "Stair" gives "CustomStair" and
  // "KVNCUSTOMSTAIR".
  return std::make_shared<kvnSiteEntityIfcData>(kind, OD_T("Custom") + kind, OD_T("KVNCUSTOM") + OdString(kind).makeUpper());
}

void kvnPatiosReadIfcRecord(kvnSiteEntityIfcData& data, OdDbDwgFiler* filer)
{
  data.dwgInFields(filer);
  OdDAI::CompressedGUID filed;
  filed = data.guid;
  // Other filers keep a valid GUID, so the element's identity survives saving and loading.
  if (!filed.isValid() || filer->filerType() == OdDb::kDeepCloneFiler)
    data.guid = OdDAI::CompressedGUID::generate().text();
}
