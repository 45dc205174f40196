/*
 * Pins down the numbers and texts of the result codes and how the exception classes carry them.
 * Codes are looked up both by name and by sweeping a range of numbers, so a changed number, a
 * changed text and a repeated text are each noticed. The exception tests then check that code(),
 * description() and what() agree, also when a derived class is caught through its base.
 */
#include "OdError.h"
#include "OdResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

TEST(OdResult, NumbersAndTexts)
{
  // Here both number and text are fixed; a change to either breaks the test.
  struct Row
  {
    OdResult code;
    int number;
    const OdChar* text;
  } rows[] = {
      {eOk, 0, L"No error"},
      {eInvalidDrawing, 2, L"Invalid Drawing"},
      {eNotImplementedYet, 3, L"Not implemented yet"},
      {eNotApplicable, 4, L"Not applicable"},
      {eInvalidInput, 5, L"Invalid input"},
      {eNullObjectPointer, 20, L"Null object pointer"},
      {eNullObjectId, 21, L"Null object Id"},
      {eNullEntityPointer, 24, L"Null entity pointer"},
      {eInvalidExtents, 35, L"Invalid extents"},
      {eInvalidFileVersion, 42, L"Invalid file version"},
      {eNoDatabase, 122, L"No Database"},
      {eInvalidAxis, 148, L"Invalid axis"},
      {eInvalidNormal, 204, L"Invalid normal"},
      {eNullExtents, 212, L"Null extents"},
      {eCreateFailed, 226, L"Create failed"},
      {eNotInitializedYet, 255, L"Not initialized yet"},
      {eExtendedError, 314, L"Extended error"},
      {eGripHotToWarm, 317, L"GripHotToWarm"},
      {eNullPtr, 418, L"Null Ptr"},
      {eLoadFailed, 436, L"Load failed"},
      {eNoIntersections, 494, L"No intersections"},
      {eFailedToEvaluate, 501, L"Failed to evaluate"},
  };
  for (const Row& r : rows)
  {
    EXPECT_EQ(static_cast<int>(r.code), r.number);
    EXPECT_STREQ(odResultText(r.code), r.text) << r.number;
  }

  // Codes whose numbers are fixed but whose texts are ours.
  const std::pair<OdResult, int> numbers[] = {
      {eInvalidIndex, 28},        {eInvalidKey, 38},        {eFileReadError, 48},
      {eCopyFailed, 55},          {eBadSubclassMarker, 69}, {eLegacyRecordReadError, 202},
      {eImportCancelled, 294},    {eNotHandled, 295},       {eGripRebuildRequired, 318},
      {eDictEntryNotAdded, 399},  {eTextEncodingFailed, 465}, {eNotScaledOrthogonal, 136},
  };
  // The text is only required to exist, so it may be reworded without touching this table.
  for (const auto& n : numbers)
  {
    EXPECT_EQ(static_cast<int>(n.first), n.second);
    EXPECT_STRNE(odResultText(n.first), L"Unknown error") << n.second;
  }

  // Every number in the table has a text of its own.
  std::set<std::wstring> texts;
  int known = 0;
  // The range goes past the highest number listed above, 501. Numbers without a code yield
  // "Unknown error" and are skipped, or they would count as duplicates of one another.
  for (int i = 0; i < 1000; ++i)
  {
    const OdChar* text = odResultText(static_cast<OdResult>(i));
    if (std::wstring(text) == L"Unknown error")
      continue;
    ++known;
    // insert() reports false when an earlier number already had this text.
    EXPECT_TRUE(texts.insert(text).second) << "duplicate text for " << i;
  }
  // Guards against a sweep that finds next to nothing and so passes the duplicate check for free.
  EXPECT_GT(known, 100);
  // 1 is a gap between eOk and eInvalidDrawing.
  EXPECT_STREQ(odResultText(static_cast<OdResult>(1)), L"Unknown error");
}

TEST(OdError, CodeAndDescription)
{
  const OdError fromCode(eNotApplicable);
  EXPECT_EQ(fromCode.code(), eNotApplicable);
  EXPECT_EQ(fromCode.description(), L"Not applicable");
  EXPECT_STREQ(fromCode.what(), "Not applicable");

  // An error made from text alone gets the general code eExtendedError, and the text replaces that
  // code's own.
  const OdError fromText(OdString(L"OdDbOdDbCircleis not loaded"));
  EXPECT_EQ(fromText.code(), eExtendedError);
  EXPECT_EQ(fromText.description(), L"OdDbOdDbCircleis not loaded");

  // With both given, the code is kept and the text overrides the standard one.
  const OdError both(eLoadFailed, L"libfoo.tx: cannot open shared object file");
  EXPECT_EQ(both.code(), eLoadFailed);
  EXPECT_EQ(both.description(), L"libfoo.tx: cannot open shared object file");
  // what() is UTF-8: the single character U+00E9 becomes the two bytes C3 A9.
  EXPECT_STREQ(OdError(OdString(L"é")).what(), "\xC3\xA9");
}

namespace
{
// Stands for an error class that words its message by overriding description() rather than passing
// text to the base constructor.
class OdError_Custom : public OdError
{
public:
  OdError_Custom() : OdError(eNotThatKindOfClass) {}
  OdString description() const override { return L"Object of class A can't be cast to B"; }
};
}

TEST(OdError, EveryKindIsCaughtAsOdError)
{
  struct Case
  {
    // The throw is wrapped in a function, so each row raises its own concrete type while one
    // handler serves them all.
    std::function<void()> raise;
    OdResult code;
    const OdChar* description;
  } cases[] = {
      {[] { throw OdError_InvalidIndex(); }, eInvalidIndex, L"Invalid index"},
      {[] { throw OdError_CantOpenFile(L"/tmp/a.dwg"); }, eCantOpenFile, L"Can't open file: /tmp/a.dwg"},
      {[] { throw OdError_FileNotFound(L"/tmp/b.dwg"); }, eFileNotFound, L"File not found: /tmp/b.dwg"},
      {[] { throw OdError_FileReadError(L"c.dwg"); }, eFileReadError, L"File read error: c.dwg"},
      {[] { throw OdError_FileWriteError(L"d.dwg"); }, eFileWriteError, L"File write error: d.dwg"},
      {[] { throw OdError_WithId(eWasErased, L"1F"); }, eWasErased, L"Was erased (1F)"},
      {[] { throw OdError_Custom(); }, eNotThatKindOfClass, L"Object of class A can't be cast to B"},
  };
  for (const Case& c : cases)
  {
    try
    {
      c.raise();
      ADD_FAILURE() << "no exception";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.description(), c.description);
      // what() has to follow the override as well, which the custom class checks: its base was
      // given only a code.
      EXPECT_EQ(OdString(e.what()), c.description);
    }
  }
  // The file errors share a base that gives the bare name, apart from the sentence in the
  // description.
  try
  {
    throw OdError_CantOpenFile(L"x");
  }
  catch (const OdError_FileException& e)
  {
    EXPECT_EQ(e.fileName(), L"x");
  }
}
