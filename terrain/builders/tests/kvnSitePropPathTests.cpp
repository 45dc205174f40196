// A property path split into its category and the rest.
#include "kvnSitePropPath.h"

#include <QString>

#include <gtest/gtest.h>

TEST(SitePropPathTest, TheFirstSlashSplitsTheCategoryFromTheRest)
{
  struct Case
  {
    const wchar_t* path;
    const wchar_t* category;
    const wchar_t* rest;
  };
  // Without a slash the whole path is the category and the rest is empty; a leading slash gives an
  // empty category instead. Later slashes stay in the rest, so "Entity/XElements/2/Angle" leaves
  // "XElements/2/Angle".
  const Case cases[] = {
    {L"Params/CLP_Elevation", L"Params", L"CLP_Elevation"},
    {L"Entity/XElements/2/Angle", L"Entity", L"XElements/2/Angle"},
    {L"Elevation", L"Elevation", L""},
    {L"/Elevation", L"", L"Elevation"},
    {L"Params/", L"Params", L""},
    {L"", L"", L""},
  };
  for (const Case& c : cases)
  {
    const OdString path(c.path);
    EXPECT_EQ(kvnPropPathCategory(path), OdString(c.category)) << path.toQString().toStdString();
    EXPECT_EQ(kvnPropPathRest(path), OdString(c.rest)) << path.toQString().toStdString();
  }
}
