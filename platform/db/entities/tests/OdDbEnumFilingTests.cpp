// Enumerations kept as plain numbers and cast when asked for: a value out of
// range in the filed data refuses the object with a message (file filer), or
// the data (DXF), instead of being cast later.
#include "OdDbEntityTestFixture.h"

#include "OdAbstractViewPE.h"
#include "OdDb2dPolyline.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleOverrides.h"
#include "OdDbDimension.h"
#include "OdDbHatch.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbRasterImage.h"
#include "OdDbSection.h"
#include "OdDbVisualStyle.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbViewportTableRecord.h"
#include "OdDbText.h"
#include "OdDbXrecord.h"
#include "OdDbSpline.h"
#include "OdDbSubDMesh.h"
#include "OdDbViewport.h"
#include "OdDbDxfFiler.h"
#include "OdResBuf.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The helpers work as a chain: file an object to bytes, locate a field by comparing two filings,
// change the bytes and read them into another object. Everything stays in memory, through tagged
// filers created for m_pDb.
class EnumFilingTest : public EntityDbTest
{
protected:
  std::vector<OdUInt8> filed(OdDbObject* pObj)
  {
    // A new filer per call makes the data start at offset 0, so an offset found in one filing can
    // be used in another filing of the same object.
    OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pObj->dwgOutFields(pOut);
    return pOut->takeData();
  }
  // Where two filings of one object first differ: the field set to two values.
  static size_t firstDifference(const std::vector<OdUInt8>& a, const std::vector<OdUInt8>& b)
  {
    // Equal data, or one filing being the start of the other, ends at the shorter length, so
    // callers check the result against the size before using it as an index. For {1, 0, 5} and {1,
    // 0, 6} the result is 2.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
      ++at;
    return at;
  }
  // Reads the data into the object: eOk, or the error's text in *pMessage.
  OdResult readInto(OdDbObject* pObj, const std::vector<OdUInt8>& bytes, std::string* pMessage)
  {
    OdSmartPtr<OdDbTaggedFiler> pIn = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pIn->openForRead(bytes.data(), bytes.size());
    try
    {
      // A failure that is returned leaves *pMessage as it was; only a thrown OdError fills it. The
      // tests that look for text in the message therefore need the refusal to arrive as an
      // exception.
      return pObj->dwgInFields(pIn);
    }
    catch (const OdError& e)
    {
      *pMessage = e.description().toUtf8();
      return e.code();
    }
  }
};

// One row of the table: how to make an object, how to vary a single field of it, and which byte
// then makes that field invalid.
struct Case
{
  const char* what;
  // Called three times per row: for the object that is filed, for the one that reads the good data
  // and for the one that reads the bad data. It has to return a new object each time, or an
  // earlier read would show in a later one.
  std::function<OdDbObjectPtr()> create;
  // Sets the field to one of two valid values (their low bytes differ).
  std::function<void(OdDbObject*, int)> set;
  // The low byte is filed first, so two values differing there put the first difference at the
  // start of the number. Values that differed only in the high byte would lead the test to the
  // wrong byte.
  int first, second;
  // The high byte stays that of the first value. With a first value below 256 the number read back
  // is exactly this one, which is what the message check expects to find.
  OdUInt8 bad;  // written over the field's low byte
};
}

// The field is found by filing the object with each of two values; the
// first filing, with the bad value in that place, is then read.
TEST_F(EnumFilingTest, AnEnumerationOutOfRangeInTheFileIsRefused)
{
  // The bad values are not just past the end of a range. The mtext flow direction and the
  // dimension line spacing style use 0, below their first enumerator, and the lineweight 7 falls
  // in the gap between kLnWt005 and kLnWt009, so a plain minimum and maximum check would not
  // refuse it.
  const Case cases[] = {
    {"text horizontal mode", [] { return OdDbObjectPtr(OdDbText::createObject()); },
     [](OdDbObject* p, int v) { OdDbText::cast(p)->setHorizontalMode(OdDb::TextHorzMode(v)); }, OdDb::kTextCenter,
     OdDb::kTextRight, 9},
    {"text vertical mode", [] { return OdDbObjectPtr(OdDbText::createObject()); },
     [](OdDbObject* p, int v) { OdDbText::cast(p)->setVerticalMode(OdDb::TextVertMode(v)); }, OdDb::kTextBottom,
     OdDb::kTextVertMid, 7},
    {"mtext attachment", [] { return OdDbObjectPtr(OdDbMText::createObject()); },
     [](OdDbObject* p, int v) { OdDbMText::cast(p)->setAttachment(OdDbMText::AttachmentPoint(v)); },
     OdDbMText::kTopCenter, OdDbMText::kTopRight, 12},
    {"mtext flow direction", [] { return OdDbObjectPtr(OdDbMText::createObject()); },
     [](OdDbObject* p, int v) { OdDbMText::cast(p)->setFlowDirection(OdDb::FlowDirection(v)); }, OdDb::kRtoL,
     OdDb::kTtoB, 0},
    {"mtext line spacing style", [] { return OdDbObjectPtr(OdDbMText::createObject()); },
     [](OdDbObject* p, int v) { OdDbMText::cast(p)->setLineSpacingStyle(OdDb::LineSpacingStyle(v)); },
     OdDb::kAtLeast, OdDb::kExactly, 3},
    {"dimension line spacing style", [] { return OdDbObjectPtr(OdDbAlignedDimension::createObject()); },
     [](OdDbObject* p, int v) { OdDbDimension::cast(p)->setTextLineSpacingStyle(OdDb::LineSpacingStyle(v)); },
     OdDb::kAtLeast, OdDb::kExactly, 0},
    {"multileader attachment", [] { return OdDbObjectPtr(OdDbMLeader::createObject()); },
     [](OdDbObject* p, int v) {
       // The attachment is reached through the text the multileader is given, so a new text is set
       // for each value. Its contents are the same both times, which leaves the attachment as the
       // difference between the two filings.
       OdDbMTextPtr pText = OdDbMText::createObject();
       pText->setContents(OD_T("a"));
       pText->setAttachment(OdDbMText::AttachmentPoint(v));
       OdDbMLeader::cast(p)->setMText(pText);
     },
     OdDbMText::kMiddleLeft, OdDbMText::kMiddleCenter, 10},
    {"table style flow direction", [] { return OdDbObjectPtr(OdDbTableStyle::createObject()); },
     [](OdDbObject* p, int v) { OdDbTableStyle::cast(p)->setFlowDirection(OdDb::FlowDirection(v)); }, OdDb::kTtoB,
     OdDb::kBtoT, 6},
    {"3d vertex type", [] { return OdDbObjectPtr(OdDb3dPolylineVertex::createObject()); },
     [](OdDbObject* p, int v) { OdDb3dPolylineVertex::cast(p)->setVertexType(OdDb::Vertex3dType(v)); },
     OdDb::k3dControlVertex, OdDb::k3dFitVertex, 3},
    {"2d vertex type", [] { return OdDbObjectPtr(OdDb2dVertex::createObject()); },
     [](OdDbObject* p, int v) { OdDb2dVertex::cast(p)->setVertexType(OdDb::Vertex2dType(v)); },
     OdDb::k2dSplineCtlVertex, OdDb::k2dSplineFitVertex, 4},
    {"xrecord merge style", [] { return OdDbObjectPtr(OdDbXrecord::createObject()); },
     [](OdDbObject* p, int v) { OdDbXrecord::cast(p)->setMergeStyle(OdDb::DuplicateRecordCloning(v)); },
     OdDb::kDrcReplace, OdDb::kDrcXrefMangleName, 6},
    {"dictionary merge style", [] { return OdDbObjectPtr(OdDbDictionary::createObject()); },
     [](OdDbObject* p, int v) { OdDbDictionary::cast(p)->setMergeStyle(OdDb::DuplicateRecordCloning(v)); },
     OdDb::kDrcReplace, OdDb::kDrcXrefMangleName, 200},
    {"layer lineweight", [] { return OdDbObjectPtr(OdDbLayerTableRecord::createObject()); },
     [](OdDbObject* p, int v) { OdDbLayerTableRecord::cast(p)->setLineWeight(OdDb::LineWeight(v)); },
     OdDb::kLnWt005, OdDb::kLnWt009, 7},
    {"polygon mesh type", [] { return OdDbObjectPtr(OdDbPolygonMesh::createObject()); },
     [](OdDbObject* p, int v) { OdDbPolygonMesh::cast(p)->setPolyMeshType(OdDbPolygonMesh::PolyMeshType(v)); },
     OdDbPolygonMesh::kQuadSurfaceMesh, OdDbPolygonMesh::kCubicSurfaceMesh, 7},
    {"visual style type", [] { return OdDbObjectPtr(OdDbVisualStyle::createObject()); },
     [](OdDbObject* p, int v) { OdDbVisualStyle::cast(p)->setType(OdDbVisualStyle::Type(v)); },
     OdDbVisualStyle::kFlatWithEdges, OdDbVisualStyle::kGouraud, 40},
    {"section state", [] { return OdDbObjectPtr(OdDbSection::createObject()); },
     [](OdDbObject* p, int v) { OdDbSection::cast(p)->setState(OdDbSection::State(v)); }, OdDbSection::kPlane,
     OdDbSection::kBoundary, 3},
    {"light type", [] { return OdDbObjectPtr(OdDbLight::createObject()); },
     [](OdDbObject* p, int v) { OdDbLight::cast(p)->setLightType(OdDbLight::LightType(v)); },
     OdDbLight::kPointLight, OdDbLight::kSpotLight, 9},
    {"lamp colour type", [] { return OdDbObjectPtr(OdDbLight::createObject()); },
     [](OdDbObject* p, int v) { OdDbLight::cast(p)->setLampColorType(OdDbLight::LampColorType(v)); },
     OdDbLight::kKelvin, OdDbLight::kPreset, 5},
    {"lamp colour preset", [] { return OdDbObjectPtr(OdDbLight::createObject()); },
     [](OdDbObject* p, int v) { OdDbLight::cast(p)->setLampColorPreset(OdDbLight::LampColorPreset(v)); },
     OdDbLight::kFluorescent, OdDbLight::kCoolWhite, 30},
    {"attenuation", [] { return OdDbObjectPtr(OdDbLight::createObject()); },
     [](OdDbObject* p, int v) { OdDbLight::cast(p)->setAttenuationType(OdDbLight::AttenuationType(v)); },
     OdDbLight::kAttenInverseLinear, OdDbLight::kAttenInverseSquare, 3},
    {"image resolution units", [] { return OdDbObjectPtr(OdDbRasterImageDef::createObject()); },
     [](OdDbObject* p, int v) { OdDbRasterImageDef::cast(p)->setResolutionUnits(OdDbRasterImageDef::Units(v)); },
     OdDbRasterImageDef::kMillimeter, OdDbRasterImageDef::kCentimeter, 21},
    {"hatch style", [] { return OdDbObjectPtr(OdDbHatch::createObject()); },
     [](OdDbObject* p, int v) { OdDbHatch::cast(p)->setHatchStyle(OdDbHatch::HatchStyle(v)); }, OdDbHatch::kOuter,
     OdDbHatch::kIgnore, 3},
    {"material illumination model", [] { return OdDbObjectPtr(OdDbMaterial::createObject()); },
     [](OdDbObject* p, int v) { OdDbMaterial::cast(p)->setIlluminationModel(OdDbMaterial::IlluminationModel(v)); },
     OdDbMaterial::kBlinnShader, OdDbMaterial::kMetalShader, 2},
    {"material mode", [] { return OdDbObjectPtr(OdDbMaterial::createObject()); },
     [](OdDbObject* p, int v) { OdDbMaterial::cast(p)->setMode(OdDbMaterial::Mode(v)); }, OdDbMaterial::kRealistic,
     OdDbMaterial::kAdvanced, 2},
  };
  for (const Case& c : cases)
  {
    // Names the row in any failure below. The ASSERT checks leave the whole test, so rows after a
    // failed one are not run, while a failed EXPECT lets the loop go on.
    SCOPED_TRACE(c.what);
    OdDbObjectPtr pObj = c.create();
    c.set(pObj, c.first);
    std::vector<OdUInt8> bytes = filed(pObj);
    // The same object is filed again rather than a second one, so that nothing but the field under
    // test changes between the two filings.
    c.set(pObj, c.second);
    const std::vector<OdUInt8> other = filed(pObj);
    // Equal sizes show that the field takes the same room for both values. If the length changed,
    // the first difference could be a shifted neighbour instead of the field.
    ASSERT_EQ(bytes.size(), other.size());
    const size_t at = firstDifference(bytes, other);
    ASSERT_LT(at, bytes.size()) << "the field is not filed";

    std::string message;
    // The unchanged data must read first. Without this control, a refusal further down could come
    // from something other than the replaced byte.
    OdDbObjectPtr pGood = c.create();
    ASSERT_EQ(readInto(pGood, bytes, &message), eOk) << message;

    // Done after the good read, because both reads share this buffer. For the first row the low
    // byte becomes 9, and the reader meets horizontal mode 9.
    bytes[at] = c.bad;
    OdDbObjectPtr pRead = c.create();
    EXPECT_EQ(readInto(pRead, bytes, &message), eInvalidDrawing);
    // The message has to give the refused number in decimal as well as the reason, so that a
    // refusal for some other cause does not pass for this one.
    EXPECT_NE(message.find(std::to_string(c.bad)), std::string::npos) << message;
    EXPECT_NE(message.find("out of range"), std::string::npos) << message;
  }
}

// The same fields in DXF data: out of range, the data is refused.
TEST_F(EnumFilingTest, AnEnumerationOutOfRangeInDxfDataIsRefused)
{
  // Both entities go into model space because the calls below get and change them by object id.
  // Neither has the tested fields set, so they hold the defaults that the end of the test compares
  // with.
  OdDbMTextPtr pText = OdDbMText::createObject();
  pText->setContents(OD_T("text"));
  const OdDbObjectId text = append(pText);
  OdDbTextPtr pLine = OdDbText::createObject();
  pLine->setTextString(OD_T("line"));
  const OdDbObjectId line = append(pLine);
  const struct
  {
    const char* what;
    OdDbObjectId id;
    // The group code has a meaning only together with the entity: 72 is the flow direction of an
    // mtext but the horizontal mode of a text, which is why a row carries the id too.
    int code, value;
  } cases[] = {
    {"mtext flow direction", text, 72, 9},
    {"mtext line spacing style", text, 73, 0},
    {"text horizontal mode", line, 72, 6},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Fetched anew for every row, so the bad value of one row is not carried into the next and
    // each refusal has a single cause.
    OdResBufPtr pChain = oddbEntGet(c.id);
    ASSERT_FALSE(pChain.isNull());
    bool found = false;
    // The walk does not stop at the first match: every item with this code gets the value, so no
    // valid one is left further along the chain.
    for (OdResBuf* p = pChain.get(); p; p = p->nextPtr())
      if (p->restype() == c.code)
      {
        p->setInt16(OdInt16(c.value));
        found = true;
      }
    // A code missing from the chain is added at its end, so the bad value reaches the entity in
    // that case as well.
    if (!found)
      pChain->last()->setNext(OdResBuf::newRb(c.code, OdInt16(c.value)));
    EXPECT_NE(oddbEntMod(c.id, pChain), eOk);
  }
  // The result code alone would not show a change that was applied before the refusal, so the
  // entities are opened again and must still hold their defaults.
  OdDbMTextPtr pRead = text.safeOpenObject();
  EXPECT_EQ(pRead->flowDirection(), OdDb::kLtoR);
  EXPECT_EQ(pRead->lineSpacingStyle(), OdDb::kAtLeast);
  OdDbTextPtr pReadLine = line.safeOpenObject();
  EXPECT_EQ(pReadLine->horizontalMode(), OdDb::kTextLeft);
}

// Where the platform has a default, a value out of range reads as it: a view's
// render mode, a dimension's lineweight override in its extended data.
TEST_F(EnumFilingTest, AnEnumerationWithADefaultReadsOutOfRangeAsTheDefault)
{
  OdDbViewportTableRecordPtr pView = OdDbViewportTableRecord::createObject();
  // Two valid modes locate the byte, as in the table test above. Neither is k2DOptimized, so that
  // mode coming out of the read cannot be a value left over from the filing.
  pView->setRenderMode(OdDb::kHiddenLine);
  std::vector<OdUInt8> bytes = filed(pView);
  pView->setRenderMode(OdDb::kFlatShaded);
  const size_t at = firstDifference(bytes, filed(pView));
  ASSERT_LT(at, bytes.size());
  bytes[at] = 99;
  OdDbViewportTableRecordPtr pRead = OdDbViewportTableRecord::createObject();
  std::string message;
  ASSERT_EQ(readInto(pRead, bytes, &message), eOk) << message;
  EXPECT_EQ(pRead->renderMode(), OdDb::k2DOptimized);

  OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
  append(pDim);
  // Taken before any override is set, so this is the value the dimension must fall back to when
  // its override is not a lineweight.
  const OdDb::LineWeight styles = pDim->dimlwd();
  // Group code 371 carries dimlwd. The value 7 is no lineweight, so it is passed over and the
  // earlier value still shows.
  oddbSetDimStyleOverrideInt16(pDim, 371, 7);
  EXPECT_EQ(pDim->dimlwd(), styles);
  // A valid override has to take effect. This proves that the override is looked at, and that 7
  // was passed over for its value.
  oddbSetDimStyleOverrideInt16(pDim, 371, OdDb::kLnWt050);
  EXPECT_EQ(pDim->dimlwd(), OdDb::kLnWt050);
}

// A hatch filed before it kept its pattern origin (record version 1) reads
// with the origin at the pattern's own zero.
TEST_F(EnumFilingTest, AHatchOfTheFirstRecordVersionReadsWithoutItsOrigin)
{
  OdDbHatchPtr pattern = OdDbHatch::createObject();
  OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // The qualified call files the entity part alone, without the hatch's own fields. The version 1
  // record is then written by hand after it, in the order the hatch reads it.
  pattern->OdDbEntity::dwgOutFields(pOut);
  // The version word leads the hatch's own part and tells the reader which fields follow. With 1
  // here it must not look for an origin, and none is written below.
  pOut->wrInt16(1);
  pOut->wrInt16(OdDbHatch::kOuter);
  pOut->wrInt16(OdDbHatch::kHatchObject);
  pOut->wrBool(true);
  pOut->wrDouble(2.5);
  pOut->wrExtrusion(OdGeVector3d::kZAxis);
  pOut->wrInt16(OdDbHatch::kUserDefined);
  pOut->wrString(OD_T("_USER"));
  pOut->wrDouble(0.5);
  pOut->wrDouble(1.0);
  pOut->wrDouble(2.0);
  pOut->wrBool(false);
  pOut->wrInt32(0);
  pOut->wrInt16(OdDbHatch::kPreDefinedGradient);
  pOut->wrString(OdString());
  pOut->wrDouble(0.0);
  pOut->wrDouble(0.0);
  pOut->wrBool(false);
  pOut->wrDouble(0.0);
  pOut->wrInt32(0);
  OdCmColor().dwgOut(pOut);
  OdDbEntityFiling::wrPoint2dArray(pOut, OdGePoint2dArray());
  pOut->wrInt32(0);
  const std::vector<OdUInt8> bytes = pOut->takeData();

  OdDbHatchPtr read = OdDbHatch::createObject();
  // Set away from zero beforehand, so the check below shows that reading an old record resets the
  // origin and does not merely leave it alone.
  read->setOriginPoint(OdGePoint2d(7, 7));
  std::string message;
  ASSERT_EQ(readInto(read, bytes, &message), eOk) << message;
  EXPECT_EQ(read->originPoint(), OdGePoint2d());
  EXPECT_EQ(read->hatchStyle(), OdDbHatch::kOuter);
  EXPECT_DOUBLE_EQ(read->elevation(), 2.5);
  EXPECT_EQ(read->patternName(), OdString(OD_T("_USER")));

  // The current version keeps it.
  read->setOriginPoint(OdGePoint2d(3, 4));
  // A second new object, whose origin of (3, 4) can only have come from the data.
  OdDbHatchPtr again = OdDbHatch::createObject();
  ASSERT_EQ(readInto(again, filed(read), &message), eOk) << message;
  EXPECT_EQ(again->originPoint(), OdGePoint2d(3, 4));
}

// A text filed before it kept its defined height (record version 1) reads
// with none; the current version keeps it, a negative one refuses the record.
TEST_F(EnumFilingTest, AnMTextOfTheFirstRecordVersionReadsWithoutItsDefinedHeight)
{
  OdDbMTextPtr pText = OdDbMText::createObject();
  OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  // The same approach as for the hatch: the entity part by a qualified call, then the text's
  // version 1 fields by hand, ending with the line spacing style and no defined height.
  pText->OdDbEntity::dwgOutFields(pOut);
  pOut->wrInt16(1);
  pOut->wrString(OD_T("North lawn"));
  pOut->wrPoint3d(OdGePoint3d(20, 5, 0));
  pOut->wrDouble(0.8);
  pOut->wrDouble(12.0);
  pOut->wrInt16(OdDbMText::kTopLeft);
  pOut->wrVector3d(OdGeVector3d::kXAxis);
  pOut->wrExtrusion(OdGeVector3d::kZAxis);
  pOut->wrHardPointerId(OdDbObjectId());
  pOut->wrInt16(OdDb::kLtoR);
  pOut->wrDouble(1.0);
  pOut->wrInt16(OdDb::kAtLeast);
  const std::vector<OdUInt8> bytes = pOut->takeData();

  OdDbMTextPtr read = OdDbMText::createObject();
  // A height present before the read must be gone after it: the old record has none, and 9.0 left
  // standing would look like a value from the file.
  ASSERT_EQ(read->setDefinedHeight(9.0), eOk);
  std::string message;
  ASSERT_EQ(readInto(read, bytes, &message), eOk) << message;
  EXPECT_EQ(read->definedHeight(), 0.0);
  EXPECT_EQ(read->contents(), OdString(OD_T("North lawn")));
  EXPECT_EQ(read->width(), 12.0);

  ASSERT_EQ(read->setDefinedHeight(7.5), eOk);
  OdDbMTextPtr again = OdDbMText::createObject();
  ASSERT_EQ(readInto(again, filed(read), &message), eOk) << message;
  EXPECT_EQ(again->definedHeight(), 7.5);
  // The setter answers a negative height with eInvalidInput and keeps the 7.5 it had, as the next
  // line checks.
  EXPECT_EQ(again->setDefinedHeight(-1.0), eInvalidInput);
  EXPECT_EQ(again->definedHeight(), 7.5);
}

// A line's record version word read with its points in one step or, in data
// cut short, field by field: an unknown version refuses the line with the
// version's message either way, and the points are not taken.
TEST_F(EnumFilingTest, ALineOfAnUnknownRecordVersionIsRefusedWholeOrCutShort)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(1, 2, 3));
  pLine->setEndPoint(OdGePoint3d(4, 5, 6));
  const std::vector<OdUInt8> bytes = filed(pLine);
  std::string message;
  // The line read from the data: its result, the error's text in message.
  auto readLine = [&](OdDbLine* pRead, const std::vector<OdUInt8>& data) {
    // Unlike readInto, this also takes the filer's error text when the result is returned, so a
    // refusal gives its message whether it is returned or thrown. The message is replaced on each
    // call, and none is left from an earlier one.
    OdSmartPtr<OdDbTaggedFiler> pIn = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pIn->openForRead(data.data(), data.size());
    try
    {
      const OdResult res = pRead->dwgInFields(pIn);
      message = pIn->errorText().toUtf8();
      return res;
    }
    catch (const OdError& e)
    {
      message = e.description().toUtf8();
      return e.code();
    }
  };
  // The version word is the last 16-bit field of value 1 whose change the line refuses.
  size_t at = bytes.size();
  std::vector<OdUInt8> bad;
  // Goes backwards, since the line's own part comes after that of its parents. The data must hold
  // at least three bytes, or the unsigned start wraps round. For 100 bytes the first i is 96,
  // which looks at bytes 97 and 98, so i + 4 never passes the end and the cut below stays inside
  // the data.
  for (size_t i = bytes.size() - 3; i-- > 0 && at == bytes.size();)
  {
    // A 16-bit 1 is filed as the bytes 1 and 0. Here i is the byte before them, not the first byte
    // of the number.
    if (bytes[i + 1] != 1 || bytes[i + 2] != 0)
      continue;
    // Copied again for each candidate, so one change is tried at a time. The loop ends at the
    // match, and bad then still holds the data with version 9 that the cuts below are taken from.
    bad = bytes;
    bad[i + 1] = 9;
    OdDbLinePtr pRead = OdDbLine::createObject();
    // Another number that happens to be 1 may be refused too, or change nothing. Only a message
    // that names OdDbLine and 9 marks the right place.
    if (readLine(pRead, bad) != eOk && message.find("record version of OdDbLine (9)") != std::string::npos)
      at = i;
  }
  ASSERT_LT(at, bytes.size()) << "no version word found";
  const struct
  {
    const char* what;
    size_t length;
  } cuts[] = {{"whole", bytes.size()}, {"cut after the version word", at + 4}};
  for (const auto& cut : cuts)
  {
    SCOPED_TRACE(cut.what);
    const std::vector<OdUInt8> data(bad.begin(), bad.begin() + std::ptrdiff_t(cut.length));
    OdDbLinePtr pRead = OdDbLine::createObject();
    EXPECT_EQ(readLine(pRead, data), eInvalidDrawing);
    EXPECT_NE(message.find("Unsupported record version of OdDbLine (9)"), std::string::npos) << message;
    // The data holds (1, 2, 3) and (4, 5, 6), so both points still at the origin show that nothing
    // after the version was taken.
    EXPECT_EQ(pRead->startPoint(), OdGePoint3d::kOrigin);
    EXPECT_EQ(pRead->endPoint(), OdGePoint3d::kOrigin);
  }
  // Known, the whole record reads, and cut short it does not.
  OdDbLinePtr pRead = OdDbLine::createObject();
  ASSERT_EQ(readLine(pRead, bytes), eOk) << message;
  EXPECT_EQ(pRead->endPoint(), OdGePoint3d(4, 5, 6));
  // The same cut with a valid version must fail too, so the cut data is unreadable in itself and
  // the version message above came from checking the version before the points.
  const std::vector<OdUInt8> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(at + 4));
  OdDbLinePtr pCut = OdDbLine::createObject();
  EXPECT_NE(readLine(pCut, cut), eOk);
}

// An object made here, holding none of a file's kept fields, files the
// record of the version before them, so that drawings saved before those
// fields came save the same bytes; the record reads back as it was.
TEST_F(EnumFilingTest, ObjectsMadeHereFileTheRecordOfTheVersionBeforeTheKeptFields)
{
  OdDbViewportPtr pViewport = OdDbViewport::createObject();
  pViewport->setCenterPoint(OdGePoint3d(10, 20, 0));
  pViewport->setWidth(40.0);
  OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
  pDim->setXLine1Point(OdGePoint3d(0, 0, 0));
  pDim->setXLine2Point(OdGePoint3d(10, 0, 0));
  pDim->setDimLinePoint(OdGePoint3d(5, 3, 0));
  OdDbHatchPtr pHatch = OdDbHatch::createObject();
  pHatch->appendSeedPoint(OdGePoint2d(1, 2));
  OdDbMTextPtr pText = OdDbMText::createObject();
  pText->setContents(OD_T("Beds"));
  OdDbSplinePtr pSpline = OdDbSpline::createObject();
  OdGePoint3dArray fit;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 3, 0), OdGePoint3d(5, 1, 0)})
    fit.append(p);
  ASSERT_EQ(pSpline->setFitData(fit, 3, 0.0, OdGeVector3d(), OdGeVector3d()), eOk);
  OdDbSubDMeshPtr pMesh = OdDbSubDMesh::createObject();
  OdGePoint3dArray corners;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)})
    corners.append(p);
  OdInt32Array face;
  // The face list gives the number of corners and then their indices: 3, followed by 0, 1 and 2,
  // is one triangle.
  for (OdInt32 i : {3, 0, 1, 2})
    face.append(i);
  ASSERT_EQ(pMesh->setSubDMesh(corners, face, 0), eOk);

  // Gives the bytes of whatever the function writes to a new filer. It serves both to measure the
  // part before the version word and to get the word itself as the filer encodes it.
  auto bytesOf = [&](const std::function<void(OdDbDwgFiler*)>& write) {
    OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    write(pOut);
    return pOut->takeData();
  };
  struct Old
  {
    const char* what;
    // A plain pointer: the smart pointers above keep the objects alive for as long as the table is
    // used.
    OdDbEntity* pEntity;
    // This differs by class. The text has 2 because its version 1 is already the record without a
    // defined height.
    OdInt16 version;                            // the version before
    // Has to file exactly what precedes the version word. For the spline that is the OdDbCurve
    // part, for the others the OdDbEntity part; a wrong parent would move the offset computed from
    // it.
    std::function<void(OdDbDwgFiler*)> parent;  // the part before the version word
    std::function<OdDbObjectPtr()> create;
  } cases[] = {
    {"viewport", pViewport, 1, [&](OdDbDwgFiler* f) { pViewport->OdDbEntity::dwgOutFields(f); },
     [] { return OdDbObjectPtr(OdDbViewport::createObject()); }},
    {"dimension", pDim, 1, [&](OdDbDwgFiler* f) { pDim->OdDbEntity::dwgOutFields(f); },
     [] { return OdDbObjectPtr(OdDbAlignedDimension::createObject()); }},
    {"hatch", pHatch, 3, [&](OdDbDwgFiler* f) { pHatch->OdDbEntity::dwgOutFields(f); },
     [] { return OdDbObjectPtr(OdDbHatch::createObject()); }},
    {"text", pText, 2, [&](OdDbDwgFiler* f) { pText->OdDbEntity::dwgOutFields(f); },
     [] { return OdDbObjectPtr(OdDbMText::createObject()); }},
    {"spline", pSpline, 1, [&](OdDbDwgFiler* f) { pSpline->OdDbCurve::dwgOutFields(f); },
     [] { return OdDbObjectPtr(OdDbSpline::createObject()); }},
    {"mesh", pMesh, 1, [&](OdDbDwgFiler* f) { pMesh->OdDbEntity::dwgOutFields(f); },
     [] { return OdDbObjectPtr(OdDbSubDMesh::createObject()); }},
  };
  for (const Old& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::vector<OdUInt8> now = filed(c.pEntity);
    // The parent part comes first in the filing, so its length is the offset of the version word.
    const size_t versionAt = bytesOf(c.parent).size();
    const std::vector<OdUInt8> version = bytesOf([&](OdDbDwgFiler* f) { f->wrInt16(c.version); });
    // Keeps the comparison on the next line inside the data, as std::equal does not check the end
    // of its second range.
    ASSERT_LE(versionAt + version.size(), now.size());
    EXPECT_TRUE(std::equal(version.begin(), version.end(), now.begin() + std::ptrdiff_t(versionAt)));
    OdDbObjectPtr pRead = c.create();
    std::string message;
    // Kept in a variable so that a failed read is reported and its second filing skipped, while
    // the remaining rows still run.
    const OdResult res = readInto(pRead, now, &message);
    EXPECT_EQ(res, eOk) << message;
    if (res == eOk)
    {
      // Filing the object that was read must give the same bytes, so reading neither loses a field
      // nor moves the record to a newer version.
      EXPECT_EQ(filed(pRead), now);
    }
  }
}
