#include "OdDbGripRefresh.h"

namespace {

struct RefreshState
{
  OdUInt64 last = 0;
  OdUInt64 current = 0;
  int depth = 0;
};

RefreshState& state()
{
  static thread_local RefreshState s;
  return s;
}

} // namespace

OdDbGripRefreshScope::OdDbGripRefreshScope()
{
  RefreshState& s = state();
  if (s.depth++ == 0)
    s.current = ++s.last;
}

OdDbGripRefreshScope::~OdDbGripRefreshScope()
{
  RefreshState& s = state();
  if (--s.depth == 0)
    s.current = 0;
}

OdUInt64 OdDbGripRefreshScope::current() { return state().current; }
