#ifndef KVN_BIM_BASES_H
#define KVN_BIM_BASES_H

// The abstract bases of the BIM objects. Concrete classes derive from a drawing
// object class and one of these, and chain to the bases' filing and property
// helpers from their own. Records lie in the file from the most basic base outwards:
// each helper calls its base's first, then writes its stamp and fields.
#include "kvnBimInterfaces.h"
#include "kvnBimTypes.h"

#include <functional>
#include <vector>

class OdDbDwgFiler;
class OdDbObject;

namespace kvn
{
namespace bim
{
// Filing steps the bases and the concrete classes share.
OdResult readStamp(OdDbDwgFiler* pFiler, OdUInt64 stamp);
// A handle read back as an id of the filer's database (else of fallback); unknown
// handles give the null id.
OdDbObjectId readReference(OdDbDwgFiler* pFiler, OdDbDatabase* fallback);
void writeReference(OdDbDwgFiler* pFiler, const OdDbObjectId& id);
// A count of items read from the record: eInvalidDrawing when it is negative or
// larger than what the record still holds (each item takes at least a byte).
OdResult readCount(OdDbDwgFiler* pFiler, OdInt32& count);
// Lists of references or texts after their count (Int32, or Int64 when wide);
// a list read replaces the old one only when the whole list was read.
OdResult readIds(OdDbDwgFiler* pFiler, std::vector<OdDbObjectId>& list, OdDbDatabase* fallback, bool wide = false);
void writeIds(OdDbDwgFiler* pFiler, const std::vector<OdDbObjectId>& list, bool wide = false);
OdResult readStrings(OdDbDwgFiler* pFiler, std::vector<OdString>& list, bool wide = false);
void writeStrings(OdDbDwgFiler* pFiler, const std::vector<OdString>& list, bool wide = false);
// Runs the reading of an object's whole record. The bases' parts are taken
// before the record's later fields are read: when read refuses the record, the
// object gets back the fields it had. A reading inside another (a derived
// class's record reading its base class's) just runs.
OdResult readKeepingFields(OdDbObject& object, OdDbDwgFiler* pFiler, const std::function<OdResult()>& read);
} // namespace bim
} // namespace kvn

class kvnABimIdentifiable : public kvnIBimVersion, public kvnIDbBimAbstract
{
public:
  static const OdUInt64 kStamp = 202109011552ULL;

  kvnABimIdentifiable();
  kvnABimIdentifiable(const kvnABimIdentifiable&) = default;
  kvnABimIdentifiable& operator=(const kvnABimIdentifiable&) = default;
  virtual ~kvnABimIdentifiable() = 0;

  const kvn::bim::GlobalId& getId() const { return m_id; }
  OdString getIdAsOdString() const;

  OdUInt64 getClassVersion() const override { return kStamp; }
  OdResult dwgInFieldsHelper(OdDbDwgFiler* pFiler) override;
  void dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const override;
  OdDbDatabase* getDatabase() const override { return nullptr; }

private:
  kvn::bim::GlobalId m_id;
};

class kvnADbBimRoot : public kvnIBimVersion, public kvnIDbBimAbstract, public kvnIDbBimPropsHelper
{
public:
  static const OdUInt64 kStamp = 202106091524ULL;

  kvnADbBimRoot();
  kvnADbBimRoot(const kvnADbBimRoot&) = default;
  kvnADbBimRoot& operator=(const kvnADbBimRoot&) = default;
  virtual ~kvnADbBimRoot() = 0;

  const kvn::bim::GlobalId& getGlobalId() const { return m_globalId; }
  void setGlobalId(const kvn::bim::GlobalId& id);
  OdDbObjectId getOwnerHistory() const { return m_ownerHistory; }
  void setOwnerHistory(const OdDbObjectId& id) { m_ownerHistory = id; }
  const OdString& getName() const { return m_name; }
  void setName(const OdString& name) { m_name = name; }
  const OdString& getDescription() const { return m_description; }
  void setDescription(const OdString& description) { m_description = description; }

  OdUInt64 getClassVersion() const override { return kStamp; }
  OdResult dwgInFieldsHelper(OdDbDwgFiler* pFiler) override;
  void dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const override;
  OdDbDatabase* getDatabase() const override { return nullptr; }

  // Shown: "_globalId" (read only), the owner history's page nested as
  // "_ownerHistory", "_name" and "_description"; set: "_name" and "_description"
  // (an empty value stores the translated "N/A").
  KVN_BIM_PROPS_HELPER_OVERRIDES(m_path);

protected:
  // What every root's default setup does first: a new global id, "N/A" name and
  // description, the owner history when given. Answers the dictionary key.
  OdString setupRootDefaults(const boost::optional<OdDbObjectId>& ownerHistory);

  static OdString getGlobalIdPropPath() { return OD_T("_globalId"); }
  static OdString getNamePropPath() { return OD_T("_name"); }
  static OdString getDescriptionPropPath() { return OD_T("_description"); }
  static OdString getOwnerHistoryPropPath() { return OD_T("kvnDbBimOwnerHistory"); }

private:
  kvn::bim::GlobalId m_globalId;
  OdDbObjectId m_ownerHistory;
  OdString m_name;
  OdString m_description;
  OdString m_path;
};

class kvnADbBimProduct : public kvnADbBimRoot
{
public:
  static const OdUInt64 kStamp = 202106041032ULL;

  kvnADbBimProduct() = default;
  kvnADbBimProduct(const kvnADbBimProduct&) = default;
  kvnADbBimProduct& operator=(const kvnADbBimProduct&) = default;
  virtual ~kvnADbBimProduct() = 0;

  // The product's own object id.
  virtual OdDbObjectId getDbObjectId() const = 0;

  OdDbObjectId getParentSpacialStructure() const { return m_parent; }
  void setParentSpacialStructure(const OdDbObjectId& id) { m_parent = id; }
  const OdString& getVisualizationName() const { return m_visualizationName; }
  void setVisualizationName(const OdString& name) { m_visualizationName = name; }

  OdUInt64 getClassVersion() const override { return kStamp; }
  OdResult dwgInFieldsHelper(OdDbDwgFiler* pFiler) override;
  void dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const override;
  bool getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                       OdArray<OdString>& second) override;

private:
  OdDbObjectId m_parent;
  OdString m_visualizationName;
};

class kvnADbBimWall : public kvnIBimIfcExport, public kvnADbBimProduct
{
public:
  kvnADbBimWall();
  kvnADbBimWall(const kvnADbBimWall&) = default;
  kvnADbBimWall& operator=(const kvnADbBimWall&) = default;
  virtual ~kvnADbBimWall() = 0;

  kvn::bim::type::WallTypeEnum getPredefinedType() const { return m_predefinedType; }
  void setPredefinedType(kvn::bim::type::WallTypeEnum type) { m_predefinedType = type; }
  const OdString& getUserPredefinedType() const { return m_userPredefinedType; }
  void setUserPredefinedType(const OdString& text) { m_userPredefinedType = text; }

  OdResult dwgInFieldsHelper(OdDbDwgFiler* pFiler) override;
  void dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const override;

  // Shown as a tab control: "Base" with the root's entries in "kvnADbBimRoot", the predefined
  // and user types; empty "tabPropSets" and "tabQuantSets" for the caller.
  KVN_BIM_PROPS_HELPER_OVERRIDES(m_wallPath);

protected:
  static OdString getPredefinedTypePropPath() { return OD_T("_predefinedType"); }
  static OdString getUserPredefinedTypePropPath() { return OD_T("_userPredefinedType"); }

private:
  kvn::bim::type::WallTypeEnum m_predefinedType = kvn::bim::type::WALL_USERDEFINED;
  OdString m_userPredefinedType;
  OdString m_wallPath;
};

class kvnADbBimSpacialStructureElement : public kvnADbBimRoot
{
public:
  static const OdUInt64 kStamp = 202106041032ULL;

  kvnADbBimSpacialStructureElement() = default;
  kvnADbBimSpacialStructureElement(const kvnADbBimSpacialStructureElement&) = default;
  kvnADbBimSpacialStructureElement& operator=(const kvnADbBimSpacialStructureElement&) = default;
  virtual ~kvnADbBimSpacialStructureElement() = 0;

  const boost::optional<OdString>& getLongName() const { return m_longName; }
  void setLongName(const OdString& name) { m_longName = name; }
  const std::vector<OdDbObjectId>& getContainsElements() const { return m_containsElements; }
  void appendContainsElements(const OdDbObjectId& id) { m_containsElements.push_back(id); }
  const std::vector<OdDbObjectId>& getServicedBySystems() const { return m_servicedBySystems; }
  void appendServicedBySystems(const OdDbObjectId& id) { m_servicedBySystems.push_back(id); }
  const std::vector<OdDbObjectId>& getReferencesElements() const { return m_referencesElements; }
  void appendReferencesElements(const OdDbObjectId& id) { m_referencesElements.push_back(id); }
  const boost::optional<kvn::bim::type::ElementCompositionEnum>& getCompositionType() const { return m_compositionType; }
  void setCompositionType(kvn::bim::type::ElementCompositionEnum type) { m_compositionType = type; }

  OdUInt64 getClassVersion() const override { return kStamp; }
  OdResult dwgInFieldsHelper(OdDbDwgFiler* pFiler) override;
  void dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const override;

private:
  boost::optional<OdString> m_longName;
  std::vector<OdDbObjectId> m_containsElements;
  std::vector<OdDbObjectId> m_servicedBySystems;
  std::vector<OdDbObjectId> m_referencesElements;
  boost::optional<kvn::bim::type::ElementCompositionEnum> m_compositionType;
};

#endif
