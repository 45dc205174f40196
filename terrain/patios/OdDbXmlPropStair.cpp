/*
 * Shows a stair's parameters, material and BoM on separate tabs and applies edits made there.
 * Reading and editing share the table from kvnStairParameters, so the two stay in step.
 */
#include "OdDbXmlPropStair.h"

#include "kvnDbStair.h"
#include "kvnSitePropSupport.h"

using namespace kvnSiteProp;

namespace {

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
  // This is a copy: the parameter editor changes it freely, and the stair sees it only through
  // store once the value has been taken.
  SStairParameters params = stair->params();
  if (editBomShown(*stair, OD_T("STAIR_BOM_SHOW"), path, value))
    return true;
  const OdString prefix = OD_T("Stair Params/");
  bool taken = false;
  // A path of the parameter page ends here even when its value is refused; other paths go on to
  // the material tab.
  if (kvnEditParameterPage(db, prefix, path, value, params, kvnStairParameters(), taken))
  {
    if (taken)
      store(stair, params);
    return taken;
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
    kvnWriteParameterPage(c, params, kvnStairParameters(), false);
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
