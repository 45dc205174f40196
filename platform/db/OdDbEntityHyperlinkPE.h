#ifndef OD_DB_ENTITY_HYPERLINK_PE_H
#define OD_DB_ENTITY_HYPERLINK_PE_H

// Hyperlinks of entities. They live in the entity's extended data under the
// application "PE_URL": for each link its name (1000), then a group
// (1002 "{" ... 1002 "}") with its description and sub-location (1000 each).
// OdDbEntityHyperlinkPE is attached to OdDbEntity.
//
//   OdDbEntityHyperlinkPEPtr pPE = OdDbEntityHyperlinkPE::cast(pEnt);
//   OdDbHyperlinkCollectionPtr pLinks = pPE->getHyperlinkCollection(pEnt);
//   pLinks->addTail(OD_T("https://example.org"), OD_T("Example"));
//   pPE->setHyperlinkCollection(pEnt, pLinks);   // the entity is opened for write
#include "OdRxObject.h"
#include "OdString.h"

#include <memory>
#include <vector>

class OdDbHyperlink
{
public:
  OdDbHyperlink() = default;
  OdDbHyperlink(const OdString& name, const OdString& description, const OdString& subLocation)
    : m_name(name), m_description(description), m_subLocation(subLocation)
  {
  }
  const OdString& name() const { return m_name; }
  void setName(const OdString& name) { m_name = name; }
  const OdString& description() const { return m_description; }
  void setDescription(const OdString& description) { m_description = description; }
  const OdString& subLocation() const { return m_subLocation; }
  void setSubLocation(const OdString& subLocation) { m_subLocation = subLocation; }
  // What a user is shown: the description, or the name when there is none.
  OdString getDisplayString() const { return m_description.isEmpty() ? m_name : m_description; }

  bool operator==(const OdDbHyperlink& other) const
  {
    return m_name == other.m_name && m_description == other.m_description && m_subLocation == other.m_subLocation;
  }

private:
  OdString m_name;
  OdString m_description;
  OdString m_subLocation;
};

// An ordered list of hyperlinks; item pointers stay valid until their link is removed.
class OdDbHyperlinkCollection : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbHyperlinkCollection);

  int count() const { return int(m_items.size()); }
  bool isEmpty() const { return m_items.empty(); }
  // Null for an index out of range.
  OdDbHyperlink* item(int index) const;
  void addHead(const OdString& name, const OdString& description, const OdString& subLocation = OdString());
  void addTail(const OdString& name, const OdString& description, const OdString& subLocation = OdString());
  // Inserts before index (at the end for an index past it).
  void addAt(int index, const OdString& name, const OdString& description,
             const OdString& subLocation = OdString());
  void removeHead();
  void removeTail();
  void removeAt(int index);
  void removeAll() { m_items.clear(); }

protected:
  OdDbHyperlinkCollection() = default;

private:
  std::vector<std::unique_ptr<OdDbHyperlink>> m_items;
};
typedef OdSmartPtr<OdDbHyperlinkCollection> OdDbHyperlinkCollectionPtr;

class OdDbEntityHyperlinkPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbEntityHyperlinkPE);

  // The links of an entity (an empty collection when it has none). With
  // bOneOnly only the first; a block reference also lists the links of its
  // block unless bIgnoreBlockDefinition.
  virtual void getHyperlinkCollection(const OdRxObject* pObject, OdDbHyperlinkCollectionPtr& pCollection,
                                      bool bOneOnly = false, bool bIgnoreBlockDefinition = true) const;
  OdDbHyperlinkCollectionPtr getHyperlinkCollection(const OdRxObject* pObject, bool bOneOnly = false,
                                                    bool bIgnoreBlockDefinition = true) const
  {
    OdDbHyperlinkCollectionPtr p;
    getHyperlinkCollection(pObject, p, bOneOnly, bIgnoreBlockDefinition);
    return p;
  }
  // Replaces the entity's links (none: they are removed). A read-open entity
  // is opened for write; the application is registered in its database.
  virtual void setHyperlinkCollection(OdRxObject* pObject, const OdDbHyperlinkCollection* pCollection) const;
  virtual OdUInt32 getHyperlinkCount(const OdRxObject* pObject, bool bIgnoreBlockDefinition = true) const;
  virtual bool hasHyperlink(const OdRxObject* pObject, bool bIgnoreBlockDefinition = true) const;
};
typedef OdSmartPtr<OdDbEntityHyperlinkPE> OdDbEntityHyperlinkPEPtr;

#endif
