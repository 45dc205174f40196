#ifndef KVN_METAL_WORDS_H
#define KVN_METAL_WORDS_H

// The words that make an imported material metallic, shared by the readers:
// "metal", "chrom", "allumin", "brass", "nikel", "copper", "gold", found
// anywhere in the name without regard to case.
#include <QString>

bool isMetalMaterialName(const QString& name);

#endif
