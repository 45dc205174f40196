// The drawing's raster variables and image dictionary, made once and found again.
#include "kvnXBlockTestFixture.h"

#include "kvnImageServices.h"

#include "OdDbDictionary.h"
#include "OdDbLine.h"

TEST_F(XBlockTest, RasterVariablesAreMadeOnceWithTheDrawingsUnits)
{
  // Units map to raster numbers of their own, not by a fixed offset: inches give 5, metres 3,
  // yards 7. Units with no counterpart in this table give 0.
  const struct
  {
    OdDb::UnitsValue drawing;
    OdInt16 raster;
  } cases[] = {{OdDb::kUnitsInches, 5}, {OdDb::kUnitsMeters, 3}, {OdDb::kUnitsYards, 7}, {OdDb::kUnitsMils, 10},
               {OdDb::UnitsValue(15), 15}, {OdDb::kUnitsUSSurveyFeet, 0}, {OdDb::kUnitsUndefined, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(rasterUnitsOf(c.drawing), c.raster) << int(c.drawing);

  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  OdDbRasterVariablesPtr made = openRasterVariables(m_pDb, OdDb::kForRead);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->userScale(), 1);
  EXPECT_FALSE(made->isWriteEnabled());
  const OdDbObjectId id = made->objectId();
  // Dropping the pointer closes the object, so the later open for write does not meet an open
  // reader.
  made = nullptr;
  // Metres would give 3 by the table above. The scale stays 1, because the units count only when
  // the object is made.
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  OdDbRasterVariablesPtr again = openRasterVariables(m_pDb, OdDb::kForWrite);
  EXPECT_EQ(again->objectId(), id);
  EXPECT_EQ(again->userScale(), 1);
  again = nullptr;
  EXPECT_TRUE(openRasterVariables(nullptr, OdDb::kForRead).isNull());

  // An entry of another class is not taken for the variables.
  OdDbDatabasePtr other = m_runtime->services().createDatabase(true, OdDb::kMetric);
  {
    OdDbDictionaryPtr nod = other->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // The key is taken by a plain dictionary, so the lookup finds an object but of the wrong
    // class.
    nod->setAt(OD_T("ACAD_IMAGE_VARS"), OdDbDictionary::createObject());
  }
  EXPECT_TRUE(openRasterVariables(other, OdDb::kForRead).isNull());

  const OdDbObjectId images = imageDictionaryId(m_pDb);
  EXPECT_FALSE(images.isNull());
  // Asking twice must give one dictionary, not a second one.
  EXPECT_EQ(imageDictionaryId(m_pDb), images);
  EXPECT_TRUE(imageDictionaryId(nullptr).isNull());
}
