// The dimension option blocks through the description they write and the
// edits they take back; the choice lists and index helpers.
#include "kvnDimOptionProperties.h"
#include "kvnDimTestDrawing.h"
#include "kvnNameTables.h"
#include "OdPropBase.h"
#include "OdPropContext.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kvn::utils::dim;

namespace {

class BlockSource : public OdPropBase
{
public:
  IProperties* block = nullptr;
  bool getPropertyValues(OdPropContext& root) const override { return block->getPropertyValues(root); }
};

std::string describe(IProperties& block)
{
  OdSmartPtr<BlockSource> source = OdRxObjectImpl<BlockSource>::createObject();
  source->block = &block;
  OdString xml;
  source->getPropertyValuesXml(xml);
  return xml.toUtf8();
}

class DimOptionsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdSmartPtr<OdDbDimStyleTableRecord> iso = OdDbDimStyleTableRecord::createObject();
    iso->setName(OD_T("ISO-25"));
    OdDbSymbolTablePtr styles = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    styles->add(iso);
    m_arrows = arrowheadNames();
    m_arrowTexts = arrowheadNameList(*m_arrows);
    m_textStyles = textStyleNameTables(m_pDb)->namesById;
  }
  std::unique_ptr<DimOptionsProperties> block(bool* associative)
  {
    m_layers.clear();
    m_styles.clear();
    return std::make_unique<DimOptionsProperties>(m_pDb, m_textStyles, *m_arrows, *m_arrowTexts, &m_styleIndex,
                                                  &m_layerIndex, associative, OD_T("Overrides"), &m_layers,
                                                  &m_layerIds, &m_styles, &m_styleIds);
  }
  OdString path(const char* key)
  {
    return kvn::utils::prop::makeLowercaseKey(
        kvn::utils::prop::makeScopeKey(OD_T("kvn::utils::dim::DimOptionsProperties_2022060161602")), OdString(key));
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  std::unique_ptr<ArrowheadTable> m_arrows;
  std::unique_ptr<TextList> m_arrowTexts;
  TextStyleNames m_textStyles;
  unsigned m_styleIndex = 0, m_layerIndex = 0;
  OdStringArray m_layers, m_styles;
  NameIds m_layerIds, m_styleIds;
};

TEST_F(DimOptionsTest, TheStyleListShowsOverridesUnderTheCurrentStyle)
{
  bool associative = true;
  auto plain = block(&associative);
  EXPECT_EQ(texts(m_styles), (std::vector<std::string>{"Standard", "ISO-25"}));
  m_pDb->setDIMASZ(m_pDb->getDIMASZ() * 3);
  auto overridden = block(&associative);
  EXPECT_EQ(texts(m_styles), (std::vector<std::string>{"Standard", "    Overrides", "ISO-25"}));
  EXPECT_EQ(m_styleIds.count(OD_T("    Overrides")), 0u);
  EXPECT_TRUE(overridden->setPropertyValue(path("kOptionDimensionStyle"), OD_T("    Overrides")));
  EXPECT_EQ(m_styleIndex, 1u);
  EXPECT_FALSE(overridden->setPropertyValue(path("kOptionDimensionStyle"), OD_T("iso-25"))) << "compared with case";
  EXPECT_EQ(m_styleIndex, 1u);
  EXPECT_TRUE(overridden->setPropertyValue(path("KOPTIONLAYER"), OD_T("0")));
  OdStringArray values;
  EXPECT_TRUE(overridden->getPropertyPossibleValues(path("kOptionDimensionStyle"), values));
  EXPECT_EQ(values.size(), 3u);
  EXPECT_FALSE(overridden->getPropertyPossibleValues(path("kOptionDoAssociative"), values));
}

TEST_F(DimOptionsTest, AssociativityAndTheWrittenBlock)
{
  bool associative = false;
  auto withAssociative = block(&associative);
  const std::string xml = describe(*withAssociative);
  EXPECT_NE(xml.find("Name=\"kOptions\" Type=\"category\" VisibleName=\"Options\" expandable=\"false\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("koptiondimensionstyle\" Value=\"Standard\" Type=\"combo\" VisibleName=\"Dimension style\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("Value=\"false\" Type=\"bool\" VisibleName=\"Associative\""), std::string::npos) << xml;
  EXPECT_FALSE(withAssociative->setPropertyValue(path("kOptionDoAssociative"), OD_T("True")));
  EXPECT_FALSE(associative);
  EXPECT_TRUE(withAssociative->setPropertyValue(path("kOptionDoAssociative"), OD_T("true")));
  EXPECT_TRUE(associative);

  auto without = block(nullptr);
  const std::string two = describe(*without);
  EXPECT_EQ(two.find("koptiondoassociative"), std::string::npos);
  EXPECT_FALSE(without->setPropertyValue(path("kOptionDoAssociative"), OD_T("true")));
  m_styleIndex = 9;
  EXPECT_THROW(describe(*without), OdError_InvalidIndex);
}

TEST(DimTypeBlocks, RadiosAndTheirEdits)
{
  int type = 1;
  DimTypeRadOrDiaOrJoggedOptionProperties radial(&type);
  const std::string xml = describe(radial);
  EXPECT_NE(xml.find("kdiametric\" Value=\"true\" Type=\"radio\" VisibleName=\"Diametric\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("kradial\" Value=\"false\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("kjogged\" Value=\"false\""), std::string::npos) << xml;
  const OdString scope =
      kvn::utils::prop::makeScopeKey(OD_T("kvn::utils::dim::DimTypeRadOrDiaOrJoggedOptionProperties_202206241433"));
  EXPECT_TRUE(radial.setPropertyValue(scope + OD_T("kjogged"), OD_T("true")));
  EXPECT_EQ(type, 2);
  EXPECT_FALSE(radial.setPropertyValue(scope + OD_T("kradial"), OD_T("false")));
  EXPECT_EQ(type, 2);
  OdStringArray values;
  EXPECT_FALSE(radial.getPropertyPossibleValues(scope + OD_T("kradial"), values));

  int angle = 0;
  DimTypeAngOrArcLenghtOrBy3PointsOptionProperties angular(&angle);
  EXPECT_NE(describe(angular).find("kangulardimension\" Value=\"true\""), std::string::npos);
  EXPECT_FALSE(angular.setPropertyValue(scope + OD_T("kjogged"), OD_T("true"))) << "another block's path";
}

TEST(DimChoiceLists, ListsAndPrecisionSamples)
{
  EXPECT_EQ(fitOptionNames().size(), 5u);
  EXPECT_EQ(toleranceDisplayNames()[4].toUtf8(), "Basic");
  EXPECT_EQ(verticalPositionNames()[3].toUtf8(), "JIS");
  EXPECT_EQ(decimalSeparatorChoices()[1].second.toUtf8(), ",");
  OdStringArray units;
  unitTypeNames(units);
  EXPECT_EQ(units.size(), 6u);
  OdStringArray samples;
  samples.push_back(OD_T("kept"));
  appendPrecisionSamples(samples, 0);
  appendPrecisionSamples(samples, 7);
  EXPECT_EQ(samples.size(), 1u);
  appendPrecisionSamples(samples, 4);
  ASSERT_EQ(samples.size(), 10u);
  EXPECT_EQ(samples[2].toUtf8(), "0'-0 1/2");
}

TEST_F(DimOptionsTest, ToleranceFitAndAlignmentHelpers)
{
  OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
  style->setDimtol(true);
  style->setDimlim(false);
  style->setDimgap(0.09);
  style->setDimtp(0.1);
  style->setDimtm(0.1);
  EXPECT_EQ(toleranceDisplayIndex(style), 1);
  style->setDimtm(0.05);
  EXPECT_EQ(toleranceDisplayIndex(style), 2);
  style->setDimtol(false);
  style->setDimgap(-0.09);
  EXPECT_EQ(toleranceDisplayIndex(style), 4);
  style->setDimtm(0.1);
  style->setDimgap(0.09);
  setToleranceDisplayIndex(style, 2);
  EXPECT_DOUBLE_EQ(style->dimtm(), 0.1 + 1e-9);
  EXPECT_EQ(toleranceDisplayIndex(style), 2);
  setToleranceDisplayIndex(style, 4);
  EXPECT_LT(style->dimgap(), 0.0);
  EXPECT_EQ(toleranceDisplayIndex(style), 4);
  setToleranceDisplayIndex(style, 3);
  EXPECT_EQ(toleranceDisplayIndex(style), 3);
  setToleranceDisplayIndex(style, 9);
  EXPECT_EQ(toleranceDisplayIndex(style), 0);
  EXPECT_GT(style->dimgap(), 0.0);

  style->setDimatfit(2);
  setFitOption(style, 4);
  EXPECT_EQ(style->dimatfit(), 2);
  EXPECT_TRUE(style->dimtix());
  setFitOption(style, 7);
  EXPECT_TRUE(style->dimtix());
  setFitOption(style, 1);
  EXPECT_EQ(style->dimatfit(), 1);
  EXPECT_FALSE(style->dimtix());

  OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
  dim->setDatabaseDefaults(m_pDb);
  for (int index : {0, 1, 2})
  {
    setTextAlignmentIndex(dim, index);
    EXPECT_EQ(textAlignmentIndex(dim), index);
  }
  setTextAlignmentIndex(dim, 5);
  EXPECT_EQ(textAlignmentIndex(dim), 2);
}

TEST_F(DimOptionsTest, NameListsAndTheAnnotativeSwitch)
{
  OdStringArray layers;
  NameIds ids;
  EXPECT_FALSE(fillLayerNames(nullptr, layers, ids));
  EXPECT_TRUE(fillLayerNames(m_pDb, layers, ids, OD_T("<first>"), OD_T("<last>")));
  EXPECT_EQ(texts(layers).front(), "<first>");
  EXPECT_EQ(texts(layers).back(), "<last>");
  EXPECT_EQ(ids.count(OD_T("0")), 1u);
  const auto tables = textStyleNameTables(m_pDb);
  EXPECT_EQ(tables->idsByName.at(OD_T("Standard")), m_pDb->getTextStyleStandardId());
  OdSmartPtr<OdDbDimStyleTableRecord> style = m_pDb->getDIMSTYLE().safeOpenObject(OdDb::kForWrite);
  EXPECT_TRUE(setAnnotative(style, true));
  EXPECT_TRUE(OdDbAnnotativeObjectPE::cast(style.get())->annotative(style));
  EXPECT_FALSE(setAnnotative(nullptr, true));
}

TEST_F(DimOptionsTest, ListWrappersPlaceTheOptionalEntries)
{
  OdStringArray styles;
  NameIds ids;
  ASSERT_TRUE(fillDimStyleList(m_pDb, styles, ids, OD_T("<first>"), OD_T("<after>"), OD_T("<last>")));
  const std::vector<std::string> got = texts(styles);
  EXPECT_EQ(got.front(), "<first>");
  EXPECT_EQ(got.back(), "<last>");
  OdSmartPtr<OdDbDimStyleTableRecord> current = m_pDb->getDIMSTYLE().safeOpenObject();
  const auto at = std::find(got.begin(), got.end(), std::string(current->getName().toUtf8()));
  ASSERT_NE(at, got.end());
  ASSERT_NE(at + 1, got.end());
  EXPECT_EQ(*(at + 1), "<after>");
  EXPECT_EQ(ids.count(OD_T("<after>")) + ids.count(OD_T("<first>")) + ids.count(OD_T("<last>")), 0u);
  // A second fill appends: every name then occurs twice, the first one found first.
  OdStringArray layers;
  NameIds layerIds;
  ASSERT_TRUE(fillLayerList(m_pDb, layers, layerIds, OD_T("Unchanged")));
  ASSERT_TRUE(fillLayerList(m_pDb, layers, layerIds));
  EXPECT_EQ(texts(layers).front(), "Unchanged");
  EXPECT_EQ(kvn::utils::db::findStringIndex(layers, OD_T("0")).value_or(99), 1u);
}

} // namespace
