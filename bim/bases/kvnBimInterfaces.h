#ifndef KVN_BIM_INTERFACES_H
#define KVN_BIM_INTERFACES_H

// The small interfaces every BIM object mixes in: its version stamp, its filing
// helpers, its property helpers addressed by path, creation with defaults, and
// the export of wall-like entities.
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdPropSource.h"
#include "OdResult.h"
#include "OdSmartPtr.h"
#include "OdString.h"

#include <boost/optional.hpp>

class OdDbDatabase;
class OdDbDictionary;
class OdDbDwgFiler;
class OdPropContext;

namespace OdDAI
{
class Model;
}
namespace OdIfc4x3_rc4
{
class IfcFacetedBrep;
class IfcFaceBasedSurfaceModel;
}

class kvnIBimVersion
{
public:
  virtual ~kvnIBimVersion() = default;
  // A date stamp, yyyyMMddhhmm as a decimal number.
  virtual OdUInt64 getClassVersion() const = 0;
};

class kvnIDbBimAbstract
{
public:
  virtual ~kvnIDbBimAbstract() = default;
  virtual OdResult dwgInFieldsHelper(OdDbDwgFiler* pFiler) = 0;
  virtual void dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const = 0;
  // The database that resolves the handles read; null when there is none.
  virtual OdDbDatabase* getDatabase() const = 0;
};

class kvnIDbBimPropsHelper
{
public:
  virtual ~kvnIDbBimPropsHelper() = default;
  virtual bool getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName) = 0;
  // True (with action set) when path is one of the object's own entries.
  virtual bool setPropertyValueHelper(const OdString& path, const OdString& value,
                                      OdPropSource::Action_t& action) = 0;
  virtual bool getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                               OdArray<OdString>& second) = 0;
  virtual void setPath(const OdString& path) = 0;
  virtual OdString getPath() const = 0;
};

// The property helpers as a class that keeps its path in pathMember declares them.
#define KVN_BIM_PROPS_HELPER_OVERRIDES(pathMember)                                                         \
  bool getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName) override;                  \
  bool setPropertyValueHelper(const OdString& path, const OdString& value, OdPropSource::Action_t& action) \
    override;                                                                                              \
  bool getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,                    \
                                       OdArray<OdString>& second) override;                                \
  void setPath(const OdString& path) override { pathMember = path; }                                       \
  OdString getPath() const override { return pathMember; }

class kvnIDefaultSetup
{
public:
  virtual ~kvnIDefaultSetup() = default;
  // Fills a new object with its defaults, sets up what it owns, enters itself in
  // dictionary and answers its id.
  virtual OdDbObjectId getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory) = 0;
};

class kvnIBimIfcExport
{
public:
  enum BimType
  {
    kWall = 0
  };
  virtual ~kvnIBimIfcExport() = default;
  virtual OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model* model) = 0;
  virtual bool hasIfcFacetedBrep() const = 0;
  virtual OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model* model) = 0;
  virtual bool hasIfcFaceBasedSurfaceModel() const = 0;
  virtual BimType getBimType() const = 0;
};

// A wall-kind entity that "exportIfc" writes as a building element proxy of
// its own object type and tag (a user-defined proxy), not as a wall.
class kvnIBimIfcProxyExport
{
public:
  virtual ~kvnIBimIfcProxyExport() = default;
  virtual OdString ifcProxyObjectType() const = 0;
  virtual OdString ifcProxyTag() const = 0;
};

#endif
