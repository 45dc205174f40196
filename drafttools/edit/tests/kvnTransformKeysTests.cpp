// The key records of the transform panels and of the distance dialog.
#include "kvnEditOptions.h"
#include "kvnModifyKeys.h"
#include "kvnTransformKeys.h"
#include "kvnOptionKeyCases.h"

#include <gtest/gtest.h>

using namespace kvn::drafttools;

namespace {

std::string text(const OdString& s) { return s.toQString().toStdString(); }

TEST(TransformKeys, RecordsKeysLabelsAndPrefixes)
{
  kvnExpectOptionKeys({
    {copy::key(copy::kDivideDistance), "DivideDistance", "#_copy_func_20221115_1041#dividedistance", "Fit"},
    {rotate::key(rotate::kDivideDistance), "DivideDistance", "#_rotate_func_20221209_1457#dividedistance", "Fit"},
    {rotate::key(rotate::kDoMove), "DoMove", "#_rotate_func_20221209_1457#domove", "Move"},
    {rotate::key(rotate::kNumberOfCopiesForDoNumberOfCopies), "NumberOfCopiesForDoNumberOfCopies",
     "#_rotate_func_20221209_1457#numberofcopiesfordonumberofcopies", "Count"},
    {scale::key(scale::kTwoPoints), "TwoPoints", "#_scale_func_20221202_1126#twopoints", "2 Points"},
    {scale::key(scale::kScaleOnZ), "ScaleOnZ", "#_scale_func_20221202_1126#scaleonz", "Scale on Z"},
    {mirror::key(mirror::kTwoPoints), "TwoPoints", "#_mirror_func_20221129_0941#twopoints", "Two Points"},
    {mirror::key(mirror::kGeomTargetInputGroup), "GeomTargetInputGroup",
     "#_mirror_func_20221129_0941#geomtargetinputgroup", "Geometric Target Input"},
    {chamfer::key(chamfer::kTwoPoints), "TwoPoints", "#_chamfer_func_20221221_0940#twopoints", "Two points"},
    {wipeout::key(wipeout::kMaxAngularDeflection), "MaxAngularDeflection",
     "#_wipout_func_20221205_1716#maxangulardeflection", "Max angular deflection (degrees)"},
    {dist::key(dist::kCopyToClipboardButton), "kCopyToClipboardButton",
     "#distshowdialog_20221114_1720#kcopytoclipboardbutton", "Copy to clipboard"},
    {dist::key(dist::kLengthTable), "kLengthTable", "#distshowdialog_20221114_1720#klengthtable", "kLengthTable"},
  });
  EXPECT_EQ(copy::settingsPrefix().toStdString(), "#_copy_func_20221115_1041#/");
  EXPECT_EQ(rotate::settingsPrefix().toStdString(), "#_rotate_func_20221209_1457#/");
  EXPECT_EQ(scale::settingsPrefix().toStdString(), "#_scale_func_20221202_1126#/");
  EXPECT_EQ(mirror::settingsPrefix().toStdString(), "#_mirror_func_20221129_0941#/");
  EXPECT_EQ(wipeout::settingsPrefix().toStdString(), "#_wipout_func_20221205_1716#/");
  EXPECT_EQ(text(dist::rootKey()), "#distshowdialog_20221114_1720#");
  EXPECT_EQ(text(copyKeyRoot()), text(copy::rootKey())) << "the options read the panels' root keys";
}

TEST(TransformKeys, TableRowsAndCellsCarryTheirRow)
{
  struct Case
  {
    dist::TableKey key;
    int row;
    const char* rowKey;
    const char* label;
  };
  const Case cases[] = {
    {dist::kLengthTableRowColDist, 1, "#distshowdialog_20221114_1720#klengthtablerowcoldist[1]", "Length"},
    {dist::kLengthTableRow, 0, "#distshowdialog_20221114_1720#klengthtablerow[0]", "kLengthTableRow"},
    {dist::kLengthTableRow, 1, "#distshowdialog_20221114_1720#klengthtablerow[1]", "kLengthTableRow"},
    {dist::kDeltaTableRowColCsName, 0, "#distshowdialog_20221114_1720#kdeltatablerowcolcsname[0]", "CS"},
    {dist::kDeltaTableRowColZ, 1, "#distshowdialog_20221114_1720#kdeltatablerowcolz[1]", "Delta Z"},
  };
  for (const Case& c : cases)
  {
    const TableKeyRecord& record = dist::tableKey(c.key);
    EXPECT_EQ(text(record.rowKey(c.row)), c.rowKey);
    EXPECT_EQ(text(record.label), c.label);
    EXPECT_EQ(text(record.rootKey), "#distshowdialog_20221114_1720#");
  }
}

} // namespace
