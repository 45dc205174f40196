// Prompts answered from scripts: points, keywords, cancel, empty input,
// selections, and the trackers' lifecycle.
#include "ExDbUserIO.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdEdKeywordList.h"
#include "OdEdPointTrackerWithSnapInfo.h"
#include "OdEdTestSupport.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Three keywords: the local names before "_" pair by position with the global ones after it. "K"
// and "C" each begin two of them, "E" begins both names of the same one.
const OdChar* const kKeywords = OD_T("Kopieren Kreis Ende _ Copy Circle Exit");

// Compares with a tolerance because polar input goes through sine and cosine.
void expectPoint(const OdGePoint3d& p, double x, double y, double z)
{
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// Writes every call into a log.
class LogPointTracker : public OdEdPointDefTracker
{
public:
  // The test has to set this before the prompt starts, as the calls below write to it unchecked.
  std::vector<std::string>* log = nullptr;
  // Differs from the origin, so a prompt that took its base from elsewhere would show.
  OdGePoint3d base{5, 5, 0};

  int addDrawables(OdGsView*) override
  {
    log->push_back("add");
    return 1;
  }
  void removeDrawables(OdGsView*) override { log->push_back("remove"); }
  void setValue(const OdGePoint3d& p) override
  {
    OdString s;
    // %g drops trailing zeros, so the point (1, 1) reads "set 1,1".
    s.format(OD_T("set %g,%g"), p.x, p.y);
    log->push_back(s.toUtf8());
  }
  OdGePoint3d basePoint() const override { return base; }
};

TEST(OdEdKeywordListTest, Matching)
{
  const OdEdKeywordList list(kKeywords);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.localKeyword(1), OdString(OD_T("Kreis")));
  EXPECT_EQ(list.globalKeyword(1), OdString(OD_T("Circle")));
  // "kr" is a prefix of Kreis alone, while "K" also fits Kopieren. "e" fits both Ende and Exit,
  // but they are names of one keyword, so it is still unique. "_Kreis" fails because "_" allows
  // global names only, and "Kreise" because an answer longer than the keyword is no prefix of it.
  struct Case
  {
    const OdChar* answer;
    OdEdKeywordList::Match match;
    int index;
  } cases[] = {
    {OD_T("Kreis"), OdEdKeywordList::kUnique, 1},     {OD_T("circle"), OdEdKeywordList::kUnique, 1},
    {OD_T("_CIRCLE"), OdEdKeywordList::kUnique, 1},   {OD_T("kr"), OdEdKeywordList::kUnique, 1},
    {OD_T("_ci"), OdEdKeywordList::kUnique, 1},       {OD_T("K"), OdEdKeywordList::kAmbiguous, -1},
    {OD_T("c"), OdEdKeywordList::kAmbiguous, -1},     {OD_T("e"), OdEdKeywordList::kUnique, 2},
    {OD_T("_Kreis"), OdEdKeywordList::kNone, -1},     {OD_T("Kreise"), OdEdKeywordList::kNone, -1},
    {OD_T(""), OdEdKeywordList::kNone, -1},           {OD_T("_"), OdEdKeywordList::kNone, -1},
  };
  for (const Case& c : cases)
  {
    // Starts at a value that is no result, so the test sees that match sets the index to -1 when
    // it finds nothing or too much.
    int index = -7;
    EXPECT_EQ(list.match(c.answer, index), c.match) << c.answer;
    EXPECT_EQ(index, c.index) << c.answer;
  }
  // Without "_" the keywords are their own global names.
  const OdEdKeywordList plain(OD_T("Yes No "));
  int index = -1;
  EXPECT_EQ(plain.match(OD_T("_no"), index), OdEdKeywordList::kUnique);
  EXPECT_EQ(index, 1);
}

TEST(OdEdParseTest, Points)
{
  // Three different coordinates show which of them a relative answer keeps: "@1,-1" gives (11, 19,
  // 30), with z from the last point, while "1,2" gets z 0. "10<90" is measured from the origin and
  // gives (0, 10, 0), "@2<180" from the last point and gives (8, 20, 30).
  const OdGePoint3d last(10, 20, 30);
  struct Case
  {
    const OdChar* text;
    bool ok;
    double x, y, z;
  } cases[] = {
    {OD_T("1,2"), true, 1, 2, 0},          {OD_T(" 1 , 2 ,3 "), true, 1, 2, 3},
    {OD_T("-1.5e1,0,2"), true, -15, 0, 2}, {OD_T("@"), true, 10, 20, 30},
    {OD_T("@1,-1"), true, 11, 19, 30},     {OD_T("@1,1,1"), true, 11, 21, 31},
    {OD_T("10<90"), true, 0, 10, 0},       {OD_T("@2<180"), true, 8, 20, 30},
    {OD_T("1"), false, 0, 0, 0},           {OD_T("1,2,3,4"), false, 0, 0, 0},
    {OD_T("a,b"), false, 0, 0, 0},         {OD_T("1,,2"), false, 0, 0, 0},
    {OD_T("1,2x"), false, 0, 0, 0},        {OD_T("<5"), false, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    // Begins far from all the expected points, so a parser that reports success without writing
    // its result fails.
    OdGePoint3d p(-99, -99, -99);
    ASSERT_EQ(ExDbUserIO::parsePoint(c.text, last, p), c.ok) << c.text;
    if (c.ok)
    {
      // expectPoint reports its own lines, which are the same for each case, so the trace adds the
      // text that was parsed.
      SCOPED_TRACE(OdString(c.text).toUtf8());
      expectPoint(p, c.x, c.y, c.z);
    }
  }
}

class OdEdUserIOTest : public OdEdTest
{
};

TEST_F(OdEdUserIOTest, PointsAbsoluteRelativeAndPicked)
{
  // "@5,1" adds to (12, 3, 0) and gives (17, 4, 0). "!" marks a pick, which moves the last point
  // just as typed input does: the final answer counts from (1, 1, 1) and gives (1, 1, 2).
  ExDbCommandContextPtr pCtx = context({OD_T("12,3,0"), OD_T("@5,1"), OD_T("!1,1,1"), OD_T("@0,0,1")});
  OdDbUserIO* pIO = io(pCtx);
  expectPoint(pIO->getPoint(OD_T("First:")), 12, 3, 0);
  expectPoint(pIO->getPoint(OD_T("Next:")), 17, 4, 0);
  expectPoint(pIO->getPoint(OD_T("Next:")), 1, 1, 1);
  expectPoint(pIO->getPoint(OD_T("Next:")), 1, 1, 2);
  expectPoint(pIO->getLastPoint(), 1, 1, 2);
  EXPECT_EQ(m_pSource->remaining(), 0u);
}

TEST_F(OdEdUserIOTest, KeywordEndsPromptWithItsGlobalName)
{
  // Whichever way the keyword is typed, local, global or shortened, the exception carries its
  // index and global name, so a command needs to compare with one spelling.
  struct Case
  {
    const OdChar* answer;
    int index;
    const OdChar* global;
  } cases[] = {{OD_T("Ende"), 2, OD_T("Exit")}, {OD_T("exit"), 2, OD_T("Exit")}, {OD_T("_Copy"), 0, OD_T("Copy")},
               {OD_T("kr"), 1, OD_T("Circle")}, {OD_T("E"), 2, OD_T("Exit")}};
  for (const Case& c : cases)
  {
    ExDbCommandContextPtr pCtx = context({c.answer});
    try
    {
      io(pCtx)->getPoint(OD_T("Point:"), 0, nullptr, kKeywords);
      ADD_FAILURE() << "no keyword for " << c.answer;
    }
    catch (const OdEdKeyword& kw)
    {
      EXPECT_EQ(kw.keywordIndex(), c.index) << c.answer;
      EXPECT_EQ(kw.keyword(), OdString(c.global)) << c.answer;
    }
  }
}

TEST_F(OdEdUserIOTest, AmbiguousOrUnknownTextAsksAgainOrIsOtherInput)
{
  // Without kInpThrowOther: an error line and the prompt asks again.
  ExDbCommandContextPtr pCtx = context({OD_T("K"), OD_T("_Kreis"), OD_T("4,5")});
  expectPoint(io(pCtx)->getPoint(OD_T("Point:"), 0, nullptr, kKeywords), 4, 5, 0);
  // "K" and "_Kreis" are each refused with an error line, and the third prompt takes "4,5": two
  // errors, three prompts.
  ASSERT_EQ(m_pSource->errors().size(), 2u);
  EXPECT_EQ(m_pSource->errors()[0], OdString(OD_T("Ambiguous keyword: K")));
  EXPECT_EQ(m_pSource->prompts().size(), 3u);

  // With it: OdEdOtherInput carries the text.
  for (const OdChar* text : {OD_T("K"), OD_T("DeleteAll")})
  {
    pCtx = context({text});
    try
    {
      // The cast is needed because the constant is too large for a signed int, the type of the
      // options.
      io(pCtx)->getPoint(OD_T("Point:"), static_cast<int>(0xC0000000), nullptr, kKeywords);
      ADD_FAILURE() << "no other input for " << text;
    }
    catch (const OdEdOtherInput& other)
    {
      EXPECT_EQ(other.string(), OdString(text));
    }
  }
}

TEST_F(OdEdUserIOTest, CancelAndEmptyInput)
{
  const OdGePoint3d def(7, 8, 9);
  // Answers go to the calls below strictly in order: one cancel, nine empty ones, then "abc". A
  // call added in between needs its own answer here, or the later ones shift.
  ExDbCommandContextPtr pCtx = context({OD_T("^C"), OD_T(""), OD_T(""), OD_T(""), OD_T(""), OD_T(""), OD_T(""),
                                        OD_T(""), OD_T(""), OD_T(""), OD_T("abc")});
  OdDbUserIO* pIO = io(pCtx);
  EXPECT_THROW(pIO->getPoint(OD_T("P:")), OdEdCancel);
  EXPECT_THROW(pIO->getPoint(OD_T("P:")), OdEdEmptyInput);
  expectPoint(pIO->getPoint(OD_T("P:"), 0, &def), 7, 8, 9);
  // The flag wins over the default: the same empty answer that gave (7, 8, 9) above now throws.
  EXPECT_THROW(pIO->getPoint(OD_T("P:"), static_cast<int>(OdEd::kInpThrowEmpty), &def), OdEdEmptyInput);
  EXPECT_EQ(pIO->getInt(OD_T("N:"), 0, 50), 50);
  // The default is an index into the list, and -1 says there is none, so the next call throws on
  // the same answer.
  EXPECT_EQ(pIO->getKeyword(OD_T("K:"), OD_T("Yes No"), 1), 1);
  EXPECT_THROW(pIO->getKeyword(OD_T("K:"), OD_T("Yes No"), -1), OdEdEmptyInput);
  // An empty string is a valid answer here, so no default has to be given and nothing is thrown
  // without the flag.
  EXPECT_EQ(pIO->getString(OD_T("S:")), OdString());
  EXPECT_THROW(pIO->getString(OD_T("S:"), static_cast<int>(OdEd::kInpThrowEmpty)), OdEdEmptyInput);
  // kGstNoEmpty refuses the empty answer and asks again.
  EXPECT_EQ(pIO->getString(OD_T("S:"), OdEd::kGstNoEmpty), OdString(OD_T("abc")));
  EXPECT_EQ(m_pSource->errors().size(), 1u);
  // A used-up script cancels.
  EXPECT_THROW(pIO->getReal(OD_T("R:")), OdEdCancel);
  EXPECT_TRUE(m_pSource->ranOut());
}

TEST_F(OdEdUserIOTest, NumbersDistancesAnglesKeywordsColours)
{
  // Some prompts use two answers because the first is refused: "x" before 42, "-1" before 12.5 and
  // "BezierCorners" before "sp".
  ExDbCommandContextPtr pCtx =
    context({OD_T("x"), OD_T("42"), OD_T("2.5"), OD_T("3,4"), OD_T("-1"), OD_T("12.5"), OD_T("90"), OD_T("@0,-1"),
             OD_T("bezierc"), OD_T("BezierCorners"), OD_T("sp"), OD_T("ByLayer"), OD_T("10,20,30"), OD_T("3"),
             OD_T("save \"my file\""), OD_T("\"a/b.dwg\"")});
  OdDbUserIO* pIO = io(pCtx);
  EXPECT_EQ(pIO->getInt(OD_T("N:")), 42);  // "x" refused first
  EXPECT_DOUBLE_EQ(pIO->getReal(OD_T("R:")), 2.5);
  // The answer "3,4" is a point, and its distance from the origin is 5.
  EXPECT_DOUBLE_EQ(pIO->getDist(OD_T("D:")), 5.0);  // from the last point, the origin
  EXPECT_DOUBLE_EQ(pIO->getDist(OD_T("D:"), OdEd::kGdsPositive), 12.5);  // "-1" refused
  // Typed angles are in degrees and come back in radians: 90 gives pi / 2.
  EXPECT_NEAR(pIO->getAngle(OD_T("A:")), kPi / 2, 1e-12);
  // "@0,-1" points straight down from the last point, wherever that is, so the angle is -pi / 2
  // and not 3 pi / 2.
  EXPECT_NEAR(pIO->getAngle(OD_T("A:")), -kPi / 2, 1e-12);
  // "bezierc" goes one letter beyond Bezier, so BezierCorner is the only keyword left, at index 3.
  EXPECT_EQ(pIO->getKeyword(OD_T("Type:"), OD_T("Cusp Spline Bezier BezierCorner"), 0), 3);
  EXPECT_EQ(pIO->getKeyword(OD_T("Type:"), OD_T("Cusp Spline Bezier BezierCorner"), 0), 1);
  EXPECT_EQ(pIO->getColor(OD_T("C:")).colorIndex(), 256);
  const OdCmColor rgb = pIO->getColor(OD_T("C:"));
  EXPECT_EQ(rgb.red(), 10);
  EXPECT_EQ(rgb.blue(), 30);
  EXPECT_EQ(pIO->getColor(OD_T("C:")).colorIndex(), 3);
  // These quotes do not enclose the whole answer, so they stay, and the extension is added because
  // the answer has none. In the next call the quotes enclose the path and are taken off, and its
  // extension is kept as it is.
  EXPECT_EQ(pIO->getFilePath(OD_T("F:"), OdEd::kGfpForSave, OD_T("Save"), OD_T("dwg")), OdString(OD_T("save \"my file\".dwg")));
  EXPECT_EQ(pIO->getFilePath(OD_T("F:"), OdEd::kGfpForSave, OD_T("Save"), OD_T(".dwg")), OdString(OD_T("a/b.dwg")));
  EXPECT_EQ(m_pSource->errors().size(), 3u);  // "x", "-1", "BezierCorners"
}

TEST_F(OdEdUserIOTest, TrackerSeesEachPointAndLosesItsDrawablesHoweverThePromptEnds)
{
  // Gives the view pointer a distinct address that is not null. The log tracker takes the pointer
  // and never reads through it.
  int viewObject = 0;
  OdGsView* pView = reinterpret_cast<OdGsView*>(&viewObject);
  // A "~" answer moves the cursor without ending the prompt. The final point goes through setValue
  // as well, a keyword does not. In "asked again", "c" is ambiguous and refused, yet there is one
  // "add" and one "remove": the drawables span the whole prompt and not each attempt.
  struct Case
  {
    const char* name;
    std::initializer_list<const OdChar*> script;
    std::vector<std::string> log;
  } cases[] = {
    {"answer", {OD_T("~1,1"), OD_T("~2,2"), OD_T("3,3")}, {"add", "set 1,1", "set 2,2", "set 3,3", "remove"}},
    {"keyword", {OD_T("~1,1"), OD_T("Exit")}, {"add", "set 1,1", "remove"}},
    {"cancel", {OD_T("~4,4"), OD_T("^C")}, {"add", "set 4,4", "remove"}},
    {"empty", {OD_T("")}, {"add", "remove"}},
    {"asked again", {OD_T("c"), OD_T("~6,6"), OD_T("!7,7")}, {"add", "set 6,6", "set 7,7", "remove"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    OdStaticRxObject<LogPointTracker> tracker;
    tracker.log = &log;
    ExDbCommandContextPtr pCtx = context(c.script);
    m_pSource->setActiveView(pView);
    // Three of the cases end in an exception. It is swallowed because the test is about the log,
    // which has to end in "remove" either way.
    try
    {
      io(pCtx)->getPoint(OD_T("P:"), OdEd::kGptRubberBand, nullptr, kKeywords, &tracker);
    }
    catch (const OdEdException&)
    {
    }
    EXPECT_EQ(log, c.log);
    ASSERT_FALSE(m_pSource->prompts().empty());
    // The base comes from the tracker's basePoint, (5, 5), and not from the last point, which is
    // still the origin.
    EXPECT_TRUE(m_pSource->prompts()[0].hasBasePoint);
    expectPoint(m_pSource->prompts()[0].basePoint, 5, 5, 0);
    // The prompt names its tracker to the input source.
    EXPECT_EQ(m_pSource->prompts()[0].tracker, static_cast<OdEdInputTracker*>(&tracker));
  }
  // Without a view the tracker still follows the cursor (and takes the
  // answer) but draws nothing.
  std::vector<std::string> log;
  OdStaticRxObject<LogPointTracker> tracker;
  tracker.log = &log;
  ExDbCommandContextPtr pCtx = context({OD_T("~1,2"), OD_T("4,5")});
  io(pCtx)->getPoint(OD_T("P:"), 0, nullptr, OdString::kEmpty, &tracker);
  EXPECT_EQ(log, (std::vector<std::string>{"set 1,2", "set 4,5"}));
}

// A tracker with snap information is a point tracker that carries the snap
// the snap manager found.
TEST_F(OdEdUserIOTest, PointTrackerWithSnapInfoIsAPointTrackerWithAnEmptySnapContext)
{
  // Implements what a concrete tracker needs with trivial bodies, so the checks are about the base
  // class and the state its snap context starts in.
  struct Tracker : public OdEdPointTrackerWithSnapInfo
  {
    bool isTargetEntity(const OdDbEntity*) const override { return true; }
    void getSnapModes(const OdDbEntity*, OdArray<int>& modes) override { modes.append(1); }
    int addDrawables(OdGsView*) override { return 0; }
    void removeDrawables(OdGsView*) override {}
    void setValue(const OdGePoint3d&) override {}
  };
  OdStaticRxObject<Tracker> tracker;
  EXPECT_TRUE(tracker.isKindOf(OdEdPointTracker::desc()));
  EXPECT_FALSE(OdEdPointTrackerWithSnapInfo::cast(&tracker).isNull());
  // Until a snap is found the context is marked invalid, with mode 0 and a null entity, and a
  // reader of it can tell that there is none.
  EXPECT_FALSE(tracker.m_SnapContext.bValid);
  EXPECT_EQ(tracker.m_SnapContext.mode, 0);
  EXPECT_TRUE(tracker.m_SnapContext.entId.isNull());
  OdArray<int> modes;
  tracker.getSnapModes(nullptr, modes);
  EXPECT_EQ(modes.size(), 1u);
}

// Vetoes one object; counts the drawable calls.
class VetoTracker : public OdSSetTracker
{
public:
  OdDbObjectId refused;
  int added = 0, removed = 0;
  // Holds the refused ids as well, since append records an id before deciding on it.
  std::vector<OdDbObjectId> asked;
  // Counts the call and reports no drawables. The test still expects one removeDrawables call.
  int addDrawables(OdGsView*) override { return ++added, 0; }
  void removeDrawables(OdGsView*) override { ++removed; }
  // Overriding one append hides the overload for sub-entity paths, which the using declaration
  // below brings back.
  bool append(const OdDbObjectId& id, const OdDbSelectionMethod*) override
  {
    asked.push_back(id);
    return id != refused;
  }
  using OdSSetTracker::append;
};

TEST_F(OdEdUserIOTest, Selection)
{
  // Tables serve as objects here: the scripted source hands over ids, so the test needs no
  // geometry.
  OdDbObjectIdArray ids;
  ids.append(m_pDb->getBlockTableId());
  ids.append(m_pDb->getLayerTableId());
  ids.append(m_pDb->getTextStyleTableId());
  OdDbObjectIdArray second;
  second.append(ids[1]);

  // Picks add, the tracker vetoes, deselection removes, Enter ends.
  ExDbCommandContextPtr pCtx = context({});
  // All three ids are offered, the tracker refuses the third, and the deselection takes out the
  // second, which leaves the first.
  m_pSource->appendSelect(ids).appendDeselect(second).appendText(OD_T(""));
  int viewObject = 0;
  m_pSource->setActiveView(reinterpret_cast<OdGsView*>(&viewObject));
  OdStaticRxObject<VetoTracker> tracker;
  tracker.refused = ids[2];
  OdDbSelectionSetPtr pSet = io(pCtx)->select(OD_T("Select objects:"), 0, nullptr, OdString::kEmpty, &tracker);
  ASSERT_EQ(pSet->numEntities(), 1u);
  EXPECT_TRUE(pSet->isMember(ids[0]));
  EXPECT_FALSE(pSet->isMember(ids[1]));
  EXPECT_FALSE(pSet->isMember(ids[2]));
  // Three additions were asked about. The deselection goes through remove and does not count.
  EXPECT_EQ(tracker.asked.size(), 3u);
  EXPECT_EQ(tracker.added, 1);
  EXPECT_EQ(tracker.removed, 1);
  EXPECT_EQ(pSet->database(), m_pDb.get());

  // Single entity: the first accepted object ends the prompt.
  pCtx = context({});
  // No empty answer follows: the prompt has to end by itself after the first id, and the other two
  // stay out.
  m_pSource->appendSelect(ids);
  pSet = io(pCtx)->select(OD_T("Select:"), 0x402);
  ASSERT_EQ(pSet->numEntities(), 1u);
  EXPECT_EQ(pSet->objectIdArray()[0], ids[0]);

  // Nothing selected: the default, an empty set with kSelAllowEmpty, else OdEdEmptyInput.
  OdDbSelectionSetPtr pDefault = OdDbSelectionSet::createObject(m_pDb.get());
  pDefault->append(ids[2]);
  // Each call below takes one answer: three empty ones, a keyword and a text that is no keyword.
  pCtx = context({OD_T(""), OD_T(""), OD_T(""), OD_T("Draw"), OD_T("DeleteAll")});
  OdDbUserIO* pIO = io(pCtx);
  EXPECT_TRUE(pIO->select(OD_T("S:"), 0, pDefault)->isMember(ids[2]));
  EXPECT_EQ(pIO->select(OD_T("S:"), 20)->numEntities(), 0u);
  EXPECT_THROW(pIO->select(OD_T("S:"), 0), OdEdEmptyInput);
  try
  {
    // "Draw" is in the list and comes back as a keyword. "DeleteAll" is not, and with the same
    // options it ends as other input.
    pIO->select(OD_T("S:"), 0x4000000A, nullptr, OD_T("Draw Exit"));
    ADD_FAILURE();
  }
  catch (const OdEdKeyword& kw)
  {
    EXPECT_EQ(kw.keyword(), OdString(OD_T("Draw")));
  }
  EXPECT_THROW(pIO->select(OD_T("S:"), 0x4000000A, nullptr, OD_T("Draw Exit")), OdEdOtherInput);
}

// Typed selection modes: everything of the current space, or the entities
// a window holds or a crossing box touches in plan.
TEST_F(OdEdUserIOTest, SelectionModesTakeTheSpacesEntitiesByTheirBox)
{
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const auto line = [&](double x0, double y0, double x1, double y1) {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(OdGePoint3d(x0, y0, 0));
    // The end lies 5 units higher than the start, which must not matter for a window given in
    // plan.
    l->setEndPoint(OdGePoint3d(x1, y1, 5));
    return space->appendOdDbEntity(l);
  };
  // Against the box from 0 to 10, the first line lies inside, the second leaves it at x 10 and the
  // third is clear of it. They are created in the order in which "ALL" is expected to list them.
  const OdDbObjectId inside = line(1, 1, 2, 2), across = line(3, 3, 20, 3), outside = line(30, 30, 40, 40);
  // Lies exactly where the first line does, so it would turn up in nearly all the cases if erased
  // entities were not skipped.
  const OdDbObjectId erased = line(1, 1, 2, 2);
  erased.safeOpenObject(OdDb::kForWrite)->erase();
  // Closes model space, open for write until here, before the prompt has to walk through it.
  space.release();
  const struct
  {
    std::vector<const OdChar*> answers;
    std::vector<OdDbObjectId> selected;
  } cases[] = {
    {{OD_T("ALL"), OD_T("")}, {inside, across, outside}},
    {{OD_T("all"), OD_T("")}, {inside, across, outside}},
    {{OD_T("W"), OD_T("0,0"), OD_T("10,10"), OD_T("")}, {inside}},
    {{OD_T("Window"), OD_T("10,10"), OD_T("0,0"), OD_T("")}, {inside}},
    {{OD_T("C"), OD_T("0,0"), OD_T("10,10"), OD_T("")}, {inside, across}},
    {{OD_T("crossing"), OD_T("35,35"), OD_T("50,50"), OD_T("W"), OD_T("0,0"), OD_T("2,2"), OD_T("")},
     {outside, inside}},
  };
  for (const auto& c : cases)
  {
    // The answers are in a vector, which context() does not take, so they are appended one by one.
    ExDbCommandContextPtr pCtx = context({});
    for (const OdChar* answer : c.answers)
      m_pSource->appendText(answer);
    OdDbSelectionSetPtr pSet = io(pCtx)->select(OD_T("Select objects:"), 0);
    const OdDbObjectIdArray got = pSet->objectIdArray();
    EXPECT_EQ(std::vector<OdDbObjectId>(got.begin(), got.end()), c.selected) << OdString(c.answers[0]).toUtf8();
    EXPECT_EQ(m_pSource->remaining(), 0u);
  }
}

TEST_F(OdEdUserIOTest, SelectionSetKeepsOrderAndMembership)
{
  OdDbSelectionSetPtr pSet = OdDbSelectionSet::createObject();
  const OdDbObjectId a = m_pDb->getLayerTableId(), b = m_pDb->getBlockTableId();
  EXPECT_TRUE(pSet->append(a));
  EXPECT_TRUE(pSet->append(b));
  // A repeated id is refused and keeps its place, and a null id is never taken. The walk below
  // therefore gives just the two ids, in the order they were added.
  EXPECT_FALSE(pSet->append(a));
  EXPECT_FALSE(pSet->append(OdDbObjectId::kNull));
  std::vector<OdDbObjectId> walked;
  for (OdDbSelectionSetIteratorPtr it = pSet->newIterator(); !it->done(); it->next())
    walked.push_back(it->objectId());
  EXPECT_EQ(walked, (std::vector<OdDbObjectId>{a, b}));
  EXPECT_TRUE(pSet->remove(a));
  // A second removal reports that nothing changed, and the other id is not disturbed.
  EXPECT_FALSE(pSet->remove(a));
  EXPECT_FALSE(pSet->isMember(a));
  EXPECT_EQ(pSet->numEntities(), 1u);
}
} // namespace
