// The module's table of class entries: keyed by name, ordered by the module's
// list of names, a class the list leaves out coming after the named ones.
#include "kvnSiteKindEntry.h"

#include "OdDbCircle.h"
#include "OdDbLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Reduces entries to their class names so that a whole order can be compared in one expectation.
std::vector<std::string> namesOf(const std::vector<kvnSiteKindEntry>& entries)
{
  std::vector<std::string> names;
  std::transform(entries.begin(), entries.end(), std::back_inserter(names),
                 [](const kvnSiteKindEntry& entry) { return std::string(entry.className); });
  return names;
}

} // namespace

TEST(SiteKindTableTest, EntriesFollowTheListOfNamesAndAClassItLeavesOutComesLast)
{
  kvnSiteKindTable table;
  table.add<OdDbLine>("OdDbLine", {}, [](OdDbEntity*) {});
  table.addNamed("Core");
  // The record is attached to the entry just added, which is why only this one has a record below.
  table.add<OdDbCircle>("OdDbCircle").recordOf<OdDbCircle>().tracked = true;
  // "Missing" matches no entry and yields nothing. OdDbLine was added first but is not listed, so
  // it moves from first place to last.
  const std::vector<kvnSiteKindEntry> ordered = table.inOrder({"Core", "OdDbCircle", "Missing"});
  EXPECT_EQ(namesOf(ordered), (std::vector<std::string>{"Core", "OdDbCircle", "OdDbLine"}));
  EXPECT_EQ(ordered[0].rxInit, nullptr) << "registered by another module";
  EXPECT_EQ(ordered[1].desc, &OdDbCircle::desc);
  // An assertion, because the next lines dereference the optional.
  ASSERT_TRUE(ordered[1].record.has_value());
  EXPECT_EQ(ordered[1].record->desc, &OdDbCircle::desc);
  EXPECT_TRUE(ordered[1].record->tracked);
  EXPECT_FALSE(ordered[2].record.has_value());
  EXPECT_NE(ordered[2].rebuild, nullptr);
}

TEST(SiteKindTableTest, ASecondEntryOfANameReplacesTheFirstInItsPlace)
{
  kvnSiteKindTable table;
  table.add<OdDbLine>("OdDbLine").recordOf<OdDbLine>();
  table.add<OdDbCircle>("OdDbCircle");
  table.add<OdDbLine>("OdDbLine");
  // With an empty list the entries keep the order in which they were added. The second OdDbLine
  // takes place 0 rather than going after OdDbCircle, and it replaces the entry whole: the record
  // given to the first one is gone.
  const std::vector<kvnSiteKindEntry> ordered = table.inOrder({});
  EXPECT_EQ(namesOf(ordered), (std::vector<std::string>{"OdDbLine", "OdDbCircle"}));
  EXPECT_FALSE(ordered[0].record.has_value());
}
