/*
 * Requests a default material and one material per table row from the material service, and keeps
 * their ids per drawing in m_drawings. createIfNeeded fills a drawing's record through
 * requestMaterial, while the const getters look up what is recorded and request nothing. One
 * reactor serves every drawing in the map: recordFor attaches it when a record is first made, and
 * its goodbye call leads to forget, which drops the record. A lookup therefore gives null until
 * createIfNeeded has run for that drawing.
 */
#include "kvnBimIfcMaterials.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdRxObjectImpl.h"

#include <QVector2D>

#include <vector>

// Drops a drawing's entries when the drawing goes, so a drawing made later
// at the same address starts without any.
class kvnBimIfcMaterials::Reactor : public OdDbDatabaseReactor
{
public:
  // Set by the owner's constructor and cleared by its destructor, so a reactor that outlives the
  // owner does nothing on goodbye.
  kvnBimIfcMaterials* owner = nullptr;
  void goodbye(const OdDbDatabase* pDb) override
  {
    if (owner)
      owner->forget(pDb);
  }
};

OdDbObjectId kvnBimIfcMaterials::requestMaterial(OdDbDatabase* pDb, const QString& name, const QColor& diffuse,
                                                double opacity)
{
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!materials)
    return OdDbObjectId();
  const QColor black(0, 0, 0, 255);
  const OdDbObjectId id =
    materials->createMaterial(pDb, name, QString(), diffuse, float(opacity), QString(), false, false, true, false,
                              black, black, QStringLiteral(""), QStringLiteral(""), 0.1, 0.0, 0.0, 0.0,
                              QVector2D(1.0f, 1.0f), QVector2D(0.0f, 0.0f));
  // An erased id is turned into a null one, so callers need to test for null only.
  return id.isNull() || id.isErased() ? OdDbObjectId() : id;
}

const std::vector<kvnBimIfcMaterials::ClassMaterial>& kvnBimIfcMaterials::classMaterials()
{
  // Keys must be lower case and unique. Lookup compares them exactly, so "ifcwall" is found and
  // "IfcWall" is not. createIfNeeded compares the number of recorded ids with the number of rows,
  // so a repeated name would leave 20 ids against 21 rows and the set would never count as
  // complete.
  static const std::vector<ClassMaterial> table = {
    {"ifcroof", QColor(87, 101, 114), 1.0},
    {"ifcwall", QColor(246, 246, 238), 1.0},
    {"ifcslab", QColor(127, 127, 127), 1.0},
    {"ifcrailing", QColor(119, 184, 173), 1.0},
    {"ifcstair", QColor(111, 164, 99), 1.0},
    {"ifcstairflight", QColor(131, 184, 119), 1.0},
    {"ifcwindow", QColor(77, 164, 205), 0.5},
    {"ifcspace", QColor(222, 192, 197), 0.25},
    {"ifccovering", QColor(160, 160, 160), 1.0},
    {"ifcdoor", QColor(140, 110, 79), 1.0},
    {"ifccolumn", QColor(191, 191, 191), 1.0},
    {"ifcflowterminal", QColor(255, 255, 128), 1.0},
    {"ifcplate", QColor(206, 230, 243), 0.8},
    {"ifcmember", QColor(243, 243, 243), 1.0},
    {"ifcflowfitting", QColor(254, 165, 84), 1.0},
    {"ifcbeam", QColor(100, 100, 100), 1.0},
    {"ifcflowsegment", QColor(229, 229, 0), 1.0},
    {"ifcflowcontroller", QColor(157, 21, 0), 1.0},
    {"ifcwallstandardcase", QColor(246, 246, 238), 1.0},
    {"ifcbuildingelementproxy", QColor(191, 191, 136), 1.0},
  };
  return table;
}

kvnBimIfcMaterials::kvnBimIfcMaterials() : m_reactor(OdRxObjectImpl<Reactor>::createObject())
{
  m_reactor->owner = this;
}

kvnBimIfcMaterials::~kvnBimIfcMaterials()
{
  m_reactor->owner = nullptr;
  // The keys still in the map are drawings that have not said goodbye, since forget erases the
  // others, so the pointers can be used here.
  for (const auto& entry : m_drawings)
    entry.first->removeReactor(m_reactor.get());
}

void kvnBimIfcMaterials::forget(const OdDbDatabase* pDb)
{
  // erase returns 0 for a drawing without a record, and the reactor is then left alone.
  if (m_drawings.erase(pDb))
    pDb->removeReactor(m_reactor.get());
}

kvnBimIfcMaterials::Drawing& kvnBimIfcMaterials::recordFor(OdDbDatabase* pDb)
{
  auto found = m_drawings.find(pDb);
  if (found != m_drawings.end())
    return found->second;
  // Attaching happens only on the way to a new entry, so a drawing gets the reactor once however
  // often its record is asked for.
  pDb->addReactor(m_reactor.get());
  return m_drawings[pDb];
}

bool kvnBimIfcMaterials::createIfNeeded(OdDbDatabase* pDb)
{
  if (!pDb)
    return false;
  const std::vector<ClassMaterial>& table = classMaterials();
  auto found = m_drawings.find(pDb);
  // The set is complete with the default id and all 20 class ids. With 12 of 20 recorded the test
  // fails, and the loop below requests the other 8.
  if (found != m_drawings.end() && !found->second.defaultId.isNull() && found->second.classIds.size() == table.size())
    return true;
  if (!getPhysicsMaterialsModule())
    return false;
  if (found == m_drawings.end() || found->second.defaultId.isNull())
  {
    const OdDbObjectId id = requestMaterial(pDb, QString::fromLatin1(defaultMaterialName()), QColor(250, 250, 250), 1.0);
    if (id.isNull())
      return false;
    // The record is made after the request succeeded, so a failing first request leaves no entry
    // and drawingCount stays as it was.
    recordFor(pDb).defaultId = id;
  }
  Drawing& drawing = recordFor(pDb);
  for (const ClassMaterial& entry : table)
  {
    const std::wstring key = OdString(entry.className).c_str();
    if (drawing.classIds.count(key))
      continue;
    const OdDbObjectId id = requestMaterial(pDb, QString::fromLatin1(entry.className), entry.diffuse, entry.opacity);
    // The first failure ends the run; the ids stored so far stay in the record and are skipped by
    // the count test next time.
    if (id.isNull())
      return false;
    drawing.classIds.emplace(key, id);
  }
  return true;
}

bool kvnBimIfcMaterials::hasClassMaterials(OdDbDatabase* pDb) const
{
  auto found = m_drawings.find(pDb);
  // A record that holds just the default material answers false here.
  return found != m_drawings.end() && !found->second.classIds.empty();
}

OdDbObjectId kvnBimIfcMaterials::classMaterial(OdDbDatabase* pDb, const OdString& className) const
{
  auto found = m_drawings.find(pDb);
  if (found == m_drawings.end())
    return OdDbObjectId();
  auto material = found->second.classIds.find(std::wstring(className.c_str()));
  return material == found->second.classIds.end() ? OdDbObjectId() : material->second;
}

OdDbObjectId kvnBimIfcMaterials::defaultMaterial(OdDbDatabase* pDb) const
{
  auto found = m_drawings.find(pDb);
  return found == m_drawings.end() ? OdDbObjectId() : found->second.defaultId;
}
