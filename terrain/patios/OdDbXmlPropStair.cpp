#include "OdDbXmlPropStair.h"

#include "kvnDbStair.h"
#include "kvnSitePropSupport.h"

using namespace kvnSiteProp;

namespace {

// The page's lengths before "ReverseSide", in page order.
const LengthRow<SStairParameters> kRows[] = {
  {"Elevation", QT_TRANSLATE_NOOP("QObject", "Elevation"), &SStairParameters::Elevation},
  {"Height", QT_TRANSLATE_NOOP("QObject", "Height"), &SStairParameters::Height},
  {"MaxRise", QT_TRANSLATE_NOOP("QObject", "Max Rise"), &SStairParameters::MaxRise},
  {"FirstTreadRun", QT_TRANSLATE_NOOP("QObject", "First Tread Run"), &SStairParameters::FirstTreadRun},
  {"TreadRun", QT_TRANSLATE_NOOP("QObject", "Others Tread Run"), &SStairParameters::TreadRun},
  {"ThicknessCovering", QT_TRANSLATE_NOOP("QObject", "Thickness Covering"), &SStairParameters::ThicknessCovering},
  {"OverhangCovering", QT_TRANSLATE_NOOP("QObject", "OverhangCovering"), &SStairParameters::OverhangCovering},
};

void store(kvnDbStair* stair, const SStairParameters& p)
{
  stair->setParams(p.Elevation, p.Height, p.MaxRise, p.FirstTreadRun, p.TreadRun, p.ReverseSide, p.ThicknessCovering,
                   p.OverhangCovering, true);
}

} // namespace

bool OdDbXmlPropStair::setEntityValue(kvnDbStairPtr& stair, const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabase* db = stair->database();
  if (!stair->isWriteEnabled())
    stair->upgradeOpen();
  SStairParameters params = stair->params();
  if (editBomShown(*stair, OD_T("STAIR_BOM_SHOW"), path, value))
    return true;
  const OdString prefix = OD_T("Stair Params/");
  bool taken = false;
  if (editLengthRow(kRows, db, prefix, path, value, params, [&]() { store(stair, params); }, taken))
    return taken;
  if (path == prefix + OD_T("ReverseSide"))
  {
    params.ReverseSide = kvnPageSwitchValue(value);
    store(stair, params);
    return true;
  }
  return editMaterialTab(*stair, db, path, value);
}

bool OdDbXmlPropStair::writeEntityPage(kvnDbStairPtr& stair, OdPropContext& root) const
{
  switch (getPageId())
  {
  case 0:
  {
    const SStairParameters& params = stair->params();
    OdPropContext c = root.addCategory(OD_T("Stair Params"));
    c.setVisibleName(tr("Stair Params"));
    for (const LengthRow<SStairParameters>& r : kRows)
      addDistance(this, c, latin(r.key), r.label, params.*(r.field));
    c.addProperty(OD_T("ReverseSide"), OdPropContext::valueToString(this, OdVariant(params.ReverseSide), OD_T("bool")),
                  OD_T("bool"))
      .setVisibleName(tr("Reverse Side"));
    return true;
  }
  case 1:
    writeMaterialTab(*stair, root);
    return true;
  case 2:
    kvnWriteBomPage(this, root, stair->getBOMForRead(), stair->database(), OD_T("STAIR_BOM_ID"),
                    OD_T("STAIR_BOM_SHOW"), OD_T("STAIR"));
    return true;
  default:
    return true;
  }
}
