#ifndef KVN_SWIM_POOL_BASIN_CACHE_H
#define KVN_SWIM_POOL_BASIN_CACHE_H

// The swept and cut wall and coping of each attached basin, kept from one
// build for the next under the values they were made of: a build that asks
// for the same values takes them as they are.
#include <TopoDS_Shape.hxx>

#include <functional>
#include <vector>

class kvnSwimPoolBasinCache
{
public:
  // A build starts: it has made nothing yet.
  void beginBuild() { m_made.clear(); }
  // The wall and coping made of key: those the last build kept, else the
  // ones make gives now; kept for the next build either way.
  void solidsFor(const std::vector<double>& key, const std::function<void(TopoDS_Shape*)>& make,
                 TopoDS_Shape solids[2]);
  // A build that succeeded keeps what it asked for; a failed one leaves the
  // basins of the last that was built.
  void endBuild(bool built);

private:
  struct Basin
  {
    std::vector<double> key;
    TopoDS_Shape solids[2];
  };
  std::vector<Basin> m_kept, m_made;
};

#endif
