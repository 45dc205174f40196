// The fence's property source: the gate groups with their remove buttons,
// edits routed to the gate, the parameters or the bill of materials.
#include "kvnFenceTestFixture.h"

#include "CBillOfMaterials.h"
#include "OdDbXmlPropFence.h"
#include "kvnIndexedPropKeys.h"
#include "../../builders/tests/kvnPageXml.h"

#include <QString>

namespace {

// Exercises the fence's property source by writing text values through property paths and then
// reading the fence itself back, so a test sees what was stored and not just what was accepted. A
// source is tied to a fence by setObjectStub before its page is read or a value is set. Paths
// depend on shared state: the key functions use the prefix last given to setPropKeyPrefix, so it
// is set again before keys are made, FENCE for the fence's own keys and FENCEGATE for a gate's.
class FencePropertySourceTest : public FenceFixture
{
protected:
  // Widths differ so that a gate can be told by its width after an edit or removal: three gates
  // stand at 3, 7 and 11 m with widths 1.0, 1.25 and 1.5.
  kvnDbFencePtr fenceWithGates(int count)
  {
    kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 16, 0, 0 } });
    OdArray<SFenceGate> gates;
    for (int i = 0; i < count; ++i)
      gates.append(defaultGateAt(3.0 + 4.0 * i, 1.0 + 0.25 * i));
    fence->setGates(gates, false);
    return fence;
  }
  static QString pageOf(OdPropBase* source) { return kvnPageXml(source); }
  // The path of a property of gate i: its group, then the gate page's key.
  static OdString gatePath(int i, const char* name)
  {
    setPropKeyPrefix(OD_T("FENCE"));
    const OdString group = makeIndexedPropKey(OD_T("GATE"), L'J', i);
    // The button sits directly in the group and keeps the FENCE prefix, so this returns before the
    // prefix changes for the gate's own page.
    if (QLatin1String(name) == QLatin1String("RemoveGate"))
      return group + OD_T("/") + makePropKey(OD_T("RemoveGate"), L'G');
    setPropKeyPrefix(OD_T("FENCEGATE"));
    return group + OD_T("/FenceGateParams/") + makePropKey(OdString::fromQString(QLatin1String(name)), L'G');
  }
};

} // namespace

TEST_F(FencePropertySourceTest, GatesAreGroupsThatEditAndRemoveTheirOwnGate)
{
  kvnDbFencePtr bare = fenceAlong({ { 0, 0, 0 }, { 6, 0, 0 } });
  OdPropBasePtr source = OdDbXmlPropFence::createObject();
  source->setObjectStub(bare->objectId());
  EXPECT_FALSE(pageOf(source).contains(QStringLiteral("Gate nr."))) << "no gates, no group";

  kvnDbFencePtr fence = fenceWithGates(3);
  source->setObjectStub(fence->objectId());
  const QString page = pageOf(source);
  for (const char* label : { "Gate nr.1", "Gate nr.2", "Gate nr.3" })
    EXPECT_TRUE(page.contains(QLatin1String(label))) << label;
  EXPECT_EQ(page.count(QStringLiteral("##GFENCERemoveGate")), 3) << "each group starts with its button, prefix FENCE";
  EXPECT_TRUE(page.contains(QStringLiteral("##JFENCEGATE.2")));

  // The opening angle is stored without a build, the width with one.
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // Taken before the edits, as the count only tells something by its change: it must stay for the
  // angle and grow for the width.
  const int builds = fence->buildCount();
  ASSERT_TRUE(source->setPropertyValue(gatePath(2, "OpeningAngle"), OD_T("30"), action));
  OdArray<SFenceGate> gates;
  fence->getGates(gates);
  EXPECT_GT(gates[2].OpeningAngle, 0.0);
  EXPECT_EQ(fence->buildCount(), builds);
  ASSERT_TRUE(source->setPropertyValue(gatePath(2, "Width"), OD_T("1.75"), action));
  // The array holds the state of the last getGates, so it is read again after the edit.
  fence->getGates(gates);
  EXPECT_DOUBLE_EQ(gates[2].Width, 1.75) << "the third gate's own";
  EXPECT_GT(fence->buildCount(), builds);

  // Removing the second of three leaves the first and the former third.
  ASSERT_TRUE(source->setPropertyValue(gatePath(1, "RemoveGate"), OD_T("true"), action));
  EXPECT_EQ(int(action), 12);
  fence->getGates(gates);
  // The remaining widths 1.0 and 1.75 show that the 1.25 gate went and that the edited third gate
  // moved from index 2 to index 1.
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_DOUBLE_EQ(gates[0].Width, 1.0);
  EXPECT_DOUBLE_EQ(gates[1].Width, 1.75);
  // Index 2 is now past the two gates left, so the edit must be refused and not land on a
  // neighbour.
  EXPECT_FALSE(source->setPropertyValue(gatePath(2, "Width"), OD_T("1.5"), action)) << "a gate that is gone";
}

TEST_F(FencePropertySourceTest, ParametersAndTheBillOfMaterialsAreEditedThere)
{
  kvnDbFencePtr fence = fenceWithGates(0);
  OdPropBasePtr source = OdDbXmlPropFence::createObject();
  source->setObjectStub(fence->objectId());
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  setPropKeyPrefix(OD_T("FENCE"));
  ASSERT_TRUE(source->setPropertyValue(OD_T("FenceParams/") + makePropKey(OD_T("Elevation"), L'0'), OD_T("0.5"), action));
  SFenceParameters p;
  fence->getParams(p);
  EXPECT_DOUBLE_EQ(p.Elevation, 0.5);
  struct Show
  {
    const char* text;
    bool shown;
  };
  // Only the word true, in any case, switches the table on; other text is accepted and means off.
  // True comes first, so the empty text has something to switch off.
  for (const Show& s : { Show{ "tRuE", true }, Show{ "", false }, Show{ "yes", false } })
  {
    setPropKeyPrefix(OD_T("FENCE"));
    ASSERT_TRUE(source->setPropertyValue(makePropKey(OD_T("BOM_SHOW"), L'0'), OdString::fromQString(QLatin1String(s.text)), action));
    EXPECT_EQ(fence->getBOMForRead().isShown(), s.shown) << s.text;
  }
  OdPropBasePtr bom = OdDbXmlPropFenceBillOfMaterial::createObject();
  bom->setObjectStub(fence->objectId());
  EXPECT_TRUE(pageOf(bom).contains(QStringLiteral("##0FENCEBOM_ID")));
  OdStringArray choices, icons;
  setPropKeyPrefix(OD_T("FENCE"));
  // The choices are asked for by the bare key, without the group path that the Elevation edit
  // uses.
  EXPECT_TRUE(source->getPropertyPossibleValues(makePropKey(OD_T("BoardType"), L'0'), choices, icons));
  EXPECT_FALSE(choices.isEmpty());
  EXPECT_FALSE(source->setPropertyValue(OD_T("Nothing/##0FENCENoSuchName"), OD_T("1"), action));
}
