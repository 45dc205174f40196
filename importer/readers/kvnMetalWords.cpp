/*
 * Matches a material name against fixed substrings, so "Marigold" counts as metal through "gold".
 */
#include "kvnMetalWords.h"

bool isMetalMaterialName(const QString& name)
{
  static const char* const kWords[] = {"metal", "chrom", "allumin", "brass", "nikel", "copper", "gold"};
  for (const char* word : kWords)
    if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
      return true;
  return false;
}
