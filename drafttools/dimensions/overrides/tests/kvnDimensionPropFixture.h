/*
 * Builds a small drawing scene per test and drives the dimension property source against it the
 * way a palette would. A test appends an entity to model space, keeps its object id, and passes
 * that id to the helpers, which bind a new property source to it for each read or write. Reads go
 * from the source's XML through a DOM document to single attributes, while writes go straight to
 * the source. Sources pile up in the fixture and are dropped at the start of teardown, before the
 * services are unregistered.
 */
#ifndef KVN_DIMENSION_PROP_FIXTURE_H
#define KVN_DIMENSION_PROP_FIXTURE_H

// The draft tools module loaded into the program's services with the console
// and the palette's property services, a new drawing current; dimensions
// made in it and their property sources, descriptions read by element name.
#include "kvnDimPropCatalogue.h"
#include "kvnDimensionProp.h"

#include "../../../module/tests/kvnDraftConsoleTest.h"

#include "OdPropServices.h"
#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdRxObjectImpl.h"

#include <QDomDocument>
#include <QMap>

class DimensionPropTest : public kvnDraftPromptTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    startEditor(OD_T("kvnDimensionPropTests"));
    // A fatal failure while loading returns from SetUp here; the test body is then skipped, but
    // TearDown still runs.
    ASSERT_NO_FATAL_FAILURE(loadDraftTools());
    kvn::drafttools::dimensions::setCurrentGridRow(0);
  }
  void TearDown() override
  {
    m_sources.clear();
    stopDraftTools();
    unregisterPropServices();
  }

  // The extension points (0,0) and (4,3) make the measurement tell the kinds apart: an aligned
  // dimension measures 5, a rotated one 4 at rotation 0 and 3 at a quarter turn (radians).
  template <class Dim>
  OdDbObjectId add(OdDbDatabase* pDb, double rotation = 0.0)
  {
    OdSmartPtr<Dim> pDim = Dim::createObject();
    pDim->setDatabaseDefaults(pDb);
    pDim->setDimensionStyle(pDb->getDimStyleStandardId());
    pDim->setXLine1Point(OdGePoint3d(0, 0, 0));
    pDim->setXLine2Point(OdGePoint3d(4, 3, 0));
    pDim->setDimLinePoint(OdGePoint3d(0, 2, 0));
    // The cast gives null for other kinds, so their rotation argument is ignored.
    if (OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
      pRotated->setRotation(rotation);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(pDim);
  }
  OdDbObjectId addRotated(double rotation = 0.0) { return add<OdDbRotatedDimension>(db(), rotation); }
  OdDbObjectId addAligned() { return add<OdDbAlignedDimension>(db()); }
  // Geometry is left as the caller set it; a null database means the current drawing.
  OdDbObjectId addEntity(OdDbEntity* pEntity, OdDbDatabase* pDb = nullptr)
  {
    pDb = pDb ? pDb : db();
    pEntity->setDatabaseDefaults(pDb);
    if (OdDbDimension* pDim = OdDbDimension::cast(pEntity).get())
      pDim->setDimensionStyle(pDb->getDimStyleStandardId());
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(pEntity);
  }

  // The raw pointer stays valid until TearDown because m_sources holds a reference, even when the
  // vector grows. Repeated calls for one id give separate sources.
  OdPropBase* sourceOf(const OdDbObjectId& id)
  {
    OdPropBasePtr source = kvnDimensionProp::create();
    source->setObjectStub(id);
    m_sources.push_back(source);
    return source.get();
  }
  // An id that can't be opened throws, while an object that is not a dimension gives a null
  // pointer.
  static OdDbDimensionPtr dim(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    return OdDbDimension::cast(id.safeOpenObject(mode));
  }
  static OdDbDimensionPtr writable(const OdDbObjectId& id) { return dim(id, OdDb::kForWrite); }

  static const kvn::drafttools::dimensions::DimPropCatalogue& catalogue()
  {
    return kvn::drafttools::dimensions::DimPropCatalogue::instance();
  }
  static OdString pathOf(const char* key)
  {
    return kvn::drafttools::dimensions::dimensionPropKeyPrefix() + OdString(key);
  }
  static QString qpath(const char* key) { return pathOf(key).toQString(); }

  bool set(const OdDbObjectId& id, const char* key, const QString& value, OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t unused = 0;
    // Both arms are lvalues, so a caller's action is passed itself, not as a copy.
    return sourceOf(id)->setPropertyValue(pathOf(key), OdString::fromQString(value), action ? *action : unused);
  }
  static QString text(OdPropBase* source)
  {
    OdString xml;
    return source->getPropertyValuesXml(xml) ? xml.toQString() : QString();
  }
  // The elements of the description in order.
  QList<QDomElement> elements(const OdDbObjectId& id)
  {
    const QString xml = text(sourceOf(id));
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(wrapDescription(OdString::fromQString(xml)).toQString())) << xml.toStdString();
    QList<QDomElement> out;
    // Matches come from any depth in document order, so a group precedes the properties nested in
    // it.
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      out << all.at(i).toElement();
    return out;
  }
  // The last element of that name (the value, where a group shares its path).
  QDomElement element(const OdDbObjectId& id, const QString& name)
  {
    // Stays a null element when nothing matches, and its attributes then read as their defaults.
    QDomElement found;
    for (const QDomElement& e : elements(id))
      if (e.attribute(QStringLiteral("Name")) == name)
        found = e;
    return found;
  }
  // A literal picks this overload and gets the prefix; a QString must already be the full path.
  QDomElement element(const OdDbObjectId& id, const char* key) { return element(id, qpath(key)); }
  QString valueOf(const OdDbObjectId& id, const char* key)
  {
    return element(id, key).attribute(QStringLiteral("Value"), QStringLiteral("<none>"));
  }
  QString enabledOf(const OdDbObjectId& id, const char* key)
  {
    return element(id, key).attribute(QStringLiteral("Enabled"), QStringLiteral("<none>"));
  }
  // Whether the value is shown in its revert holder.
  bool inHolder(const OdDbObjectId& id, const char* key)
  {
    const QDomElement e = element(id, key);
    return e.attribute(QStringLiteral("Path")).endsWith(QStringLiteral("_revert_group"));
  }

  std::vector<OdPropBasePtr> m_sources;
};

#endif
