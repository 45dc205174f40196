/*
 * Holds the size, spacings, colours and material of a bounded plane with a grid, and draws them in
 * the plane's own coordinates. The values come in through set, which needs a drawing, either the
 * one the entity belongs to or the one given earlier as its defaults, because the material is
 * looked up or made there. subWorldDraw then works from the stored fields alone and asks
 * innerLineCount how many lines each direction gets.
 */
#include "kvnDbUcsPlane.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbUcsPlane, OdDbEntity, DBOBJECT_CONSTR, 23, 0, 3069, OD_T("KVNDBUCSPLANE"),
                       OD_T("kvnDbUcsPlane|Description: KVN Custom Object"))

namespace {

OdCmEntityColor black() { return OdCmEntityColor(0, 0, 0); }

} // namespace

kvnDbUcsPlane::kvnDbUcsPlane() : m_faceColor(black()), m_xLineColor(black()), m_yLineColor(black()) {}

void kvnDbUcsPlane::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  OdDbEntity::subSetDatabaseDefaults(pDb);
  // A plain pointer that set falls back on while the entity has no database of its own; the
  // drawing must still exist at that call.
  m_pDefaultsDb = pDb;
}

void kvnDbUcsPlane::set(double width, double height, double spacingX, double spacingY,
                        const OdCmEntityColor& faceColor, const OdCmEntityColor& xLineColor,
                        const OdCmEntityColor& yLineColor, const OdString& materialName)
{
  assertWriteEnabled();
  OdDbDatabase* pDb = database() ? database() : m_pDefaultsDb;
  // Tested before the first assignment, so a plane with no drawing throws with its former values
  // intact.
  if (!pDb)
    throw OdError(eNoDatabase);
  m_width = width;
  m_height = height;
  m_spacingX = spacingX;
  m_spacingY = spacingY;
  m_faceColor = faceColor;
  m_xLineColor = xLineColor;
  m_yLineColor = yLineColor;
  m_materialName = materialName;
  m_materialId = resolveMaterialId(materialName, pDb, OD_T("kvnDefaultUcsPlaneMaterial"));
}

OdDbObjectId kvnDbUcsPlane::resolveMaterialId(const OdString& name, OdDbDatabase* pDb, const OdString& defaultName)
{
  if (!pDb)
    throw OdError(eNoDatabase);
  OdDbObjectPtr object = pDb->getMaterialDictionaryId(true).safeOpenObject();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(object);
  if (dict.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), OdDbDictionary::desc());
  // A name the dictionary lacks falls through to the default without an error.
  if (!name.isEmpty() && dict->has(name))
    return dict->getAt(name);
  if (dict->has(defaultName))
    return dict->getAt(defaultName);
  // Write access is asked for only on this path, when the default material has to be added.
  dict->upgradeOpen();
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setName(defaultName);
  OdDbMaterialColor diffuse(OdCmEntityColor(99, 170, 191));
  diffuse.setFactor(1.0);
  material->setDiffuse(diffuse, OdDbMaterialMap());
  material->setOpacity(0.5, OdDbMaterialMap());
  return dict->setAt(defaultName, material);
}

int kvnDbUcsPlane::innerLineCount(double size, double spacing)
{
  if (!std::isfinite(size) || !std::isfinite(spacing) || spacing <= 0.0 || size <= 0.0)
    return 0;
  // Lines on the border are left out: size 10 with spacing 2.5 gives n = 4 and three lines, at
  // 2.5, 5 and 7.5.
  const double n = std::floor(size / spacing);
  // A grid too dense to draw shows no lines rather than an unbounded number.
  if (n - 1 > kMaxLines)
    return 0;
  // n is at most kMaxLines + 1 here, so the conversion cannot overflow.
  return n < 1 ? 0 : int(n) - 1;
}

OdUInt32 kvnDbUcsPlane::subSetAttributes(OdGiDrawableTraits*) const
{
  assertReadEnabled();
  return kDrawableIsAnEntity;
}

bool kvnDbUcsPlane::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const double hw = m_width * 0.5;
  const double hh = m_height * 0.5;
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setMaterial(m_materialId.stub());
  traits.setTrueColor(m_faceColor);
  const OdGePoint3d corners[4] = {OdGePoint3d(-hw, -hh, 0), OdGePoint3d(hw, -hh, 0), OdGePoint3d(hw, hh, 0),
                                  OdGePoint3d(-hw, hh, 0)};
  const OdInt32 faces[5] = {4, 0, 1, 2, 3};
  pWd->geometry().shell(4, corners, 5, faces);

  traits.setTrueColor(m_yLineColor);
  const int n = innerLineCount(m_width, m_spacingX);
  for (int i = 1; i <= n; ++i)
  {
    // Offsets start at the left edge: width 10 and spacing 2.5 put the lines at -2.5, 0 and 2.5.
    const double x = i * m_spacingX - hw;
    const OdGePoint3d line[2] = {OdGePoint3d(x, -hh, 0), OdGePoint3d(x, hh, 0)};
    pWd->geometry().polyline(2, line);
  }
  traits.setTrueColor(m_xLineColor);
  const int m = innerLineCount(m_height, m_spacingY);
  for (int j = 1; j <= m; ++j)
  {
    const double y = j * m_spacingY - hh;
    const OdGePoint3d line[2] = {OdGePoint3d(-hw, y, 0), OdGePoint3d(hw, y, 0)};
    pWd->geometry().polyline(2, line);
  }
  return true;
}

void kvnDbUcsPlane::subViewportDraw(OdGiViewportDraw*) const
{
  assertReadEnabled();
}
