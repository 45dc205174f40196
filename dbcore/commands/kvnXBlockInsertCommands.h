#ifndef KVN_XBLOCK_INSERT_COMMANDS_H
#define KVN_XBLOCK_INSERT_COMMANDS_H
// Keywords of the xBlock insertion prompts, made from xBlock and folder names.
#include <QStringList>

// Sorted; "/", "[", "]" and blanks become "_"; a later name that collides
// with an earlier one gets "_2", "_3" ... so that every keyword is unique.
// The keywords keep the order of the sorted names.
QStringList xBlockKeywords(QStringList names);

// The catalog category of a typed subcategory: "Objects/" put in front unless
// it starts with it already.
QString xBlockCatalogCategory(const QString& subcategory);

#endif
