/*
 * Looks point display modes up in one constant table, by position, by value or by name.
 */
#include "kvnPointModeTable.h"

namespace {

struct Entry
{
  unsigned int mode;
  const wchar_t* name;
};

// Position and value differ: index 5 holds mode 32. "dot" has to stay first, since entry() and
// pointModeName() fall back on the first row.
const Entry kModes[] = {
    {0, L"dot"},
    {1, L"empty"},
    {2, L"plus"},
    {3, L"cross"},
    {4, L"pin"},
    {32, L"dot _ circle"},
    {33, L"circle"},
    {34, L"plus _ circle"},
    {35, L"cross _ circle"},
    {36, L"pin _ circle"},
    {64, L"point _ square"},
    {65, L"square"},
    {66, L"plus _ square"},
    {67, L"cross _ square"},
    {68, L"pin _ square"},
    {96, L"dot _ circle _ square"},
    {97, L"circle _ square"},
    {98, L"plus _ circle _ square"},
    {99, L"cross _ circle _ square"},
    {100, L"pin _ circle _ square"},
};

const unsigned int kCount = sizeof(kModes) / sizeof(kModes[0]);

const Entry& entry(unsigned int index) { return kModes[index < kCount ? index : 0]; }

} // namespace

unsigned int pointModeTableSize() { return kCount; }

unsigned int pointModeAt(unsigned int index) { return entry(index).mode; }

OdString pointModeNameAt(unsigned int index) { return OdString(entry(index).name); }

OdString pointModeName(unsigned int mode)
{
  // Bits above the low 16 are dropped before the search: 0x10022 becomes 0x22, which is 34, "plus
  // _ circle".
  mode &= 0xFFFFu;
  for (const Entry& e : kModes)
    if (e.mode == mode)
      return OdString(e.name);
  return OdString(kModes[0].name);
}

unsigned int pointModeValue(const OdString& name)
{
  for (const Entry& e : kModes)
    if (name == e.name)
      return e.mode;
  return 0;
}
