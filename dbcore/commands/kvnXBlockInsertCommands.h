#ifndef KVN_XBLOCK_INSERT_COMMANDS_H
#define KVN_XBLOCK_INSERT_COMMANDS_H
// Keywords of the xBlock insertion prompts, made from xBlock and folder names.
#include <QSet>
#include <QStringList>

// Sorted; "/", "[", "]" and blanks become "_"; a later name that collides
// with an earlier one gets "_2", "_3" ... so that every keyword is unique.
// The keywords keep the order of the sorted names.
QStringList xBlockKeywords(QStringList names);

// The catalog category of a typed subcategory: "Objects/" put in front unless
// it starts with it already.
QString xBlockCatalogCategory(const QString& subcategory);

// The files and folders below the project's resource folders, relative to
// the project root; empty without a project.
QSet<QString> kvnProjectResourceEntries();
// Removes the resource files and folders that were not there before: an
// operation copied them, and nothing else can use them. What was there
// before stays, even when the operation wrote over it.
void kvnRemoveProjectResourcesAddedSince(const QSet<QString>& before);

#endif
