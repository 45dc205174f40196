// The command repeater's options block through the description it writes
// and the edits it takes back into the command's variables.
#include "CadBaseCommandRepeater.h"
#include "OdPropBase.h"
#include "OdPropContext.h"
#include "kvnOptionTables.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "OdRxObjectImpl.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace kvn::utils::prop;

namespace {

class RepeaterSource : public OdPropBase
{
public:
  CadBaseCommandRepeater* repeater = nullptr;
  bool getPropertyValues(OdPropContext& root) const override { return repeater->getPropertyValues(root); }
};

class RepeaterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_color.setColorIndex(3);
    m_transparency = OdInt32(OdCmTransparency(OdCmTransparency::kByLayer).serializeOut());
  }
  void TearDown() override { unregisterPropServices(); }
  CadBaseCommandRepeater repeater(bool traits)
  {
    return CadBaseCommandRepeater(m_pDb, &m_color, &m_layer, &m_linetype, &m_lineweight, &m_transparency, traits,
                                  &m_multi);
  }
  std::string describe(CadBaseCommandRepeater& r)
  {
    OdSmartPtr<RepeaterSource> source = OdRxObjectImpl<RepeaterSource>::createObject();
    source->repeater = &r;
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    return xml.toUtf8();
  }
  static std::vector<std::string> names(const std::string& xml)
  {
    std::vector<std::string> out;
    const QRegularExpression name(QStringLiteral(" Name=\"[^\"]*#([a-z]+)\""));
    for (auto it = name.globalMatch(QString::fromStdString(xml)); it.hasNext();)
      out.push_back(it.next().captured(1).toStdString());
    return out;
  }
  bool set(CadBaseCommandRepeater& r, const char* key, const char* value, OdPropSource::Action_t& action)
  {
    return r.setPropertyValue(makeLowercaseKey(commandRepeaterOptions().scopeKey, OdString(key)), OdString(value),
                              action);
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdCmColor m_color;
  OdString m_layer = OD_T("0"), m_linetype = OD_T("ByLayer");
  OdInt32 m_lineweight = -1, m_transparency = 0;
  bool m_multi = true;
};

TEST_F(RepeaterTest, DescriptionWithAndWithoutTraits)
{
  CadBaseCommandRepeater without = repeater(false);
  EXPECT_EQ(names(describe(without)), (std::vector<std::string>{"keditoptions", "ktoolbar", "kmultiinsert", "kcancel"}));
  CadBaseCommandRepeater with = repeater(true);
  const std::string xml = describe(with);
  EXPECT_EQ(names(xml), (std::vector<std::string>{"ktraitsoptions", "kentitystyletoolbar", "kcolortrait", "klinetype",
                                                  "klineweighttrait", "klayertrait", "ktransparencytrait",
                                                  "keditoptions", "ktoolbar", "kmultiinsert", "kcancel"}));
  EXPECT_NE(xml.find("VisibleName=\"General\" expandable=\"false\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("Type=\"odcolor\" VisibleName=\"\" minwidth=\"70\" maxwidth=\"70\" Comment=\"Color\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("Comment=\"Line weight\" ImageWidth=\"50\" ImageHeight=\"16\" minwidth=\"90\""), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("Image=\":/data/images/command_toolbars/multi-insert.png\" Comment=\"Multi insert\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("image_size=\"15\" alignment=\"fill\""), std::string::npos) << xml;
}

TEST_F(RepeaterTest, TheInsertionButtonsSwitchTheMode)
{
  CadBaseCommandRepeater r = repeater(false);
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(set(r, "kMultiInsert", "", action));
  EXPECT_FALSE(m_multi);
  EXPECT_EQ(action, 12);
  EXPECT_EQ(names(describe(r))[2], "ksingleinsert");
  action = 0;
  EXPECT_TRUE(set(r, "kSingleInsert", "", action));
  EXPECT_TRUE(m_multi);
  EXPECT_EQ(action, 12);
  action = 0;
  EXPECT_TRUE(set(r, "kCancel", "", action)) << "no console: nothing to cancel";
  EXPECT_EQ(action, 0);
}

TEST_F(RepeaterTest, TraitEditsGoToTheCommandsVariables)
{
  CadBaseCommandRepeater r = repeater(false);
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(set(r, "kLinetype", "DASHED", action));
  EXPECT_EQ(m_linetype.toUtf8(), "DASHED");
  EXPECT_EQ(m_layer.toUtf8(), "0");
  EXPECT_TRUE(set(r, "KLAYERTRAIT", "Hedges", action)) << "keys compare without case";
  EXPECT_EQ(m_layer.toUtf8(), "Hedges");
  EXPECT_TRUE(set(r, "kColorTrait", "1", action));
  EXPECT_EQ(m_color.colorIndex(), 1);
  EXPECT_TRUE(set(r, "kTransparencyTrait", "50", action));
  OdCmTransparency t;
  t.serializeIn(OdUInt32(m_transparency));
  EXPECT_TRUE(t.isByAlpha());
  EXPECT_EQ(action, 0) << "traits leave the action alone";
}

TEST_F(RepeaterTest, ForeignPathsUnknownKeysAndUnreadableValuesChangeNothing)
{
  CadBaseCommandRepeater r = repeater(true);
  const OdCmColor color = m_color;
  const OdInt32 weight = m_lineweight, transparency = m_transparency;
  const OdString layer = m_layer;
  OdPropSource::Action_t action = 0;
  const struct
  {
    OdString path;
    const char* value;
  } refused[] = {
      {OD_T("kLayerTrait"), "Other"},
      {OD_T("#other_1#klayertrait"), "Other"},
      {makeLowercaseKey(commandRepeaterOptions().scopeKey, OD_T("kNoSuchKey")), "x"},
      {makeLowercaseKey(commandRepeaterOptions().scopeKey, OD_T("kColorTrait")), "no colour at all"},
      {makeLowercaseKey(commandRepeaterOptions().scopeKey, OD_T("kLineWeightTrait")), "heavy"},
      {makeLowercaseKey(commandRepeaterOptions().scopeKey, OD_T("kTransparencyTrait")), "150"},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.path.toUtf8());
    EXPECT_FALSE(r.setPropertyValue(c.path, OdString(c.value), action));
  }
  EXPECT_EQ(m_color, color);
  EXPECT_EQ(m_lineweight, weight);
  EXPECT_EQ(m_transparency, transparency);
  EXPECT_EQ(m_layer, layer);
  EXPECT_TRUE(m_multi);
  EXPECT_EQ(action, 0);
}

} // namespace
