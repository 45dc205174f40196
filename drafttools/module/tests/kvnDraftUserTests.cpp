// The drafting edits as a user meets them on drawings another program made
// (ezdxf: fixtures/make_fixtures.py writes them): the drawing opened and
// zoomed to its extents in a view, each command typed at the console with
// its picks typed as points, the result saved as DXF and read back by ezdxf.
#include "kvnDraftConsoleTest.h"

#include "kvnDxfCheck.h"
#include "kvnGripViewHost.h"
#include "kvnRecordingAppProps.h"
#include "../../modify/tests/kvnModifySettings.h"

#include "IkvnViewSystem.h"
#include "kvnEditOptions.h"
#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdDbDimension.h"
#include "OdDbHatch.h"
#include "OdRxClass.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kvn::drafttools;

namespace {

using Segment = std::vector<std::vector<double>>;  // a line's two points as ezdxf reads them

class DraftUserTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    kvnClearModifySettings();
    startPlatform();
    startEditor(OD_T("kvnDraftUserTests"));
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
  }
  void TearDown() override
  {
    stopDraftTools();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    kvnClearModifySettings();
  }
  // A copy of the fixture opened, shown in a view and zoomed to its extents
  // (or in the view the file gives).
  void openFixture(const char* name, bool zoom = true)
  {
    const QString copy = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVN_DRAFT_FIXTURES "/") + QString::fromLatin1(name), copy));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), copy}));
    ASSERT_NE(db(), nullptr);
    ASSERT_NE(getViewSystem()->viewOfDatabase(db(), 0, 0, true), nullptr);
    if (zoom)
    {
      ASSERT_TRUE(m_console->runScript({QStringLiteral("zoom"), QString()}));
    }
  }
  // The lines typed as one script; what the console said meanwhile.
  QString said(const QStringList& lines)
  {
    const int before = m_console->history().size();
    m_console->runScript(lines);
    return m_console->history().mid(before).join(QLatin1Char('|'));
  }
  // The drawing saved as DXF under the name; model space as ezdxf reads it.
  void saved(const char* name, QJsonArray& entities)
  {
    const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), path}));
    const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(path);
    KVN_DXF_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join(QLatin1Char('\n')).toStdString(), "");
    entities = check.json.value(QStringLiteral("entities")).toArray();
  }
  static std::vector<QJsonObject> ofType(const QJsonArray& entities, const char* type)
  {
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : entities)
      if (v.toObject().value(QStringLiteral("type")).toString() == QLatin1String(type))
        out.push_back(v.toObject());
    return out;
  }
  // The lines on the layer, each as its two points in x and y.
  static std::vector<Segment> linesOn(const QJsonArray& entities, const char* layer)
  {
    std::vector<Segment> out;
    for (const QJsonObject& e : ofType(entities, "LINE"))
    {
      if (e.value(QStringLiteral("layer")).toString() != QLatin1String(layer))
        continue;
      Segment points;
      for (const QJsonValue& p : e.value(QStringLiteral("points")).toArray())
        points.push_back({p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()});
      out.push_back(points);
    }
    return out;
  }
  // Fillet and chamfer options as a panel sets them: "fillet/radius" and
  // "chamfer/..." keys with their values.
  static void setModifyOptions(const std::vector<std::pair<const char*, QVariant>>& options)
  {
    for (const auto& option : options)
    {
      const QString key = QString::fromLatin1(option.first);
      const QString prefix =
          key.startsWith(QLatin1String("fillet")) ? fillet::settingsPrefix() : chamfer::settingsPrefix();
      kvnModifySettings().setValue(prefix + key.section(QLatin1Char('/'), 1), option.second);
    }
  }
  static QStringList layersOf(const QJsonArray& entities)
  {
    QStringList out;
    for (const QJsonValue& v : entities)
      out << v.toObject().value(QStringLiteral("layer")).toString();
    return out;
  }

  QTemporaryDir m_dir;
  kvnRecordingAppProps m_props;
};

const Segment kLockedLine = {{0, 5}, {10, 5}};

// Every command that changes, replaces or erases what it is given leaves
// what lies on the locked layer as it was and says so; what is on the open
// layer, picked beside it or selected with it, is edited.
TEST_F(DraftUserTest, EveryEditLeavesWhatIsOnALockedLayerAndSaysSo)
{
  const std::vector<Segment> openLine = {{{0, 0}, {10, 0}}};
  const struct
  {
    const char* name;
    QStringList typed;
    std::vector<Segment> openAfter;  // the lines on Open
    QStringList openOthers;          // the types of what else is on Open, sorted
  } cases[] = {
      {"move", {"move", "5,0", "5,5", "", "0,0", "1,0"}, {{{1, 0}, {11, 0}}}, {"LWPOLYLINE"}},
      {"copy", {"copy", "5,0", "5,5", "", "0,0", "0,20"}, {{{0, 0}, {10, 0}}, {{0, 20}, {10, 20}}}, {"LWPOLYLINE"}},
      {"rotate", {"rotate", "5,0", "5,5", "", "0,0", "1,0", "0,1"}, {{{0, 0}, {0, 10}}}, {"LWPOLYLINE"}},
      {"scale", {"scale", "5,0", "5,5", "", "0,0", "2"}, {{{0, 0}, {20, 0}}}, {"LWPOLYLINE"}},
      {"stretch", {"Stretch", "-1,-1", "11,6", "0,0", "5,0", "Exit"}, {{{5, 0}, {15, 0}}}, {"LWPOLYLINE"}},
      {"trim", {"trim", "5,5", "5,0", "4,0", "8,0"}, {{{4, 0}, {10, 0}}}, {"LWPOLYLINE"}},
      {"erase", {"erase", "5,5", "5,0", ""}, {}, {"LWPOLYLINE"}},
      {"locked only", {"erase", "5,5", ""}, openLine, {"LWPOLYLINE"}},
      {"rotatez", {"rotatez", "5,5", "5,0", "", "0,0", "90"}, {{{0, 0}, {0, 10}}}, {"LWPOLYLINE"}},
      // The open polyline breaks into its four sides, the locked one stays.
      {"explode",
       {"explode", "24,1.5", "24,11.5", ""},
       {{{0, 0}, {10, 0}}, {{20, 10}, {24, 10}}, {{24, 10}, {24, 13}}, {{24, 13}, {20, 13}}, {{20, 13}, {20, 10}}},
       {}},
      // The open line and polyline go into the block; the locked ones stay.
      {"select_all block", {"select_all", "block", "B1", "0,0"}, {}, {"INSERT"}},
      // A pick of the locked line is said and asked again; the open line
      // picked then becomes the spline.
      {"approxspline", {"approxspline", "0.5", "5,5", "5,0"}, {}, {"LWPOLYLINE", "SPLINE"}},
      {"projecttoxy", {"projecttoxy", "5,5", "5,0"}, {}, {"LWPOLYLINE", "kvnDbXSpline"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("locked.dxf"));
    const QString text = said(c.typed);
    EXPECT_TRUE(text.contains(QStringLiteral("locked layer"))) << text.toStdString();
    EXPECT_TRUE(m_console->isIdle());
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("edited.dxf", entities));
    EXPECT_EQ(linesOn(entities, "Locked"), std::vector<Segment>{kLockedLine}) << text.toStdString();
    EXPECT_EQ(linesOn(entities, "Open"), c.openAfter) << text.toStdString();
    // The locked polyline and circle as they were; what else is on Open.
    QStringList locked, open;
    for (const QJsonValue& v : entities)
    {
      const QJsonObject e = v.toObject();
      const QString type = e.value(QStringLiteral("type")).toString();
      if (type == QLatin1String("LINE"))
        continue;
      (e.value(QStringLiteral("layer")).toString() == QLatin1String("Locked") ? locked : open) << type;
    }
    EXPECT_EQ(locked, (QStringList{QStringLiteral("LWPOLYLINE"), QStringLiteral("CIRCLE")})) << text.toStdString();
    open.sort();
    EXPECT_EQ(open, c.openOthers);
    for (const QJsonValue& v : entities)
    {
      const QJsonObject e = v.toObject();
      if (e.value(QStringLiteral("type")).toString() != QLatin1String("LWPOLYLINE") ||
          e.value(QStringLiteral("layer")).toString() != QLatin1String("Locked"))
        continue;
      EXPECT_EQ(e.value(QStringLiteral("points")).toArray().size(), 4);
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// Select all takes what is shown: erasing it leaves the lines of the frozen
// and the off layer, and the locked one.
TEST_F(DraftUserTest, SelectAllThenEraseLeavesFrozenOffAndLockedLayers)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("layers.dxf"));
  const QString text = said({QStringLiteral("select_all"), QStringLiteral("erase")});
  EXPECT_TRUE(text.contains(QStringLiteral("1 object(s) erased."))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1 object(s) on a locked layer"))) << text.toStdString();
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("erased.dxf", entities));
  EXPECT_EQ(layersOf(entities), (QStringList{QStringLiteral("Locked"), QStringLiteral("Frozen"), QStringLiteral("Off"),
                                              QStringLiteral("Frozen"), QStringLiteral("Off")}));
}

// ALL, a window and a crossing window at a selection prompt take what is
// shown: the lines and polylines of the frozen and the off layer stay where
// they were, a pick there takes nothing, the locked one is said and left;
// copies and what an edit makes land on the source's layer.
TEST_F(DraftUserTest, SelectionKeywordsTakeNothingOfFrozenOrOffLayers)
{
  const struct
  {
    const char* name;
    QStringList typed;
    std::vector<Segment> openAfter;
    QStringList openOthers = {};  // what else is on a shown free layer, as "class layer", sorted
    bool lockedSaid = true;
  } cases[] = {
      {"erase ALL", {"erase", "ALL", ""}, {}},
      {"erase window", {"erase", "W", "-1,-1", "11,16", ""}, {}},
      {"erase crossing", {"erase", "C", "5,-1", "6,16", ""}, {}},
      {"move ALL", {"move", "ALL", "", "0,0", "5,5"}, {{{5, 5}, {15, 5}}}},
      {"move window", {"move", "WINDOW", "-1,-1", "11,16", "", "0,0", "5,5"}, {{{5, 5}, {15, 5}}}},
      {"rotate ALL", {"rotate", "ALL", "", "0,0", "1,0", "0,1"}, {{{0, 0}, {0, 10}}}},
      {"scale crossing", {"scale", "C", "5,-1", "6,16", "", "0,0", "2"}, {{{0, 0}, {20, 0}}}},
      {"copy window", {"copy", "W", "-1,-1", "11,16", "", "0,0", "0,20"}, {{{0, 0}, {10, 0}}, {{0, 20}, {10, 20}}}},
      {"copy crossing", {"copy", "C", "5,-1", "6,16", "", "0,0", "0,20"}, {{{0, 0}, {10, 0}}, {{0, 20}, {10, 20}}}},
      {"explode ALL", {"explode", "ALL", ""}, {{{0, 0}, {10, 0}}}},
      {"explode crossing", {"explode", "C", "19,9", "25,19", ""}, {{{0, 0}, {10, 0}}}, {}, false},
      {"select_all block", {"select_all", "block", "B1", "0,0"}, {}, {"OdDbBlockReference 0"}},
      // A pick on a hidden polyline is refused; the open line picked then
      // becomes the curve.
      {"approxspline picks",
       {"approxspline", "0.5", "24,11.5", "approxspline", "0.5", "24,16.5", "approxspline", "0.5", "5,0"},
       {}, {"OdDbSpline Open"}, false},
      {"projecttoxy picks", {"projecttoxy", "24,11.5", "projecttoxy", "24,16.5", "projecttoxy", "5,0"}, {},
       {"kvnDbXSpline Open"}, false},
  };
  const std::vector<double> frozenCorners = {20, 10, 24, 10, 24, 13, 20, 13}, offCorners = {20, 15, 24, 15, 24, 18, 20, 18};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("layers.dxf"));
    const QString text = said(c.typed);
    if (QString(c.name).startsWith(QLatin1String("erase")))
    {
      EXPECT_TRUE(text.contains(QStringLiteral("1 object(s) erased."))) << text.toStdString();
    }
    EXPECT_EQ(text.contains(QStringLiteral("1 object(s) on a locked layer")), c.lockedSaid) << text.toStdString();
    EXPECT_TRUE(m_console->isIdle());
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("taken.dxf", entities));
    EXPECT_EQ(linesOn(entities, "Open"), c.openAfter) << text.toStdString();
    EXPECT_EQ(linesOn(entities, "Locked"), std::vector<Segment>{kLockedLine});
    EXPECT_EQ(linesOn(entities, "Frozen"), (std::vector<Segment>{{{0, 10}, {10, 10}}})) << text.toStdString();
    EXPECT_EQ(linesOn(entities, "Off"), (std::vector<Segment>{{{0, 15}, {10, 15}}})) << text.toStdString();
    // What else is shown and free, from the drawing (ezdxf reads no layer
    // of a class of ours); the hidden polylines whole where they were.
    QStringList open;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
    {
      const OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
      const QString layer = e.isNull() ? QString() : e->layer().toQString();
      if (!e.isNull() && !OdDbLine::cast(e).get() && !QStringList{"Locked", "Frozen", "Off"}.contains(layer))
        open << e->isA()->name().toQString() + QLatin1Char(' ') + layer;
    }
    std::vector<std::vector<double>> hidden;
    for (const QJsonValue& v : entities)
    {
      const QJsonObject e = v.toObject();
      if (e.value(QStringLiteral("type")).toString() != QLatin1String("LWPOLYLINE"))
        continue;
      std::vector<double> corners;
      for (const QJsonValue& p : e.value(QStringLiteral("points")).toArray())
        corners.insert(corners.end(), {p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()});
      hidden.push_back(corners);
    }
    open.sort();
    EXPECT_EQ(open, c.openOthers) << text.toStdString();
    EXPECT_EQ(hidden, (std::vector<std::vector<double>>{frozenCorners, offCorners})) << text.toStdString();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// Dimensions on a frozen or an off layer are not taken by a pick, ALL, a
// window or a crossing window, though their points lie on Defpoints, which
// is shown: every edit and dimension tool leaves them as they were.
TEST_F(DraftUserTest, DimensionsOnHiddenLayersAreTakenByNoSelection)
{
  const struct
  {
    const char* name;
    QStringList typed;
  } cases[] = {
      {"erase pick", {"erase", "2.5,3", "8.5,13", ""}},
      {"erase crossing", {"erase", "C", "-1,-1", "13,16", ""}},
      {"erase window", {"erase", "W", "-1,-1", "13,16", ""}},
      {"erase ALL", {"erase", "ALL", ""}},
      {"move crossing", {"move", "C", "-1,-1", "13,16", "", "0,0", "5,5"}},
      {"dimension_join ALL", {"dimension_join", "ALL", ""}},
      {"dimension_break window", {"dimension_break", "W", "-1,-1", "13,16"}},
  };
  const std::vector<std::vector<double>> expected = {{0, 0, 5, 0}, {5, 0, 12, 0}, {0, 10, 5, 10}, {5, 10, 12, 10}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("hiddendims.dxf"));
    const QString text = said(c.typed);
    std::vector<std::vector<double>> left;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
      if (OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::cast(id.openObject()); !dim.isNull())
        left.push_back({dim->xLine1Point().x, dim->xLine1Point().y, dim->xLine2Point().x, dim->xLine2Point().y});
    EXPECT_EQ(left, expected) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("erased.")) && !QString(c.name).endsWith(QLatin1String("ALL")))
        << text.toStdString();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// A mirrored text with MIRRTEXT 1 is the mirror image (backward, the
// baseline reversed: read back it shows as the image); with MIRRTEXT 0 it
// reads left to right at its mirrored place. A paragraph text always reads.
TEST_F(DraftUserTest, MirroredTextsAreImagesOnlyWithMirrtext)
{
  const struct
  {
    bool mirrtext;
    const char* pick;
    const char* lineFrom;
    const char* lineTo;
    const char* type;
    std::vector<double> at;  // the alignment point of a TEXT, the insertion of an MTEXT
    double rotation;
    int generation;
  } cases[] = {
      {true, "2,3", "5,0", "5,10", "TEXT", {8, 3}, 0, 2},
      {true, "2,8", "5,0", "5,10", "TEXT", {8, 8}, 330, 2},
      {true, "2,3", "0,0", "10,0", "TEXT", {2, -3}, 180, 2},
      {false, "2,3", "5,0", "5,10", "TEXT", {8, 3}, 0, 0},
      {false, "2,8", "5,0", "5,10", "TEXT", {8, 8}, 330, 0},
      {false, "2,3", "0,0", "10,0", "TEXT", {2, -3}, 0, 0},
      {true, "2,13", "5,0", "5,10", "MTEXT", {8, 13}, 0, 0},
      {false, "2,13", "5,0", "5,10", "MTEXT", {8, 13}, 0, 0},
      {true, "2,13", "0,0", "10,0", "MTEXT", {2, -13}, 0, 0},
  };
  MirrorOptions options;
  options.doDeleteOriginal = true;
  options.doMirrorBy = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.pick) + " about " + c.lineFrom + " " + c.lineTo + (c.mirrtext ? " MIRRTEXT 1" : ""));
    ASSERT_NO_FATAL_FAILURE(openFixture("texts.dxf"));
    db()->setMIRRTEXT(c.mirrtext);
    options.save(&kvnModifySettings());
    const QString text = said({"mirror", c.pick, "", c.lineFrom, c.lineTo});
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("mirrored.dxf", entities));
    const bool line = c.type == std::string("TEXT");
    const auto anchorOf = [line](const QJsonObject& e) {
      return line ? e.value(QStringLiteral("alignPoint")).toArray()
                  : e.value(QStringLiteral("points")).toArray().at(0).toArray();
    };
    // The one moved off its place.
    std::vector<QJsonObject> moved;
    for (const QJsonObject& e : ofType(entities, c.type))
      if (std::fabs(anchorOf(e).at(0).toDouble() - 2) > 1e-9 || anchorOf(e).at(1).toDouble() < 0)
        moved.push_back(e);
    ASSERT_EQ(moved.size(), 1u) << text.toStdString();
    const QJsonObject& e = moved[0];
    EXPECT_NEAR(anchorOf(e).at(0).toDouble(), c.at[0], 1e-9);
    EXPECT_NEAR(anchorOf(e).at(1).toDouble(), c.at[1], 1e-9);
    // The angle off the one expected, in (-180, 180].
    const double off = std::remainder(e.value(QStringLiteral("rotation")).toDouble() - c.rotation, 360.0);
    EXPECT_NEAR(off, 0.0, 1e-6) << e.value(QStringLiteral("rotation")).toDouble();
    if (line)
    {
      EXPECT_EQ(e.value(QStringLiteral("generation")).toInt(), c.generation);
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
  kvnModifySettings().remove(mirrorKeyRoot().toQString());
}

// Circles and arcs of an opened drawing pick on the curve itself after the
// zoom: a click on the circle at 45 degrees takes it, one on the chord
// inside it takes nothing; the arc picked at 45 degrees is trimmed, and
// erased by a pick on what is left of it, the line below it staying.
TEST_F(DraftUserTest, CurvesOfAnOpenedDrawingPickOnTheCurveAfterAZoom)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("curves.dxf"));
  const QString chord = said({QStringLiteral("erase"), QStringLiteral("5,5"), QString()});
  EXPECT_FALSE(chord.contains(QStringLiteral("erased."))) << chord.toStdString();
  const QString circle = said({QStringLiteral("erase"), QStringLiteral("7.0710678,7.0710678"), QString()});
  EXPECT_TRUE(circle.contains(QStringLiteral("1 object(s) erased."))) << circle.toStdString();
  // Trimmed at its top, picked at 45 degrees: the half towards (20,0) stays.
  said({QStringLiteral("trim"), QStringLiteral("37.0710678,7.0710678"), QStringLiteral("30,10"),
        QStringLiteral("21,4")});
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("trimmed.dxf", entities));
  const std::vector<QJsonObject> arcs = ofType(entities, "ARC");
  ASSERT_EQ(arcs.size(), 1u);
  const QJsonArray angles = arcs[0].value(QStringLiteral("angles")).toArray();
  EXPECT_NEAR(angles.at(0).toDouble(), 90, 1e-6);
  EXPECT_NEAR(angles.at(1).toDouble(), 180, 1e-6);
  const QString arc = said({QStringLiteral("erase"), QStringLiteral("22.9289322,7.0710678"), QString()});
  EXPECT_TRUE(arc.contains(QStringLiteral("1 object(s) erased."))) << arc.toStdString();
  ASSERT_NO_FATAL_FAILURE(saved("picked.dxf", entities));
  ASSERT_EQ(entities.size(), 1);
  EXPECT_EQ(entities.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("LINE"));
}

// Before any zoom, in a view far out (as a file may give it: the texts
// within one pixel), a typed point picks the entity nearest it.
TEST_F(DraftUserTest, APickBeforeAnyZoomTakesTheEntityNearestThePoint)
{
  const struct
  {
    const char* pick;
    const char* gone;  // the text erased
  } cases[] = {{"2,3", "AB"}, {"2,8", "CD"}, {"2,13", "EF"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.pick);
    ASSERT_NO_FATAL_FAILURE(openFixture("texts.dxf", false));
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 100000, 100000, 50.0, false);
    const QString text = said({"erase", c.pick, ""});
    EXPECT_TRUE(text.contains(QStringLiteral("1 object(s) erased."))) << text.toStdString();
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("picked.dxf", entities));
    QStringList left;
    for (const QJsonValue& v : entities)
      left << v.toObject().value(QStringLiteral("text")).toString();
    left.sort();
    QStringList expected{QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EF")};
    expected.removeOne(QString::fromLatin1(c.gone));
    EXPECT_EQ(left, expected) << text.toStdString();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// Before any zoom, in a view far out (the window within a pixel or two), a
// stretch window takes exactly the points inside it: the open line's end
// moves, the locked line beside it is neither taken nor said.
TEST_F(DraftUserTest, AStretchWindowBeforeAnyZoomTakesThePointsInsideIt)
{
  const struct
  {
    const char* name;
    QStringList typed;
  } cases[] = {
      {"Stretch", {"Stretch", "9,-1", "11,1", "0,0", "2,0", "Exit"}},
      {"StretchVec", {"StretchVec", "0,0", "2,0", "9,-1", "11,1", "Exit"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("locked.dxf", false));
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 100000, 100000, 50.0, false);
    const QString text = said(c.typed);
    EXPECT_FALSE(text.contains(QStringLiteral("locked layer"))) << text.toStdString();
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("stretched.dxf", entities));
    EXPECT_EQ(linesOn(entities, "Open"), (std::vector<Segment>{{{0, 0}, {12, 0}}})) << text.toStdString();
    EXPECT_EQ(linesOn(entities, "Locked"), std::vector<Segment>{kLockedLine});
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// The arc segment of an opened drawing's polyline picks on its curve after
// the zoom, not on the chords of the far view it was first drawn in: a
// click on the chord inside takes nothing, one on the curve the polyline.
TEST_F(DraftUserTest, APolylinesArcPicksOnTheCurveAfterAZoom)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("plarcs.dxf"));
  const QString chord = said({QStringLiteral("erase"), QStringLiteral("5,5"), QString()});
  EXPECT_FALSE(chord.contains(QStringLiteral("erased."))) << chord.toStdString();
  const QString curve = said({QStringLiteral("erase"), QStringLiteral("-7.0710678,7.0710678"), QString()});
  EXPECT_TRUE(curve.contains(QStringLiteral("1 object(s) erased."))) << curve.toStdString();
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("picked.dxf", entities));
  ASSERT_EQ(entities.size(), 1);
  EXPECT_EQ(entities.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("LINE"));
}

// A fillet or chamfer that would take a line past its far end is refused
// with a message, as are parallel lines; the lines stay as they were.
TEST_F(DraftUserTest, FilletAndChamferLargerThanTheLinesAreRefused)
{
  const struct
  {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> options;
    QStringList typed;
    const char* message;
  } cases[] = {
      {"fillet radius 20", {{"fillet/radius", 20.0}}, {"fillet", "5,0", "0,5"}, "radius is too large"},
      {"chamfer 12 and 3",
       {{"chamfer/option", 2}, {"chamfer/lengths.first", 12.0}, {"chamfer/lengths.second", 3.0}},
       {"chamfer", "5,0", "0,5"},
       "chamfer is too large"},
      {"parallel fillet", {{"fillet/radius", 1.0}}, {"fillet", "5,0", "5,3"}, "parallel"},
      {"parallel chamfer", {{"chamfer/option", 1}}, {"chamfer", "5,0", "5,3"}, "parallel"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
    addLine({0, 3, 0}, {10, 3, 0});
    setModifyOptions(c.options);
    const QString text = said(c.typed);
    EXPECT_TRUE(text.contains(QLatin1String(c.message))) << text.toStdString();
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("refused.dxf", entities));
    EXPECT_EQ(linesOn(entities, "0"), (std::vector<Segment>{{{0, 0}, {10, 0}}, {{0, 0}, {0, 10}}, {{0, 3}, {10, 3}}}));
    EXPECT_EQ(entities.size(), 3) << "nothing added";
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
    kvnClearModifySettings();
  }
  // One that fits: radius 5 on the same lines.
  ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
  kvnModifySettings().setValue(fillet::settingsPrefix() + QStringLiteral("radius"), 5.0);
  said({QStringLiteral("fillet"), QStringLiteral("5,0"), QStringLiteral("0,5")});
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("rounded.dxf", entities));
  EXPECT_EQ(linesOn(entities, "0"), (std::vector<Segment>{{{5, 0}, {10, 0}}, {{0, 5}, {0, 10}}}));
  const std::vector<QJsonObject> arcs = ofType(entities, "ARC");
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].value(QStringLiteral("radius")).toDouble(), 5.0, 1e-9);
  // The centre in world coordinates (the file holds it in the arc's own).
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
  for (const OdDbObjectId& id : space->entityIds())
  {
    if (OdDbArcPtr arc = OdDbArc::cast(id.openObject()); !arc.isNull())
    {
      EXPECT_TRUE(arc->center().isEqualTo({5, 5, 0}, OdGeTol(1e-9)));
    }
  }
}

// Chamfer and fillet cut each line on the arm picked, crossing lines too,
// and a line they take whole goes.
TEST_F(DraftUserTest, ChamferAndFilletKeepThePickedArms)
{
  const QStringList crossing = {"erase", "ALL", "", "line", "-10,0", "10,0", "", "line", "0,-10", "0,10", ""};
  const QStringList shortArms = {"erase", "ALL", "", "line", "-3,0", "10,0", "", "line", "0,-3", "0,10", ""};
  const struct
  {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> options;
    QStringList drawn;  // on corner.dxf, before the picks
    QStringList picks;
    std::vector<Segment> lines;
    std::vector<double> arc;  // centre and radius
  } cases[] = {
      {"chamfer 2 and 2 across",
       {{"chamfer/option", 2}, {"chamfer/lengths.first", 2.0}, {"chamfer/lengths.second", 2.0}},
       crossing,
       {"chamfer", "5,0", "0,-5"},
       {{{2, 0}, {10, 0}}, {{0, -10}, {0, -2}}, {{2, 0}, {0, -2}}},
       {}},
      {"chamfer 1 and 1 on the short arms",
       {{"chamfer/option", 2}, {"chamfer/lengths.first", 1.0}, {"chamfer/lengths.second", 1.0}},
       shortArms,
       {"chamfer", "-2,0", "0,-2"},
       {{{-3, 0}, {-1, 0}}, {{0, -3}, {0, -1}}, {{-1, 0}, {0, -1}}},
       {}},
      {"chamfer of length 2 sqrt 2 across",
       {{"chamfer/option", 1}, {"chamfer/length", 2.0 * std::sqrt(2.0)}},
       crossing,
       {"chamfer", "5,0", "0,-5"},
       {{{2, 0}, {10, 0}}, {{0, -10}, {0, -2}}, {{2, 0}, {0, -2}}},
       {}},
      {"fillet 2 across", {{"fillet/radius", 2.0}}, crossing, {"fillet", "5,0", "0,-5"},
       {{{2, 0}, {10, 0}}, {{0, -10}, {0, -2}}}, {2, -2, 2}},
      {"fillet as long as the lines", {{"fillet/radius", 10.0}}, {}, {"fillet", "5,0", "0,5"}, {}, {10, 10, 10}},
      {"chamfer as long as the lines",
       {{"chamfer/option", 2}, {"chamfer/lengths.first", 10.0}, {"chamfer/lengths.second", 10.0}},
       {},
       {"chamfer", "5,0", "0,5"},
       {{{10, 0}, {0, 10}}},
       {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
    said(c.drawn);
    setModifyOptions(c.options);
    const QString text = said(c.picks);
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("cut.dxf", entities));
    const std::vector<Segment> lines = linesOn(entities, "0");
    ASSERT_EQ(lines.size(), c.lines.size()) << text.toStdString();
    for (size_t i = 0; i < lines.size(); ++i)
      for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
          EXPECT_NEAR(lines[i][k][j], c.lines[i][k][j], 1e-9) << "line " << i;
    const std::vector<QJsonObject> arcs = ofType(entities, "ARC");
    ASSERT_EQ(arcs.size(), c.arc.empty() ? 0u : 1u);
    if (!c.arc.empty())
    {
      EXPECT_NEAR(arcs[0].value(QStringLiteral("radius")).toDouble(), c.arc[2], 1e-9);
      OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
      for (const OdDbObjectId& id : space->entityIds())
        if (OdDbArcPtr arc = OdDbArc::cast(id.openObject()); !arc.isNull())
        {
          EXPECT_TRUE(arc->center().isEqualTo({c.arc[0], c.arc[1], 0}, OdGeTol(1e-9)));
        }
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
    kvnClearModifySettings();
  }
}

// An associative hatch follows its boundary through a scale as through a
// move: the scaled circle is the same one. (Dimensions:
// kvnDimensionLinearCommandTests.)
TEST_F(DraftUserTest, AnAssociativeHatchFollowsAScaleAndAMove)
{
  // On locked.dxf: a circle of radius 3 at (15,5), hatched.
  const QStringList hatched = {"circle", "15,5", "3", "hatch", "18,5", "", ""};
  const struct
  {
    const char* name;
    QStringList edit;
    std::vector<double> centre;
    double radius;
  } cases[] = {
      {"scaled", {"scale", "", "15,5", "2"}, {15, 5}, 6},
      {"scaled about the origin", {"scale", "", "0,0", "0.5"}, {7.5, 2.5}, 1.5},
      {"moved", {"move", "", "0,0", "5,0"}, {20, 5}, 3},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFixture("locked.dxf"));
    QString text = said(hatched);
    // The circle drawn, named at the selection prompt (a pick there takes
    // what covers it: the hatch, the automatic help circle of the hover).
    QStringList edit = c.edit;
    {
      OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
      for (const OdDbObjectId& id : space->entityIds())
        if (OdDbCirclePtr circle = OdDbCircle::cast(id.openObject());
            circle.get() && circle->isA() == OdDbCircle::desc() && circle->center().isEqualTo({15, 5, 0}))
        {
          edit.insert(1, handle(id));
          break;
        }
    }
    ASSERT_EQ(edit.size(), c.edit.size() + 1) << text.toStdString();
    text += QLatin1Char('|') + said(edit);
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("followed.dxf", entities));
    const std::vector<QJsonObject> hatches = ofType(entities, "HATCH");
    ASSERT_EQ(hatches.size(), 1u) << text.toStdString();
    // The boundary as two half circles (bulge 1) across the circle.
    const QJsonArray loop = hatches[0].value(QStringLiteral("boundaries")).toArray().at(0).toArray();
    ASSERT_EQ(loop.size(), 2) << text.toStdString();
    const QJsonArray a = loop.at(0).toArray(), b = loop.at(1).toArray();
    EXPECT_NEAR(std::hypot(a.at(0).toDouble() - b.at(0).toDouble(), a.at(1).toDouble() - b.at(1).toDouble()),
                2 * c.radius, 1e-9)
        << text.toStdString();
    EXPECT_NEAR((a.at(0).toDouble() + b.at(0).toDouble()) / 2, c.centre[0], 1e-9);
    EXPECT_NEAR((a.at(1).toDouble() + b.at(1).toDouble()) / 2, c.centre[1], 1e-9);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// A spline ended with Enter is kept, as one ended with Finish.
TEST_F(DraftUserTest, ASplineEndedWithEnterIsKept)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
  said({QStringLiteral("spline"), QStringLiteral("0,0"), QStringLiteral("10,0"), QStringLiteral("10,10"), QString()});
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("spline.dxf", entities));
  EXPECT_EQ(ofType(entities, "SPLINE").size(), 1u);
}

// A spline by control points has the poles typed and no other: three give
// a quadratic, five a cubic.
TEST_F(DraftUserTest, ASplineByControlPointsHasThePolesTyped)
{
  const std::vector<std::vector<double>> three = {{0, 0}, {5, 5}, {10, 0}},
                                         five = {{0, 0}, {5, 5}, {10, 0}, {15, 5}, {20, 0}};
  const struct
  {
    QStringList typed;
    std::vector<std::vector<double>> poles;
    int degree;
  } cases[] = {
      {{"spline", "0,0", "ControlPoints", "5,5", "10,0", ""}, three, 2},
      {{"spline", "0,0", "ControlPoints", "5,5", "10,0", "15,5", "20,0", ""}, five, 3},
      {{"spline", "0,0", "ControlPoints", "5,5", ""}, {{0, 0}, {5, 5}}, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.typed.join(QLatin1Char(' ')).toStdString());
    ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
    const QString text = said(c.typed);
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("spline.dxf", entities));
    const std::vector<QJsonObject> splines = ofType(entities, "SPLINE");
    ASSERT_EQ(splines.size(), 1u) << text.toStdString();
    const QJsonArray poles = splines[0].value(QStringLiteral("points")).toArray();
    ASSERT_EQ(poles.size(), int(c.poles.size())) << QJsonDocument(poles).toJson().toStdString();
    for (int i = 0; i < poles.size(); ++i)
    {
      EXPECT_NEAR(poles.at(i).toArray().at(0).toDouble(), c.poles[i][0], 1e-9) << i;
      EXPECT_NEAR(poles.at(i).toArray().at(1).toDouble(), c.poles[i][1], 1e-9) << i;
    }
    EXPECT_EQ(splines[0].value(QStringLiteral("degree")).toInt(), c.degree);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// A typed polyline is flat and has no width; Width sets the segments to come.
TEST_F(DraftUserTest, ATypedPolylineIsFlatAndTakesWidthsAsAsked)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
  const QString text = said({QStringLiteral("pline"), QStringLiteral("0,0"), QStringLiteral("20,0"), QStringLiteral("Width"),
                             QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("20,20"), QString()});
  EXPECT_TRUE(text.contains(QStringLiteral("Specify starting width <0>:"))) << text.toStdString();
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("pline.dxf", entities));
  const std::vector<QJsonObject> polylines = ofType(entities, "LWPOLYLINE");
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0].value(QStringLiteral("thickness")).toDouble(), 0.0);
  const QJsonArray widths = polylines[0].value(QStringLiteral("widths")).toArray();
  ASSERT_EQ(widths.size(), 3);
  EXPECT_EQ(widths.at(0).toArray(), (QJsonArray{0.0, 0.0}));
  EXPECT_EQ(widths.at(1).toArray(), (QJsonArray{0.5, 1.0}));
}

// Esc at a width ends the polyline as Esc at a point does: a lone first
// vertex goes, a polyline with a segment stays.
TEST_F(DraftUserTest, EscAtAPolylinesWidthEndsItAsAtAPoint)
{
  const struct
  {
    QStringList typed;
    int vertices;  // 0: no polyline
  } cases[] = {
      {{"pline", "0,0", "Width", "^C"}, 0},
      {{"pline", "0,0", "Width", "0.5", "^C"}, 0},
      {{"pline", "0,0", "20,0", "Width", "^C"}, 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.typed.join(QLatin1Char(' ')).toStdString());
    ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
    const QString text = said(c.typed);
    EXPECT_TRUE(m_console->isIdle()) << text.toStdString();
    QJsonArray entities;
    ASSERT_NO_FATAL_FAILURE(saved("pline.dxf", entities));
    const std::vector<QJsonObject> polylines = ofType(entities, "LWPOLYLINE");
    ASSERT_EQ(polylines.size(), c.vertices ? 1u : 0u) << text.toStdString();
    if (c.vertices)
    {
      EXPECT_EQ(polylines[0].value(QStringLiteral("points")).toArray().size(), c.vertices);
    }
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// Points typed while the UCS is turned are taken in it: absolute from its
// origin, relative and polar along its axes, at a selection prompt too.
// The UCS: origin (10,0), x along world +y, y along world -x.
TEST_F(DraftUserTest, TypedPointsAreTakenInTheCurrentUcs)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
  const QString text = said({"ucs", "Create", "10,0", "@0,1", "@-1,0", "",
                             "line", "0,0", "@5,0", "",
                             "line", "2,3", "@0,2", "",
                             "line", "1,-2", "@4<90", "",
                             // The corner's line along x, picked at UCS (0,5), moved 1 along the UCS y.
                             "move", "0,5", "", "0,0", "@0,1", "",
                             // The first line drawn, picked at UCS (2.5,0), moved to UCS x 3.
                             "move", "2.5,0", "", "0,0", "3,0", ""});
  ASSERT_TRUE(db()->getUCSXDIR().isEqualTo(OdGeVector3d::kYAxis)) << text.toStdString();
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("ucs.dxf", entities));
  std::vector<Segment> lines = linesOn(entities, "0");
  for (Segment& line : lines)
    for (std::vector<double>& p : line)
      for (double& v : p)
        v = std::round(v * 1e9) / 1e9 + 0.0;
  std::sort(lines.begin(), lines.end());
  const std::vector<Segment> expected = {
      {{-1, 0}, {9, 0}}, {{0, 0}, {0, 10}}, {{7, 2}, {5, 2}}, {{10, 3}, {10, 8}}, {{12, 1}, {8, 1}}};
  EXPECT_EQ(lines, expected) << text.toStdString();
}

// The grips as a user drags them in a document view with its grip manager:
// a click on the grip, a click where it goes.
class GripUserTest : public DraftUserTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(DraftUserTest::SetUp());
    m_grips.install();
  }
  void TearDown() override
  {
    m_grips.remove();
    DraftUserTest::TearDown();
  }
  // The drawing over x 0 +- 40, y 0 +- 30 with the entity selected.
  IkvnView* showSelected(const OdDbObjectId& id)
  {
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    EXPECT_TRUE(view && view->widget() && m_grips.host);
    QCoreApplication::processEvents();
    view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 80, 60, 50, false);
    view->refresh(true);
    preselect({id});
    getViewSystem()->updateViews(db());
    return view;
  }
  static QPoint screen(IkvnView* view, const OdGePoint3d& p)
  {
    QPoint at;
    EXPECT_TRUE(view->worldToScreen(p, at));
    return at;
  }
  // A click on the grip at the point, then one at the target (which a
  // stretch the first click started takes; else it is a click of its own).
  static void drag(IkvnView* view, const OdGePoint3d& grip, const OdGePoint3d& target)
  {
    QWidget* widget = view->widget();
    const QPoint to = screen(view, target);
    QTimer::singleShot(0, [widget, to] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, to); });
    const QPoint from = screen(view, grip);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, from);
    QCoreApplication::processEvents();
  }

  kvnGripViewHost m_grips;
};

// The centre grip moves the circle, a quadrant grip sets its radius; the
// file holds the circle as dragged.
TEST_F(GripUserTest, DraggingACirclesCentreAndQuadrantGripsChangesIt)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("curves.dxf"));
  OdDbObjectId circle;
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
      if (!OdDbCircle::cast(id.openObject()).isNull())
        circle = id;
  }
  ASSERT_FALSE(circle.isNull());
  IkvnView* view = showSelected(circle);
  ASSERT_TRUE(view);
  drag(view, {0, 0, 0}, {-20, 10, 0});
  {
    OdDbCirclePtr moved = circle.safeOpenObject();
    EXPECT_NEAR(moved->center().x, -20, 0.2);
    EXPECT_NEAR(moved->center().y, 10, 0.2);
    EXPECT_NEAR(moved->radius(), 10, 1e-9);
  }
  preselect({circle});
  getViewSystem()->updateViews(db());
  const OdGePoint3d centre = OdDbCirclePtr(circle.safeOpenObject())->center();
  drag(view, centre + OdGeVector3d(10, 0, 0), centre + OdGeVector3d(0, 15, 0));
  EXPECT_NEAR(OdDbCirclePtr(circle.safeOpenObject())->radius(), 15, 0.2);
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("dragged.dxf", entities));
  const std::vector<QJsonObject> circles = ofType(entities, "CIRCLE");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0].value(QStringLiteral("radius")).toDouble(), 15, 0.2);
  EXPECT_NEAR(circles[0].value(QStringLiteral("points")).toArray().at(0).toArray().at(0).toDouble(), -20, 0.2);
}

// The circle's centre grip dragged with the circle and its associative
// hatch selected: the circle moves, the hatch with it, once.
TEST_F(GripUserTest, DraggingACirclesCentreMovesItsHatchOnce)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("curves.dxf"));
  OdDbObjectId circle;
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
      if (!OdDbCircle::cast(id.openObject()).isNull())
        circle = id;
  }
  ASSERT_FALSE(circle.isNull());
  OdDbObjectId hatch;
  {
    OdDbHatchPtr h = OdDbHatch::createObject();
    h->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    hatch = append(h);
    h->setAssociative(true);
    h->appendLoop(OdDbHatch::kExternal | OdDbHatch::kOutermost, OdDbObjectIdArray{circle});
  }
  IkvnView* view = showSelected(circle);
  ASSERT_TRUE(view);
  preselect({circle, hatch});
  getViewSystem()->updateViews(db());
  drag(view, {0, 0, 0}, {-20, 10, 0});
  const OdGePoint3d centre = OdDbCirclePtr(circle.safeOpenObject())->center();
  EXPECT_NEAR(centre.x, -20, 0.2);
  EXPECT_NEAR(centre.y, 10, 0.2);
  OdGeExtents3d box;
  ASSERT_EQ(OdDbEntityPtr(hatch.safeOpenObject())->getGeomExtents(box), eOk);
  const OdGePoint3d middle = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
  EXPECT_NEAR(middle.x, centre.x, 1e-6);
  EXPECT_NEAR(middle.y, centre.y, 1e-6);
}

// An undo that takes back a selected line's drawing drops it from the
// selection (which the palette shows) and its grips go; the corner's lines
// picked with it stay selected.
TEST_F(GripUserTest, AnUndoneLineLeavesTheSelectionAndItsGripsGo)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
  said({QStringLiteral("line"), QStringLiteral("20,0"), QStringLiteral("30,0"), QString()});
  const OdDbObjectId drawn = m_console->newestEntity(db());
  OdDbObjectId corner;
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    corner = space->entityIds().front();
  }
  ASSERT_FALSE(drawn.isNull() || corner.isNull() || drawn == corner);
  IkvnView* view = showSelected(drawn);
  ASSERT_TRUE(view);
  preselect({corner, drawn});
  getViewSystem()->updateViews(db());
  QCoreApplication::processEvents();
  const auto gripsAt = [&](const OdGePoint3d& p) {
    OdExGripDataPtrArray grips;
    const QPoint at = screen(view, p);
    m_grips.host->manager()->gripsAtScreenPoint(at.x(), at.y(), grips);
    return grips.size();
  };
  ASSERT_GT(gripsAt({30, 0, 0}), 0u);
  const QString text = said({QStringLiteral("undo")});
  QCoreApplication::processEvents();
  ASSERT_TRUE(drawn.isErased()) << text.toStdString();
  const OdDbSelectionSetPtr selection = m_console->workingSelectionSet(db());
  EXPECT_FALSE(selection->isMember(drawn)) << text.toStdString();
  EXPECT_TRUE(selection->isMember(corner));
  EXPECT_EQ(gripsAt({30, 0, 0}), 0u);
  EXPECT_GT(gripsAt({10, 0, 0}), 0u);
}

// Clicks change no drawing: a pick that selects a line and shows its
// grips, a click beside it, the wheel's zoom and a drag with the middle
// button leave the drawing unchanged, and closing it asks nothing; a line
// drawn then changes it.
TEST_F(GripUserTest, ClicksZoomsAndPansLeaveTheDrawingUnchanged)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("corner.dxf"));
  IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
  ASSERT_TRUE(view && view->widget() && m_grips.host);
  QCoreApplication::processEvents();
  view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 80, 60, 50, false);
  view->refresh(true);
  QWidget* widget = view->widget();
  const QPoint onLine = screen(view, {5, 0, 0});
  const QPoint end = screen(view, {10, 0, 0});
  const auto hover = [widget](const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QCoreApplication::processEvents();
  };
  hover(onLine + QPoint(0, 20));
  hover(onLine);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, onLine);
  QCoreApplication::processEvents();
  // Over the grip and off it again.
  hover(end + QPoint(0, 30));
  hover(end);
  hover(end + QPoint(0, 30));
  OdExGripDataPtrArray grips;
  m_grips.host->manager()->gripsAtScreenPoint(end.x(), end.y(), grips);
  EXPECT_GT(grips.size(), 0u) << "the pick selects the line";
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, screen(view, {-30, 20, 0}));
  QWheelEvent wheel(QPointF(onLine), QPointF(widget->mapToGlobal(onLine)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  const double width = view->fieldWidth();
  QApplication::sendEvent(widget, &wheel);
  EXPECT_LT(view->fieldWidth(), width) << "the wheel zooms in";
  const OdGePoint3d target = view->target();
  QTest::mousePress(widget, Qt::MiddleButton, Qt::NoModifier, onLine);
  QMouseEvent move(QEvent::MouseMove, QPointF(onLine + QPoint(40, 25)), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QTest::mouseRelease(widget, Qt::MiddleButton, Qt::NoModifier, onLine + QPoint(40, 25));
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->target().isEqualTo(target)) << "the drag pans";
  EXPECT_FALSE(m_console->isDatabaseModified(db()));
  said({QStringLiteral("line"), QStringLiteral("20,0"), QStringLiteral("30,0"), QString()});
  EXPECT_TRUE(m_console->isDatabaseModified(db()));
}

// A line on a locked layer shows no grips: a drag from its end leaves it
// (and the open line's end, dragged the same way, moves).
TEST_F(GripUserTest, ALineOnALockedLayerIsNotDraggedByItsGrips)
{
  ASSERT_NO_FATAL_FAILURE(openFixture("layers.dxf"));
  OdDbObjectId locked, open;
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
    {
      OdDbEntityPtr entity = id.safeOpenObject();
      if (entity->layer() == OD_T("Locked"))
        locked = id;
      else if (entity->layer() == OD_T("Open"))
        open = id;
    }
  }
  ASSERT_FALSE(locked.isNull() || open.isNull());
  IkvnView* view = showSelected(locked);
  ASSERT_TRUE(view);
  drag(view, {10, 5, 0}, {20, 25, 0});
  preselect({open});
  getViewSystem()->updateViews(db());
  drag(view, {10, 0, 0}, {20, -10, 0});
  QJsonArray entities;
  ASSERT_NO_FATAL_FAILURE(saved("grips.dxf", entities));
  EXPECT_EQ(linesOn(entities, "Locked"), std::vector<Segment>{kLockedLine});
  const std::vector<Segment> moved = linesOn(entities, "Open");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_NEAR(moved[0][1][0], 20, 0.2);
  EXPECT_NEAR(moved[0][1][1], -10, 0.2);
}

} // namespace
