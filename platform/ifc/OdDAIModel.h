#ifndef OD_DAI_MODEL_H
#define OD_DAI_MODEL_H

// The IFC data model: a model of instances of a schema's entities, each
// attribute read and written by its lower-case name through OdRxValue.
#include "OdDAIGuid.h"
#include "OdDAIValues.h"
#include "OdGiDrawable.h"
#include "OdRxObjectImpl.h"

#include <memory>
#include <vector>

namespace OdDAI
{
class Model;

namespace detail
{
struct ModelData;

// One instance of a model: where its text is in the file until its attributes
// are parsed, then its values.
struct Record
{
  // kDropped: its values were parsed and dropped since (dropParsedRows); parsed again, they warn no more.
  enum Flags : std::uint32_t { kErased = 1, kParsed = 2, kAppended = 4, kDropped = 8 };
  std::uint64_t number = 0;
  const Entity* entity = nullptr;   // null for an entity the schema does not know
  ModelData* model = nullptr;
  std::uint64_t offset = 0;         // the parameters' text "(...)" in the source
  Value* row = nullptr;             // the values, parsed on first access, in the model's row arena
  class ApplicationInstance* object = nullptr; // made on first open, held by the model
  std::uint32_t length = 0;
  std::uint32_t flags = 0;
  std::uint32_t ordinal = 0;        // place among the model's records
  std::uint32_t rowSize = 0;
  ValueRow values() const { return ValueRow(row, rowSize); }
};
} // namespace detail

class ApplicationInstance : public OdRxObject
{
public:
  ~ApplicationInstance() override;

  OdDAIObjectId id() const { return OdDAIObjectId(m_record); }
  Model* owningModel() const;
  // The entity's name in lower case ("ifcwall"); an unknown entity's name as the file wrote it, lower-cased.
  OdAnsiString typeName() const;
  // Null for an entity the schema does not know.
  const Entity* getInstanceType() const;
  // This entity or a subtype of the one named (any case).
  bool isKindOf(const char* entityName) const;
  bool isInstanceOf(const char* entityName) const;
  using OdRxObject::isKindOf;

  // Attributes by lower-case name. testAttr: set (not '$' or '*'). getAttr: the
  // value, empty when unset or when the entity has no such attribute.
  bool testAttr(const char* name) const;
  OdRxValue getAttr(const char* name) const;
  // False, with nothing changed, for a model that is read-only, an attribute the
  // entity lacks or a value of another kind than the attribute's.
  bool putAttr(const char* name, const OdRxValue& value);
  bool unsetAttr(const char* name);
  // The instances that refer here through the inverse's attribute; the empty value
  // when the schema has no such inverse.
  OdRxValue getInverseAttr(const char* name) const;
  // A derived attribute by lower-case name: "totalthickness" of an
  // IfcMaterialLayerSet (the sum of its layers' LayerThickness); the empty
  // value for any other.
  OdRxValue getDerivedAttr(const char* name) const;

  detail::Record* record() const { return m_record; }

protected:
  ApplicationInstance() = default;

private:
  friend struct detail::ModelData;
  detail::Record* m_record = nullptr;
};
typedef OdSmartPtr<ApplicationInstance> ApplicationInstancePtr;

// A value at a path of attribute names below an instance ("objectplacement/relativeplacement").
class AttributeDataBlock
{
public:
  AttributeDataBlock() = default;
  // Keeps the path; "a/b[2]/c" steps through references and aggregate members.
  void putPath(const char* path) { m_path = path ? path : ""; }
  const std::string& path() const { return m_path; }
  // Reads the value at the path below the instance (empty when a step is missing);
  // the walk stops after 64 steps.
  bool readFrom(const ApplicationInstance* instance);
  const OdRxValue& value() const { return m_value; }
  void setValue(const OdRxValue& value) { m_value = value; }

private:
  std::string m_path;
  OdRxValue m_value;
};

class Model : public OdRxObject
{
public:
  enum Mode { kReadOnly = 1, kReadWrite = 2 };
  // A model of no schema yet (a read sets one).
  Model();
  explicit Model(const Schema* schema, const char* schemaName = nullptr);
  ~Model() override;

  const Schema* schema() const;
  // Gives a model that holds no instance its schema and schema name.
  void setSchema(const Schema* schema, const char* schemaName = nullptr);
  OdAnsiString underlyingSchemaName() const;
  int mode() const;
  void setMode(int mode);
  // Makes a read-only model writable; true when it is writable now.
  bool promoteModelToReadWrite();

  const Entity* getEntityDefinition(const char* name) const;
  // The instances of that entity and its subtypes (any case), in instance-number order.
  OdDAIObjectIds getEntityExtent(const char* name) const;
  // Every live instance in instance-number order.
  OdDAIObjectIds getInstances() const;
  OdDAIObjectId getInstance(std::uint64_t number) const;
  std::uint64_t instanceCount() const;

  // A new instance of a non-abstract entity (lower-case or any case name), not yet in
  // the model; null for an unknown or abstract entity or a read-only model.
  ApplicationInstancePtr createEntityInstance(const char* name);
  // Puts a created instance into the model under the next free number; its id.
  OdDAIObjectId appendEntityInstance(ApplicationInstance* instance);
  // Removes an instance; references to it read as null from then on.
  bool deleteInstance(const OdDAIObjectId& id);
  // Rebuilds the inverse index; 0 on success.
  int recalcInverseAttributes();

  // The instance with that GlobalId ("globalid"), kept in step with every write.
  OdDAIObjectId getEntityId(const CompressedGUID& guid) const;

  detail::ModelData* data() const { return m_d.get(); }

private:
  std::unique_ptr<detail::ModelData> m_d;
};
typedef OdSmartPtr<Model> ModelPtr;
} // namespace OdDAI

namespace OdIfc
{
// The drawable side of an instance, its id the instance's: a product draws
// its composed shells at its placement and then what it contains, a
// representation its items' shells in shape coordinates (after
// OdIfcFile::composeEntities).
class OdIfcDrawable : public OdGiDrawable
{
public:
  // Not a database object: views and models hold instances as transient
  // drawables, while the id names the instance to whoever draws it.
  bool isPersistent() const override { return false; }
  OdDbStub* id() const override;
  void setGsNode(OdGsCache* pGsNode) override { m_pGsNode = pGsNode; }
  OdGsCache* gsNode() const override { return m_pGsNode; }

protected:
  virtual OdDAI::detail::Record* drawableRecord() const = 0;
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  OdGsCache* m_pGsNode = nullptr;
};

// The class the instances of a model are: an application instance and a
// drawable (reached from the instance by OdIfc::drawableOf or dynamic_cast).
class OdIfcInstance : public OdDAI::ApplicationInstance, public OdIfcDrawable
{
public:
  static OdSmartPtr<OdIfcInstance> cast(const OdRxObject* object);
  static OdSmartPtr<OdIfcInstance> cast(const OdDAI::ApplicationInstance* object)
  {
    return cast(static_cast<const OdRxObject*>(object));
  }
  using OdDAI::ApplicationInstance::id;
  using OdDAI::ApplicationInstance::isKindOf;
  // One reference count and one class for both sides.
  void addRef() override = 0;
  void release() override = 0;
  long numRefs() const override = 0;
  OdRxClass* isA() const override { return OdGiDrawable::isA(); }
  OdRxObject* queryX(const OdRxClass* pClass) const override { return OdGiDrawable::queryX(pClass); }

protected:
  OdDAI::detail::Record* drawableRecord() const override { return record(); }
};
typedef OdSmartPtr<OdIfcInstance> OdIfcInstancePtr;

// The drawable of an instance (null for null).
OdGiDrawable* drawableOf(OdDAI::ApplicationInstance* instance);
} // namespace OdIfc

#endif
