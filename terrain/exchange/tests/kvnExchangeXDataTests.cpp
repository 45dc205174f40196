// A site entity's parameters carried by the plain entity that replaces it.
#include "kvnExchangeXData.h"
#include "kvnFillTestFixture.h"

#include "OdDbLayerTable.h"
#include "OdDbPolyline.h"

// The alias keeps the fill fixture's helpers but reports these tests under their own suite name.
typedef FillTest ExchangeXDataTest;

TEST_F(ExchangeXDataTest, AFillsParametersAndStyleGoToThePolylineThatStandsForIt)
{
  addBlock("Oak");
  const OdDbObjectId id = addAreaFill(square(6), gridParams(2, 2), {item("Oak")});
  {
    // The inner scope closes the layer table and its new record before the fill looks up the layer
    // by name.
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr beds = OdDbLayerTableRecord::createObject();
    beds->setName(OD_T("Beds"));
    layers->add(beds);
  }
  kvnDbAreaFillPtr fill = id.safeOpenObject(OdDb::kForWrite);
  fill->setLayer(OD_T("Beds"));
  fill->setColorIndex(3);
  OdDbPolylinePtr plain = OdDbPolyline::createObject();
  plain->setDatabaseDefaults(m_pDb);
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The polyline must be in the drawing before the parameters are written, since registering "KVN"
  // needs its database.
  space->appendOdDbEntity(plain);
  writeParametersToXData(fill, plain);
  const kvnKeyValueDictionary back = readKeyValueXData(plain);
  const QMap<QString, QVariant> written = fill->getParametersDictionary();
  EXPECT_EQ(back.value(QStringLiteral("EntityType")), QVariant(QStringLiteral("AreaFill")));
  // Numbers are compared as doubles, so an Int 2 read back as 2.0 still matches. Parameters of
  // other types are not compared here.
  for (auto it = written.begin(); it != written.end(); ++it)
  {
    if (it.value().type() == QVariant::Double || it.value().type() == QVariant::Int)
    {
      EXPECT_EQ(back.value(it.key()).toDouble(), it.value().toDouble()) << it.key().toStdString();
    }
  }
  EXPECT_EQ(plain->layer(), OdString(OD_T("Beds")));
  EXPECT_EQ(plain->colorIndex(), 3);

  // A source without parameters writes no data but still lends its style.
  OdDbPolylinePtr other = OdDbPolyline::createObject();
  other->setDatabaseDefaults(m_pDb);
  space->appendOdDbEntity(other);
  // The source is now the plain polyline: it carries extended data but has no parameters of its
  // own, and that data must not be passed on.
  writeParametersToXData(plain, other);
  EXPECT_TRUE(readKeyValueXData(other).isEmpty());
  EXPECT_EQ(other->layer(), OdString(OD_T("Beds")));
  // A null source has to be accepted; the call passes by returning.
  writeParametersToXData(nullptr, other);
}
