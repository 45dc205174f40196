#ifndef KVN_CONTENT_CATALOG_H
#define KVN_CONTENT_CATALOG_H

// The content library's catalog as "setob" and "regen_catalog" reach it.
// The catalog and its dialog come with their own module; until then nothing
// can be chosen or rebuilt, and each operation says so in one console line.
#include <QString>

// The text of the item chosen in the catalog opened at the category; empty
// when nothing was chosen.
QString selectContentItem(const QString& category);
// Rebuild the system's and the user's catalog of the content library; true
// when it was rebuilt.
bool regenerateSystemCatalog(bool force);
bool regenerateUserCatalog(bool force);

#endif
