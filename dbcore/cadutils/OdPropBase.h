#ifndef OD_PROP_BASE_H
#define OD_PROP_BASE_H

// The base of every property source: writes its description through
// getPropertyValues on a root context (path "Entity", empty name) and knows
// the drawing object it describes, or a database, for the units formatter.
#include "OdPropContext.h"
#include "OdPropSource.h"

#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"

class OdDbStub;
class OdDbUnitsFormatter;
class OdDbObject;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

class OdPropBase : public OdPropSource, public OdRxObject
{
public:
  bool getPropertyValuesXml(OdString& xml) override;
  // Writes the source's elements below the root; false when it has nothing to show.
  virtual bool getPropertyValues(OdPropContext& root) const = 0;
  virtual void setObjectStub(OdDbStub* object) { m_object = object; }

  OdDbStub* objectStub() const { return m_object; }
  // A database for sources that describe no object (not owned).
  void setDatabase(OdRxObject* db) { m_database = db; }
  OdRxObject* database() const { return m_database; }

  // The units formatter of the source's drawing (of its object, else of its
  // database); null when there is none. Kept once found.
  OdDbUnitsFormatter* formatter() const;
  OdDbUnitsFormatter* unitFormatter() const { return formatter(); }

  // The described object opened in the mode; null when there is none or it
  // cannot be opened. A held object is handed out as it is.
  OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead) const;
  // The described object as a T: null when there is none, OdError
  // eNotThatKindOfClass when it is of another class.
  template <class T>
  OdSmartPtr<T> openObjectAs(OdDb::OpenMode mode = OdDb::kForRead) const
  {
    return T::cast(openObjectOfKind(T::desc(), mode).get());
  }
  // An object that is part of another and no object of a drawing (a combined
  // entity's centre, filed inside it): the source describes it in place of a
  // stub. Not owned: the caller keeps it alive while the source is used; set
  // a database for the units.
  void setHeldObject(OdDbObject* object) { m_held = object; }

  // A property path cut at its first "/": the head, and the rest (empty without one).
  static void splitAtFirstSlash(const OdString& path, OdString& head, OdString& rest);

protected:
  OdPropBase() = default;
  // The root's path: "Entity" here.
  virtual OdString rootPath() const { return OdString(OD_T("Entity")); }

private:
  OdRxObjectPtr openObjectOfKind(const OdRxClass* kind, OdDb::OpenMode mode) const;

  OdDbStub* m_object = nullptr;
  OdDbObject* m_held = nullptr;
  mutable OdDbUnitsFormatter* m_formatter = nullptr;
  OdRxObject* m_database = nullptr;
};
typedef OdSmartPtr<OdPropBase> OdPropBasePtr;

// The overrides of a source that describes its properties and takes edits of
// them; with CHOICE, one that also lists the choices of some of them.
#define ODPROP_SOURCE_OVERRIDES                                                                    \
  bool getPropertyValues(OdPropContext& root) const override;                                      \
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override
#define ODPROP_SOURCE_CHOICE_OVERRIDES                                                             \
  ODPROP_SOURCE_OVERRIDES;                                                                         \
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values,                      \
                                 OdStringArray& icons) const override

#endif
