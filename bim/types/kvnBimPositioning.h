#ifndef KVN_BIM_POSITIONING_H
#define KVN_BIM_POSITIONING_H

// Value types that BIM objects embed and file under their owner's stamp: a
// latitude or longitude in degrees, minutes, seconds and millionths, and the
// placement of a building or storey.
#include "kvnBimInterfaces.h"

#include "OdGeQuaternion.h"
#include "OdGeScale3d.h"
#include "OdGeVector3d.h"

namespace kvn
{
namespace bim
{
namespace type
{
class IValidate
{
public:
  virtual ~IValidate() = default;
  virtual bool validate() const = 0;
};

class IDwgSerialize
{
public:
  virtual ~IDwgSerialize() = default;
  virtual OdResult dwgIn(OdDbDwgFiler* pFiler) = 0;
  virtual void dwgOut(OdDbDwgFiler* pFiler) const = 0;
};

class CompoundPlaneAngleMeasure : public IValidate, public IDwgSerialize
{
public:
  OdUInt8 degrees = 0;
  OdUInt8 minutes = 0;
  OdUInt8 seconds = 0;
  OdUInt32 millionths = 0;
  bool flag = true;

  // Degrees to 180, minutes and seconds to 60, millionths to 1000000, all inclusive.
  bool validate() const override;
  OdResult dwgIn(OdDbDwgFiler* pFiler) override;
  void dwgOut(OdDbDwgFiler* pFiler) const override;
};

class Positioning : public IDwgSerialize, public kvnIDbBimPropsHelper
{
public:
  enum Type : OdUInt8
  {
    kAbsolute = 0,
    kRelative = 1
  };

  OdUInt8 type = kRelative;
  OdGeVector3d translation;
  OdGeQuaternion rotation;
  OdGeScale3d scale;

  // The drawing whose units formatter reads entered translations; not owned, not filed.
  void setDatabase(OdDbDatabase* pDb) { m_pDb = pDb; }
  OdDbDatabase* database() const { return m_pDb; }

  OdResult dwgIn(OdDbDwgFiler* pFiler) override;
  void dwgOut(OdDbDwgFiler* pFiler) const override;

  // Entries "type", "translation/...", "rotation/..." and "scale/...", set through
  // paths that begin with "Position/".
  KVN_BIM_PROPS_HELPER_OVERRIDES(m_path);

private:
  OdDbDatabase* m_pDb = nullptr;
  OdString m_path;
};
} // namespace type
} // namespace bim
} // namespace kvn

#endif
