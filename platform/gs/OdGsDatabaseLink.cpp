/*
 * Holds one process-wide pointer to the current database link and swaps it atomically; until
 * another is installed, callers reach a fallback that answers every query with null, false or an
 * empty list.
 */
#include "OdGsDatabaseLink.h"

#include <atomic>

namespace
{
// Knows no database: every id opens nothing.
class NoDatabaseLink : public OdGsDatabaseLink
{
public:
  OdGiDrawablePtr open(OdDbStub*, bool) const override { return OdGiDrawablePtr(); }
  bool isErased(OdDbStub*) const override { return false; }
  OdGsCache* cacheOf(OdDbStub*) const override { return nullptr; }
  OdDbBaseDatabase* database(OdDbStub*) const override { return nullptr; }
  OdDbStub* owner(OdDbStub*) const override { return nullptr; }
  bool isBlock(const OdGiDrawable*) const override { return false; }
  // Empties the caller's vector, so ids left from an earlier block are not taken for contents.
  void blockContents(const OdGiDrawable*, std::vector<OdDbStub*>& ids) const override { ids.clear(); }
  bool isBlockReference(const OdGiDrawable*) const override { return false; }
  OdDbStub* referencedBlock(const OdGiDrawable*) const override { return nullptr; }
  bool isDatabaseObject(const OdGiDrawable*) const override { return false; }
  // Leaves traits as the caller passed it; only the false result tells that nothing was filled in.
  bool layerTraits(OdDbStub*, OdGsLayerTraits&) const override { return false; }
  bool entityTraits(OdDbStub*, OdGsEntityTraits&) const override { return false; }
  std::unique_ptr<OdGsDatabaseWatch> watch(OdDbBaseDatabase*, OdGsModelImpl*) const override { return nullptr; }
};

const NoDatabaseLink g_noLink;
std::atomic<const OdGsDatabaseLink*> g_link{&g_noLink};
}

// The acquire load pairs with the release store below, so a thread that sees a new link also sees
// it fully built.
const OdGsDatabaseLink& odgsDatabaseLink() { return *g_link.load(std::memory_order_acquire); }

// Null restores the fallback, so the pointer is never null. The link is not owned, and references
// handed out earlier still point to the previous one.
void odgsSetDatabaseLink(const OdGsDatabaseLink* pLink)
{
  g_link.store(pLink ? pLink : &g_noLink, std::memory_order_release);
}
