// A colour index table as the colour utilities read it, then the nearest
// number of a few colours against what was read.
#include "kvnFuzzBodies.h"

#include "kvnColorUtils.h"

#include <QByteArray>

int kvnFuzzColorTable(const uint8_t* data, size_t size)
{
  using namespace kvn::utils::color;
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  // Entries present before the read make it visible when a refused table clears or alters the
  // palette.
  const Palette before = {{1, 0x0000FFul}, {200, 0x808080ul}};
  Palette palette = before;
  if (!getColorsFromData(bytes, palette, QStringLiteral("fuzz")))
  {
    if (palette != before)
      kvnFuzzFail("a refused table changed the palette");
    return 0;
  }
  // Compares numbers only, so a table that gives 200 a new colour passes.
  for (const auto& entry : before)
    if (!palette.count(entry.first))
      kvnFuzzFail("a read table removed an entry");
  // 0xFFFFFF is the highest value accepted; 0x1000000 fails.
  for (const auto& entry : palette)
    if (entry.second > 0xFFFFFFul)
      kvnFuzzFail("a colour wider than 24 bits was kept");
  const size_t entries = palette.size();
  ColorCache cache;
  for (unsigned long rgb : {0x000000ul, 0xFFFFFFul, 0x123456ul, 0x0000FFul, 0x646464ul})
  {
    const unsigned char number = getColorIndex(rgb, palette, &cache);
    if (number != 1 && !palette.count(number))
      kvnFuzzFail("a colour number not in the palette was answered");
    // The cache is shared by all five colours, so an answer stored for one and wrongly found for
    // another differs here from the search without a cache.
    if (getColorIndex(rgb, palette, nullptr) != number)
      kvnFuzzFail("the cache and the search disagree");
  }
  if (palette.size() != entries)
    kvnFuzzFail("the search added entries");
  return 0;
}
